// The program's start as the driver runs it: the configuration read, a
// problem reported with exit code 1, the index compiled when stale.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver/main_sequence.h"
#include "driver/startup.h"
#include "input/startup.h"
#include "nodelist/config.h"
#include "nodelist/resolve.h"
#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/terminal.h"
#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "text/fused_scan.h"
#include "text/reset_state.h"
#include "tests/support/test_support.h"
#include "tests/support/start_screen.h"

using namespace orblex;

namespace {

// ---------------------------------------------------------------------------
// The home directory.

class HomeDir : public ::testing::Test {
protected:
    SavedEnvironment home{"ORBLEX_HOME"};
};

// ---------------------------------------------------------------------------
// ReadConfigurationAndCompile as the program runs it, on the headless screen.

// The characters of the first n cells, row after row.
std::string ScreenText(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(VideoPeek(i * 2));
    return s;
}

class ReadConfigurationRun : public HomeDir {
protected:
    std::string dir;
    void SetUp() override {
        HomeDir::SetUp();
        SetTestClock(8 * 360000);
        SetTestClockIdleStep(5);
        StartProgramScreen(80, 25);
        HideCursor();
        dir = MakeTempDir("cfg-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 8));
        setenv("ORBLEX_HOME", dir.c_str(), 1);
    }
    void TearDown() override { HomeDir::TearDown(); }
};

TEST_F(ReadConfigurationRun, MissingFileEndsWithItsFullNameAndExitCodeOne) {
    int code = -1;
    try {
        ReadConfigurationAndCompile(Config());
    } catch (const ProgramExited& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 1);
    std::string message = "Error opening " + dir + "test_driver_startup.cfg";
    EXPECT_EQ(ScreenText(message.size()), message);
    EXPECT_EQ(ConsoleCursorColumn(), 1) << "the message ends with a line end";
    EXPECT_EQ(ConsoleCursorRow(), message.size() / 80 + 2);
    // Nothing else ran: no index files.
    struct stat st;
    EXPECT_NE(stat((dir + "orblex.idx").c_str(), &st), 0);
    EXPECT_NE(stat((dir + "orblex.inc").c_str(), &st), 0);
}

TEST_F(ReadConfigurationRun, ReadsTheConfigurationAndCompilesWhenStale) {
    WriteFileBytes(dir + "SAMPLE.100", "Zone,1,x\r\nHost,10,x\r\n,1,x\r\n\x1a");
    WriteFileBytes(dir + "test_driver_startup.cfg", "% test\r\nNODELIST " + dir + "SAMPLE.*\r\n");
    ReadConfigurationAndCompile(Config());
    EXPECT_EQ(Config().ProgramDir, dir);
    EXPECT_EQ(Config().NodelistConfig.NodelistCount, 1);
    EXPECT_EQ(Config().NodelistConfig.NodelistSpecs[1], dir + "SAMPLE.*");
    EXPECT_EQ(ReadFileBytes(dir + "orblex.idx").size(), 30u);
    EXPECT_EQ(ReadFileBytes(dir + "orblex.inc").size(), 17u);
    EXPECT_EQ(OpenWindows().WindowDepth, 0);
}

TEST_F(ReadConfigurationRun, LineOverTheLimitEndsTheStartWithItsNumberAndExitCodeOne) {
    WriteFileBytes(dir + "SAMPLE.100", "Zone,1,x\r\nHost,10,x\r\n,1,x\r\n\x1a");
    WriteFileBytes(dir + "test_driver_startup.cfg", "NODELIST " + dir + "SAMPLE.*\r\nNODELIST " +
                                                       std::string(ConfigLineLimit, 'x') + "\r\n");
    int code = -1;
    try {
        ReadConfigurationAndCompile(Config());
    } catch (const ProgramExited& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 1);
    std::string message = "Line 2 of " + dir + "test_driver_startup.cfg is longer than " +
                          std::to_string(ConfigLineLimit) + " characters";
    EXPECT_EQ(ScreenText(message.size()), message);
    EXPECT_EQ(ConsoleCursorColumn(), 1) << "the message ends with a line end";
    struct stat st;
    EXPECT_NE(stat((dir + "orblex.idx").c_str(), &st), 0) << "nothing was compiled";
}

TEST_F(ReadConfigurationRun, NodelistLineWithoutAPathFirstDoesNotTurnCompilingOff) {
    WriteFileBytes(dir + "SAMPLE.100", "Zone,1,x\r\nHost,10,x\r\n,1,x\r\n\x1a");
    WriteFileBytes(dir + "test_driver_startup.cfg", "NODELIST\r\nNODELIST " + dir + "SAMPLE.*\r\n");
    ReadConfigurationAndCompile(Config());
    EXPECT_EQ(Config().NodelistConfig.NodelistCount, 1);
    EXPECT_EQ(ReadFileBytes(dir + "orblex.idx").size(), 30u);
    EXPECT_EQ(ReadFileBytes(dir + "orblex.inc").size(), 17u);
}

// Runs the test in a folder and gives the working directory back at its end.
struct WorkingDirectory {
    std::string saved = std::filesystem::current_path().string();
    explicit WorkingDirectory(const std::string& dir) { EXPECT_EQ(chdir(dir.c_str()), 0); }
    ~WorkingDirectory() { EXPECT_EQ(chdir(saved.c_str()), 0); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
};

// A configured path of 80 or more characters names that file, and never
// the one its first 79 characters name; a wildcard spec in a deep folder
// resolves to the whole name of its newest issue. The short cases are
// written relative to the configuration's folder, so that they have their
// length wherever the build tree stands.
TEST_F(ReadConfigurationRun, LongPathsCompileTheFileTheyName) {
    struct Case {
        std::size_t length;   // of the configured path
        bool wildcard;
        bool absolute;
    };
    const Case cases[] = {{80, false, false}, {80, true, false},   {230, false, false},
                          {230, true, false}, {1500, true, true}, {3000, false, true}};
    WorkingDirectory here(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.wildcard ? " with a wildcard" : "") +
                     (c.absolute ? " absolute" : " relative"));
        std::string own = (c.absolute ? dir : std::string()) + "d" + std::to_string(c.length) +
                          (c.wildcard ? "w" : "") + (c.absolute ? "a/" : "/");
        std::string tail = c.wildcard ? "NODELIST.*" : "NODELIST.1001";
        ASSERT_LT(own.size() + tail.size() + 1, c.length) << "the test folder is too deep for this case";
        // Folders of up to 200 characters each fill the path to its length.
        std::string folders = own;
        while (folders.size() + tail.size() < c.length) {
            std::size_t part = std::min<std::size_t>(c.length - tail.size() - folders.size(), 200);
            folders += part == 1 ? std::string("g") : std::string(part - 1, 'f') + "/";
        }
        if (folders.back() != '/') folders += "/";
        std::filesystem::create_directories(folders);
        std::string spec = folders + tail;
        ASSERT_GE(spec.size(), c.length);
        // The file the path names: two zones and a net. Its first 79
        // characters name another file (one zone) where they stand in the
        // test's own folders.
        std::string named = c.wildcard ? folders + "NODELIST.1001" : spec;
        WriteFileBytes(named, "Zone,1,x\r\nHost,10,x\r\n,1,x\r\n\x1a");
        SetFileTime(named, "2024-02-01 12:00:00");
        std::string cut = spec.substr(0, 79);
        if (cut.size() > own.size() && cut.back() != '/') WriteFileBytes(cut, "Zone,5,x\r\n\x1a");
        if (c.wildcard) {
            WriteFileBytes(folders + "NODELIST.100", "Zone,5,x\r\n\x1a");
            SetFileTime(folders + "NODELIST.100", "2024-01-01 12:00:00");
        }
        WriteFileBytes(dir + "test_driver_startup.cfg", "NODELIST " + spec + "\r\n");
        std::filesystem::remove(dir + "orblex.inc");
        ReadConfigurationAndCompile(Config());
        // A relative path is taken from the configuration's folder (here
        // also the working directory).
        const std::string from = c.absolute ? std::string() : dir;
        EXPECT_EQ(Config().NodelistConfig.NodelistSpecs[1], from + spec);
        EXPECT_EQ(ResolveNodelist(Config(), 1), from + named);
        EXPECT_EQ(ReadFileBytes(dir + "orblex.idx").size(), 30u) << "another file was compiled";
    }
}

// ORBLEX_VECTOR's value as the start takes it: a known name lowers the
// forms, any other is named (and leaves the widest).
TEST(VectorLevelAtStart, AKnownValueLowersTheFormsAndAnUnknownOneIsNamed) {
    struct Case {
        const char* value;
        ScanForm widest;
        bool named;
    };
    const Case cases[] = {
        {"", ScanForm::Avx512, false},         {"avx512", ScanForm::Avx512, false},
        {"avx2", ScanForm::Avx2Clmul, false},  {"sse2", ScanForm::Portable, false},
        {"portable", ScanForm::Portable, false}, {"avx3", ScanForm::Avx512, true},
    };
    for (const Case& c : cases) {
        FusedScan().WidestForm = ScanForm::Portable;   // so that the widest must be given back
        std::string problem = TakeVectorLevel(c.value);
        EXPECT_EQ(FusedScan().WidestForm, c.widest) << c.value;
        EXPECT_EQ(!problem.empty(), c.named) << c.value;
        if (c.named) {
            EXPECT_NE(problem.find(std::string("ORBLEX_VECTOR=") + c.value), std::string::npos) << problem;
        }
    }
    ResetTextState();
}
}  // namespace
