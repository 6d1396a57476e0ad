// The country of an entry is the same on every screen: the details row,
// the card, --lookup's block and JSON and --find's JSON, each decided by
// the whole number and by the date in the first line of the entry's
// nodelist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/card.h"
#include "catalog/details.h"
#include "catalog/lookup.h"
#include "driver/query_commands.h"
#include "nodelist/config.h"
#include "tests/unit/test_browser_fixture.h"

using namespace orblex;
using namespace browser_test;

namespace {

// The commands read the configuration in the test's home (ORBLEX_HOME).
class Countries : public ::testing::Test {
protected:
    SavedEnvironment saved{"ORBLEX_HOME"};
    void SetUp() override { StartScreen(80, 25); }
    void TearDown() override { StopScreen(); }
};

std::string Nodelist(const std::string& date) {
    return Lines({
        ";A FidoNet Nodelist for " + date + " -- Day number 1",
        "Zone,1,Invented_Zone,Somewhere,Zed,1-212-5550000,9600,CM",
        "Host,250,Invented_Net,Somewhere,Hostie,1-212-5550001,9600,CM",
        ",1,North_Box,Lakeport,Ann_One,1-416-555-0101,9600,",
        ",2,Danube_Box,Riverton,Bob_Two,42-7-5550102,9600,",
        ",3,Island_Box,Harbour,Cid_Three,671-472-0103,9600,",
        ",4,Steppe_Box,Hilltown,Dee_Four,7-3272-550104,9600,",
        ",5,Bay_Box,Baytown,Eve_Five,1-809-555-0105,9600,",
    });
}

// What each screen shows as the country of node 1:250/number.
struct Shown {
    std::string details, card, block, lookupJson, findJson;
};

std::string After(const std::string& text, const std::string& start, const std::string& end) {
    std::size_t at = text.find(start);
    if (at == std::string::npos) return "(no " + start + ")";
    at += start.size();
    return text.substr(at, text.find(end, at) - at);
}

Shown CountryShown(std::uint16_t number) {
    Shown shown;
    const std::string address = "1:250/" + std::to_string(number);
    ListStore s;
    LoadNodesOfNet(Config(), s.list, s.scan, 1, 250, 0);
    std::uint32_t index = 0;
    for (std::uint32_t i = 1; i <= s.list.Count; ++i)
        if (s.list[i].Number == number) index = i;
    if (index == 0) return shown;
    EntryDetails details;
    if (ReadEntryDetails(Config(), s.list[index], 76, details)) {
        std::string location = details.Location.str();
        shown.details = location.substr(location.find(", ") + 2);
    }
    CardSource source{&s.list, index, address, 1, 250, true};
    std::vector<CardLine> lines;
    std::string problem;
    if (BuildEntryCard(Config(), source, lines, problem)) {
        for (const CardLine& line : lines)
            if (line.Label == "Country") shown.card = line.Value;
    }
    testing::internal::CaptureStdout();
    RunLookupCommand(Config(), {address}, AnswerForm{false, nullptr});
    shown.block = After(testing::internal::GetCapturedStdout(), "Location:  ", "\n");
    shown.block = shown.block.substr(shown.block.find(", ") + 2);
    testing::internal::CaptureStdout();
    RunLookupCommand(Config(), {address}, AnswerForm{true, nullptr});
    shown.lookupJson = After(testing::internal::GetCapturedStdout(), "\"country\":\"", "\"");
    testing::internal::CaptureStdout();
    const char* systems[] = {"North Box", "Danube Box", "Island Box", "Steppe Box", "Bay Box"};
    RunFindCommand(Config(), systems[number - 1], AnswerForm{true, nullptr});
    shown.findJson = After(testing::internal::GetCapturedStdout(), "\"country\":\"", "\"");
    return shown;
}

TEST_F(Countries, EveryScreenShowsTheCountryOfTheNumberAndTheListsDate) {
    struct Case {
        const char* date;
        std::uint16_t number;
        const char* country;
    } cases[] = {
        {"Friday, December 27, 1996", 1, "Canada"},
        {"Friday, December 27, 1996", 2, "Slovakia"},
        {"Friday, December 27, 1996", 3, "Guam"},
        {"Friday, December 27, 1996", 4, "Kazakhstan"},
        {"Friday, December 27, 1996", 5, "Caribbean (area code 809)"},
        {"Friday, August 3, 1990", 2, "Czechoslovakia"},
        {"Friday, August 3, 1990", 4, "Soviet Union"},
        {"Friday, January 2, 2009", 5, "Dominican Republic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + ", node " + std::to_string(c.number));
        Home home("countries");
        home.AddNodelist(Nodelist(c.date));
        home.WriteIndex();
        setenv("ORBLEX_HOME", home.dir.c_str(), 1);
        SetProgramDir(Config());
        WriteFileBytes(ConfigFileName(Config()), "NODELIST " + home.NodelistPath(1) + "\r\n");
        Shown shown = CountryShown(c.number);
        EXPECT_EQ(shown.details, c.country);
        EXPECT_EQ(shown.card, c.country);
        EXPECT_EQ(shown.block, c.country);
        EXPECT_EQ(shown.lookupJson, c.country);
        EXPECT_EQ(shown.findJson, c.country);
    }
}

}  // namespace
