#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "nodelist/header.h"

using namespace orblex;

namespace {

struct Case {
    const char* what;
    std::string line;
    std::string date;
    std::optional<std::uint16_t> day, crc;
};

TEST(ParseNodelistHeader, Table) {
    const Case cases[] = {
        {"a network's list", ";A FidoNet Nodelist for Friday, December 27, 1996 -- Day number 362 : 21696\r\n",
         "Friday, December 27, 1996", 362, 21696},
        {"an early list", ";A Friday, October 3, 1986 -- Day number 276 : 20179", "Friday, October 3, 1986", 276, 20179},
        {"leading zeros", ";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 : 02616",
         "Friday, January 3, 1997", 3, 2616},
        {"no CRC", ";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122", "Friday, May 2, 2014", 122,
         std::nullopt},
        {"a CRC too large for 16 bits", ";A Friday -- Day number 1 : 70000", "Friday", 1, std::nullopt},
        {"a CRC with letters", ";A Friday -- Day number 1 : 12a45", "Friday", 1, std::nullopt},
        {"not a comment", "Zone,1,North_America,,,1-1,300", "", std::nullopt, std::nullopt},
        {"an empty line", "", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodelistHeader h = ParseNodelistHeader(c.line);
        EXPECT_EQ(std::string(h.Date), c.date);
        EXPECT_EQ(h.DayNumber, c.day);
        EXPECT_EQ(h.Crc, c.crc);
    }
}

}  // namespace

namespace {

struct DateCase {
    const char* what;
    std::string line;
    std::string iso;   // empty: no date read
};

TEST(IssueDateText, TheDateOfTheFirstLineAsYearMonthDay) {
    const DateCase cases[] = {
        {"a network's list", ";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374", "2014-05-02"},
        {"another network's name", ";A fsxNet Nodelist for Friday, December 27, 1996 -- Day number 362 : 21696",
         "1996-12-27"},
        {"no network named", ";A Friday, October 3, 1986 -- Day number 276 : 20179", "1986-10-03"},
        {"no weekday", ";A FidoNet Nodelist for January 3, 1997 -- Day number 003 : 02616", "1997-01-03"},
        {"a short month, any case", ";A Nodelist for FRIDAY, Feb 29, 2008 -- Day number 60 : 1", "2008-02-29"},
        {"line end and no CRC", ";A Nodelist for Friday, May 2, 2014 -- Day number 122\r\n", "2014-05-02"},
        {"no such day", ";A Nodelist for Friday, February 29, 2013 -- Day number 60 : 1", ""},
        {"day 0", ";A Nodelist for Friday, May 0, 2014 -- Day number 122 : 1", ""},
        {"no month", ";A Nodelist for Friday, Fooday 2, 2014 -- Day number 122 : 1", ""},
        {"a two-digit year", ";A Nodelist for Friday, May 2, 14 -- Day number 122 : 1", ""},
        {"only a weekday", ";A Friday -- Day number 1 : 1", ""},
        {"no day number", ";A Nodelist for Friday, May 2, 2014", ""},
        {"not a comment", "Zone,1,North_America,,,1-1,300", ""},
        {"empty", "", ""},
    };
    for (const DateCase& c : cases) EXPECT_EQ(IssueDateText(c.line), c.iso) << c.what;
}

}  // namespace
