#include "driver/exit_screen.h"

#include <cstddef>
#include <string_view>

#include "platform/video_memory.h"
#include "screen/console.h"
#include "screen/primitives.h"
#include "screen/video.h"

namespace orblex {

namespace {

// The picture, one key character per cell:
//   ' ' blank (07h)            'A' full block, white (0Fh)
//   'B' full block, grey (07h)  'C' dark shade, grey (07h)
//   '.' light shade, dark grey (08h), the letters' shadow
//   'v' / '^' lower / upper half block, dark grey (08h): the far side of the ring
//   'w' / 'm' lower / upper half block, grey (07h): the near side of the ring
//   'o' / 'O' light / medium shade, dark grey on grey (78h): the ring in front
constexpr std::string_view LogoPicture[ExitLogoRows] = {
    "                    vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv                    ",
    "       vvvvAAAAAA^^^AAAAAAA   AAAAAAA   AA        AAAAAAAA ^AAA^^AAAvvvv       ",
    "  vv^^^   AA....AA  AA....AA  AA....AA  AA.       AA.......  AA. AA..   ^^^vv  ",
    "v^        BB.   BB. BBBBBBB.. BBBBBBB.. BB.       BBBBBB      BBBB..         ^v",
    "mw        BB.   BB. BB..BB..  BB....BB  BB.       BB.....    BB..BB          wm",
    "  mmwww    CCCCCC.. CC.  CCC  CCCCCCC.. CCCCCCCC  CCCCCCCC  CCC. CCC    wwwmm  ",
    "       mmmmmwwwwwwww ..   ...  .......   ........  ........wwwwwwwwmmmmm       ",
    "                    OOOOOOOOOOoooooooooooooooooooOOOOOOOOOO                    ",
};

struct LogoCell {
    std::uint8_t character;
    std::uint8_t attribute;
};

constexpr LogoCell CellOfKey(char key) {
    switch (key) {
    case 'A': return {0xDB, 0x0F};
    case 'B': return {0xDB, 0x07};
    case 'C': return {0xB2, 0x07};
    case '.': return {0xB0, 0x08};
    case 'v': return {0xDC, 0x08};
    case '^': return {0xDF, 0x08};
    case 'w': return {0xDC, 0x07};
    case 'm': return {0xDF, 0x07};
    case 'o': return {0xB0, 0x78};
    case 'O': return {0xB1, 0x78};
    default: return {0x20, 0x07};
    }
}

constexpr bool PictureIsWhole() {
    for (std::string_view row : LogoPicture) {
        if (row.size() != static_cast<std::size_t>(ExitLogoCols)) return false;
        for (char key : row) {
            if (key != ' ' && CellOfKey(key).character == 0x20) return false;   // a key without a cell
        }
    }
    return true;
}
static_assert(PictureIsWhole(), "every logo row is 79 known cells");

constexpr std::array<ExitLogoRow, ExitLogoRows> BuildLogo() {
    std::array<ExitLogoRow, ExitLogoRows> logo{};
    for (int k = 0; k < ExitLogoRows; ++k) {
        for (int c = 0; c < ExitLogoCols; ++c) {
            const LogoCell cell = CellOfKey(LogoPicture[k][static_cast<std::size_t>(c)]);
            logo[k][2 * c] = cell.character;
            logo[k][2 * c + 1] = cell.attribute;
        }
    }
    return logo;
}

// The closing text. The columns of the highlighted ranges are fixed, so the
// wording is laid out around them: each range covers exactly the word(s)
// it stresses (the name is padded to the range's nine columns).
constexpr std::string_view FreewareNotice = "This nodelist browser is freeware: share it with friends.";
constexpr std::string_view FeatureSentence =
    "It is one of the many features built into Morvane - the line is yours.";
constexpr std::string_view IntroSentence =
    "Morvane's a lean, modern data-communication program. Features include:";
constexpr std::string_view FeatureRows[5] = {
    "\xFE ANSI, VT102 and TTY emulation     \xFE Split-screen chat window",
    "\xFE XMODEM, YMODEM, ZMODEM transfers  \xFE Macros on every function key",
    "\xFE Dialing directory, 250 entries    \xFE Call log with on-line totals",
    "\xFE Scripts for unattended log-ons    \xFE Host mode for incoming callers",
    "\xFE Scroll-back with text search      \xFE Built-in nodelist lookup",
};
constexpr std::string_view CallToObtain = "\xFE  Download Morvane from your favorite bulletin board today!  \xFE";

static_assert(FreewareNotice.size() == 57);
static_assert(FeatureSentence.size() == 70 && FeatureSentence.substr(41, 9) == " Morvane ");
static_assert(IntroSentence.size() == 70 && IntroSentence.substr(0, 9) == "Morvane's" &&
              IntroSentence.substr(25, 26) == "data-communication program");
static_assert(CallToObtain.size() == 63 && CallToObtain.substr(11, 9) == " Morvane ");

constexpr bool FeatureRowsFit() {
    for (std::string_view row : FeatureRows) {
        if (row.size() <= 36 || row.size() > 76 || row[0] != '\xFE' || row[36] != '\xFE') return false;
    }
    return true;
}
static_assert(FeatureRowsFit(), "bullets in columns 5 and 41, rows inside 80 columns");

constexpr std::uint8_t Cyan = 0x03, LightGrey = 0x07, LightCyan = 0x0B, Yellow = 0x0E, White = 0x0F;

}  // namespace

const std::array<ExitLogoRow, ExitLogoRows> ExitLogo = BuildLogo();

int ExitLogoLeft() {
    // Centred on HalfScreenCols. Below 40 (a screen narrower than 80
    // columns) it starts in the row's first cell; it never runs past the
    // right edge, so a row never spills into the next.
    int left = static_cast<int>(Video().HalfScreenCols) - 40;
    if (left > static_cast<int>(Video().ScreenCols) - ExitLogoCols) left = static_cast<int>(Video().ScreenCols) - ExitLogoCols;
    if (left < 0) left = 0;
    return left;
}

void ShowExitScreen() {
    NormalCursor();
    TextConsole().TextAttribute = LightGrey;
    ClearTextWindow();

    // The logo goes straight into the screen cells, top row at row 1.
    const int left = ExitLogoLeft();
    const std::size_t rowBytes = 2 * static_cast<std::size_t>(Video().ScreenCols);
    for (int k = 0; k < ExitLogoRows; ++k) {
        const std::size_t offset = rowBytes * static_cast<std::size_t>(k) + 2 * static_cast<std::size_t>(left);
        for (int i = 0; i < ExitLogoRowBytes; ++i) VideoPoke(offset + static_cast<std::size_t>(i), ExitLogo[k][i]);
    }

    WriteAtAttr(13, 9, Cyan, FreewareNotice);
    WriteAtAttr(5, 11, LightGrey, FeatureSentence);
    FillAttr(46, 11, 54, 11, Yellow);
    WriteAt(5, 13, IntroSentence);
    FillAttr(5, 13, 13, 13, Yellow);
    FillAttr(30, 13, 55, 13, White);
    TextConsole().TextAttribute = Cyan;
    for (int i = 0; i < 5; ++i) WriteAt(5, static_cast<std::uint8_t>(15 + i), FeatureRows[i]);
    FillAttr(5, 15, 5, 19, LightCyan);
    FillAttr(41, 15, 41, 19, LightCyan);
    WriteAtAttr(7, 21, LightGrey, CallToObtain);
    FillAttr(7, 21, 7, 21, LightCyan);
    FillAttr(69, 21, 69, 21, LightCyan);
    FillAttr(18, 21, 26, 21, Yellow);

    MoveCursor(1, 23);
}

}  // namespace orblex
