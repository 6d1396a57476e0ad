// The entry card's data: its lines from an entry's whole line with the
// flags' meanings, their wrapping, the copied text, the hub and the file
// facts, the checks before it is shown, and the whole line read past any
// text's capacity.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "catalog/card.h"
#include "catalog/kinds.h"
#include "catalog/levels.h"
#include "catalog/sort.h"
#include "tests/unit/test_catalog_card.h"
#include "tests/unit/test_catalog_fixture.h"

using namespace orblex;
using namespace catalog_test;
using namespace catalog_card;

namespace {

using Pairs_ = std::vector<std::pair<std::string, std::string>>;

// Flattens a card into plain label and value pairs in card order, so one comparison checks text,
// order and number of lines together. Labels may repeat ("Flag" does), so the pairs stay in a
// vector and not in a map.
Pairs_ Pairs(const std::vector<CardLine>& lines) {
    Pairs_ out;
    for (const CardLine& l : lines) out.emplace_back(l.Label, l.Value);
    return out;
}

// The whole card is compared at once, so a missing, extra or moved line fails too. An empty value
// marks a section heading ("Flags", "Internet", "Nodelist"); the lines after it belong to that
// section.
TEST(CardLines, EveryFieldAndFlagOfTheLineWithItsMeaning) {
    CardFacts facts;
    facts.Address = "2:280/101";
    facts.Hub = "2:280/100 Hub Hamburg";
    facts.FileName = "/lists/NODELIST.122";
    facts.FirstLine = ";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374";
    facts.LineNumber = 6;
    // The line end is added on purpose: it must not stick to the last flag, TXH. That flag's
    // letters count hours from A = 0, so X is 23:00 and H is 07:00. IBN:24555 carries its own
    // port, while the bare ITN falls back to 23.
    EXPECT_EQ(Pairs(ComposeCardLines(Nodelist()[5] + "\r\n", facts)),
              (Pairs_{{"Address", "2:280/101"},
                     {"Kind", "Node"},
                     {"System", "Elbe Box"},
                     {"Location", "Hamburg"},
                     {"Country", "Germany"},
                     {"Sysop", "Ida Elbe"},
                     {"Telephone", "49-40-5550003"},
                     {"Speed", "33600"},
                     {"Flags", ""},
                     {"Flag", "V34 - ITU-T V.34"},
                     {"Flag", "MO - mail only: takes no human callers"},
                     {"Flag", "INA:" + LongHost + " - internet address of the internet flags"},
                     {"Flag", "IBN:24555 - binkp over TCP"},
                     {"Flag", "ITN - telnet"},
                     {"Flag", "U - user flags follow"},
                     {"Flag", "ENC - accepts encrypted mail"},
                     {"Flag", "TXH - online 23:00 to 07:00 UTC"},
                     {"Internet", ""},
                     {"binkp", LongHost + " port 24555 (IBN:24555, host of INA)"},
                     {"telnet", LongHost + " port 23 (ITN, host of INA)"},
                     {"Hub", "2:280/100 Hub Hamburg"},
                     {"Nodelist", ""},
                     {"File", "/lists/NODELIST.122"},
                     {"Date", "Friday, May 2, 2014, day number 122"},
                     {"Line", "6"}}));
}

TEST(CardLines, WithoutInaTheSystemNameIsTheHostAndUnknownFlagsSaySo) {
    // Only the address is filled in; the empty hub and first line drive the "Hub" and "Date"
    // checks below.
    CardFacts facts;
    facts.Address = "2:281/2";
    // The suffix becomes one more flag behind ITN:2323, the last one of the line.
    Pairs_ lines = Pairs(ComposeCardLines(Nodelist()[8] + ",XYZ", facts));
    // Captures the variable by reference, so after the second card is assigned to it the same
    // helper searches that card. Label and value must both match exactly.
    auto has = [&](const std::string& label, const std::string& value) {
        return std::find(lines.begin(), lines.end(), std::make_pair(label, value)) != lines.end();
    };
    // The mirror of the first test's ports: here IBN is bare and takes 24554, while ITN names 2323
    // instead of the usual 23.
    EXPECT_TRUE(has("binkp", "fido.kiel.example port 24554 (IBN, host of the system name)"));
    EXPECT_TRUE(has("telnet", "fido.kiel.example port 2323 (ITN:2323, host of the system name)"));
    EXPECT_TRUE(has("Flag", "XYZ - not a flag of FTS-5001"));
    EXPECT_TRUE(has("Date", "not named in its first line"));
    // A missing hub leaves its line out; printed with an empty value it would look like a section
    // heading.
    EXPECT_FALSE(has("Hub", ""));
    // No flags: no flag section, and the internet section says there is no way in.
    lines = Pairs(ComposeCardLines("Pvt,102,Secret_Box,Hamburg,Moritz_Pvt,-Unpublished-,9600,", facts));
    EXPECT_FALSE(has("Flags", ""));
    EXPECT_TRUE(has("Kind", "Pvt"));
    // The country comes from the telephone's leading 49, not from the town: with "-Unpublished-"
    // in that field, Hamburg alone does not yield Germany.
    EXPECT_FALSE(has("Country", "Germany"));
    EXPECT_TRUE(has("Way in", "none in the flags"));
}

TEST(CardLines, TheKindOfEveryKeyword) {
    struct Case {
        const char* keyword;
        // The two switches matter where the keyword alone cannot decide: an empty keyword is a
        // Node, but a Point under a boss, and a Host is a Net unless it is itself a boss.
        bool boss, underBoss;
        const char* kind;
    } cases[] = {
        {"Zone", false, false, "Zone"},   {"REGION", false, false, "Region"}, {"Host", false, false, "Net"},
        {"Hub", false, false, "Hub"},     {"Pvt", false, false, "Pvt"},       {"Hold", false, false, "Hold"},
        {"Down", false, false, "Down"},   {"", false, false, "Node"},         {"Point", false, false, "Point"},
        {"", false, true, "Point"},       {"Host", true, false, "Boss"},      {"Boss", false, false, "Boss"},
    };
    for (const Case& c : cases) EXPECT_EQ(EntryKindName(c.keyword, c.boss, c.underBoss), c.kind) << c.keyword;
}

// Letter case is ignored but the whole word must match: "hostess" begins with a keyword and is
// still a Node. "point" gives Node here, although EntryKindName calls the same keyword "Point";
// the two functions are not interchangeable.
TEST(CardLines, TheKindOfAKeywordInAnyLetterCase) {
    const std::pair<const char*, EntryKind> cases[] = {
        {"zone", EntryKind::Zone}, {"Region", EntryKind::Region}, {"hOsT", EntryKind::Net},
        {"boss", EntryKind::Boss}, {"pvt", EntryKind::Pvt},       {"HOLD", EntryKind::Hold},
        {"down", EntryKind::Down}, {"hub", EntryKind::Hub},       {"point", EntryKind::Node},
        {"", EntryKind::Node},     {"hostess", EntryKind::Node},  {"a_keyword_longer_than_any", EntryKind::Node},
    };
    for (const auto& [keyword, kind] : cases) EXPECT_EQ(KindOfKeyword(keyword), kind) << keyword;
}

TEST(CardRows, LongValuesWrapInsideTheWidthUnderTheirLabel) {
    std::vector<CardLine> lines = {{"Address", "2:280/101"},
                                   {"Internet", ""},
                                   {"binkp", LongHost + " port 24555 (IBN:24555, host of INA)"},
                                   {"Flag", "a b c d e f g h i j k l m n o p q r s t u v w x y z"}};
    // The label column takes 9 of the 40 cells, which leaves 31 for the value. "a" to "p" with the
    // blanks between them is 16 + 15 = 31, so that row is exactly full and "q" starts the next.
    const std::size_t width = 40;
    std::vector<std::string> rows = CardRows(lines, width);
    // Labels in a column two wider than the longest label ("Address").
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], "Address  2:280/101");
    // "Internet" is longer than "Address" but is a heading without a value, so it does not widen
    // the label column; counted in, it would move the values one cell to the right. No blanks are
    // padded after it.
    EXPECT_EQ(rows[1], "Internet");
    std::string host;
    for (const std::string& row : rows) {
        EXPECT_LE(row.size(), width) << row;
        // Gathers the host's pieces: the labelled row, then continuation rows that start with its
        // "h", each without the 9 cells of the label column. A word wider than the column has to
        // be cut with nothing inserted, or the pieces would not join to the same name.
        if (row.starts_with("binkp    ") || (row.starts_with("         h"))) host += row.substr(9);
    }
    // The host comes back whole from its rows.
    EXPECT_EQ(host.substr(0, LongHost.size()), LongHost);
    // Blanks break a value: the letters wrap between words.
    EXPECT_EQ(rows[rows.size() - 2], "Flag     a b c d e f g h i j k l m n o p");
    EXPECT_EQ(rows.back(), "         q r s t u v w x y z");
    // The text to copy keeps each line whole.
    EXPECT_EQ(CardText({{"Address", "2:280/101"}, {"Internet", ""}}), "Address  2:280/101\nInternet\n");
    // Copied as UTF-8: code page 437 letters converted, line feeds kept.
    EXPECT_EQ(LinesToUtf8("M\x81nchen\n\x9A\n"), "M\xC3\xBCnchen\n\xC3\x9C\n");
    // A last line without a line feed gets none added.
    EXPECT_EQ(LinesToUtf8("a\nb"), "a\nb");
}

