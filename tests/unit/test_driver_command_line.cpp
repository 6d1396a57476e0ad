#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/command_line.h"
#include "tests/unit/test_driver_parse.h"

using namespace orblex;

namespace {

struct Case {
    const char* what;
    std::vector<std::string> words;
    // Expected even beside a problem: -hx keeps Help from its first letter, while --compile=now is
    // refused before it sets a command and leaves Browse.
    Command command;
    std::string problem;   // the start of the message; empty for none
};

TEST(ParseCommandLine, Table) {
    const Case cases[] = {
        {"nothing: the browser", {}, Command::Browse, ""},
        {"help", {"--help"}, Command::Help, ""},
        {"short help", {"-h"}, Command::Help, ""},
        {"version", {"--version"}, Command::Version, ""},
        {"compile", {"--compile"}, Command::Compile, ""},
        {"an unambiguous abbreviation", {"--comp"}, Command::Compile, ""},
        {"where", {"--where"}, Command::Where, ""},
        {"init", {"--init"}, Command::Init, ""},
        {"where and init", {"--where", "--init"}, Command::Where, "only one command may be given: --where or --init"},
        {"a command given twice is one", {"--help", "--help"}, Command::Help, ""},
        {"two commands", {"--compile", "--help"}, Command::Compile,
         "only one command may be given: --compile or --help"},
        {"unknown long option", {"--frobnicate"}, Command::Browse, "unknown option '--frobnicate'"},
        {"unknown long option with a value", {"--frobnicate=3"}, Command::Browse, "unknown option '--frobnicate'"},
        {"unknown short option", {"-x"}, Command::Browse, "unknown option '-x'"},
        {"unknown short option in a cluster", {"-hx"}, Command::Help, "unknown option '-x'"},
        {"a value for an option without one", {"--compile=now"}, Command::Browse,
         "option '--compile' takes no argument"},
        {"an operand that is no address", {"extra"}, Command::Browse, "'extra' is not a node address"},
        {"an option after an operand is still an option", {"2:280/1", "--help"}, Command::Help,
         "unexpected argument '2:280/1'"},
        {"after -- an option is an operand", {"--", "--help"}, Command::Browse, "'--help' is not a node address"},
        {"an address opens the browser there", {"2:5020/443"}, Command::Browse, ""},
        {"a zone alone is an address", {"2:"}, Command::Browse, ""},
        {"a point address", {"2:5020/443.1"}, Command::Browse, ""},
        {"an address of a network", {"2:5020/443.1@fidonet"}, Command::Browse, ""},
        {"an address with an empty domain", {"2:5020/443@"}, Command::Browse, "'2:5020/443@' is not a node address"},
        {"pick at an address of a network", {"--pick", "1:100/1@fidonet"}, Command::Pick, ""},
        {"a short form needs the browser's zone", {"5020/443"}, Command::Browse, "'5020/443' is not a node address"},
        {"letters in an address", {"2:50x0/443"}, Command::Browse, "'2:50x0/443' is not a node address"},
        {"two addresses", {"2:280/1", "2:280/2"}, Command::Browse, "unexpected argument '2:280/2'"},
        {"pick", {"--pick"}, Command::Pick, ""},
        {"pick at an address", {"--pick", "1:100/1"}, Command::Pick, ""},
        {"pick at no address", {"--pick", "1:100/x"}, Command::Pick, "'1:100/x' is not a node address"},
        {"pick and another command", {"--pick", "--compile"}, Command::Pick, "only one command may be given: --pick or --compile"},
        {"compile takes no address", {"--compile", "2:280/1"}, Command::Compile, "unexpected argument '2:280/1'"},
        {"the end of the options", {"--"}, Command::Browse, ""},
        {"a control character is shown as its glyph", {"--\x1b[2J"}, Command::Browse,
         "unknown option '--\xe2\x86\x90[2J'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandLine line = Parse(c.words);
        EXPECT_EQ(line.command, c.command);
        if (c.problem.empty()) {
            EXPECT_EQ(line.problem, "");
        } else {
            EXPECT_EQ(line.problem.substr(0, c.problem.size()), c.problem);
            EXPECT_TRUE(line.problem.ends_with("(try 'orblex --help')")) << line.problem;
        }
    }
}

// Options in any order, before or after the operands, as --help and the
// manual page show them.
struct OrderCase {
    const char* what;
    std::vector<std::string> words;
    Command command;
    std::string argument;
    std::vector<std::string> operands;
    bool json;
};

TEST(ParseCommandLine, OptionsInAnyOrder) {
    const OrderCase cases[] = {
        {"find, json, text", {"--find", "--json", "kracht"}, Command::Find, "kracht", {}, true},
        {"find, text, json", {"--find", "kracht", "--json"}, Command::Find, "kracht", {}, true},
        {"json first", {"--json", "--find", "kracht"}, Command::Find, "kracht", {}, true},
        {"find with =", {"--find=kracht", "--json"}, Command::Find, "kracht", {}, true},
        {"find with = keeps a leading dash", {"--find=-Unpublished-"}, Command::Find, "-Unpublished-", {}, false},
        {"find after --", {"--find", "--", "-Unpublished-"}, Command::Find, "-Unpublished-", {}, false},
        {"find, several words", {"--find", "Big", "City"}, Command::Find, "Big City", {}, false},
        {"lookup, addresses, json", {"--lookup", "2:5020/443", "2:280/1", "--json"}, Command::Lookup, "",
         {"2:5020/443", "2:280/1"}, true},
        {"address before lookup", {"2:5020/443", "--lookup"}, Command::Lookup, "", {"2:5020/443"}, false},
        {"address, pick", {"2:5020/443", "--pick"}, Command::Pick, "", {"2:5020/443"}, false},
        {"pick, address", {"--pick", "2:5020/443"}, Command::Pick, "", {"2:5020/443"}, false},
        {"apply with =", {"--apply=NODEDIFF.003", "NODELIST.362"}, Command::Apply, "NODEDIFF.003", {"NODELIST.362"},
         false},
        {"format after find's text", {"--find", "x", "--format", "{address}"}, Command::Find, "x", {}, false},
        {"format with = before pick", {"--format={sysop}", "--pick"}, Command::Pick, "", {}, false},
        {"base before apply", {"NODELIST.362", "--apply", "NODEDIFF.003"}, Command::Apply, "NODEDIFF.003",
         {"NODELIST.362"}, false},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        CommandLine line = Parse(c.words);
        EXPECT_EQ(line.problem, "");
        EXPECT_EQ(line.command, c.command);
        EXPECT_EQ(line.argument, c.argument);
        EXPECT_EQ(line.operands, c.operands);
        EXPECT_EQ(line.json, c.json);
    }
}

TEST(ParseCommandLine, WrongFindAndTwoCommands) {
    const Case cases[] = {
        {"find without a text", {"--find"}, Command::Find, "--find needs a text to look for"},
        {"find with an empty =", {"--find="}, Command::Find, "--find needs a text to look for"},
        {"find with = and an operand", {"--find=a", "b"}, Command::Find, "unexpected argument 'b'"},
        {"find and lookup", {"--find", "x", "--lookup"}, Command::Find, "only one command may be given: --find or --lookup"},
        {"lookup after its address, then find", {"2:280/1", "--lookup", "--find=x"}, Command::Lookup,
         "only one command may be given: --lookup or --find"},
        {"json with the browser", {"2:280/1", "--json"}, Command::Browse, "--json goes with --lookup or --find"},
        {"an export not known", {"--export", "xml"}, Command::Export, "unknown export 'xml' (binkd or csv)"},
        {"export without its kind", {"--export"}, Command::Browse, "option '--export' needs an argument"},
        {"export and find", {"--export", "csv", "--find", "x"}, Command::Export,
         "only one command may be given: --export or --find"},
        {"format with compile", {"--compile", "--format={address}"}, Command::Compile,
         "--format goes with --lookup, --find or --pick"},
        {"format and json", {"--find", "x", "--json", "--format", "{address}"}, Command::Find, "--format or --json"},
        {"an empty format", {"--find", "x", "--format="}, Command::Find, "--format needs a template"},

    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandLine line = Parse(c.words);
        EXPECT_EQ(line.command, c.command);
        EXPECT_EQ(line.problem.substr(0, c.problem.size()), c.problem);
    }
}

TEST(ParseCommandLine, ExportAndItsFilter) {
    const struct {
        std::vector<std::string> words;
        std::string kind, filter;
    } cases[] = {
        {{"--export", "binkd"}, "binkd", ""},
        {{"--export=csv", "flag:IBN"}, "csv", "flag:IBN"},
        {{"zone:2", "--export", "binkd", "kind:hub"}, "binkd", "zone:2 kind:hub"},
        {{"--export", "binkd", "sysop:Dmitry Kracht"}, "binkd", "sysop:Dmitry Kracht"},
        {{"--export", "binkd", "sysop:Dmitry Kracht", "flag:IBN"}, "binkd", "sysop:\"Dmitry Kracht\" flag:IBN"},
    };
    for (const auto& c : cases) {
        CommandLine line = Parse(c.words);
        EXPECT_EQ(line.problem, "");
        EXPECT_EQ(line.command, Command::Export);
        EXPECT_EQ(line.argument, c.kind);
        EXPECT_EQ(line.filter, c.filter);
        EXPECT_TRUE(line.operands.empty());
    }
}

TEST(ParseCommandLine, ParsesAgainFromTheStart) {
    // getopt_long keeps its place between calls; each parse starts over.
    EXPECT_EQ(Parse({"-x"}).problem.substr(0, 14), "unknown option");
    // An index left at 2 by the parse of -x would already be past the only option here, and the
    // result would be Browse.
    EXPECT_EQ(Parse({"--version"}).command, Command::Version);
    EXPECT_EQ(Parse({"--help"}).command, Command::Help);
}

}  // namespace
