// Resolving a configured nodelist (by its position 1 to 255) to the file to
// open: a spec with "?" or "*" means the newest issue among the matching
// files whose names end in a number, by the date and day number of each
// one's first line (";A FidoNet Nodelist for Friday, May 2, 2014 -- Day
// number 122 : 22374"); the modification time decides only between files
// without such a line and between two of one issue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/bounded_text.h"

namespace orblex {

struct ConfigState;

// The file of the configuration's nodelist at that position; empty for a
// position outside 1 to MaxNodelists.
std::string ResolveNodelist(const ConfigState& config, std::uint8_t position);
// The first line of a file, without its line end, up to FirstLineLimit
// bytes (more than any nodelist's first line holds); empty when it cannot
// be read. One open and one read.
inline constexpr std::size_t FirstLineLimit = 512;
std::string FirstLineOfFile(const std::string& path);
// The path up to and including its last "/", or empty.
std::string DirectoryPart(std::string_view path);
// The rest of the path after that separator, or the whole path.
std::string FileNamePart(std::string_view path);
// The last three characters of a name form a whole number (blanks, a sign,
// decimal digits or "$" and hexadecimal digits).
bool NameEndsInNumber(std::string_view name);
// A temporary file of a list that a killed command left behind, by its
// name: of today's form (a leading dot) or of the form earlier versions
// gave ("NODELIST.068.Ab1234", which a pattern may match). Half a list,
// never taken for one.
bool IsListTemporaryName(std::string_view name);

}  // namespace orblex
