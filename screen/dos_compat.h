// DOS services the screen and the key reader keep for their interfaces:
// on Linux none of them acts (a terminal is a colour VGA in text mode 3
// showing code page 437, with no snow, no video segment and no
// multitasker), but the code written against them stays as it reads.
//
// The "BIOS" path of the screen primitives is kept here too: with
// UseDirectVideo clear the primitives read and write cells through the
// video services, which place the BIOS cursor on each cell they touch, as
// code written for them expects. The program itself always takes the
// direct path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orblex {

enum class VideoAdapter : std::uint8_t { MDA = 0, CGA = 1, EGA = 2, MCGA = 3, VGA = 4 };

// The member initialisers are the start state.
struct DosCompatState {
    std::uint16_t VideoSegment = 0xB800;      // B800h (colour text), B000h in mode 7; nothing lies there
    VideoAdapter AdapterType = VideoAdapter::VGA;   // the display adapter: a VGA on Linux
    std::uint16_t CodePage = 0;               // 437 once the screen unit has started
    bool AvoidSnow = false;                   // the CGA snow guard
    bool EightLineFont = false;               // more than 25 rows: the cursor's scan lines of an 8-line font
    std::uint8_t MultitaskerKind = 0;         // 0: no multitasker to give idle time to
};
extern DosCompatState TheDosCompat;
inline DosCompatState& DosCompat() { return TheDosCompat; }
// The adapter: always a VGA.
void DetectAdapter();
// The console's selected code page: the terminal shows the glyphs of 437.
void QueryCodePage();
// The host's multitasker: there is none.
void DetectMultitasker();

// The primitives' "BIOS" path, by the index of a cell on the screen (rows
// one after another).
std::uint8_t BiosReadCellChar(std::size_t index);
std::uint8_t BiosReadCellAttr(std::size_t index);
// The cell keeps its character.
void BiosWriteCellAttr(std::size_t index, std::uint8_t attribute);
// count cells from index on in one call, as the video service writes them.
void BiosWriteRun(std::size_t index, std::uint8_t ch, std::uint8_t attribute, std::uint8_t count);
// One call per character, the cursor placed on each cell.
void BiosWriteString(std::size_t index, std::string_view s, std::uint8_t attribute);
// A cell by its 0-based column and row; the BIOS cursor is put back after.
void BiosPutCellKeepingCursor(int col0, int row0, std::uint8_t ch, std::uint8_t attribute);

}  // namespace orblex
