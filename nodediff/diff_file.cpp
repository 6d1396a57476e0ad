#include "nodediff/diff_file.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/child_process.h"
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

// The calls, the library loaded the first time an archive is read and
// kept for the rest of the run (an update or a history of packed issues
// reads many): null, with the loader's reason, where it cannot be.
const PackedCalls* LibraryCalls(std::string& problem) {
    static PackedCalls calls;
    static std::string loadProblem;
    static const bool loaded = calls.LoadPacked(loadProblem);
    if (!loaded) problem = loadProblem;
    return loaded ? &calls : nullptr;
}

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
// A zip begins with a member's header, or, empty, with its end record;
// an LHA archive has its method ("-lh5-", "-lzs-") third.
bool LooksLikeArchive(std::string_view bytes) {
    return bytes.starts_with("PK\x03\x04") || bytes.starts_with("PK\x05\x06") ||
           bytes.starts_with("Rar!\x1A\x07") || bytes.starts_with("7z\xBC\xAF\x27\x1C") ||
           (bytes.size() > 6 && (bytes.substr(2, 3) == "-lh" || bytes.substr(2, 3) == "-lz"));
}

// The last part of a member's path; DOS archivers separate with "\".
std::string_view MemberFileName(std::string_view path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// A member that may be a list or a diff: its name ends in a number
// (NODEDIFF.003) or is a network's diff (tqwnet.d32).
bool NumberedMemberName(std::string_view name) {
    if (!IssueNumberOfName(name).empty()) return true;
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot != 4) return false;
    return (name[dot + 1] == 'd' || name[dot + 1] == 'D') && name[dot + 2] >= '0' && name[dot + 2] <= '9' &&
           name[dot + 3] >= '0' && name[dot + 3] <= '9';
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

// What a file that no reader of ours knows begins as, when it is a
// compressed file or an archive: its format's name, else empty.
std::string_view UnreadFormat(std::string_view bytes) {
    if (bytes.starts_with("\x1F\x8B")) return "a gzip file";
    if (bytes.starts_with("BZh")) return "a bzip2 file";
    if (bytes.starts_with(std::string_view("\xFD" "7zXZ\0", 6))) return "an xz file";
    if (bytes.starts_with("\x28\xB5\x2F\xFD")) return "a zstd file";
    if (bytes.size() > 262 && bytes.substr(257, 5) == "ustar") return "a tar archive";
    return {};
}

// The formats read through unar: ARC (an end-of-file mark, a method, a
// name) and ARJ (its two-byte mark); empty for any other.
std::string_view UnarFormat(std::string_view bytes) {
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
// ARC, ARJ and the zip methods of PKZIP 1.x are read through the programs
// of Debian's package unar: lsar lists the members, unar writes the one
// chosen to its standard output. Both get a copy of the archive in a
// folder of their own and write no file: no name in an archive can place
// one anywhere.
constexpr std::string_view UnarPackage = "unar";
bool ChooseMember(const std::vector<std::string>& names, std::size_t& chosen, std::string& problem);
constexpr const char* UnarCopyName = "archive";

// A JSON text at `at` (its opening quote), decoded; false when it is none.
bool JsonString(std::string_view json, std::size_t& at, std::string& out) {
    out.clear();
    if (at >= json.size() || json[at] != '"') return false;
    for (++at; at < json.size(); ++at) {
        char c = json[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++at >= json.size()) return false;
        switch (json[at]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                if (at + 4 >= json.size()) return false;
                unsigned code = 0;
                for (int i = 1; i <= 4; ++i) {
                    char h = json[at + static_cast<std::size_t>(i)];
                    unsigned digit = h >= '0' && h <= '9'   ? static_cast<unsigned>(h - '0')
                                     : h >= 'a' && h <= 'f' ? static_cast<unsigned>(h - 'a' + 10)
                                     : h >= 'A' && h <= 'F' ? static_cast<unsigned>(h - 'A' + 10)
                                                            : 16;
                    if (digit == 16) return false;
                    code = code * 16 + digit;
                }
                at += 4;
                // A name's character; any outside ASCII stands as "?", so
                // that it is never taken for a separator.
                out += code < 0x80 ? static_cast<char>(code) : '?';
                break;
            }
            default: out += json[at]; break;
        }
    }
    return false;
}

// Past a JSON value at `at` (of any kind); false when the text ends first.
bool SkipJsonValue(std::string_view json, std::size_t& at) {
    std::string ignored;
    int depth = 0;
    while (at < json.size()) {
        char c = json[at];
        if (c == '"') {
            if (!JsonString(json, at, ignored)) return false;
            if (depth == 0) return true;
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') {
            if (depth == 0) return true;   // the end of the object around it
            if (--depth == 0) {
                ++at;
                return true;
            }
        }
        if (depth == 0 && (c == ',')) return true;
        ++at;
    }
    return false;
}

void SkipBlanks(std::string_view json, std::size_t& at) {
    while (at < json.size() && (json[at] == ' ' || json[at] == '\n' || json[at] == '\r' || json[at] == '\t')) ++at;
}

struct UnarMember {
    std::string Name;        // without its folders
    std::string Index;       // as lsar numbers it
    bool Plain = true;       // no folder, link or resource fork
    std::string ArcCrc;      // an ARC member's CRC as lsar gives it, or empty
};

// The CRC-16 an ARC archive gives each member (polynomial A001h, the bits
// taken lowest first, initial value 0), which unar does not check.
std::uint16_t ArcCrc16(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint16_t, 256> t{};
        for (unsigned b = 0; b < 256; ++b) {
            std::uint16_t crc = static_cast<std::uint16_t>(b);
            for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
            t[b] = crc;
        }
        return t;
    }();
    std::uint16_t crc = 0;
    for (char c : bytes) crc = static_cast<std::uint16_t>((crc >> 8) ^ table[(crc ^ static_cast<unsigned char>(c)) & 0xFF]);
    return crc;
}

