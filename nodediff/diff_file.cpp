#include "nodediff/diff_file.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <vector>

#include "platform/mapped_file.h"

namespace orblex {

std::string IssueNumberOfName(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string_view extension = name.substr(dot + 1);
    if (extension.empty() || extension.size() > 3) return {};
    for (char c : extension)
        if (c < '0' || c > '9') return {};
    return std::string(extension);
}

namespace {
struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveFree>;

std::string ArchiveProblem(archive* a) {
    const char* text = archive_error_string(a);
    return text ? std::string(text) : std::string("damaged archive");
}

// The last part of a member's path; DOS archivers separate with "\".
std::string_view MemberFileName(std::string_view path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool NamedNodediff(std::string_view name) {
    constexpr std::string_view Word = "NODEDIFF.";
    if (name.size() < Word.size()) return false;
    for (std::size_t i = 0; i < Word.size(); ++i)
        if ((name[i] >= 'a' && name[i] <= 'z' ? name[i] - 'a' + 'A' : name[i]) != Word[i]) return false;
    return true;
}

struct Member {
    std::string Name;
    std::string Bytes;
};

// The member the reader stands at, whole; false with the reason.
bool ReadMember(archive* a, std::string& bytes, std::string& problem) {
    char buffer[65536];
    for (;;) {
        la_ssize_t got = archive_read_data(a, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            problem = ArchiveProblem(a);
            return false;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > NodediffByteLimit) {
            problem = "a member is larger than " + std::to_string(NodediffByteLimit) + " bytes";
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// The formats nodelists and their diffs are distributed in that libarchive
// reads (ARC and ARJ it does not).
void SupportDistributionFormats(archive* a) {
    archive_read_support_format_zip(a);
    archive_read_support_format_lha(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_7zip(a);
}
}  // namespace

bool ReadNodediffFile(const std::string& path, NodediffFile& diff, std::string& problem) {
    diff = NodediffFile{};
    MappedFile file;
    if (!file.Open(path, problem)) return false;
    std::string_view bytes = file.Bytes();
    std::string_view fileName = MemberFileName(path);

    ArchiveReader reader(archive_read_new());
    if (!reader) {
        problem = "out of memory";
        return false;
    }
    SupportDistributionFormats(reader.get());
    if (bytes.empty() || archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
        // No archive format knows it: the diff's text itself.
        if (bytes.size() > NodediffByteLimit) {
            problem = "larger than " + std::to_string(NodediffByteLimit) + " bytes";
            return false;
        }
        diff.Bytes.assign(bytes);
        diff.Name = std::string(fileName);
        diff.Shown = path;
        return true;
    }

    std::vector<Member> members;
    for (;;) {
        archive_entry* entry = nullptr;
        int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            problem = "cannot read the archive: " + ArchiveProblem(reader.get());
            return false;
        }
        const char* pathName = archive_entry_pathname(entry);
        if (archive_entry_filetype(entry) != AE_IFREG || pathName == nullptr) continue;
        std::string_view name = MemberFileName(pathName);
        if (IssueNumberOfName(name).empty()) continue;
        Member member{std::string(name), {}};
        if (!ReadMember(reader.get(), member.Bytes, problem)) {
            problem = "cannot read " + member.Name + " from the archive: " + problem;
            return false;
        }
        members.push_back(std::move(member));
    }
    // One member with a number, or of several the one NODEDIFF.nnn.
    const Member* chosen = members.size() == 1 ? &members.front() : nullptr;
    if (members.size() > 1) {
        for (const Member& m : members) {
            if (!NamedNodediff(m.Name)) continue;
            if (chosen) {
                chosen = nullptr;
                break;
            }
            chosen = &m;
        }
    }
    if (!chosen) {
        problem = members.empty() ? "the archive holds no NODEDIFF (no file named NODEDIFF.nnn)"
                                  : "the archive holds more than one NODEDIFF";
        return false;
    }
    diff.Name = chosen->Name;
    diff.Bytes = chosen->Bytes;
    diff.Shown = path + " (" + chosen->Name + ")";
    return true;
}

}  // namespace orblex
