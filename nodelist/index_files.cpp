#include "nodelist/index_files.h"

#include "nodelist/config.h"
#include "platform/files.h"

namespace orblex {

namespace {
void PutU16(std::uint8_t* out, std::uint16_t v) {
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutI32(std::uint8_t* out, std::int32_t value) {
    // Shifting the unsigned form keeps negative values exact: -2 is written as FE FF FF FF, and
    // GetI32 turns it back into -2.
    std::uint32_t v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint16_t GetU16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

std::int32_t GetI32(const std::uint8_t* in) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}
}  // namespace

void EncodeIndexRecord(const IndexRecord& r, std::uint8_t out[IndexRecordSize]) {
    // Byte 0 is the kind, 1-2 the number, 3-4 the reserved word, 5 the file and 6-9 the offset;
    // DecodeIndexRecord must use the same positions.
    out[0] = static_cast<std::uint8_t>(r.kind);
    PutU16(out + 1, r.number);
    PutU16(out + 3, r.reserved);
    out[5] = r.file;
    PutI32(out + 6, r.offset);
}

IndexRecord DecodeIndexRecord(const std::uint8_t in[IndexRecordSize]) {
    IndexRecord r;
    r.kind = static_cast<IndexKind>(in[0]);
    r.number = GetU16(in + 1);
    r.reserved = GetU16(in + 3);
    r.file = in[5];
    r.offset = GetI32(in + 6);
    return r;
}

void EncodeIncludeRecord(const IncludeRecord& r, std::uint8_t out[IncludeRecordSize]) {
    std::uint8_t length = r.nameLength <= 12 ? r.nameLength : 12;
    out[0] = length;
    for (std::uint8_t i = 0; i < 12; ++i) out[1 + i] = i < length ? static_cast<std::uint8_t>(r.name[i]) : 0;
    PutI32(out + 13, r.timeStamp);
}

IncludeRecord DecodeIncludeRecord(const std::uint8_t in[IncludeRecordSize]) {
    IncludeRecord r;
    // A damaged length byte is held to the 12 characters the record has.
    r.nameLength = in[0] <= 12 ? in[0] : 12;
    // All 12 bytes are copied and no NUL is added, so readers must go by nameLength.
    for (int i = 0; i < 12; ++i) r.name[i] = static_cast<char>(in[1 + i]);
    r.timeStamp = GetI32(in + 13);
    return r;
}

std::string IndexFileName(const ConfigState& config) { return config.ProgramDir + "orblex.idx"; }
std::string IncludeFileName(const ConfigState& config) { return config.ProgramDir + "orblex.inc"; }

bool MakeIndexDirectory(const ConfigState& config, std::string& problem) {
    problem.clear();
    if (config.Home != HomeKind::Xdg) return true;
    std::string dir = config.ProgramDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (PlatformMakeDirectories(dir, 0700)) return true;
    problem = "Cannot create the index directory " + dir + ": " + PlatformErrorText();
    return false;
}

}  // namespace orblex
