// Line numbers in a file's bytes, for the reports and answers that name
// the line of an entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orblex {

// The line feeds from `from` to `to`, 64 bytes at a time.
std::size_t CountLineFeeds(const char* from, const char* to);

// The 1-based number of the line that starts at the offset: the line ends
// before it (CR LF, LF or CR alone) plus one.
std::uint32_t LineNumberAt(std::string_view bytes, std::size_t offset);

}  // namespace orblex
