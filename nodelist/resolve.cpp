#include "nodelist/resolve.h"

#include "nodelist/config.h"
#include "platform/files.h"
#include "platform/temporary_files.h"

namespace orblex {

namespace {
// The split point shared by DirectoryPart and FileNamePart: the 1-based
// position where the file name begins. The last character is never tested,
// so a path ending in "/" keeps its last directory in the file-name part.
std::size_t SplitPoint(std::string_view path) {
    std::size_t i = path.size();
    while (i > 1 && path[i - 2] != '/') --i;
    return i;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
}  // namespace

std::string DirectoryPart(std::string_view path) {
    if (path.empty()) return {};
    return std::string(path.substr(0, SplitPoint(path) - 1));
}

std::string FileNamePart(std::string_view path) {
    if (path.empty()) return {};
    return std::string(path.substr(SplitPoint(path) - 1));
}

bool NameEndsInNumber(std::string_view name) {
    std::string_view tail = name.size() > 3 ? name.substr(name.size() - 3) : name;
    std::size_t i = 0;
    while (i < tail.size() && tail[i] == ' ') ++i;
    if (i < tail.size() && (tail[i] == '+' || tail[i] == '-')) ++i;
    bool hex = i < tail.size() && tail[i] == '$';
    if (hex) ++i;
    if (i == tail.size()) return false;   // no digit at all
    for (; i < tail.size(); ++i) {
        if (hex ? !IsHexDigit(tail[i]) : !IsDigit(tail[i])) return false;
    }
    return true;
}

bool IsListTemporaryName(std::string_view name) {
    constexpr std::size_t Suffix = 7;   // "." and six unique characters
    if (name.starts_with('.')) name.remove_prefix(1);
    if (name.size() <= Suffix) return false;
    std::string_view list = name.substr(0, name.size() - Suffix);
    return NameEndsInNumber(list) && IsTemporaryNameOf(name, list);
}

std::string ResolveNodelist(const ConfigState& config, std::uint8_t position) {
    if (position < 1 || position > 8) return {};
    std::string_view spec = config.NodelistConfig.NodelistSpecs[position];
    if (spec.find_first_of("?*") == std::string_view::npos) return std::string(spec);

    std::string result(spec);
    std::int32_t best = 0;
    std::string dir = DirectoryPart(spec);
    for (const DirEntry& e : FindFiles(spec)) {
        // Strictly newer only: of equal stamps the first one found stays.
        // A stamp with its top bit set reads as negative and never wins.
        if (e.packedTime <= best) continue;
        if (!NameEndsInNumber(e.name) || IsListTemporaryName(e.name)) continue;
        result = dir;
        result += e.name;
        best = e.packedTime;
    }
    return result;
}

}  // namespace orblex
