// Line numbers from the line file the compile keeps (orblex.lin): taken
// from it, and counted on from the record of the entry's net, only while it
// names the index in place and the nodelist as it is now; otherwise the
// lines are counted from the start of the file, and the number is right
// all the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "catalog/entry_lines.h"
#include "catalog/lookup.h"
#include "nodelist/line_file.h"
#include "platform/files.h"
#include "tests/unit/test_catalog_fixture.h"
#include "text/line_numbers.h"

using namespace orblex;
using namespace catalog_test;

namespace {

const std::string List =
    ";A an invented list\r\n"
    "Zone,2,Middle_Zone,Town,Sysop,-Unpublished-,300\r\n"
    ",1,Own_Node,Town,Sysop,-Unpublished-,300\r\n"
    "Host,5020,Host_Net,Town,Sysop,-Unpublished-,300\r\n"
    ",443,First,Town,Sysop,-Unpublished-,300\r\n"
    "\r\n"
    ";S a note\n"
    ",444,Second,Town,Sysop,-Unpublished-,300\r"
    "Hub,445,Hub_Node,Town,Sysop,-Unpublished-,300\r\n"
    "Host,5030,Other_Net,Town,Sysop,-Unpublished-,300\r\n"
    ",1,Third,Town,Sysop,-Unpublished-,300\r\n";

// A kept number this far from the true one shows that it was taken from
// the line file.
constexpr std::uint32_t Shift = 1000;

struct LineHome {
    Home home{"entry-lines"};
    LineHome() {
        StartCatalog();
        home.AddNodelist(List);
        home.WriteIndex();
    }
    std::string LinName() const { return LineFileName(Config()); }
    std::string NodelistName() const { return home.NodelistPath(1); }
    // A line file for the index and the nodelist as they are now, every
    // number shifted; with `records` given, that many numbers.
    std::string LineFileNow(int records = -1) const {
        std::string idx = ReadFileBytes(IndexFileName(Config()));
        std::vector<std::uint32_t> numbers;
        for (std::size_t k = 0; k * IndexRecordSize < idx.size(); ++k) {
            IndexRecord r = DecodeIndexRecord(reinterpret_cast<const std::uint8_t*>(idx.data()) + k * IndexRecordSize);
            numbers.push_back(LineNumberAt(List, static_cast<std::size_t>(r.offset)) + Shift);
        }
        if (records >= 0) numbers.resize(static_cast<std::size_t>(records));
        LineFileHeader header;
        header.Index = PlatformFileIdentity(IndexFileName(Config()));
        return EncodeLineFile(header, {PlatformFileIdentity(NodelistName())}, numbers);
    }
    void WriteLineFile(int records = -1) const { WriteFileBytes(LinName(), LineFileNow(records)); }
};

std::uint32_t LineOf(const std::string& address) {
    TypedAddress t;
    EXPECT_TRUE(ParseFullAddress(address, t)) << address;
    std::vector<FoundEntry> found = LookupAddress(Config(), t);
    EXPECT_EQ(found.size(), 1u) << address;
    return found.empty() ? 0 : found.front().LineNumber;
}

std::uint32_t TrueLine(const std::string& text) {
    return LineNumberAt(List, List.find(text));
}

const char* const Addresses[] = {"2:", "2:2", "2:2/1", "2:5020", "2:5020/443", "2:5020/444", "2:5020/445",
                                 "2:5030/1"};
const char* const LineTexts[] = {"Zone,2", "Zone,2", ",1,Own", "Host,5020", ",443", ",444", "Hub,445", ",1,Third"};

// Where the line file holds, every number is its record's number and the
// lines counted from there.
TEST(KeptLineNumbers, AreTakenFromTheLineFileAndCountedOnFromTheNetsLine) {
    LineHome h;
    h.WriteLineFile();
    for (std::size_t i = 0; i < std::size(Addresses); ++i) {
        SCOPED_TRACE(Addresses[i]);
        EXPECT_EQ(LineOf(Addresses[i]), TrueLine(LineTexts[i]) + Shift);
    }
    MappedFile file;
    FileIdentity identity;
    ASSERT_TRUE(OpenNodelistBytes(h.NodelistName(), file, identity));
    auto offset = static_cast<std::int32_t>(List.find(",444"));
    EXPECT_EQ(EntryLineNumber(Config(), 1, file.Bytes(), offset, identity), TrueLine(",444") + Shift);
}

// Every way a line file can stop holding: each answer is then counted from
// the start, the true number.
TEST(KeptLineNumbers, ALineFileThatDoesNotHoldIsNotUsed) {
    struct Case {
        const char* name;
        void (*spoil)(const LineHome&);
    };
    const Case cases[] = {
        {"no line file", [](const LineHome& h) { std::remove(h.LinName().c_str()); }},
        {"cut short", [](const LineHome& h) {
             std::string bytes = h.LineFileNow();
             WriteFileBytes(h.LinName(), bytes.substr(0, bytes.size() - 1));
         }},
        {"another version", [](const LineHome& h) {
             std::string bytes = h.LineFileNow();
             bytes[8] = 2;
             WriteFileBytes(h.LinName(), bytes);
         }},
        {"fewer numbers than records", [](const LineHome& h) { h.WriteLineFile(3); }},
        {"an index of another time", [](const LineHome& h) {
             h.WriteLineFile();
             SetFileTime(IndexFileName(Config()), "2001-02-03 04:05:06");
         }},
        {"another index put in its place", [](const LineHome& h) {
             h.WriteLineFile();
             std::string idx = ReadFileBytes(IndexFileName(Config()));
             WriteFileBytes(IndexFileName(Config()) + ".new", idx);
             ASSERT_TRUE(PlatformRename(IndexFileName(Config()) + ".new", IndexFileName(Config())));
         }},
        {"another nodelist put in its place", [](const LineHome& h) {
             h.WriteLineFile();
             WriteFileBytes(h.NodelistName() + ".new", List);
             ASSERT_TRUE(PlatformRename(h.NodelistName() + ".new", h.NodelistName()));
         }},
        {"the nodelist written again, its time set back", [](const LineHome& h) {
             SetFileTime(h.NodelistName(), "2001-02-03 04:05:06");
             h.WriteLineFile();
             FileIdentity kept = PlatformFileIdentity(h.NodelistName());
             // Written in place until the system's clock for file changes
             // has moved on: only the change time tells it.
             for (int i = 0; i < 1000000 && PlatformFileIdentity(h.NodelistName()).Changed == kept.Changed; ++i) {
                 WriteFileBytes(h.NodelistName(), List);
                 SetFileTime(h.NodelistName(), "2001-02-03 04:05:06");
             }
             FileIdentity now = PlatformFileIdentity(h.NodelistName());
             ASSERT_EQ(now.Inode, kept.Inode);
             ASSERT_EQ(now.Modified, kept.Modified);
             ASSERT_NE(now.Changed, kept.Changed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineHome h;
        c.spoil(h);
        for (std::size_t i = 0; i < std::size(Addresses); ++i) {
            SCOPED_TRACE(Addresses[i]);
            EXPECT_EQ(LineOf(Addresses[i]), TrueLine(LineTexts[i]));
        }
        MappedFile file;
        FileIdentity identity;
        ASSERT_TRUE(OpenNodelistBytes(h.NodelistName(), file, identity));
        auto offset = static_cast<std::int32_t>(List.find(",444"));
        EXPECT_EQ(EntryLineNumber(Config(), 1, file.Bytes(), offset, identity), TrueLine(",444"));
    }
}

}  // namespace
