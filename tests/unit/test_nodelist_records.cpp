/*
 * Encodes index and include records into byte buffers, compares the bytes as hex text with fixed
 * strings, then decodes them and compares the fields. The expected strings pin the layout on disk,
 * so a change of field order, width or byte order fails here. The layout tests fill the buffer
 * with CCh first, so that a byte the encoder leaves out shows up as CC. The last test checks the
 * two file names built from the program directory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nodelist/config.h"
#include "nodelist/index_files.h"

using namespace orblex;

namespace {

std::string Hex(const std::uint8_t* b, std::size_t n) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += digits[b[i] >> 4];
        s += digits[b[i] & 15];
    }
    return s;
}

TEST(IndexRecord, LittleEndianLayout) {
    struct Case {
        IndexRecord r;
        const char* bytes;
    };
    // Byte 0 is the kind, 1-2 the number, 3-4 the reserved word, 5 the file and 6-9 the signed
    // offset, each low byte first. So number 4464 (1170h) is written 70 11, and offset -1 is FF FF
    // FF FF.
    const Case cases[] = {
        {{IndexKind::Zone, 2, 0, 1, 0}, "00 02 00 00 00 01 00 00 00 00"},
        {{IndexKind::Net, 0x1234, 0, 3, 0x01020304}, "02 34 12 00 00 03 04 03 02 01"},
        {{IndexKind::Region, 65535, 0, 8, 2147483647}, "01 FF FF 00 00 08 FF FF FF 7F"},
        {{IndexKind::Net, 4464, 0, 2, -1}, "02 70 11 00 00 02 FF FF FF FF"},
        {{IndexKind::Zone, 1, 0xBEEF, 1, -2147483647 - 1}, "00 01 00 EF BE 01 00 00 00 80"},
    };
    for (const auto& c : cases) {
        std::uint8_t out[IndexRecordSize];
        std::memset(out, 0xCC, sizeof out);
        EncodeIndexRecord(c.r, out);
        EXPECT_EQ(Hex(out, sizeof out), c.bytes);
        IndexRecord back = DecodeIndexRecord(out);
        EXPECT_EQ(back.kind, c.r.kind);
        EXPECT_EQ(back.number, c.r.number);
        EXPECT_EQ(back.reserved, c.r.reserved);
        EXPECT_EQ(back.file, c.r.file);
        EXPECT_EQ(back.offset, c.r.offset);
    }
}

// A kind byte no compiler writes (a damaged or foreign index) is read as a
// kind past Net, so that the browser can pass over it, and written back as
// the same byte.
TEST(IndexRecord, ForeignKindBytesSurviveTheRoundTrip) {
    for (int byte : {3, 7, 200, 255}) {
        std::uint8_t in[IndexRecordSize] = {static_cast<std::uint8_t>(byte), 5, 0, 0, 0, 1, 9, 0, 0, 0};
        IndexRecord r = DecodeIndexRecord(in);
        EXPECT_GT(r.kind, IndexKind::Net) << byte;
        EXPECT_EQ(static_cast<int>(r.kind), byte);
        std::uint8_t out[IndexRecordSize];
        EncodeIndexRecord(r, out);
        EXPECT_EQ(Hex(out, sizeof out), Hex(in, sizeof in)) << byte;
    }
}

// The record takes 17 bytes: the length, 12 bytes of name and 4 of time stamp. A name of 10
// characters therefore leaves two bytes, which must be 00 and not the 'Q' (51h) put there
// beforehand.
TEST(IncludeRecord, LittleEndianLayoutWithZeroPadding) {
    IncludeRecord r;
    std::memset(r.name, 'Q', sizeof r.name);   // bytes after the length must not leak out
    std::memcpy(r.name, "NODELIST.*", 10);
    r.nameLength = 10;
    r.timeStamp = 0x5A4B3C2D;
    std::uint8_t out[IncludeRecordSize];
    std::memset(out, 0xCC, sizeof out);
    EncodeIncludeRecord(r, out);
    EXPECT_EQ(Hex(out, sizeof out), "0A 4E 4F 44 45 4C 49 53 54 2E 2A 00 00 2D 3C 4B 5A");

    IncludeRecord back = DecodeIncludeRecord(out);
    EXPECT_EQ(back.nameLength, 10);
    EXPECT_EQ(std::string(back.name, back.nameLength), "NODELIST.*");
    EXPECT_EQ(back.timeStamp, 0x5A4B3C2D);
}

TEST(IncludeRecord, EdgeLengthsAndNegativeStamp) {
    IncludeRecord r;
    std::memcpy(r.name, "ABCDEFGHIJKL", 12);
    r.nameLength = 12;
    r.timeStamp = -2;   // a stamp of 2044 or later
    std::uint8_t out[IncludeRecordSize];
    EncodeIncludeRecord(r, out);
    EXPECT_EQ(Hex(out, sizeof out), "0C 41 42 43 44 45 46 47 48 49 4A 4B 4C FE FF FF FF");
    EXPECT_EQ(DecodeIncludeRecord(out).timeStamp, -2);

    r.nameLength = 0;
    EncodeIncludeRecord(r, out);
    // The 13 bytes are the length and the name field. r.name still holds the twelve letters, so
    // the zeros show that the length decides what is written.
    EXPECT_EQ(Hex(out, 13), "00 00 00 00 00 00 00 00 00 00 00 00 00");

    r.nameLength = 40;   // more than the record holds: written as 12
    EncodeIncludeRecord(r, out);
    EXPECT_EQ(out[0], 12);

    out[0] = 200;   // a damaged length byte read back stays inside the name
    EXPECT_EQ(DecodeIncludeRecord(out).nameLength, 12);
}

TEST(IndexFiles, NamesBesideTheProgram) {
    // Config() is shared by the tests of the process, so the directory is put back at the end.
    std::string saved = Config().ProgramDir;
    Config().ProgramDir = "/opt/orblex/";
    EXPECT_EQ(IndexFileName(Config()), "/opt/orblex/orblex.idx");
    EXPECT_EQ(IncludeFileName(Config()), "/opt/orblex/orblex.inc");
    Config().ProgramDir = saved;
}

}  // namespace
