// The whole browser, key loop and detail rows included, walked through
// every level on damaged or foreign index files and on nodelists that hold
// control bytes, over-long lines and 255-character fields: it always
// returns, closes its window, restores the screen and gives its memory
// back, and no byte of a file is read outside a buffer (the sanitizer build
// runs the same walks).
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "compiler/compiler.h"
#include "platform/fatal.h"
#include "platform/memory.h"
#include "platform/terminal.h"
#include "tests/unit/test_browser_fixture.h"

using namespace orblex;

using namespace browser_test;

namespace {

constexpr std::uint16_t Right = 0x4D00, Left = 0x4B00, Down = 0x5000, PgDn = 0x5100, End = 0x4F00, HomeKey = 0x4700,
                        Esc = 0x011B, KeyS = 0x1F73;

// One key each time the browser waits with none left, so the pause before
// the details passes before every key and every highlighted entry has its
// line read again. Once the walk is done, Esc until the browser ends.
struct Walk {
    std::vector<std::uint16_t> keys;
    std::size_t next = 0;
    std::vector<std::string> screens;
    std::string pickedName, pickedAddress;   // what the browser gave back
};
Walk* Current = nullptr;

void PushNext() {
    if (!Current) return;
    PushTestKey(Current->next < Current->keys.size() ? Current->keys[Current->next++] : Esc);
}
void Snap() {
    if (Current && Current->screens.size() < 200) Current->screens.push_back(ScreenBytes());
}

// Down every level: into each of the first zones, each of the first nets
// and back, sorting on the way, pages and ends of the lists.
std::vector<std::uint16_t> EveryLevel() {
    std::vector<std::uint16_t> k;
    for (int zone = 0; zone < 4; ++zone) {
        k.push_back(Right);
        for (int net = 0; net < 3; ++net) {
            k.insert(k.end(), {Right, Down, Down, KeyS, End, PgDn, HomeKey, Left, Down});
        }
        k.insert(k.end(), {KeyS, KeyS, KeyS, End, Left, Down});
    }
    return k;
}

const std::vector<std::string> Example = {
    ";A An invented nodelist",
    "Zone,1,North_Zone,Boston_MA,Nora_North,1-617-555-0100,9600,CM,XA",
    "Host,100,Net_100,Boston_MA,Harry_Host,1-617-555-0101,9600,CM",
    ",1,Node_One,Boston_MA,Olga_One,1-617-555-0102,2400,",
    "Zone,2,Euro_Zone,Amsterdam,Erik_Euro,31-20-5550000,9600,CM,XA",
    "Region,24,Germany,Berlin,Zora_Region,49-30-5550000,9600,CM",
    "Host,280,Hamburg_Net,Hamburg,Karl_Host,49-40-5550000,9600,CM,UBOSS:2:280/1027",
    ",1,Alster_BBS,Hamburg,Yvonne_Alster,49-40-5550001,14400,CM,V32B",
    "Hub,100,Hub_Hamburg,Hamburg,Anton_Hub,49-40-5550002,9600,CM",
    "Pvt,5,Secret_Box,Hamburg,Moritz_Pvt,-Unpublished-,9600,",
    "Zone,3,Oz_Zone,Sydney,Olivia_Oz,61-2-5550000,9600,CM",
    ",7,Oz_Node,Perth,Pete_Perth,61-8-5550000,9600,",
};

std::string WithFile(std::string index, std::uint8_t file) {
    for (std::size_t at = 5; at < index.size(); at += IndexRecordSize) index[at] = static_cast<char>(file);
    return index;
}

std::string WithOffset(std::string index, std::int32_t offset) {
    for (std::size_t at = 0; at + IndexRecordSize <= index.size(); at += IndexRecordSize) {
        IndexRecord r = DecodeIndexRecord(reinterpret_cast<const std::uint8_t*>(index.data() + at));
        index.replace(at, IndexRecordSize, IdxRecord(r.kind, r.number, r.file, offset));
    }
    return index;
}

std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(random());
    return s;
}

class BrowserFaults : public ::testing::Test {
protected:
    void SetUp() override {
        StartScreen(80, 25);
        KeyHooks().PreKeyHook = &Snap;
        KeyHooks().KeyIdleHook = &PushNext;
        // The index is never made current here: the walks see a damaged
        // index as a home where it cannot be compiled again would.
        Browsing().BrowserCompile = [](const ConfigState&, bool) {};
    }
    void TearDown() override {
        Current = nullptr;
        StopScreen();
    }

