/*
 * Holds the help text and turns argv into one CommandLine value. ParseCommandLine works in three
 * steps: getopt_long's loop records the command, its argument and the modifiers; the operands are
 * then judged by the command they came with; last, --json and --format are checked against that
 * command. A fault is not printed here but left as text in the problem field, and the first one
 * found ends the loop and skips the later checks. getopt_long keeps its place in process-wide
 * variables (optind, optarg, optopt), so two parses must not run at the same time.
 */
#include "driver/command_line.h"

#include <getopt.h>

#include <string_view>

#include "catalog/filter.h"
#include "catalog/lookup.h"
#include "platform/cp437.h"

namespace orblex {

// Adjacent literals are joined with nothing between them, so each line carries its own \n; without
// it two lines would run together. A doubled backslash shows the reader a single one, as in the
// template example. The parser does not read this text: a new option also needs an OptionValue, a
// row in LongOptions and a case in ParseCommandLine, and a new command its spelling in OptionOf.
const char* const HelpText =
    "Usage: orblex [OPTION] [ADDRESS]\n"
    "       orblex --apply DIFF [BASE]\n"
    "       orblex --update [DIR]\n"
    "Compiles the FidoNet nodelists named in the configuration into an index\n"
    "and opens a full-screen browser of their zones, regions, nets and nodes.\n"
    "Options may come before or after the operands, \"--\" ends them, and an\n"
    "option's value may follow it or be joined with \"=\" (--find=TEXT).\n"
    "\n"
    "  ADDRESS     open the browser at that address (zone:net/node.point,\n"
    "              zone:net/node, zone:net or zone:, each with @domain or\n"
    "              without: 2:5020/113@fidonet), as G does in it\n"
    "  --pick [ADDRESS]\n"
    "              the browser for a script, as in addr=$(orblex --pick): the\n"
    "              screen goes to the terminal (/dev/tty) whatever standard\n"
    "              output is; Enter prints the entry's sysop and address with\n"
    "              a tab between them on standard output and exits 0, Esc\n"
    "              prints nothing and exits 1\n"
    "  --compile   compile the index now, without the terminal, and print the\n"
    "              progress and totals as plain text (for update scripts)\n"
    "  --apply DIFF [BASE]\n"
    "              make this week's nodelist from the NODEDIFF DIFF (plain, or\n"
    "              in a ZIP, ARC, ARJ, LHA, RAR or 7z archive, under any name:\n"
    "              NODEDIFF.Z03, tqwnet.d32) and the list it applies to: BASE,\n"
    "              or the configured nodelist that begins with the diff's\n"
    "              first line; written beside it under its name with the new\n"
    "              issue's day number (NODELIST.362 gives NODELIST.003)\n"
    "  --update [DIR]\n"
    "              the week's update for cron: every diff and full list in DIR\n"
    "              (the configuration's INBOUND folder without it) applied to\n"
    "              the configured lists, week by week from the newest issue\n"
    "              held, a full list where that chain is broken; one line per\n"
    "              step, then one compile; the inbound is never changed\n"
    "  --lookup ADDRESS...\n"
    "              print each entry with that address (zone:net/node.point,\n"
    "              zone:net/node, zone:net or zone:; with @domain only that\n"
    "              network's) as a labelled block: address, network and\n"
    "              issue, kind, system, location and country, sysop,\n"
    "              telephone, speed, flags, nodelist file and line number\n"
    "  --find TEXT print one row (address, network, issue, kind, sysop,\n"
    "              system, location) for every entry whose system, location,\n"
    "              sysop, telephone or flags hold the text; letter case is\n"
    "              ignored and \"_\" in a nodelist counts as a blank. Or\n"
    "              fields, every one of which must hold (as in the browser's\n"
    "              /): sysop:, system:, location: (the text in that field),\n"
    "              phone: (the start of the number: phone:7-095), flag: (a\n"
    "              whole flag or its name before ':': flag:IBN holds for IBN\n"
    "              and IBN:24555, not SibNet), zone:N, net:N, kind: (zone,\n"
    "              region, net, hub, node, pvt, hold, down, boss, point);\n"
    "              quotes keep blanks: --find 'sysop:\"Dmitry Kracht\" kind:hub'\n"
    "  --json      with --lookup or --find: one JSON object per entry and line\n"
    "              (address, kind, number, system, location, country, sysop,\n"
    "              phone, speed, flags, nodelist, network, issue, line)\n"
    "  --format TEXT\n"
    "              with --lookup, --find or --pick: one line per entry, the\n"
    "              TEXT with {address}, {sysop}, {system}, {location},\n"
    "              {country}, {phone}, {speed}, {flags}, {network}, {issue},\n"
    "              {host} and {port} (the binkp way, empty without) replaced;\n"
    "              {{ and }} for braces, \\t and \\n for a tab and a line end:\n"
    "              --find flag:IBN --format '{address}\\t{host}:{port}'\n"
    "  --export binkd [FILTER]\n"
    "              print a node line of binkd's configuration (node ADDRESS\n"
    "              HOST[:PORT] -) for every entry reachable by binkp: an IBN\n"
    "              flag, its host from the flag, the INA flag or a system name\n"
    "              that reads as one, the port when it is not 24554; Pvt and\n"
    "              Hold entries too, Down ones not. FILTER as for --find\n"
    "              selects the entries (every one without it)\n"
    "  --export csv [FILTER]\n"
    "              print every field of every entry the filter selects as CSV\n"
    "              (RFC 4180), a header line first: address, network, issue,\n"
    "              kind, number, system, location, country, sysop, phone,\n"
    "              speed, flags, nodelist, line\n"
    "  --history ADDRESS\n"
    "              print every change of the entry at that address in the\n"
    "              issues the NODELIST wildcards match, oldest first, as\n"
    "              labelled blocks: listed, each field changed with its old\n"
    "              and new value, removed, listed again\n"
    "  --changes [OLD NEW]\n"
    "              print what changed between two issues (a file name, a\n"
    "              date YYYY-MM-DD or a day number), by default the two newest\n"
    "              of each network: entries listed, removed and changed\n"
    "  --json      with --history or --changes: one JSON object per change\n"
    "              (address, network, change, date, day, nodelist, fields)\n"
    "  --where     print the configuration file and the index directory in use\n"
    "  --init      write a commented configuration where orblex looks for it\n"
    "              (never over an existing one) and say where\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "In the browser: Up, Down, PgUp, PgDn, Home and End move the bar, digits\n"
    "move it to the entry of that number, Right and Left change level, S\n"
    "sorts, G goes to an address, / searches every nodelist, Tab shows the\n"
    "entry's card, C copies its address, Enter picks the entry, Esc and Alt-X\n"
    "leave, Alt-K marks a block of the screen, and F1 lists every key with\n"
    "what it does.\n"
    "\n"
    "Exit codes: 0 when done, 2 for an unknown option or argument, 1 when\n"
    "standard output cannot be written or --init finds a configuration\n"
    "already there. --compile ends with\n"
    "  0  every nodelist was compiled\n"
    "  3  the index was built, but a nodelist could not be opened or was\n"
    "     skipped, or its CRC did not match; each one is named on standard\n"
    "     error with the reason\n"
    "  1  no nodelist could be opened, an index file could not be created\n"
    "     or the configuration could not be read\n"
    "--apply ends with\n"
    "  0  the new nodelist was written, or one with the same lines stood there\n"
    "  1  no nodelist the diff applies to, a damaged diff, a diff that runs\n"
    "     past its list, a CRC that does not match, another file under the\n"
    "     new list's name or a list that cannot be written; nothing is\n"
    "     written then\n"
    "--update ends with\n"
    "  0  the newest issue of every list is in place (or already was)\n"
    "  3  a step was skipped; each one is named on standard error with the\n"
    "     reason\n"
    "  1  nothing could be done: no inbound folder, one that cannot be read,\n"
    "     or every step skipped\n"
    "--lookup ends with 0 when every address was found, 1 when one was not\n"
    "(named on standard error), 2 when an address does not parse; --find\n"
    "and --export with 0 when an entry was found, 1 when none was, 2 for an\n"
    "empty text or a filter or template that cannot be read; --history and\n"
    "--changes with 0 when a change was found, 1 when none was, 2 for an\n"
    "address or issue that cannot be read.\n"
    "All three compile the index first when it is not current, or when a line\n"
    "of a nodelist is not the one the index names (a list replaced under\n"
    "the same name and time stamp); the compile's lines then go to standard\n"
    "error. All end with 4 when the index is out of date and cannot be\n"
    "compiled again (standard error says why).\n"
    "--pick ends with 0 after Enter, 1 after Esc or Alt-X (nothing printed)\n"
    "or when there is no terminal to show the browser on.\n"
    "\n"
    "The configuration is looked for in this order: in the directory named by\n"
    "ORBLEX_HOME when it is set; as <name>.cfg beside the executable (orblex.cfg\n"
    "for orblex); otherwise as $XDG_CONFIG_HOME/orblex/orblex.cfg (by default\n"
    "~/.config/orblex/orblex.cfg). It holds lines such as\n"
    "  NODELIST ~/nodelist/NODELIST.* fidonet\n"
    "  NODELIST ~/nodelist/pnt5020.ndl fidonet zone=2 charset=cp866\n"
    "up to 255 of them, each path kept whole (a relative one is taken from the\n"
    "configuration's directory), then the words of its network, each optional:\n"
    "its domain, zone=<n> for a list without Zone lines, and\n"
    "charset=cp437|cp866|latin1. A word not known is named with its line (exit\n"
    "code 1). A * or ? picks the newest issue by the date and day number of its\n"
    "first line. Lines starting with % are comments. The index\n"
    "files orblex.idx and orblex.inc are written beside the configuration in the\n"
    "first two cases, otherwise in $XDG_CACHE_HOME/orblex (~/.cache/orblex).\n"
    "See orblex(1).\n";

// Control bytes (below 0x20, and 0x7F) are replaced by what code page 437 shows for them, so an
// ESC in a file name does not act on the terminal. Bytes from 0x80 up are copied, which keeps the
// multi-byte letters of UTF-8 whole. Line feeds and tabs count as control bytes too: the text
// stays on one line, and a caller that wants a line end adds it after this call.
std::string PrintableText(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Where char is signed, a byte such as 0xD0 is negative and would pass the test for below
        // 0x20; the cast keeps UTF-8 letters from being taken for control characters.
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
    // The value is the short option's letter, so -h and --help arrive at the same case.
    HelpOption = 'h',
    // From 256 up the values lie beyond any single character, so none can meet a short option's
    // letter or the ':' and '?' that getopt_long returns itself. The names below count on from
    // here: CompileOption is 257.
    VersionOption = 256,
    CompileOption,
    ApplyOption,
    LookupOption,
    FindOption,
    JsonOption,
    WhereOption,
    InitOption,
    PickOption,
    FormatOption,
    ExportOption,
    UpdateOption,
    HistoryOption,
    ChangesOption,
};

// A null third column makes getopt_long return the fourth. required_argument takes the joined
// value or else the next word, whatever it looks like; optional_argument takes only a joined one,
// so in --find TEXT the text stays an operand. The words after --lookup, --update and --changes
// are operands as well, since their number varies. A shortened name works while it fits one
// option: --ver is --version, but --f fits both --find and --format and is refused. The row of
// zeros ends the table and must stay last.
const option LongOptions[] = {
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {"compile", no_argument, nullptr, CompileOption},
    {"apply", required_argument, nullptr, ApplyOption},
    {"lookup", no_argument, nullptr, LookupOption},
    {"find", optional_argument, nullptr, FindOption},
    {"json", no_argument, nullptr, JsonOption},
    {"where", no_argument, nullptr, WhereOption},
    {"init", no_argument, nullptr, InitOption},
    {"pick", no_argument, nullptr, PickOption},
    {"format", required_argument, nullptr, FormatOption},
    {"export", required_argument, nullptr, ExportOption},
    {"update", no_argument, nullptr, UpdateOption},
    {"history", required_argument, nullptr, HistoryOption},
    {"changes", no_argument, nullptr, ChangesOption},
    {nullptr, 0, nullptr, 0},
};

// The spelling of a command for SetCommand's message. There is no default label, so a compiler
// that warns of unhandled enumerators can point out a Command added without its spelling here.
const char* OptionOf(Command command) {
    switch (command) {
        case Command::Help: return "--help";
        case Command::Version: return "--version";
        case Command::Compile: return "--compile";
        case Command::Apply: return "--apply";
        case Command::Lookup: return "--lookup";
        case Command::Find: return "--find";
        case Command::Where: return "--where";
        case Command::Init: return "--init";
        case Command::Pick: return "--pick";
        case Command::Export: return "--export";
        case Command::Update: return "--update";
        case Command::History: return "--history";
        case Command::Changes: return "--changes";
        // No option stands for Browse, and SetCommand does not ask for it: it names the earlier
        // command only when that is not Browse, and the option cases pass it other commands.
        case Command::Browse: break;
    }
    return "";
}

// The words of --find TEXT given as operands, one text with a blank
// between them. Of several, a word with blanks stays one term: its value
// quoted (sysop:"Dmitry Kracht", "Big City").
std::string JoinFindOperands(const std::vector<std::string>& words) {
    // A single operand is passed on untouched, because it may be a whole filter quoted for the
    // shell: in 'location:York kind:hub' the blank parts two terms, and quotes put around it would
    // make them one.
    if (words.size() == 1) return words.front();
    std::string text;
    for (const std::string& w : words) {
        if (!text.empty()) text += ' ';
        // The length of the field name at the start of the word, which has to stay outside the
        // quotes. With 9 for the word location:Big City, the term becomes location:"Big City";
        // with 0 the whole word is quoted.
        std::size_t prefix = FilterFieldPrefix(w);
        // A word that already holds a quote is left alone, since a second pair around it would
        // break up the user's own quoting.
        if (w.find(' ') != std::string::npos && w.find('"') == std::string::npos) {
            text += w.substr(0, prefix) + '"' + w.substr(prefix) + '"';
        } else {
            text += w;
        }
    }
    return text;
}

// One command option per line: a second, different one is named with the
// first.
bool SetCommand(CommandLine& line, Command command) {
    // Browse doubles as "no command yet", so the first command option always gets through. The
    // same command given again is accepted too, and its new argument replaces the old: --apply A
    // --apply B applies B. Only a different one is refused, and then line.command keeps the first.
    if (line.command != Command::Browse && line.command != command) {
        line.problem = std::string("only one command may be given: ") + OptionOf(line.command) + " or " +
                       OptionOf(command);
        return false;
    }
    line.command = command;
    return true;
}
}  // namespace

