#include "nodelist/resolve.h"

#include <optional>

#include "nodelist/config.h"
#include "nodelist/header.h"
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

namespace {
// A file the wildcard matches, as the choice compares it.
struct Candidate {
    std::string Path;
    std::optional<std::uint32_t> Issue;   // IssueOrder of its first line
    std::int32_t PackedTime = 0;
    std::int64_t Modified = -1;           // to the nanosecond, read only for a tie
};

std::int64_t ModifiedOf(Candidate& c) {
    if (c.Modified < 0) c.Modified = PlatformFileIdentity(c.Path).Modified;
    return c.Modified;
}

// Whether the file is a newer issue than the best one so far: the later
// issue by its first line; a file whose first line names an issue before
// one whose line does not; between files without such a line, and
// between two of the same issue, the later modification time (the packed
// stamp, then to the nanosecond when the stamps are equal). Of two that
// are alike in all of that, the one found first stays.
bool NewerIssue(Candidate& file, Candidate& best) {
    if (file.Issue != best.Issue) {
        if (!file.Issue || !best.Issue) return file.Issue.has_value();
        return *file.Issue > *best.Issue;
    }
    if (file.PackedTime != best.PackedTime) return file.PackedTime > best.PackedTime;
    return ModifiedOf(file) > ModifiedOf(best);
}
}  // namespace

bool IsListTemporaryName(std::string_view name) {
    constexpr std::size_t Suffix = 7;   // "." and six unique characters
    if (name.starts_with('.')) name.remove_prefix(1);
    if (name.size() <= Suffix) return false;
    std::string_view list = name.substr(0, name.size() - Suffix);
    return NameEndsInNumber(list) && IsTemporaryNameOf(name, list);
}

std::string FirstLineOfFile(const std::string& path) {
    std::string line;
    int fd = PlatformOpenRead(path);
    if (fd < 0) return line;
    char bytes[FirstLineLimit];
    long got = PlatformRead(fd, bytes, sizeof bytes);
    (void)PlatformClose(fd);
    if (got <= 0) return line;
    std::string_view head(bytes, static_cast<std::size_t>(got));
    line = std::string(head.substr(0, head.find_first_of("\r\n\x1A")));
    return line;
}

std::string ResolveNodelist(const ConfigState& config, std::uint8_t position) {
    if (position < 1 || position > MaxNodelists) return {};
    std::string_view spec = config.NodelistConfig.NodelistSpecs[position];
    if (spec.find_first_of("?*") == std::string_view::npos) return std::string(spec);

    std::optional<Candidate> best;
    std::string dir = DirectoryPart(spec);
    for (const DirEntry& e : FindFiles(spec)) {
        // A stamp with its top bit set reads as negative, and such a file
        // (like one of stamp 0) is never chosen.
        if (e.packedTime <= 0) continue;
        if (!NameEndsInNumber(e.name) || IsListTemporaryName(e.name)) continue;
        Candidate file;
        file.Path = dir + e.name;
        file.Issue = IssueOrder(FirstLineOfFile(file.Path));
        file.PackedTime = e.packedTime;
        if (!best || NewerIssue(file, *best)) best = std::move(file);
    }
    return best ? best->Path : std::string(spec);
}

}  // namespace orblex
