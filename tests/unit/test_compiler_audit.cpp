// The command-line compile's output as a sysop's update script sees it: the
// lines of each nodelist reach standard output while the compile runs, so
// that a fatal stop still leaves the lines before it in the log, and a
// reader that goes away early does not end the compile.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "compiler/compiler.h"
#include "input/timer.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/fatal.h"
#include "platform/memory.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"
#include "text/case_map.h"

namespace {

class PlainCompile : public ::testing::Test {
protected:
    TestHome home{"audit-"};
    const std::string& dir = home.dir;

    void SetUp() override {
        InstallThrowingExitHook();
        InitCaseMap();
        InitTimers();
    }
    void Configure(const std::string& a, const std::string& b) {
        NodelistConfig = NodelistConfigRecord{};
        NodelistConfig.NodelistCount = 2;
        NodelistConfig.NodelistSpecs[1] = a;
        NodelistConfig.NodelistSpecs[2] = b;
    }
};

// In a child process: standard output is the descriptor given (a pipe: no
// file size limit applies to it), and no file may grow past a few bytes,
// so the first write of the index fails.
void CompileIntoPipeUnderTinyLimit(int out) {
    SetExitHook(nullptr);
    if (dup2(out, STDOUT_FILENO) < 0) std::_Exit(90);
    struct rlimit limit;
    limit.rlim_cur = 16;
    limit.rlim_max = 16;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::exit(CompileNodelistsPlain());
}

TEST_F(PlainCompile, LinesWrittenBeforeAFatalWriteErrorReachStandardOutput) {
    WriteFileBytes(dir + "A.001", "Zone,1\r\nHost,10\r\n,1\r\n");
    WriteFileBytes(dir + "B.001", "Zone,2\r\nHost,20\r\n,1\r\n");
    Configure("A.001", "B.001");
    // Every write to the index files fails: the stop comes when they are
    // closed, after both nodelists have been read. The lines written up to
    // then stay short of the limit.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // (standard error, a file to the death test, is held to the limit too)
    EXPECT_EXIT(CompileIntoPipeUnderTinyLimit(fds[1]), ::testing::ExitedWithCode(101), "");
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    EXPECT_NE(text.find(" Compiling: A.001\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Compiling: B.001\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Zone:   2   Region:    0   Net:     20\n"), std::string::npos) << text;
}

// In a child process: standard output is a pipe whose reader has gone.
void CompileIntoClosedPipe() {
    SetExitHook(nullptr);
    std::signal(SIGPIPE, SIG_DFL);
    int fds[2];
    if (pipe(fds) != 0) std::_Exit(90);
    close(fds[0]);
    if (dup2(fds[1], STDOUT_FILENO) < 0) std::_Exit(91);
    int code = CompileNodelistsPlain();
    std::_Exit(code);
}

TEST_F(PlainCompile, AReaderThatGoesAwayDoesNotEndTheCompile) {
    std::string list;
    for (int z = 1; z <= 3000; ++z) list += "Zone," + std::to_string(z) + "\r\nHost,1\r\n,1\r\n";
    WriteFileBytes(dir + "A.001", list);
    WriteFileBytes(dir + "B.001", "Zone,9\r\n,1\r\n");
    Configure("A.001", "B.001");
    // The lost output is an error of the run, reported on standard error.
    EXPECT_EXIT(CompileIntoClosedPipe(), ::testing::ExitedWithCode(1), "orblex: cannot write standard output: Broken pipe");
    // The index is complete and in place.
    EXPECT_EQ(ReadFileBytes(IndexFileName()).size(), (3000 * 3 + 2) * IndexRecordSize);
    EXPECT_EQ(ReadFileBytes(IncludeFileName()).size(), 2 * IncludeRecordSize);
}

}  // namespace
