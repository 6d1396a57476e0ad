// Finding entries by a text over every configured nodelist: the fields
// searched, letter case under the case map, "_" as a blank, the order, the
// addresses from the index, and the fast scan against a plain reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "catalog/search.h"
#include "nodelist/node_line.h"
#include "platform/mapped_file.h"
#include "text/text_file.h"
#include "tests/unit/test_catalog_fixture.h"

using namespace orblex;
using namespace catalog_test;

namespace {

const std::string LongLocation(310, 'Q');

// The first nodelist: a comment, a zone, two nets and a net of points.
std::vector<std::string> FirstLines() {
    return {
        ";A comment that names Kracht and Big_City",
        "Zone,2,Europe_Zone,Somewhere,Zone_Coordinator,49-30-000000,9600,CM",
        "Host,280,Net_280_Host,Big_City,Host_Sysop,49-40-111111,9600,CM,XA",
        ",1,First_Node,Big_City,Node_One,49-40-222222,2400,",
        "Hub,100,The_Hub,K\x94ln,Hub_Sysop,49-40-333333,14400,CM",
        "Pvt,5,Private_Box,Big_City,J\x94rg_Kracht,-Unpublished-,9600,IBN:kracht.net",
        "Host,281,Net_281_Host,Small_Town,Other_Host,49-50-444444,9600,",
        ",7,Speedy,Small_Town,Nobody,49-50-1,33600,V34",
        ",8,Far_Away," + LongLocation + ",Long_Sysop,49-50-2,9600,",
        "Host,30001,Points_of_280_1,Big_City,Boss_Sysop,49-40-5,9600,UBOSS:280/1",
        ",3,Point_Three,Big_City,Point_Sysop,49-40-6,9600,",
    };
}

// The second nodelist holds zone 2 as well.
std::vector<std::string> SecondLines() {
    return {
        "Zone,2,Second_Europe,Elsewhere,Other_Coordinator,49-1-1,9600,",
        "Host,280,Second_280,Elsewhere,Second_Host,49-1-2,9600,",
        ",1,Another_Node,Elsewhere,Another_Sysop,49-1-3,9600,",
    };
}

struct SearchHome : ::testing::Test {
    Home home{"search"};
    void SetUp() override {
        StartCatalog();
        home.AddNodelist(Lines(FirstLines()));
        home.AddNodelist(Lines(SecondLines()));
        home.WriteIndex();
    }
};

std::vector<std::string> AddressesOf(const std::vector<FoundEntry>& found) {
    std::vector<std::string> out;
    for (const FoundEntry& e : found) out.push_back(std::to_string(e.FileNumber) + " " + FormatAddress(e.Address));
    return out;
}

struct FindCase {
    std::string text;
    std::vector<std::string> expected;   // "file address", in order
};

TEST_F(SearchHome, FindsTheEntriesOfATextTable) {
    const std::vector<FindCase> cases = {
        {"", {}},
        {std::string(300, 'x'), {}},
        {std::string(300, 'q'), {"1 2:281/8"}},           // a text of 300 characters, case ignored
        {"kracht", {"1 2:280/5"}},                       // sysop and flags: once; the comment not
        {"KRACHT", {"1 2:280/5"}},
        {"j\x99rg", {"1 2:280/5"}},                      // o-umlaut found by its upper case
        {"K\x99LN", {"1 2:280/100"}},
        {"big city", {"1 2:280/0", "1 2:280/1", "1 2:280/5", "1 2:280/1", "1 2:280/1.3"}},
        {"big_city", {"1 2:280/0", "1 2:280/1", "1 2:280/5", "1 2:280/1", "1 2:280/1.3"}},
        {"ibn:kracht", {"1 2:280/5"}},                   // text in the flags
        {"XA", {"1 2:280/0"}},
        {"33600", {}},                                   // the speed is not searched
        {"30001", {}},                                   // nor the number
        {"HOST,", {}},                                   // nor the keyword
        {"point_three", {"1 2:280/1.3"}},
        {"coordinator", {"1 2:2/0", "2 2:2/0"}},         // a zone in two nodelists
        {"elsewhere", {"2 2:2/0", "2 2:280/0", "2 2:280/1"}},
        {"49-40-1", {"1 2:280/0"}},                      // the telephone
        {"cm,xa", {"1 2:280/0"}},                        // flags as written
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text.substr(0, 40) + "\"");
        EXPECT_EQ(AddressesOf(FindEntries(Config(), c.text)), c.expected);
    }
}

