// The ten bytes of one orblex.idx record, for tests and fuzz targets that
// build an index by hand or as the compiler should have written it.
#pragma once

#include <cstdint>
#include <string>

#include "nodelist/index_files.h"

using namespace orblex;

// The kind as its byte, so that a test can also write kinds no compiler writes.
inline std::string IdxRecord(std::uint8_t kind, std::uint16_t number, std::uint8_t file, std::int32_t offset) {
    IndexRecord r;
    r.kind = static_cast<IndexKind>(kind);
    r.number = number;
    r.file = file;
    r.offset = offset;
    std::uint8_t bytes[IndexRecordSize];
    EncodeIndexRecord(r, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), IndexRecordSize);
}

inline std::string IdxRecord(IndexKind kind, std::uint16_t number, std::uint8_t file, std::int32_t offset) {
    return IdxRecord(static_cast<std::uint8_t>(kind), number, file, offset);
}
