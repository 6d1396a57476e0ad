// The browser's key table and what is made from it: the F1 lines and the
// key row; the sort order the row names and the bar kept on its entry by
// a sort at every level; digits moving the bar to the entry of their
// number. On the headless screen, with keys from a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "browser/browser_layout.h"
#include "browser/help_window.h"
#include "browser/key_table.h"
#include "platform/clock.h"
#include "tests/unit/test_browser_session.h"

using namespace orblex;
using namespace browser_session;

namespace {

constexpr std::uint16_t F2 = 0x3C00;

// The batches before which the clock jumps on by two seconds: a pause
// between two keys.
std::set<std::size_t>& PausesBefore() {
    static std::set<std::size_t> pauses;
    return pauses;
}
void PushNextBatchAfterAnyPause() {
    if (Running() != nullptr && PausesBefore().count(Running()->next) != 0) AdvanceTestClock(200);
    PushNextBatch();
}

class KeyTableTest : public BrowserKeys {
protected:
    void SetUp() override {
        BrowserKeys::SetUp();
        PausesBefore().clear();
        KeyHooks().KeyIdleHook = &PushNextBatchAfterAnyPause;
    }
    void TearDown() override {
        PausesBefore().clear();
        BrowserKeys::TearDown();
    }
};

std::string Joined(const std::vector<std::string_view>& lines) {
    std::string all;
    for (std::string_view l : lines) all += std::string(l) + "\n";
    return all;
}

// ---- the table, F1 and the key row --------------------------------------

TEST_F(KeyTableTest, EveryKeyWithHelpIsInF1AndEveryHintOnTheKeyRow) {
    const auto table = BrowserKeyTable();
    const std::vector<std::string_view>& help = HelpWindowLines();
    // The browser's part of F1 is the table's lines, in the table's order.
    const std::vector<std::string> lines = KeyHelpLines(table);
    ASSERT_GT(help.size(), lines.size());
    EXPECT_EQ(help[0], "The browser");
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(help[i + 1], lines[i]) << i;
    EXPECT_EQ(help[lines.size() + 1], "");
    const std::string all = Joined(help);
    const Text row = KeyRowText(table, 1);
    std::size_t withHelp = 0;
    for (const KeyBinding& k : table) {
        // Each code is run by its own row.
        EXPECT_EQ(FindKeyBinding(table, k.First), &k) << k.Names;
        EXPECT_EQ(FindKeyBinding(table, k.Last), &k) << k.Names;
        if (!k.Help.empty()) {
            ++withHelp;
            std::string head = "\n  " + std::string(k.Names) + " ";
            EXPECT_NE(all.find(head), std::string::npos) << k.Names;
            EXPECT_NE(all.find(std::string(k.Help.substr(0, k.Help.find('\n')))), std::string::npos) << k.Names;
        }
        if (!k.Hint.empty()) {
            EXPECT_NE(row.view().find(k.Hint), std::string_view::npos) << k.Hint;
        }
    }
    EXPECT_GE(withHelp, 15u);
    for (std::string_view l : help) EXPECT_LE(l.size(), 68u) << l;
    // The row names F1 and the digits; it fits the narrowest screen.
    EXPECT_NE(row.view().find("F1 Help"), std::string_view::npos);
    EXPECT_NE(row.view().find("0-9 Go to number"), std::string_view::npos);
    EXPECT_LE(row.size(), 78u);
    EXPECT_EQ(BrowserKeyRowWidth(), row.size());
}

TEST_F(KeyTableTest, AKeyAddedToTheTableIsInF1AndOnTheKeyRowAndOneTakenOutInNeither) {
    const auto browser = BrowserKeyTable();
    std::vector<KeyBinding> table(browser.begin(), browser.end());
    table.push_back(KeyBinding{F2, F2, "F2", "the second help,\nin two lines", "F2 More"});
    const std::vector<std::string> lines = KeyHelpLines(table);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "  F2               the second help,");
    EXPECT_EQ(lines.back(), "                   in two lines");
    const std::string row(KeyRowText(table, 1).view());
    const std::string before(KeyRowText(browser, 1).view());
    EXPECT_EQ(row, before.substr(0, before.size() - 2) + "   F2 More \xC3");
    EXPECT_EQ(FindKeyBinding(table, F2), &table.back());

