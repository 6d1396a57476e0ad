// A NODEDIFF as it arrives: a text file NODEDIFF.nnn, or an archive
// (NODEDIFF.Znn and its kin) that holds one, read through libarchive.
#pragma once

#include <string>
#include <string_view>

#include "platform/mapped_file.h"

namespace orblex {

struct NodediffFile {
    NodediffFile() = default;
    NodediffFile(const NodediffFile&) = delete;
    NodediffFile& operator=(const NodediffFile&) = delete;

    // The diff's text as in its file (or the archive's member): the file's
    // own mapping for a plain diff, the member read out for an archive.
    std::string_view Bytes;
    // The name whose extension is the new list's number: the file's own
    // name, or the member's for an archive.
    std::string Name;
    // How messages name it: the path, with the member for an archive
    // ("NODEDIFF.Z03 (NODEDIFF.003)").
    std::string Shown;

    MappedFile File;      // the file as read
    std::string Member;   // the member of an archive
};

// The largest diff (or archive member) read: far above any real one, so
// that a damaged archive, a pipe or a device cannot claim all memory. Of
// an archive only the member that is used is read out, and it alone.
inline constexpr std::size_t NodediffByteLimit = std::size_t{1} << 30;

// Reads the diff at path. An archive that libarchive recognises must hold
// exactly one member whose name ends in a number (".003"), or one such
// member named NODEDIFF.nnn among several; any other file is taken as
// the diff's text itself, unless it begins as a compressed file or an
// archive of a format that is not read (gzip, bzip2, xz, zstd, tar, ARC,
// ARJ), which is named. False with the one line that says why (without
// the path) when it cannot be read.
bool ReadNodediffFile(const std::string& path, NodediffFile& diff, std::string& problem);

// The issue number a file name ends in: the one to three decimal digits
// after its last ".", as written ("NODEDIFF.003" gives "003"); empty when
// the name has none.
std::string IssueNumberOfName(std::string_view name);

// A nodelist issue kept packed: a gzip file ("nodelist.122.gz") or an
// archive of the distribution formats that holds the list
// ("NODELIST.Z07", its first member whose name ends in a number). The
// list's bytes are read out into Member (Bytes views them); Name is that
// member's name (the file's own for a gzip file). False with the reason
// when the file cannot be read as one.
bool ReadPackedNodelist(const std::string& path, NodediffFile& list, std::string& problem);
// Whether the bytes begin as a gzip file or an archive that the reader knows.
bool IsPackedNodelist(std::string_view bytes);

}  // namespace orblex
