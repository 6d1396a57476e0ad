// The browser in a terminal that changes its size and reports the mouse,
// on the headless screen: a script of keys, mouse events and changes of
// size, the screen read back before each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/browser.h"
#include "browser/browser_layout.h"
#include "browser/browser_mouse.h"
#include "browser/message_box.h"
#include "input/mouse.h"
#include "platform/headless_display.h"
#include "platform/small_terminal.h"
#include "tests/unit/test_browser_fixture.h"

using namespace orblex;
using namespace browser_test;

namespace {

constexpr std::uint16_t Right = 0x4D00, Left = 0x4B00, Down = 0x5000, Esc = 0x011B, AltX = 0x2D00;
constexpr std::uint8_t Bar = 7;

// One step of a script: keys pushed at once, a mouse event, or a new size
// of the terminal.
struct Step {
    enum class Kind { Keys, Mouse, Resize } kind = Kind::Keys;
    std::vector<std::uint16_t> keys;
    MouseEvent mouse{};
    int cols = 0, rows = 0;
};
Step Keys(std::vector<std::uint16_t> keys) { return {Step::Kind::Keys, std::move(keys), {}, 0, 0}; }
Step Mouse(MouseEventKind kind, int col, int row) { return {Step::Kind::Mouse, {}, {kind, col, row}, 0, 0}; }
Step Resize(int cols, int rows) { return {Step::Kind::Resize, {}, {}, cols, rows}; }

// What the script saw: before each step, the cells, what the display
// shows, and how many keys were still waiting.
struct Seen {
    std::string cells;
    std::vector<std::uint8_t> shown;
    std::size_t pending = 0;
    int cols = 0;
};

struct Script {
    std::vector<Step> steps;
    std::size_t next = 0;
    std::vector<Seen> seen;   // seen[i]: just before step i
};
Script* Running = nullptr;

const HeadlessDisplay& Shown() { return *static_cast<const HeadlessDisplay*>(ActiveDisplay()); }

// Called while the browser waits for a key with none it may take: the next
// step is taken.
void NextStep() {
    if (Running->next >= Running->steps.size()) return;
    PresentScreen();
    Running->seen.push_back({ScreenBytes(), Shown().Shown(), TestKeysPending(), VideoCols()});
    const Step& s = Running->steps[Running->next++];
    switch (s.kind) {
        case Step::Kind::Keys:
            for (std::uint16_t k : s.keys) PushTestKey(k);
            break;
        case Step::Kind::Mouse: PushTestMouse(s.mouse); break;
        case Step::Kind::Resize: ResizeHeadless(s.cols, s.rows); break;
    }
}

// A zone whose net holds sixty nodes, and two small zones.
std::string LongNodelist() {
    std::vector<std::string> lines = {
        ";A Nodelist for Friday",
        "Zone,1,North_Zone,Boston_MA,Nora_North,1-617-555-0100,9600,CM,XA",
        "Host,100,Net_100,Boston_MA,Harry_Host,1-617-555-0101,9600,CM",
    };
    for (int n = 1; n <= 60; ++n) {
        std::string number = std::to_string(n), line = ",";
        line += number;
        line += ",Node_";
        line += number;
        line += ",Boston_MA,Sysop_";
        line += number;
        line += ",1-617-555-";
        line += std::to_string(1000 + n);
        line += ",9600,CM,V34";
        lines.push_back(line);
    }
    lines.push_back("Zone,2,Euro_Zone,Amsterdam,Erik_Euro,31-20-5550000,9600,CM,XA");
    // A node with many flags: a card taller than a screen of 24 rows.
    lines.push_back(",1,Zone_Node,Utrecht,Ada_Zone,31-30-5550000,2400,CM,XA,MO,LO,V32,V32B,V34,V42,V42B,MNP,H96,"
                    "HST,ZYX,VFC,X75,ISDN,IBN,IFC,ITN,IVM,INA:zone.example,U,ENC,NC,PING,XX");
    lines.push_back("Zone,3,Oz_Zone,Sydney,Olivia_Oz,61-2-5550000,9600,CM");
    return Lines(lines);
}

class BrowserResize : public ::testing::Test {
protected:
    std::string dir;
    NodelistConfigRecord config;