    // Without the row of S: no S in F1, no sort on the row.
    std::vector<KeyBinding> noSort;
    for (const KeyBinding& k : browser)
        if (k.First != 'S') noSort.push_back(k);
    std::string all;
    for (const std::string& l : KeyHelpLines(noSort)) all += l + "\n";
    EXPECT_EQ(all.find("\n  S "), std::string::npos);
    EXPECT_EQ(all.find("next sort order"), std::string::npos);
    EXPECT_EQ(KeyRowText(noSort, 1).view().find("Sort"), std::string_view::npos);
    EXPECT_EQ(FindKeyBinding(noSort, 'S'), nullptr);
}

TEST_F(KeyTableTest, TheBrowserDrawsTheTablesKeyRowAndF1ListsTheDigits) {
    browser_test::Home home("keys-row");
    WriteNodelists(home);
    Session run = Browse({{F1}, {Esc}, {Esc}});
    ASSERT_EQ(run.script.screens.size(), 3u);
    const std::string row(KeyRowText(BrowserKeyTable(), 1).view());
    EXPECT_EQ(run.Cells(0, KeyHelpColumn(), KeyHelpColumn() + static_cast<int>(row.size()) - 1, 25), row);
    // Centred on the 80 columns, the arrows where a click finds them.
    EXPECT_EQ(KeyHelpColumn(), 40 - static_cast<int>(row.size() / 2));
    EXPECT_EQ(run.Cells(0, KeyHelpLeftArrowColumn(), KeyHelpRightArrowColumn(), 25), "\x1B\x1A");
    EXPECT_TRUE(run.Shows(1, "  0-9              the entry of that number"));
    EXPECT_TRUE(run.Screen(2) == run.Screen(0));
}

// ---- the sort order shown, the bar kept on its entry ----------------------

struct SortCase {
    const char* name;
    const char* at;   // where the browser opens ("" the zones)
    std::vector<std::vector<std::uint16_t>> path;
    int rowBefore;    // the bar's row when S is first pressed
    int rowAfter;     // and by number again
};

TEST_F(KeyTableTest, EachSortKeepsTheBarOnItsEntryAndTheKeyRowSaysTheOrder) {
    browser_test::Home home("keys-sort");
    WriteNodelists(home);
    const SortCase cases[] = {
        {"the zones", "", {{Down, Down}}, 3, 3},
        {"the nets of a zone", "", {{Down, Down}, {Right}, {Down, Down, Down}}, 4, 4},
        // Node 30 heads the page with blank rows below; once sorted the
        // page is full, node 30 (entry 31 of 41) on row 8.
        {"a net longer than the page", "2:282/30", {}, 1, 8},
        {"the search results", "", {{Slash}, Typed("kracht"), {Down}}, 2, 2},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::uint16_t>> batches = c.path;
        for (auto b : {KeyS, KeyS, KeyS, Esc}) batches.push_back({b});
        Session run = Browse(batches, c.at);
        const std::size_t n = run.script.screens.size();
        ASSERT_GE(n, 4u);
        const std::size_t before = n - 4;
        ASSERT_EQ(run.BarRow(before), c.rowBefore);
        const std::string entry = run.ListRow(before, run.BarRow(before));
        const char* orders[] = {"by number", "by sysop", "by system", "by number"};
        bool moved = false, reordered = false;
        for (std::size_t s = 0; s < 4; ++s) {
            const std::size_t k = before + s;
            SCOPED_TRACE(orders[s]);
            EXPECT_NE(run.Row(k, 25).find(std::string("S Sort: ") + orders[s]), std::string::npos) << run.Row(k, 25);
            EXPECT_EQ(run.Address(k), run.Address(before));
            EXPECT_EQ(run.ListRow(k, run.BarRow(k)), entry);
            if (run.BarRow(k) != run.BarRow(before)) moved = true;
            if (run.ListRow(k, 1) != run.ListRow(before, 1)) reordered = true;
            // The page stays full where the list is long enough.
            if (std::string(c.at) == "2:282/30" && s > 0) {
                EXPECT_NE(run.ListRow(k, 18), "");
            }
        }
        EXPECT_TRUE(moved) << "no sort took the entry to another row";
        EXPECT_TRUE(reordered);
        EXPECT_EQ(run.BarRow(n - 1), c.rowAfter);
        if (c.rowAfter == c.rowBefore) {
            EXPECT_TRUE(run.Screen(n - 1) == run.Screen(before));
        }
    }
}

