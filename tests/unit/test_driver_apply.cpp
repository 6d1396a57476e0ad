// The --apply command: its command line, its help, and the command over a
// configuration (the base found among the configured lists, every fault
// ending with exit code 1 and one line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/apply_command.h"
#include "driver/command_line.h"
#include "nodelist/config.h"
#include "nodelist/resolve.h"
#include "tests/support/test_support.h"
#include "tests/unit/test_driver_parse.h"
#include "tests/unit/test_nodediff_support.h"
#include "text/case_map.h"

using namespace orblex;
using namespace nodediff_support;

namespace {

// ---------------------------------------------------------------------------
// The command line and the command.

TEST(NodediffCommandLine, ApplyTakesTheDiffAndOneBase) {
    struct Case {
        std::vector<std::string> words;
        std::string argument;
        std::vector<std::string> operands;
        std::string problem;   // its start
    } cases[] = {
        {{"--apply", "NODEDIFF.003"}, "NODEDIFF.003", {}, ""},
        {{"--apply=NODEDIFF.003"}, "NODEDIFF.003", {}, ""},
        {{"--apply", "NODEDIFF.003", "NODELIST.362"}, "NODEDIFF.003", {"NODELIST.362"}, ""},
        {{"--app", "D", "--", "B"}, "D", {"B"}, ""},
        {{"--apply"}, "", {}, "option '--apply' needs an argument"},
        {{"--apply", "D", "B", "C"}, "D", {"B", "C"}, "unexpected argument 'C'"},
        {{"--apply", "D", "--compile"}, "D", {}, "only one command may be given: --apply or --compile"},
        {{"--compile", "B"}, "", {"B"}, "unexpected argument 'B'"},
    };
    for (const Case& c : cases) {
        CommandLine line = Parse(c.words);
        SCOPED_TRACE(c.words.size() > 1 ? c.words[1] : c.words[0]);
        if (c.problem.empty()) {
            EXPECT_EQ(line.problem, "");
            EXPECT_EQ(line.command, Command::Apply);
            EXPECT_EQ(line.argument, c.argument);
            EXPECT_EQ(line.operands, c.operands);
        } else {
            EXPECT_EQ(line.problem.substr(0, c.problem.size()), c.problem) << line.problem;
        }
    }
}

TEST(NodediffCommandLine, TheHelpNamesApplyAndItsExitCodes) {
    std::string help = HelpText;
    EXPECT_NE(help.find("--apply DIFF [BASE]"), std::string::npos);
    EXPECT_NE(help.find("--apply ends with\n  0  the new nodelist was written"), std::string::npos);
    EXPECT_NE(help.find("\n  1  no nodelist the diff applies to"), std::string::npos);
}

struct CommandRun {
    int code;
    std::string out;
    std::string err;
};
CommandRun RunApply(const std::string& diff, const std::string& base) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = RunApplyCommand(Config(), diff, base);
    std::string out = testing::internal::GetCapturedStdout();
    return {code, out, testing::internal::GetCapturedStderr()};
}

// The command with a configuration in the test's home (ORBLEX_HOME).
class ApplyCommand : public Nodediff {
protected:
    SavedEnvironment saved{"ORBLEX_HOME"};
    void SetUp() override { setenv("ORBLEX_HOME", home.dir.c_str(), 1); }
    void Configure(const std::vector<std::string>& paths) {
        SetProgramDir(Config());
        std::string text = "% invented for the test\r\n";
        for (const std::string& s : paths) text += "NODELIST " + s + "\r\n";
        WriteFileBytes(ConfigFileName(Config()), text);
    }
    // The base, another issue newer than it, and the diff in one folder.
    Fixture Lists() {
        Fixture f = MakeFixture(Dir("lists"), DiffLines({"#", "D1", "A1", "@", "C8"}, Body8), Form::CrLf);
        SetFileTime(f.base, "2024-03-01 12:00:00");
        WriteFileBytes(f.dir + "NODELIST.054", Crlf({HeaderFor(";A Testnet -- Day number 054", {}), ";E"}));
        SetFileTime(f.dir + "NODELIST.054", "2024-03-02 12:00:00");
        return f;
    }
};

TEST_F(ApplyCommand, WithoutABaseTheConfiguredListItFitsIsFoundThoughNotTheNewest) {
    Fixture f = Lists();
    Configure({Dir("gone") + "NODELIST.*", f.dir + "NODELIST.*"});
    CommandRun run = RunApply(f.diffPath, "");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "Wrote " + f.output + " from " + f.base + " and " + f.diffPath + ": 9 lines, CRC " +
                           std::to_string(Crc16Reference(0, Crlf(Body8))) + " as its first line gives\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFileBytes(f.base), f.baseBytes);
    // The compile takes the newest issue the wildcard matches: the new one.
    std::string problem;
    ASSERT_TRUE(ReadConfiguration(Config(), problem)) << problem;
    EXPECT_EQ(ResolveNodelist(Config(), 2), f.output);
    // Applying it again says so and writes nothing.
    run = RunApply(f.diffPath, "");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, f.output + " already holds the list " + f.diffPath + " makes from " + f.base +
                           "; nothing written\n");
}