    void SetUp() override {
        StartScreen(80, 25);
        browser_test::Home home("browse-resize");
        home.AddNodelist(LongNodelist());
        home.WriteIndex();
        dir = home.dir;
        config = Config().NodelistConfig;
    }
    void TearDown() override {
        Running = nullptr;
        StopScreen();
    }
    // A fresh start of the program at the given size, the home kept.
    void Restart(int cols, int rows) {
        StopScreen();
        StartScreen(cols, rows);
        Config().ProgramDir = dir;
        Config().NodelistConfig = config;
    }
    Script Browse(std::vector<Step> steps) {
        Script script;
        script.steps = std::move(steps);
        Running = &script;
        KeyHooks().KeyIdleHook = &NextStep;
        BoundedText<50> name;
        std::string address;
        std::size_t free = LargestFreeBlock();
        BrowseNodelist(Config(), 0, 0, name, address);
        Running = nullptr;
        EXPECT_EQ(OpenWindows().WindowDepth, 0);
        EXPECT_EQ(LargestFreeBlock(), free);
        EXPECT_EQ(script.next, script.steps.size()) << "steps left";
        return script;
    }
    // The screen a fresh start at the size shows after the keys, just
    // before the next key.
    std::string FreshScreen(int cols, int rows, const std::vector<std::uint16_t>& keys) {
        Restart(cols, rows);
        Script s = Browse({Keys(keys), Keys({Esc})});
        return s.seen.at(1).cells;
    }
};

// The bar's page row on a screen of the script, 0 when none.
int BarRow(const Seen& s, int rows) {
    for (int y = 7; y < rows; ++y) {
        std::size_t at = (static_cast<std::size_t>(y - 1) * s.cols + 2 - 1) * 2 + 1;
        if (static_cast<std::uint8_t>(s.cells.at(at)) == Bar) return y - 6;
    }
    return 0;
}
std::string RowOf(const Seen& s, int y) {
    std::string row;
    for (int x = 1; x <= s.cols; ++x) row += s.cells.at((static_cast<std::size_t>(y - 1) * s.cols + x - 1) * 2);
    return row;
}

// The rows where two screens of cols columns differ, for a failure's message.
std::string Differences(const std::string& a, const std::string& b, int cols) {
    std::string out;
    std::size_t rowBytes = static_cast<std::size_t>(cols) * 2;
    for (std::size_t at = 0; at < a.size() && at < b.size(); at += rowBytes) {
        if (a.compare(at, rowBytes, b, at, rowBytes) == 0) continue;
        std::string ra, rb;
        auto shown = [](char c) { return c >= 0x20 && c < 0x7F ? c : '#'; };
        auto hex = [](char c) { return "0123456789ABCDEF"[static_cast<std::uint8_t>(c) & 15]; };
        for (std::size_t i = at; i < at + rowBytes; i += 2) {
            bool same = a[i] == b[i];
            ra += same ? hex(a[i + 1]) : shown(a[i]);
            rb += same ? hex(b[i + 1]) : shown(b[i]);
        }
        out += "row " + std::to_string(at / rowBytes + 1) + ":\n  " + ra + "\n  " + rb + "\n";
    }
    return out;
}

TEST_F(BrowserResize, AfterEachResizeTheScreenIsTheOneAFreshStartAtThatSizeShows) {
    // Into net 100 and thirty rows down: on 24 rows the page has scrolled,
    // on 43 it has not.
    std::vector<std::uint16_t> keys = {Right, Down, Right};
    for (int i = 0; i < 30; ++i) keys.push_back(Down);
    const std::vector<std::pair<int, int>> sizes = {{100, 30}, {132, 43}, {200, 60}, {80, 24}, {80, 25}};
    Restart(80, 24);
    std::vector<Step> steps = {Keys(keys)};
    for (auto [c, r] : sizes) steps.push_back(Resize(c, r));
    steps.push_back(Keys({Esc}));
    Script resized = Browse(steps);
    ASSERT_EQ(resized.seen.size(), sizes.size() + 2);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        auto [c, r] = sizes[i];
        std::string fresh = FreshScreen(c, r, keys);
        const Seen& after = resized.seen[i + 2];
        SCOPED_TRACE(std::to_string(c) + " x " + std::to_string(r));
        ASSERT_EQ(after.cells.size(), fresh.size());
        EXPECT_TRUE(after.cells == fresh) << Differences(after.cells, fresh, c);
        // The bottom frame on the last row, the bar on node 30.
        EXPECT_EQ(RowOf(after, r).substr(0, 1), "\xC0");
        EXPECT_NE(RowOf(after, r).find("\xB4 \x1B\x1A Change level"), std::string::npos);
        EXPECT_EQ(std::atoi(RowOf(after, 6 + BarRow(after, r)).substr(2, 6).c_str()), 30);
    }
}

