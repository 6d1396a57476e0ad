// The one-line input box: the edit keys on a line, the field's view of a
// text longer than the field, and the box itself on the headless screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "browser/input_box.h"
#include "tests/unit/test_browser_fixture.h"

using namespace orblex;
using namespace browser_test;

namespace {

struct EditCase {
    const char* name;
    std::string text;
    std::size_t cursor;
    std::vector<KeyCode> keys;
    std::string previous;
    std::string wantText;
    std::size_t wantCursor;
    InputAction wantLast;
};

const std::vector<EditCase> EditCases = {
    {"typing appends", "", 0, {'2', ':', '2'}, "", "2:2", 3, InputAction::Edited},
    {"typing inserts at the cursor", "2:80/1", 2, {'2'}, "", "2:280/1", 3, InputAction::Edited},
    {"left and right move", "abc", 3, {KeyLeft, KeyLeft, KeyRight}, "", "abc", 2, InputAction::Edited},
    {"left at the start", "abc", 0, {KeyLeft}, "", "abc", 0, InputAction::Ignored},
    {"right at the end", "abc", 3, {KeyRight}, "", "abc", 3, InputAction::Ignored},
    {"home and end", "abc", 1, {KeyEnd, 'x', KeyHome, 'y'}, "", "yabcx", 1, InputAction::Edited},
    {"backspace takes the byte before", "abc", 2, {KeyBackspace}, "", "ac", 1, InputAction::Edited},
    {"backspace at the start", "abc", 0, {KeyBackspace}, "", "abc", 0, InputAction::Ignored},
    {"delete takes the byte under", "abc", 1, {KeyDel}, "", "ac", 1, InputAction::Edited},
    {"delete at the end", "abc", 3, {KeyDel}, "", "abc", 3, InputAction::Ignored},
    {"up brings back the previous text", "xy", 1, {KeyUp}, "2:5020/443", "2:5020/443", 10, InputAction::Edited},
    {"up without a previous text", "xy", 1, {KeyUp}, "", "xy", 1, InputAction::Ignored},
    {"code page bytes are typed", "", 0, {0x84, 0xE1}, "", "\x84\xE1", 2, InputAction::Edited},
    {"control and function keys are not", "a", 1, {KeyTab, 0, 127, KeyF1, KeyPgDn, KeyAltX}, "", "a", 1,
     InputAction::Ignored},
    {"enter accepts", "a", 1, {KeyEnter}, "", "a", 1, InputAction::Accept},
    {"esc cancels", "a", 1, {KeyEsc}, "", "a", 1, InputAction::Cancel},
};

TEST(InputLine, EditKeys) {
    for (const EditCase& c : EditCases) {
        InputLine line{c.text, c.cursor};
        InputAction last = InputAction::Ignored;
        for (KeyCode key : c.keys) last = EditInputLine(line, key, c.previous);
        EXPECT_EQ(line.Text, c.wantText) << c.name;
        EXPECT_EQ(line.Cursor, c.wantCursor) << c.name;
        EXPECT_EQ(last, c.wantLast) << c.name;
    }
}

TEST(InputLine, AFieldShowsTheCursorsPartOfALongTextWithMarksForTheRest) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
    InputLine line{text, 300};
    // At the end: the last 48 bytes, the cursor on the blank after them.
    InputField end = LayOutInputField(line, 0, 50);
    EXPECT_EQ(end.First, 252u);
    EXPECT_EQ(end.CursorColumn, 48u);
    ASSERT_EQ(end.Shown.size(), 50u);
    EXPECT_EQ(end.Shown[0], '\x11');
    EXPECT_EQ(end.Shown.substr(1, 47), text.substr(253));
    EXPECT_EQ(end.Shown[49], ' ');
    // Moving left inside the field keeps its start; past it, the field
    // follows with one hidden byte shown left of the cursor.
    line.Cursor = 260;
    EXPECT_EQ(LayOutInputField(line, end.First, 50).First, 252u);
    line.Cursor = 252;
    InputField back = LayOutInputField(line, end.First, 50);
    EXPECT_EQ(back.First, 251u);
    EXPECT_EQ(back.CursorColumn, 1u);
    // At the start: the first 49 bytes and the mark for the rest.
    line.Cursor = 0;
    InputField start = LayOutInputField(line, back.First, 50);
    EXPECT_EQ(start.First, 0u);
    EXPECT_EQ(start.CursorColumn, 0u);
    EXPECT_EQ(start.Shown.substr(0, 49), text.substr(0, 49));
    EXPECT_EQ(start.Shown[49], '\x10');
    // A text that fits shows whole, blank-filled, without marks.
    InputLine shortLine{"2:280/1", 7};
    InputField whole = LayOutInputField(shortLine, 0, 50);
    EXPECT_EQ(whole.Shown, "2:280/1" + std::string(43, ' '));
    EXPECT_EQ(whole.CursorColumn, 7u);
    // Text taken away at the end of a scrolled field brings the hidden
    // start back in.
    InputLine shrunk{text.substr(0, 40), 40};
    EXPECT_EQ(LayOutInputField(shrunk, 252, 50).First, 0u);
}

// The box on the screen. Before every key the screen and the cursor are
// taken.
struct Shot {
    std::string screen;
    int cursorCol;
    int cursorRow;
    bool cursorShown;
};
std::vector<Shot>* Shots = nullptr;
void TakeShot() {
    std::uint8_t start = 0, end = 0;
    GetCursorShape(start, end);
    Shots->push_back({ScreenBytes(), BiosCursorCol() + 1, BiosCursorRow() + 1, start <= end && start < 0x20});
}