// Filters of fields: each term in its own field, all of them holding.
TEST_F(SearchHome, FindsTheEntriesOfAFilterTable) {
    const std::vector<FindCase> cases = {
        {"sysop:kracht", {"1 2:280/5"}},
        {"system:kracht", {}},                                  // the sysop's name is not the system's
        {"location:big_city kind:node", {"1 2:280/1"}},         // not the boss 2:280/1
        {"location:\"big city\" kind:point", {"1 2:280/1.3"}},
        {"flag:IBN", {"1 2:280/5"}},                             // the name before ':'
        {"flag:ibn:kracht.net", {"1 2:280/5"}},                  // a whole flag
        {"flag:IB", {}},                                         // not a part of one
        {"flag:kracht.net", {}},                                 // nor its value
        {"flag:XA", {"1 2:280/0"}},
        {"flag:UBOSS", {"1 2:280/1"}},
        {"phone:49-40", {"1 2:280/0", "1 2:280/1", "1 2:280/100", "1 2:280/1", "1 2:280/1.3"}},
        {"phone:40-", {}},                                       // the start only
        {"kind:hub", {"1 2:280/100"}},
        {"kind:pvt sysop:kracht", {"1 2:280/5"}},
        {"kind:hub sysop:kracht", {}},                           // every term holds
        {"zone:2 net:281", {"1 2:281/0", "1 2:281/7", "1 2:281/8"}},
        {"net:280 kind:net", {"1 2:280/0", "2 2:280/0"}},
        {"zone:3", {}},
        {"elsewhere kind:node", {"2 2:280/1"}},                  // a plain word among fields
        {"coordinator zone:2", {"1 2:2/0", "2 2:2/0"}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE("filter " + c.text);
        EntryFilter filter;
        std::string problem;
        ASSERT_TRUE(ParseEntryFilter(c.text, filter, problem)) << problem;
        EXPECT_EQ(AddressesOf(FindEntries(Config(), filter)), c.expected);
    }
}

TEST_F(SearchHome, GivesKindOffsetLineNumberAndTheWholeLine) {
    std::vector<FoundEntry> found = FindEntries(Config(), "private");
    ASSERT_EQ(found.size(), 1u);
    const std::vector<std::string> lines = FirstLines();
    std::int32_t offset = 0;
    for (int i = 0; i < 5; ++i) offset += static_cast<std::int32_t>(lines[static_cast<std::size_t>(i)].size() + 2);
    EXPECT_EQ(found[0].Kind, EntryKind::Pvt);
    EXPECT_EQ(found[0].FileNumber, 1);
    EXPECT_EQ(found[0].LineOffset, offset);
    EXPECT_EQ(found[0].LineNumber, 6u);
    EXPECT_EQ(found[0].Line, lines[5]);

    std::vector<FoundEntry> far = FindEntries(Config(), "far_away");
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0].Line, lines[8]);   // the line whole, however long
    EXPECT_EQ(far[0].LineNumber, 9u);

    std::vector<FoundEntry> points = FindEntries(Config(), "points_of");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].Kind, EntryKind::Boss);
    EXPECT_EQ(EntryKindName(points[0]), "Boss");
    std::vector<FoundEntry> point = FindEntries(Config(), "point_three");
    ASSERT_EQ(point.size(), 1u);
    EXPECT_EQ(EntryKindName(point[0]), "Point");
    std::vector<FoundEntry> zone = FindEntries(Config(), "europe_zone");
    ASSERT_EQ(zone.size(), 1u);
    EXPECT_EQ(zone[0].Kind, EntryKind::Zone);
    EXPECT_EQ(zone[0].LineNumber, 2u);
}