// Every window over the browser, laid out again at each new size: the
// screen is the one a fresh start at that size shows with the same window
// open (its frame whole, the browser under it laid out for the size, no
// stray cell anywhere), the display shows exactly the cells, and once the
// window closes the screen is the fresh one without it.
TEST_F(BrowserResize, EveryWindowIsDrawnWholeAtEachNewSizeAsAFreshOpenShowsIt) {
    constexpr std::uint16_t Tab = 0x0F09, F1 = 0x3B00, Enter = 0x1C0D, AltK = 0x2500;
    auto typed = [](std::string_view text) {
        std::vector<std::uint16_t> keys;
        for (char c : text) keys.push_back(static_cast<std::uint8_t>(c));
        return keys;
    };
    // Zone 1, net 100, its second node; the details shown before the window opens.
    const std::vector<std::uint16_t> nav = {Right, Down, Right, Down, Down};
    struct Case {
        std::string name;
        std::vector<std::uint16_t> open;
    };
    std::vector<std::uint16_t> message = typed("G9:9");
    message.push_back(Enter);
    std::vector<std::uint16_t> mark = {AltK, Down};
    const std::vector<Case> cases = {
        {"the card", {Tab}},
        {"the help", {F1}},
        {"the G box", typed("G1:100/5")},
        {"the / box", typed("/Node_1")},
        {"a message box", message},
        {"the mark mode", mark},
    };
    const std::vector<std::pair<int, int>> sizes = {{132, 50}, {80, 25}, {100, 30}, {132, 50}, {100, 30}, {80, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(80, 25);
        std::vector<Step> steps = {Keys(nav), Keys(c.open)};
        for (auto [cols, rows] : sizes) steps.push_back(Resize(cols, rows));
        steps.push_back(Keys({Esc}));
        steps.push_back(Keys({Esc}));
        Script resized = Browse(steps);
        ASSERT_EQ(resized.seen.size(), steps.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            auto [cols, rows] = sizes[i];
            SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
            Restart(cols, rows);
            Script fresh = Browse({Keys(nav), Keys(c.open), Keys({Esc}), Keys({Esc})});
            const Seen& after = resized.seen[3 + i];
            ASSERT_EQ(after.cells.size(), fresh.seen.at(2).cells.size());
            EXPECT_TRUE(after.cells == fresh.seen[2].cells) << Differences(after.cells, fresh.seen[2].cells, cols);
            EXPECT_EQ(after.shown, std::vector<std::uint8_t>(after.cells.begin(), after.cells.end()));
            if (i + 1 == sizes.size()) {
                const Seen& closed = resized.seen[3 + sizes.size()];
                EXPECT_TRUE(closed.cells == fresh.seen.at(3).cells)
                    << "closed\n" << Differences(closed.cells, fresh.seen[3].cells, cols);
            }
        }
    }
}

// The wheel over the help and the card scrolls them three lines, as three
// Downs or Ups would; neither closes, and the terminal reports the mouse
// while they are open.
TEST_F(BrowserResize, TheWheelScrollsTheHelpAndTheCard) {
    constexpr std::uint16_t Tab = 0x0F09, F1 = 0x3B00, Up = 0x4800;
    using K = MouseEventKind;
    struct Case {
        std::string name;
        int rows;
        std::vector<std::uint16_t> open;
    };
    const std::vector<Case> cases = {
        {"the help", 25, {F1}},
        {"the card", 24, {Down, Right, Right, Down, Tab}},
    };
    static bool reportingInBox;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(80, c.rows);
        SetHeadlessMouse(true);
        InitMouse();
        reportingInBox = false;
        KeyHooks().PreKeyHook = [] {
            if (OpenWindows().WindowDepth == 2) reportingInBox = PlatformMouseReportingOn();
        };
        Script wheel = Browse({Keys(c.open), Mouse(K::WheelDown, 40, 12), Mouse(K::WheelDown, 40, 12),
                               Mouse(K::WheelUp, 40, 12), Mouse(K::LeftPress, 40, 12), Keys({Esc}), Keys({Esc})});
        EXPECT_TRUE(reportingInBox);
        KeyHooks().PreKeyHook = &NoKeyHook;
        Restart(80, c.rows);
        Script keys = Browse({Keys(c.open), Keys({Down, Down, Down}), Keys({Down, Down, Down}), Keys({Up, Up, Up}),
                              Keys({Esc}), Keys({Esc})});
        ASSERT_EQ(wheel.seen.size(), 7u);
        ASSERT_EQ(keys.seen.size(), 6u);
        // It scrolls at all, and each wheel step is three rows.
        EXPECT_NE(wheel.seen[2].cells, wheel.seen[1].cells);
        for (std::size_t i = 1; i <= 4; ++i)
            EXPECT_TRUE(wheel.seen[i].cells == keys.seen[i].cells) << i << "\n"
                                                                   << Differences(wheel.seen[i].cells, keys.seen[i].cells, 80);
        // A click changed nothing, and Esc closed the box over the browser.
        EXPECT_EQ(wheel.seen[5].cells, wheel.seen[4].cells);
        EXPECT_TRUE(wheel.seen[6].cells == keys.seen[5].cells);
    }
}

