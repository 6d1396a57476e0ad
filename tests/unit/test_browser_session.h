// The browser run on the headless screen from a script of keys, for the
// tests of G, of the search results and of the help window: the keys come
// in batches (the pause before the details passes between batches), the
// screen is taken before every key is read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "tests/unit/test_browser_fixture.h"

namespace browser_session {

using namespace orblex;

constexpr std::uint16_t Right = 0x4D00, Left = 0x4B00, Down = 0x5000, Up = 0x4800, End = 0x4F00, Enter = 0x1C0D,
                        Esc = 0x011B, KeyS = 0x1F53, KeyG = 0x2247, Slash = 0x352F, F1 = 0x3B00, PgDn = 0x5100;
constexpr std::uint8_t Bar = 7;

struct Script {
    std::vector<std::vector<std::uint16_t>> batches;
    std::size_t next = 0;
    std::vector<std::string> screens;   // screens[k]: just before key k is read
};
inline Script*& Running() {
    static Script* running = nullptr;
    return running;
}
inline void TakeScreen() { Running()->screens.push_back(ScreenBytes()); }
inline void PushNextBatch() {
    Script* s = Running();
    if (s->next >= s->batches.size()) return;   // the run stops for want of keys
    for (std::uint16_t key : s->batches[s->next]) PushTestKey(key);
    ++s->next;
}

// A batch that types the text (each byte as a key with its character).
inline std::vector<std::uint16_t> Typed(const std::string& text, std::vector<std::uint16_t> after = {Enter}) {
    std::vector<std::uint16_t> keys;
    for (char c : text) keys.push_back(static_cast<std::uint8_t>(c));
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
}

struct Session {
    Script script;
    BoundedText<50> name;
    std::string address;
    std::string Row(std::size_t k, int y) const {
        const std::string& s = script.screens.at(k);
        std::string row;
        for (int x = 1; x <= VideoCols(); ++x) row += s[((y - 1) * VideoCols() + x - 1) * 2];
        return row;
    }
    std::uint8_t Attr(std::size_t k, int x, int y) const {
        return static_cast<std::uint8_t>(script.screens.at(k)[((y - 1) * VideoCols() + x - 1) * 2 + 1]);
    }
    std::string Cells(std::size_t k, int x1, int x2, int y) const { return Row(k, y).substr(x1 - 1, x2 - x1 + 1); }
    static std::string Trimmed(std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); }
    std::string Address(std::size_t k) const { return Trimmed(Cells(k, 53, 76, 6)); }
    // The page row (1-based) under the bar, 0 when none.
    int BarRow(std::size_t k) const {
        for (int y = 7; y <= VideoRows() - 1; ++y) {
            if (Attr(k, 2, y) == Bar && Attr(k, 79, y) == Bar) return y - 6;
        }
        return 0;
    }
    int NumberOn(std::size_t k, int pageRow) const { return std::atoi(Cells(k, 3, 8, pageRow + 6).c_str()); }
    int BarNumber(std::size_t k) const { return NumberOn(k, BarRow(k)); }
    // The text of a list row after its leading blank (from column 3),
    // trailing blanks dropped.
    std::string ListRow(std::size_t k, int pageRow) const { return Trimmed(Cells(k, 3, 79, pageRow + 6)); }
    std::string Screen(std::size_t k) const { return script.screens.at(k); }
    // Whether the screen shows the text anywhere.
    bool Shows(std::size_t k, const std::string& text) const {
        for (int y = 1; y <= VideoRows(); ++y)
            if (Row(k, y).find(text) != std::string::npos) return true;
        return false;
    }
};

class BrowserKeys : public ::testing::Test {
protected:
    void SetUp() override {
        browser_test::StartScreen(80, 25);
        KeyHooks().PreKeyHook = &TakeScreen;
        KeyHooks().KeyIdleHook = &PushNextBatch;
    }
    void TearDown() override {
        Running() = nullptr;
        browser_test::StopScreen();
    }
    // Runs the browser (at the address when one is given) over the batches.
    Session Browse(std::vector<std::vector<std::uint16_t>> batches, const std::string& at = "") {
        Session run;
        run.script.batches = std::move(batches);
        Running() = &run.script;
        std::string before = ScreenBytes();
        if (at.empty()) {
            BrowseNodelist(Config(), 0, 0, run.name, run.address);
        } else {
            BrowseNodelistAt(Config(), at, run.name, run.address);
        }
        Running() = nullptr;
        EXPECT_EQ(OpenWindows().WindowDepth, 0);
        EXPECT_EQ(ScreenBytes(), before);
        EXPECT_EQ(run.script.next, run.script.batches.size()) << "keys left unread";
        return run;
    }
};

