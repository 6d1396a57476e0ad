// Byte offsets taken with TextPos over whole nodelists (the project's own,
// and the real ones when the shared nodelists are here) point exactly at
// the first byte of each line, and seeking back to them reads the same line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"
#include "text/text_file.h"

using namespace orblex;

namespace {

struct LineAt {
    std::int32_t offset;
    std::string text;
    bool operator==(const LineAt&) const = default;
};

std::vector<std::string> NodelistFiles() {
    std::vector<std::string> files;
    std::string root = SharedNodelists();
    if (!root.empty()) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            // Every file in the subfolders; the folder's own README is no nodelist.
            if (e.is_regular_file() && e.path().parent_path() != std::filesystem::path(root)) {
                files.push_back(e.path().string());
            }
        }
        std::sort(files.begin(), files.end());
    }
    for (const std::string& own : ProjectNodelists()) files.push_back(own);
    return files;
}

// Line starts found in the raw bytes under the line rules: a line ends at
// CR (with an LF right after it belonging to the end) or at an LF alone;
// the first Ctrl-Z ends the file.
std::vector<LineAt> ScanRawBytes(const std::string& b) {
    std::vector<LineAt> out;
    std::size_t end = b.find('\x1a');
    if (end == std::string::npos) end = b.size();
    std::size_t start = 0;
    while (start < end) {
        std::size_t stop = b.find_first_of("\r\n", start);
        if (stop == std::string::npos || stop > end) stop = end;
        out.push_back({static_cast<std::int32_t>(start), b.substr(start, std::min<std::size_t>(stop - start, 255))});
        if (stop < end && b[stop] == '\r' && stop + 1 < end && b[stop + 1] == '\n') ++stop;
        start = stop + 1;
    }
    return out;
}

std::vector<LineAt> ReadWithTextPos(TextFile& f) {
    std::vector<LineAt> out;
    Text line;
    while (!TextEof(f)) {
        std::int32_t pos = TextPos(f);
        ReadLine(f, line);
        out.push_back({pos, line.str()});
    }
    return out;
}

class Nodelists : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(Nodelists, OffsetsPointAtLineStarts) {
    std::vector<std::string> files = NodelistFiles();
    const std::uint32_t bufferSize = GetParam();
    std::vector<unsigned char> buffer(bufferSize ? bufferSize : 1);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        std::string raw = ReadFileBytes(path);
        std::vector<LineAt> expected = ScanRawBytes(raw);
        ASSERT_FALSE(expected.empty());

        TextFile f;
        AssignText(f, path);
        if (bufferSize) SetTextBuffer(f, buffer.data(), bufferSize);
        ASSERT_TRUE(ResetText(f));
        std::vector<LineAt> lines = ReadWithTextPos(f);
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i], expected[i]) << "line " << i + 1;
            // The byte before a line start is a line end.
            if (lines[i].offset > 0) {
                char before = raw[static_cast<std::size_t>(lines[i].offset) - 1];
                ASSERT_TRUE(before == '\r' || before == '\n') << "line " << i + 1;
            }
        }

        // Back to a sample of the offsets, in a jumping order: every 97th
        // line, the first and the last, walked from the end.
        std::vector<std::size_t> sample = {0, lines.size() - 1};
        for (std::size_t i = 97; i < lines.size(); i += 97) sample.push_back(i);
        std::reverse(sample.begin(), sample.end());
        Text line;
        for (std::size_t i : sample) {
            ASSERT_TRUE(TextSeek(f, lines[i].offset));
            ASSERT_EQ(TextPos(f), lines[i].offset);
            ReadLine(f, line);
            ASSERT_EQ(line.view(), lines[i].text) << "line " << i + 1;
            // Reading on from there gives the next line at its own offset.
            if (i + 1 < lines.size()) {
                ASSERT_EQ(TextPos(f), lines[i + 1].offset);
                ReadLine(f, line);
                ASSERT_EQ(line.view(), lines[i + 1].text);
            }
        }
        CloseText(f, "test");
    }
}

// The file's own 128 bytes, the compiler's 8,192, and an odd size that puts
// line ends across buffer loads in other places.
INSTANTIATE_TEST_SUITE_P(BufferSizes, Nodelists, ::testing::Values(0u, 8192u, 1021u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return info.param == 0 ? std::string("OwnBuffer") : "Buffer" + std::to_string(info.param);
                         });

}  // namespace