// A start in a terminal too small: the request for a larger one, keys
// dropped, and the browser as a fresh start shows it once it has grown.
TEST_F(BrowserResize, AStartInATerminalTooSmallWaitsForItToGrow) {
    std::string fresh = FreshScreen(80, 25, {});
    Restart(60, 20);
    Script s = Browse({Keys({Right, Down}), Resize(80, 25), Keys({Esc})});
    ASSERT_EQ(s.seen.size(), 3u);
    EXPECT_EQ(s.seen[0].shown, TooSmallScreen(60, 20));
    EXPECT_EQ(s.seen[1].shown, TooSmallScreen(60, 20));
    EXPECT_EQ(s.seen[1].pending, 0u);
    EXPECT_TRUE(s.seen[2].cells == fresh) << Differences(s.seen[2].cells, fresh, 80);
    EXPECT_EQ(s.seen[2].shown, std::vector<std::uint8_t>(fresh.begin(), fresh.end()));
}

TEST_F(BrowserResize, ATerminalTooSmallShowsOneCentredLineAndDropsTheKeysPressedMeanwhile) {
    Script s = Browse({Resize(60, 20), Keys({Down, Down}), Resize(80, 25), Keys({Esc})});
    ASSERT_EQ(s.seen.size(), 4u);
    // Too small: the request alone, centred; the cells wait as they were.
    EXPECT_EQ(s.seen[1].shown, TooSmallScreen(60, 20));
    std::string middle;
    for (int x = 0; x < 60; ++x) middle += static_cast<char>(s.seen[1].shown[(9 * 60 + x) * 2]);
    EXPECT_EQ(middle, "         Please make the terminal at least 80 x 24          ");
    EXPECT_EQ(s.seen[1].cells, s.seen[0].cells);
    // The two Downs were dropped while it was small: nothing waits, and
    // the bar has not moved once it has grown.
    EXPECT_EQ(s.seen[2].pending, 0u);
    EXPECT_EQ(BarRow(s.seen[2], 25), 1);
    EXPECT_EQ(BarRow(s.seen[3], 25), 1);
    EXPECT_EQ(s.seen[3].shown, std::vector<std::uint8_t>(s.seen[3].cells.begin(), s.seen[3].cells.end()));
}

