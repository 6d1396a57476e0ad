// The configuration file, the home directory and the configuration's name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "compiler/index_files.h"
#include "driver/config.h"
#include "driver/startup.h"
#include "input/keys.h"
#include "input/timer.h"
#include "platform/clock.h"
#include "platform/executable.h"
#include "platform/fatal.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "tests/support/test_support.h"

namespace {

struct ConfigCase {
    const char* what;
    std::string file;                 // the whole configuration file
    std::vector<std::string> specs;   // NodelistSpecs 1.. as stored
};

// 85 characters with the slash; the slash and 78 letters are expected back.
const std::string Value85 = "/" + std::string(84, 'n');

TEST(Configuration, LinesTable) {
    std::string dir = MakeTempDir("config-lines");
    // The two rows with long runs of tabs fit a tab that grows to eight columns: 8 + 31 * 8 = 256
    // leaves no room for the value in a line of 255, while 8 + 30 * 8 + 2 = 250 keeps /x whole.
    std::string tabs31(31, '\t');
    // An empty text among the expected specs still counts: NODELIST alone takes slot 1 and moves
    // /b to slot 2. The row with binary bytes states its length, 20, because the text starts with
    // a zero byte and would otherwise end there.
    const std::vector<ConfigCase> cases = {
        {"keyword in small letters; the value keeps its case", "nodelist /nl/NodeList.*\r\n", {"/nl/NodeList.*"}},
        {"blanks before the keyword", "   NODELIST /nl/NODELIST.*\r\n", {"/nl/NODELIST.*"}},
        {"a tab between keyword and value", "NODELIST\t/nl/NODELIST.*\r\n", {"/nl/NODELIST.*"}},
        {"keyword and value joined by = is one word", "NODELIST=/nl/NODELIST.*\r\n", {}},
        {"NODELIST alone adds an empty spec", "NODELIST\r\nNODELIST /b\r\n", {"", "/b"}},
        {"% in the first column is a comment", "%NODELIST X\r\n", {}},
        {"a blank before % makes an ordinary line", " %NODELIST X\r\n", {}},
        {"lines starting with ; are no comment but fail the keyword", ";NODELIST /x\r\n", {}},
        {"other keywords are ignored", "COLOUR 7\r\nNODELISTS /x\r\nNODE /y\r\n", {}},
        {"words after the second are ignored", "NODELIST /a /b\r\n", {"/a"}},
        {"a tab inside the value ends it", "NODELIST /a\tb\r\n", {"/a"}},
        {"trailing blanks and tabs", "NODELIST /a  \t \r\n", {"/a"}},
        {"empty and blank lines are skipped", "\r\n   \r\n\t\r\nNODELIST /a\r\n", {"/a"}},
        {"a value of 85 characters keeps its first 79", "NODELIST " + Value85 + "\r\n", {Value85.substr(0, 79)}},
        {"tabs grow the line past 255: the value is cut off", "NODELIST" + tabs31 + "/x\r\n", {""}},
        {"30 tabs still leave room for the value", "NODELIST" + std::string(30, '\t') + "/x\r\n", {"/x"}},
        {"line feeds alone end lines", "NODELIST /a\nNODELIST /b\n", {"/a", "/b"}},
        {"Ctrl-Z ends the file", "NODELIST /a\r\n\x1aNODELIST /b\r\n", {"/a"}},
        {"the last line needs no line end", "NODELIST /a", {"/a"}},
        {"a ninth NODELIST line is ignored",
         "NODELIST /1\r\nNODELIST /2\r\nNODELIST /3\r\nNODELIST /4\r\nNODELIST /5\r\n"
         "NODELIST /6\r\nNODELIST /7\r\nNODELIST /8\r\nNODELIST /9\r\n",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}},
        {"binary bytes do not stop the reader", std::string("\x00\xff\x01 x\r\nNODELIST /a\r\n", 20), {"/a"}},
        {"no NODELIST line at all", "% nothing here\r\n", {}},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Something left over from before must not survive.
        NodelistConfig.NodelistCount = 5;
        // Only the case with nine NODELIST lines fills slot 8 anew; in the others the reader must
        // clear it.
        NodelistConfig.NodelistSpecs[8] = "/left/over";
        NodelistConfig.WindowColour = 1;
        WriteFileBytes(dir + "orblex.cfg", c.file);
        ASSERT_TRUE(ReadConfigurationFrom(dir + "orblex.cfg"));
        ASSERT_EQ(NodelistConfig.NodelistCount, c.specs.size());
        // All eight slots are checked and not just the counted ones, so a stale spec behind the
        // count is found too.
        for (std::size_t i = 1; i <= 8; ++i) {
            std::string want = i <= c.specs.size() ? c.specs[i - 1] : "";
            EXPECT_EQ(NodelistConfig.NodelistSpecs[i], want) << i;
        }
        // The colours must be back at these values after each file in the table, also after the
        // one with a COLOUR line.
        EXPECT_EQ(NodelistConfig.WindowColour, 23);
        EXPECT_EQ(NodelistConfig.TitleColour, 27);
        EXPECT_EQ(NodelistConfig.BarColour, 7);
    }
}