class InputBox : public ::testing::Test {
protected:
    std::vector<Shot> shots;
    void SetUp() override {
        StartScreen(80, 25);
        HideCursor();
        Shots = &shots;
        KeyHooks().PreKeyHook = &TakeShot;
    }
    void TearDown() override {
        Shots = nullptr;
        StopScreen();
    }
    static void Type(const std::string& text) {
        for (char c : text) PushTestKey(static_cast<std::uint8_t>(c));
    }
    std::string Cells(std::size_t k, int x1, int x2, int y) const {
        std::string row;
        for (int x = x1; x <= x2; ++x) row += shots.at(k).screen[CellByte(x, y)];
        return row;
    }
    std::uint8_t Attr(std::size_t k, int x, int y) const {
        return static_cast<std::uint8_t>(shots.at(k).screen[CellByte(x, y) + 1]);
    }
};

TEST_F(InputBox, OpensCentredInTheMessageColoursAndGivesTheEditedText) {
    FillRect(1, 1, 80, 25, 0x1E, '.');
    const std::string before = ScreenBytes();
    InputBoxMemory memory;
    Type("2:80/1");
    PushTestKey(0x4B00);   // Left
    PushTestKey(0x4B00);
    PushTestKey(0x4B00);
    PushTestKey(0x4B00);
    Type("2");
    PushTestKey(0x1C0D);   // Enter
    std::optional<std::string> given = RunInputBox(" Go to address ", "Address: ", memory);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(*given, "2:280/1");
    EXPECT_EQ(memory.Previous, "2:280/1");
    // Closed: what it covered is back, and the cursor hidden again.
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_EQ(OpenWindows().WindowDepth, 0);
    std::uint8_t start = 0, end = 0;
    GetCursorShape(start, end);
    EXPECT_GT(start, end);

    ASSERT_EQ(shots.size(), 12u);
    // Columns 9 to 72 of rows 10 to 12, a double frame with the title at
    // its right end, all in the window colour, a shadow beyond.
    EXPECT_EQ(Cells(0, 9, 9, 10), "\xC9");
    EXPECT_EQ(Cells(0, 72, 72, 12), "\xBC");
    EXPECT_EQ(Cells(0, 55, 72, 10), "\xB9 Go to address \xCC\xBB");
    EXPECT_EQ(Cells(0, 8, 8, 11), ".");
    EXPECT_EQ(Cells(0, 73, 73, 13), ".");
    EXPECT_EQ(Attr(0, 73, 13), 0x08);
    for (int x = 9; x <= 72; ++x) {
        EXPECT_EQ(Attr(0, x, 10), 23) << x;
        EXPECT_EQ(Attr(0, x, 11), 23) << x;
    }
    EXPECT_EQ(Cells(0, 10, 71, 11), " Address: " + std::string(52, ' '));
    // The cursor shown in the field, after what was typed.
    EXPECT_TRUE(shots[0].cursorShown);
    EXPECT_EQ(shots[0].cursorCol, 20);
    EXPECT_EQ(shots[0].cursorRow, 11);
    EXPECT_EQ(Cells(6, 20, 27, 11), "2:80/1  ");
    EXPECT_EQ(shots[6].cursorCol, 26);
    EXPECT_EQ(shots[10].cursorCol, 22);
    EXPECT_EQ(Cells(11, 20, 27, 11), "2:280/1 ");
    EXPECT_EQ(shots[11].cursorCol, 23);
}

TEST_F(InputBox, EscGivesNothingAndUpBringsBackTheTextGivenLast) {
    InputBoxMemory memory;
    Type("kracht");
    PushTestKey(0x011B);   // Esc
    EXPECT_FALSE(RunInputBox(" Search ", "Text: ", memory).has_value());
    EXPECT_EQ(memory.Previous, "");
    // Up with nothing given yet does nothing.
    PushTestKey(0x4800);
    Type("a");
    PushTestKey(0x1C0D);
    EXPECT_EQ(RunInputBox(" Search ", "Text: ", memory), std::optional<std::string>("a"));
    memory.Previous = "kracht";
    Type("xyz");
    PushTestKey(0x4800);   // Up
    PushTestKey(0x0E08);   // Backspace
    PushTestKey(0x1C0D);
    EXPECT_EQ(RunInputBox(" Search ", "Text: ", memory), std::optional<std::string>("krach"));
    EXPECT_EQ(memory.Previous, "krach");
    // An empty text is given as it is, and memory keeps the text before.
    PushTestKey(0x1C0D);
    EXPECT_EQ(RunInputBox(" Search ", "Text: ", memory), std::optional<std::string>(""));
    EXPECT_EQ(memory.Previous, "krach");
    // A text of 300 bytes comes back whole.
    std::string longText;
    for (int i = 0; i < 300; ++i) longText += static_cast<char>('a' + i % 26);
    Type(longText);
    PushTestKey(0x1C0D);
    shots.clear();
    EXPECT_EQ(RunInputBox(" Search ", "Text: ", memory), std::optional<std::string>(longText));
    ASSERT_EQ(shots.size(), 301u);
    // Before Enter the field (columns 17 to 70) shows the text's end after
    // the mark of the hidden start, the cursor on the blank after it.
    EXPECT_EQ(Cells(300, 17, 17, 11), "\x11");
    EXPECT_EQ(Cells(300, 18, 68, 11), longText.substr(249));
    EXPECT_EQ(Cells(300, 69, 70, 11), "  ");
    EXPECT_EQ(shots[300].cursorCol, 69);
}

}  // namespace
