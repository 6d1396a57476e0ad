// The line number of an entry in its nodelist, from the line numbers the
// compile kept in orblex.lin: the number of the line of the record at or
// before the entry, and a count of the lines from there on, so no answer
// counts the lines of a large file from its start. Where the line file is
// missing, damaged, or names another index or another state of the
// nodelist than the one read now, the lines are counted from the start of
// the file, as if it did not exist: a number is never taken from a line
// file that does not hold for the bytes it is counted in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/index_scan.h"
#include "nodelist/line_file.h"
#include "platform/mapped_file.h"

namespace orblex {

struct ConfigState;

// orblex.lin, open when it belongs to the index in place.
struct KeptLineNumbers {
    MappedFile File;
    bool Open = false;
    LineFileHeader Header;
    std::vector<FileIdentity> Sources;   // [file - 1]
};
// Opens the line file when its header names the index in place (its file,
// size and time) and its number of records; false otherwise.
bool OpenKeptLineNumbers(const ConfigState& config, KeptLineNumbers& kept);
// Whether the numbers hold for nodelist `file` as it is now: `now` is the
// identity of the file whose bytes are counted in, taken around mapping it.
bool KeptLinesHoldFor(const KeptLineNumbers& kept, std::uint8_t file, const FileIdentity& now);
// The line number of record k of the index (1-based), 0 when not kept.
std::uint32_t KeptRecordLine(const KeptLineNumbers& kept, std::size_t k);

// Maps a nodelist by name (MappedFile::Open) and gives the identity of the
// file mapped: the name's, when it named the same file before and after
// the mapping, else none (no line file holds for it).
bool OpenNodelistBytes(const std::string& name, MappedFile& file, FileIdentity& identity);

// The 1-based number of the line at the offset of nodelist `file`, whose
// bytes (the file SessionNodelistName names, as mapped now) are given:
// counted from the line of the record at or before it where the line file
// holds, from the start of the bytes where it does not. `identity` is the
// file's identity from before it was mapped (PlatformFileIdentity).
std::uint32_t EntryLineNumber(const ConfigState& config, std::uint8_t file, std::string_view bytes,
                              std::int32_t offset, const FileIdentity& identity);
// The same where the index and the line file are open already (the record
// at or before the offset found in the index by halving).
std::uint32_t EntryLineNumber(const MappedIndex& index, const KeptLineNumbers& kept, std::uint8_t file,
                              std::string_view bytes, std::int32_t offset, bool keptHold);

}  // namespace orblex
