// The clipboard sequence: base64 and OSC 52 byte for byte, and the bytes
// reaching the session's display (kept by the headless one).
#include <gtest/gtest.h>

#include <string>

#include "platform/clipboard.h"
#include "platform/display.h"
#include "platform/headless_display.h"
#include "platform/terminal.h"

using namespace orblex;

namespace {

TEST(Base64, TheVectorsOfRfc4648) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) EXPECT_EQ(Base64(c.in), c.out) << c.in;
    // Every byte value, no line breaks however long the text.
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    std::string text;
    for (int i = 0; i < 8; ++i) text += all;
    std::string encoded = Base64(text);
    EXPECT_EQ(encoded.size(), (text.size() + 2) / 3 * 4);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    EXPECT_EQ(encoded.substr(0, 8), "AAECAwQF");
    // 2,048 bytes end in FEh FFh: two bytes, one "=".
    EXPECT_EQ(encoded.substr(encoded.size() - 4), "/v8=");
}

TEST(Osc52Sequence, EscBracket52SemicolonCSemicolonBase64Bel) {
    EXPECT_EQ(Osc52Sequence("2:5020/443"), std::string("\x1B]52;c;Mjo1MDIwLzQ0Mw==\x07"));
    EXPECT_EQ(Osc52Sequence(""), std::string("\x1B]52;c;\x07"));
    // UTF-8 goes through as its bytes: "Gr\u00fc\u00dfe\n".
    EXPECT_EQ(Osc52Sequence("Gr\xC3\xBC\xC3\x9F" "e\n"), std::string("\x1B]52;c;R3LDvMOfZQo=\x07"));
}

TEST(CopyToClipboard, ReachesTheHeadlessDisplayAfterwardsAndNothingWithoutASession) {
    EXPECT_FALSE(CopyToClipboard("2:5020/443"));
    StartHeadless(80, 25);
    auto* display = static_cast<HeadlessDisplay*>(ActiveDisplay());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->RawSent(), "");
    EXPECT_TRUE(CopyToClipboard("2:5020/443"));
    EXPECT_TRUE(CopyToClipboard("x"));
    EXPECT_EQ(display->RawSent(), std::string("\x1B]52;c;Mjo1MDIwLzQ0Mw==\x07\x1B]52;c;eA==\x07"));
    ResetTerminalState();
}

}  // namespace
