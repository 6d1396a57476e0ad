// Line numbers in a file's bytes, for the reports and answers that name
// the line of an entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orblex {

// The line feeds from `from` to `to`, 64 bytes at a time.
std::size_t CountLineFeeds(const char* from, const char* to);

// The line ends among the bytes from `from` up to `to`: each line feed,
// and each CR that no line feed follows (for a CR just before `to` the
// byte at `to` is looked at). Counts of adjoining stretches add up, so a
// count may go on from any offset it reached: LineEndsBetween(b, 0, x) +
// LineEndsBetween(b, x, y) == LineEndsBetween(b, 0, y). Offsets past the
// end are taken as the end.
std::size_t LineEndsBetween(std::string_view bytes, std::size_t from, std::size_t to);

// Up to `most` lines from the start of the bytes, as long as each ends in
// CR LF (its line feed right after a carriage return of its own): the
// bytes they fill, their ends included, with their number in `taken`.
// A line feed alone, or no line feed, ends the run before its line.
std::size_t CrLfLinesSpan(std::string_view bytes, std::uint32_t most, std::uint32_t& taken);

// The 1-based number of the line that starts at the offset: the line ends
// before it (CR LF, LF or CR alone) plus one.
std::uint32_t LineNumberAt(std::string_view bytes, std::size_t offset);

// A count that goes forward through one file: where it stands and the
// number of the line there. A report at a later offset counts only the
// bytes between; one at an earlier offset counts from the start again.
struct LineCounter {
    std::size_t Offset = 0;
    std::uint32_t Line = 1;
};
// The line number at the offset, the counter moved there.
std::uint32_t LineNumberFrom(std::string_view bytes, LineCounter& counter, std::size_t offset);

}  // namespace orblex
