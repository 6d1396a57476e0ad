// The lists' characters in the catalog: the entries of a UTF-8, a Latin-1
// and a code page 866 list in the code page the screen shows them in, the
// search in each set with its letter case folded, and the card with its
// copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/card.h"
#include "catalog/details.h"
#include "catalog/levels.h"
#include "catalog/search.h"
#include "tests/unit/test_catalog_charset_lists.h"
#include "tests/unit/test_catalog_fixture.h"
#include "text/charset.h"

using namespace orblex;
using namespace catalog_test;
using namespace charset_test;

namespace {

class Charsets : public ::testing::Test {
protected:
    void SetUp() override { StartCatalog(); }
};

// The text of an entry's field as the screen shows it, in UTF-8.
std::string Shown(const BrowserEntry& e, std::string_view field) { return TextToUtf8(field, EncodingOf(e.Page)); }

TEST_F(Charsets, AUtf8ListsNamesReadAsUtf8) {
    Home home("charset-utf8");
    home.AddNodelist(Lines(Utf8Lines));
    home.WriteIndex();
    ListStore s;
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 280, 0);
    ASSERT_EQ(s.list.Count, 4u);
    // One byte a character in code page 437: the column widths stay those
    // of the characters.
    EXPECT_EQ(s.list[1].Page, CodePage::Cp437);
    EXPECT_EQ(s.list[1].SysopName.str(), "Hans M\x81ller");
    EXPECT_EQ(Shown(s.list[1], s.list[1].SysopName.view()), "Hans M\xC3\xBCller");
    EXPECT_EQ(Shown(s.list[2], s.list[2].SystemName.view()), "Caf\xC3\xA9 BBS");
    EXPECT_EQ(Shown(s.list[2], s.list[2].SysopName.view()), "J\xC3\xBCrgen Wei\xC3\x9F");
    // What a wide row reads from the line is in the same page.
    EXPECT_EQ(ReadEntryColumns(Config(), s.list[2]).Location.str(), "M\x81nchen");
    // No Cyrillic in code page 437: the line is put in code page 866.
    EXPECT_EQ(s.list[3].Page, CodePage::Cp866);
    EXPECT_EQ(Shown(s.list[3], s.list[3].SystemName.view()),
              "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 BBS");
    EXPECT_EQ(s.list[3].SystemName.size(), 10u);
    // The plain line as it stands.
    EXPECT_EQ(s.list[4].Page, CodePage::Cp437);
    EXPECT_EQ(s.list[4].SystemName.str(), "Plain BBS");
}

TEST_F(Charsets, AListIsReadInItsNetworksCharacterSet) {
    Home home("charset-sets");
    home.AddNodelist(Lines(Latin1Lines));
    home.AddNodelist(Lines(Cp866Lines));
    home.WriteIndex();
    ListStore s;
    // Without a character set the bytes are code page 437: "ñ" shows "±".
    LoadNodesOfNet(Config(), s.list, s.scan, 3, 340, 0);
    ASSERT_EQ(s.list.Count, 2u);
    EXPECT_EQ(Shown(s.list[2], s.list[2].SysopName.view()), "Se\xC2\xB1or Pe\xC2\xB1" "a");

    Config().NodelistConfig.Networks[1].Charset = NodelistCharset::Latin1;
    Config().NodelistConfig.Networks[2].Charset = NodelistCharset::Cp866;
    LoadNodesOfNet(Config(), s.list, s.scan, 3, 340, 0);
    ASSERT_EQ(s.list.Count, 2u);
    EXPECT_EQ(s.list[2].Page, CodePage::Latin1);
    EXPECT_EQ(Shown(s.list[2], s.list[2].SysopName.view()), "Se\xC3\xB1or Pe\xC3\xB1" "a");
    EXPECT_EQ(Shown(s.list[1], ReadEntryColumns(Config(), s.list[1]).Location.view()), "Coru\xC3\xB1" "a");
    LoadNetsOfZone(Config(), s.list, s.scan, 3, 0);
    ASSERT_EQ(s.list.Count, 2u);
    EXPECT_EQ(Shown(s.list[2], s.list[2].SystemName.view()), "Red Espa\xC3\xB1" "a");

    LoadNodesOfNet(Config(), s.list, s.scan, 7, 5020, 0);
    ASSERT_EQ(s.list.Count, 2u);
    EXPECT_EQ(s.list[2].Page, CodePage::Cp866);
    EXPECT_EQ(Shown(s.list[2], s.list[2].SysopName.view()),
              "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2");   // Иван Петров
}

