#include "nodelist/line_file.h"

#include "nodelist/config.h"

namespace orblex {

namespace {
constexpr std::string_view Magic = "ORBLXLIN";
constexpr std::uint32_t Version = 1;

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetU32(std::string_view in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<std::uint8_t>(in[at + i])} << (8 * i);
    return v;
}

std::uint64_t GetU64(std::string_view in, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{static_cast<std::uint8_t>(in[at + i])} << (8 * i);
    return v;
}

// Device, inode, size, modification time, change time (0 in the header's
// index part, which keeps no change time: the rename into place sets it).
void PutIdentity(std::string& out, const FileIdentity& id, bool changed) {
    PutU64(out, id.Device);
    PutU64(out, id.Inode);
    PutU64(out, static_cast<std::uint64_t>(id.Size));
    PutU64(out, static_cast<std::uint64_t>(id.Modified));
    if (changed) PutU64(out, static_cast<std::uint64_t>(id.Changed));
}

FileIdentity GetIdentity(std::string_view in, std::size_t at, bool changed) {
    FileIdentity id;
    id.Device = GetU64(in, at);
    id.Inode = GetU64(in, at + 8);
    id.Size = static_cast<std::int64_t>(GetU64(in, at + 16));
    id.Modified = static_cast<std::int64_t>(GetU64(in, at + 24));
    if (changed) id.Changed = static_cast<std::int64_t>(GetU64(in, at + 32));
    // A source never read is written as zeros.
    id.Exists = id.Device != 0 || id.Inode != 0 || id.Size != 0 || id.Modified != 0 || id.Changed != 0;
    return id;
}
}  // namespace

std::string EncodeLineFile(const LineFileHeader& header, const std::vector<FileIdentity>& sources,
                           const std::vector<std::uint32_t>& lines) {
    std::string out;
    out.reserve(LineFileHeaderSize + sources.size() * LineFileSourceSize + lines.size() * LineFileNumberSize);
    out += Magic;
    PutU32(out, Version);
    PutU32(out, static_cast<std::uint32_t>(lines.size()));
    PutIdentity(out, header.Index, false);
    PutU32(out, static_cast<std::uint32_t>(sources.size()));
    PutU32(out, 0);
    for (const FileIdentity& s : sources) {
        if (s.Exists) {
            PutIdentity(out, s, true);
        } else {
            out.append(LineFileSourceSize, '\0');
        }
    }
    for (std::uint32_t line : lines) PutU32(out, line);
    return out;
}

bool DecodeLineFileHeader(std::string_view bytes, LineFileHeader& header, std::vector<FileIdentity>& sources) {
    header = LineFileHeader{};
    sources.clear();
    if (bytes.size() < LineFileHeaderSize || bytes.substr(0, Magic.size()) != Magic || GetU32(bytes, 8) != Version)
        return false;
    LineFileHeader h;
    h.Records = GetU32(bytes, 12);
    h.Index = GetIdentity(bytes, 16, false);
    h.Nodelists = GetU32(bytes, 48);
    std::uint64_t size = LineFileHeaderSize + std::uint64_t{h.Nodelists} * LineFileSourceSize +
                         std::uint64_t{h.Records} * LineFileNumberSize;
    if (size != bytes.size()) return false;
    for (std::uint32_t n = 0; n < h.Nodelists; ++n)
        sources.push_back(GetIdentity(bytes, LineFileHeaderSize + n * LineFileSourceSize, true));
    header = h;
    return true;
}

std::uint32_t LineFileNumber(std::string_view bytes, const LineFileHeader& header, std::size_t k) {
    if (k >= header.Records) return 0;
    return GetU32(bytes, LineFileHeaderSize + header.Nodelists * LineFileSourceSize + k * LineFileNumberSize);
}

bool SameIndexFile(const FileIdentity& kept, const FileIdentity& now) { return SameFileKept(kept, now); }

bool SameNodelistFile(const FileIdentity& kept, const FileIdentity& now) {
    return SameIndexFile(kept, now) && kept.Changed == now.Changed;
}

std::string LineFileName(const ConfigState& config) { return config.ProgramDir + "orblex.lin"; }

}  // namespace orblex