TEST_F(SearchHome, FollowsTheCaseMapOfTheCountry) {
    // A case map in which o-umlaut upper-cases to a plain O: "JORG" then
    // finds the sysop, as the name compares of the browser would.
    EXPECT_TRUE(FindEntries(Config(), "JORG").empty());
    CaseMapping().UpcaseTable[0x94 - 0x80] = 'O';
    EXPECT_EQ(AddressesOf(FindEntries(Config(), "JORG")), std::vector<std::string>{"1 2:280/5"});
}

TEST(Search, StopsAtCtrlZAndCountsLinesBeforeTheFirstZoneAsZoneZero) {
    StartCatalog();
    {
        Home home("search-ctrlz");
        home.AddNodelist(Lines({
                             "Host,100,Early_Net,Old_Town,Early_Sysop,1-1-1,300,",
                             ",2,Early_Node,Old_Town,Early_Two,1-1-2,300,",
                         }) +
                         "\x1A" + Lines({",3,Hidden_Node,Old_Town,After_The_End,1-1-3,300,"}));
        home.WriteIndex();
        EXPECT_EQ(AddressesOf(FindEntries(Config(), "old_town")), (std::vector<std::string>{"1 0:100/0", "1 0:100/2"}));
        EXPECT_TRUE(FindEntries(Config(), "after_the_end").empty());
        // A filter of no text looks at every line, up to the Ctrl-Z, with
        // the line numbers a text finds; no terms at all select every entry.
        EntryFilter byKind, all;
        std::string problem;
        ASSERT_TRUE(ParseEntryFilter("kind:node", byKind, problem));
        const std::vector<FoundEntry> nodes = FindEntries(Config(), byKind);
        EXPECT_EQ(AddressesOf(nodes), (std::vector<std::string>{"1 0:100/2"}));
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0].LineNumber, 2u);
        EXPECT_EQ(AddressesOf(FindEntries(Config(), all)), (std::vector<std::string>{"1 0:100/0", "1 0:100/2"}));
    }
}

// --- the fast scan against a plain reference ---------------------------------

// Offsets of the lines that hold the text, line by line and byte by byte.
std::vector<std::int32_t> ReferenceOffsets(std::string_view bytes, std::string_view text) {
    std::vector<std::int32_t> out;
    auto fold = [](char c) {
        return c == '_' ? static_cast<unsigned char>(' ') : UpcaseChar(static_cast<std::uint8_t>(c));
    };
    auto holds = [&](std::string_view field) {
        if (text.size() > field.size()) return false;
        for (std::size_t i = 0; i + text.size() <= field.size(); ++i) {
            bool all = true;
            for (std::size_t k = 0; k < text.size() && all; ++k) all = fold(field[i + k]) == fold(text[k]);
            if (all) return true;
        }
        return false;
    };
    std::size_t end = bytes.find('\x1A');
    if (end != std::string_view::npos) bytes = bytes.substr(0, end);
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t stop = bytes.find_first_of("\r\n", at);
        if (stop == std::string_view::npos) stop = bytes.size();
        std::string_view line = bytes.substr(at, stop - at);
        NodeLineFields f;
        if (SplitNodeLine(line, f) && UpcaseString(f.Keyword).view() != "BOSS" &&
            (holds(f.System) || holds(f.Location) || holds(f.Sysop) || holds(f.Phone) || holds(FlagsText(line)))) {
            out.push_back(static_cast<std::int32_t>(at));
        }
        at = stop + 1;
    }
    return out;
}

std::vector<std::int32_t> ScanOffsets(std::string_view bytes, std::string_view text) {
    std::vector<std::int32_t> out;
    std::vector<ContextRecord> none;
    FindInNodelist(bytes, text, 1, none, [&](const FoundEntry& e) {
        out.push_back(e.LineOffset);
        EXPECT_EQ(e.LineNumber, static_cast<std::uint32_t>(std::count(bytes.begin(), bytes.begin() + e.LineOffset, '\n') + 1));
    });
    return out;
}