// The lines found, as "file:line number".
std::vector<std::string> Found(std::string_view text) {
    std::vector<std::string> out;
    for (const FoundEntry& e : FindEntries(Config(), text))
        out.push_back(std::to_string(e.FileNumber) + ":" + std::to_string(e.LineNumber));
    return out;
}

TEST_F(Charsets, TheSearchReadsEachLineInItsSetWithItsLetterCaseFolded) {
    Home home("charset-search");
    home.AddNodelist(Lines(Utf8Lines));
    home.AddNodelist(Lines(Latin1Lines));
    home.AddNodelist(Lines(Cp866Lines));
    home.WriteIndex();
    Config().NodelistConfig.Networks[2].Charset = NodelistCharset::Latin1;
    Config().NodelistConfig.Networks[3].Charset = NodelistCharset::Cp866;
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string text;
        V found;
    } cases[] = {
        {"UTF-8 text, UTF-8 line", "m\xC3\xBCnchen", {"1:2", "1:3"}},
        {"capitals of UTF-8", "M\xC3\x9CNCHEN", {"1:2", "1:3"}},
        {"the input box's code page 437 bytes", "m\x9Anchen", {"1:2", "1:3"}},
        {"an ASCII part of a UTF-8 word", "NCHEN", {"1:2", "1:3"}},
        {"ß as it is", "wei\xC3\x9F", {"1:3"}},
        {"Cyrillic in UTF-8 and in code page 866", "\xD0\xBC\xD0\xbe\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", {"1:4", "3:3"}},
        {"Cyrillic capitals", "\xD0\x98\xD0\x92\xD0\x90\xD0\x9D", {"3:3"}},   // ИВАН
        {"ñ in ISO 8859-1", "PE\xC3\x91" "A", {"2:3"}},   // PEÑA
        {"ñ from the input box (code page 437 A4h)", "pe\xA4" "a", {"2:3"}},
        {"é of a UTF-8 line is no E", "CAFE", {}},
        {"é in both", "caf\xC3\xA9", {"1:3"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Found(c.text), c.found) << c.what;
}

TEST_F(Charsets, AUtf8LineIsComparedByItsCharactersNotItsBytes) {
    // "Ăx" is C4h 82h 78h in UTF-8; as code page 437 bytes 82h is é, whose
    // capital in the case map is E: an ASCII search for "EX" matched it.
    std::string line = ",1,Some_BBS,Town,\xC4\x82xel_Sysop,1-2-3,9600,CM";
    EXPECT_FALSE(LineContainsText(line, "EX"));
    EXPECT_TRUE(LineContainsText(line, "xel"));
    EXPECT_TRUE(LineContainsText(line, "\xC4\x83" "XEL"));   // ăXEL
    // A line of code page 437 still folds as the case map does.
    EXPECT_TRUE(LineContainsText(",1,Some_BBS,Town,\x82xel_Sysop,1-2-3,9600,CM", "EX"));
}

TEST_F(Charsets, TheCardAndItsCopyHoldTheCharactersOfTheLine) {
    Home home("charset-card");
    home.AddNodelist(Lines(Utf8Lines));
    home.AddNodelist(Lines(Cp866Lines));
    home.WriteIndex();
    Config().NodelistConfig.Networks[2].Charset = NodelistCharset::Cp866;
    ListStore s;
    auto card = [&](std::uint16_t zone, std::uint16_t net, std::uint32_t index, CodePage& page) {
        LoadNodesOfNet(Config(), s.list, s.scan, zone, net, 0);
        CardSource source{&s.list, index, "", zone, net, true};
        std::vector<CardLine> lines;
        std::string problem;
        EXPECT_TRUE(BuildEntryCard(Config(), source, lines, problem, &page)) << problem;
        return LinesToUtf8(CardText(lines), page);
    };
    CodePage page = CodePage::Cp437;
    std::string text = card(2, 280, 2, page);
    EXPECT_EQ(page, CodePage::Cp437);
    EXPECT_NE(text.find("Sysop  J\xC3\xBCrgen Wei\xC3\x9F\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Location  M\xC3\xBCnchen\n"), std::string::npos) << text;
    text = card(7, 5020, 2, page);
    EXPECT_EQ(page, CodePage::Cp866);
    EXPECT_NE(text.find("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 BBS"), std::string::npos) << text;
}

}  // namespace
