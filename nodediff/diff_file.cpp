#include "nodediff/diff_file.h"

#include <archive.h>
#include <archive_entry.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/mapped_file.h"
#include "platform/shared_library.h"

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
// libarchive is loaded when a diff is read, not when the program starts:
// with the libraries it brings (XML, ICU, compressors) it would add some
// milliseconds to the start of every command. Its SONAME has been 13
// since libarchive 3.0.
constexpr const char* ArchiveLibraryName = "libarchive.so.13";

// The calls of the reader, bound from the loaded library.
struct ArchiveCalls {
    SharedLibrary Library;
    decltype(&archive_read_new) ReadNew = nullptr;
    decltype(&archive_read_free) ReadFree = nullptr;
    decltype(&archive_read_support_format_zip) FormatZip = nullptr;
    decltype(&archive_read_support_format_lha) FormatLha = nullptr;
    decltype(&archive_read_support_format_rar) FormatRar = nullptr;
    decltype(&archive_read_support_format_rar5) FormatRar5 = nullptr;
    decltype(&archive_read_support_format_7zip) Format7zip = nullptr;
    decltype(&archive_read_open_memory) OpenMemory = nullptr;
    decltype(&archive_read_next_header) NextHeader = nullptr;
    decltype(&archive_read_data) ReadData = nullptr;
    decltype(&archive_error_string) ErrorString = nullptr;
    decltype(&archive_entry_pathname) EntryPathname = nullptr;
    decltype(&archive_entry_filetype) EntryFiletype = nullptr;

    bool Load(std::string& problem) {
        if (!Library.Open(ArchiveLibraryName, problem)) return false;
        return Bind(ReadNew, "archive_read_new", problem) && Bind(ReadFree, "archive_read_free", problem) &&
               Bind(FormatZip, "archive_read_support_format_zip", problem) &&
               Bind(FormatLha, "archive_read_support_format_lha", problem) &&
               Bind(FormatRar, "archive_read_support_format_rar", problem) &&
               Bind(FormatRar5, "archive_read_support_format_rar5", problem) &&
               Bind(Format7zip, "archive_read_support_format_7zip", problem) &&
               Bind(OpenMemory, "archive_read_open_memory", problem) &&
               Bind(NextHeader, "archive_read_next_header", problem) &&
               Bind(ReadData, "archive_read_data", problem) && Bind(ErrorString, "archive_error_string", problem) &&
               Bind(EntryPathname, "archive_entry_pathname", problem) &&
               Bind(EntryFiletype, "archive_entry_filetype", problem);
    }

    template <typename Call>
    bool Bind(Call& call, const char* name, std::string& problem) {
        call = reinterpret_cast<Call>(Library.Symbol(name, problem));
        return call != nullptr;
    }
};

struct ArchiveReader {
    const ArchiveCalls& Calls;
    archive* Handle;
    ArchiveReader(const ArchiveCalls& calls) : Calls(calls), Handle(calls.ReadNew()) {}
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;
    ~ArchiveReader() {
        if (Handle != nullptr) Calls.ReadFree(Handle);
    }
};

std::string ArchiveProblem(const ArchiveCalls& calls, archive* a) {
    const char* text = calls.ErrorString(a);
    return text ? std::string(text) : std::string("damaged archive");
}

