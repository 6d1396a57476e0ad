/*
 * Turns argv into a CommandLine and supplies the help and the text filter for messages.
 * ParseCommandLine runs getopt_long over the option table, lets SetCommand settle the one command,
 * then checks operands and option combinations once the options are known to be good. The first
 * problem found stops the work and is kept as the message; an empty problem means that the line
 * can be used.
 */
#include "driver/command_line.h"

#include <getopt.h>

#include <string_view>

#include "platform/cp437.h"

namespace orblex {

// The adjacent literals join into one string, so each row has to carry its own line feed.
const char* const HelpText =
    "Usage: orblex [OPTION]\n"
    "Compiles the FidoNet nodelists named in the configuration into an index\n"
    "and opens a full-screen browser of their zones, regions, nets and nodes.\n"
    "\n"
    "  --compile   compile the index now, without the terminal, and print the\n"
    "              progress and totals as plain text (for update scripts)\n"
    "  --lookup ADDRESS...\n"
    "              print each entry with that address (zone:net/node.point,\n"
    "              zone:net/node, zone:net or zone:) as a labelled block:\n"
    "              address, kind, system, location and country, sysop,\n"
    "              telephone, speed, flags, nodelist file and line number\n"
    "  --find TEXT print one row (address, kind, sysop, system, location) for\n"
    "              every entry whose system, location, sysop, telephone or\n"
    "              flags hold the text; letter case is ignored and \"_\" in a\n"
    "              nodelist counts as a blank\n"
    "  --json      with --lookup or --find: one JSON object per entry and line\n"
    "              (address, kind, number, system, location, country, sysop,\n"
    "              phone, speed, flags, nodelist, line)\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Exit codes: 0 when done, 2 for an unknown option or argument, 1 when\n"
    "standard output cannot be written. --compile ends with\n"
    "  0  every nodelist was compiled\n"
    "  3  the index was built, but a nodelist could not be opened or was\n"
    "     skipped; each one is named on standard error with the reason\n"
    "  1  no nodelist could be opened, an index file could not be created\n"
    "     or the configuration could not be read\n"
    "--lookup ends with 0 when every address was found, 1 when one was not\n"
    "(named on standard error), 2 when an address does not parse; --find\n"
    "with 0 when an entry was found, 1 when none was, 2 for an empty text.\n"
    "Both compile the index first when it is not current; the compile's\n"
    "lines then go to standard error.\n"
    "\n"
    "The configuration is <name>.cfg beside the executable (orblex.cfg for\n"
    "orblex), with lines such as\n"
    "  NODELIST /home/fido/nodelist/NODELIST.*\n"
    "up to eight of them, each path kept whole; lines starting with % are\n"
    "comments. The index files orblex.idx and orblex.inc are written in the\n"
    "same directory. When the environment variable ORBLEX_HOME is set, it\n"
    "names that directory instead.\n";

// Replaces bytes below 20h and 7Fh, line feeds included, and copies the rest, so UTF-8 sequences
// pass unchanged: "a", 1Bh, "b" becomes "a", the glyph for 1Bh, "b".
std::string PrintableText(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Where char is signed, a byte from 80h up would be negative and pass the test for a
        // control character; the unsigned copy prevents that.
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            out += Cp437ToUtf8(std::string_view(&c, 1));
        } else {
            out += c;
        }
    }
    return out;
}

namespace {
// getopt_long's values for the long options.
enum OptionValue : int {
    // Sharing the letter's value lets -h and --help reach the same case.
    HelpOption = 'h',
    // Numbering from 256 keeps the long-only options clear of every character value, including the
    // ':' and '?' that getopt_long returns for errors.
    VersionOption = 256,
    CompileOption,
    LookupOption,
    FindOption,
    JsonOption,
};

// --lookup takes no argument here because its addresses are operands, which allows several of
// them. getopt_long finds the end of the table by the row of zeros.
const option LongOptions[] = {
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {"compile", no_argument, nullptr, CompileOption},
    {"lookup", no_argument, nullptr, LookupOption},
    {"find", required_argument, nullptr, FindOption},
    {"json", no_argument, nullptr, JsonOption},
    {nullptr, 0, nullptr, 0},
};

// Browse doubles as "no command yet", so the first command is accepted, and the same one may be
// repeated. A different one sets the problem and leaves the earlier command in place.
bool SetCommand(CommandLine& line, Command command) {
    if (line.command != Command::Browse && line.command != command) {
        line.problem = "only one of --help, --version, --compile, --lookup and --find may be given";
        return false;
    }
    line.command = command;
    return true;
}
}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine line;
    // The leading "+" stops at the first operand, as POSIX asks; ":" lets
    // a missing option argument be told from an unknown option. The
    // messages are the program's own.
    opterr = 0;
    // In glibc, 0 rather than 1 makes getopt start afresh and read the leading "+" again, so an
    // earlier scan leaves no state behind.
    optind = 0;
    for (;;) {
        int index = 0;
        // With "+", "--lookup --json 1:2/3" sets json, while in "--lookup 1:2/3 --json" the last
        // word is an operand like the address.
        int value = getopt_long(argc, argv, "+:h", LongOptions, &index);
        if (value == -1) break;
        switch (value) {
            case HelpOption: SetCommand(line, Command::Help); break;
            case VersionOption: SetCommand(line, Command::Version); break;
            case CompileOption: SetCommand(line, Command::Compile); break;
            case LookupOption: SetCommand(line, Command::Lookup); break;
            case FindOption:
                // When --find is repeated, the last text wins.
                if (SetCommand(line, Command::Find)) line.findText = optarg;
                // After a command conflict findText may still be empty; testing problem first
                // keeps the conflict message from being overwritten.
                if (line.problem.empty() && line.findText.empty()) line.problem = "--find needs a text to look for";
                break;
            case JsonOption: line.json = true; break;
            case ':':
                line.problem = "option '" + PrintableText(argv[optind - 1]) + "' needs an argument";
                break;
            default: {
                // An unknown short option leaves its letter in optopt. A
                // long one leaves its word: with optopt 0 when it is unknown
                // or ambiguous, with the option's value when it was given an
                // argument it does not take.
                std::string_view given = argv[optind - 1];
                if (given.starts_with("--")) {
                    std::string_view name = given.substr(0, given.find('='));
                    line.problem = optopt != 0 ? "option '" + PrintableText(name) + "' takes no argument"
                                               : "unknown option '" + PrintableText(name) + "'";
                } else {
                    line.problem = "unknown option '-" + PrintableText(std::string(1, static_cast<char>(optopt))) + "'";
                }
                break;
            }
        }
        // Stops at the first problem, so a later option cannot replace its message.
        if (!line.problem.empty()) break;
    }
    // optind now stands at the first operand, past any "--".
    if (line.problem.empty()) {
        for (int i = optind; i < argc; ++i) line.operands.emplace_back(argv[i]);
        if (line.command == Command::Lookup) {
            if (line.operands.empty()) line.problem = "--lookup needs at least one address";
        } else if (!line.operands.empty()) {
            line.problem = "unexpected argument '" + PrintableText(line.operands.front()) + "'";
        }
        // Tested after the loop because --json may come before or after its command; alone it is
        // refused too, as the command is then still Browse.
        if (line.problem.empty() && line.json && line.command != Command::Lookup && line.command != Command::Find) {
            line.problem = "--json goes with --lookup or --find";
        }
    }
    // Added in one place, so the messages above must not carry the hint themselves.
    if (!line.problem.empty()) line.problem += " (try 'orblex --help')";
    return line;
}

}  // namespace orblex
