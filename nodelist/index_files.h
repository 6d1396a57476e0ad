// The records of orblex.idx (10 bytes) and orblex.inc (17 bytes), written
// and read in their little-endian byte layout.
#pragma once

#include <cstdint>
#include <string>

namespace orblex {

struct ConfigState;

// The kind byte of an index record. A file may hold other bytes (a damaged
// or foreign index): they decode to a value past Net and encode back as
// they were.
enum class IndexKind : std::uint8_t { Zone = 0, Region = 1, Net = 2 };

struct IndexRecord {
    IndexKind kind = IndexKind::Zone;
    std::uint16_t number = 0;
    std::uint16_t reserved = 0;
    std::uint8_t file = 0;
    std::int32_t offset = 0;
};
constexpr std::size_t IndexRecordSize = 10;

struct IncludeRecord {
    std::uint8_t nameLength = 0;
    char name[12] = {};
    std::int32_t timeStamp = 0;
};
constexpr std::size_t IncludeRecordSize = 17;

void EncodeIndexRecord(const IndexRecord& r, std::uint8_t out[IndexRecordSize]);
IndexRecord DecodeIndexRecord(const std::uint8_t in[IndexRecordSize]);
// Name bytes after the name length are written as zeros.
void EncodeIncludeRecord(const IncludeRecord& r, std::uint8_t out[IncludeRecordSize]);
IncludeRecord DecodeIncludeRecord(const std::uint8_t in[IncludeRecordSize]);

// ProgramDir + "orblex.idx" and ProgramDir + "orblex.inc".
std::string IndexFileName(const ConfigState& config);
std::string IncludeFileName(const ConfigState& config);

// The index directory of the XDG case is made on first use, with mode 700
// (and so are the missing directories above it); the other homes are the
// user's own and are used as they are. False, with `problem` set to
// "Cannot create the index directory <dir>: <reason>", when it cannot be made.
bool MakeIndexDirectory(const ConfigState& config, std::string& problem);

}  // namespace orblex