// ---- digits --------------------------------------------------------------

struct DigitCase {
    const char* name;
    const char* at;
    std::vector<std::vector<std::uint16_t>> keys;
    std::set<std::size_t> pausesBefore;
    std::string address;   // in the box after the keys
    int barRow;
};

std::vector<std::uint16_t> Digits(const std::string& digits) { return Typed(digits, {}); }

TEST_F(KeyTableTest, DigitsMoveTheBarToTheEntryOfTheirNumber) {
    browser_test::Home home("keys-digits");
    WriteNodelists(home);
    const DigitCase cases[] = {
        {"a zone", "", {Digits("2")}, {}, "2:2/0", 3},
        {"a net of the zone", "", {{Down, Down}, {Right}, Digits("281")}, {}, "2:281/0", 4},
        {"a node on the page", "2:282/1", {Digits("12")}, {}, "2:282/12.0", 12},
        {"a node below the page heads it", "2:282/1", {Digits("35")}, {}, "2:282/35.0", 1},
        {"digits of separate batches, close together", "2:282/1", {Digits("3"), Digits("5")}, {}, "2:282/35.0", 1},
        {"a leading zero", "2:282/1", {Digits("07")}, {}, "2:282/7.0", 8},
        {"the net's own line is number 0", "2:282/5", {Digits("0")}, {}, "2:282/0.0", 1},
        {"a digit no number goes on with is not taken", "2:282/1", {Digits("45")}, {}, "2:282/4.0", 4},
        {"the first whose number begins so", "", {{Down, Down}, {Right}, Digits("28")}, {}, "2:280/1027", 3},
        {"a key between starts a new number", "2:282/1", {Digits("3"), {Down}, Digits("5")}, {}, "2:282/5.0", 5},
        {"a pause starts a new number", "2:282/1", {Digits("3"), Digits("5")}, {1}, "2:282/5.0", 5},
        {"a search result", "", {{Slash}, Typed("kracht"), Digits("290")}, {}, "2:290/0", 4},
    };
    for (const DigitCase& c : cases) {
        SCOPED_TRACE(c.name);
        PausesBefore() = c.pausesBefore;
        std::vector<std::vector<std::uint16_t>> batches = c.keys;
        batches.push_back({Esc});
        Session run = Browse(batches, c.at);
        const std::size_t last = run.script.screens.size() - 1;
        EXPECT_EQ(run.Address(last), c.address);
        EXPECT_EQ(run.BarRow(last), c.barRow);
        // No box: the browser's window alone, its key row as it was.
        EXPECT_FALSE(run.Shows(last, "Go to address"));
        EXPECT_EQ(run.Row(last, 25), run.Row(0, 25));
    }
}

TEST_F(KeyTableTest, ADigitNoNumberBeginsWithChangesNothing) {
    browser_test::Home home("keys-nine");
    WriteNodelists(home);
    Session run = Browse({{Down}, Digits("9"), {Esc}});
    ASSERT_EQ(run.script.screens.size(), 3u);
    EXPECT_TRUE(run.Screen(2) == run.Screen(1));
}

}  // namespace