// lsar's listing (-j): the members of "lsarContents", each an object of
// fields; false when the text is not such a listing.
bool ParseLsarListing(std::string_view json, std::vector<UnarMember>& members) {
    members.clear();
    std::size_t at = json.find("\"lsarContents\"");
    if (at == std::string_view::npos) return false;
    at = json.find('[', at);
    if (at == std::string_view::npos) return false;
    ++at;
    for (;;) {
        SkipBlanks(json, at);
        if (at >= json.size()) return false;
        if (json[at] == ',') {
            ++at;
            continue;
        }
        if (json[at] == ']') return true;
        if (json[at] != '{') return false;
        ++at;
        UnarMember member;
        bool named = false;
        for (;;) {
            SkipBlanks(json, at);
            if (at < json.size() && json[at] == ',') {
                ++at;
                continue;
            }
            if (at < json.size() && json[at] == '}') {
                ++at;
                break;
            }
            std::string key;
            if (!JsonString(json, at, key)) return false;
            SkipBlanks(json, at);
            if (at >= json.size() || json[at] != ':') return false;
            ++at;
            SkipBlanks(json, at);
            std::size_t valueAt = at;
            if (key == "XADFileName") {
                std::string path;
                if (!JsonString(json, at, path)) return false;
                member.Name = std::string(MemberFileName(path));
                named = true;
                continue;
            }
            if (!SkipJsonValue(json, at)) return false;
            std::string_view value = json.substr(valueAt, at - valueAt);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\n' || value.back() == '\r'))
                value.remove_suffix(1);
            if (key == "XADIndex") member.Index = std::string(value);
            if (key == "ARCCRC16") member.ArcCrc = std::string(value);
            if ((key == "XADIsDirectory" || key == "XADIsLink" || key == "XADIsResourceFork") &&
                (value == "true" || value == "1"))
                member.Plain = false;
        }
        if (named && !member.Index.empty() && member.Index.find_first_not_of("0123456789") == std::string::npos)
            members.push_back(std::move(member));
    }
}

// What a program of unar said on its standard error, as one line.
std::string UnarSays(const ProgramRun& run) {
    std::string text = run.Errors;
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty()) return text;
    return run.Signal != 0 ? "ended by signal " + std::to_string(run.Signal)
                           : "exit code " + std::to_string(run.ExitCode);
}

bool ReadThroughUnar(std::string_view bytes, std::string_view format, NodediffFile& diff, std::string& problem) {
    std::string lsar = FindProgramOnPath("lsar");
    std::string unar = FindProgramOnPath("unar");
    if (lsar.empty() || unar.empty()) {
        problem = "it is " + std::string(format) + ", read through the program " +
                  std::string(lsar.empty() ? "lsar" : "unar") + ", which is not installed (install the package " +
                  std::string(UnarPackage) + ")";
        return false;
    }
    ProgramInput copy{UnarCopyName, bytes};
    ProgramRun run;
    // The listing is small; a limit far above any keeps a damaged one out.
    if (!RunProgram({lsar, "-j", "-nr", std::string("./") + UnarCopyName}, copy, std::size_t{1} << 24, run, problem))
        return false;
    std::vector<UnarMember> listed;
    if (run.ExitCode != 0 || !ParseLsarListing(run.Output, listed)) {
        problem = "cannot read the archive (" + std::string(format) + "): lsar: " + UnarSays(run);
        return false;
    }
    std::vector<std::string> names;
    std::vector<const UnarMember*> numbered;
    for (const UnarMember& m : listed) {
        if (!m.Plain || !NumberedMemberName(m.Name)) continue;
        names.push_back(m.Name);
        numbered.push_back(&m);
    }
    std::size_t chosen = 0;
    if (!ChooseMember(names, chosen, problem)) return false;
    diff.Name = names[chosen];
    const UnarMember& member = *numbered[chosen];
    if (!RunProgram({unar, "-q", "-nr", "-o", "-", "-i", std::string("./") + UnarCopyName, member.Index}, copy,
                    NodediffByteLimit, run, problem))
        return false;
    if (run.OutputCut) {
        problem = "cannot read " + diff.Name + " from the archive: it is larger than " +
                  std::to_string(NodediffByteLimit) + " bytes";
        return false;
    }
    if (run.ExitCode != 0) {
        problem = "cannot read " + diff.Name + " from the archive: unar: " + UnarSays(run);
        return false;
    }
    if (!member.ArcCrc.empty() && member.ArcCrc != std::to_string(ArcCrc16(run.Output))) {
        problem = "cannot read " + diff.Name + " from the archive: it is damaged (its CRC is not the one the archive "
                  "gives)";
        return false;
    }
    diff.Member = std::move(run.Output);
    return true;
}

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