// These tests read real files through the index, unlike the ones above, which pass in everything
// they need, so the catalog is started before each.
class EntryCard : public ::testing::Test {
protected:
    void SetUp() override { StartCatalog(); }
};

TEST_F(EntryCard, TheHubOfANodeIsTheLastHubLineBeforeIt) {
    Home home("card-hub");
    home.AddNodelist(Lines(Nodelist()));
    home.WriteIndex();
    ListStore s;
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 280, 0);
    ASSERT_EQ(s.list.Count, 5u);   // the net's line, 1, 100, 101, 102
    // List indexes start at 1, which leaves 0 free to mean "no hub".
    EXPECT_EQ(HubOf(s.list, 1), 0u);
    EXPECT_EQ(HubOf(s.list, 2), 0u);   // before the hub: under the host
    EXPECT_EQ(HubOf(s.list, 3), 0u);   // the hub itself
    EXPECT_EQ(HubOf(s.list, 4), 3u);
    EXPECT_EQ(HubOf(s.list, 5), 3u);   // a Pvt node under the hub too
    // Sorted by name the hub is still found by its line.
    SortList(s.list, 2, 1, s.list.Count);
    // Sorting moves the entries, so the node and its hub are looked up again by number instead of
    // reusing 4 and 3.
    std::uint32_t elbe = 0, hub = 0;
    for (std::uint32_t i = 1; i <= s.list.Count; ++i) {
        if (s.list[i].Number == 101) elbe = i;
        if (s.list[i].Number == 100) hub = i;
    }
    EXPECT_EQ(HubOf(s.list, elbe), hub);
    // An index past the five entries is answered with 0 as well.
    EXPECT_EQ(HubOf(s.list, 99), 0u);
}

