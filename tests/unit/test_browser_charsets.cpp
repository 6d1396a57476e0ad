// The browser shows a list's characters as the list wrote them: the rows
// of a UTF-8 list and of a code page 866 list, and the details of the
// entry under the bar, read from the cells in their code pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_cells.h"
#include "tests/unit/test_browser_session.h"
#include "tests/unit/test_catalog_charset_lists.h"

using namespace orblex;
using namespace browser_session;
using namespace charset_test;

namespace {

// Every screen before a key, as the terminal shows it.
std::vector<std::string>& Shown() {
    static std::vector<std::string> shown;
    return shown;
}
// Whether the cells kept code pages at each screen.
std::vector<bool>& PagesKept() {
    static std::vector<bool> kept;
    return kept;
}
void TakeGlyphs() {
    PagesKept().push_back(VideoPages() != nullptr);
    std::string screen;
    for (int y = 1; y <= VideoRows(); ++y) screen += RowGlyphs(y) + "\n";
    Shown().push_back(screen);
    TakeScreen();
}

class BrowserCharsets : public BrowserKeys {
protected:
    void SetUp() override {
        BrowserKeys::SetUp();
        Shown().clear();
        PagesKept().clear();
        KeyHooks().PreKeyHook = &TakeGlyphs;
    }
};

bool Holds(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

TEST_F(BrowserCharsets, TheNodesOfAUtf8NetReadAsWritten) {
    browser_test::Home home("browse-utf8");
    home.AddNodelist(catalog_test::Lines(Utf8Lines));
    home.WriteIndex();
    // Into zone 2, down to net 280, into its nodes, down to node 1.
    Browse({{Right}, {Down}, {Right}, {Down}, {Esc}});
    ASSERT_GE(Shown().size(), 5u);
    const std::string& nodes = Shown()[4];
    EXPECT_TRUE(Holds(nodes, "Hans M\xC3\xBCller")) << nodes;
    EXPECT_TRUE(Holds(nodes, "J\xC3\xBCrgen Wei\xC3\x9F")) << nodes;
    EXPECT_TRUE(Holds(nodes, "Caf\xC3\xA9 BBS")) << nodes;
    // The Cyrillic system name, which code page 437 cannot show.
    EXPECT_TRUE(Holds(nodes, "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 BBS")) << nodes;
    // The details of node 1 under the bar.
    EXPECT_TRUE(Holds(nodes, "M\xC3\xBCnchen, Germany")) << nodes;
}

TEST_F(BrowserCharsets, AListWithoutBytesAbove127KeepsNoCodePagesInTheCells) {
    // The fast path of every ASCII list: the cells and the window saves
    // carry no pages at all, down to the nodes and their details.
    browser_test::Home home("browse-ascii");
    home.AddNodelist(catalog_test::Lines({Utf8Lines[0], "Host,280,Plain_Net,Town,Host_Sysop,49-89-111111,9600,CM",
                                          Utf8Lines[4]}));
    home.WriteIndex();
    Browse({{Right}, {Down}, {Right}, {Down}, {Esc}});
    ASSERT_GE(PagesKept().size(), 5u);
    EXPECT_TRUE(Holds(Shown()[4], "Plain Sysop")) << Shown()[4];
    for (std::size_t k = 0; k < PagesKept().size(); ++k) EXPECT_FALSE(PagesKept()[k]) << "screen " << k;
}

TEST_F(BrowserCharsets, APickedSysopOfALatin1ListKeepsItsLetters) {
    browser_test::Home home("browse-pick-latin1");
    home.AddNodelist(catalog_test::Lines(Latin1Lines));
    home.WriteIndex();
    Config().NodelistConfig.Networks[1].Charset = NodelistCharset::Latin1;
    Session run = Browse({{Right}, {Down}, {Right}, {Down}, {Enter}});
    // Code page 437 bytes (A4h is its ñ): "Señor Peña", not "Se±or Pe±a".
    EXPECT_EQ(run.name.str(), "Se\xA4or Pe\xA4" "a");
    EXPECT_EQ(run.address, "3:340/1");
}

TEST_F(BrowserCharsets, ACodePage866ListShowsCyrillic) {
    browser_test::Home home("browse-866");
    home.AddNodelist(catalog_test::Lines(Cp866Lines));
    home.WriteIndex();
    Config().NodelistConfig.Networks[1].Charset = NodelistCharset::Cp866;
    Browse({{Right}, {Down}, {Right}, {Down}, {Esc}});
    ASSERT_GE(Shown().size(), 5u);
    const std::string& nodes = Shown()[4];
    EXPECT_TRUE(PagesKept()[4]);
    EXPECT_TRUE(Holds(nodes, "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2")) << nodes;
    EXPECT_TRUE(Holds(nodes, "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0, Russian")) << nodes;
}

}  // namespace
