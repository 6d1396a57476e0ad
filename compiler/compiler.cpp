#include "compiler/compiler.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>

#include "compiler/nodelist_crc.h"
#include "compiler/scan_ahead.h"
#include "nodelist/config.h"
#include "nodelist/header.h"
#include "nodelist/index_files.h"
#include "nodelist/line_file.h"
#include "nodelist/resolve.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/memory.h"
#include "platform/temporary_files.h"
#include "text/case_map.h"
#include "text/strings.h"

namespace orblex {

namespace {
// Below this much free memory in one block the compiler does nothing.
constexpr std::size_t CompilerMemoryNeed = 10000;
// Buffer of each nodelist text file in turn. Larger than a DOS program
// could afford: fewer reads, same lines and offsets.
constexpr std::uint32_t NodelistBufferSize = 65536;
// The index records collect in memory and reach the file in large writes.
constexpr std::size_t IndexBufferRecords = 6553;

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view Bullet = " \xFE ";   // the small square of code page 437

// The number's digits after blanks that make up the width (a wider number
// takes the room it needs), written at out; returns the end.
char* PutRightAligned(char* out, std::uint32_t value, std::size_t width) {
    char digits[10];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::size_t n = static_cast<std::size_t>(end - digits);
    for (; n < width; --width) *out++ = ' ';
    return std::copy(digits, end, out);
}

char* PutText(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

// ---------------------------------------------------------------------------
// A file of fixed-size records, written through a buffer in memory so that
// there is no system call per record. Write and close errors are fatal.
// It is written under a temporary name beside the file it becomes and
// takes that file's name only when the whole index is complete; until
// then, however the compile ends, the temporary file is removed.
struct RecordFile {
    int Handle = -1;
    HeapBlock Buffer;
    std::size_t Used = 0;
    std::string Location;   // names the file in a fatal error report
    std::string TempName;   // while it is not in place

    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile() {
        if (Handle >= 0) (void)PlatformClose(Handle);
        if (!TempName.empty()) RemoveTemporaryFile(TempName);
    }
};

bool CreateRecordFile(RecordFile& f, const std::string& finalName, std::size_t bufferSize, std::string_view label) {
    f.Handle = CreateTemporaryFile(finalName, f.TempName);
    if (f.Handle < 0) return false;
    f.Buffer = HeapBlock(bufferSize, ForOverwrite{});   // only what is put in it is written out
    f.Used = 0;
    f.Location = std::string(label);
    return true;
}

void FlushRecords(RecordFile& f) {
    if (f.Used == 0) return;
    if (!PlatformWriteAll(f.Handle, f.Buffer.data(), f.Used)) RuntimeError(101, "write " + f.Location);
    f.Used = 0;
}

// Bytes of any length: what the buffer holds goes first, then these.
void PutBytes(RecordFile& f, std::string_view bytes) {
    FlushRecords(f);
    if (!PlatformWriteAll(f.Handle, bytes.data(), bytes.size())) RuntimeError(101, "write " + f.Location);
}

void PutRecord(RecordFile& f, const std::uint8_t* bytes, std::size_t size) {
    if (f.Used + size > f.Buffer.size()) FlushRecords(f);
    std::memcpy(f.Buffer.data() + f.Used, bytes, size);
    f.Used += size;
}

void CloseRecordFile(RecordFile& f) {
    FlushRecords(f);
    int handle = f.Handle;
    f.Handle = -1;
    f.Buffer.reset();
    if (!PlatformClose(handle)) RuntimeError(103, "close " + f.Location);
}

// The complete file takes its own name, replacing the one there at once.
bool PutInPlace(RecordFile& f, const std::string& finalName) {
    if (!PlatformRename(f.TempName, finalName)) return false;
    ForgetTemporaryFile(f.TempName);
    f.TempName.clear();
    return true;
}

void PutIndexRecord(RecordFile& f, IndexKind kind, std::uint16_t number, std::uint8_t file, std::int32_t offset) {
    IndexRecord r;
    r.kind = kind;
    r.number = number;
    r.file = file;
    r.offset = offset;
    std::uint8_t bytes[IndexRecordSize];
    EncodeIndexRecord(r, bytes);
    PutRecord(f, bytes, IndexRecordSize);
}

// ---------------------------------------------------------------------------
// One compile of a home at a time: the lock file beside the index is held
// from before the first temporary file is made until the new index is in
// place.
std::string LockFileName(const ConfigState& config) { return config.ProgramDir + "orblex.lck"; }

// Takes the lock, waiting (and saying so) while another compile holds it.
// Without a lock file (a home that cannot be written) the compile goes on
// unlocked and reports the index file it then cannot create.
void TakeCompileLock(const ConfigState& config, CompileSink& sink, FileLock& lock) {
    if (!OpenFileLock(lock, LockFileName(config))) return;
    if (TryFileLock(lock)) return;
    sink.PutText(LineEnd);
    sink.PutText(Bullet);
    sink.PutText("Waiting for another compile of this index to finish");
    sink.PutText(LineEnd);
    sink.Flush();
    sink.ShowBeforeWaiting();
    (void)WaitFileLock(lock);
}

// Temporary files that a compile ended by a kill left behind. Called with
// the lock held: no other compile has any now.
void RemoveStaleTemporaries(const ConfigState& config) {
    (void)RemoveLeftoverTemporaries(config.ProgramDir, {"orblex.idx", "orblex.inc", "orblex.lin"});
}

// A file too large for the process's file size limit must give a write
// error, reported like a full disk, not end the process by a signal.
void IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void ReportCannotCreate(CompileSink& sink, const std::string& name) {
    std::string reason = PlatformErrorText();
    sink.PutText(LineEnd);
    sink.PutText(Bullet);
    sink.PutText("Cannot create ");
    sink.PutName(name);
    sink.PutText(": ");
    sink.PutName(reason);
    sink.PutText(LineEnd);
}

// A report on a line of a nodelist: a row of its own that names the file,
// then the text (made in place by the caller: a list may hold a damaged
// line in every few, and each report costs only its own bytes).
void PutReport(CompileSink& sink, const std::string& name, std::string_view text) {
    sink.PutText("\r\n \xFE ");   // LineEnd, Bullet
    sink.PutName(name);
    sink.PutText(text);
    sink.Flush();
}

// Offsets in the index are 32-bit numbers: a nodelist must stay below 2 GiB.
constexpr std::int64_t LargestNodelist = 2147483647;

// The keyword's number (second field): stored in 16 bits as the index has
// it; a number written above 65535 is reported with the file and the line
// (its number counted by the reading, IndexEntries).
// The number of a zone, region or host line, its second field as StrToNum
// reads it; its digits (those StrToNum reads) above 65535 when `above`.
std::uint16_t EntryNumberOf(const Text& field, std::size_t& digits, bool& above) {
    std::int32_t value = StrToNum(field);
    digits = 0;
    above = false;
    std::uint32_t run = 0;
    for (; digits < field.size() && field[digits] >= '0' && field[digits] <= '9'; ++digits) {
        if (!above) run = run * 10 + static_cast<std::uint32_t>(field[digits] - '0');
        if (run > 65535) above = true;
    }
    return static_cast<std::uint16_t>(value);
}

std::uint16_t EntryNumber(CompileSink& sink, const Text& line, std::string_view keyword, const std::string& name,
                          std::uint32_t lineNumber) {
    Text field = CommaField(line, 2);
    std::size_t digits = 0;
    bool above = false;
    std::uint16_t number = EntryNumberOf(field, digits, above);
    if (above) {
        // (The digits are those of a field of a line: the text fits.)
        char text[Text::Capacity + 80];
        char* end = PutText(text, " line ");
        end = std::to_chars(end, text + sizeof text, lineNumber).ptr;
        end = PutText(end, ": ");
        end = PutText(end, keyword);
        end = PutText(end, " ");
        end = PutText(end, field.view().substr(0, digits));
        end = PutText(end, " above 65535, stored as ");
        end = std::to_chars(end, text + sizeof text, number).ptr;
        // A zone line goes on to a row of its own anyway.
        if (keyword != "Zone") end = PutText(end, LineEnd);
        PutReport(sink, name, std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    return number;
}

// The net of a Boss line's address (zone:net/node, the zone may be left
// out), which numbers its record as a host's number does; the line itself
// gives zone, net and node again when it is read. An address without a
// net (none at all, letters, no "/") or with a number above 65535 names no
// node whose points could be addressed: reported with the file and the
// line, and false, so that the points go unindexed rather than under a
// wrong boss.
// The net of a Boss line's address as BossNet takes it: true with the net,
// false when it has none (`above`: a number of it above 65535).
bool BossAddressNet(const Text& line, std::uint16_t& net, bool& above) {
    Text field = CommaField(line, 2);
    // The numbers as the address parser reads them: a domain after "@"
    // goes, characters that cannot belong to an address are left out, and
    // ":", "/" and "." part the numbers.
    std::string_view text = field.view().substr(0, field.view().find('@'));
    above = false;
    std::uint32_t run = 0;
    for (char c : text) {
        if (c == ':' || c == '/' || c == '.') {
            run = 0;
        } else if (c >= '0' && c <= '9') {
            if (run <= 65535) run = run * 10 + static_cast<std::uint32_t>(c - '0');
            if (run > 65535) above = true;
        }
    }
    // The net as ParseNodeAddress finds it, without a copy of the address:
    // the number after the first ":" (or from the start without one), up
    // to the next ":", "/" or ".", when a "/" follows that ":". (Below
    // 65536 where it counts: that number is one of the runs above.)
    std::size_t colon = text.find(':');
    std::size_t from = colon == std::string_view::npos ? 0 : colon + 1;
    std::uint32_t number = 0;
    if (!above && text.find('/', from) != std::string_view::npos) {
        for (std::size_t i = from; i < text.size(); ++i) {
            char c = text[i];
            if (c == ':' || c == '/' || c == '.') break;
            if (c >= '0' && c <= '9') number = number * 10 + static_cast<std::uint32_t>(c - '0');
        }
    }
    if (number == 0) return false;
    net = static_cast<std::uint16_t>(number);
    return true;
}

// The report on a Boss line whose address gives no net.
void ReportBossWithoutNet(CompileSink& sink, const std::string& name, std::uint32_t lineNumber, bool above) {
    char report[128];
    char* end = PutText(report, " line ");
    end = std::to_chars(end, report + sizeof report, lineNumber).ptr;
    end = PutText(end, above ? ": Boss address with a number above 65535" : ": Boss line without a net/node address");
    end = PutText(end, ", its points are not indexed\r\n");
    PutReport(sink, name, std::string_view(report, static_cast<std::size_t>(end - report)));
}

bool BossNet(CompileSink& sink, const Text& line, const std::string& name, std::uint32_t lineNumber, std::uint16_t& net) {
    bool above = false;
    if (BossAddressNet(line, net, above)) return true;
    ReportBossWithoutNet(sink, name, lineNumber, above);
    return false;
}

void WriteProgress(CompileSink& sink, std::uint16_t zone, std::uint16_t region, std::uint16_t net) {
    char text[64];   // at most 39 characters
    char* end = PutText(text, "\r Zone: ");
    end = PutRightAligned(end, zone, 3);
    end = PutText(end, "   Region: ");
    end = PutRightAligned(end, region, 4);
    end = PutText(end, "   Net: ");
    end = PutRightAligned(end, net, 6);
    sink.PutProgress(std::string_view(text, static_cast<std::size_t>(end - text)));
}

// The keyword of an entry line: its first comma-separated field, upper-cased
// country-aware, compared whole ("Zone" matches, "Zone " does not). Only
// fields of the length of a keyword are upper-cased at all. A Boss line
// heads the points of one node in a pointlist.
enum class LineKeyword { Other, Zone, Region, Host, Boss, Unknown };

LineKeyword KeywordOfField(std::string_view field) {
    std::size_t length = field.size();
    if (length != 4 && length != 6) return LineKeyword::Other;
    std::uint8_t lead = UpcaseChar(static_cast<std::uint8_t>(field[0]));
    if (lead != 'Z' && lead != 'H' && lead != 'R' && lead != 'B') return LineKeyword::Other;   // spares the rest
    char upper[6];
    for (std::size_t i = 0; i < length; ++i) upper[i] = static_cast<char>(UpcaseChar(static_cast<std::uint8_t>(field[i])));
    std::string_view key(upper, length);
    if (key == "ZONE") return LineKeyword::Zone;
    if (key == "HOST") return LineKeyword::Host;
    if (key == "BOSS") return LineKeyword::Boss;
    if (key == "REGION") return LineKeyword::Region;
    return LineKeyword::Other;
}

LineKeyword KeywordOf(std::string_view line) { return KeywordOfField(line.substr(0, line.find(','))); }

// The keyword of the line that the unread bytes of a nodelist begin with,
// told from the bytes alone where they hold the end of the first field
// (a keyword has at most 6 characters, so 7 bytes tell any line);
// LineKeyword::Unknown when they do not, and at the end of the file. An empty
// line and a comment are LineKeyword::Other, like any line that is no zone,
// region or host line.
LineKeyword KeywordAhead(std::string_view ahead) {
    constexpr std::size_t Enough = 7;
    if (ahead.empty() || ahead[0] == '\x1A') return LineKeyword::Unknown;
    std::size_t n = ahead.size() < Enough ? ahead.size() : Enough;
    for (std::size_t i = 0; i < n; ++i) {
        char c = ahead[i];
        if (c == ',' || c == '\r' || c == '\n' || c == '\x1A') return KeywordOfField(ahead.substr(0, i));
    }
    return n == Enough ? LineKeyword::Other : LineKeyword::Unknown;
}

// Eight bytes as one number, to compare them all at once.
std::uint64_t EightBytes(const char* s) {
    std::uint64_t bytes;
    std::memcpy(&bytes, s, 8);
    return bytes;
}

bool EndsField(char c) { return c == ',' || c == '\r' || c == '\n' || c == '\x1A'; }

// May the compiler pass over the line the bytes begin with? Most lines are
// told at once: where their first six bytes are plain ASCII, a byte
// upper-cases to a capital letter only when it is that letter in either
// case, which clearing bit 5 shows for all the bytes together.
bool IsNoKeywordLine(std::string_view ahead) {
    if (ahead.size() >= 8) {
        const char* s = ahead.data();
        std::uint64_t bytes = EightBytes(s);
        if ((bytes & EightBytes("\x80\x80\x80\x80\x80\x80\0\0")) == 0) {
            std::uint64_t upper = bytes & EightBytes("\xDF\xDF\xDF\xDF\xDF\xDF\0\0");
            std::uint64_t four = upper & EightBytes("\xFF\xFF\xFF\xFF\0\0\0\0");
            bool keyword = ((four == EightBytes("ZONE\0\0\0\0") || four == EightBytes("HOST\0\0\0\0") ||
                             four == EightBytes("BOSS\0\0\0\0")) &&
                            EndsField(s[4])) ||
                           (upper == EightBytes("REGION\0\0") && EndsField(s[6]));
            return !keyword;
        }
    }
    return KeywordAhead(ahead) == LineKeyword::Other;
}

// What the threads ahead note of a line the compile stops at, so that its
// own thread need not read it: the keyword and the number of a zone, region
// or host line that ReadEntryLine would read whole and EntryNumber take
// without a report, and of a Boss line its net or which report BossNet
// makes of it. Any other line is not noted (0): the compile reads it itself.
enum class NotedBoss : std::uint8_t { HasNet, WithoutNet, NumberAbove };
struct NotedLine {
    LineKeyword Keyword = LineKeyword::Other;
    std::uint16_t Number = 0;   // the zone, region or net
    NotedBoss Boss = NotedBoss::HasNet;
};

// The 32 bits of an OtherLine's note: the number in the low 16, 1 + the
// keyword in the next 8, the Boss line's case above them; never 0.
std::uint32_t PackNote(const NotedLine& n) {
    return static_cast<std::uint32_t>(n.Boss) << 24 | (1u + static_cast<std::uint32_t>(n.Keyword)) << 16 | n.Number;
}

NotedLine UnpackNote(std::uint32_t note) {
    return {static_cast<LineKeyword>(((note >> 16) & 0xFF) - 1), static_cast<std::uint16_t>(note),
            static_cast<NotedBoss>(note >> 24)};
}

std::uint32_t NoteKeywordLine(std::string_view bytes) {
    if (bytes.size() > Text::Capacity) return 0;
    Text line(bytes);
    NotedLine noted;
    noted.Keyword = KeywordOf(line.view());
    bool above = false;
    if (noted.Keyword == LineKeyword::Boss) {
        if (!BossAddressNet(line, noted.Number, above)) noted.Boss = above ? NotedBoss::NumberAbove : NotedBoss::WithoutNet;
        return PackNote(noted);
    }
    if (noted.Keyword != LineKeyword::Zone && noted.Keyword != LineKeyword::Region && noted.Keyword != LineKeyword::Host)
        return 0;
    std::size_t digits = 0;
    noted.Number = EntryNumberOf(CommaField(line, 2), digits, above);
    return above ? 0 : PackNote(noted);
}

// The progress row is redrawn with every zone, region and host line, tens
// of thousands of times in a large list, and only its last state before
// the row is left shows (the window is presented after the compile, the
// plain output keeps finished rows): it is held here and drawn once, just
// before anything else goes to the sink.
struct ProgressRowSink final : CompileSink {
    explicit ProgressRowSink(CompileSink& out) : Out(out) {}
    CompileSink& Out;
    char Row[64];
    std::size_t RowSize = 0;   // 0: nothing held

    void DrawRow() {
        if (RowSize == 0) return;
        Out.PutText(std::string_view(Row, RowSize));
        RowSize = 0;
    }
    void PutProgress(std::string_view row) override {
        if (row.size() > sizeof Row) {
            DrawRow();
            Out.PutText(row);
            return;
        }
        std::memcpy(Row, row.data(), row.size());
        RowSize = row.size();
    }
    void PutText(std::string_view text) override {
        DrawRow();
        Out.PutText(text);
    }
    void PutName(std::string_view name) override {
        DrawRow();
        Out.PutName(name);
    }
    void Flush() override {
        DrawRow();
        Out.Flush();
    }
    void ShowBeforeWaiting() override {
        DrawRow();
        Out.ShowBeforeWaiting();
    }
    void StartClock() override { Out.StartClock(); }
    std::int32_t ElapsedSeconds() override { return Out.ElapsedSeconds(); }
};

// ---------------------------------------------------------------------------
// The compilation proper, in its steps.

// The two index files of the compile, under their temporary names until
// PutIndexInPlace; however the compile ends before that, they are removed.
// Beside them the line file: the line number of each index record, kept
// in memory until the index is complete (4 bytes a record), and the
// nodelists those numbers were counted in.
struct IndexTemporaries {
    explicit IndexTemporaries(const ConfigState& config)
        : IncName(IncludeFileName(config)), IdxName(IndexFileName(config)), LinName(LineFileName(config)),
          Sources(config.NodelistConfig.NodelistCount) {}
    std::string IncName;
    std::string IdxName;
    std::string LinName;
    RecordFile Inc;
    RecordFile Idx;
    RecordFile Lin;
    std::vector<std::uint32_t> Lines;
    std::vector<FileIdentity> Sources;   // [position - 1]
};

// Counted in 32 bits: a 16-bit count would wrap on a very large list.
struct EntryTotals {
    std::uint32_t Zones = 0;
    std::uint32_t Regions = 0;
    std::uint32_t Nets = 0;
    std::uint32_t Nodes = 0;
};

// Prepares the compile: a file too large must not end it by a signal, the
// stopwatch runs, and what a killed compile left behind goes.
void BeginCompile(const ConfigState& config, CompileSink& sink) {
    IgnoreFileSizeSignal();
    sink.StartClock();
    RemoveStaleTemporaries(config);
}

// Creates both temporary files; false (reported) when one cannot be made.
// The index in place stays untouched until the new one is complete.
bool MakeTemporaries(CompileSink& sink, IndexTemporaries& files) {
    if (!CreateRecordFile(files.Inc, files.IncName, MaxNodelists * IncludeRecordSize, "orblex.inc")) {
        ReportCannotCreate(sink, files.IncName);
        return false;
    }
    if (!CreateRecordFile(files.Idx, files.IdxName, IndexBufferRecords * IndexRecordSize, "orblex.idx")) {
        ReportCannotCreate(sink, files.IdxName);
        return false;
    }
    if (!CreateRecordFile(files.Lin, files.LinName, LineFileHeaderSize, "orblex.lin")) {
        ReportCannotCreate(sink, files.LinName);
        return false;
    }
    return true;
}

// Opens the nodelist for reading; false, with the list noted as missing and
// reported, when it cannot be opened or is too large for the index.
bool OpenNodelist(CompileSink& sink, TextFile& nodelist, const std::string& name, CompileOutcome& outcome) {
    if (!ResetText(nodelist)) {
        outcome.Missing.push_back({name, PlatformErrorText()});
        sink.PutText(LineEnd);
        sink.PutText(Bullet);
        sink.PutText("Cannot open ");
        sink.PutName(name);
        sink.PutText(LineEnd);
        sink.Flush();
        return false;
    }
    // (A file that cannot seek, a pipe, is read as it comes.)
    std::int64_t size = PlatformSeek(nodelist.handle, 0, 2);
    if (size >= 0 && PlatformSeek(nodelist.handle, 0, 0) != 0) size = -1;
    if (size > LargestNodelist) {
        outcome.Missing.push_back({name, "2 GiB or more, too large to index"});
        sink.PutText(LineEnd);
        sink.PutText(Bullet);
        sink.PutText("Skipped ");
        sink.PutName(name);
        sink.PutText(": 2 GiB or more, too large to index");
        sink.PutText(LineEnd);
        sink.Flush();
        CloseText(nodelist, "close nodelist");
        return false;
    }
    return true;
}

// The include record of a configured nodelist: the file name of its spec
// (as configured) and the time stamp of the file opened.
void PutIncludeRecord(RecordFile& inc, std::string_view spec, const TextFile& nodelist) {
    IncludeRecord include;
    BoundedText<12> shortName = FileNamePart(spec);
    include.nameLength = static_cast<std::uint8_t>(shortName.size());
    std::memcpy(include.name, shortName.data(), shortName.size());
    std::int32_t stamp = 0;
    if (PlatformFileTime(nodelist.handle, stamp)) include.timeStamp = stamp;
    std::uint8_t includeBytes[IncludeRecordSize];
    EncodeIncludeRecord(include, includeBytes);
    PutRecord(inc, includeBytes, IncludeRecordSize);
}

// Reads the open nodelist to its end: an index record for each zone,
// region and host line, every line counted, the progress line redrawn.
// The lines the reading goes past are counted on the way (the node lines
// and those passed over by SkipLines, the comments and empty lines by
// ReadEntryLine), which numbers each record's line for the line file and
// each report.
void IndexEntries(CompileSink& sink, TextFile& nodelist, const std::string& name, std::uint8_t position,
                  IndexTemporaries& files, EntryTotals& totals, CompileOutcome& outcome) {
    std::uint16_t zone = 0, region = 0, net = 0;
    bool progress = true;
    Text line;
    std::int32_t offset = 0;
    std::uint32_t linesRead = 0;
    std::uint32_t lineNumber = 0;
    auto put = [&](IndexKind kind, std::uint16_t number) {
        PutIndexRecord(files.Idx, kind, number, position, offset);
        files.Lines.push_back(lineNumber);
    };
    // Read until the nodelist is at its end; ReadEntryLine passes over
    // empty lines and comments, so an empty line means the end.
    for (;;) {
        // Ordinary nodes, most of the lines, are only counted, passed
        // over in the file's buffer without being copied. Once the
        // progress line is drawn, lines that are no zone, region or
        // host lines change nothing and are passed over as well.
        std::uint32_t passed = 0;
        std::uint32_t nodes = SkipLines(nodelist, ',', progress ? nullptr : IsNoKeywordLine, passed);
        totals.Nodes += nodes;
        // A zone, region or host line that a thread ahead has read for the
        // compile (NoteKeywordLine): passed over with what it noted.
        LineKeyword keyword = LineKeyword::Other;
        bool fromNote = false;
        NotedLine noted;
        if (const OtherLine* listed = ListedLineHere(nodelist); listed != nullptr && listed->Note != 0) {
            fromNote = true;
            offset = TextPos(nodelist);
            PassListedLine(nodelist, *listed);
            noted = UnpackNote(listed->Note);
            keyword = noted.Keyword;
            linesRead += nodes + passed;
            lineNumber = ++linesRead;
        } else {
            std::uint32_t skipped = 0;
            ReadEntryLine(nodelist, line, offset, skipped);
            linesRead += nodes + passed + skipped;
            if (line.empty()) break;
            lineNumber = ++linesRead;
        }
        if (offset < 0) {
            // Grown past 2 GiB while being read: what lies beyond has
            // no offset the index could hold.
            outcome.Missing.push_back({name, "grew to 2 GiB or more, indexed only in part"});
            sink.PutText(LineEnd);
            sink.PutText(Bullet);
            sink.PutName(name);
            sink.PutText(": grew to 2 GiB or more, indexed only in part");
            sink.PutText(LineEnd);
            break;
        }
        if (!fromNote) {
            if (line[0] == ',') {   // an ordinary node: counted, nothing more
                ++totals.Nodes;
                continue;
            }
            keyword = KeywordOf(line.view());
        }
        // (A noted number is the one EntryNumber gives, without a report.)
        auto number = [&](std::string_view word) {
            return fromNote ? noted.Number : EntryNumber(sink, line, word, name, lineNumber);
        };
        if (keyword == LineKeyword::Zone) {
            zone = number("Zone");
            put(IndexKind::Zone, zone);
            ++totals.Zones;
            put(IndexKind::Net, zone);
            ++totals.Nets;
            sink.PutText(LineEnd);   // each zone keeps a row of its own
            progress = true;
        } else if (keyword == LineKeyword::Region) {
            region = number("Region");
            put(IndexKind::Region, region);
            ++totals.Regions;
            progress = true;
        } else if (keyword == LineKeyword::Host) {
            net = number("Host");
            put(IndexKind::Net, net);
            ++totals.Nets;
            progress = true;
        } else if (keyword == LineKeyword::Boss) {
            bool hasNet = false;
            if (!fromNote) {
                hasNet = BossNet(sink, line, name, lineNumber, net);
            } else if (noted.Boss == NotedBoss::HasNet) {
                hasNet = true;
                net = noted.Number;
            } else {
                ReportBossWithoutNet(sink, name, lineNumber, noted.Boss == NotedBoss::NumberAbove);
            }
            if (hasNet) {
                put(IndexKind::Net, net);
                ++totals.Nets;
            }
            progress = true;
        }
        if (progress) {
            WriteProgress(sink, zone, region, net);
            progress = false;
        }
    }
}

// A nodelist's bytes as the compile reads them: its CRC computed on the
// way, and, when it is mapped, the pages behind the reading given back so
// that a large list never lies in memory whole.
struct NodelistReading {
    NodelistCrc Check;
    MappedFile Mapped;
    std::size_t Released = 0;
    ScanAhead Ahead;   // (after the mapping: its threads end before it goes)
};

// Pages of a mapped nodelist are given back in steps of this many bytes,
// in a list of at least ReleaseFrom bytes: a smaller one is unmapped
// whole when it has been read, sooner than the pages could be given back
// (the system's work to drop them is the same, once).
constexpr std::size_t ReleaseStep = 2 * 1024 * 1024;
constexpr std::size_t ReleaseFrom = 4 * 1024 * 1024;

void WatchNodelistBytes(void* context, std::string_view bytes) {
    auto& reading = *static_cast<NodelistReading*>(context);
    if (!TakeAheadPiece(reading.Ahead, reading.Check, bytes)) TakeNodelistBytes(reading.Check, bytes);
    if (reading.Mapped.Mapped() && reading.Mapped.Bytes().size() >= ReleaseFrom) {
        auto at = static_cast<std::size_t>(bytes.data() - reading.Mapped.Bytes().data());
        if (at - reading.Released >= ReleaseStep) {
            if (!AskGiveBack(reading.Ahead, at)) reading.Mapped.Release(at);
            reading.Released = at;
        }
    }
}

// The open nodelist is read from a mapping where the system can map it
// (no copy of its bytes), and by reads where it cannot; either way every
// byte read goes through its check, whose pass also marks the line ends
// that SkipLines then takes. A large mapped list has that pass made ahead
// on other threads, piece by piece as the text file takes its bytes.
void StartReading(TextFile& nodelist, NodelistReading& reading) {
    if (reading.Mapped.MapDescriptor(nodelist.handle)) {
        SetTextSource(nodelist, reading.Mapped.Bytes());
        // The pages passed over are given back on the threads ahead: the
        // system's work to drop them (some 12 ms for 300 MB) stays off the
        // compile's thread.
        StartScanAhead(reading.Ahead, reading.Mapped.Bytes(), nodelist.bufferSize, IsNoKeywordLine, NoteKeywordLine,
                       [](void* mapped, std::size_t upTo) { static_cast<MappedFile*>(mapped)->Release(upTo); },
                       &reading.Mapped);
    }
    SetTextWatch(nodelist, WatchNodelistBytes, &reading);
    SetTextLineMarks(nodelist, &reading.Check.marks);
}

std::string FiveDigits(std::uint16_t value) {
    std::string digits = std::to_string(value);
    return std::string(5 - digits.size(), '0') + digits;
}

// A nodelist read to its end whose first line gives a CRC that its
// contents do not: reported, and noted for the command line's exit code.
// A list without the number, or not read to its end, is not checked.
void CheckNodelistCrc(CompileSink& sink, TextFile& nodelist, const NodelistReading& reading, const std::string& name,
                      const FileIdentity& read, CompileOutcome& outcome) {
    const NodelistCrc& check = reading.Check;
    if (check.firstLineCut || !TextEof(nodelist)) return;
    std::optional<std::uint16_t> given = ParseNodelistHeader(check.firstLine).Crc;
    if (!given) return;
    std::uint16_t found = ContentsCrc(check);
    if (found == *given) {
        // The file read (its open descriptor, not whatever the name holds
        // now), of the size that was mapped (a list ends at its Ctrl-Z,
        // the CRC too, so the read may stop short of the end), or read up
        // to its end.
        std::int64_t size = reading.Mapped.Mapped() ? static_cast<std::int64_t>(reading.Mapped.Bytes().size())
                                                    : TextPos(nodelist);
        if (read.Size == size) outcome.Checked.push_back({name, read, nullptr});
        return;
    }
    std::string numbers = ": first line " + FiveDigits(*given) + ", contents " + FiveDigits(found);
    outcome.Damaged.push_back({name, "CRC mismatch" + numbers});
    sink.PutText(LineEnd);
    sink.PutText(Bullet);
    sink.PutText("CRC mismatch in ");
    sink.PutName(name);
    sink.PutText(numbers);
    sink.Flush();
}

// A mapped nodelist that another program made shorter while it was read:
// its lines up to the new end are indexed, the rest read as zeros (no
// entries). Reported like a damaged list; its new time stamp makes the
// next start compile it again.
void ReportShortened(CompileSink& sink, const std::string& name, CompileOutcome& outcome) {
    outcome.Damaged.push_back({name, "it got shorter while it was read"});
    sink.PutText(LineEnd);
    sink.PutText(Bullet);
    sink.PutName(name);
    sink.PutText(" got shorter while it was read");
    sink.Flush();
}

// One configured nodelist, resolved, opened, announced and indexed.
void CompileOneNodelist(const ConfigState& config, CompileSink& sink, std::uint8_t position, HeapBlock& textBuffer,
                        IndexTemporaries& files, EntryTotals& totals, CompileOutcome& outcome) {
    std::string name = ResolveNodelist(config, position);
    TextFile nodelist;
    AssignText(nodelist, name);
    SetTextBuffer(nodelist, textBuffer.data(), NodelistBufferSize);
    if (!OpenNodelist(sink, nodelist, name, outcome)) return;
    NodelistReading reading;
    StartReading(nodelist, reading);
    ++outcome.Compiled;
    sink.PutText(LineEnd);
    sink.PutText(Bullet);
    sink.PutText("Compiling: ");
    sink.PutName(name);
    sink.PutText("\n");
    sink.PutText(LineEnd);
    sink.Flush();

    PutIncludeRecord(files.Inc, config.NodelistConfig.NodelistSpecs[position], nodelist);
    IndexEntries(sink, nodelist, name, position, files, totals, outcome);
    if (reading.Mapped.Shortened()) {
        ReportShortened(sink, name, outcome);
    } else {
        // The line numbers hold for this file as it was read; a list read
        // by reads (a pipe) names no file they could be checked against.
        const FileIdentity read = PlatformDescriptorIdentity(nodelist.handle);
        if (reading.Mapped.Mapped()) files.Sources[position - 1u] = read;
        std::size_t checked = outcome.Checked.size();
        CheckNodelistCrc(sink, nodelist, reading, name, read, outcome);
        // (A list under ReleaseFrom is still mapped whole; the text file
        // reads nothing more from it.)
        if (outcome.Checked.size() > checked && reading.Mapped.Mapped() && reading.Mapped.Bytes().size() < ReleaseFrom)
            outcome.Checked.back().Bytes = std::make_shared<const MappedFile>(std::move(reading.Mapped));
    }
    sink.PutText(LineEnd);
    sink.Flush();
    CloseText(nodelist, "close nodelist");
}

void WriteTotals(CompileSink& sink, const EntryTotals& t) {
    std::string totals = "\r\n Totals: Zones: " + std::to_string(t.Zones) + "  Regions: " + std::to_string(t.Regions) +
                         "  Nets: " + std::to_string(t.Nets) + "  Nodes: " + std::to_string(t.Nodes) + "\r\n";
    sink.PutText(totals);
}

// The line file of the index just written: its numbers, the nodelists
// they were counted in, and the index file itself (which the rename into
// place keeps), so that a reader can tell it from a line file of another
// compile.
void WriteLineFile(IndexTemporaries& files, const FileIdentity& index) {
    LineFileHeader header;
    header.Index = index;
    PutBytes(files.Lin, EncodeLineFile(header, files.Sources, files.Lines));
}

// Closes the files and gives them their own names; false (reported) when
// one cannot take it.
bool PutIndexInPlace(CompileSink& sink, IndexTemporaries& files) {
    CloseRecordFile(files.Inc);
    FlushRecords(files.Idx);
    FileIdentity index = PlatformDescriptorIdentity(files.Idx.Handle);
    CloseRecordFile(files.Idx);
    WriteLineFile(files, index);
    CloseRecordFile(files.Lin);
    // orblex.idx first: until orblex.inc is in place too, the include file
    // there describes the nodelists as they were, and a start after a stop
    // between the two compiles again unless they have not changed. The
    // line file between them: one left from an earlier index names that
    // index, not this one, and is not used.
    if (!PutInPlace(files.Idx, files.IdxName)) {
        ReportCannotCreate(sink, files.IdxName);
        return false;
    }
    if (!PutInPlace(files.Lin, files.LinName)) {
        ReportCannotCreate(sink, files.LinName);
        return false;
    }
    if (!PutInPlace(files.Inc, files.IncName)) {
        ReportCannotCreate(sink, files.IncName);
        return false;
    }
    return true;
}

void WriteStatistics(CompileSink& sink, const EntryTotals& t) {
    std::int32_t seconds = sink.ElapsedSeconds();
    if (seconds <= 0) seconds = 1;
    std::uint32_t rate = (t.Zones + t.Regions + t.Nets + t.Nodes) / static_cast<std::uint32_t>(seconds);
    sink.PutText("\n " + std::to_string(seconds) + " seconds used. " + std::to_string(rate) + " lines/second\r\n");
}

// From the stopwatch's start to the statistics line; the compile lock is
// held around it.
CompileOutcome Compile(const ConfigState& config, CompileSink& sink) {
    CompileOutcome outcome;
    BeginCompile(config, sink);
    IndexTemporaries files(config);
    if (!MakeTemporaries(sink, files)) {
        outcome.CreateFailed = true;
        return outcome;
    }
    HeapBlock textBuffer(NodelistBufferSize, ForOverwrite{});   // (unused for a mapped list)
    EntryTotals totals;
    // (Counted in a wider type: a count of 255 would wrap a byte.)
    for (unsigned p = 1; p <= config.NodelistConfig.NodelistCount; ++p)
        CompileOneNodelist(config, sink, static_cast<std::uint8_t>(p), textBuffer, files, totals, outcome);
    WriteTotals(sink, totals);
    textBuffer.reset();
    if (!PutIndexInPlace(sink, files)) outcome.CreateFailed = true;
    WriteStatistics(sink, totals);
    return outcome;
}
}  // namespace

// True when orblex.inc and orblex.idx still describe the configured
// nodelists: one record per nodelist with the time stamp of the file it
// resolves to now, and an index that is not empty. Costs a few directory
// searches; no nodelist is read.
bool IndexIsCurrent(const ConfigState& config) {
    bool stale = false;
    int fd = PlatformOpenRead(IncludeFileName(config));
    if (fd < 0) return false;
    std::int64_t size = PlatformSeek(fd, 0, 2);
    if (size < 0 || PlatformSeek(fd, 0, 0) != 0) {
        stale = true;
    } else if (size / static_cast<std::int64_t>(IncludeRecordSize) != config.NodelistConfig.NodelistCount) {
        stale = true;
    } else {
        for (unsigned k = 1; k <= config.NodelistConfig.NodelistCount && !stale; ++k) {
            std::uint8_t bytes[IncludeRecordSize];
            std::size_t got = 0;
            while (got < IncludeRecordSize) {
                long n = PlatformRead(fd, bytes + got, IncludeRecordSize - got);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            if (got < IncludeRecordSize) {
                stale = true;
                break;
            }
            IncludeRecord record = DecodeIncludeRecord(bytes);
            std::vector<DirEntry> found = FindFiles(ResolveNodelist(config, static_cast<std::uint8_t>(k)));
            if (found.empty() || found.front().packedTime != record.timeStamp) stale = true;
        }
    }
    if (!PlatformClose(fd)) RuntimeError(103, "close orblex.inc");
    if (stale) return false;
    std::vector<DirEntry> index = FindFiles(IndexFileName(config));
    return !index.empty() && index.front().size > 0;
}


bool CompilerHasMemory() { return LargestFreeBlock() >= CompilerMemoryNeed; }

CompileOutcome CompileHoldingLock(const ConfigState& config, CompileSink& out, FileLock& lock, bool onlyWhenStale) {
    ProgressRowSink sink(out);
    TakeCompileLock(config, sink, lock);
    // Another compile may have built the index meanwhile.
    if (onlyWhenStale && IndexIsCurrent(config)) {
        sink.PutText(LineEnd);
        sink.PutText(Bullet);
        sink.PutText("The index is current: another compile has just built it");
        sink.PutText(LineEnd);
        return {};
    }
    CompileOutcome outcome = Compile(config, sink);
    sink.DrawRow();
    return outcome;
}

void ReadEntryLine(TextFile& nodelist, Text& line, std::int32_t& offset) {
    std::uint32_t skipped = 0;
    ReadEntryLine(nodelist, line, offset, skipped);
}

void ReadEntryLine(TextFile& nodelist, Text& line, std::int32_t& offset, std::uint32_t& skipped) {
    line.clear();
    offset = TextPos(nodelist);
    while (line.empty() && !TextEof(nodelist)) {
        offset = TextPos(nodelist);
        ReadLine(nodelist, line);
        if (!line.empty() && (line[0] == ';' || line[0] == '%')) line.clear();   // a comment
        // A line read that gives no entry; the read at the end of the
        // file reads none.
        if (line.empty() && TextPos(nodelist) != offset) ++skipped;
    }
}

}  // namespace orblex
