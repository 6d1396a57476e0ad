// What --lookup and --find print of a UTF-8, a Latin-1 and a code page 866
// list: the characters as the list wrote them, in UTF-8, in the block, the
// JSON and the row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/lookup.h"
#include "catalog/search.h"
#include "driver/query_commands.h"
#include "tests/unit/test_catalog_charset_lists.h"
#include "tests/unit/test_catalog_fixture.h"

using namespace orblex;
using namespace catalog_test;
using namespace charset_test;

namespace {

class QueryCharsets : public ::testing::Test {
protected:
    void SetUp() override {
        StartCatalog();
        home = std::make_unique<Home>("query-charsets");
        home->AddNodelist(Lines(Utf8Lines));
        home->AddNodelist(Lines(Latin1Lines));
        home->AddNodelist(Lines(Cp866Lines));
        home->WriteIndex();
        Config().NodelistConfig.Networks[2].Charset = NodelistCharset::Latin1;
        Config().NodelistConfig.Networks[3].Charset = NodelistCharset::Cp866;
    }
    std::unique_ptr<Home> home;
};

FoundEntry LookUp(const std::string& address) {
    TypedAddress typed;
    EXPECT_TRUE(ParseFullAddress(address, typed));
    std::vector<FoundEntry> found = LookupAddress(Config(), typed);
    EXPECT_EQ(found.size(), 1u) << address;
    return found.empty() ? FoundEntry{} : found[0];
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(QueryCharsets, LookupPrintsTheCharactersAsTheListWroteThem) {
    FoundEntry munich = LookUp("2:280/1");
    std::string block = EntryBlock(munich, EntrySource{"NL1.TXT", "", ""});
    EXPECT_TRUE(Holds(block, "System:    Caf\xC3\xA9 BBS\n")) << block;
    EXPECT_TRUE(Holds(block, "Location:  M\xC3\xBCnchen, Germany\n")) << block;
    EXPECT_TRUE(Holds(block, "Sysop:     J\xC3\xBCrgen Wei\xC3\x9F\n")) << block;
    std::string json = EntryJson(munich, EntrySource{"NL1.TXT", "", ""});
    EXPECT_TRUE(Holds(json, "\"location\":\"M\xC3\xBCnchen\"")) << json;

    FoundEntry pena = LookUp("3:340/1");
    block = EntryBlock(pena, EntrySource{"NL2.TXT", "", ""});
    EXPECT_TRUE(Holds(block, "Sysop:     Se\xC3\xB1or Pe\xC3\xB1" "a\n")) << block;   // not "Se±or Pe±a"
    EXPECT_TRUE(Holds(EntryJson(pena, EntrySource{"NL2.TXT", "", ""}), "\"location\":\"Logro\xC3\xB1o\""));

    FoundEntry moscow = LookUp("7:5020/1");
    block = EntryBlock(moscow, EntrySource{"NL3.TXT", "", ""});
    EXPECT_TRUE(Holds(block, "Location:  \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0, Russian Fed. etc. (former USSR)\n")) << block;
    EXPECT_TRUE(Holds(EntryJson(moscow, EntrySource{"NL3.TXT", "", ""}),
                      "\"sysop\":\"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2\""));
}

TEST_F(QueryCharsets, FindTakesTheTextAsTypedAndPadsItsColumnsByCharacters) {
    // A Cyrillic text has no byte in code page 437; it finds the UTF-8 line
    // and the code page 866 line.
    std::vector<FoundEntry> found = FindEntries(Config(), "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90");   // МОСКВА
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].FileNumber, 1);
    EXPECT_EQ(found[1].FileNumber, 3);
    std::string row = FindRow(found[1]);
    // Sysop in a column of 26 characters, the system in one of 30.
    const std::string sysop = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2";
    const std::string system = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 BBS";
    EXPECT_TRUE(Holds(row, sysop + std::string(26 - 11, ' ') + system + std::string(30 - 10, ' '))) << row;
}

}  // namespace
