/*
 * Checks that a MappedFile offers the bytes of a file as one view, whether they are mapped or read
 * into memory. Regular files are mapped, while pipes and devices are read up to a limit. The tests
 * also cover moving the object, failures reported as text in a string, and a file cut short while
 * it is mapped, where a SIGBUS handler is in place for as long as it is needed.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/mapped_file.h"
#include "tests/support/test_support.h"

using namespace orblex;

namespace {

std::string Private(const char* name) {
    // Made on the first call and shared by the tests of this process, so each test uses a file
    // name of its own. The name is appended as it stands, with no separator added.
    static const std::string dir = MakeTempDir("mapped-file");
    return dir + name;
}

TEST(MappedFile, MapsARegularFile) {
    std::string bytes(100000, 'x');
    // A different last byte makes the comparison notice a view that is shifted or ends early.
    bytes[99999] = '\n';
    WriteFileBytes(Private("list"), bytes);
    MappedFile file;
    std::string problem;
    ASSERT_TRUE(file.Open(Private("list"), problem)) << problem;
    EXPECT_TRUE(file.Mapped());
    EXPECT_EQ(file.Bytes(), bytes);
    MappedFile moved = std::move(file);
    EXPECT_EQ(moved.Bytes(), bytes);
    EXPECT_TRUE(file.Bytes().empty());
}

TEST(MappedFile, ReadsAPipeWhole) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string bytes = "Zone,1,A,B,C,1-1,300\r\n,1,N,B,C,1-1,300\r\n";
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The reader sees the end of the data only once the write end is closed; left open, reading
    // the pipe whole would wait forever.
    close(fds[1]);
    MappedFile file;
    std::string problem;
    ASSERT_TRUE(file.OpenDescriptor(fds[0], problem)) << problem;
    // The descriptor stays the caller's to close, and the bytes remain readable afterwards because
    // they were copied out of the pipe.
    close(fds[0]);
    EXPECT_FALSE(file.Mapped());
    EXPECT_EQ(file.Bytes(), bytes);
    MappedFile moved = std::move(file);
    EXPECT_EQ(moved.Bytes(), bytes);
}

TEST(MappedFile, AFileThatIsNoRegularFileIsReadOnlyToTheLimit) {
    // A device without an end, and a pipe that holds more than the limit.
    MappedFile file;
    std::string problem;
    EXPECT_FALSE(file.Open("/dev/zero", problem, 1 << 20));
    EXPECT_EQ(problem, "larger than 1048576 bytes");
    EXPECT_TRUE(file.Bytes().empty());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string bytes(5000, 'x');
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fds[1]);
    // The pipe holds 5000 bytes, one more than the limit, so this is the smallest excess that must
    // be refused.
    EXPECT_FALSE(file.OpenDescriptor(fds[0], problem, 4999));
    close(fds[0]);
    EXPECT_EQ(problem, "larger than 4999 bytes");
}

// Opening a FIFO for reading normally blocks until a writer appears. Here it must return at once
// and count as an empty file.
TEST(MappedFile, AFifoWithoutAWriterIsNotWaitedFor) {
    std::string path = Private("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    MappedFile file;
    std::string problem;
    EXPECT_TRUE(file.Open(path, problem)) << problem;
    EXPECT_TRUE(file.Bytes().empty());
    unlink(path.c_str());
}

TEST(MappedFile, AFileCutShortWhileMappedReadsAsZerosPastItsNewEnd) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::string bytes(3 * page + 100, 'x');
    WriteFileBytes(Private("shrinking"), bytes);
    struct sigaction before {};
    // A null new action only reads the current handler, to be compared with the one in place at
    // the end.
    sigaction(SIGBUS, nullptr, &before);
    {
        MappedFile file;
        std::string problem;
        ASSERT_TRUE(file.Open(Private("shrinking"), problem)) << problem;
        ASSERT_TRUE(file.Mapped());
        // Nothing has been cut yet. The flag is expected further down only after the loop has read
        // the pages beyond the new end.
        EXPECT_FALSE(file.Shortened());
        // Another program cuts the file to 10 bytes.
        ASSERT_EQ(truncate(Private("shrinking").c_str(), 10), 0);
        std::string_view view = file.Bytes();
        // The view keeps its old length. With pages of 4096 bytes that is 12,388, of which 10 stay
        // x and 12,378 read as zero.
        ASSERT_EQ(view.size(), bytes.size());
        std::size_t zeros = 0;
        for (char c : view) zeros += c == '\0';
        EXPECT_EQ(view.substr(0, 10), std::string(10, 'x'));
        // The first page keeps what the file still holds, the rest of it
        // is zeros as the system gives them; the pages past it are zeros.
        EXPECT_EQ(zeros, view.size() - 10);
        EXPECT_TRUE(file.Shortened());
        MappedFile moved = std::move(file);
        EXPECT_TRUE(moved.Shortened());
    }
    // The handler that was there before is back.
    struct sigaction after {};
    sigaction(SIGBUS, nullptr, &after);
    EXPECT_EQ(after.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);
    // The flag tells which of the two handler members is in use, and only that one may be
    // compared.
    if (before.sa_flags & SA_SIGINFO) {
        EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
    } else {
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
}

// A mapping of length zero is refused by the system, yet an empty file must open with success and
// give no bytes. A missing file fails with the system's own error text.
TEST(MappedFile, EmptyAndMissingFiles) {
    WriteFileBytes(Private("empty"), "");
    MappedFile file;
    std::string problem;
    EXPECT_TRUE(file.Open(Private("empty"), problem));
    EXPECT_TRUE(file.Bytes().empty());
    EXPECT_FALSE(file.Open(Private("missing"), problem));
    EXPECT_EQ(problem, "No such file or directory");
}

}  // namespace
