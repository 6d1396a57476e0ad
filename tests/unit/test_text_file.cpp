/*
 * Tests the buffered text file: how bytes become lines, which offset each line gets, and how
 * seeking, writing and errors behave. Most reading tests write raw bytes to a temporary file, open
 * it with a chosen buffer size and compare the lines with literal values or with ScanLines, a
 * second implementation of the line rules. The calls go in the order AssignText, optionally
 * SetTextBuffer, ResetText or RewriteText, then CloseText. Several tests also look at the buffer
 * fields, where filePointer is the offset just after the loaded bytes and bufferPos is the next
 * byte to hand out.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/fatal.h"
#include "platform/files.h"
#include "tests/support/test_support.h"
#include "text/text_file.h"

using namespace orblex;

namespace {

using Lines = std::vector<std::pair<std::int32_t, std::string>>;

// Reads a whole file as the compiler does: TextPos, then the line.
Lines ReadAll(TextFile& f) {
    Lines out;
    Text line;
    while (!TextEof(f)) {
        // The offset has to be taken before ReadLine, which moves the position on to the next
        // line.
        std::int32_t pos = TextPos(f);
        ReadLine(f, line);
        out.emplace_back(pos, line.str());
        if (out.size() > 100000) break;   // a reader that never ends
    }
    return out;
}

// The line rules applied to raw bytes, independently of the reader.
Lines ScanLines(const std::string& b) {
    Lines out;
    std::size_t pos = 0;
    // A Ctrl-Z where a line would start ends the scan without adding an empty line; one inside a
    // line first lets that line be stored.
    while (pos < b.size() && b[pos] != '\x1a') {
        std::size_t start = pos;
        while (pos < b.size() && b[pos] != '\r' && b[pos] != '\n' && b[pos] != '\x1a') ++pos;
        // Only the stored text is cut at 255; pos has already passed the whole line, so the next
        // offset stays right.
        out.emplace_back(static_cast<std::int32_t>(start), b.substr(start, std::min<std::size_t>(pos - start, 255)));
        if (pos < b.size() && b[pos] == '\r') {
            ++pos;
            // An LF is swallowed only directly after a CR. In "A\r\r\nB" the first CR ends "A",
            // the second CR and its LF end an empty line at offset 2, and "B" starts at 4.
            if (pos < b.size() && b[pos] == '\n') ++pos;
        } else if (pos < b.size() && b[pos] == '\n') {
            ++pos;
        }
    }
    return out;
}

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("text_file");
    }

    std::string Write(const std::string& bytes, const std::string& name = "f.txt") {
        std::string path = dir + name;
        WriteFileBytes(path, bytes);
        return path;
    }

    // Opens the path with a buffer of the given size (0: the file's own).
    void Open(TextFile& f, const std::string& path, std::uint32_t size = 0) {
        AssignText(f, path);
        if (size) {
            // The file works directly in this memory, so the vector must not be resized while a
            // file still uses it. Each test closes its file before calling Open again.
            ownerBuffer.assign(size, 0);
            SetTextBuffer(f, ownerBuffer.data(), size);
        }
        // A failed ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(ResetText(f));
    }

    // The descriptor's own offset must always be the one kept in the file.
    static void ExpectPointerInStep(const TextFile& f) {
        // Moving by 0 from the current place changes nothing and returns the descriptor's offset.
        EXPECT_EQ(PlatformSeek(f.handle, 0, 1), f.filePointer);
    }

    std::string dir;
    std::vector<unsigned char> ownerBuffer;
};

struct LineCase {
    const char* what;
    std::string bytes;
    Lines expected;
};

// Some literals are split, as in "A\x1a" "B", because a hex escape takes in every hex digit that
// follows and B is one. The case with a NUL passes its length, 6, since the text would otherwise
// end at the first byte.
const std::vector<LineCase>& LineCases() {
    static const std::vector<LineCase> cases = {
        {"CR LF line ends", "A\r\nB\r\nC\r\n", {{0, "A"}, {3, "B"}, {6, "C"}}},
        {"line feed alone ends a line", "A\nB\nC\n", {{0, "A"}, {2, "B"}, {4, "C"}}},
        {"carriage return alone ends a line", "A\rB\rC", {{0, "A"}, {2, "B"}, {4, "C"}}},
        {"empty line between CR LF", "A\r\n\r\nB", {{0, "A"}, {3, ""}, {5, "B"}}},
        {"LF then CR are two line ends", "A\n\rB", {{0, "A"}, {2, ""}, {3, "B"}}},
        {"CR CR LF", "A\r\r\nB", {{0, "A"}, {2, ""}, {4, "B"}}},
        {"LF after CR LF is an empty line", "A\r\n\n", {{0, "A"}, {3, ""}}},
        {"two line feeds", "A\n\n", {{0, "A"}, {2, ""}}},
        {"only a line end", "\r\n", {{0, ""}}},
        {"empty file", "", {}},
        {"no line end at the end", "ABC", {{0, "ABC"}}},
        {"Ctrl-Z after the last line end", "A\r\n\x1a", {{0, "A"}}},
        {"Ctrl-Z in a line ends line and file", "A\x1a" "B\r\nC\r\n", {{0, "A"}}},
        {"Ctrl-Z first", "\x1a" "A\r\n", {}},
        {"Ctrl-Z after CR", "A\r\x1a\n", {{0, "A"}}},
        {"mixed line ends", "a\r\nb\nc\rd", {{0, "a"}, {3, "b"}, {5, "c"}, {7, "d"}}},
        {"NUL and high bytes are ordinary", std::string("\0\xff\x80\r\n\t", 6), {{0, std::string("\0\xff\x80", 3)}, {5, "\t"}}},
    };
    return cases;
}

TEST_F(TextFileTest, LineRulesForEveryBufferSize) {
    // Buffer size 1 puts every CR at the very end of a buffer load, so the
    // LF that belongs to it arrives only with the next refill.
    for (std::uint32_t size : {1u, 2u, 3u, 0u, 8192u}) {
        for (const auto& c : LineCases()) {
            TextFile f;
            Open(f, Write(c.bytes), size);
            EXPECT_EQ(ReadAll(f), c.expected) << c.what << ", buffer " << size;
            // The reference scan is held to the same literal results, which is what lets the
            // random test use it as its yardstick.
            EXPECT_EQ(ScanLines(c.bytes), c.expected) << "reference scan: " << c.what;
            ExpectPointerInStep(f);
            CloseText(f, "test");
        }
    }
}

// The 300 letters take offsets 0 to 299 and CR LF takes 300 and 301, so the next line starts at
// 302. The 45 characters that do not fit are skipped, not returned as another line.
TEST_F(TextFileTest, OverLongLineKeepsFirst255) {
    std::string longLine;
    for (int i = 0; i < 300; ++i) longLine.push_back(static_cast<char>('a' + i % 26));
    for (std::uint32_t size : {1u, 0u, 256u, 8192u}) {
        TextFile f;
        Open(f, Write(longLine + "\r\nB\r\n"), size);
        Text line;
        ReadLine(f, line);
        EXPECT_EQ(line.view(), longLine.substr(0, 255)) << size;
        EXPECT_EQ(TextPos(f), 302) << size;
        ReadLine(f, line);
        EXPECT_EQ(line.view(), "B");
        EXPECT_TRUE(TextEof(f));
        CloseText(f, "test");
    }
}

// One ReadLine runs through many refills up to the end of the file and still returns only 255
// characters. A further call at the end gives an empty line.
TEST_F(TextFileTest, LongLineWithoutLineEnd) {
    std::string bytes(100000, 'x');
    TextFile f;
    Open(f, Write(bytes));
    Text line;
    ReadLine(f, line);
    EXPECT_EQ(line.size(), 255u);
    EXPECT_TRUE(TextEof(f));
    EXPECT_EQ(TextPos(f), 100000);
    ReadLine(f, line);
    EXPECT_TRUE(line.empty());
    CloseText(f, "test");
}

TEST_F(TextFileTest, EveryByteValuePassesThrough) {
    std::string content;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n' && b != 0x1a) content.push_back(static_cast<char>(b));
    }
    // 256 values less CR, LF and Ctrl-Z leave 253, short enough not to be cut at 255. With the two
    // bytes of the line end, the second copy starts at offset 255.
    ASSERT_EQ(content.size(), 253u);
    TextFile f;
    Open(f, Write(content + "\r\n" + content));
    Lines lines = ReadAll(f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::pair<std::int32_t, std::string>{0, content}));
    EXPECT_EQ(lines[1], (std::pair<std::int32_t, std::string>{255, content}));
    CloseText(f, "test");
}

// The Ctrl-Z is at offset 4, after "A", CR, LF and "B". It is not consumed, so the position stays
// on it and the "C" behind it is never reached.
TEST_F(TextFileTest, CtrlZIsTheEndAndTextPosStandsOnIt) {
    TextFile f;
    Open(f, Write("A\r\nB\x1a" "C\r\n"));
    Text line;
    ReadLine(f, line);
    EXPECT_FALSE(TextEof(f));
    ReadLine(f, line);
    EXPECT_EQ(line.view(), "B");
    EXPECT_TRUE(TextEof(f));
    EXPECT_EQ(TextPos(f), 4);
    ReadLine(f, line);   // reading on at the Ctrl-Z gives nothing and stays there
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(TextPos(f), 4);
    CloseText(f, "test");
}

TEST_F(TextFileTest, RandomContentMatchesTheReferenceScan) {
    // The fixed seed gives the same contents on every run, so a failing round can be repeated.
    std::mt19937 rng(12345);
    const char alphabet[] = {'A', 'b', ',', ' ', '\r', '\n', '\xe9', '\0'};
    for (int round = 0; round < 60; ++round) {
        std::string bytes;
        std::size_t n = rng() % 2000;
        for (std::size_t i = 0; i < n; ++i) {
            // Values 0 and 1 add a line part longer than 255. Value 2 adds a Ctrl-Z, but only in
            // every fourth round, so that the other rounds are read to their real end. The rest
            // picks from the alphabet, which is rich in line ends.
            unsigned r = rng() % 100;
            if (r < 2) bytes.append(300, 'L');            // an over-long line now and then
            else if (r < 3 && round % 4 == 0) bytes.push_back('\x1a');
            else bytes.push_back(alphabet[rng() % sizeof alphabet]);
        }
        Lines expected = ScanLines(bytes);
        std::string path = Write(bytes);
        for (std::uint32_t size : {1u, 7u, 0u, 1000u}) {
            TextFile f;
            Open(f, path, size);
            Lines got = ReadAll(f);
            ASSERT_EQ(got, expected) << "round " << round << ", buffer " << size;
            // Every recorded offset leads back to its line, in random order.
            for (int k = 0; k < 20 && !expected.empty(); ++k) {
                // By now the file has been read to its end, so these seeks also show that a
                // position can be left after the end was reached.
                const auto& [pos, text] = expected[rng() % expected.size()];
                ASSERT_TRUE(TextSeek(f, pos));
                Text line;
                ReadLine(f, line);
                ASSERT_EQ(line.view(), text) << "offset " << pos << ", buffer " << size;
                ExpectPointerInStep(f);
            }
            CloseText(f, "test");
        }
    }
}

// The 18 bytes fit in the file's own buffer, so the first ReadLine loads them all. The second line
// starts at 6, inside the buffer, and going back to it should only move bufferPos.
TEST_F(TextFileTest, SeekInsideTheBufferMakesNoSystemCall) {
    TextFile f;
    std::string path = Write("AAAA\r\nBBBB\r\nCCCC\r\n");
    Open(f, path);
    Text line;
    ReadLine(f, line);
    std::int32_t second = TextPos(f);
    EXPECT_EQ(second, 6);
    ReadLine(f, line);
    EXPECT_EQ(line.view(), "BBBB");
    const std::uint32_t end = f.bufferEnd;
    const std::int64_t pointer = f.filePointer;

    // Change the bytes on disk behind the reader: a seek that went to the
    // system would read the new bytes, one inside the buffer the old ones.
    {
        // The inner block closes this stream, so the new bytes have reached the file before the
        // seek. They are as many as the old ones, which keeps the line offsets valid.
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        out.write("aaaa\r\nbbbb\r\ncccc\r\n", 18);
    }
    ASSERT_TRUE(TextSeek(f, second));
    EXPECT_EQ(f.bufferPos, 6u);
    EXPECT_EQ(f.bufferEnd, end);
    EXPECT_EQ(f.filePointer, pointer);
    ReadLine(f, line);
    EXPECT_EQ(line.view(), "BBBB");

    // Past the last valid byte of the buffer: the system is asked.
    ASSERT_TRUE(TextSeek(f, 18));
    EXPECT_EQ(f.bufferEnd, 0u);
    EXPECT_EQ(f.bufferPos, 0u);
    EXPECT_EQ(f.filePointer, 18);
    // The seek to 18 emptied the buffer, so offset 6, served from memory before, now has to be
    // loaded again and shows the changed bytes.
    ASSERT_TRUE(TextSeek(f, 6));
    ReadLine(f, line);
    EXPECT_EQ(line.view(), "bbbb");
    ExpectPointerInStep(f);
    CloseText(f, "test");
}

TEST_F(TextFileTest, SeekBeforeOrAfterTheBufferEmptiesIt) {
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += "line" + std::to_string(1000 + i) + "\r\n";   // 10 bytes each
    TextFile f;
    Open(f, Write(bytes), 32);
    Text line;
    for (int i = 0; i < 50; ++i) ReadLine(f, line);
    EXPECT_EQ(line.view(), "line1049");
    // filePointer stands after the loaded bytes, so taking off their number gives the file offset
    // of the buffer's first byte. The check below makes sure that 30 really lies before it.
    const std::int64_t bufferStart = f.filePointer - f.bufferEnd;
    ASSERT_GT(bufferStart, 30);

    // Before the buffer's first byte.
    ASSERT_TRUE(TextSeek(f, 30));
    EXPECT_EQ(f.bufferEnd, 0u);
    EXPECT_EQ(f.filePointer, 30);
    EXPECT_EQ(TextPos(f), 30);
    ReadLine(f, line);
    // With 10 bytes to a line, offset 30 is the start of line1003 and offset 900 that of line1090.
    EXPECT_EQ(line.view(), "line1003");

    // After the buffer's last valid byte.
    ASSERT_TRUE(TextSeek(f, 900));
    EXPECT_EQ(f.bufferEnd, 0u);
    ReadLine(f, line);
    EXPECT_EQ(line.view(), "line1090");
    EXPECT_EQ(TextPos(f), 910);
    ExpectPointerInStep(f);
    CloseText(f, "test");
}

// The file has 6 bytes, so 6 is exactly its end and the others lie beyond it, up to the largest
// 32-bit value. Such a seek succeeds, and reading there neither fails nor moves the position.
TEST_F(TextFileTest, SeekAtOrPastTheEndReadsAsEnd) {
    TextFile f;
    Open(f, Write("A\r\nB\r\n"));
    for (std::int32_t pos : {6, 7, 1000000, 2147483647}) {
        ASSERT_TRUE(TextSeek(f, pos)) << pos;
        EXPECT_TRUE(TextEof(f)) << pos;
        // The old content shows that ReadLine empties the line at the end of the file instead of
        // leaving it as it was.
        Text line = "junk";
        ReadLine(f, line);
        EXPECT_TRUE(line.empty());
        EXPECT_EQ(TextPos(f), pos);
    }
    ASSERT_TRUE(TextSeek(f, 3));
    Text line;
    ReadLine(f, line);
    EXPECT_EQ(line.view(), "B");
    CloseText(f, "test");
}

// A refused seek must leave the buffer untouched, so that the next ReadLine goes on with the
// second line. The last value is written as a subtraction because 2147483648 does not fit an int
// before the minus is applied.
TEST_F(TextFileTest, NegativeSeekFailsAndChangesNothing) {
    TextFile f;
    Open(f, Write("AAAA\r\nBBBB\r\n"));
    Text line;
    ReadLine(f, line);
    const std::uint32_t pos = f.bufferPos, end = f.bufferEnd;
    for (std::int32_t bad : {-1, -6, -2147483647 - 1}) {
        EXPECT_FALSE(TextSeek(f, bad)) << bad;
        EXPECT_EQ(f.bufferPos, pos);
        EXPECT_EQ(f.bufferEnd, end);
    }
    ReadLine(f, line);
    EXPECT_EQ(line.view(), "BBBB");
    CloseText(f, "test");
}

// A file that is not open answers with fixed values instead of an error: position -1, seek
// refused, end reached, empty line. An output file has a position, counting the bytes written to
// it, but cannot be seeked.
TEST_F(TextFileTest, ClosedAndOutputFiles) {
    TextFile f;
    EXPECT_EQ(TextPos(f), -1);
    EXPECT_FALSE(TextSeek(f, 0));
    EXPECT_TRUE(TextEof(f));
    Text line = "x";
    ReadLine(f, line);
    EXPECT_TRUE(line.empty());

    AssignText(f, dir + "out.txt");
    ASSERT_TRUE(RewriteText(f));
    WriteText(f, "Hello\r\n");
    EXPECT_EQ(TextPos(f), 7);
    EXPECT_FALSE(TextSeek(f, 0));
    CloseText(f, "test");
    EXPECT_EQ(TextPos(f), -1);
    EXPECT_EQ(ReadFileBytes(dir + "out.txt"), "Hello\r\n");
}

// Every piece is longer than the 5-byte buffer, so one WriteText has to empty it more than once.
// TextPos must count both the bytes already written out and those still waiting.
TEST_F(TextFileTest, OutputThroughASmallOwnerBuffer) {
    unsigned char small[5];
    TextFile f;
    AssignText(f, dir + "out.txt");
    SetTextBuffer(f, small, sizeof small);
    ASSERT_TRUE(RewriteText(f));
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        std::string piece = "entry " + std::to_string(i) + "\r\n";
        WriteText(f, piece);
        expected += piece;
        EXPECT_EQ(TextPos(f), static_cast<std::int32_t>(expected.size()));
    }
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // These 256 bytes go out in one call, which shows that output is neither cut at 255 nor
    // changed at CR, LF, NUL or Ctrl-Z.
    WriteText(f, all);
    expected += all;
    CloseText(f, "test");
    EXPECT_EQ(ReadFileBytes(dir + "out.txt"), expected);
}

TEST_F(TextFileTest, BufferSizes) {
    std::string bytes(20000, 'x');
    {
        TextFile f;
        Open(f, Write(bytes));
        // TextEof has to load the buffer to answer, and this is what fills the fields checked
        // next. The file is longer than either buffer, so the load is a full one.
        EXPECT_FALSE(TextEof(f));
        EXPECT_EQ(f.bufferSize, 128u);
        EXPECT_EQ(f.bufferEnd, 128u);
        EXPECT_EQ(f.filePointer, 128);
        CloseText(f, "test");
    }
    {
        TextFile f;
        Open(f, Write(bytes), 8192);
        EXPECT_FALSE(TextEof(f));
        EXPECT_EQ(f.buffer, ownerBuffer.data());
        EXPECT_EQ(f.bufferEnd, 8192u);
        CloseText(f, "test");
    }
}

// The first load has already read past "one", so the descriptor is ahead of the reader. The switch
// must go on from the reader's offset, 5, or the lines already loaded would be lost.
TEST_F(TextFileTest, SwitchingBufferWhileOpenKeepsThePosition) {
    TextFile f;
    Open(f, Write("one\r\ntwo\r\nthree\r\n"));
    Text line;
    ReadLine(f, line);
    // Declared after the file, this array is destroyed before it; the file is back on its own
    // buffer and closed by then.
    unsigned char other[4];
    SetTextBuffer(f, other, sizeof other);
    EXPECT_EQ(TextPos(f), 5);
    ReadLine(f, line);
    EXPECT_EQ(line.view(), "two");
    SetTextBuffer(f, nullptr, 0);   // back to the file's own buffer
    EXPECT_EQ(f.buffer, f.ownBuffer);
    ReadLine(f, line);
    EXPECT_EQ(line.view(), "three");
    CloseText(f, "test");
}

// Each failed open leaves the file closed, so the same object can be assigned another path and
// tried again.
TEST_F(TextFileTest, OpenFailures) {
    TextFile f;
    AssignText(f, dir + "missing.txt");
    EXPECT_FALSE(ResetText(f));
    EXPECT_EQ(f.mode, TextMode::Closed);
    AssignText(f, dir + "no-such-dir/out.txt");
    EXPECT_FALSE(RewriteText(f));
    AssignText(f, dir);   // a directory is no text file
    EXPECT_FALSE(ResetText(f));
    EXPECT_EQ(TextPos(f), -1);
}

TEST_F(TextFileTest, ReopenStartsAtTheBeginning) {
    TextFile f;
    Open(f, Write("A\r\nB\r\n"));
    Text line;
    ReadLine(f, line);
    ASSERT_TRUE(ResetText(f));   // an open file is closed first
    EXPECT_EQ(TextPos(f), 0);
    ReadLine(f, line);
    EXPECT_EQ(line.view(), "A");
    CloseText(f, "test");
}

// A runtime error arrives here as a ProgramExited exception carrying the exit code; -1 means the
// action returned normally. Only lambdas without captures convert to this function pointer, which
// is why the file is passed as an argument.
int ExitCodeOf(void (*action)(TextFile&), TextFile& f) {
    try {
        action(f);
    } catch (const ProgramExited& e) {
        return e.code;
    }
    return -1;
}

// /dev/full can be opened, but every write to it fails for lack of space. The text has 21
// characters and the buffer 8, so WriteText must write out at once and cannot just keep the text
// waiting. Setting bufferPos to 0 then drops the waiting bytes, or CloseText would try to write
// them again.
TEST_F(TextFileTest, WriteErrorIsRuntimeError101) {
    TextFile f;
    AssignText(f, "/dev/full");
    if (!RewriteText(f)) GTEST_SKIP() << "no /dev/full";
    unsigned char small[8];
    SetTextBuffer(f, small, sizeof small);
    EXPECT_EQ(ExitCodeOf([](TextFile& t) { WriteText(t, "more than eight bytes"); }, f), 101);
    f.bufferPos = 0;   // nothing of it can be written
    CloseText(f, "test");
}

// Nothing has been loaded yet when the descriptor is closed, so ReadLine and TextEof both have to
// ask the system and fail. CloseText reports its own error but still marks the file closed.
TEST_F(TextFileTest, ReadErrorIsRuntimeError100) {
    TextFile f;
    Open(f, Write("A\r\n"));
    ASSERT_TRUE(PlatformClose(f.handle));   // the descriptor goes bad under the reader
    EXPECT_EQ(ExitCodeOf([](TextFile& t) { Text line; ReadLine(t, line); }, f), 100);
    EXPECT_EQ(ExitCodeOf([](TextFile& t) { (void)TextEof(t); }, f), 100);
    EXPECT_EQ(ExitCodeOf([](TextFile& t) { CloseText(t, "test"); }, f), 103);   // and cannot be closed
    EXPECT_EQ(f.mode, TextMode::Closed);
}

TEST_F(TextFileTest, ClosingAClosedFileIsRuntimeError103) {
    TextFile f;
    EXPECT_EQ(ExitCodeOf([](TextFile& t) { CloseText(t, "test"); }, f), 103);
    EXPECT_EQ(ExitCodeOf([](TextFile& t) { WriteText(t, "x"); }, f), 103);
}

// There is no CloseText here: the end of the inner block destroys the file, and its four waiting
// bytes must be on disk before they are read back.
TEST_F(TextFileTest, DestructorWritesWhatWaits) {
    {
        TextFile f;
        AssignText(f, dir + "out.txt");
        ASSERT_TRUE(RewriteText(f));
        WriteText(f, "kept");
    }
    EXPECT_EQ(ReadFileBytes(dir + "out.txt"), "kept");
}

}  // namespace
