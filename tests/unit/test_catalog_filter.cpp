// The filter of a search text: plain text kept whole, field words, quotes,
// and the problems named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/filter.h"

using namespace orblex;

namespace {

// A term as "field=value" (Text as "text=value"), numbers for zone and net.
std::vector<std::string> TermsOf(const EntryFilter& f) {
    // The array is indexed by the numeric value of the FilterField, so the names must stand in the
    // order of its enumerators, counted from 0. A field added or moved there needs the same change
    // here, or terms come out under the wrong name.
    static const char* const names[] = {"text", "sysop", "system", "location", "phone", "flag", "zone", "net", "kind"};
    std::vector<std::string> out;
    for (const FilterTerm& t : f.Terms) {
        // Zone and net terms are read from Number and the others from Value, so "zone:2" comes out
        // as "zone=2" only if the parser stored the converted number.
        std::string value = t.Field == FilterField::Zone || t.Field == FilterField::Net ? std::to_string(t.Number) : t.Value;
        out.push_back(std::string(names[static_cast<int>(t.Field)]) + "=" + value);
    }
    return out;
}

// One text that must parse, with the terms expected of it in the order they stand in the text.
struct ParseCase {
    const char* what;
    std::string text;
    std::vector<std::string> terms;
};

// The vectors are compared whole, so a missing, extra or reordered term fails the row.
TEST(ParseEntryFilter, TermsTable) {
    const ParseCase cases[] = {
        {"a plain text is kept whole", "Big City", {"text=Big City"}},
        {"a plain text keeps its quotes", "Say \"Hi\"", {"text=Say \"Hi\""}},
        {"a capital word with a colon is plain", "IBN:24555", {"text=IBN:24555"}},
        {"an address is plain", "2:5020/443", {"text=2:5020/443"}},
        {"one field", "flag:IBN", {"flag=IBN"}},
        {"a flag with its value", "flag:IBN:24555", {"flag=IBN:24555"}},
        {"fields and a plain word", "kracht kind:hub zone:2", {"text=kracht", "kind=hub", "zone=2"}},
        {"a quoted value keeps its blanks", "sysop:\"Dmitry Kracht\" net:5020", {"sysop=Dmitry Kracht", "net=5020"}},
        {"a quoted word is plain text", "\"big city\" phone:7-095", {"text=big city", "phone=7-095"}},
        {"a quoted field word is plain", "\"sysop:x\" kind:node", {"text=sysop:x", "kind=node"}},
        {"the kind's letter case is ignored", "kind:Down", {"kind=down"}},
        {"blanks around terms", "  system:bbs   location:Moscow ", {"system=bbs", "location=Moscow"}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        EntryFilter f;
        std::string problem;
        // A failed parse leaves the test at once, with the parser's message shown, as terms
        // compared after it would say nothing; the rows below are then not run.
        ASSERT_TRUE(ParseEntryFilter(c.text, f, problem)) << problem;
        EXPECT_EQ(TermsOf(f), c.terms);
    }
}

// One text that must be refused, with the opening words of the message it must give.
struct ProblemCase {
    const char* what;
    std::string text;
    std::string problem;   // the start of the message
};

TEST(ParseEntryFilter, ProblemsTable) {
    const ProblemCase cases[] = {
        {"an unknown field", "colour:red", "unknown search field 'colour:'"},
        {"an unknown field among known ones", "flag:IBN speed:9600", "unknown search field 'speed:'"},
        {"an empty value", "sysop:", "the search field 'sysop:' needs a value"},
        {"an empty quoted value", "flag:\"\"", "the search field 'flag:' needs a value"},
        {"a zone that is no number", "zone:two", "'zone:two' needs a number"},
        {"a net too large", "net:65536", "'net:65536' needs a number"},
        {"a kind not known", "kind:hubs", "unknown kind 'hubs'"},
        {"an unclosed quote", "sysop:\"Dmitry Kracht", "a quote is not closed"},
        {"an unclosed quote in a plain text", "Say \"Hi", "a quote is not closed"},
    };
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.what);
        EntryFilter f;
        std::string problem;
        EXPECT_FALSE(ParseEntryFilter(c.text, f, problem));
        // Only the opening is compared, so the rest of a message may change freely. A message
        // shorter than expected fails the compare, as substr cuts at the end of the string.
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem);
    }
}

}  // namespace