    // Runs the browser through the walk; it must end by itself on the keys.
    Walk Browse(std::uint16_t zone = 0, std::uint16_t net = 0) {
        Walk walk;
        walk.keys = EveryLevel();
        Current = &walk;
        std::string before = ScreenBytes();
        std::size_t free = LargestFreeBlock();
        BoundedText<50> name;
        std::string address;
        try {
            BrowseNodelist(Config(), zone, net, name, address);
        } catch (const ProgramExited& e) {
            ADD_FAILURE() << "the browser stopped the program with exit code " << e.code;
        }
        Current = nullptr;
        walk.pickedName = name.str();
        walk.pickedAddress = address;
        EXPECT_EQ(OpenWindows().WindowDepth, 0);
        EXPECT_EQ(ScreenBytes(), before);
        EXPECT_EQ(LargestFreeBlock(), free);
        EXPECT_EQ(walk.next, walk.keys.size()) << "the browser ended before the walk was done";
        return walk;
    }
};

bool AnyScreenHas(const Walk& w, const std::string& text) {
    for (const std::string& s : w.screens) {
        std::string chars;
        for (std::size_t i = 0; i < s.size(); i += 2) chars += s[i];
        if (chars.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST_F(BrowserFaults, DamagedIndexesNeverBreakTheBrowser) {
    Home home("browser-faults-index");
    home.AddNodelist(Lines(Example));
    const std::string good = IndexOf(home.texts[0], 1);
    const auto size = static_cast<std::int32_t>(home.texts[0].size());
    struct Case {
        const char* what;
        std::string index;
        bool namesShown;   // the nodelist's names may appear on the screen
    };
    const std::vector<Case> cases = {
        {"the index as compiled", good, true},
        {"random bytes", RandomBytes(997, 1), true},
        {"random bytes of whole records", RandomBytes(4000, 2), true},
        {"a length 3 bytes short of whole records", good.substr(0, good.size() - 3), true},
        {"7 bytes of junk after the records", good + RandomBytes(7, 3), true},
        {"file numbers 0", WithFile(good, 0), false},
        {"file numbers 9", WithFile(good, 9), false},
        {"file numbers 255", WithFile(good, 255), false},
        {"file number 2, not configured", WithFile(good, 2), false},
        {"offsets -1", WithOffset(good, -1), false},
        {"offsets INT32_MIN", WithOffset(good, INT32_MIN), false},
        {"offsets at the end of the file", WithOffset(good, size), false},
        {"offsets far past the end", WithOffset(good, size + 1000000), false},
        {"offsets INT32_MAX", WithOffset(good, INT32_MAX), false},
        {"offsets in the middle of a line", WithOffset(good, 7), true},
        {"kinds no compiler writes", IdxRecord(7, 1, 1, 0) + IdxRecord(255, 2, 1, 0) +
                                         IdxRecord(IndexKind::Zone, 1, 1, 0) + IdxRecord(200, 1, 1, 0) +
                                         IdxRecord(IndexKind::Net, 100, 1, 200), true},
        {"an empty index", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home.WriteIndexBytes(c.index);
        Walk w = Browse();
        if (!c.namesShown) {
            EXPECT_FALSE(AnyScreenHas(w, "Nora North")) << "a name shown from no line";
            EXPECT_FALSE(AnyScreenHas(w, "Karl Host")) << "a name shown from no line";
        }
    }
    // The undamaged index shows the names (the walk reaches them).
    home.WriteIndexBytes(good);
    Walk w = Browse();
    EXPECT_TRUE(AnyScreenHas(w, "Nora North"));
    EXPECT_TRUE(AnyScreenHas(w, "Yvonne Alster"));
}

// The characters of a screen row (1-based), without the attributes.
std::string RowText(const std::string& screen, int y) {
    std::string row;
    for (int x = 0; x < 80; ++x) row += screen[static_cast<std::size_t>(((y - 1) * 80 + x) * 2)];
    return row;
}

// The address on the separator row (row 6) of the first screen without the
// message box: where the browser stands once it has started.
std::string StartAddress(const Walk& w) {
    for (const std::string& screen : w.screens) {
        bool message = false;
        for (int y = 1; y <= 25; ++y) message = message || RowText(screen, y).find("out of date") != std::string::npos;
        if (message) continue;
        std::string title = RowText(screen, 6).substr(51, 27);
        while (!title.empty() && title.front() == ' ') title.erase(0, 1);
        while (!title.empty() && title.back() == ' ') title.pop_back();
        return title;
    }
    return "(no screen without the message)";
}

// A start at a net (or at an address no index holds) over a damaged index
// ends as the keys say: the browser returns with nothing picked, every
// window closed, the screen and the memory given back (Browse checks
// those), after it has started on the view the damage leaves and said
// what it found. Offsets one before their lines: the net opens with no
// names and the browser says the index is out of date; records of no
// nodelist: the net is not found and the zones show, nameless; noise and
// an empty index: an empty zone list.
TEST_F(BrowserFaults, AStartAtANetOfADamagedIndexEndsNormally) {
    Home home("browser-faults-start");
    home.AddNodelist(Lines(Example));
    const std::string good = IndexOf(home.texts[0], 1);
    struct Case {
        const char* name;
        std::string index;
        std::uint16_t zone, net;
        const char* startsAt;   // the address on the separator once started
        bool outOfDate;         // the browser says so
    };
    const Case cases[] = {
        {"offsets one before their lines, at the net", WithOffset(good, -1), 2, 280, "2:280/0.0", true},
        {"offsets one before their lines, at no net", WithOffset(good, -1), 65535, 65535, "1:1/0", true},
        {"records of no nodelist, at the net", WithFile(good, 0), 2, 280, "1:1/0", false},
        {"records of no nodelist, at no net", WithFile(good, 0), 65535, 65535, "1:1/0", false},
        {"noise, at the net", RandomBytes(555, 9), 2, 280, "0:0/0", false},
        {"noise, at no net", RandomBytes(555, 9), 65535, 65535, "0:0/0", false},
        {"empty, at the net", "", 2, 280, "0:0/0", false},
        {"empty, at no net", "", 65535, 65535, "0:0/0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home.WriteIndexBytes(c.index);
        Walk w = Browse(c.zone, c.net);
        ASSERT_FALSE(w.screens.empty());
        EXPECT_EQ(StartAddress(w), c.startsAt);
        EXPECT_EQ(AnyScreenHas(w, "The index is out of date"), c.outOfDate);
        EXPECT_EQ(w.pickedName, "");
        EXPECT_EQ(w.pickedAddress, "");
    }
    // At the net, the entries the damaged index does not match show no
    // names: the net's own line among them.
    home.WriteIndexBytes(WithOffset(good, -1));
    Walk w = Browse(2, 280);
    EXPECT_FALSE(AnyScreenHas(w, "Karl Host"));
    EXPECT_TRUE(AnyScreenHas(w, "(NC280)"));
}

TEST_F(BrowserFaults, ControlBytesLongLinesAndWideFieldsStayInTheirCells) {
    Home home("browser-faults-text");
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n' && b != 0x1A && b != ',') everyByte += static_cast<char>(b);
    const std::string wide(255, 'W');
    home.AddNodelist(Lines({
        "Zone,1,\x1B]2;title\x07,\x1B[2J,\x1B[?1049l\x1B[31m,\x07\x08\x7F,9600," + everyByte,
        "Host,10," + wide + "," + wide + "," + wide + "," + wide + "," + wide + "," + wide,
        ",1," + everyByte + "," + everyByte + "," + everyByte + "," + everyByte,
        ",2,Long_Line," + std::string(100000, 'L'),
        "Host,11,After_The_Long_Line,Here,Lena_Long,1-555-0000,9600,CM",
        ",3," + std::string(254, ',') + "x",
    }));
    home.WriteIndex();
    Walk w = Browse();
    // The wide names are shown (cut to their columns); the line after the
    // long one is found at its offset.
    EXPECT_TRUE(AnyScreenHas(w, std::string(28, 'W')));
    EXPECT_TRUE(AnyScreenHas(w, "Lena Long"));
}

// A host program that embeds the browser: its own terminal session object
// (headless here), and the browser runs out of memory for a window while
// it browses. The stop comes back to the host with its exit code; the
// process goes on, and the screen has been given back on the way out.
std::vector<std::string> HostCleanups;
void RecordHostCleanup(bool normalEnd) { HostCleanups.push_back(normalEnd ? "normal" : "fatal"); }
void PushNextWithLittleMemory() {
    SetMemoryBudget(1000);
    PushNext();
}

TEST(BrowserInAHost, AStopComesBackToTheHostWithTheScreenGivenBack) {
    Home home("browser-host-stop");
    home.AddNodelist(Lines(Example));
    home.WriteIndex();
    Browsing().BrowserCompile = [](const ConfigState&, bool) {};
    HostCleanups.clear();
    AddCleanupStep(&RecordHostCleanup);
    Walk walk;
    walk.keys = {Right};   // into the first zone: its net list opens a window
    Current = &walk;
    bool caught = false;
    try {
        TerminalSession session(80, 25);
        RunStartupSteps();
        InitVideo();
        SetTestClock(12 * 360000);
        KeyHooks().KeyIdleHook = &PushNextWithLittleMemory;   // the start-up steps set the hooks to their defaults
        BoundedText<50> name;
        std::string address;
        BrowseNodelist(Config(), 0, 0, name, address);
        ADD_FAILURE() << "the browser returned although no window could be opened";
    } catch (const NormalEndStop& stop) {
        caught = true;
        EXPECT_EQ(stop.code, 255);
    }
    ResetMemoryBudget();
    Current = nullptr;
    EXPECT_TRUE(caught);
    // The final screen was drawn where the stop began, then the session
    // object gave back the rest.
    EXPECT_EQ(HostCleanups, (std::vector<std::string>{"normal", "fatal"}));
    EXPECT_FALSE(HeadlessActive());
    EXPECT_EQ(ActiveDisplay(), nullptr);
    RemoveCleanupStep(&RecordHostCleanup);
}

}  // namespace