TEST(Configuration, MissingFileIsReportedByResult) {
    std::string dir = MakeTempDir("config-missing");
    EXPECT_FALSE(ReadConfigurationFrom(dir + "orblex.cfg"));
    EXPECT_EQ(NodelistConfig.NodelistCount, 0);
    // On Linux a directory can be opened for reading and fails only at the read, so a successful
    // open alone would not prove that there is a configuration.
    std::filesystem::create_directories(dir + "orblex.cfg.d");
    EXPECT_FALSE(ReadConfigurationFrom(dir + "orblex.cfg.d")) << "a directory is no configuration";
}

// ---------------------------------------------------------------------------
// The home directory.

class HomeDir : public ::testing::Test {
protected:
    std::string saved;
    // Kept beside the text because an unset variable and an empty one both leave saved empty, yet
    // are restored differently.
    bool hadHome = false;
    void SetUp() override {
        const char* v = std::getenv("ORBLEX_HOME");
        hadHome = v != nullptr;
        // Copied, since a later setenv may invalidate the pointer from getenv.
        if (v) saved = v;
    }
    void TearDown() override {
        if (hadHome) {
            setenv("ORBLEX_HOME", saved.c_str(), 1);
        } else {
            unsetenv("ORBLEX_HOME");
        }
    }
};

TEST_F(HomeDir, IsTheExecutablesDirectoryAndTheConfigurationCarriesItsName) {
    unsetenv("ORBLEX_HOME");
    SetProgramDir();
    std::string exe = ExecutablePath();
    std::string exeDir = exe.substr(0, exe.rfind('/') + 1);
    std::string exeName = exe.substr(exe.rfind('/') + 1);
    // The literal names in these tests rest on the test program being built under this name.
    EXPECT_EQ(exeName, "test_driver_config");
    EXPECT_EQ(ProgramDir, exeDir);
    EXPECT_EQ(ProgramDir.back(), '/');
    EXPECT_EQ(ConfigFileName(), exeDir + "test_driver_config.cfg");
    // ProgramBase ends with the dot, so a suffix is added without one.
    EXPECT_EQ(ProgramBase + "cfg", ConfigFileName());
    EXPECT_EQ(IndexFileName(), exeDir + "orblex.idx");
    EXPECT_EQ(IncludeFileName(), exeDir + "orblex.inc");
}

TEST_F(HomeDir, OrblexHomeNamesItInstead) {
    struct Case {
        const char* home;
        const char* dir;
    } cases[] = {
        {"/srv/fido/orblex", "/srv/fido/orblex/"},
        {"/srv/fido/orblex/", "/srv/fido/orblex/"},
        {"relative/home", "relative/home/"},
    };
    // A slash is added only where the value lacks one, and a relative path stays relative. The
    // configuration is still named after the executable, while the index has a fixed name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        setenv("ORBLEX_HOME", c.home, 1);
        SetProgramDir();
        EXPECT_EQ(ProgramDir, c.dir);
        EXPECT_EQ(ConfigFileName(), std::string(c.dir) + "test_driver_config.cfg");
        EXPECT_EQ(IndexFileName(), std::string(c.dir) + "orblex.idx");
    }
    // An empty value counts as not set.
    setenv("ORBLEX_HOME", "", 1);
    SetProgramDir();
    std::string exe = ExecutablePath();
    EXPECT_EQ(ProgramDir, exe.substr(0, exe.rfind('/') + 1));
}

