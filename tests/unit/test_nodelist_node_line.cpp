/*
 * Checks how one nodelist line is cut into seven named fields and a list of flags. One table of
 * lines drives both SplitNodeLine and SplitNodeLineHead, so the two must agree on whether a line
 * is an entry and on its named fields; the first gives the flags as separate items, the second as
 * one comma-separated text. A line that is no entry must leave both results empty. A second test
 * takes the flags text straight from the line with FlagsText.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodelist/node_line.h"

using namespace orblex;

namespace {

struct Case {
    const char* what;
    std::string line;
    bool entry;
    // Seven items for an entry, even when the line has fewer: "Zone,2,Europe" is followed by four
    // empty strings.
    std::vector<std::string> named;   // keyword .. speed
    std::vector<std::string> flags;
};

TEST(SplitNodeLine, Table) {
    const std::string longHost(400, 'h');
    const Case cases[] = {
        {"a node with flags", ",443,Kracht_BBS,Moscow,Ivan_Petrov,7-095-555-1234,33600,CM,XA,V34\r\n", true,
         {"", "443", "Kracht_BBS", "Moscow", "Ivan_Petrov", "7-095-555-1234", "33600"}, {"CM", "XA", "V34"}},
        {"a host without flags", "Host,5020,Moscow_Net,Moscow,Sysop,-Unpublished-,300", true,
         {"Host", "5020", "Moscow_Net", "Moscow", "Sysop", "-Unpublished-", "300"}, {}},
        {"empty flag fields are kept", "Hub,100,A,B,C,1-1,9600,,CM,", true,
         {"Hub", "100", "A", "B", "C", "1-1", "9600"}, {"", "CM", ""}},
        {"a short line", "Zone,2,Europe", true, {"Zone", "2", "Europe", "", "", "", ""}, {}},
        {"a flag far past 255 characters stays whole", ",1,S,L,O,1-1,300,INA:" + longHost + ",IBN\n", true,
         {"", "1", "S", "L", "O", "1-1", "300"}, {"INA:" + longHost, "IBN"}},
        {"an end-of-file mark is no part of the last field", ",1,S,L,O,1-1,300,CM\r\n\x1A", true,
         {"", "1", "S", "L", "O", "1-1", "300"}, {"CM"}},
        {"a comment", ";S Saturday, 21 Dec 1996 -- Day number 356 : 12345", false, {}, {}},
        {"an empty line", "\r\n", false, {}, {}},
        {"a first field longer than a keyword", "Notakeyword,1,S", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodeLineFields f;
        // Both results start with a stale keyword, so a rejected line shows whether the splitter
        // cleared its output or merely left it alone.
        f.Keyword = "stale";
        NodeLineHead head;
        head.Keyword = "stale";
        ASSERT_EQ(SplitNodeLine(c.line, f), c.entry);
        ASSERT_EQ(SplitNodeLineHead(c.line, head), c.entry);
        if (!c.entry) {
            EXPECT_TRUE(f.Keyword.empty());
            EXPECT_TRUE(f.Flags.empty());
            EXPECT_TRUE(head.Keyword.empty());
            EXPECT_TRUE(head.Flags.empty());
            continue;
        }
        // The head has the same fields, the flags as the one text they are.
        std::vector<std::string> headNamed = {std::string(head.Keyword), std::string(head.Number),
                                              std::string(head.System), std::string(head.Location),
                                              std::string(head.Sysop), std::string(head.Phone),
                                              std::string(head.Speed)};
        EXPECT_EQ(headNamed, c.named);
        std::string joined;
        // The comma goes before every item but the first, so the flags "", "CM", "" join to ",CM,"
        // and empty flags keep their place.
        for (std::size_t i = 0; i < c.flags.size(); ++i) joined += (i ? "," : "") + c.flags[i];
        EXPECT_EQ(std::string(head.Flags), joined);
        // An empty text could also come from one empty flag field, so the presence of flags is
        // checked apart from the text.
        EXPECT_EQ(head.HasFlags, !c.flags.empty());
        std::vector<std::string> named = {std::string(f.Keyword), std::string(f.Number), std::string(f.System),
                                          std::string(f.Location), std::string(f.Sysop), std::string(f.Phone),
                                          std::string(f.Speed)};
        EXPECT_EQ(named, c.named);
        std::vector<std::string> flags(f.Flags.begin(), f.Flags.end());
        EXPECT_EQ(flags, c.flags);
    }
}

TEST(FlagsText, IsTheLineAfterTheSpeed) {
    // The line end is not part of the flags, and a line that stops at the speed or earlier gives
    // an empty text.
    EXPECT_EQ(FlagsText(",1,S,L,O,1-1,300,CM,XA,IBN:24555\r\n"), "CM,XA,IBN:24555");
    EXPECT_EQ(FlagsText(",1,S,L,O,1-1,300"), "");
    EXPECT_EQ(FlagsText(",1,S"), "");
}

}  // namespace