TEST_F(EntryCard, APointIsAPointWhereverASortPutsItsBoss) {
    Home home("card-boss");
    home.AddNodelist(Lines({
        ";A Nodelist for Friday",
        "Zone,2,Euro_Zone,Amsterdam,Erik_Euro,31-20-5550000,9600,CM",
        "Host,280,Hamburg_Net,Hamburg,Karl_Host,49-40-5550000,9600,CM,UBOSS:2:280/1027",
        ",5,Alster_BBS,Hamburg,Anna_Alster,49-40-5550001,9600,CM",
    }));
    home.WriteIndex();
    ListStore s;
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 280, 0);
    ASSERT_EQ(s.list.Count, 2u);
    // Builds a fresh card for the entry and picks its second line, the kind, which follows the
    // address line even when the address is empty. The size check keeps a failed build from being
    // indexed.
    auto kind = [&](std::uint32_t index) {
        CardSource source{&s.list, index, "", 2, 280, true};
        std::vector<CardLine> lines;
        std::string problem;
        EXPECT_TRUE(BuildEntryCard(Config(), source, lines, problem)) << problem;
        return lines.size() > 1 ? lines[1].Value : std::string("(none)");
    };
    EXPECT_EQ(kind(1), "Boss");
    EXPECT_EQ(kind(2), "Point");
    // Sorted by sysop name, the point comes first.
    std::swap(s.list[1], s.list[2]);
    EXPECT_EQ(kind(1), "Point");
    EXPECT_EQ(kind(2), "Boss");
}

