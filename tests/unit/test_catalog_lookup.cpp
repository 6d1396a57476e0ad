// Addresses typed by people, and the entries the index leads to for one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/lookup.h"
#include "tests/unit/test_catalog_fixture.h"

using namespace orblex;
using namespace catalog_test;

namespace {

// Checks how typed address text becomes a TypedAddress and which nodelist entries LookupAddress
// returns for it. The parse tests work on text alone, while the LookupHome tests write two small
// nodelists and their index, parse an address and compare the entries found through Config(). The
// last test repeats the lookup on real nodelists and compares it with what LoadNodesOfNet and
// FindEntries give. Lookups need StartCatalog, then the nodelists, then the index, in that order,
// because the index describes the lists already added.
struct ParseCase {
    std::string text;
    bool ok;
    // The expected Has flags. They tell a part left out from a part typed as zero: "2:5020" and
    // "2:5020/0" would carry the same numbers.
    bool zone, net, node, point;
    NodeAddress address;
};

// A lone number is a node, a number before a slash is a net, and a colon must follow a zone.
// Blanks around the text are accepted, as in "  2:280/1\t", but blanks inside it are not, as in
// "2:50 20/443".
TEST(TypedAddress, ParsesTheFormsPeopleWriteAndNothingElse) {
    const std::vector<ParseCase> cases = {
        {"2:5020/443.1", true, true, true, true, true, {2, 5020, 443, 1}},
        {"2:5020/443", true, true, true, true, false, {2, 5020, 443, 0}},
        {"2:5020", true, true, true, false, false, {2, 5020, 0, 0}},
        {"2:", true, true, false, false, false, {2, 0, 0, 0}},
        {"5020/443", true, false, true, true, false, {0, 5020, 443, 0}},
        {"5020/443.7", true, false, true, true, true, {0, 5020, 443, 7}},
        {"443", true, false, false, true, false, {0, 0, 443, 0}},
        {"443.2", true, false, false, true, true, {0, 0, 443, 2}},
        {"  2:280/1\t", true, true, true, true, false, {2, 280, 1, 0}},
        {"65535:65535/65535.65535", true, true, true, true, true, {65535, 65535, 65535, 65535}},
        {"0:0/0", true, true, true, true, false, {0, 0, 0, 0}},
        {"", false, false, false, false, false, {}},
        {"   ", false, false, false, false, false, {}},
        {"2:5020/443a", false, false, false, false, false, {}},   // letters
        {"abc", false, false, false, false, false, {}},
        {"2:/5", false, false, false, false, false, {}},          // missing parts
        {"2:5020/", false, false, false, false, false, {}},
        {"5020/443.", false, false, false, false, false, {}},
        {":5020/443", false, false, false, false, false, {}},
        {"/443", false, false, false, false, false, {}},
        {"2::1", false, false, false, false, false, {}},
        {"65536:1/1", false, false, false, false, false, {}},     // out of range
        {"2:5020/99999999999999999999", false, false, false, false, false, {}},
        {"2:5020/443@fidonet", true, true, true, true, false, {2, 5020, 443, 0}},   // a network named
        {"2:5020/443@", false, false, false, false, false, {}},
        {"2:5020/443.1.2", false, false, false, false, false, {}},
        {"1/2/3", false, false, false, false, false, {}},
        {"-1:2/3", false, false, false, false, false, {}},
        {"2:50 20/443", false, false, false, false, false, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        TypedAddress t;
        t.HasZone = true;   // a failed parse leaves it cleared
        ASSERT_EQ(ParseTypedAddress(c.text, t), c.ok);
        EXPECT_EQ(t.HasZone, c.zone);
        EXPECT_EQ(t.HasNet, c.net);
        EXPECT_EQ(t.HasNode, c.node);
        EXPECT_EQ(t.HasPoint, c.point);
        // For rejected text the expected address is an empty one, so a parse that fails late, as
        // on "2:5020/", must not leave 2 and 5020 behind.
        EXPECT_EQ(FormatAddress(t.Address), FormatAddress(c.address));
        EXPECT_EQ(t.Address.point, c.address.point);
        TypedAddress full;
        // A full address is one that parses and has a zone, so "2:" passes here while "5020/443"
        // is refused although ParseTypedAddress accepts it.
        EXPECT_EQ(ParseFullAddress(c.text, full), c.ok && c.zone);
    }
}

TEST(TypedAddress, ShortFormsAreCompletedFromWhereTheBrowserStands) {
    TypedAddress t;
    ASSERT_TRUE(ParseTypedAddress("443.2", t));
    // Only the parts not typed are filled in: "443.2" takes both zone 2 and net 5020, "280/1"
    // below takes the zone alone, and "1:2/3" takes nothing.
    TypedAddress c = CompleteAddress(t, 2, 5020);
    EXPECT_TRUE(c.HasZone && c.HasNet && c.HasNode && c.HasPoint);
    EXPECT_EQ(FormatAddress(c.Address), "2:5020/443.2");
    // The same object is parsed into again, so the point 2 of "443.2" must be gone, or the result
    // would read "2:280/1.2".
    ASSERT_TRUE(ParseTypedAddress("280/1", t));
    EXPECT_EQ(FormatAddress(CompleteAddress(t, 2, 5020).Address), "2:280/1");
    ASSERT_TRUE(ParseTypedAddress("1:2/3", t));
    EXPECT_EQ(FormatAddress(CompleteAddress(t, 2, 5020).Address), "1:2/3");
}

// Two nodelists that both hold zone 2, a net of points, and nets whose
// node numbers repeat.
const std::vector<std::string> FirstLines = {
    ";A comment",
    "Zone,2,Europe_Zone,Somewhere,Zone_Coordinator,49-30-000000,9600,CM",
    ",9,Zone_Node,Somewhere,Zone_Node_Sysop,49-30-1,9600,",
    "Region,24,Region_24,Somewhere,Region_Sysop,49-30-2,9600,",
    "Host,280,Net_280_Host,Big_City,Host_Sysop,49-40-111111,9600,CM,XA",
    ",1,First_Node,Big_City,Node_One,49-40-222222,2400,",
    "Pvt,5,Private_Box,Big_City,Pvt_Sysop,-Unpublished-,9600,",
    "Host,281,Net_281_Host,Small_Town,Other_Host,49-50-444444,9600,",
    ",7,Speedy,Small_Town,Nobody,49-50-1,33600,V34",
    "Host,30001,Points_of_280_1,Big_City,Boss_Sysop,49-40-5,9600,UBOSS:280/1",
    ",3,Point_Three,Big_City,Point_Sysop,49-40-6,9600,",
    "Zone,3,Third_Zone,Far,Third_Coordinator,61-1,9600,",
    "Host,280,Net_3_280,Far,Far_Host,61-2,9600,",
    ",1,Far_Node,Far,Far_Sysop,61-3,9600,",
};
const std::vector<std::string> SecondLines = {
    "Zone,2,Second_Europe,Elsewhere,Other_Coordinator,49-1-1,9600,",
    "Host,280,Second_280,Elsewhere,Second_Host,49-1-2,9600,",
    ",1,Another_Node,Elsewhere,Another_Sysop,49-1-3,9600,",
};

struct LookupCase {
    std::string text;
    // The order counts, since whole vectors are compared: entries of file 1 come before those of
    // file 2, and within a file they follow the line numbers.
    std::vector<std::string> expected;   // "file line kind address"
};

std::vector<std::string> Described(const std::vector<FoundEntry>& found) {
    std::vector<std::string> out;
    for (const FoundEntry& e : found) {
        out.push_back(std::to_string(e.FileNumber) + " " + std::to_string(e.LineNumber) + " " +
                      std::string(EntryKindName(e)) + " " + FormatAddress(e.Address));
    }
    return out;
}

// GoogleTest makes a new fixture object for each test and SetUp writes the index again, so a test
// may overwrite the index for its own use.
struct LookupHome : ::testing::Test {
    Home home{"lookup"};
    void SetUp() override {
        StartCatalog();
        // The order of these calls gives the file numbers the expected strings begin with:
        // FirstLines is 1 and SecondLines is 2.
        home.AddNodelist(Lines(FirstLines));
        home.AddNodelist(Lines(SecondLines));
        home.WriteIndex();
    }
};

TEST_F(LookupHome, FindsEveryEntryOfTheAddress) {
    const std::vector<LookupCase> cases = {
        {"2:", {"1 2 Zone 2:2/0", "2 1 Zone 2:2/0"}},   // a zone in two nodelists
        {"2:2", {"1 2 Zone 2:2/0", "2 1 Zone 2:2/0"}},  // the zone's own net
        {"2:2/9", {"1 3 Node 2:2/9"}},
        {"2:24", {"1 4 Region 2:24/0"}},
        {"2:280", {"1 5 Net 2:280/0", "2 2 Net 2:280/0"}},
        {"2:280/0", {"1 5 Net 2:280/0", "2 2 Net 2:280/0"}},
        {"2:280/1", {"1 6 Node 2:280/1", "1 10 Boss 2:280/1", "2 3 Node 2:280/1"}},
        {"2:280/1.0", {"1 6 Node 2:280/1", "1 10 Boss 2:280/1", "2 3 Node 2:280/1"}},
        {"2:280/5", {"1 7 Pvt 2:280/5"}},
        {"2:280/1.3", {"1 11 Point 2:280/1.3"}},         // a point
        {"2:280/1.4", {}},
        {"2:280/7", {}},                                 // node 7 is in net 281 only
        {"2:281/7", {"1 9 Node 2:281/7"}},
        {"3:280/1", {"1 14 Node 3:280/1"}},
        {"3:", {"1 12 Zone 3:3/0"}},
        {"4:", {}},                                      // addresses not held
        {"2:999", {}},
        {"2:999/1", {}},
        {"2:30001/3", {}},                               // the points' net is no net of its own
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.text);
        TypedAddress t;
        ASSERT_TRUE(ParseFullAddress(c.text, t));
        EXPECT_EQ(Described(LookupAddress(Config(), t)), c.expected);
    }
}

TEST_F(LookupHome, GivesTheWholeLineAndItsOffset) {
    TypedAddress t;
    ASSERT_TRUE(ParseFullAddress("2:281/7", t));
    std::vector<FoundEntry> found = LookupAddress(Config(), t);
    // Stops the test here on a miss, before found[0] would read from an empty vector.
    ASSERT_EQ(found.size(), 1u);
    std::int32_t offset = 0;
    for (int i = 0; i < 8; ++i) offset += static_cast<std::int32_t>(FirstLines[static_cast<std::size_t>(i)].size() + 2);
    EXPECT_EQ(found[0].LineOffset, offset);
    // The line comes back without its line ending, or it would differ from the literal.
    EXPECT_EQ(found[0].Line, FirstLines[8]);
    EXPECT_EQ(found[0].Kind, EntryKind::Node);
}

TEST_F(LookupHome, AShortFormIsNotLookedUpUntilCompleted) {
    TypedAddress t;
    ASSERT_TRUE(ParseTypedAddress("280/5", t));
    EXPECT_TRUE(LookupAddress(Config(), t).empty());
    // The zone comes from the arguments. The net argument 0 has no effect because 280 was typed.
    EXPECT_EQ(Described(LookupAddress(Config(), CompleteAddress(t, 2, 0))), std::vector<std::string>{"1 7 Pvt 2:280/5"});
}

TEST_F(LookupHome, ARecordWhoseLineIsAnotherIsPassedOver) {
    // An index out of date: the record of net 281 names the offset of a
    // node line; that net is then not found through it.
    std::string index = IndexOf(home.texts[0], 1);
    std::string bad;
    // Walks the index in whole records, decoding each one and encoding it again, so that just the
    // offset of net 281 differs from the good index.
    for (std::size_t at = 0; at + IndexRecordSize <= index.size(); at += IndexRecordSize) {
        IndexRecord r = DecodeIndexRecord(reinterpret_cast<const std::uint8_t*>(index.data() + at));
        // Moves the offset past the Host,281 line and its two-byte ending, to the start of
        // ",7,Speedy".
        if (r.number == 281) r.offset += static_cast<std::int32_t>(FirstLines[7].size() + 2);
        std::uint8_t bytes[IndexRecordSize];
        EncodeIndexRecord(r, bytes);
        // The length is given explicitly because encoded records are binary and may hold zero
        // bytes, where a plain C string would end.
        bad += std::string(reinterpret_cast<const char*>(bytes), IndexRecordSize);
    }
    home.WriteIndexBytes(bad);
    TypedAddress t;
    ASSERT_TRUE(ParseFullAddress("2:281", t));
    EXPECT_TRUE(LookupAddress(Config(), t).empty());
    ASSERT_TRUE(ParseFullAddress("2:280/5", t));
    // A neighbouring net is still found, which shows that the empty result above comes from the
    // one shifted record and not from an unreadable index.
    EXPECT_EQ(Described(LookupAddress(Config(), t)), std::vector<std::string>{"1 7 Pvt 2:280/5"});
}

}  // namespace