namespace {
// Of the members' names (without folders) that may be the list or diff
// wanted: the one, or of several the one NODEDIFF.nnn.
bool ChooseMember(const std::vector<std::string>& names, std::size_t& chosen, std::string& problem) {
    std::optional<std::size_t> pick;
    if (names.size() == 1) pick = 0;
    for (std::size_t i = 0; names.size() > 1 && i < names.size(); ++i) {
        if (!NamedNodediff(names[i])) continue;
        if (pick) {
            pick.reset();
            break;
        }
        pick = i;
    }
    if (!pick) {
        problem = names.empty() ? "the archive holds no NODEDIFF (no file named NODEDIFF.nnn)"
                                : "the archive holds more than one NODEDIFF";
        return false;
    }
    chosen = *pick;
    return true;
}

// The member wanted, read through libarchive; `oldMethod` set when the
// member is a zip's in a method the library cannot unpack (PKZIP 1.x's
// Shrink, Reduce and Implode).
bool ReadThroughLibrary(std::string_view bytes, NodediffFile& diff, bool& oldMethod, std::string& problem) {
    oldMethod = false;
    const PackedCalls* library = LibraryCalls(problem);
    if (library == nullptr) {
        problem = "cannot read the archive: " + problem;
        return false;
    }
    const ArchiveCalls& calls = *library;
    std::optional<ArchiveReader> reader;
    if (!OpenArchive(calls, reader, bytes, problem)) {
        if (problem.empty()) problem = "cannot read the archive: " + ArchiveProblem(calls, reader->Handle);
        return false;
    }
    // The members' names first, none of them read: the one chosen is then
    // read alone.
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
            if (!NumberedMemberName(name)) continue;
            if (!at(numbered++, name)) return true;
        }
    };
    if (!walk([&](std::size_t, const std::string& name) {
            names.push_back(name);
            return true;
        }))
        return false;
    std::size_t chosen = 0;
    if (!ChooseMember(names, chosen, problem)) return false;
    diff.Name = names[chosen];
    if (!OpenArchive(calls, reader, bytes, problem)) {
        if (problem.empty()) problem = "cannot read the archive: " + ArchiveProblem(calls, reader->Handle);
        return false;
    }
    bool found = false;
    bool read = walk([&](std::size_t i, const std::string&) {
        if (i != chosen) return true;
        found = true;
        if (!ReadMember(calls, reader->Handle, diff.Member, problem)) {
            oldMethod = bytes.starts_with("PK") && problem.starts_with("Unsupported ZIP compression method");
            problem = "cannot read " + diff.Name + " from the archive: " + problem;
        }
        return false;
    });
    if (!read) return false;
    if (!found) {
        problem = "cannot read " + diff.Name + " from the archive: it is gone on a second reading";
        return false;
    }
    return problem.empty();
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
    problem.clear();

    // The first bytes tell an archive from a diff's text: a program or
    // library that reads archives is used for an archive only.
    bool read = false;
    if (LooksLikeArchive(bytes)) {
        bool oldMethod = false;
        read = ReadThroughLibrary(bytes, diff, oldMethod, problem);
        if (!read && oldMethod) {
            std::string why;
            diff.Member.clear();
            read = ReadThroughUnar(bytes, "a zip archive in an old method (Shrink, Reduce or Implode)", diff, why);
            if (!read) problem = why;
        }
    } else if (std::string_view format = UnarFormat(bytes); !format.empty()) {
        read = ReadThroughUnar(bytes, format, diff, problem);
    } else {
        // Not an archive: the diff's text itself, unless it is a kind of
        // file that is never one.
        std::string_view unread = UnreadFormat(bytes);
        if (!unread.empty()) {
            problem = "it is " + std::string(unread) +
                      ", a format --apply does not read (a NODEDIFF plain or in a ZIP, LHA, RAR, 7z, ARC or ARJ "
                      "archive); unpack it first";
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
    if (!read) return false;
    // The file's bytes are no longer needed.
    diff.File.Close();
    diff.Bytes = diff.Member;
    diff.Shown = path + " (" + diff.Name + ")";
    return true;
}


// --- a nodelist kept packed ---------------------------------------------------

namespace {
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
    const PackedCalls* library = LibraryCalls(problem);
    if (library == nullptr) {
        problem = "cannot read the packed file: " + problem;
        return false;
    }
    const PackedCalls& calls = *library;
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
