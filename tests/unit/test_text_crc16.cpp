#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/crc16.h"

using namespace orblex;

namespace {

TEST(Crc16, KnownValues) {
    // The check value of this CRC (CCITT polynomial, initial 0, no inversion).
    EXPECT_EQ(Crc16Reference(0, "123456789"), 0x31C3);
    EXPECT_EQ(Crc16Update(0, "123456789"), 0x31C3);
    EXPECT_EQ(Crc16Update(0, ""), 0);
}

TEST(Crc16, AgreesWithTheReferenceOnRandomDataAndEverySplit) {
    std::mt19937 random(20261221);
    for (std::size_t size : {1u, 7u, 8u, 15u, 16u, 17u, 63u, 64u, 65u, 1000u, 4099u}) {
        std::string data(size, '\0');
        for (char& c : data) c = static_cast<char>(random());
        std::uint16_t whole = Crc16Reference(0, data);
        EXPECT_EQ(Crc16Update(0, data), whole) << size;
        for (std::size_t split = 0; split <= size; split += (size > 100 ? 37 : 1)) {
            std::string_view v = data;
            EXPECT_EQ(Crc16Update(Crc16Update(0, v.substr(0, split)), v.substr(split)), whole) << size << " " << split;
        }
    }
}

}  // namespace
