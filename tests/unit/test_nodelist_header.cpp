#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "nodelist/header.h"

using namespace orblex;

namespace {

struct Case {
    const char* what;
    std::string line;
    std::string date;
    std::optional<std::uint16_t> day, crc;
    std::uint32_t dateNumber = 0;
};

TEST(ParseNodelistHeader, Table) {
    const Case cases[] = {
        {"a network's list", ";A FidoNet Nodelist for Friday, December 27, 1996 -- Day number 362 : 21696\r\n",
         "Friday, December 27, 1996", 362, 21696, 19961227},
        {"an early list", ";A Friday, October 3, 1986 -- Day number 276 : 20179", "Friday, October 3, 1986", 276, 20179, 19861003},
        {"leading zeros", ";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 : 02616",
         "Friday, January 3, 1997", 3, 2616, 19970103},
        {"no CRC", ";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122", "Friday, May 2, 2014", 122,
         std::nullopt, 20140502},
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
        EXPECT_EQ(h.DateNumber, c.dateNumber);
    }
}

TEST(DateNumberOf, MonthDayAndYearInTheirOrder) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"Friday, December 27, 1996", 19961227},
        {"December 27, 1996", 19961227},
        {"friday, DECEMBER 2, 2009", 20091202},
        {"Fri, Dec 2, 2009", 20091202},
        {"Friday, Sept 2, 2009", 0},        // neither the whole name nor three letters
        {"Friday, 27 1996", 0},             // no month
        {"Friday, December 1996", 0},       // a year taken for the day, no year
        {"Friday, December 32, 1996", 0},
        {"Friday, December 0, 1996", 0},
        {"Friday, December 27, 96", 0},     // a year of two digits
        {"Friday, December 27, 199612", 0},
        {"Friday", 0},
        {"", 0},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(DateNumberOf(text), number) << text;
}

}  // namespace
