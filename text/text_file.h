// Buffered text files read line by line, with byte positions that can be
// taken (TextPos) and sought (TextSeek).
//
// Line rules: a carriage return ends a line and a line feed right after it
// belongs to the end; a line feed alone also ends a line. A line keeps its
// first 255 characters; the rest up to its end is skipped. The file is at
// its end when no byte remains or the next byte is Ctrl-Z (1Ah); a Ctrl-Z
// also ends a line being read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/bounded_text.h"
#include "text/fused_scan.h"

namespace orblex {

enum class TextMode : std::uint8_t { Closed, Input, Output };

// Shown each run of bytes of an input file as it comes into the buffer,
// in the order of the file while it is read without seeking: for a check
// over the whole file in the same pass as its lines.
using TextBytesWatch = void (*)(void* context, std::string_view bytes);

struct TextFile {
    int handle = -1;
    TextMode mode = TextMode::Closed;
    std::uint32_t bufferSize = 128;
    std::uint32_t bufferPos = 0;
    std::uint32_t bufferEnd = 0;
    unsigned char* buffer = ownBuffer;
    unsigned char ownBuffer[128] = {};
    // File offset of the descriptor, just after the buffered bytes, kept
    // here so that TextPos needs no system call.
    std::int64_t filePointer = 0;
    std::string name;
    // Input from bytes in memory (SetTextSource): the buffer positions
    // count from source, and each refill hands out the next bufferSize
    // bytes of it in place of a read.
    const unsigned char* source = nullptr;
    std::uint32_t sourceSize = 0;
    TextBytesWatch watch = nullptr;
    void* watchContext = nullptr;
    // The line ends of the bytes last read, marked by the watch in its pass
    // over them (nullptr: none). Each read empties them before the watch
    // sees its bytes.
    LineMarks* marks = nullptr;

    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();   // closes a file still open, without reporting
};

void AssignText(TextFile& f, std::string_view name);
// Use the owner's buffer instead of the 128-byte one (nullptr or size 0:
// back to the file's own). Meant for before opening; on an open file the
// reading or writing position is kept.
void SetTextBuffer(TextFile& f, unsigned char* buffer, std::uint32_t size);
// An open input file reads its bytes from memory from now on instead of
// from its descriptor (which stays open, for its time stamp): bytes that
// hold the whole file, a mapping of it. They must stay valid while the
// file is open and be fewer than 4 GiB. Meant for before the first read;
// the next byte read is bytes[TextPos], and bufferSize bytes at a time
// come in as if read. Closing or reopening ends it.
void SetTextSource(TextFile& f, std::string_view bytes);
// The watch to show the bytes read from now on (nullptr: none). Closing or
// reopening ends it.
void SetTextWatch(TextFile& f, TextBytesWatch watch, void* context);
// The line marks that the watch makes of the bytes it is shown, for
// SkipLines to take the lines by (nullptr: none). Closing or reopening ends
// it.
void SetTextLineMarks(TextFile& f, LineMarks* marks);
// Open for reading; false when the file cannot be opened (a directory
// included). A file still open is closed first.
bool ResetText(TextFile& f);
// Create for writing; false when the file cannot be created.
bool RewriteText(TextFile& f);
// Closes (writing what waits, on output); a failure, or a file that is not
// open, is a fatal I/O error (Runtime error 103 at location).
void CloseText(TextFile& f, std::string_view location);
// At the end: no byte remains or the next byte is Ctrl-Z. A read error is
// a fatal I/O error (100).
bool TextEof(TextFile& f);
// Reads the next line under the line rules; empty at the end (and for a
// file not open for input, for which TextEof is true as well).
void ReadLine(TextFile& f, Text& line);
// The same for lines longer than a text holds: keeps the first `limit`
// characters of the line and gives false when it had more (the rest up to
// its end is skipped, as above).
bool ReadLine(TextFile& f, std::string& line, std::size_t limit);
// Output files: writes the text (buffered); a write error is fatal (101),
// and so is writing to a file not open for output (103).
void WriteText(TextFile& f, std::string_view text);

// Byte offset of the next character to be read (or, on output, of the
// next to be written); -1 for a closed file. No system call.
std::int32_t TextPos(const TextFile& f);
// True when the next read starts at the position; false for a file not
// open for input, a negative position or a failing seek. A position inside
// the buffered bytes costs no system call; one at or past the end succeeds
// and reads as the end.
bool TextSeek(TextFile& f, std::int32_t position);

// (PassOverLine, whether a scan may pass over a line, is in text/fused_scan.h.)
// Passes over lines, each up to and including its line end, exactly as
// ReadLine would read them but without keeping their text: those that
// begin with the byte `counted`, whose number it returns, and those that
// passOver (when not null) lets it pass. Where the file's line marks cover
// the bytes (and count lines of the same byte) their bits are taken
// instead of the bytes. Stops before the first other
// line (an empty one included, unless passed over) and at the end of the
// file. A read error is a fatal I/O error (100).
std::uint32_t SkipLines(TextFile& f, unsigned char counted, PassOverLine passOver);
// The same, adding the number of lines passed over to `passedOver`: with
// the lines counted, every line the scan went past.
std::uint32_t SkipLines(TextFile& f, unsigned char counted, PassOverLine passOver, std::uint32_t& passedOver);

// The listed line of the file's marks (see LineMarks) that the last
// SkipLines stopped at, when the file still stands at its first byte; null
// otherwise. Its own end, when the marks hold it, lies in the buffer.
const OtherLine* ListedLineHere(const TextFile& f);
// Past that line (whose own end the marks hold) to the first byte of the
// next, as ReadLine would go.
void PassListedLine(TextFile& f, const OtherLine& line);

// The member initialisers are the start state.
struct TextScanState {
    // For tests: the line scans use AVX2 where the processor has it; false
    // keeps them to SSE2, so that both forms can be checked on one machine.
    bool TextScanMayUseAvx2 = true;
};
extern TextScanState TheTextScan;
inline TextScanState& TextScan() { return TheTextScan; }

}  // namespace orblex