namespace {

// Every node the browser shows in a net (LoadNodesOfNet) is found by
// LookupAddress at the address the browser composes for it, with the same
// line; and every entry FindEntries finds is found again at its address.
TEST(LookupOnNodelists, AgreesWithTheBrowsersLevelsAndWithTheSearch) {
    StartCatalog();
    for (const std::string& path : ProjectNodelists()) {
        SCOPED_TRACE(path);
        // A new Home for each path holds a single nodelist, hence the file number 1 used below.
        Home home("lookup-agrees");
        home.AddNodelist(ReadFileBytes(path));
        home.WriteIndex();
        ListStore store;
        std::vector<ContextRecord> records = RecordsOfNodelist(Config(), ReadIndexRecords(Config()), 1);
        std::size_t checked = 0;
        // This step of 7, like those of 5 and 97 below, takes a sample, so a mismatch between the
        // sampled places does not show.
        for (std::size_t k = 0; k < records.size(); k += 7) {
            const ContextRecord& c = records[k];
            if (c.Record.kind == IndexKind::Zone) continue;
            LoadNodesOfNet(Config(), store.list, store.scan, c.Zone, c.Net, 1, c.Record.offset);
            // The list counts from 1 and its first entry is the head of the net. Without that
            // entry the reads below would have no valid element.
            ASSERT_GE(store.list.Count, 1u);
            const BrowserEntry& head = store.list[1];
            for (std::uint32_t i = 2; i <= store.list.Count; i += 5) {
                const BrowserEntry& e = store.list[i];
                NodeAddress a{c.Zone, c.Net, e.Number, 0};
                // Under a Boss head the entries are points, so the entry's number becomes the
                // point, and net and node come from the head. With a boss of 280/1 in zone 2,
                // entry 3 is looked up as 2:280/1.3.
                if (head.Kind == EntryKind::Boss) a = NodeAddress{c.Zone, head.BossNet, head.BossNode, e.Number};
                TypedAddress t;
                t.Address = a;
                t.HasZone = t.HasNet = t.HasNode = true;
                t.HasPoint = a.point != 0;
                std::vector<FoundEntry> found = LookupAddress(Config(), t);
                bool same = false;
                // Several entries may share the address, so one match by offset is enough and the
                // others are ignored.
                for (const FoundEntry& f : found) same = same || (f.LineOffset == e.LineOffset && f.FileNumber == 1);
                EXPECT_TRUE(same) << FormatAddress(a) << " at offset " << e.LineOffset;
                ++checked;
            }
        }
        // Without this check a nodelist that yields no entries to compare would pass unnoticed.
        EXPECT_GT(checked, 0u);
        std::vector<FoundEntry> hits = FindEntries(Config(), "an");
        ASSERT_FALSE(hits.empty());
        for (std::size_t i = 0; i < hits.size(); i += 97) {
            TypedAddress t;
            t.Address = hits[i].Address;
            t.HasZone = t.HasNet = true;
            // Zone, region and net entries have node 0 in their address, so they are looked up as
            // if typed without a node, in the form "2:280".
            t.HasNode = hits[i].Kind != EntryKind::Zone && hits[i].Kind != EntryKind::Region &&
                        hits[i].Kind != EntryKind::Net;
            t.HasPoint = t.Address.point != 0;
            bool same = false;
            for (const FoundEntry& f : LookupAddress(Config(), t)) {
                // Stricter than the comparison above: the line number and the text must agree as
                // well as the offset.
                same = same || (f.LineOffset == hits[i].LineOffset && f.LineNumber == hits[i].LineNumber &&
                                f.Line == hits[i].Line);
            }
            EXPECT_TRUE(same) << FormatAddress(t.Address) << " line " << hits[i].LineNumber;
        }
    }
}

}  // namespace