TEST_F(BrowserResize, EscAndAltXLeaveATerminalTooSmallAndOtherKeysAreDropped) {
    for (std::uint16_t leave : {Esc, AltX}) {
        Restart(80, 25);
        Script s = Browse({Resize(79, 30), Keys({Down, Right, leave, Down})});
        // Down and Right went, Esc or Alt-X left; the key after it waits.
        EXPECT_EQ(TestKeysPending(), 1u);
        ClearTestKeys();
        EXPECT_EQ(s.seen.size(), 2u);
    }
}

TEST_F(BrowserResize, MouseEventsMoveTheBarAndChangeLevels) {
    using K = MouseEventKind;
    // Rows: page row r on screen row r + 6; the key help's arrows on the
    // bottom row at columns 4 and 5 of an 80-column screen.
    Script s = Browse({
        Mouse(K::WheelDown, 10, 10),    // zones: 1, 2, 3; three down stops at 3
        Mouse(K::WheelUp, 10, 10),      // back to 1
        Mouse(K::LeftPress, 40, 8),     // zone 2
        Mouse(K::DoubleClick, 40, 7),   // down into zone 1
        Mouse(K::WheelDown, 10, 10),    // nets of zone 1: 1, 100
        Mouse(K::RightPress, 10, 10),   // up again: zone 1
        Mouse(K::LeftPress, 5, 25),    // the right arrow: into zone 1
        Mouse(K::LeftPress, 20, 8),     // net 100
        Mouse(K::LeftPress, 5, 25),    // its nodes
        Mouse(K::WheelDown, 10, 10),    // three nodes down
        Mouse(K::LeftPress, 40, 24),    // the last row of the page
        Mouse(K::LeftPress, 4, 25),    // the left arrow: the nets again
        Mouse(K::LeftPress, 40, 20),    // no entry on that row: nothing
        Mouse(K::LeftPress, 1, 7),      // the frame: nothing
        Keys({Esc}),
    });
    auto number = [&](std::size_t k) {
        const Seen& seen = s.seen.at(k);
        return std::atoi(RowOf(seen, 6 + BarRow(seen, 25)).substr(2, 6).c_str());
    };
    auto tag = [&](std::size_t k) {
        const Seen& seen = s.seen.at(k);
        std::string t = RowOf(seen, 6 + BarRow(seen, 25)).substr(70, 9);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    };
    ASSERT_EQ(s.seen.size(), 15u);
    EXPECT_EQ(number(0), 1);
    EXPECT_EQ(tag(0), "(ZC1)");
    EXPECT_EQ(number(1), 3);
    EXPECT_EQ(number(2), 1);
    EXPECT_EQ(number(3), 2);
    EXPECT_EQ(tag(4), "(NC1)");   // zone 1's nets, the bar on the first
    EXPECT_EQ(number(5), 100);
    EXPECT_EQ(tag(6), "(ZC1)");
    EXPECT_EQ(tag(7), "(NC1)");
    EXPECT_EQ(number(8), 100);
    EXPECT_EQ(tag(9), "(NC100)");   // the net's own line heads its nodes
    EXPECT_EQ(BarRow(s.seen[9], 25), 1);
    EXPECT_EQ(BarRow(s.seen[10], 25), 4);
    EXPECT_EQ(BarRow(s.seen[11], 25), 18);
    EXPECT_EQ(number(11), 17);
    EXPECT_EQ(number(12), 100);
    EXPECT_EQ(tag(12), "(NC100)");
    EXPECT_EQ(s.seen[13].cells, s.seen[12].cells);
    EXPECT_EQ(s.seen[14].cells, s.seen[13].cells);
}

