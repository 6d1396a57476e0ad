// The message box: a short text centred over the screen, in the window
// colour, with a double frame and a shadow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/message_box.h"
#include "screen/windows.h"
#include "tests/unit/test_browser_fixture.h"

using namespace orblex;
using namespace browser_test;

namespace {
class MessageBox : public ::testing::Test {
protected:
    void SetUp() override { StartScreen(80, 25); }
    void TearDown() override { StopScreen(); }
};
}  // namespace

TEST_F(MessageBox, TheMessageBoxIsCentredWithTheTextInItsThirdColumn) {
    std::string before = ScreenBytes();
    ShowMessageBox("Reading networks");
    EXPECT_EQ(CharAt(29, 9), 0xC9);    // double frame
    EXPECT_EQ(CharAt(50, 9), 0xBB);
    EXPECT_EQ(CharAt(29, 13), 0xC8);
    EXPECT_EQ(CharAt(50, 13), 0xBC);
    EXPECT_EQ(AttrAt(51, 10), 0x08);   // shadow
    EXPECT_EQ(AttrAt(30, 14), 0x08);
    EXPECT_EQ(CellsText(32, 47, 11), "Reading networks");
    EXPECT_EQ(AttrAt(32, 11), Config().NodelistConfig.WindowColour);
    EXPECT_EQ(AttrAt(29, 9), Config().NodelistConfig.WindowColour);
    CloseWindow();
    EXPECT_EQ(ScreenBytes(), before);
}

TEST_F(MessageBox, ALongMessageBreaksAtBlanksIntoCentredRows) {
    const std::string text =
        "The index is out of date: its folder cannot be written to, so it cannot be compiled again. "
        "Entries it does not match show no names.";
    ShowMessageBox(text);
    // Rows of at most 70 characters broken at blanks: the longest sets the
    // width (W), the box spans the middle column 40 from M - W/2 - 3.
    const std::vector<std::string> rows = {
        "The index is out of date: its folder cannot be written to, so it",
        "cannot be compiled again. Entries it does not match show no names.",
    };
    const int width = 66, left = 40 - width / 2 - 3, right = 40 + width / 2 + 2;
    EXPECT_EQ(CharAt(left, 9), 0xC9);
    EXPECT_EQ(CharAt(right, 9), 0xBB);
    EXPECT_EQ(CharAt(right, 14), 0xBC);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int y = static_cast<int>(11 + i);
        // The inside, less a blank column on either side, holds the row
        // centred: as many blanks left of it as right of it, or one fewer.
        std::string inside = CellsText(left + 3, right - 3, y);
        std::size_t first = inside.find_first_not_of(' ');
        std::size_t last = inside.find_last_not_of(' ');
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(inside.substr(first, last - first + 1), rows[i]);
        std::size_t after = inside.size() - 1 - last;
        EXPECT_TRUE(after == first || after == first + 1) << first << " " << after;
    }
    EXPECT_EQ(CellsText(left + 1, right - 1, 13), std::string(width + 4, ' '));
    CloseWindow();
}

TEST_F(MessageBox, RowsBreakAtBlanksAndCutAWordLongerThanARow) {
    const std::string seventy(70, 'a');
    struct Case {
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {"Reading networks", {"Reading networks"}},
        {seventy, {seventy}},                                   // one row, no empty second row
        {seventy + "b", {seventy, "b"}},                        // cut where no blank is
        {std::string(69, 'a') + " bc", {std::string(69, 'a'), "bc"}},   // the blank goes
        {std::string(68, 'a') + " b " + "cd", {std::string(68, 'a') + " b", "cd"}},
        {std::string(300, 'x'), {std::string(70, 'x'), std::string(70, 'x'), std::string(70, 'x'),
                                 std::string(45, 'x')}},        // cut to 255
    };
    for (const Case& c : cases) EXPECT_EQ(MessageRows(c.text), c.rows) << c.text;
    // Seventy characters: one row of text in a box of rows 9 to 13, from
    // column 2 to 77 (W 70, H 37), the text from column 5.
    ShowMessageBox(seventy);
    EXPECT_EQ(CharAt(2, 9), 0xC9);
    EXPECT_EQ(CharAt(77, 13), 0xBC);
    EXPECT_EQ(CellsText(5, 74, 11), seventy);
    CloseWindow();
    // A short last row stands in the middle of the box.
    ShowMessageBox(seventy + "b");
    EXPECT_EQ(CellsText(5, 74, 11), seventy);
    EXPECT_EQ(CellsText(5, 74, 12), std::string(34, ' ') + "b" + std::string(35, ' '));
    CloseWindow();
}
