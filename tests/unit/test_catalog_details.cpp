// The country table, the country of a telephone number and the address of
// the highlighted entry at every level.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalog/countries.h"
#include "catalog/details.h"
#include "tests/unit/test_catalog_fixture.h"

using namespace orblex;
using namespace catalog_test;

namespace {

// Rows are asked for out of order and mixed with codes that have no row, so the answer must come
// from a match on the code, not from its position. Code 35 falls between the rows for 34 and 36
// and must still give the fallback text.
TEST(CountryTable, CodesGiveTheirDescriptions) {
    struct Case {
        std::uint16_t code;
        const char* description;
    };
    // Some literals are split in two because a hex escape in C++ takes in every hex digit after
    // it: the "a" after \xA4 and the "e" after \x9B would become part of the escape.
    // "\x99sterreich" needs no split, as "s" is not a hex digit.
    const Case cases[] = {
        {1, "North America"},
        {972, "Israel"},
        {37, "Germany / Deutschland (former DDR)"},
        {49, "Germany / Deutschland"},
        {2, "French Canada / Quebec"},
        {3, "Latin America"},
        {785, "Middle East"},
        {31, "The Netherlands / Holland / Nederland"},
        {0, "Unknown country code"},
        {35, "Unknown country code"},
        {65535, "Unknown country code"},
        // Bytes of the PC code page above 127.
        {32, "Belgium / Belgi\x89 / Belgique"},
        {34, "Spain / Espa\xA4" "a"},
        {43, "Austria / \x99sterreich"},
        {298, "Faroe Islands / F\x91r\x9B" "erene"},
        {299, "Greenland / Gr\x9Bnland"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row; the
    // streamed code tells which one it was.
    for (const Case& c : cases) EXPECT_EQ(CountryName(c.code).str(), c.description) << c.code;
    // The size counts one byte per character: 13 for "Faroe Islands", 3 for " / " and 9 for the
    // native name make 25. The same text in UTF-8 would take 27, since its two accented letters
    // need two bytes each.
    EXPECT_EQ(CountryName(298).size(), 25u);
}

// The table as it first shipped, row by row: rows 1 to 81 keep their codes
// and their texts byte for byte, but for the three texts that were wrong
// for their code (1 was "United States / Canada", 381 "Yugoslavia", 389
// "Macedonia").
struct OldRow {
    std::uint16_t code;
    // Holds the raw code page bytes, compared byte for byte, so this source must keep the hex
    // escapes and not use accented letters.
    const char* description;
};
// The position in this array is the row number less one, so the order matters as much as the
// contents. The fixed bound makes an 82nd entry a compile error, but a removed entry would still
// compile and leave a last row with code 0 and a null description.
const OldRow FirstTable[81] = {
    {1, "North America"},
    {2, "French Canada / Quebec"},
    {3, "Latin America"},
    {7, "Russian Fed. etc. (former USSR)"},
    {20, "Egypt"},
    {27, "South Africa"},
    {30, "Greece / Hellas"},
    {31, "The Netherlands / Holland / Nederland"},
    {32, "Belgium / Belgi\x89 / Belgique"},
    {33, "France / Monaco / Andorra"},
    {34, "Spain / Espa\xA4" "a"},
    {36, "Hungary"},
    {37, "Germany / Deutschland (former DDR)"},
    {38, "Balkan states (former Yugoslavia)"},
    {39, "Italy / Italia"},
    {41, "Switzerland / Liechtenstein"},
    {42, "Czech Republic / Slovak Republic"},
    {43, "Austria / \x99" "sterreich"},
    {44, "Great Britain / UK"},
    {45, "Denmark / Danmark"},
    {46, "Sweden / Sverige"},
    {47, "Norway / Norge"},
    {48, "Poland / Polska"},
    {49, "Germany / Deutschland"},
    {51, "Peru"},
    {52, "Mexico"},
    {53, "Cuba"},
    {54, "Argentina"},
    {55, "Brazil / Brasil"},
    {56, "Chile"},
    {57, "Colombia"},
    {61, "Australia"},
    {64, "New Zealand"},
    {65, "Singapore"},
    {66, "Thailand"},
    {81, "Japan"},
    {82, "Korea"},
    {84, "Vietnam"},
    {86, "China"},
    {90, "Turkey / Turkiye"},
    {91, "India"},
    {92, "Pakistan"},
    {94, "Sri Lanka"},
    {98, "Iran"},
    {218, "Libya"},
    {250, "Rwanda"},
    {252, "Somalia"},
    {298, "Faroe Islands / F\x91r\x9B" "erene"},
    {299, "Greenland / Gr\x9Bnland"},
    {351, "Portugal"},
    {352, "Luxembourg"},
    {353, "Ireland / Eire"},
    {354, "Iceland / Island"},
    {356, "Malta"},
    {357, "Cyprus"},
    {358, "Finland / Suomi"},
    {359, "Bulgaria"},
    {370, "Lithuania"},
    {381, "Serbia"},
    {385, "Croatia"},
    {386, "Slovenia"},
    {387, "Bosnia-Hercegovina"},
    {389, "North Macedonia"},
    {500, "Falkland Islands"},
    {503, "El Salvador"},
    {505, "Nicaragua"},
    {506, "Costa Rica"},
    {509, "Haiti"},
    {591, "Bolivia"},
    {593, "Ecuador"},
    {785, "Middle East"},
    {852, "Hong Kong"},
    {880, "Bangladesh"},
    {886, "Taiwan"},
    {961, "Lebanon"},
    {962, "Jordan"},
    {964, "Iraq"},
    {965, "Kuwait"},
    {966, "Saudi Arabia"},
    {971, "United Arab Emirates"},
    {972, "Israel"},
};

// Each row is checked three ways: row to code, code back to row, and code to text. A row inserted
// among the first 81 would shift those after it and break the first two checks, even if every text
// were still found by its code.
TEST(CountryTable, TheFirst81RowsKeepTheirPlacesAndTexts) {
    for (std::uint8_t row = 1; row <= 81; ++row) {
        // Table rows count from 1 and the array from 0: row 48 is FirstTable[47], code 298.
        const OldRow& old = FirstTable[row - 1];
        // The row is a std::uint8_t, which a stream would print as a character; int(row) makes the
        // message show a number.
        EXPECT_EQ(CountryCodeAt(row), old.code) << "row " << int(row);
        EXPECT_EQ(CountryIndex(old.code), row) << old.code;
        EXPECT_EQ(CountryName(old.code).str(), old.description) << old.code;
    }
}

// Holds for the whole table, added rows included, so a new row is checked here without being
// listed in the test.
TEST(CountryTable, RowsAreNumberedWithDistinctCodesAndFitTheirWidth) {
    std::set<std::uint16_t> codes;
    // The counter is eight bits wide, so this loop ends only while CountryRows is below 255; at
    // 255 the row would wrap to 0 and start again. The check of row 255 at the end of the test
    // expects no country there.
    for (std::uint8_t row = 1; row <= CountryRows; ++row) {
        std::uint16_t code = CountryCodeAt(row);
        // insert gives false in second when the code is already in the set. A repeated code would
        // leave one of its two rows out of reach of a lookup by code.
        EXPECT_TRUE(codes.insert(code).second) << "code " << code << " twice";
        EXPECT_EQ(CountryIndex(code), row);
        // The limit is met exactly by "The Netherlands / Holland / Nederland": 15 + 3 + 7 + 3 + 9
        // = 37 bytes. A longer text in a new row fails here.
        EXPECT_LE(CountryDescription(row).size(), 37u);
        EXPECT_GT(CountryDescription(row).size(), 0u);
        // A row carrying the fallback text could not be told from a code that was not found.
        EXPECT_NE(CountryDescription(row).str(), "Unknown country code");
        EXPECT_LE(code, 999) << "a country code has at most three digits";
        // The added rows stand in code order after the first 81.
        if (row > 82) {
            // The first pair compared is rows 82 and 83. Row 82 is not compared with row 81,
            // because the order starts afresh there: row 81 holds 972, while added codes such as
            // 40 are far lower.
            EXPECT_LT(CountryCodeAt(row - 1), code) << "row " << int(row);
        }
    }
    EXPECT_EQ(codes.size(), std::size_t{CountryRows});
    EXPECT_EQ(CountryCodeAt(1), 1);
    EXPECT_EQ(CountryCodeAt(48), 298);
    EXPECT_EQ(CountryCodeAt(81), 972);
    // Row 0 and code 0 both stand for "none". A row outside the table gives code 0, just as a code
    // without a row gives index 0.
    EXPECT_EQ(CountryCodeAt(0), 0);
    EXPECT_EQ(CountryCodeAt(CountryRows + 1), 0);
    EXPECT_EQ(CountryIndex(35), 0);
    // Together with the line above this covers the path of an unlisted code: 35 gives index 0, and
    // row 0 gives the fallback text.
    EXPECT_EQ(CountryDescription(0).str(), "Unknown country code");
    EXPECT_EQ(CountryDescription(CountryRows + 1).str(), "Unknown country code");
    // 255 is the largest row an eight-bit number can hold, so the bounds check must cover
    // everything above the last row and not just the one after it.
    EXPECT_EQ(CountryDescription(255).str(), "Unknown country code");
}

TEST(CountryTable, CodesInUseTodayHaveTheirCountry) {
    struct Case {
        std::uint16_t code;
        const char* description;
    };
    // The gaps are chosen next to codes in use: 384 lies between 383 and 385, and 997 between 996
    // and 998. A lookup that took the nearest row would name a country for them.
    const Case cases[] = {
        {380, "Ukraine"},        {375, "Belarus"},         {370, "Lithuania"},
        {371, "Latvia"},         {372, "Estonia"},         {373, "Moldova"},
        {40, "Romania"},         {63, "Philippines"},      {420, "Czech Republic"},
        {421, "Slovakia"},       {381, "Serbia"},      {382, "Montenegro"},
        {383, "Kosovo"},         {385, "Croatia"},         {386, "Slovenia"},
        {387, "Bosnia-Hercegovina"}, {389, "North Macedonia"},   {994, "Azerbaijan"},
        {995, "Georgia"},        {996, "Kyrgyzstan"},      {998, "Uzbekistan"},
        {992, "Tajikistan"},     {993, "Turkmenistan"},    {374, "Armenia"},
        {60, "Malaysia"},        {62, "Indonesia"},        {58, "Venezuela"},
        {502, "Guatemala"},      {212, "Morocco / Western Sahara"},
        {243, "Democratic Republic of the Congo"},
        // Codes no country holds.
        {384, "Unknown country code"}, {388, "Unknown country code"},
        {997, "Unknown country code"}, {999, "Unknown country code"},
        {0, "Unknown country code"},   {10, "Unknown country code"},
    };
    for (const Case& c : cases) EXPECT_EQ(CountryName(c.code).str(), c.description) << c.code;
}

// Date 0 stands for a list whose date is not known. The answers are then those of the latest state
// of affairs: 38 gives Serbia and 42-2 the Czech Republic, not the wider texts that the table has
// for 38 and 42.
TEST(TelephoneCountry, TheCodeBeforeTheFirstDashInAListOfNoDate) {
    struct Case {
        const char* telephone;
        // An empty text means that no country code could be read at all; "Unknown country code"
        // means that one was read but belongs to no country.
        const char* added;
    };
    // "Germany " and "Finland " end in a blank because the expected text is the table's text up to
    // its slash. The blank is part of the comparison, so trimming it on one side alone would fail.
    // The code must be one to three digits directly before the first dash, so "+49-30-000" and
    // "1234-0000" give nothing. 65543 is 65536 + 7: kept in 16 bits it would wrap to 7 and pass
    // for Russia.
    const Case cases[] = {
        // Rows of the first table.
        {"49-30-000000", "Germany "},
        {"358-0-000000", "Finland "},
        {"31-20-000", "The Netherlands "},
        {"972-3-000000", "Israel"},
        // North America: one digit, the area code after the dash.
        {"1-800-000-0000", "North America"},
        {"1-416-000-0000", "Canada"},
        {"1-212-000-0000", "United States"},
        // One digit for Russia and its neighbours.
        {"7-095-000", "Russian Fed. etc. (former USSR)"},
        {"7-3412-00-00-00", "Russian Fed. etc. (former USSR)"},
        // Codes that begin other codes are compared whole.
        {"3-1-1", "Latin America"},
        {"37-1-1", "Germany "},
        {"370-5-000", "Lithuania"},
        {"371-0-000", "Latvia"},
        {"38-1-1", "Serbia"},
        {"381-11-000", "Serbia"},
        {"382-20-000", "Montenegro"},
        {"42-2-000", "Czech Republic"},
        {"420-2-000", "Czech Republic"},
        {"421-2-000", "Slovakia"},
        {"4-1-1", "Unknown country code"},
        {"40-21-000", "Romania"},
        // Codes the first table lacked.
        {"380-44-000", "Ukraine"},
        {"375-17-000", "Belarus"},
        {"373-22-000", "Moldova"},
        {"63-2-000", "Philippines"},
        {"998-71-000", "Uzbekistan"},
        // No number before the dash: no country at all.
        {"-Unpublished-", ""},
        {"-", ""},
        {"x7-1", ""},
        {"+49-30-000", ""},
        // A number, but no country's.
        {"000-000-000", "Unknown country code"},
        {"00-00-000", "Unknown country code"},
        {"384-1", "Unknown country code"},
        // No code of one to three digits before the first dash.
        {"0300000", ""},
        {"1234-0000", ""},
        {"65543-1", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TelephoneCountry(c.telephone, 0).str(), c.added) << c.telephone;
}

// Numbers as the real nodelists of 1986 to 2026 write them (invented
// here, each of the form found there), with the date of the list they
// come from.
TEST(TelephoneCountry, TheWholeNumberAndTheDateOfItsList) {
    struct Case {
        const char* telephone;
        // The date is written as year, month and day in one decimal number, so comparing two of
        // them as integers puts them in calendar order.
        std::uint32_t date;
        const char* added;
    };
    // Many numbers appear twice with dates on either side of a change: 7-0142 is the Soviet Union
    // on 19910801 and Estonia on 19911004, and 42-7 is Czechoslovakia in 1992 and Slovakia in
    // 1996. Dashes inside the area code must not matter, so 7-3272-55 and 7-327-2550100 agree, and
    // 7-01-72 is read as 0172. An area code that is cut short or not assigned, as in 1-41 and
    // 1-555, falls back to North America.
    const Case cases[] = {
        // North America by area code, in every year.
        {"1-415-555-0100", 19861003, "United States"},
        {"1-808-555-0100", 19861003, "United States"},
        {"1-907-555-0100", 19861003, "United States"},
        {"1-416-555-0100", 19861003, "Canada"},
        {"1-604-555-0100", 19890804, "Canada"},
        {"1-613-555-0100", 19961227, "Canada"},
        {"1-403-555-0100", 19961227, "Canada"},
        {"1-819-555-0100", 19890804, "Canada"},
        {"1-905-555-0100", 19961227, "Canada"},
        {"1-250-555-0100", 19961227, "Canada"},
        {"1-780-555-0100", 20090102, "Canada"},
        {"1-647-555-0100", 20090102, "Canada"},
        {"1-860-555-0100", 19961227, "United States"},
        {"1-972-555-0100", 19961227, "United States"},
        {"1-256-555-0100", 20140502, "United States"},
        {"1-787-555-0100", 19961227, "Puerto Rico"},
        {"1-441-555-0100", 19961227, "Bermuda"},
        {"1-809-555-0100", 19890804, "Caribbean (area code 809)"},
        {"1-809-779-0100", 19961227, "Caribbean (area code 809)"},
        {"1-809-555-0100", 20090102, "Dominican Republic"},
        {"1-809-555-0100", 0, "Dominican Republic"},
        {"1-671-555-0100", 20090102, "Guam"},
        {"1-684-555-0100", 20090102, "American Samoa"},
        {"1-868-555-0100", 20090102, "Trinidad and Tobago"},
        {"1-000-000-0000", 20090102, "North America"},
        {"1-555-000-0000", 20090102, "North America"},
        {"1-41", 20090102, "North America"},
        // +7: Russia, Kazakhstan's old and new codes, and the republics that
        // dialled +7 before their own codes.
        {"7-095-555-0100", 19961227, "Russian Fed. etc. (former USSR)"},
        {"7-812-555-0100", 19961227, "Russian Fed. etc. (former USSR)"},
        {"7-3012-55-01-00", 19961227, "Russian Fed. etc. (former USSR)"},
        {"7-3412-55-01-00", 20090102, "Russian Fed. etc. (former USSR)"},
        {"7-0112-55-01-00", 19961227, "Russian Fed. etc. (former USSR)"},
        {"7-495-555-0100", 20090102, "Russian Fed. etc. (former USSR)"},
        {"7-3272-55-01-00", 19961227, "Kazakhstan"},
        {"7-327-2550100", 19961227, "Kazakhstan"},
        {"7-321-2550100", 19961227, "Kazakhstan"},
        {"7-3172-55-01-00", 19961227, "Kazakhstan"},
        {"7-3152-55-01-00", 20090102, "Kazakhstan"},
        {"7-318-2550100", 20090102, "Kazakhstan"},
        {"7-727-2550100", 20090102, "Kazakhstan"},
        {"7-7172-55-01-00", 20140502, "Kazakhstan"},
        {"7-3272-55-01-00", 19900803, "Soviet Union"},
        {"7-095-555-0100", 19900803, "Soviet Union"},
        {"7-331-2550100", 19961227, "Kyrgyzstan"},
        {"7-363-2550100", 19961227, "Turkmenistan"},
        {"7-3712-55-01-00", 19961227, "Uzbekistan"},
        {"7-3772-55-01-00", 19961227, "Tajikistan"},
        {"7-01-72-55-01-00", 19961227, "Belarus"},
        {"7-044-555-0100", 19920501, "Ukraine"},
        {"7-8832-55-01-00", 19961227, "Georgia"},
        {"7-0142-55-01-00", 19911004, "Estonia"},
        {"7-0142-55-01-00", 19910801, "Soviet Union"},
        // Czechoslovakia's 42, split at the start of 1993 by area code.
        {"42-2-5550100", 19961227, "Czech Republic"},
        {"42-5-5550100", 19961227, "Czech Republic"},
        {"42-69-550100", 19961227, "Czech Republic"},
        {"42-7-5550100", 19961227, "Slovakia"},
        {"42-95-550100", 19961227, "Slovakia"},
        {"42-7-5550100", 19920601, "Czechoslovakia"},
        {"420-544-550100", 20140502, "Czech Republic"},
        // Yugoslavia's 38 and 381, and the codes that followed.
        {"38-41-550100", 19900803, "Yugoslavia"},
        {"38-41-550100", 19961227, "Croatia"},
        {"38-61-550100", 19961227, "Slovenia"},
        {"38-71-550100", 19911004, "Yugoslavia"},
        {"38-71-550100", 19961227, "Bosnia-Hercegovina"},
        {"38-91-550100", 19961227, "Macedonia"},
        {"38-11-550100", 19961227, "Yugoslavia"},
        {"381-11-550100", 19961227, "Yugoslavia"},
        {"381-11-550100", 20040102, "Serbia and Montenegro"},
        {"381-11-550100", 20090102, "Serbia"},
        {"381-81-550100", 20090102, "Montenegro"},
        {"385-1-5550100", 19961227, "Croatia"},
        {"386-61-550100", 20090102, "Slovenia"},
        {"389-91-550100", 19961227, "Macedonia"},
        {"389-2-5550100", 20260717, "North Macedonia"},
        // Germany, before and after 3 October 1990.
        {"37-2-5550100", 19900803, "German Democratic Republic"},
        {"37-2-5550100", 19961227, "Germany "},
        {"49-30-5550100", 19961227, "Germany "},
        // Codes withdrawn since.
        {"671-472-0100", 19961227, "Guam"},
        {"670-234-0100", 19961227, "Northern Mariana Islands"},
        {"670-390-0100", 20090102, "East Timor (Timor-Leste)"},
        {"684-633-0100", 19961227, "American Samoa"},
        {"969-2-550100", 19890804, "South Yemen"},
        {"969-2-550100", 19961227, "Yemen"},
        {"967-1-550100", 19890804, "North Yemen"},
        {"599-9-550100", 20090102, "Netherlands Antilles"},
        {"599-9-550100", 20140502, "Curacao "},
        {"599-5-550100", 20140502, "Sint Maarten"},
        {"871-55-0100", 19961227, "Inmarsat"},
        {"41-75-5550100", 19961227, "Liechtenstein"},
        {"41-1-5550100", 19961227, "Switzerland "},
        // Codes that were and are one country's.
        {"358-0-5550100", 19861003, "Finland "},
        {"61-2-5550100", 19861003, "Australia"},
        {"852-5-550100", 19861003, "Hong Kong"},
        {"886-2-5550100", 19890804, "Taiwan"},
        {"380-44-550100", 19961227, "Ukraine"},
        {"375-172-50100", 19961227, "Belarus"},
        {"372-6-550100", 19961227, "Estonia"},
        {"998-71-550100", 20090102, "Uzbekistan"},
        {"36-1-5550100", 20260717, "Hungary"},
        // What is no number of a country.
        {"000-0-000000", 20090102, "Unknown country code"},
        {"00-00-000000", 20140502, "Unknown country code"},
        {"615-752-0100", 20140502, "Unknown country code"},
        {"-Unpublished-", 19961227, ""},
        {"Unpublished", 20260717, ""},
    };
    // The message gives the date too, because the same telephone number stands in several cases
    // and would not identify one by itself.
    for (const Case& c : cases)
        EXPECT_EQ(TelephoneCountry(c.telephone, c.date).str(), c.added) << c.telephone << " in " << c.date;
}

// Fills an entry list by hand, with no nodelist or index behind it, so the addresses depend only
// on the entries and on the level, zone and net passed in.
class Details : public ::testing::Test {
protected:
    ListStore store;
    // googletest builds a new fixture for each test, and clearing the list here makes the first
    // entry added take place 1.
    void SetUp() override {
        StartCatalog();
        ClearEntryList(store.list);
    }
    // The boss numbers default to 0, which suits entries that are no Boss line; only Boss entries
    // in these tests pass them.
    BrowserEntry& Add(std::uint16_t number, EntryKind kind, std::uint16_t bossNet = 0, std::uint16_t bossNode = 0) {
        return store.Add(number, kind, bossNet, bossNode);
    }
    // The index is the entry's place in the list, counted from 1. Level 1 lists zones, level 2 the
    // nets of a zone and level 3 the nodes of a net or the points of a boss.
    std::string Address(std::uint8_t level, std::uint16_t zone, std::uint16_t net, std::int32_t index) {
        return ComposeAddress(level, zone, net, store.list, index).str();
    }
};

TEST_F(Details, AddressesOfEveryLevel) {
    Add(2, EntryKind::Zone);
    // At the zone level the zone and net arguments are 0 and play no part: the entry's number 2
    // serves as both zone and net, giving 2:2/0.
    EXPECT_EQ(Address(1, 0, 0, 1), "2:2/0");

    ClearEntryList(store.list);
    Add(280, EntryKind::Net);
    // The entry's own number, 281, differs on purpose from its boss net, 280. The expected
    // 2:280/1027 shows that a Boss entry takes its address from the boss fields and not from its
    // number.
    Add(281, EntryKind::Boss, 280, 1027);
    Add(24, EntryKind::Region);
    Add(65535, EntryKind::Net);
    EXPECT_EQ(Address(2, 2, 0, 1), "2:280/0");
    EXPECT_EQ(Address(2, 2, 0, 2), "2:280/1027");
    EXPECT_EQ(Address(2, 2, 0, 3), "2:24/0");
    // The largest 16-bit value in both parts, which takes five digits each and must come out
    // neither cut nor negative.
    EXPECT_EQ(Address(2, 65535, 0, 4), "65535:65535/0");

    ClearEntryList(store.list);
    Add(0, EntryKind::Net);
    Add(5, EntryKind::Node);
    // Without a Boss entry in the list, the numbers at this level are nodes of the net passed in,
    // and the point part is 0.
    EXPECT_EQ(Address(3, 2, 280, 1), "2:280/0.0");
    EXPECT_EQ(Address(3, 2, 280, 2), "2:280/5.0");

    ClearEntryList(store.list);
    Add(0, EntryKind::Boss, 280, 1027);
    Add(5, EntryKind::Node);
    // The entry numbered 5 is added exactly as before, yet now reads as point 5 of node 1027
    // instead of node 5. Only the Boss entry in the same list makes the difference, so the address
    // of one entry cannot be worked out from that entry alone.
    EXPECT_EQ(Address(3, 2, 280, 1), "2:280/1027.0");
    EXPECT_EQ(Address(3, 2, 280, 2), "2:280/1027.5");

    // A boss entry that a sort by name moved away from the first place
    // still gives its points their address.
    std::swap(store.list[1], store.list[2]);
    // Place 1 now holds the point and place 2 the boss, so the boss has to be found by its kind
    // and not by being first.
    EXPECT_EQ(Address(3, 2, 280, 1), "2:280/1027.5");
    EXPECT_EQ(Address(3, 2, 280, 2), "2:280/1027.0");

    // An empty list reads as the all-zero entry.
    ClearEntryList(store.list);
    EXPECT_EQ(Address(1, 0, 0, 1), "0:0/0");
    // With no Boss entry to find, the number 0 is read as a node, so this gives 280/0.0 and not a
    // point address.
    EXPECT_EQ(Address(3, 2, 280, 1), "2:280/0.0");

    // Every place of a long level has its address, under the net's boss.
    ClearEntryList(store.list);
    Add(0, EntryKind::Boss, 280, 1027);
    // The boss takes place 1 and node n takes place n + 1, so place 801 holds 800 and place 40000
    // holds 39999. That is beyond 32767, so an index or count kept in a signed 16-bit number would
    // fail here.
    for (std::uint16_t n = 1; n < 40000; ++n) Add(n, EntryKind::Node);
    EXPECT_EQ(Address(3, 2, 280, 801), "2:280/1027.800");
    EXPECT_EQ(Address(3, 2, 280, 40000), "2:280/1027.39999");
    // Unlike in the empty list above, the boss is still found here, so the zero number becomes
    // point 0 of node 1027.
    EXPECT_EQ(Address(3, 2, 280, 40001), "2:280/1027.0") << "past the end reads as the all-zero entry";
}

}  // namespace