TEST_F(EntryCard, ReadsTheWholeLineNowInTheFileWithItsFileDateAndLineNumber) {
    Home home("card-build");
    home.AddNodelist(Lines(Nodelist()));
    home.WriteIndex();
    ListStore s;
    LoadNodesOfNet(Config(), s.list, s.scan, 2, 280, 0);
    // Entry 4 is node 101, after the net's line, node 1 and hub 100. The expected hub and file
    // facts are not passed in here; BuildEntryCard has to find them itself.
    CardSource source{&s.list, 4, "2:280/101", 2, 280, true};
    std::vector<CardLine> lines;
    std::string problem;
    ASSERT_TRUE(BuildEntryCard(Config(), source, lines, problem)) << problem;
    Pairs_ pairs = Pairs(lines);
    // Returns the first match only, enough for labels that occur once. It reads the copy made
    // above, so the later checks convert the new lines again.
    auto value = [&](const std::string& label) {
        for (const auto& [l, v] : pairs)
            if (l == label) return v;
        return std::string("(none)");
    };
    EXPECT_EQ(value("binkp"), LongHost + " port 24555 (IBN:24555, host of INA)");
    EXPECT_EQ(value("Hub"), "2:280/100 Hub Hamburg");
    EXPECT_EQ(value("File"), home.NodelistPath(1));
    EXPECT_EQ(value("Date"), "Friday, May 2, 2014, day number 122");
    EXPECT_EQ(value("Line"), "6");
    // The net's own line, read by the net's number.
    source.Index = 1;
    source.Address = "2:280/0";
    ASSERT_TRUE(BuildEntryCard(Config(), source, lines, problem)) << problem;
    EXPECT_EQ(Pairs(lines)[1], std::make_pair(std::string("Kind"), std::string("Net")));
    EXPECT_EQ(Pairs(lines)[2], std::make_pair(std::string("System"), std::string("Hamburg Net")));

    // The file changed under the list: another line at the entry's offset
    // is not shown as the entry's.
    std::vector<std::string> changed = Nodelist();
    // ",101" and ",103" have the same length, so each later line keeps its offset and the index
    // still points at a line start. Only the number differs, and that alone must be enough to
    // refuse the card.
    changed[5] = ",103" + changed[5].substr(4);
    WriteFileBytes(home.NodelistPath(1), Lines(changed));
    source.Index = 4;
    EXPECT_FALSE(BuildEntryCard(Config(), source, lines, problem));
    EXPECT_EQ(problem, "The line of this entry has changed in the nodelist since the index was made.");
    // The vector still held the net's card from the previous call; a refusal has to empty it, so
    // that no old lines can be shown under the new entry.
    EXPECT_TRUE(lines.empty());
    // An entry the loaders found out of step with the index is not read at all.
    s.list[2].LineMismatch = true;
    source.Index = 2;
    EXPECT_FALSE(BuildEntryCard(Config(), source, lines, problem));
    EXPECT_EQ(problem, "The index no longer names this entry's line, so nothing is shown of it.");
}

TEST_F(EntryCard, AWholeLineIsReadPastAnyTextsCapacityAndCutOnlyPastTheLimit) {
    Home home("card-whole");
    // The flags alone reach the limit, so with the fields before them the line is sure to exceed
    // it.
    const std::string longLine = ",1,Box,Town,Sysop,1-2-3,9600,INA:" + std::string(WholeLineLimit, 'h');
    home.AddNodelist(Lines({";A header", ",2,Short,Town,Sysop,1-2-3,9600,CM", longLine, ",3,After,X,Y,1,300,"}));
    std::string line;
    bool whole = false;
    // The offset is in bytes and counts line ends: ";A header" is 9 bytes plus 2, so the next line
    // starts at 11. That line is 33 bytes plus 2, which puts the long one at 46.
    ASSERT_TRUE(ReadWholeNodelistLine(Config(), 1, 11, line, &whole));
    EXPECT_EQ(line, ",2,Short,Town,Sysop,1-2-3,9600,CM");
    EXPECT_TRUE(whole);
    ASSERT_TRUE(ReadWholeNodelistLine(Config(), 1, 46, line, &whole));
    EXPECT_EQ(line.size(), WholeLineLimit);
    EXPECT_EQ(line, longLine.substr(0, WholeLineLimit));
    // A cut line is still a successful read; only this flag tells the caller that the text is
    // incomplete.
    EXPECT_FALSE(whole);
    // Past the end and before the start: an empty line; no such nodelist: false.
    ASSERT_TRUE(ReadWholeNodelistLine(Config(), 1, 1 << 30, line, &whole));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(ReadWholeNodelistLine(Config(), 1, -1, line));
    EXPECT_EQ(line, "");
    // Only one nodelist was added, so number 2 does not exist. This is the one case here that
    // returns false, which keeps it apart from a bad offset.
    EXPECT_FALSE(ReadWholeNodelistLine(Config(), 2, 0, line));
}

}  // namespace