TEST(Search, FastScanFindsWhatAPlainScanFinds) {
    // Lines of random lengths over a small alphabet, so that the text
    // stands at every place of the scan's blocks, at line starts and ends,
    // across field ends and in the last bytes of the file.
    std::mt19937 random(12345);
    const std::string alphabet = "abAB_ ,\x84\x8E";
    for (int round = 0; round < 40; ++round) {
        std::string bytes;
        int lines = 1 + static_cast<int>(random() % 60);
        for (int l = 0; l < lines; ++l) {
            bytes += ",1,";
            int length = static_cast<int>(random() % 90);
            for (int i = 0; i < length; ++i) bytes += alphabet[random() % alphabet.size()];
            bytes += random() % 2 ? "\r\n" : "\n";
        }
        if (random() % 2) bytes.resize(bytes.size() - 1 - random() % 3);
        for (std::string text : {"a", "ab", "B A", "aBa", "\x8E", "a\x84", "ab_ba", "abababab", "_", "a,b"}) {
            SCOPED_TRACE("round " + std::to_string(round) + " text " + text);
            EXPECT_EQ(ScanOffsets(bytes, text), ReferenceOffsets(bytes, text));
        }
    }
}

// --export binkd adds flag:IBN to a filter that names no text, so that only
// the lines with an IBN flag are looked at: it must find just the entries
// the filter finds without it that hold the flag, lines read alike (a
// carriage return alone, a Ctrl-Z after one, the last line cut short).
TEST(Search, AnImpliedTermFindsWhatAWalkOverEveryLineFinds) {
    StartCatalog();
    auto holdsIbn = [](std::string_view line) {
        NodeLineFields f;
        if (!SplitNodeLine(line, f)) return false;
        for (std::string_view flag : f.Flags) {
            std::string name(flag.substr(0, flag.find(':')));
            for (char& c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            if (name == "IBN") return true;
        }
        return false;
    };
    std::mt19937 random(2024);
    const std::vector<std::string> flags = {"IBN", "ibn:host.example", "IBN:24555", "XIBN", "SibNet", "CM", "INA:x"};
    const std::vector<std::string> ends = {"\r\n", "\n", "\r", "\r\x1A", "\x1A"};
    for (int round = 0; round < 60; ++round) {
        std::string bytes;
        const int lines = 1 + static_cast<int>(random() % 40);
        for (int l = 0; l < lines; ++l) {
            bytes += random() % 5 == 0 ? ";A comment IBN" : ",1,Sys,Town,Sysop,1-1,9600";
            for (unsigned n = random() % 4; n > 0; --n) bytes += "," + flags[random() % flags.size()];
            bytes += random() % 8 == 0 ? ends[random() % ends.size()] : "\r\n";
        }
        if (random() % 2) bytes.resize(bytes.size() - 1 - random() % 3);
        std::vector<ContextRecord> none;
        std::vector<std::pair<std::int32_t, std::uint32_t>> walked, scanned;
        FindInNodelist(bytes, EntryFilter{}, 1, none, [&](const FoundEntry& e) {
            if (holdsIbn(e.Line)) walked.emplace_back(e.LineOffset, e.LineNumber);
        });
        EntryFilter implied;
        implied.Terms.push_back(FilterTerm{FilterField::Flag, "IBN", 0, true});
        FindInNodelist(bytes, implied, 1, none, [&](const FoundEntry& e) { scanned.emplace_back(e.LineOffset, e.LineNumber); });
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(scanned, walked);
    }
}

// --- the search cut into pieces on several threads --------------------------

// A random nodelist of many small nets: zones, regions, hosts, Boss lines
// with an address (indexed) and without (not), nodes and points whose
// fields are drawn from a few letters (so that a text stands in most
// lines), comments, damaged lines, bytes above 127 (a code page 437 byte
// and UTF-8), lines ended by CR LF, LF or a carriage return alone, and now
// and then a Ctrl-Z (ending a line, beginning one, after a carriage
// return).
std::string RandomNets(std::mt19937& random) {
    const std::vector<std::string> heads = {"Zone,2,", "Zone,3,", "Region,24,", "Host,100,", "Host,200,", "Host,300,",
                                            "Boss,2:280/1", "Boss,junk", "Hub,5,", "Pvt,6,", "Down,7,", ",8,", ",9,",
                                            ";A comment with e and IBN", ",,,e,", "Bosses,1,"};
    const std::vector<std::string> flags = {"IBN", "IBN:host.example", "IBN:24555", "SibNet", "INA:e.example", "CM", "V34"};
    const std::vector<std::string> letters = {"e", "E", "a", "b", "_", " ", "\x82", "\xE2\x82\xAC"};
    auto word = [&] {
        std::string w;
        for (unsigned n = 1 + random() % 6; n > 0; --n) w += letters[random() % letters.size()];
        return w;
    };
    std::string bytes;
    for (int l = 0, lines = 20 + static_cast<int>(random() % 300); l < lines; ++l) {
        const std::string& head = heads[random() % heads.size()];
        bytes += head;
        if (head.back() == ',') {
            bytes += word() + "," + word() + "," + word() + ",1-" + std::to_string(random() % 100) + ",9600";
            for (unsigned n = random() % 3; n > 0; --n) bytes += "," + flags[random() % flags.size()];
        }
        const unsigned end = random() % 100;
        bytes += end < 80   ? "\r\n"
                 : end < 90 ? "\n"
                 : end < 97 ? "\r"
                 : end < 98 ? "\r\x1A\r\n"
                 : end < 99 ? "\r\n\x1A"
                            : "\x1A";
    }
    if (random() % 2) bytes.resize(bytes.size() - 1 - random() % 3);
    return bytes;
}

// The records the compiler makes of such a list: zone, region and net
// records at the lines' offsets (a line begins after a line feed or a
// carriage return), a Boss line with an address a net record; past a
// Ctrl-Z too, as a foreign index may hold them, so that pieces follow the
// one a Ctrl-Z ends.
std::vector<ContextRecord> RecordsOfRandomNets(std::string_view bytes) {
    std::string index;
    std::size_t at = 0;
    const std::size_t end = bytes.size();
    while (at < end) {
        const std::size_t stop = std::min(bytes.find_first_of("\r\n", at), end);
        const std::string line(bytes.substr(at, stop - at));
        const std::string keyword = UpperField1(line);
        const auto number = static_cast<std::uint16_t>(std::atol(line.c_str() + std::min(line.size(), line.find(',') + 1)));
        const auto offset = static_cast<std::int32_t>(at);
        if (keyword == "ZONE") {
            index += IdxRecord(IndexKind::Zone, number, 1, offset);
            index += IdxRecord(IndexKind::Net, number, 1, offset);
        } else if (keyword == "REGION") {
            index += IdxRecord(IndexKind::Region, number, 1, offset);
        } else if (keyword == "HOST") {
            index += IdxRecord(IndexKind::Net, number, 1, offset);
        } else if (line == "Boss,2:280/1") {
            index += IdxRecord(IndexKind::Net, 280, 1, offset);
        }
        at = stop + 1;
    }
    std::vector<IndexRecord> records;
    for (std::size_t i = 0; i + IndexRecordSize <= index.size(); i += IndexRecordSize)
        records.push_back(DecodeIndexRecord(reinterpret_cast<const std::uint8_t*>(index.data() + i)));
    return RecordsOfNodelist(records, 1, 0);
}

// An entry as one line of text: offset, line number, address and kind.
std::string EntryText(const FoundEntry& e) {
    return std::to_string(e.LineOffset) + " " + std::to_string(e.LineNumber) + " " + FormatAddress(e.Address) + " " +
           std::string(EntryKindName(e)) + "\n";
}

// Cut into pieces of a few nets each, on one to four threads, the search
// gives what one pass over the whole list gives: the same entries in the
// same order, with the same offsets, line numbers, addresses and kinds,
// for a text, texts above 127 (one code page 437 writes, one it cannot),
// field filters, a filter of no text, and --export binkd's implied flag. Each piece's line numbers come from the
// line feeds of the pieces before it.
TEST(SearchPieces, GiveWhatOneThreadGives) {
    StartCatalog();
    std::vector<EntryFilter> filters;
    for (std::string text : {"e", "E_a", "\xC3\xA9", "\xE2\x82\xAC", "IBN", "flag:IBN", "sysop:b", "kind:node", "zone:2 e", "phone:1-4"}) {
        EntryFilter f;
        std::string problem;
        ASSERT_TRUE(ParseEntryFilter(text, f, problem)) << problem;
        filters.push_back(f);
    }
    filters.push_back(EntryFilter{});
    filters.push_back(EntryFilter{{FilterTerm{FilterField::Flag, "IBN", 0, true}}});
    std::mt19937 random(4711);
    std::size_t cut = 0;
    // First a list where a Ctrl-Z after a carriage return (which ends no
    // line read for the implied flag) hides the Boss line after it from
    // the walk of its net, so the node after both is found.
    const std::string hidden = Lines({"Host,100,Net,Town,Host_Sysop,1-1,9600,IBN", ",1,One,Town,Sysop,1-1,9600,IBN"}) +
                               ",2,Two,Town,Sysop,1-1,9600,IBN\r\x1A\r\n" +
                               Lines({"Boss,junk", ",3,Three,Town,Sysop,1-1,9600,IBN",
                                      "Host,200,Net,Town,Host_Sysop,1-1,9600,IBN", ",4,Four,Town,Sysop,1-1,9600,IBN"});
    for (int round = 0; round < 81; ++round) {
        const std::string bytes = round == 0 ? hidden : RandomNets(random);
        const std::vector<ContextRecord> records = RecordsOfRandomNets(bytes);
        for (std::size_t i = 0; i < filters.size(); ++i) {
            std::vector<ContextRecord> whole = records, pieces = records;
            std::string one;
            FindInNodelist(bytes, filters[i], 1, whole, [&](const FoundEntry& e) { one += EntryText(e); }, CodePage::Cp437, true);
            SearchSplit split;
            split.PieceBytes = 1 + random() % 400;
            split.SmallList = 0;
            split.Threads = 1 + static_cast<unsigned>(random() % 4);
            std::string split_text;
            std::size_t written = 0, handed = 0;
            // Every other round the pieces are searched in the 16-byte forms
            // (the scan, the Boss lines' places) against the widest whole.
            TextScan().TextScanMayUseAvx2 = round % 2 == 0;
            FindInNodelistPieces(
                bytes, filters[i], 1, pieces,
                [](const FoundEntry& e, const NodeLineHead& f, std::string& text) {
                    // The fields given are those of the entry's line.
                    NodeLineHead own;
                    EXPECT_TRUE(SplitNodeLineHead(e.Line, own));
                    EXPECT_EQ(f.Sysop, own.Sysop);
                    EXPECT_EQ(f.Flags, own.Flags);
                    text += EntryText(e);
                    return true;
                },
                [&](std::string_view text, std::size_t n) {
                    split_text += text;
                    written += n;
                    ++handed;
                },
                CodePage::Cp437, true, split);
            TextScan().TextScanMayUseAvx2 = true;
            SCOPED_TRACE("round " + std::to_string(round) + " filter " + std::to_string(i));
            EXPECT_EQ(split_text, one);
            EXPECT_EQ(written, static_cast<std::size_t>(std::count(one.begin(), one.end(), '\n')));
            if (handed > 1) ++cut;
        }
    }
    // Most searches were cut into several pieces.
    EXPECT_GT(cut, 400u);
}

// A writer's exception on one of the threads ends the search and comes
// back to the caller, every thread ended; nothing after the failing piece
// is handed on.
TEST(SearchPieces, AWritersExceptionComesBackToTheCaller) {
    StartCatalog();
    std::mt19937 random(99);
    std::string bytes;
    while (bytes.size() < 20000) bytes += RandomNets(random), bytes += "\r\n";
    // (Ctrl-Z ends no search here.)
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\x1A'), bytes.end());
    std::vector<ContextRecord> records = RecordsOfRandomNets(bytes);
    EntryFilter all;
    SearchSplit split;
    split.PieceBytes = 200;
    split.SmallList = 0;
    split.Threads = 4;
    const std::int32_t failAt = static_cast<std::int32_t>(bytes.size() / 2);
    std::int32_t lastHanded = -1;
    EXPECT_THROW(FindInNodelistPieces(
                     bytes, all, 1, records,
                     [&](const FoundEntry& e, const NodeLineHead&, std::string& text) {
                         if (e.LineOffset >= failAt) throw std::runtime_error("no room");
                         text += std::to_string(e.LineOffset) + "\n";
                         return true;
                     },
                     [&](std::string_view text, std::size_t) {
                         if (text.empty()) return;
                         text.remove_suffix(1);
                         const std::size_t last = text.rfind('\n');
                         lastHanded = std::stoi(std::string(text.substr(last == std::string_view::npos ? 0 : last + 1)));
                     },
                     CodePage::Cp437, true, split),
                 std::runtime_error);
    EXPECT_LT(lastHanded, failAt);
    EXPECT_GT(lastHanded, 0);
}

TEST(Search, FastScanOnRealNodelists) {
    StartCatalog();
    for (const std::string& path : ProjectNodelists()) {
        MappedFile file;
        std::string problem;
        ASSERT_TRUE(file.Open(path, problem)) << path << ": " << problem;
        for (std::string text : {"kracht", "e", "BBS", "_bbs", "9600", "v34", "-Unpublished-", "\x81"}) {
            SCOPED_TRACE(path + " text " + text);
            EXPECT_EQ(ScanOffsets(file.Bytes(), text), ReferenceOffsets(file.Bytes(), text));
        }
    }
}

}  // namespace

