// The entry card and the clipboard as the browser's Tab and C give them
// (the card's lines, their wrapping, the hub and the file facts are
// test_catalog_card.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/browser.h"
#include "browser/entry_card.h"
#include "catalog/search.h"
#include "browser/list_view.h"
#include "platform/clipboard.h"
#include "platform/headless_display.h"
#include "tests/unit/test_browser_fixture.h"
#include "tests/unit/test_browser_session.h"
#include "tests/unit/test_catalog_card.h"

using namespace orblex;
using namespace browser_test;

using namespace catalog_card;

namespace {

constexpr std::uint16_t Tab = 0x0F09, Esc = 0x011B, Down = 0x5000, PgDn = 0x5100, End = 0x4F00, KeyC = 0x2E63;

// The keys in batches and the screens taken before each key, as the
// browser session tests run them.
using browser_session::PushNextBatch;
using browser_session::Script;
using browser_session::TakeScreen;

std::string Row(const std::string& screen, int y) {
    std::string row;
    for (int x = 1; x <= 80; ++x) row += screen[((y - 1) * 80 + x - 1) * 2];
    return row;
}

std::string ScreenText(const std::string& screen) {
    std::string text;
    for (int y = 1; y <= 25; ++y) text += Row(screen, y) + "\n";
    return text;
}

class CardInTheBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        StartScreen(80, 25);
        KeyHooks().PreKeyHook = &TakeScreen;
        KeyHooks().KeyIdleHook = &PushNextBatch;
        home.AddNodelist(browser_test::Lines(Nodelist()));
        home.WriteIndex();
    }
    void TearDown() override {
        browser_session::Running() = nullptr;
        StopScreen();
    }
    Script Browse(std::vector<std::vector<std::uint16_t>> batches) {
        Script script;
        script.batches = std::move(batches);
        browser_session::Running() = &script;
        std::string before = ScreenBytes();
        BoundedText<50> name;
        std::string address;
        BrowseNodelist(Config(), 2, 280, name, address);
        browser_session::Running() = nullptr;
        EXPECT_EQ(OpenWindows().WindowDepth, 0);
        EXPECT_EQ(ScreenBytes(), before);
        EXPECT_EQ(script.next, script.batches.size()) << "keys left unread";
        return script;
    }
    const std::string& RawSent() { return static_cast<HeadlessDisplay*>(ActiveDisplay())->RawSent(); }
    Home home{"card-browser"};
};

TEST_F(CardInTheBrowser, TabOpensTheCardOfTheBarsEntryAndEscOrTabClosesIt) {
    // The nodes of net 280 by number: the net, 1, 100, 101, 102.
    Script run = Browse({{Down, Down, Down}, {Tab}, {PgDn}, {End}, {Esc}, {Tab}, {Tab}, {Esc}});
    // The labels in a column two wider than the longest, "Telephone".
    // A screen before every key: three Downs to 2:280/101, then the card.
    ASSERT_EQ(run.screens.size(), 10u);
    std::string card = ScreenText(run.screens[4]);
    EXPECT_NE(card.find(" 2:280/101 "), std::string::npos) << card;   // the title
    EXPECT_NE(card.find("Address    2:280/101"), std::string::npos) << card;
    EXPECT_NE(card.find("System     Elbe Box"), std::string::npos) << card;
    EXPECT_NE(card.find("Esc Close   C Copy"), std::string::npos) << card;
    // The card is taller than the window: scrolled to its end it shows the
    // hub and the line number.
    std::string end = ScreenText(run.screens[6]);
    EXPECT_EQ(card.find("Line       6"), std::string::npos);
    EXPECT_NE(end.find("Hub        2:280/100 Hub Hamburg"), std::string::npos) << end;
    EXPECT_NE(end.find("Line       6"), std::string::npos) << end;
    EXPECT_NE(ScreenText(run.screens[5]), card);
    // Esc closed it: the browser as before the card.
    EXPECT_EQ(run.screens[7], run.screens[3]);
    // Tab closes it as well.
    EXPECT_NE(ScreenText(run.screens[8]).find("Address    2:280/101"), std::string::npos);
    EXPECT_EQ(run.screens[9], run.screens[3]);
}

TEST_F(CardInTheBrowser, CCopiesTheAddressAndOnTheCardTheWholeText) {
    Script run = Browse({{Down}, {KeyC}, {Down}, {Tab}, {KeyC}, {Esc}, {Esc}});
    ASSERT_EQ(run.screens.size(), 7u);
    // The address of 2:280/1 went out first, as OSC 52.
    std::string first = "\x1B]52;c;" + Base64("2:280/1") + "\x07";
    ASSERT_GE(RawSent().size(), first.size());
    EXPECT_EQ(RawSent().substr(0, first.size()), first);
    // The message stands on the separator until the next key.
    EXPECT_NE(Row(run.screens[2], 6).find(" Copied 2:280/1 "), std::string::npos) << Row(run.screens[2], 6);
    EXPECT_EQ(Row(run.screens[3], 6).find("Copied"), std::string::npos);
    // On the card: its whole text, the long host unbroken.
    std::string rest = RawSent().substr(first.size());
    ASSERT_TRUE(rest.starts_with("\x1B]52;c;") && rest.ends_with("\x07")) << rest;
    CardSource source;
    std::vector<CardLine> lines;
    std::string problem;
    ListStore s;
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 280, 0);
    source = {&s.list, 3, "2:280/100", 2, 280, true};
    ASSERT_TRUE(BuildEntryCard(Config(), source, lines, problem));
    EXPECT_EQ(rest, "\x1B]52;c;" + Base64(CardText(lines)) + "\x07");
    EXPECT_NE(ScreenText(run.screens[5]).find("Copied the card of 2:280/100"), std::string::npos);
}

}  // namespace