TEST_F(BrowserResize, MouseActionsOfEachEvent) {
    EntryList list;
    for (std::uint32_t i = 1; i <= 30; ++i) list[i].Number = static_cast<std::uint16_t>(i);
    list.Count = 30;
    ListView view;
    view.List = &list;
    view.PageSize = 18;
    view.CurrentIndex = 12;
    view.CursorRow = 5;   // page rows 1..18 hold entries 8..25
    using K = MouseEventKind;
    using A = MouseAction::Kind;
    struct Case {
        MouseEvent event;
        std::uint8_t level;
        A kind;
        int amount, pageRow;
        KeyCode key;
    } cases[] = {
        {{K::WheelDown, 5, 5}, 1, A::Scroll, 3, 0, 0},
        {{K::WheelUp, 70, 20}, 3, A::Scroll, -3, 0, 0},
        {{K::LeftPress, 2, 7}, 1, A::MoveBar, 0, 1, 0},
        {{K::LeftPress, 79, 24}, 2, A::MoveBar, 0, 18, 0},
        {{K::LeftPress, 80, 10}, 2, A::Nothing, 0, 0, 0},     // the right frame
        {{K::LeftPress, 40, 6}, 2, A::Nothing, 0, 0, 0},      // the separator
        {{K::LeftPress, 40, 3}, 2, A::Nothing, 0, 0, 0},      // the details
        {{K::DoubleClick, 10, 9}, 1, A::Key, 0, 3, KeyRight},
        {{K::DoubleClick, 10, 9}, 2, A::Key, 0, 3, KeyRight},
        {{K::DoubleClick, 10, 9}, 3, A::Key, 0, 3, KeyTab},   // a node's card
        {{K::RightPress, 10, 9}, 2, A::Key, 0, 0, KeyLeft},
        {{K::LeftPress, 4, 25}, 2, A::Key, 0, 0, KeyLeft},
        {{K::LeftPress, 5, 25}, 2, A::Key, 0, 0, KeyRight},
        {{K::DoubleClick, 5, 25}, 2, A::Key, 0, 0, KeyRight},
        {{K::LeftPress, 6, 25}, 2, A::Nothing, 0, 0, 0},
        {{K::LeftRelease, 10, 9}, 2, A::Nothing, 0, 0, 0},
        {{K::Other, 10, 9}, 2, A::Nothing, 0, 0, 0},
    };
    for (const Case& c : cases) {
        MouseAction a = MouseActionFor(c.event, view, c.level);
        SCOPED_TRACE(std::to_string(c.event.col) + "," + std::to_string(c.event.row) + " level " +
                     std::to_string(c.level));
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.amount, c.amount);
        EXPECT_EQ(a.pageRow, c.pageRow);
        EXPECT_EQ(a.key, c.key);
    }
    // Rows past the list's end hold no entry.
    view.CurrentIndex = 30;
    view.CursorRow = 5;   // entries 26..30 on rows 1..5
    EXPECT_EQ(MouseActionFor({K::LeftPress, 10, 11}, view, 1).kind, A::MoveBar);
    EXPECT_EQ(MouseActionFor({K::LeftPress, 10, 12}, view, 1).kind, A::Nothing);
}

TEST_F(BrowserResize, TheBrowserShowsTheMouseAndABoxOverItHidesIt) {
    SetHeadlessMouse(true);
    InitMouse();
    ASSERT_TRUE(MouseDriver().MousePresent);
    bool shownInBrowser = false, reporting = false;
    static bool* seenShown;
    static bool* seenReporting;
    seenShown = &shownInBrowser;
    seenReporting = &reporting;
    KeyHooks().PreKeyHook = [] {
        *seenShown = MouseDriver().MouseShown;
        *seenReporting = PlatformMouseReportingOn();
    };
    Browse({Keys({Esc})});
    EXPECT_TRUE(shownInBrowser);
    EXPECT_TRUE(reporting);
    // Leaving puts it back as it was before the browser.
    EXPECT_FALSE(MouseDriver().MouseShown);
    EXPECT_FALSE(PlatformMouseReportingOn());
    ShowMouse();
    ShowMessageBox("Reading networks");
    EXPECT_FALSE(PlatformMouseReportingOn());
    CloseWindow();
    EXPECT_TRUE(PlatformMouseReportingOn());
}