// Whether the bytes begin as an archive of a format the reader knows: a
// diff in one cannot be read without the library.
bool LooksLikeArchive(std::string_view bytes) {
    return bytes.starts_with("PK\x03\x04") || bytes.starts_with("Rar!\x1A\x07") ||
           bytes.starts_with("7z\xBC\xAF\x27\x1C") || (bytes.size() > 6 && bytes.substr(2, 3) == "-lh");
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

// The member the reader stands at, whole; false with the reason.
bool ReadMember(const ArchiveCalls& calls, archive* a, std::string& bytes, std::string& problem) {
    char buffer[65536];
    for (;;) {
        la_ssize_t got = calls.ReadData(a, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            problem = ArchiveProblem(calls, a);
            return false;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > NodediffByteLimit) {
            problem = "a member is larger than " + std::to_string(NodediffByteLimit) + " bytes";
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// What a file that no reader of ours knows begins as, when it is a
// compressed file or an archive: its format's name, else empty.
std::string_view UnreadFormat(std::string_view bytes) {
    if (bytes.starts_with("\x1F\x8B")) return "a gzip file";
    if (bytes.starts_with("BZh")) return "a bzip2 file";
    if (bytes.starts_with(std::string_view("\xFD" "7zXZ\0", 6))) return "an xz file";
    if (bytes.starts_with("\x28\xB5\x2F\xFD")) return "a zstd file";
    if (bytes.size() > 262 && bytes.substr(257, 5) == "ustar") return "a tar archive";
    if (bytes.starts_with("\x60\xEA")) return "an ARJ archive";
    if (bytes.size() > 2 && bytes[0] == '\x1A' && bytes[1] >= 1 && bytes[1] <= 20 && bytes[2] != '\0')
        return "an ARC archive";
    return {};
}
// The formats nodelists and their diffs are distributed in that libarchive
// reads (ARC and ARJ it does not).
void SupportDistributionFormats(const ArchiveCalls& calls, archive* a) {
    calls.FormatZip(a);
    calls.FormatLha(a);
    calls.FormatRar(a);
    calls.FormatRar5(a);
    calls.Format7zip(a);
}
}  // namespace

namespace {
// An archive reader over the bytes, with the distribution formats; false
// when no format knows them.
bool OpenArchive(const ArchiveCalls& calls, std::optional<ArchiveReader>& reader, std::string_view bytes,
                 std::string& problem) {
    reader.emplace(calls);
    if (reader->Handle == nullptr) {
        problem = "out of memory";
        return false;
    }
    SupportDistributionFormats(calls, reader->Handle);
    return calls.OpenMemory(reader->Handle, bytes.data(), bytes.size()) == ARCHIVE_OK;
}
}  // namespace

bool ReadNodediffFile(const std::string& path, NodediffFile& diff, std::string& problem) {
    diff.File.Close();
    diff.Bytes = {};
    diff.Name.clear();
    diff.Shown.clear();
    std::string().swap(diff.Member);
    if (!diff.File.Open(path, problem, NodediffByteLimit)) return false;
    std::string_view bytes = diff.File.Bytes();
    std::string_view fileName = MemberFileName(path);

    ArchiveCalls calls;
    std::string loadProblem;
    bool archiveRead = calls.Load(loadProblem);
    if (!archiveRead && LooksLikeArchive(bytes)) {
        problem = "cannot read the archive: " + loadProblem;
        return false;
    }
    std::optional<ArchiveReader> reader;
    problem.clear();
    if (bytes.empty() || !archiveRead || !OpenArchive(calls, reader, bytes, problem)) {
        if (!problem.empty()) return false;
        // No archive format knows it: the diff's text itself, unless it is
        // a kind of file that is never one.
        std::string_view format = UnreadFormat(bytes);
        if (!format.empty()) {
            problem = "it is " + std::string(format) +
                      ", a format --apply does not read (a NODEDIFF plain or in a ZIP, LHA, RAR or 7z archive); "
                      "unpack it first";
            return false;
        }
        if (bytes.size() > NodediffByteLimit) {
            problem = "larger than " + std::to_string(NodediffByteLimit) + " bytes";
            return false;
        }
        diff.Bytes = bytes;
        diff.Name = std::string(fileName);
        diff.Shown = path;
        return true;
    }

    // The members' names first, none of them read: one member with a
    // number, or of several the one NODEDIFF.nnn, is then read alone.
    std::vector<std::string> names;
    auto walk = [&](const std::function<bool(std::size_t, const std::string&)>& at) {
        std::size_t numbered = 0;
        std::string last;   // the member before: a failing step past it fails on its data
        for (;;) {
            archive_entry* entry = nullptr;
            int status = calls.NextHeader(reader->Handle, &entry);
            if (status == ARCHIVE_EOF) return true;
            if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
                problem = last.empty() ? "cannot read the archive: " + ArchiveProblem(calls, reader->Handle)
                                       : "cannot read " + last + " from the archive: " +
                                             ArchiveProblem(calls, reader->Handle);
                return false;
            }
            const char* pathName = calls.EntryPathname(entry);
            if (calls.EntryFiletype(entry) != AE_IFREG || pathName == nullptr) continue;
            std::string name(MemberFileName(pathName));
            last = name;
            if (IssueNumberOfName(name).empty()) continue;
            if (!at(numbered++, name)) return true;
        }
    };
    if (!walk([&](std::size_t, const std::string& name) {
            names.push_back(name);
            return true;
        }))
        return false;
    std::optional<std::size_t> chosen;
    if (names.size() == 1) chosen = 0;
    for (std::size_t i = 0; names.size() > 1 && i < names.size(); ++i) {
        if (!NamedNodediff(names[i])) continue;
        if (chosen) {
            chosen.reset();
            break;
        }
        chosen = i;
    }
    if (!chosen) {
        problem = names.empty() ? "the archive holds no NODEDIFF (no file named NODEDIFF.nnn)"
                                : "the archive holds more than one NODEDIFF";
        return false;
    }
    diff.Name = names[*chosen];
    if (!OpenArchive(calls, reader, bytes, problem)) {
        if (problem.empty()) problem = "cannot read the archive: " + ArchiveProblem(calls, reader->Handle);
        return false;
    }
    bool found = false;
    bool read = walk([&](std::size_t i, const std::string&) {
        if (i != *chosen) return true;
        found = true;
        if (!ReadMember(calls, reader->Handle, diff.Member, problem))
            problem = "cannot read " + diff.Name + " from the archive: " + problem;
        return false;
    });
    if (!read) return false;
    if (!found) {
        problem = "cannot read " + diff.Name + " from the archive: it is gone on a second reading";
        return false;
    }
    if (!problem.empty()) return false;
    // The file's bytes are no longer needed.
    diff.File.Close();
    diff.Bytes = diff.Member;
    diff.Shown = path + " (" + diff.Name + ")";
    return true;
}


// --- a nodelist kept packed ---------------------------------------------------

namespace {
// The reader's calls with the filters (gzip and the rest) and the raw
// format, which gives a compressed file's one stream as a member.
struct PackedCalls : ArchiveCalls {
    decltype(&archive_read_support_filter_all) FilterAll = nullptr;
    decltype(&archive_read_support_format_raw) FormatRaw = nullptr;
    bool LoadPacked(std::string& problem) {
        return Load(problem) && Bind(FilterAll, "archive_read_support_filter_all", problem) &&
               Bind(FormatRaw, "archive_read_support_format_raw", problem);
    }
};
}  // namespace

bool IsPackedNodelist(std::string_view bytes) { return bytes.starts_with("\x1F\x8B") || LooksLikeArchive(bytes); }

bool ReadPackedNodelist(const std::string& path, NodediffFile& list, std::string& problem) {
    list.File.Close();
    list.Bytes = {};
    std::string().swap(list.Member);
    list.Name.clear();
    list.Shown = path;
    if (!list.File.Open(path, problem, NodediffByteLimit)) return false;
    std::string_view bytes = list.File.Bytes();
    PackedCalls calls;
    if (!calls.LoadPacked(problem)) {
        problem = "cannot read the packed file: " + problem;
        return false;
    }
    ArchiveReader reader(calls);
    if (reader.Handle == nullptr) {
        problem = "out of memory";
        return false;
    }
    calls.FilterAll(reader.Handle);
    SupportDistributionFormats(calls, reader.Handle);
    calls.FormatRaw(reader.Handle);
    if (calls.OpenMemory(reader.Handle, bytes.data(), bytes.size()) != ARCHIVE_OK) {
        problem = "cannot read the packed file: " + ArchiveProblem(calls, reader.Handle);
        return false;
    }
    // The first member whose name ends in a number, or a compressed file's
    // one stream (named "data" by the raw format).
    for (;;) {
        archive_entry* entry = nullptr;
        int status = calls.NextHeader(reader.Handle, &entry);
        if (status == ARCHIVE_EOF) {
            problem = "the archive holds no nodelist (no file whose name ends in a number)";
            return false;
        }
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            problem = "cannot read the packed file: " + ArchiveProblem(calls, reader.Handle);
            return false;
        }
        const char* pathName = calls.EntryPathname(entry);
        std::string name = pathName ? std::string(MemberFileName(pathName)) : std::string();
        bool raw = bytes.starts_with("\x1F\x8B");
        if (!raw && (calls.EntryFiletype(entry) != AE_IFREG || IssueNumberOfName(name).empty())) continue;
        if (!ReadMember(calls, reader.Handle, list.Member, problem)) {
            problem = "cannot read the packed file: " + problem;
            return false;
        }
        list.Name = raw ? std::string(MemberFileName(path)) : name;
        break;
    }
    list.File.Close();
    list.Bytes = list.Member;
    if (list.Name != MemberFileName(path)) list.Shown = path + " (" + list.Name + ")";
    return true;
}

}  // namespace orblex
