// Applying a NODEDIFF: its first line is the first line of the list it
// applies to (the base); then, one to a line, the commands
//   An   the next n lines of the diff are lines of the new list
//   Cn   the next n lines of the base are copied to it
//   Dn   the next n lines of the base are left out
// (n decimal, blanks allowed around it) take the base, from its first
// line on, to the new list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "nodediff/diff_file.h"

namespace orblex {

enum class ApplyFault {
    None,
    NoBase,            // the base cannot be read or does not begin with the diff's first line
    Malformed,         // a line that is no command, a diff that ends inside an add, no number in its name
    PastBase,          // a copy or delete beyond the base's last line, or lines of the base left over
    CrcMismatch,       // the new list's CRC is not the one its first line gives
    ExistsDifferent,   // a different file has the new list's name
    Unwritable,        // the new list cannot be written
};

// The lines of a text up to its first Ctrl-Z: each ends at a line feed,
// a carriage return before it dropped; a last line without one counts
// unless it is empty.
struct TextLines {
    explicit TextLines(std::string_view text);
    bool Next(std::string_view& line);
    std::string_view Rest;
};

// A line for a message: at most 40 characters of it, in quotes, "..."
// where it was cut.
std::string Quoted(std::string_view line);
// A line as a message gives it whole: at most 80 characters of it, "..."
// where it was cut (a file without line feeds is one long line).
std::string ShownLine(std::string_view line);

// The first line of a text, without its line end.
std::string_view FirstLineOf(std::string_view text);

// Runs the diff's commands over the base (both whole texts), handing each
// line of the new list, without its line end, to put; a put that returns
// false stops it with Unwritable (the caller knows why). Otherwise None,
// or the fault with `problem` saying where, naming the two as "the diff"
// and "the base".
ApplyFault ApplyNodediffLines(std::string_view diff, std::string_view base,
                              const std::function<bool(std::string_view)>& put, std::string& problem);

// The new list's name: the base's with the number as its extension
// ("/fido/NODELIST.362" and "003" give "/fido/NODELIST.003").
std::string AppliedListName(const std::string& basePath, std::string_view number);

struct AppliedList {
    std::string OutputPath;
    std::uint32_t Lines = 0;
    std::uint16_t Crc = 0;
    bool CrcChecked = false;     // the first line gave a CRC (a list without one is not checked)
    bool AlreadyThere = false;   // a file with the same lines had the name: nothing written
};

// Makes the new list from the base file and the diff and puts it beside
// the base under AppliedListName, its number from the diff's name. It is
// written with CR LF line ends and no end-of-file mark to a temporary file
// that takes the name only when it is complete and its CRC is the one its
// first line gives. A file of that name with the same lines (whatever its
// line ends or end-of-file mark) is left as it is; one that differs is
// never replaced. On any fault nothing is left behind and `problem` is a
// whole sentence naming the files; the base is only ever read.
ApplyFault ApplyNodediffFile(const NodediffFile& diff, const std::string& basePath, AppliedList& result,
                             std::string& problem);

}  // namespace orblex
