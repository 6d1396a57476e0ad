/*
 * Checks the video memory and the BIOS-style calls built on it: allocation, peeks and pokes,
 * writing and reading at the cursor, and the cursor's shape. The calls take no screen argument and
 * work on shared state, so each test first sets up a screen of its own, the last one by starting a
 * headless session. Cells count from 0 here, and each takes two bytes, the character first and
 * then its attribute.
 */
#include <gtest/gtest.h>

#include "platform/terminal.h"
#include "platform/video_memory.h"

using namespace orblex;

namespace {
// Row times width plus column gives the cell, doubled for its two bytes: column 79 of row 3 on 80
// columns is byte (240 + 79) * 2 = 638.
std::uint8_t CharAt(int col, int row) { return VideoPeek((static_cast<std::size_t>(row) * VideoCols() + col) * 2); }
std::uint8_t AttrAt(int col, int row) {
    return VideoPeek((static_cast<std::size_t>(row) * VideoCols() + col) * 2 + 1);
}
}  // namespace

TEST(VideoMemory, AllocatedBlankInGreyWithTheCursorHome) {
    AllocateVideoMemory(80, 25);
    ASSERT_EQ(VideoMemorySize(), 80u * 25u * 2u);
    EXPECT_EQ(VideoCols(), 80);
    EXPECT_EQ(VideoRows(), 25);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            ASSERT_EQ(CharAt(c, r), ' ');
            ASSERT_EQ(AttrAt(c, r), 0x07);
        }
    EXPECT_EQ(BiosCursorCol(), 0);
    EXPECT_EQ(BiosCursorRow(), 0);
    EXPECT_EQ(BiosCursorStart(), 6);
    EXPECT_EQ(BiosCursorEnd(), 7);
}

TEST(VideoMemory, PokesPastTheEndAreDroppedAndPeeksGiveZero) {
    AllocateVideoMemory(80, 25);
    std::size_t size = VideoMemorySize();
    VideoPoke(size - 1, 0x4E);
    EXPECT_EQ(VideoPeek(size - 1), 0x4E);
    VideoPoke(size, 0xAA);
    VideoPoke(size + 1000, 0xAA);
    // The largest size_t would slip through a bounds check that adds to the offset and wraps round
    // to a small number.
    VideoPoke(static_cast<std::size_t>(-1), 0xAA);
    EXPECT_EQ(VideoPeek(size), 0);
    EXPECT_EQ(VideoPeek(static_cast<std::size_t>(-1)), 0);
    for (std::size_t i = 0; i < size; ++i) ASSERT_NE(VideoPeek(i), 0xAA) << i;
}

TEST(VideoMemory, BiosWriteContinuesOnTheNextRowAndStopsAtTheLastCell) {
    AllocateVideoMemory(80, 25);
    BiosSetCursorPos(70, 3);
    BiosWriteCharAttr('x', 0x1F, 30);   // 10 cells on row 3, 20 on row 4
    EXPECT_EQ(CharAt(69, 3), ' ');
    EXPECT_EQ(CharAt(70, 3), 'x');
    EXPECT_EQ(AttrAt(79, 3), 0x1F);
    EXPECT_EQ(CharAt(19, 4), 'x');
    EXPECT_EQ(CharAt(20, 4), ' ');
    EXPECT_EQ(BiosCursorCol(), 70);   // the cursor does not move
    EXPECT_EQ(BiosCursorRow(), 3);

    BiosSetCursorPos(75, 24);
    // Only 5 cells remain from column 75 of the last row, so the other 995 are dropped.
    BiosWriteCharAttr('#', 0x70, 1000);
    EXPECT_EQ(CharAt(74, 24), ' ');
    EXPECT_EQ(CharAt(79, 24), '#');
    EXPECT_EQ(AttrAt(79, 24), 0x70);
    EXPECT_EQ(VideoMemorySize(), 80u * 25u * 2u);
}

TEST(VideoMemory, BiosCallsWithTheCursorOutsideTheScreenTouchNothing) {
    AllocateVideoMemory(80, 25);
    // As a bare offset, column 80 of row 0 would be the first cell of row 1, so the column has to
    // be checked by itself.
    BiosSetCursorPos(80, 0);
    BiosWriteCharAttr('z', 0x4E, 5);
    EXPECT_EQ(BiosReadCharAttr(), 0);
    BiosSetCursorPos(0, 25);
    BiosWriteCharAttr('z', 0x4E, 5);
    BiosSetCursorPos(255, 255);
    BiosWriteCharAttr('z', 0x4E, 0xFFFF);
    for (std::size_t i = 0; i < VideoMemorySize(); i += 2) ASSERT_EQ(VideoPeek(i), ' ') << i;
}

TEST(VideoMemory, BiosReadGivesCharacterLowAttributeHigh) {
    AllocateVideoMemory(80, 25);
    BiosSetCursorPos(5, 2);
    BiosWriteCharAttr(0xDB, 0x4E, 1);
    EXPECT_EQ(BiosReadCharAttr(), 0x4EDB);
    BiosSetCursorPos(6, 2);
    // The neighbouring cell is still blank: 0x20 in the low byte, grey 0x07 in the high one.
    EXPECT_EQ(BiosReadCharAttr(), 0x0720);
}

TEST(VideoMemory, CursorShapeReadsBackAsSet) {
    AllocateVideoMemory(80, 25);
    BiosSetCursorShape(0x2E, 0);
    EXPECT_EQ(BiosCursorStart(), 0x2E);
    EXPECT_EQ(BiosCursorEnd(), 0);
    BiosSetCursorShape(5, 7);
    EXPECT_EQ(BiosCursorStart(), 5);
    EXPECT_EQ(BiosCursorEnd(), 7);
}

TEST(VideoMemory, ZeroSizedScreenIsSafe) {
    AllocateVideoMemory(0, 0);
    EXPECT_EQ(VideoMemory(), nullptr);
    VideoPoke(0, 1);
    EXPECT_EQ(VideoPeek(0), 0);
    BiosSetCursorPos(0, 0);
    BiosWriteCharAttr('a', 7, 10);
    EXPECT_EQ(BiosReadCharAttr(), 0);
}

TEST(VideoMemory, DisplaySizeOfAHeadlessSession) {
    StartHeadless(132, 50);
    EXPECT_EQ(BiosColumns(), 132);
    EXPECT_EQ(BiosRowsMinusOne(), 49);
    EXPECT_EQ(VideoCols(), 132);
    EXPECT_EQ(VideoRows(), 50);
    StartHeadless(300, 24);
    // 300 columns are held at 255; cut to eight bits they would read as 44.
    EXPECT_EQ(BiosColumns(), 255);
    EXPECT_EQ(BiosRowsMinusOne(), 23);
}
