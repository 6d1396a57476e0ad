// The line numbers of the answers after a real compile, which keeps them
// in orblex.lin: --lookup, its JSON, the card and the lookup below them
// give every entry the number a count from the start of its nodelist gives,
// on the generated, sample and (where present) real lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/card.h"
#include "catalog/entry_lines.h"
#include "catalog/lookup.h"
#include "driver/query_commands.h"
#include "nodelist/config.h"
#include "tests/support/quiet_compile.h"
#include "tests/unit/test_browser_fixture.h"
#include "text/line_numbers.h"

using namespace orblex;
using namespace browser_test;

namespace {

// Compiles each list in a fresh home and compares the line numbers of the search, the lookup, its
// JSON and the card with LineNumberAt, which works on the nodelist's bytes and an entry's offset.
// Large lists are sampled at even steps to bound the work. The screen is started for each test and
// stopped after it.
class LineNumbers : public ::testing::Test {
protected:
    // As a member it is built before the test body changes ORBLEX_HOME and destroyed after
    // TearDown.
    SavedEnvironment saved{"ORBLEX_HOME"};
    void SetUp() override { StartScreen(80, 25); }
    void TearDown() override { StopScreen(); }
};

std::vector<std::string> ListsToCheck() {
    std::vector<std::string> lists = ProjectNodelists();
    for (const char* real : {"fidonet-1996/NODELIST.362", "fidonet-2014/NODELIST.122", "tqwnet/TQWNET.233"}) {
        std::string path = std::string(ORBLEX_SHARED_DIR) + "/nodelists/" + real;
        // The project's own lists are always taken; these three join only where the file exists.
        if (PlatformFileIdentity(path).Exists) lists.push_back(path);
    }
    return lists;
}

std::string CardLineNumber(const EntryList& list, std::uint32_t index, std::uint16_t zone, std::uint16_t net) {
    CardSource source{&list, index, "", zone, net, true};
    std::vector<CardLine> lines;
    std::string problem;
    // A problem comes back in brackets, so it can never equal a number and the failed comparison
    // shows its text.
    if (!BuildEntryCard(Config(), source, lines, problem)) return "(" + problem + ")";
    for (const CardLine& line : lines)
        if (line.Label == "Line") return line.Value;
    return "(no line)";
}

TEST_F(LineNumbers, EveryAnswerNamesTheLineACountFromTheStartNames) {
    for (const std::string& path : ListsToCheck()) {
        SCOPED_TRACE(path);
        Home home("line-numbers");
        home.AddNodelist(ReadFileBytes(path));
        // The variable is set before SetProgramDir, and ConfigFileName is asked after both, so
        // that the configuration is written for the home about to be compiled.
        setenv("ORBLEX_HOME", home.dir.c_str(), 1);
        SetProgramDir(Config());
        WriteFileBytes(ConfigFileName(Config()), "NODELIST " + home.NodelistPath(1) + "\r\n");
        CompileQuietly(Config(), true);
        const std::string bytes = ReadFileBytes(home.NodelistPath(1));

        // The numbers come from the line file the compile wrote.
        KeptLineNumbers kept;
        // Asserted first, so that the comparisons below cannot pass while no kept numbers hold for
        // nodelist 1.
        ASSERT_TRUE(OpenKeptLineNumbers(Config(), kept));
        ASSERT_TRUE(KeptLinesHoldFor(kept, 1, PlatformFileIdentity(home.NodelistPath(1))));

        std::vector<FoundEntry> hits = FindEntries(Config(), "a");
        ASSERT_FALSE(hits.empty());
        // Takes at most 60 hits, and the 1 keeps the step above zero: 600 hits give step 11 and 55
        // hits, while fewer than 60 are all taken.
        std::size_t step = hits.size() / 60 + 1;
        for (std::size_t i = 0; i < hits.size(); i += step) {
            const FoundEntry& hit = hits[i];
            const std::uint32_t counted = LineNumberAt(bytes, static_cast<std::size_t>(hit.LineOffset));
            ASSERT_EQ(hit.LineNumber, counted);
            TypedAddress t;
            t.Address = hit.Address;
            t.HasZone = t.HasNet = true;
            // Zones, regions and nets are asked for without a node part, as in 2:280.
            t.HasNode = hit.Kind != EntryKind::Zone && hit.Kind != EntryKind::Region && hit.Kind != EntryKind::Net;
            t.HasPoint = t.Address.point != 0;
            bool same = false;
            for (const FoundEntry& f : LookupAddress(Config(), t)) {
                // An address may bring several entries, so the offset picks the one that was hit;
                // if none has it, same stays false.
                if (f.LineOffset == hit.LineOffset) same = f.LineNumber == counted;
            }
            EXPECT_TRUE(same) << FormatAddress(t.Address) << " line " << counted;
            // One sampled hit in ten also goes through the JSON.
            if (i % (step * 10) == 0) {
                testing::internal::CaptureStdout();
                RunLookupCommand(Config(), {TypedText(t)}, AnswerForm{true, nullptr});
                std::string json = testing::internal::GetCapturedStdout();
                EXPECT_NE(json.find("\"line\":" + std::to_string(counted) + "}"), std::string::npos) << json;
            }
        }

        // The card of nodes all through the list.
        std::vector<ContextRecord> records = RecordsOfNodelist(Config(), ReadIndexRecords(Config()), 1);
        std::size_t cards = 0;
        // Visits at most 15 records, spread over the whole nodelist.
        for (std::size_t k = 0; k < records.size(); k += records.size() / 15 + 1) {
            const ContextRecord& c = records[k];
            if (c.Record.kind == IndexKind::Zone) continue;
            ListStore s;
            LoadNodesOfNet(Config(), s.list, s.scan, c.Zone, c.Net, 1, c.Record.offset);
            for (std::uint32_t n = 1; n <= s.list.Count; n += 3) {
                const BrowserEntry& e = s.list[n];
                // A negative offset names no place in the file, and the cast below would make it a
                // huge one.
                if (e.LineOffset < 0) continue;
                EXPECT_EQ(CardLineNumber(s.list, n, c.Zone, c.Net),
                          std::to_string(LineNumberAt(bytes, static_cast<std::size_t>(e.LineOffset))));
                ++cards;
            }
        }
        // Fails if the skips above left no card to compare.
        EXPECT_GT(cards, 0u);
    }
}

}  // namespace