TEST_F(HomeDir, KeepsItsWholeLength) {
    // 222 characters, so a cut at a length such as the 79 of a spec would show.
    std::string longHome = "/" + std::string(120, 'h') + "/" + std::string(100, 'i');
    setenv("ORBLEX_HOME", longHome.c_str(), 1);
    SetProgramDir();
    EXPECT_EQ(ProgramDir, longHome + "/");
    EXPECT_EQ(ConfigFileName(), longHome + "/test_driver_config.cfg");
    EXPECT_EQ(IndexFileName(), longHome + "/orblex.idx");
}

// ---------------------------------------------------------------------------
// ReadConfiguration as the program runs it, on the headless screen.

// The characters of the first n cells, row after row.
std::string ScreenText(std::size_t n) {
    std::string s;
    // A cell takes two bytes with the character first, so cell i is read at offset i * 2 and the
    // byte after it is passed over.
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(VideoPeek(i * 2));
    return s;
}

class ReadConfigurationRun : public HomeDir {
protected:
    std::string dir;
    void SetUp() override {
        // The base must save ORBLEX_HOME before the setenv below replaces it.
        HomeDir::SetUp();
        // Turns the program's exit into a ProgramExited that a test can catch, instead of the end
        // of the test process.
        InstallThrowingExitHook();
        SetTestClock(8 * 360000);
        SetTestClockIdleStep(5);
        StartHeadless(80, 25);
        RunStartupSteps();
        InitVideo();
        HideCursor();
        dir = MakeTempDir("cfg-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 8));
        // Set after the startup steps and without a call of SetProgramDir, so ReadConfiguration
        // has to take up the directory itself.
        setenv("ORBLEX_HOME", dir.c_str(), 1);
    }
    void TearDown() override { HomeDir::TearDown(); }
};

TEST_F(ReadConfigurationRun, MissingFileEndsWithItsFullNameAndExitCodeOne) {
    // Stays -1 if ReadConfiguration returns, which tells a return from an exit with 0.
    int code = -1;
    try {
        ReadConfiguration();
    } catch (const ProgramExited& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 1);
    std::string message = "Error opening " + dir + "test_driver_config.cfg";
    EXPECT_EQ(ScreenText(message.size()), message);
    EXPECT_EQ(ConsoleCursorColumn(), 1) << "the message ends with a line end";
    // Rows count from 1: a message of 60 characters leaves the cursor on row 2, one of 100 wraps
    // once and leaves it on row 3.
    EXPECT_EQ(ConsoleCursorRow(), message.size() / 80 + 2);
    // Nothing else ran: no index files.
    struct stat st;
    EXPECT_NE(stat((dir + "orblex.idx").c_str(), &st), 0);
    EXPECT_NE(stat((dir + "orblex.inc").c_str(), &st), 0);
}

TEST_F(ReadConfigurationRun, ReadsTheConfigurationAndCompilesWhenStale) {
    // The directory is new and holds no index yet, so the compile has to run.
    WriteFileBytes(dir + "SAMPLE.100", "Zone,1,x\r\nHost,10,x\r\n,1,x\r\n\x1a");
    WriteFileBytes(dir + "test_driver_config.cfg", "% test\r\nNODELIST " + dir + "SAMPLE.*\r\n");
    ReadConfiguration();
    EXPECT_EQ(ProgramDir, dir);
    EXPECT_EQ(NodelistConfig.NodelistCount, 1);
    EXPECT_EQ(NodelistConfig.NodelistSpecs[1], dir + "SAMPLE.*");
    // The Zone line gives two records, the Host line one and the node none: three records of 10
    // bytes.
    EXPECT_EQ(ReadFileBytes(dir + "orblex.idx").size(), 30u);
    EXPECT_EQ(ReadFileBytes(dir + "orblex.inc").size(), 17u);
    // Windows opened on the way must be closed again.
    EXPECT_EQ(WindowDepth, 0);
}

}  // namespace
