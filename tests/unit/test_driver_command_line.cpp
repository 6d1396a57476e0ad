#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/command_line.h"

using namespace orblex;

namespace {

CommandLine Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "orblex");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(words.size()), argv.data());
}

struct Case {
    const char* what;
    std::vector<std::string> words;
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
        {"an operand", {"extra"}, Command::Browse, "unexpected argument 'extra'"},
        {"an option after an operand is an operand", {"extra", "--help"}, Command::Browse,
         "unexpected argument 'extra'"},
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

TEST(ParseCommandLine, ParsesAgainFromTheStart) {
    // getopt_long keeps its place between calls; each parse starts over.
    EXPECT_EQ(Parse({"-x"}).problem.substr(0, 14), "unknown option");
    EXPECT_EQ(Parse({"--version"}).command, Command::Version);
    EXPECT_EQ(Parse({"--help"}).command, Command::Help);
}

}  // namespace
