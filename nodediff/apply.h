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
#include <optional>
#include <string>
#include <string_view>

#include "nodediff/diff_file.h"

namespace orblex {

enum class ApplyFault {
    None,
    NoBase,            // the base cannot be read or does not begin with the diff's first line
    Malformed,         // a line that is no command, a diff that ends inside an add, no number in it or its name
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
    // Up to `most` of the next lines, as long as each ends in CR LF: the
    // span they fill, their ends included, and how many they are (the
    // lines Next would give, in the bytes the new list writes for them).
    std::string_view NextCrLfRun(std::uint32_t most, std::uint32_t& taken);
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

// Where the lines of the new list go, in order.
struct NewListLines {
    virtual ~NewListLines() = default;
    // One line, without its line end.
    virtual bool Line(std::string_view line) = 0;
    // `count` whole lines copied from the base, each ending in CR LF,
    // as one span. By default they go to Line one by one.
    virtual bool CrLfLines(std::string_view lines, std::uint32_t count);
};

// Runs the diff's commands over the base (both whole texts), handing the
// lines of the new list to `out`; a call that returns false stops it with
// Unwritable (the caller knows why). Otherwise None, or the fault with
// `problem` saying where, naming the two as "the diff" and "the base".
ApplyFault ApplyNodediffLines(std::string_view diff, std::string_view base, NewListLines& out,
                              std::string& problem);
// The same, each line of the new list, without its line end, to put.
ApplyFault ApplyNodediffLines(std::string_view diff, std::string_view base,
                              const std::function<bool(std::string_view)>& put, std::string& problem);

// The first line of the list the diff makes, found without applying it:
// the first line its first command that gives lines gives (an add's first
// line, or the base's first line, which is the diff's own, for a copy);
// empty when no command before it gives one, when a copy follows a delete
// (its line is one of the base's, which the diff does not hold) or the
// diff is malformed there.
std::string_view NewListFirstLine(std::string_view diff);

// The issue the list a diff makes will be: its first line, and from it
// the number the list is named by (its day number in three digits) and
// the issue's order (IssueOrder: year and day number).
struct DiffIssue {
    std::string_view FirstLine;
    std::string Number;                // "003"; empty when the line gives no day number
    std::optional<std::uint32_t> Order;
};
DiffIssue IssueOfDiff(std::string_view diff);
// A day number as a list's name ends in it: three digits ("003").
std::string IssueNumberText(std::uint16_t dayNumber);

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
// the base under AppliedListName, its number the day number of the new
// list's first line (IssueOfDiff); only when that line gives none, the
// number the diff's name ends in (NODEDIFF.nnn). It is
// written with CR LF line ends and no end-of-file mark to a temporary file
// that takes the name only when it is complete and its CRC is the one its
// first line gives. A file of that name with the same lines (whatever its
// line ends or end-of-file mark) is left as it is; one that differs is
// never replaced. On any fault nothing is left behind and `problem` is a
// whole sentence naming the files; the base is only ever read.
ApplyFault ApplyNodediffFile(const NodediffFile& diff, const std::string& basePath, AppliedList& result,
                             std::string& problem);

// A full list as it arrived (a NODELIST.003 or the member of a
// NODELIST.Z03), written as ApplyNodediffFile writes a list made from a
// diff: beside namedLike under AppliedListName with the day number of its
// first line, CR LF, checked against the CRC of its first line before it
// takes its name, a file of that name with the same lines left as it is.
ApplyFault CopyNodelistFile(const NodediffFile& list, const std::string& namedLike, AppliedList& result,
                            std::string& problem);

}  // namespace orblex
