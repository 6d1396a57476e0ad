/*
 * Gets a diff's text and name out of a file that is either the plain text or an archive holding
 * it. ReadNodediffFile maps the file, binds libarchive at run time and lets the library decide by
 * opening the bytes: what it does not recognise is taken as text. In an archive it walks the
 * entries once, keeps in memory the regular files with a numeric extension, and picks one
 * afterwards. ArchiveCalls carries the function pointers for the helpers that talk to the library,
 * so it must be loaded before an ArchiveReader is made and must outlive it.
 */
#include "nodediff/diff_file.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/mapped_file.h"
#include "platform/shared_library.h"

namespace orblex {

std::string IssueNumberOfName(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    // A dot at the very end leaves an empty extension, turned down below like the four digits of
    // ".0034"; "NODEDIFF.Z03" fails at its "Z".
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
    // decltype does not evaluate its operand, so each pointer takes its signature from the
    // library's header without the program having to link against the function.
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
        // The chain stops at the first symbol that cannot be found. Pointers bound before it stay
        // set, so after a failed Load a non-null ReadNew does not mean the library is usable.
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

// Owns one libarchive reader and frees it on every way out of the caller. Handle is null when the
// library could not allocate it, which the caller has to test; copying is deleted because two
// owners would free the same handle.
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
    // The library may have no text for a failure, and a std::string must not be built from null.
    const char* text = calls.ErrorString(a);
    return text ? std::string(text) : std::string("damaged archive");
}

// Whether the bytes begin as an archive of a format the reader knows: a
// diff in one cannot be read without the library.
bool LooksLikeArchive(std::string_view bytes) {
    // An LHA header has its method name, such as "-lh5-", at offset 2 instead of a mark at the
    // start. The size test comes first because substr throws when its start lies beyond the end.
    return bytes.starts_with("PK\x03\x04") || bytes.starts_with("Rar!\x1A\x07") ||
           bytes.starts_with("7z\xBC\xAF\x27\x1C") || (bytes.size() > 6 && bytes.substr(2, 3) == "-lh");
}

// The last part of a member's path; DOS archivers separate with "\".
std::string_view MemberFileName(std::string_view path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Compares without regard to ASCII letter case, so "nodediff.003" matches. It checks the prefix
// alone; that a number follows is settled earlier, when members are collected.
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
bool ReadMember(const ArchiveCalls& calls, archive* a, std::string& bytes, std::string& problem) {
    char buffer[65536];
    for (;;) {
        la_ssize_t got = calls.ReadData(a, buffer, sizeof buffer);
        if (got == 0) return true;
        // Every negative result ends the read, ARCHIVE_WARN included: a member that may be
        // incomplete is not used as a diff.
        if (got < 0) {
            problem = ArchiveProblem(calls, a);
            return false;
        }
        // Tested before the append, so bytes never grows past the limit; a member of exactly that
        // size still passes.
        if (bytes.size() + static_cast<std::size_t>(got) > NodediffByteLimit) {
            problem = "a member is larger than " + std::to_string(NodediffByteLimit) + " bytes";
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// The formats nodelists and their diffs are distributed in that libarchive
// reads (ARC and ARJ it does not).
void SupportDistributionFormats(const ArchiveCalls& calls, archive* a) {
    // The raw format and the compression filters are left out on purpose of the fallback in
    // ReadNodediffFile: plain text has to fail to open. The results are ignored, as a format that
    // cannot be enabled is simply not recognised.
    calls.FormatZip(a);
    calls.FormatLha(a);
    calls.FormatRar(a);
    calls.FormatRar5(a);
    calls.Format7zip(a);
}
}  // namespace

bool ReadNodediffFile(const std::string& path, NodediffFile& diff, std::string& problem) {
    diff = NodediffFile{};
    MappedFile file;
    if (!file.Open(path, problem)) return false;
    std::string_view bytes = file.Bytes();
    std::string_view fileName = MemberFileName(path);

    ArchiveCalls calls;
    std::string loadProblem;
    if (!calls.Load(loadProblem)) {
        // Without the library only an archive is a failure. Its bytes would otherwise be taken for
        // the diff's text and fail later with a misleading message.
        if (LooksLikeArchive(bytes)) {
            problem = "cannot read the archive: " + loadProblem;
            return false;
        }
        // Load may have bound ReadNew before it failed on a later symbol; null makes the test
        // below skip the reader.
        calls.ReadNew = nullptr;   // the diff's text, read below
    }
    // Declared after file and calls, so it is destroyed before them: the reader works on the
    // mapped bytes without a copy, and its destructor calls through calls.ReadFree.
    std::optional<ArchiveReader> reader;
    if (calls.ReadNew != nullptr) {
        reader.emplace(calls);
        if (reader->Handle == nullptr) {
            problem = "out of memory";
            return false;
        }
        SupportDistributionFormats(calls, reader->Handle);
    }
    if (bytes.empty() || !reader || calls.OpenMemory(reader->Handle, bytes.data(), bytes.size()) != ARCHIVE_OK) {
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
        int status = calls.NextHeader(reader->Handle, &entry);
        if (status == ARCHIVE_EOF) break;
        // With ARCHIVE_WARN the entry is still usable; anything worse gives up the whole archive,
        // even if a suitable member was already read.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            problem = "cannot read the archive: " + ArchiveProblem(calls, reader->Handle);
            return false;
        }
        const char* pathName = calls.EntryPathname(entry);
        if (calls.EntryFiletype(entry) != AE_IFREG || pathName == nullptr) continue;
        std::string_view name = MemberFileName(pathName);
        // Skipped before its data is read, so a large file without a number costs no memory; the
        // next NextHeader call passes over its contents.
        if (IssueNumberOfName(name).empty()) continue;
        Member member{std::string(name), {}};
        if (!ReadMember(calls, reader->Handle, member.Bytes, problem)) {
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
            // A second match makes the choice ambiguous. The break matters: going on with chosen
            // null would let a third match be picked.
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
