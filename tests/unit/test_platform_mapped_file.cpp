#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>

#include "platform/mapped_file.h"
#include "tests/support/test_support.h"

using namespace orblex;

namespace {

std::string Private(const char* name) {
    static const std::string dir = MakeTempDir("mapped-file");
    return dir + name;
}

TEST(MappedFile, MapsARegularFile) {
    std::string bytes(100000, 'x');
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
    close(fds[1]);
    MappedFile file;
    std::string problem;
    ASSERT_TRUE(file.OpenDescriptor(fds[0], problem)) << problem;
    close(fds[0]);
    EXPECT_FALSE(file.Mapped());
    EXPECT_EQ(file.Bytes(), bytes);
    MappedFile moved = std::move(file);
    EXPECT_EQ(moved.Bytes(), bytes);
}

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
