/*
 * Tests how the first line of a nodelist is read, using tables that pair input text with expected
 * values. The first table checks the parsed fields of a whole line, and the second checks the date
 * text on its own. The last two start again from the whole line and check what is derived from it:
 * a number that sorts issues and a date in year-month-day form. The tests share no state, so they
 * can run in any order.
 */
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
    // The date as written in the line, without the words before it or the day number after it;
    // empty when the line is no header.
    std::string date;
    // An absent value is distinct from 0. The 16-bit type tops out at 65535, so the row with 70000
    // expects no CRC, not the wrapped value 4464.
    std::optional<std::uint16_t> day, crc;
    // Year * 10000 + month * 100 + day, so December 27, 1996 gives 19961227. Rows that leave it
    // out expect 0, meaning no full date was read.
    std::uint32_t dateNumber = 0;
};

TEST(ParseNodelistHeader, Table) {
    // A bad CRC costs only the CRC: those rows still expect their date text and day number. The
    // first row ends in CR LF, which must not spoil the CRC before it.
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

// The input here is the date text alone, without the leading ";A". The weekday may be missing,
// letter case is ignored, and 0 is the result for text that gives no full date.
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
        {"Friday, December 27, 96", 19961227},   // a year of two digits: 19xx from 80 on
        {"Friday, December 27, 199612", 0},
        {"Friday", 0},
        {"", 0},
    };
    // The input is streamed into the failure message because these rows have no name to trace.
    for (const auto& [text, number] : cases) EXPECT_EQ(DateNumberOf(text), number) << text;
}

}  // namespace

namespace {
// The issue a first line names, as the wildcard orders issues: the year
// of its date and its day number.
TEST(IssueOrder, Table) {
    struct OrderCase {
        const char* what;
        std::string line;
        // Year * 1000 + day number: 1996 and 362 give 1996362. Day numbers above 366 are refused,
        // so the day never spills into the year's digits.
        std::optional<std::uint32_t> order;
    };
    const OrderCase cases[] = {
        {"a present-day list", ";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374", 2014122},
        {"the last list of a year", ";A FidoNet Nodelist for Friday, December 27, 1996 -- Day number 362 : 21696",
         1996362},
        {"the first of the next", ";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 : 02616", 1997003},
        {"another network's list", ";A fsxNet Nodelist for Friday, January 2, 2026 -- Day number 002 : 12345", 2026002},
        {"a year of two digits", ";A Friday, October 3, 86 -- Day number 276 : 20179", 1986276},
        {"a year of two digits after 2000", ";A Friday, January 7, 05 -- Day number 7", 2005007},
        {"a date without a year", ";A Friday -- Day number 1 : 12345", std::nullopt},
        {"no day number", ";A FidoNet Nodelist for Friday, May 2, 2014", std::nullopt},
        {"day 0", ";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 0 : 1", std::nullopt},
        {"day 367", ";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 367 : 1", std::nullopt},
        {"no first line of a list", "Zone,1,North_America,,,1-1,300", std::nullopt},
        {"an empty file", "", std::nullopt},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IssueOrder(c.line), c.order);
    }
    // Picks rows by position, so a row added above them changes what is compared. The year must
    // outweigh the day: 1996362 sorts below 1997003 although 362 is greater than 3.
    EXPECT_LT(*IssueOrder(cases[1].line), *IssueOrder(cases[2].line)) << "day 3 of 1997 is the newer issue";
}

struct DateCase {
    const char* what;
    std::string line;
    std::string iso;   // empty: no date read
};

// The day must exist in its own year: February 29 is accepted for 2008, a leap year, and refused
// for 2013. A complete date still gives empty text when the line has no day number.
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
        // Two digits as the issues are ordered: 19xx from 80 on, 20xx below.
        {"a two-digit year", ";A Nodelist for Friday, May 2, 14 -- Day number 122 : 1", "2014-05-02"},
        {"a two-digit year of the eighties", ";A Friday, October 3, 86 -- Day number 276 : 20179", "1986-10-03"},
        {"a year of three digits", ";A Nodelist for Friday, May 2, 201 -- Day number 122 : 1", ""},
        {"only a weekday", ";A Friday -- Day number 1 : 1", ""},
        {"no day number", ";A Nodelist for Friday, May 2, 2014", ""},
        {"not a comment", "Zone,1,North_America,,,1-1,300", ""},
        {"empty", "", ""},
    };
    for (const DateCase& c : cases) EXPECT_EQ(IssueDateText(c.line), c.iso) << c.what;
}

}  // namespace
