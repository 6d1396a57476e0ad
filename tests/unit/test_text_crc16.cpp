#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/crc16.h"

using namespace orblex;

namespace {

TEST(Crc16, KnownValues) {
    // The check value of this CRC (CCITT polynomial, initial 0, no inversion).
    EXPECT_EQ(Crc16Reference(0, "123456789"), 0x31C3);
    EXPECT_EQ(Crc16Update(0, "123456789"), 0x31C3);
    EXPECT_EQ(Crc16Update(0, ""), 0);
}

std::string RandomBytes(std::mt19937& random, std::size_t size) {
    std::string data(size, '\0');
    for (char& c : data) c = static_cast<char>(random());
    return data;
}

using Crc16Form = std::uint16_t (*)(std::uint16_t, std::string_view);

struct NamedForm {
    const char* name;
    Crc16Form form;
};

// Crc16Update kept from the 512-bit fold.
std::uint16_t UpdateWithoutWideFold(std::uint16_t crc, std::string_view bytes) {
    Crc16Forms().MayUseWideFold = false;
    crc = Crc16Update(crc, bytes);
    Crc16Forms().MayUseWideFold = true;
    return crc;
}

// Crc16Update with no folding at all, the wide fold left allowed (the two
// switches must agree on the form).
std::uint16_t UpdateWithoutFolding(std::uint16_t crc, std::string_view bytes) {
    Crc16Forms().MayFold = false;
    crc = Crc16Update(crc, bytes);
    Crc16Forms().MayFold = true;
    return crc;
}

// The 512-bit fold through the CR LF form, where the processor has it.
std::uint16_t WideFold(std::uint16_t crc, std::string_view bytes) {
    bool plain = false;
    if (!Crc16CrLfText(crc, bytes, '\n', plain)) return Crc16Sliced(crc, bytes);
    return crc;
}

// Every form the program may use, each where this processor can run it.
std::vector<NamedForm> FastForms() {
    std::vector<NamedForm> forms = {{"update", Crc16Update}, {"update, narrow fold", UpdateWithoutWideFold}, {"update, no folding", UpdateWithoutFolding},
                                    {"sliced", Crc16Sliced}};
    if (Crc16CanFold()) forms.push_back({"folded", Crc16Folded});
    if (Crc16CanTestCrLf()) forms.push_back({"wide fold", WideFold});
    return forms;
}

TEST(Crc16, AgreesWithTheReferenceOnRandomDataAndEverySplit) {
    std::mt19937 random(20261221);
    // Sizes around the block (16 bytes), the eight-block group (128) and
    // the least size that is folded (256), and a few large ones.
    for (std::size_t size : {1u, 7u, 8u, 15u, 16u, 17u, 63u, 64u, 65u, 127u, 128u, 129u, 255u, 256u, 257u, 383u, 384u,
                             385u, 511u, 512u, 513u, 767u, 1000u, 4099u, 65536u + 77u}) {
        std::string data = RandomBytes(random, size);
        std::uint16_t whole = Crc16Reference(0, data);
        for (const NamedForm& f : FastForms()) {
            EXPECT_EQ(f.form(0, data), whole) << f.name << " " << size;
            std::size_t step = size > 1000 ? 37 : 1;
            for (std::size_t split = 0; split <= size; split += step) {
                std::string_view v = data;
                EXPECT_EQ(f.form(f.form(0, v.substr(0, split)), v.substr(split)), whole)
                    << f.name << " " << size << " " << split;
            }
        }
    }
}

// Every split of one buffer of a few kilobytes into three parts: the CRC
// carried in from the part before goes into the first block of the next.
TEST(Crc16, AgreesWithTheReferenceAcrossThreeParts) {
    std::mt19937 random(362);
    std::string data = RandomBytes(random, 700);
    std::string_view v = data;
    std::uint16_t whole = Crc16Reference(0, data);
    for (const NamedForm& f : FastForms()) {
        for (std::size_t a = 0; a <= v.size(); a += 13) {
            for (std::size_t b = a; b <= v.size(); b += 11) {
                std::uint16_t crc = f.form(0, v.substr(0, a));
                crc = f.form(crc, v.substr(a, b - a));
                crc = f.form(crc, v.substr(b));
                ASSERT_EQ(crc, whole) << f.name << " " << a << " " << b;
            }
        }
    }
}

// A start value other than 0 and bytes at every alignment of the buffer.
TEST(Crc16, AgreesWithTheReferenceFromAnyStartAndAlignment) {
    std::mt19937 random(1021);
    std::string data = RandomBytes(random, 2048 + 64);
    for (std::uint16_t start : {std::uint16_t{0}, std::uint16_t{1}, std::uint16_t{0x8000}, std::uint16_t{0xFFFF},
                                std::uint16_t{21696}}) {
        for (std::size_t offset = 0; offset < 64; ++offset) {
            std::string_view v = std::string_view(data).substr(offset, 2048);
            std::uint16_t expected = Crc16Reference(start, v);
            for (const NamedForm& f : FastForms()) EXPECT_EQ(f.form(start, v), expected) << f.name << " " << offset;
        }
    }
}

}  // namespace