namespace {
// Points under a Boss line that the compile could not index (no net/node
// address in it) have no address: they are not listed, before the first
// record (0:0/n before) or inside a net (the host's node before). A net's
// nodes after the next record are found as ever.
TEST(SearchUnindexedBoss, ItsPointsAreNotListed) {
    StartCatalog();
    Home home{"search-boss"};
    home.AddNodelist(Lines({
        "Boss,no_address",
        ",4,Point_Four,Town,Lost_Point,1-1,9600,",
        "Zone,2,Europe_Zone,Somewhere,Zone_Coordinator,49-30-000000,9600,CM",
        "Host,280,Net_280_Host,Town,Host_Sysop,49-40-111111,9600,CM",
        ",1,First_Node,Town,Node_Point,49-40-222222,2400,",
        "Boss,2:280/",
        ",3,Point_Three,Town,Lost_Point,49-40-6,9600,",
        "Host,281,Net_281_Host,Town,Other_Host,49-50-444444,9600,",
        ",7,Seventh,Town,Found_Point,49-50-1,9600,",
    }));
    home.WriteIndex();
    EXPECT_EQ(AddressesOf(FindEntries(Config(), "lost_point")), std::vector<std::string>{});
    EXPECT_EQ(AddressesOf(FindEntries(Config(), "_point")), (std::vector<std::string>{"1 2:280/1", "1 2:281/7"}));
    // A pointlist whose one Boss line has no address: the index holds
    // nothing of it, and its point no address either.
    Home points{"search-boss-only"};
    points.AddNodelist(Lines({"Zone,2,Europe_Zone,Somewhere,Zone_Coordinator,49-30-000000,9600,CM"}));
    points.AddNodelist(Lines({"Boss,junk", ",4,Point_Four,Town,Lost_Point,1-1,9600,"}));
    points.WriteIndex();
    EXPECT_EQ(AddressesOf(FindEntries(Config(), "lost_point")), std::vector<std::string>{});
}
}  // namespace
