/*
 * Checks how ParseNodeAddress turns text of the form zone:net/node.point into the four numbers of
 * a NodeAddress. A table of short texts pins the defaults, the limits and the noise that is
 * tolerated, and a second test feeds long and binary texts and compares the numbers joined back
 * into one string. In both, a part that is absent or unusable is expected as 0, with no error
 * reported.
 */
#include <gtest/gtest.h>

#include <string>

#include "nodelist/address.h"

using namespace orblex;

namespace {

struct Case {
    const char* what;
    std::string text;
    std::uint16_t zone, net, node, point;
};

TEST(ParseNodeAddress, Table) {
    // The zone is cut to its low 16 bits before the limit applies: 70000 - 65536 = 4464 becomes
    // 4096, while 65537 becomes 1 and stays 1.
    const Case cases[] = {
        {"full address", "2:280/1.5", 2, 280, 1, 5},
        {"domain dropped", "2:280/1.5@fidonet", 2, 280, 1, 5},
        {"domain with digits dropped", "2:280/1.5@net9:9/9", 2, 280, 1, 5},
        {"no point", "2:280/1", 2, 280, 1, 0},
        {"no zone", "280/1", 0, 280, 1, 0},
        {"node only", "1", 0, 0, 1, 0},
        {"empty text", "", 0, 0, 0, 0},
        {"zone above 4096", "5000:1/1", 4096, 1, 1, 0},
        {"low 16 bits 4464, then the limit", "70000:1/1", 4096, 1, 1, 0},
        {"low 16 bits 1", "65537:1/1", 1, 1, 1, 0},
        {"zone 4096 itself", "4096:1/1", 4096, 1, 1, 0},
        {"second point separator", "2:280/1.5.7", 2, 280, 1, 5},
        {"empty net", "2:/5", 2, 0, 5, 0},
        {"empty node", "2:280/", 2, 280, 0, 0},
        {"words around it", "Net 2:280/1 (Hub)", 2, 280, 1, 0},
        {"minus sign deleted", "-1:2/3", 1, 2, 3, 0},
        {"colon after the slash", "280/1:2", 280, 0, 2, 0},
        {"net of 65536 keeps 0", "1:65536/7", 1, 0, 7, 0},
        {"number above 2147483647 reads as 0", "1:2/99999999999", 1, 2, 0, 0},
        {"only an at sign", "@", 0, 0, 0, 0},
        {"only separators", ":/.", 0, 0, 0, 0},
        {"point only", ".7", 0, 0, 0, 7},
        {"control and high bytes ignored", "2\x01:\xff" "280\t/1\x1a.5", 2, 280, 1, 5},
    };
    for (const auto& c : cases) {
        NodeAddress a;
        a.zone = a.net = a.node = a.point = 999;   // every field is set
        ParseNodeAddress(c.text, a);
        EXPECT_EQ(a.zone, c.zone) << c.what;
        EXPECT_EQ(a.net, c.net) << c.what;
        EXPECT_EQ(a.node, c.node) << c.what;
        EXPECT_EQ(a.point, c.point) << c.what;
    }
}

TEST(ParseNodeAddress, LongAndBinaryTexts) {
    auto parse = [](const std::string& text) {
        NodeAddress a;
        ParseNodeAddress(text, a);
        return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) + "." +
               std::to_string(a.point);
    };
    std::string every;
    // Byte b lands at index b, so substr(0x30) below starts exactly at "0". The counter is an int
    // because it has to reach 256 to end the loop.
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
    // Up to the "@" (40h) what is kept is "./0123456789:"; the zone part
    // starts with "." and reads as 0.
    EXPECT_EQ(parse(every), "0:0/0.0");
    // The zone text 0123456789 has 52501 in its low 16 bits, still above the limit, hence 4096.
    EXPECT_EQ(parse(every.substr(0x30)), "4096:0/0.0");       // "0123456789:" is far above 4096
    EXPECT_EQ(parse(std::string(1000, '9')), "0:0/0.0");      // far above 2147483647
    // The text is a bounded one: past 255 characters nothing is seen.
    EXPECT_EQ(parse(std::string(600, ':') + "1"), "0:0/0.0");
    EXPECT_EQ(parse(std::string(250, ' ') + "1:2/3"), "1:2/3.0");
    // 252 blanks and 5 characters make 257, so the first 255 end in "1:2". With no slash left, the
    // number after the colon is the node.
    EXPECT_EQ(parse(std::string(252, ' ') + "1:2/3"), "1:0/2.0");    // "/3" is cut off
}

}  // namespace