// getopt_long reorders argv itself, moving operands behind the options as it goes (with
// POSIXLY_CORRECT set, the first operand ends the options instead). On return an empty problem
// means that the line is well formed, not that it can be carried out: files are not opened, and
// filters, templates and the addresses of --lookup are left for the command to read.
CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine line;
    // Decides what operands mean after the loop: they are the search text of --find TEXT, but a
    // fault beside --find=TEXT.
    bool findGiven = false;   // --find=TEXT was given
    // Options and operands in any order, as GNU programs take them ("--"
    // ends the options); ":" lets a missing option argument be told from an
    // unknown option. The messages are the program's own.
    opterr = 0;
    // Zero, not 1, makes glibc's getopt start afresh and forget any place in argv kept from an
    // earlier parse in the same process.
    optind = 0;
    for (;;) {
        int index = 0;
        int value = getopt_long(argc, argv, ":h", LongOptions, &index);
        // The end of the options, reached at "--" or when only operands are left; optind then
        // stands at the first operand.
        if (value == -1) break;
        switch (value) {
            // Cases with no value to store can ignore SetCommand's result: a refusal also fills
            // line.problem, and the test after the switch ends the loop.
            case HelpOption: SetCommand(line, Command::Help); break;
            case VersionOption: SetCommand(line, Command::Version); break;
            case CompileOption: SetCommand(line, Command::Compile); break;
            case UpdateOption: SetCommand(line, Command::Update); break;
            case ApplyOption:
                // The value is stored only for an accepted command, so a refused --apply does not
                // overwrite the argument of the command before it.
                if (SetCommand(line, Command::Apply)) line.argument = optarg;
                break;
            case LookupOption: SetCommand(line, Command::Lookup); break;
            case FindOption:
                // --find=TEXT, or --find with its text among the operands.
                if (SetCommand(line, Command::Find) && optarg != nullptr) {
                    line.argument = optarg;
                    // --find= with nothing behind the sign gives an empty optarg, not a null one,
                    // so it is refused here and not taken for the form whose text is among the
                    // operands.
                    if (line.argument.empty()) line.problem = "--find needs a text to look for";
                    findGiven = true;
                }
                break;
            case JsonOption: line.json = true; break;
            case WhereOption: SetCommand(line, Command::Where); break;
            case InitOption: SetCommand(line, Command::Init); break;
            case PickOption: SetCommand(line, Command::Pick); break;
            case ExportOption:
                if (SetCommand(line, Command::Export)) {
                    line.argument = optarg;
                    // The kind is checked at once because getopt_long takes the next word unseen:
                    // --export --json ends here with '--json' as the unknown export.
                    if (line.argument != "binkd" && line.argument != "csv") {
                        line.problem = "unknown export '" + PrintableText(line.argument) + "' (binkd or csv)";
                    }
                }
                break;
            case HistoryOption:
                if (SetCommand(line, Command::History)) line.argument = optarg;
                break;
            case ChangesOption: SetCommand(line, Command::Changes); break;
            case FormatOption:
                // (The template itself is read by the command: ReadTemplate.)
                line.format = optarg;
                // Refusing an empty template lets an empty line.format mean, in the checks after
                // the loop, that --format was not given.
                if (line.format.empty()) line.problem = "--format needs a template";
                break;
            case ':':
                // A value is missing only when the option is the last word of the line, and optind
                // has already moved past it, so the word before optind is the option.
                line.problem = "option '" + PrintableText(argv[optind - 1]) + "' needs an argument";
                break;
            default: {
                // An unknown short option leaves its letter in optopt. A
                // long one leaves its word: with optopt 0 when it is unknown
                // or ambiguous, with the option's value when it was given an
                // argument it does not take.
                std::string_view given = argv[optind - 1];
                if (given.starts_with("--")) {
                    // Without a '=' find returns npos and substr keeps the whole word. --json=1 is
                    // cut to --json, so the message names the option and not its value.
                    std::string_view name = given.substr(0, given.find('='));
                    line.problem = optopt != 0 ? "option '" + PrintableText(name) + "' takes no argument"
                                               : "unknown option '" + PrintableText(name) + "'";
                } else {
                    line.problem = "unknown option '-" + PrintableText(std::string(1, static_cast<char>(optopt))) + "'";
                }
                break;
            }
        }
        // The loop is left at the first fault; a later option could otherwise replace its message
        // with another.
        if (!line.problem.empty()) break;
    }
    if (line.problem.empty()) {
        // By now getopt_long has gathered the operands at the end of argv, from optind on, in the
        // order they were typed.
        for (int i = optind; i < argc; ++i) line.operands.emplace_back(argv[i]);
        if (line.command == Command::Find && !findGiven) {
            // --find TEXT: the text is the operands, each a term of its own
            // (quoted words stay one term).
            if (line.operands.empty()) {
                line.problem = "--find needs a text to look for";
            } else {
                // The text moves to line.argument and the operands are cleared, so both forms of
                // --find leave the same result for the command to use.
                line.argument = JoinFindOperands(line.operands);
                line.operands.clear();
                // Joining empty words yields an empty text, as with --find '', which the count of
                // operands alone does not catch.
                if (line.argument.empty()) line.problem = "--find needs a text to look for";
            }
        } else if (line.command == Command::Export) {
            // --export KIND [FILTER]: the filter's words as --find's.
            if (!line.operands.empty()) line.filter = JoinFindOperands(line.operands);
            // Cleared whether or not there was a filter. With no operands line.filter is not
            // touched, so an export without a filter is not a fault.
            line.operands.clear();
        } else if (line.command == Command::Find) {
            // Reached only when the text was joined with "=": in --find=Big City the second word
            // is refused, not added to the text.
            if (!line.operands.empty()) line.problem = "unexpected argument '" + PrintableText(line.operands[0]) + "'";
        } else if (line.command == Command::Lookup) {
            // Only the count is checked here. The addresses stay in operands as typed, unlike the
            // one of --history, whose form is tested below.
            if (line.operands.empty()) line.problem = "--lookup needs at least one address";
        } else if (line.command == Command::History) {
            // Serves the test only; the command gets the address as text in line.argument. HasNode
            // is required as well, because ParseFullAddress alone would let through forms that
            // name no node, such as 2:5020.
            TypedAddress typed;
            if (!line.operands.empty()) {
                // The address came as the option's own value, so even a single operand is one too
                // many: in --history 2:5020/113 2:5020/114 the second address is named.
                line.problem = "unexpected argument '" + PrintableText(line.operands[0]) + "'";
            } else if (!ParseFullAddress(line.argument, typed) || !typed.HasNode) {
                line.problem = "'" + PrintableText(line.argument) +
                               "' is not a node address (zone:net/node.point or zone:net/node, with or without @domain)";
            }
        } else if (line.command == Command::Changes) {
            // --changes [OLD NEW]: two issues, or none for the two newest.
            if (line.operands.size() == 1) line.problem = "--changes needs two issues, OLD and NEW, or none";
            // The third operand is the first one too many, so --changes 3 10 17 names 17. The line
            // above handles a count of one, so at most one of the two messages is set.
            if (line.operands.size() > 2) line.problem = "unexpected argument '" + PrintableText(line.operands[2]) + "'";
        } else if (line.command == Command::Browse || line.command == Command::Pick) {
            // The browser's start: one address in a full form.
            TypedAddress typed;
            // The count is tested before the form, so with two operands the second is named even
            // if the first would not parse. No operand at all is accepted.
            if (line.operands.size() > 1) {
                line.problem = "unexpected argument '" + PrintableText(line.operands[1]) + "'";
            } else if (!line.operands.empty() && !ParseFullAddress(line.operands.front(), typed)) {
                line.problem = '\'';
                line.problem += PrintableText(line.operands.front());
                line.problem += "' is not a node address (zone:net/node.point, zone:net/node, zone:net or zone:, with or without @domain)";
            }
        } else {
            // --apply DIFF [BASE], --update [DIR]
            std::size_t allowed = line.command == Command::Apply || line.command == Command::Update ? 1 : 0;
            // operands[allowed] is the first operand beyond the limit. The DIFF of --apply was
            // taken by getopt_long and is not counted: --apply A B C leaves B and C, 2 > 1, and C
            // is named. For the other commands that come here, such as --compile or --help, the
            // limit is 0 and the first operand is named.
            if (line.operands.size() > allowed) {
                line.problem = "unexpected argument '" + PrintableText(line.operands[allowed]) + "'";
            }
        }
        // Tested only after the loop, because --json may stand before the command it belongs to,
        // as in --json --lookup 2:5020/113. Without any command the line still counts as Browse
        // and is refused too.
        if (line.problem.empty() && line.json && line.command != Command::Lookup && line.command != Command::Find &&
            line.command != Command::History && line.command != Command::Changes) {
            line.problem = "--json goes with --lookup or --find, or with --history or --changes";
        }
        if (line.problem.empty() && !line.format.empty()) {
            if (line.command != Command::Lookup && line.command != Command::Find && line.command != Command::Pick) {
                line.problem = "--format goes with --lookup, --find or --pick";
            } else if (line.json) {
                // Only --lookup and --find can get this far with --json set: --pick with --json
                // was already refused by the check before, whose message then stands.
                line.problem = "--format or --json, not both";
            }
        }
    }
    // The hint is added once, at the very end, because every check above reads an empty problem as
    // "no fault so far"; a caller can go on testing it the same way.
    if (!line.problem.empty()) line.problem += " (try 'orblex --help')";
    return line;
}

}  // namespace orblex