TEST_F(ApplyCommand, AWildcardThatMatchesTheDiffItselfDoesNotTakeItAsTheBase) {
    Fixture f = Lists();
    // NODEDIFF.068 comes first by name and has the base's first line.
    Configure({f.dir + "*.0*"});
    CommandRun run = RunApply(f.diffPath, "");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("Wrote " + f.output + " from " + f.base + " and")) << run.out;
}

TEST_F(ApplyCommand, TheTemporaryFileOfAKilledApplyIsNoBase) {
    Fixture f = Lists();
    // Half of the base, under a temporary name (its last three characters
    // digits, as the wildcard's rule asks of a list).
    std::string left = f.base + ".Ab1234";
    WriteFileBytes(left, f.baseBytes.substr(0, f.baseBytes.size() / 2));
    std::filesystem::remove(f.base);
    Configure({f.dir + "NODELIST.*"});
    InitCaseMap();
    std::string problem;
    ASSERT_TRUE(ReadConfiguration(Config(), problem)) << problem;
    EXPECT_EQ(ConfiguredNodelistFiles(Config()), std::vector<std::string>{f.dir + "NODELIST.054"});
    std::set<std::string> before = Listing(f.dir);
    CommandRun run = RunApply(f.diffPath, "");
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.starts_with("orblex: none of the configured nodelists begins with")) << run.err;
    EXPECT_EQ(Listing(f.dir), before);
}

TEST_F(ApplyCommand, EveryFaultEndsWithOneAndOneLine) {
    Fixture f = Lists();
    std::string damaged = f.dir + "NODEDIFF.075";
    WriteFileBytes(damaged, Crlf(DiffLines({"#", "D1", "A1", "@", "Q8"}, Body8)));
    // Carriage returns alone end no line: the whole file is its first.
    std::string crOnly = f.dir + "NODEDIFF.076";
    std::string crLines;
    for (int i = 0; i < 2000; ++i) crLines += ";A line ended by a carriage return alone\r";
    WriteFileBytes(crOnly, crLines);
    struct Case {
        const char* what;
        std::vector<std::string> paths;   // none: no configuration file
        std::string diff;
        std::string base;
        std::string says;
    } cases[] = {
        {"no configured list fits", {f.dir + "NODELIST.054"}, f.diffPath, "",
         "none of the configured nodelists begins with the first line of " + f.diffPath + " (" + BaseHeader() + ")"},
        {"the base given does not fit", {}, f.diffPath, f.dir + "NODELIST.054",
         f.dir + "NODELIST.054 does not begin with the first line of " + f.diffPath},
        {"the base given is missing", {}, f.diffPath, f.dir + "NODELIST.047",
         "cannot read " + f.dir + "NODELIST.047: No such file or directory"},
        {"the diff is missing", {f.dir + "NODELIST.*"}, f.dir + "NODEDIFF.082", "",
         "cannot read " + f.dir + "NODEDIFF.082: No such file or directory"},
        {"no configuration", {}, f.diffPath, "", "Error opening " + home.dir + "test_driver_apply.cfg"},
        {"a malformed command", {f.dir + "NODELIST.*"}, damaged, "",
         damaged + " is damaged: line 5 of the diff is not a command"},
        {"a first line of 80,000 characters, cut", {f.dir + "NODELIST.*"}, crOnly, "",
         "none of the configured nodelists begins with the first line of " + crOnly +
             " (;A line ended by a carriage return alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(home.dir + "test_driver_apply.cfg");
        if (!c.paths.empty()) Configure(c.paths);
        std::set<std::string> before = Listing(f.dir);
        CommandRun run = RunApply(c.diff, c.base);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("orblex: " + c.says)) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.err.ends_with("\n"));
        // The paths it names take what room the checkout's place gives them;
        // the rest is the message's own.
        std::string own = run.err;
        for (const std::string& dir : {f.dir, home.dir}) {
            for (std::size_t at; (at = own.find(dir)) != std::string::npos;) own.erase(at, dir.size());
        }
        EXPECT_LT(own.size(), 400u) << "a message of a readable length, the paths it names aside";
        EXPECT_EQ(Listing(f.dir), before);
        EXPECT_EQ(ReadFileBytes(f.base), f.baseBytes);
    }
}

}  // namespace
