// The check of a nodelist against the CRC at the end of its first line,
// computed on the bytes as the compiler reads them: the CRC-16 of the bytes
// after the first line's end up to the end of the file or a Ctrl-Z, each
// line end counted as CR LF as the list was distributed (a line feed alone
// and a carriage return alone count as both).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/fused_scan.h"

namespace orblex {

struct NodelistCrc {
    enum class Stage : std::uint8_t { FirstLine, AfterFirstCr, Body, Done };
    Stage stage = Stage::FirstLine;
    std::string firstLine;   // without the line end; cut at FirstLineKept bytes
    bool firstLineCut = false;
    std::uint16_t crc = 0;   // of the contents taken so far
    std::uint64_t length = 0;   // the bytes it was taken over (line ends made whole)
    char before = '\n';      // the last byte taken, as the CRC counted it
    bool pendingCr = false;  // the bytes taken end in a carriage return
    std::string staging;     // contents with line ends made whole, for the CRC
    // The line ends of the last piece taken, found in the same pass as its
    // CRC (for SkipLines: SetTextLineMarks).
    LineMarks marks;
};

// Bytes of the first line kept for its header; a longer line is no header
// (its end, where the number would stand, is not kept).
constexpr std::size_t FirstLineKept = 1024;

// The next bytes of the file, in order. Their line ends are marked in
// check.marks, from the first byte after the first line's end on.
void TakeNodelistBytes(NodelistCrc& check, std::string_view bytes);
// The CRC of the contents, once every byte of the file has been taken.
std::uint16_t ContentsCrc(const NodelistCrc& check);

// The first byte of [p, end) that the CRC cannot take as it stands: a line
// feed with no carriage return before it (`before` is the byte before p),
// a carriage return with no line feed after it (not the last byte, whose
// follower is not known yet), a Ctrl-Z; end when there is none.
const char* FindIrregularByte(const char* p, const char* end, char before);

}  // namespace orblex