// A box and the compile window stay centred on the new screen, and what
// they cover is the new screen.
TEST_F(BrowserResize, BoxesStayCentredAndCloseOntoTheNewScreen) {
    auto boxAt = [](int cols, int rows) {
        ShowMessageBox("Reading networks");
        (void)cols;
        (void)rows;
        return ScreenBytes();
    };
    Restart(120, 30);
    std::string fresh = boxAt(120, 30);
    CloseWindow();
    std::string freshClosed = ScreenBytes();
    Restart(80, 25);
    boxAt(80, 25);
    ResizeHeadless(120, 30);
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(VideoCols(), 120);
    EXPECT_TRUE(ScreenBytes() == fresh) << Differences(ScreenBytes(), fresh, 120);
    CloseWindow();
    EXPECT_TRUE(ScreenBytes() == freshClosed) << Differences(ScreenBytes(), freshClosed, 120);
}

TEST_F(BrowserResize, AResizeUnderABoxRedrawsTheBrowserAndClosingShowsIt) {
    // A box over the browser (as the index's message) while the size
    // changes: the browser is laid out again beneath it and the box moves
    // with the centre; once it closes, the screen is the browser's at the
    // new size, without its details, which come back after the pause.
    static std::string underBox, afterClose;
    underBox.clear();
    afterClose.clear();
    KeyHooks().PreKeyHook = [] {
        static int calls = 0;
        if (++calls != 2) return;
        // The second key read: the box, a resize, and its closing.
        ShowMessageBox("Reading networks");
        ResizeHeadless(132, 43);
        (void)KeyWaiting();
        underBox = ScreenBytes();
        CloseWindow();
        afterClose = ScreenBytes();
        calls = 0;
    };
    Script s = Browse({Keys({Down}), Keys({Esc})});
    ASSERT_EQ(VideoCols(), 132);
    ASSERT_FALSE(afterClose.empty());
    Seen closed{afterClose, {}, 0, 132};
    EXPECT_EQ(RowOf(closed, 43).substr(0, 2), "\xC0\xC4");
    EXPECT_EQ(RowOf(closed, 1).substr(0, 2), "\xDA\xC4");
    EXPECT_EQ(BarRow(closed, 43), 2);
    // The box, centred on column 66, left what it covered as the browser
    // draws it at the new size: zone 3's row, which it covered in part, in
    // the columns of a 132-column list (the location and the telephone too).
    auto pad = [](std::string t, std::size_t n) { return t.append(n - t.size(), ' '); };
    std::string zone3 = " ";
    zone3 += pad("3", 6);
    zone3 += pad("Olivia Oz", 33) + " ";
    zone3 += pad("Oz Zone", 34) + " ";
    zone3 += pad("Sydney", 24) + " ";
    zone3 += pad("61-2-5550000", 16);
    zone3 += " (ZC3)";
    std::string row9 = "\xB3";
    row9 += pad(zone3, 130);
    row9 += "\xB3";
    EXPECT_EQ(RowOf(closed, 9), row9);
    EXPECT_EQ(RowOf(closed, 10).substr(40, 50), std::string(50, ' '));
    EXPECT_EQ(RowOf(closed, 2).substr(2, 20), std::string(20, ' '));
    Seen boxed{underBox, {}, 0, 132};
    EXPECT_NE(RowOf(boxed, 11).find("Reading networks"), std::string::npos);
    // Its left frame at column 66 - 10 - 1 (half its width of 16, and 2),
    // the text two columns inside it.
    EXPECT_EQ(RowOf(boxed, 11).find("Reading networks"), std::string::size_type(66 - 10 - 1 + 3 - 1));
}

}  // namespace
