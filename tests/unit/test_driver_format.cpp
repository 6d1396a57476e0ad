// The template of --format: its fields, braces and escapes, the problems
// named, and an entry's line by it.
#include <gtest/gtest.h>

#include <string>

#include "driver/query_commands.h"
#include "nodelist/node_line.h"
#include "tests/unit/test_driver_entries.h"

using namespace orblex;

namespace {

// Tests the template in its two steps: ParseEntryTemplate turns the text into an EntryTemplate or
// returns false with a problem, and FormatEntry fills a parsed template from an entry and its
// source. FormatEntry ends its result with a newline of its own, so every expected text has one
// more than its template asks for.
struct FormatCase {
    const char* what;
    std::string format;
    std::string line;
    NodeAddress address;
    std::string expected;
};

TEST(EntryTemplate, LinesTable) {
    // IBN gives only a port here and INA only a host, so the second case shows that the two flags
    // are put together.
    const std::string ibnIna = ",443,Kracht_Station,Moscow,Dmitry_Kracht,7-095-333333,9600,CM,IBN:24555,INA:f.example.net";
    // In the braces case {{ gives one brace, {address} the field and }} the closing brace. The
    // template's own escapes then give a tab, a backslash and a newline, and the line's end adds
    // the second newline. Unlike binkd's node line, {port} writes the default 24554 when IBN names
    // none.
    const FormatCase cases[] = {
        {"every name field", "{address}|{sysop}|{system}|{location}|{country}|{phone}|{speed}|{flags}|{network}|{issue}",
         ibnIna, {2, 5020, 443, 0},
         "2:5020/443@fidonet|Dmitry Kracht|Kracht Station|Moscow|Russian Fed. etc. (former USSR)|7-095-333333|9600|"
         "CM,IBN:24555,INA:f.example.net|fidonet|2026-12-18\n"},
        {"host from INA, port from IBN", "{host} {port}", ibnIna, {2, 5020, 443, 0}, "f.example.net 24555\n"},
        {"host and port in IBN", "{host}:{port}", ",8,P,Moscow,S,7-1,9600,IBN:p.example.net:24560", {2, 5020, 447, 8},
         "p.example.net:24560\n"},
        {"the default port", "{host}:{port}", ",8,P,Moscow,S,7-1,9600,IBN,INA:h.example.net", {2, 5020, 1, 0},
         "h.example.net:24554\n"},
        {"a system name that reads as a host", "{host}", ",8,bbs.example.org,Moscow,S,7-1,9600,IBN", {2, 5020, 1, 0},
         "bbs.example.org\n"},
        {"no binkp: host and port empty", "[{host}][{port}]", ",9,Modem,Moscow,S,7-1,9600,V34", {2, 5020, 9, 0},
         "[][]\n"},
        {"a point's address", "{address}", ",8,P,Moscow,S,7-1,9600,", {2, 5020, 447, 8}, "2:5020/447.8@fidonet\n"},
        {"braces and escapes", "{{{address}}}\\t\\\\\\n", ",9,M,X,S,7-1,9600,", {2, 5020, 9, 0},
         "{2:5020/9@fidonet}\t\\\n\n"},
        {"text alone", "node", ",9,M,X,S,7-1,9600,", {2, 5020, 9, 0}, "node\n"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        EntryTemplate format;
        std::string problem;
        ASSERT_TRUE(ParseEntryTemplate(c.format, format, problem)) << problem;
        EntrySource source{"/lists/NODELIST.352", "fidonet", "2026-12-18", 20261218};
        EXPECT_EQ(FormatEntry(format, EntryOf(c.line, c.address), source), c.expected);
    }
}

TEST(EntryTemplate, NetworkAndIssueEmptyWhenNotNamed) {
    EntryTemplate format;
    std::string problem;
    ASSERT_TRUE(ParseEntryTemplate("{address}|{network}|{issue}", format, problem));
    // An empty source also takes the @ part off the address: 3:712/1, then two empty fields.
    EXPECT_EQ(FormatEntry(format, EntryOf(",1,S,L,O,61-2-3,9600,", {3, 712, 1, 0}), EntrySource{}), "3:712/1||\n");
}

TEST(EntryTemplate, ProblemsTable) {
    // Field names match by case, so {Address} is as unknown as {adress}.
    const std::pair<std::string, std::string> cases[] = {
        {"{adress}", "unknown field '{adress}'"},
        {"{Address}", "unknown field '{Address}'"},
        {"{}", "unknown field '{}'"},
        {"{address", "the template's field '{address' is not closed"},
        {"a } b", "a '}' without its '{'"},
    };
    for (const auto& [text, wanted] : cases) {
        SCOPED_TRACE(text);
        EntryTemplate format;
        std::string problem;
        EXPECT_FALSE(ParseEntryTemplate(text, format, problem));
        // Compares only the start of the message, so it may go on after the wanted words.
        EXPECT_EQ(problem.substr(0, wanted.size()), wanted);
    }
}

}  // namespace
