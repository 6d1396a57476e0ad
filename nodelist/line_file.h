// orblex.lin: the number of the line of each record of orblex.idx, counted
// by the compile as it reads, so that an answer names an entry's line by
// counting only from its net's line. The numbers hold for the index and
// the nodelists the compile wrote and read; the header names both, and a
// reader that finds either changed counts from the start of the file as
// if there were no such file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace orblex {

struct ConfigState;

// The header, 56 bytes, then one 40-byte source for each nodelist of the
// configuration (1 to Nodelists), then Records numbers of 4 bytes.
struct LineFileHeader {
    std::uint32_t Records = 0;     // the records of orblex.idx
    FileIdentity Index;            // orblex.idx as written (its change time is not kept)
    std::uint32_t Nodelists = 0;
};
constexpr std::size_t LineFileHeaderSize = 56;
constexpr std::size_t LineFileSourceSize = 40;
constexpr std::size_t LineFileNumberSize = 4;

// The whole file: the header, the nodelists as they were read (a list not
// read has Exists false), the line numbers.
std::string EncodeLineFile(const LineFileHeader& header, const std::vector<FileIdentity>& sources,
                           const std::vector<std::uint32_t>& lines);
// The header and sources of the bytes; false when they are no such file
// (another magic or version, cut short, or a size that does not hold the
// records it names).
bool DecodeLineFileHeader(std::string_view bytes, LineFileHeader& header, std::vector<FileIdentity>& sources);
// Record k's line number (1-based; 0 for none), k below header.Records of
// bytes that decoded.
std::uint32_t LineFileNumber(std::string_view bytes, const LineFileHeader& header, std::size_t k);

// Whether a nodelist or the index as it is now is the one a line file
// names: the same file, size and modification time (and, for a nodelist,
// change time).
bool SameIndexFile(const FileIdentity& kept, const FileIdentity& now);
bool SameNodelistFile(const FileIdentity& kept, const FileIdentity& now);

// ProgramDir + "orblex.lin".
std::string LineFileName(const ConfigState& config);

}  // namespace orblex