// Two invented nodelists. The first: zone 1 with net 100; zone 2 with a
// node of its own, region 24, net 280 whose host is the boss of points,
// net 281 with a hub, and net 282 of 40 nodes. The second: zone 2 again,
// with net 290. The third: a region before any zone (zone 0).
inline const std::vector<std::string> First = {
    ";A Nodelist for Friday",
    "Zone,1,North_Zone,Boston_MA,Nora_North,1-617-555-0100,9600,CM",
    "Host,100,Net_100,Boston_MA,Harry_Host,1-617-555-0101,9600,CM",
    ",1,Node_One,Boston_MA,Olga_Kracht,1-617-555-0102,2400,",
    ",2,Node_Two,Salem_MA,Paul_Two,1-617-555-0103,2400,",
    "Zone,2,Euro_Zone,Amsterdam,Erik_Euro,31-20-5550000,9600,CM",
    ",1,Zone_Node,Utrecht,Ada_Zone,31-30-5550000,2400,",
    "Region,24,Germany,Berlin,Zora_Region,49-30-5550000,9600,CM",
    ",1,Region_Node,Potsdam,Bert_Region,49-331-5550000,9600,",
    "Host,280,Hamburg_Net,Hamburg,Karl_Host,49-40-5550000,9600,CM,UBOSS:2:280/1027",
    ",1,Alster_BBS,Hamburg,Yvonne_Alster,49-40-5550001,14400,CM,V32B",
    ",5,Secret_Box,Hamburg,Moritz_Pvt,-Unpublished-,9600,",
    "Host,281,Kiel_Net,Kiel,Bernd_Kracht,49-431-5550000,9600,CM",
    ",2,Kiel_Node,Kiel,Carla_Kiel,49-431-5550001,9600,",
    "Hub,100,KRACHT_Hub,Kiel,Hans_Hub,49-431-5550002,9600,CM",
};
inline std::vector<std::string> FirstWithLongNet() {
    std::vector<std::string> lines = First;
    lines.push_back("Host,282,Long_Net,Luebeck,Lena_Long,49-451-5550000,9600,CM");
    for (int n = 1; n <= 40; ++n) {
        const std::string number = std::to_string(n);
        lines.push_back(std::string(",") + number + ",Long_" + number + ",Luebeck,Sysop_" + number + ",49-451-55500" +
                        std::to_string(10 + n) + ",9600,");
    }
    return lines;
}
inline const std::vector<std::string> Second = {
    "Zone,2,Second_Europe,Brussels,Bob_Second,32-2-5550000,9600,CM",
    "Host,290,Net_290,Brussels,Hilde_Kracht,32-2-5550001,9600,CM",
    ",7,Node_Seven,Gent,Greta_Seven,32-9-5550000,9600,",
};
inline const std::vector<std::string> Third = {
    "Region,10,Early_Region,Tulsa_OK,Ed_Early,1-918-555-0100,2400,",
    ",3,Early_Node,Tulsa_OK,Fay_Early,1-918-555-0103,2400,",
};

inline void WriteNodelists(browser_test::Home& home) {
    home.AddNodelist(browser_test::Lines(FirstWithLongNet()));
    home.AddNodelist(browser_test::Lines(Second));
    home.AddNodelist(browser_test::Lines(Third));
    home.WriteIndex();
}

// The byte offset of the first line of the nodelist that starts so.
inline std::int32_t OffsetOf(const std::string& text, const std::string& start) {
    std::size_t at = text.find("\r\n" + start);
    if (text.compare(0, start.size(), start) == 0) return 0;
    return at == std::string::npos ? -2 : static_cast<std::int32_t>(at + 2);
}

}  // namespace browser_session
