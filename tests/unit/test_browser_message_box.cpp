// The message box: a short text centred over the screen, in the window
// colour, with a double frame and a shadow.
#include <gtest/gtest.h>

#include <string>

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

TEST_F(MessageBox, LongMessagesRunOnInRowsOfSeventy) {
    std::string seventy(70, 'a');
    ShowMessageBox(seventy);
    // W 70, H 37: columns 2 to 77, rows 9 to 14; text from column 5.
    EXPECT_EQ(CharAt(2, 9), 0xC9);
    EXPECT_EQ(CharAt(77, 14), 0xBC);
    EXPECT_EQ(CellsText(5, 74, 11), seventy);
    EXPECT_EQ(CellsText(3, 76, 12), std::string(74, ' '));
    CloseWindow();
    ShowMessageBox(seventy + "b");
    EXPECT_EQ(CellsText(5, 74, 11), seventy);
    EXPECT_EQ(CellsText(5, 6, 12), "b ");
    CloseWindow();
}

