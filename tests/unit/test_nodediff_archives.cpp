// The archives libarchive cannot read, read through unar: ARC and ARJ made
// with Debian's archivers in the test, a zip whose member is in PKZIP 1.x's
// Shrink method, an ARC written here with a member named as a path; the
// damaged ones, and the message that names the package when unar is
// missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "nodediff/apply.h"
#include "nodediff/diff_file.h"
#include "platform/child_process.h"
#include "platform/temporary_files.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"
#include "tests/unit/test_nodediff_support.h"

using namespace orblex;
using namespace nodediff_support;

namespace {

bool HaveUnar() { return !FindProgramOnPath("unar").empty() && !FindProgramOnPath("lsar").empty(); }

// The lines of the list the usual diff makes from the base.
std::string ExpectedList() {
    std::vector<std::string> lines{HeaderFor(NewStem, Body8)};
    lines.insert(lines.end(), Body8.begin(), Body8.end());
    return Crlf(lines);
}
std::string DiffText() { return Crlf(DiffLines({"#", "D1", "A1", "@", "C8"}, Body8)); }

// Runs an archiver in the folder; false when it fails.
bool Archive(const std::string& dir, const std::string& command) {
    std::string line = "cd '" + dir + "' && " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

// ARC's stored method written by hand: a mark, method 2, the name in 13
// bytes, the sizes, a DOS time, the member's CRC, its bytes; a mark and 0
// close it.
std::string StoredArc(const std::string& name, const std::string& bytes, std::uint16_t crc) {
    std::string out("\x1A\x02", 2);
    std::string field = name.substr(0, 12);
    field.resize(13, '\0');
    out += field;
    auto le32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    le32(static_cast<std::uint32_t>(bytes.size()));
    out += std::string("\x21\x58\x00\x60", 4);   // 1 January 2024, 12:00
    out += static_cast<char>(crc & 0xFF);
    out += static_cast<char>(crc >> 8);
    le32(static_cast<std::uint32_t>(bytes.size()));
    out += bytes;
    out += std::string("\x1A\x00", 2);
    return out;
}

std::uint16_t ArcCrc(const std::string& bytes) {
    std::uint16_t crc = 0;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int i = 0; i < 8; ++i) crc = static_cast<std::uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int i = 0; i < 8; ++i) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// A zip of one member in the Shrink method (1) of PKZIP 1.x: every byte a
// code of 9 bits, the lowest bits first (a stream that never refers back
// to a string is still Shrink's).
std::string ShrunkZip(const std::string& name, const std::string& bytes) {
    std::string data;
    std::uint32_t bits = 0;
    int count = 0;
    for (unsigned char c : bytes) {
        bits |= static_cast<std::uint32_t>(c) << count;
        count += 9;
        while (count >= 8) {
            data += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0) data += static_cast<char>(bits & 0xFF);
    std::string out;
    auto le16 = [&out](std::uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    auto le32 = [&](std::uint32_t v) {
        le16(v & 0xFFFF);
        le16(v >> 16);
    };
    const std::uint32_t crc = Crc32(bytes);
    auto common = [&] {
        le16(10);   // the version needed
        le16(0);    // flags
        le16(1);    // Shrink
        le16(0x6000);
        le16(0x5821);
        le32(crc);
        le32(static_cast<std::uint32_t>(data.size()));
        le32(static_cast<std::uint32_t>(bytes.size()));
        le16(static_cast<std::uint32_t>(name.size()));
        le16(0);
    };
    out += "PK\x03\x04";
    common();
    out += name;
    out += data;
    const std::uint32_t central = static_cast<std::uint32_t>(out.size());
    out += "PK\x01\x02";
    le16(10);
    common();
    le16(0);   // comment
    le16(0);   // disk
    le16(0);   // internal attributes
    le32(0);   // external attributes
    le32(0);   // the member's header
    out += name;
    const std::uint32_t size = static_cast<std::uint32_t>(out.size()) - central;
    out += "PK\x05\x06";
    le16(0);
    le16(0);
    le16(1);
    le16(1);
    le32(size);
    le32(central);
    le16(0);
    return out;
}

class Unar : public Nodediff {
protected:
    void SetUp() override {
        if (!HaveUnar()) GTEST_SKIP() << "unar is not installed (scripts/install-deps.sh installs it)";
    }
    // The base and, in the folder, the archive of the usual diff.
    Fixture WithArchive(const std::string& name, const std::string& bytes) {
        Fixture f = MakeFixture(Dir(name), DiffLines({"#", "D1", "A1", "@", "C8"}, Body8), Form::CrLf);
        std::filesystem::remove(f.diffPath);
        f.diffPath = f.dir + name;
        WriteFileBytes(f.diffPath, bytes);
        return f;
    }
};

TEST_F(Unar, ArcAndArjArchivesMadeByTheirArchiversApply) {
    struct Case {
        const char* archiver;
        const char* name;      // the archive as it arrives
        const char* command;   // run in a folder that holds NODEDIFF.068
        const char* made;      // what the command writes
    } cases[] = {
        {"arc", "NODEDIFF.A68", "arc a T.ARC NODEDIFF.068", "T.ARC"},
        {"arj", "NODEDIFF.J68", "arj a -e T.ARJ NODEDIFF.068", "T.ARJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archiver);
        if (FindProgramOnPath(c.archiver).empty()) {
            ADD_FAILURE() << c.archiver << " is not installed (scripts/install-deps.sh installs it)";
            continue;
        }
        std::string work = Dir(std::string("make-") + c.archiver);
        std::filesystem::create_directories(work);
        WriteFileBytes(work + "NODEDIFF.068", DiffText());
        ASSERT_TRUE(Archive(work, c.command));
        Fixture f = WithArchive(c.name, ReadFileBytes(work + c.made));
        std::set<std::string> before = Listing(f.dir);
        AppliedList made;
        std::string problem;
        ASSERT_EQ(Apply(f, made, problem), ApplyFault::None) << problem;
        EXPECT_EQ(made.OutputPath, f.output);
        EXPECT_EQ(ReadFileBytes(f.output), ExpectedList());
        before.insert("NODELIST.068");
        EXPECT_EQ(Listing(f.dir), before);
        NodediffFile read;
        ASSERT_TRUE(ReadNodediffFile(f.diffPath, read, problem)) << problem;
        EXPECT_EQ(read.Shown, f.diffPath + " (NODEDIFF.068)");
        EXPECT_EQ(read.Bytes, DiffText());
    }
}

TEST_F(Unar, AZipInPkzipsOldShrinkMethodIsReadThroughUnar) {
    Fixture f = WithArchive("NODEDIFF.Z68", ShrunkZip("NODEDIFF.068", DiffText()));
    AppliedList made;
    std::string problem;
    ASSERT_EQ(Apply(f, made, problem), ApplyFault::None) << problem;
    EXPECT_EQ(ReadFileBytes(f.output), ExpectedList());
}

TEST_F(Unar, AMembersPathPlacesNoFile) {
    // Named as a path up and out of any folder it might be unpacked in.
    std::string text = DiffText();
    Fixture f = WithArchive("NODEDIFF.A68", StoredArc("..\\..\\D.068", text, ArcCrc(text)));
    std::set<std::string> home0 = Listing(home.dir);
    std::set<std::string> here = Listing(".");
    NodediffFile read;
    std::string problem;
    ASSERT_TRUE(ReadNodediffFile(f.diffPath, read, problem)) << problem;
    EXPECT_EQ(read.Name, "D.068");
    EXPECT_EQ(read.Bytes, text);
    EXPECT_EQ(Listing(home.dir), home0);
    EXPECT_EQ(Listing("."), here);
    EXPECT_FALSE(std::filesystem::exists(home.dir + "../D.068"));
}

TEST_F(Unar, DamagedArchivesAreNamedNotApplied) {
    std::string text = DiffText();
    std::string arc = StoredArc("NODEDIFF.068", text, ArcCrc(text));
    std::string changed = arc;
    changed[29 + 40] ^= 0x01;   // a byte of the member: its CRC no longer fits
    std::string cut = arc.substr(0, 29 + 20);
    // Two lists and no NODEDIFF: which one is meant cannot be told.
    std::string lists = StoredArc("NODELIST.068", text, ArcCrc(text));
    lists = lists.substr(0, lists.size() - 2) + StoredArc("NODELIST.075", text, ArcCrc(text));
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"a byte changed", changed, "cannot read NODEDIFF.068 from the archive: it is damaged"},
        {"cut short", cut, "cannot read"},
        {"two lists", lists, "the archive holds more than one NODEDIFF"},
    };
    // Of two members one is named NODEDIFF: that one is read.
    {
        std::string both = arc.substr(0, arc.size() - 2) + StoredArc("NODELIST.068", "x", ArcCrc("x"));
        Fixture f = WithArchive("NODEDIFF.A68", both);
        NodediffFile read;
        std::string problem;
        ASSERT_TRUE(ReadNodediffFile(f.diffPath, read, problem)) << problem;
        EXPECT_EQ(read.Name, "NODEDIFF.068");
    }
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f = WithArchive("NODEDIFF.A6" + std::to_string(++n), c.bytes);
        std::set<std::string> before = Listing(f.dir);
        NodediffFile read;
        std::string problem;
        EXPECT_FALSE(ReadNodediffFile(f.diffPath, read, problem));
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        EXPECT_EQ(Listing(f.dir), before);
    }
}

TEST(UnarMissing, TheMessageNamesThePackage) {
    TestHome home{"unar-missing-"};
    SavedEnvironment path{"PATH"};
    setenv("PATH", home.dir.c_str(), 1);   // a folder without unar
    std::string text = DiffText();
    struct Case {
        const char* what;
        std::string bytes;
        const char* format;
    } cases[] = {
        {"ARC", StoredArc("NODEDIFF.068", text, ArcCrc(text)), "it is an ARC archive"},
        {"ARJ", std::string("\x60\xEA\x26\x00", 4) + "junk", "it is an ARJ archive"},
        {"a zip in the Shrink method", ShrunkZip("NODEDIFF.068", text), "it is a zip archive in an old method"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = home.dir + "NODEDIFF.X" + std::to_string(++n);
        WriteFileBytes(file, c.bytes);
        NodediffFile read;
        std::string problem;
        EXPECT_FALSE(ReadNodediffFile(file, read, problem));
        EXPECT_NE(problem.find(c.format), std::string::npos) << problem;
        EXPECT_NE(problem.find("(install the package unar)"), std::string::npos) << problem;
    }
}

}  // namespace
