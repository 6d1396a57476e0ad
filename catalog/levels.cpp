#include "catalog/levels.h"

#include <algorithm>

#include "nodelist/address.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "nodelist/resolve.h"
#include "platform/files.h"
#include "text/case_map.h"
#include "text/charset.h"
#include "text/strings.h"
#include "text/text_file.h"

namespace orblex {

LoaderState TheLoader;

namespace {
// The buffers of the nodelists a load reads. The zones of a nodelist lie
// far apart, the regions and nets of a zone a few kilobytes from each
// other, the nodes of a net line after line; one line needs little.
constexpr std::uint32_t LineBufferSize = 512;
constexpr std::uint32_t ZoneBufferSize = 4096;
constexpr std::uint32_t NetBufferSize = 16384;
constexpr std::uint32_t NodeBufferSize = 65536;

// A file number the configuration knows; any other (0, or one above the
// configured count, as a damaged or foreign index may hold) names a
// nodelist that cannot be opened.
bool KnownNodelist(const ConfigState& config, std::uint8_t fileNumber) {
    return fileNumber >= 1 && fileNumber <= config.NodelistConfig.NodelistCount && fileNumber <= MaxFileNumber;
}

std::string ResolveCounted(const ConfigState& config, std::uint8_t fileNumber) {
    ++Loader().NodelistResolutions;
    return ResolveNodelist(config, fileNumber);
}

// The nodelists one load reads, each opened once, when its first line is
// wanted, and kept open with its own buffer until the load ends, so that
// lines in offset order are read from the buffer.
struct NodelistReaders {
    struct Reader {
        bool Tried = false;
        bool Open = false;
        std::vector<unsigned char> Buffer;
        TextFile File;
    };
    const ConfigState& Config;
    std::vector<Reader> Files;   // [1] to [NodelistCount]
    std::uint32_t BufferSize;

    NodelistReaders(const ConfigState& config, std::uint32_t bufferSize)
        : Config(config), Files(config.NodelistConfig.NodelistCount + 1u), BufferSize(bufferSize) {}
    NodelistReaders(const NodelistReaders&) = delete;
    NodelistReaders& operator=(const NodelistReaders&) = delete;

    // The nodelist open for reading, or nullptr when it cannot be opened.
    TextFile* Get(std::uint8_t fileNumber) {
        if (!KnownNodelist(Config, fileNumber) || fileNumber >= Files.size()) return nullptr;
        Reader& r = Files[fileNumber];
        if (!r.Tried) {
            r.Tried = true;
            AssignText(r.File, SessionNodelistName(Config, fileNumber));
            r.Buffer.resize(BufferSize);
            SetTextBuffer(r.File, r.Buffer.data(), BufferSize);
            r.Open = ResetText(r.File);
            if (!r.Open) std::vector<unsigned char>().swap(r.Buffer);
        }
        return r.Open ? &r.File : nullptr;
    }
    // The line at the offset; false when the nodelist cannot be opened.
    bool ReadAt(std::uint8_t fileNumber, std::int32_t offset, Text& line) {
        line.clear();
        TextFile* f = Get(fileNumber);
        if (!f) return false;
        // A negative offset has no line; one past the end reads as the end.
        if (offset >= 0 && TextSeek(*f, offset)) ReadLine(*f, line);
        return true;
    }
    // The whole line at the offset, up to `limit` characters (false in
    // `whole` when it had more); false when the nodelist cannot be opened.
    bool ReadWholeAt(std::uint8_t fileNumber, std::int32_t offset, std::string& line, std::size_t limit, bool& whole) {
        line.clear();
        whole = true;
        TextFile* f = Get(fileNumber);
        if (!f) return false;
        if (offset >= 0 && TextSeek(*f, offset)) whole = ReadLine(*f, line, limit);
        return true;
    }
    // Closes every file; a failing close is a fatal I/O error.
    void CloseAll(std::string_view location) {
        for (Reader& r : Files) {
            if (!r.Open) continue;
            r.Open = false;
            CloseText(r.File, location);
        }
    }
};

// The context of a pass: which nodelist the last record came from, so
// that each nodelist's records before its first zone record count under
// its configured zone (zone 0 without one).
struct ScanContext {
    const NodelistConfigRecord* Lists = nullptr;
    bool Started = false;
    std::uint8_t File = 0;
};

void StartContext(ScanContext& c, const ConfigState& config) {
    c = ScanContext{};
    c.Lists = &config.NodelistConfig;
    Loader().ScanZone = 0;
    Loader().ScanNet = 0;
}

// Moves the scan context on by one handled record.
void UpdateContext(ScanContext& c, const IndexRecord& record) {
    if (!c.Started || c.File != record.file) {
        c.Started = true;
        c.File = record.file;
        Loader().ScanZone = ConfiguredZone(*c.Lists, record.file);
        Loader().ScanNet = 0;
    }
    if (record.kind == IndexKind::Zone) {
        Loader().ScanZone = record.number;
        Loader().ScanNet = record.number;
    } else if (record.kind == IndexKind::Region || record.kind == IndexKind::Net) {
        Loader().ScanNet = record.number;
    }
}

BrowserEntry& AddEntry(EntryList& list) {
    list.Entries.emplace_back();
    list.Count = static_cast<std::uint32_t>(list.Entries.size());
    return list.Entries.back();
}

// The entry of a zone, region or net record, named from its line when the
// line is the record's; a line that is not leaves blank names and marks
// the list.
BrowserEntry& AddRecordEntry(EntryList& list, NodelistReaders& readers, const IndexRecord& record, EntryKind kind,
                             Text& line) {
    BrowserEntry& entry = AddEntry(list);
    entry.Kind = kind;
    entry.LineOffset = record.offset;
    entry.FileNumber = record.file;
    entry.Number = record.number;
    if (!readers.ReadAt(record.file, record.offset, line)) return entry;
    if (!LineMatchesRecord(line.view(), record)) {
        list.IndexMismatch = true;
        entry.LineMismatch = true;
        return entry;
    }
    FillEntryNames(entry, line, NodelistPage(readers.Config, record.file));
    if (kind != EntryKind::Zone) ApplyBossFlag(entry, line);
    return entry;
}

bool StartsNextPart(std::string_view keyword) {
    return keyword == "ZONE" || keyword == "REGION" || keyword == "HOST" || keyword == "BOSS";
}

// Field n (1-based) of a line, as CommaField gives it, without a copy: the
// loaders take a few fields of every line of a level.
std::string_view FieldOf(std::string_view line, unsigned n) {
    std::size_t start = 0;
    for (unsigned k = 1; k < n; ++k) {
        std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) return {};
        start = comma + 1;
    }
    std::size_t end = line.find(',', start);
    if (end == std::string_view::npos) end = line.size();
    return line.substr(start, end - start);
}

// The first field of a line upper-cased, when it is short enough to be a
// keyword (at most 6 characters); a longer one is none of them and reads
// as 7 blanks.
struct Keyword {
    char Bytes[7] = {' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::uint8_t Length = 0;
    std::string_view view() const { return {Bytes, Length}; }
};


// Fields 1 to 5 of a line, found in one pass.
struct FirstFields {
    std::string_view Field[6];   // [1] to [5]; missing ones empty
};

FirstFields FieldsOf(std::string_view line) {
    FirstFields f;
    std::size_t start = 0;
    for (unsigned n = 1; n <= 5; ++n) {
        std::size_t end = line.find(',', start);
        if (end == std::string_view::npos) {
            f.Field[n] = line.substr(start);
            break;
        }
        f.Field[n] = line.substr(start, end - start);
        start = end + 1;
    }
    return f;
}

Keyword KeywordOfField(std::string_view field) {
    Keyword k;
    if (field.size() > 6) {
        k.Length = 7;
        return k;
    }
    k.Length = static_cast<std::uint8_t>(field.size());
    for (std::size_t i = 0; i < field.size(); ++i)
        k.Bytes[i] = static_cast<char>(UpcaseChar(static_cast<std::uint8_t>(field[i])));
    return k;
}

// The names from the line's fields.
void FillEntryFields(BrowserEntry& entry, const FirstFields& fields) {
    AssignBlankedName(entry.SysopName, fields.Field[5]);
    AssignBlankedName(entry.SystemName, fields.Field[3]);
}

// The same in the line's code page. The fields are read as they are unless
// the line holds a byte above 127 from its system name on (never for an
// ASCII list: no copy); only then is the line judged UTF-8 or not.
void FillEntryText(BrowserEntry& entry, std::string_view line, const FirstFields& fields, CodePage page) {
    entry.Page = page;
    // From the system name on: the names kept and what a wide row reads
    // from the line (ReadEntryColumns), which must be in the same page.
    const std::string_view from = fields.Field[3];
    if (from.empty() || !HasHighBytes(line.substr(static_cast<std::size_t>(from.data() - line.data())))) {
        FillEntryFields(entry, fields);
        return;
    }
    // A line kept to the text's length may end in half a character.
    ScreenLine screen = ScreenFormOfLine(line.size() >= Text::Capacity ? WithoutCutCharacter(line) : line, page);
    entry.Page = screen.Page;
    if (!screen.IsConverted) {
        FillEntryFields(entry, fields);
        return;
    }
    FillEntryFields(entry, FieldsOf(screen.Bytes()));
}
}  // namespace

void BeginNodelistSession() {
    Loader().Session = NodelistSession{};
    Loader().Session.Active = true;
}

void EndNodelistSession() { Loader().Session = NodelistSession{}; }

std::string_view SessionNodelistBytes(const ConfigState& config, std::uint8_t fileNumber) {
    NodelistSession& session = Loader().Session;
    if (!session.Active || !KnownNodelist(config, fileNumber)) return {};
    if (session.Mapped.size() <= fileNumber) {
        session.Mapped.resize(fileNumber + 1u);
        session.MapTried.resize(fileNumber + 1u, false);
    }
    if (!session.MapTried[fileNumber]) {
        session.MapTried[fileNumber] = true;
        std::string problem;
        if (!session.Mapped[fileNumber].Open(SessionNodelistName(config, fileNumber), problem))
            session.Mapped[fileNumber].Close();
    }
    return session.Mapped[fileNumber].Bytes();
}

std::string SessionFirstLine(const ConfigState& config, std::uint8_t fileNumber) {
    NodelistSession& session = Loader().Session;
    if (!KnownNodelist(config, fileNumber)) return {};
    if (!session.Active) return FirstLineOfFile(SessionNodelistName(config, fileNumber));
    if (session.FirstLines.size() <= fileNumber) session.FirstLines.resize(fileNumber + 1u);
    std::optional<std::string>& line = session.FirstLines[fileNumber];
    if (!line) line = FirstLineOfFile(SessionNodelistName(config, fileNumber));
    return *line;
}

std::string SessionNodelistName(const ConfigState& config, std::uint8_t fileNumber) {
    if (!Loader().Session.Active || !KnownNodelist(config, fileNumber)) return ResolveCounted(config, fileNumber);
    if (!Loader().Session.Resolved[fileNumber]) {
        Loader().Session.Names[fileNumber] = ResolveCounted(config, fileNumber);
        Loader().Session.Resolved[fileNumber] = true;
    }
    return Loader().Session.Names[fileNumber];
}

void ClearEntryList(EntryList& list) {
    list.Count = 0;
    list.IndexMismatch = false;
    std::vector<BrowserEntry>().swap(list.Entries);
}

bool ReadNodelistLine(const ConfigState& config, std::uint8_t fileNumber, std::int32_t offset, Text& line) {
    NodelistReaders readers(config, LineBufferSize);
    bool read = readers.ReadAt(fileNumber, offset, line);
    readers.CloseAll("ReadNodelistLine");
    return read;
}

bool ReadWholeNodelistLine(const ConfigState& config, std::uint8_t fileNumber, std::int32_t offset, std::string& line,
                           bool* whole) {
    NodelistReaders readers(config, LineBufferSize);
    bool complete = true;
    bool read = readers.ReadWholeAt(fileNumber, offset, line, WholeLineLimit, complete);
    readers.CloseAll("ReadWholeNodelistLine");
    if (whole) *whole = complete;
    return read;
}

bool LineMatchesRecord(std::string_view line, const IndexRecord& record) {
    Keyword keyword = KeywordOfField(FieldOf(line, 1));
    bool kindMatches = false;
    switch (record.kind) {
        case IndexKind::Zone: kindMatches = keyword.view() == "ZONE"; break;
        case IndexKind::Region: kindMatches = keyword.view() == "REGION"; break;
        case IndexKind::Net:
            if (keyword.view() == "BOSS") {
                NodeAddress boss;
                ParseNodeAddress(FieldOf(line, 2), boss);
                return boss.net != 0 && boss.net == record.number;
            }
            kindMatches = keyword.view() == "HOST" || keyword.view() == "ZONE";
            break;
        default: break;
    }
    return kindMatches && static_cast<std::uint16_t>(StrToNum(FieldOf(line, 2))) == record.number;
}

CodePage NodelistPage(const ConfigState& config, std::uint8_t fileNumber) {
    if (fileNumber >= std::size(config.NodelistConfig.Networks)) return CodePage::Cp437;
    switch (config.NodelistConfig.Networks[fileNumber].Charset) {
        case NodelistCharset::Cp866: return CodePage::Cp866;
        case NodelistCharset::Latin1: return CodePage::Latin1;
        case NodelistCharset::Cp437: break;
    }
    return CodePage::Cp437;
}

void FillEntryNames(BrowserEntry& entry, std::string_view line, CodePage page) {
    FillEntryText(entry, line, FieldsOf(line), page);
}

void ApplyBossFlag(BrowserEntry& entry, std::string_view line) {
    if (KeywordOfField(FieldOf(line, 1)).view() == "BOSS") {
        std::string_view field = FieldOf(line, 2);
        NodeAddress address;
        ParseNodeAddress(field, address);
        if (address.net == 0) return;   // no address: the entry stays as it was
        entry.Kind = EntryKind::Boss;
        entry.BossZone = address.zone;
        entry.BossNet = address.net;
        entry.BossNode = address.node;
        if (entry.SystemName.empty() && entry.SysopName.empty()) AssignBlankedName(entry.SystemName, field);
        return;
    }
    constexpr std::string_view Flag = ",UBOSS:";
    std::size_t at = line.find(Flag);
    if (at == std::string_view::npos) return;
    entry.Kind = EntryKind::Boss;
    std::string_view boss = line.substr(at + Flag.size(), 18);
    std::size_t comma = boss.find(',');
    if (comma != std::string_view::npos) boss = boss.substr(0, comma);
    NodeAddress address;
    ParseNodeAddress(boss, address);
    entry.BossNet = address.net;
    entry.BossNode = address.node;
    if (entry.BossNet == 0) entry.Kind = EntryKind::Net;
}

void LoadZones(const ConfigState& config, EntryList& list, IndexScan& scan) {
    if (!OpenIndexScan(scan)) return;
    ClearEntryList(list);
    ScanContext context;
    StartContext(context, config);
    NodelistReaders readers(config, ZoneBufferSize);
    // The nodelists whose regions or nets stand before their first zone:
    // those are reached through one entry each, named after the
    // nodelist's file, of the zone its NODELIST line gives (zone 0
    // without one).
    bool zoneSeen[256] = {};
    bool zoneZeroListed[256] = {};
    Text line;
    while (!scan.endFlag) {
        if (!NextIndexRecord(scan)) break;
        const IndexRecord& record = scan.current;
        UpdateContext(context, record);
        if (record.kind == IndexKind::Region || record.kind == IndexKind::Net) {
            if (zoneSeen[record.file] || zoneZeroListed[record.file]) continue;
            zoneZeroListed[record.file] = true;
            BrowserEntry& entry = AddEntry(list);
            entry.Kind = EntryKind::Zone;
            entry.LineOffset = -1;   // no line of its own
            entry.FileNumber = record.file;
            entry.Number = ConfiguredZone(config.NodelistConfig, record.file);
            if (KnownNodelist(config, record.file)) {
                entry.SystemName = FileNamePart(SessionNodelistName(config, record.file));
            }
            continue;
        }
        if (record.kind != IndexKind::Zone) continue;
        zoneSeen[record.file] = true;
        AddRecordEntry(list, readers, record, EntryKind::Zone, line);
    }
    readers.CloseAll("LoadZones");
    CloseIndexScan(scan);
}

void LoadNetsOfZone(const ConfigState& config, EntryList& list, IndexScan& scan, std::uint16_t zone,
                    std::uint8_t fileNumber, const LoadProgress& progress) {
    if (!OpenIndexScan(scan)) return;
    ScanContext context;
    StartContext(context, config);
    bool messageShown = false;
    ClearEntryList(list);
    // Room at once for as many entries as the index has records (a bound:
    // the zone's nets are some of them), so that a zone of many nets is
    // not copied again and again as it grows; room not filled is never
    // touched.
    list.Entries.reserve(static_cast<std::size_t>(std::min<std::int64_t>(scan.fileSize / IndexRecordSize, 1 << 22)));
    NodelistReaders readers(config, NetBufferSize);
    Text line;
    while (!scan.endFlag) {
        if (!NextIndexRecord(scan)) break;
        // The first record read says that the reading has begun.
        if (!messageShown && progress.Begin) {
            progress.Begin("Reading networks");
            messageShown = true;
        }
        const IndexRecord& record = scan.current;
        if (fileNumber != 0 && fileNumber != record.file) continue;
        if (record.kind == IndexKind::Zone) {
            UpdateContext(context, record);
            continue;
        }
        if (record.kind != IndexKind::Region && record.kind != IndexKind::Net) continue;
        UpdateContext(context, record);
        if (Loader().ScanZone != zone) continue;
        AddRecordEntry(list, readers, record, record.kind == IndexKind::Region ? EntryKind::Region : EntryKind::Net,
                       line);
    }
    readers.CloseAll("LoadNetsOfZone");
    if (messageShown && progress.End) progress.End();
    CloseIndexScan(scan);
}

void LoadNodesOfNet(const ConfigState& config, EntryList& list, IndexScan& scan, std::uint16_t zone, std::uint16_t net,
                    std::uint8_t fileNumber, std::optional<std::int32_t> lineOffset) {
    if (!OpenIndexScan(scan)) return;
    ClearEntryList(list);
    ScanContext context;
    StartContext(context, config);
    bool found = false;
    IndexRecord start;
    std::int64_t span = -1;   // bytes from the net's line to the next record's, when the index has one
    while (!scan.endFlag) {
        if (!NextIndexRecord(scan)) break;
        const IndexRecord& record = scan.current;
        if (found) {
            if (record.file != start.file || record.kind > IndexKind::Net) continue;
            span = static_cast<std::int64_t>(record.offset) - start.offset;
            break;
        }
        // With a file number, only that nodelist's records count, as at
        // the net level: its nets before its first zone are those of its
        // configured zone (zone 0 without one).
        if (fileNumber != 0 && fileNumber != record.file) continue;
        UpdateContext(context, record);
        // Only a zone, region or net line can begin a net; a record of any
        // other kind (a damaged or foreign index) is never taken for one.
        if (record.kind > IndexKind::Net) continue;
        if (Loader().ScanZone == zone && Loader().ScanNet == net && (!lineOffset || record.offset == *lineOffset)) {
            found = true;
            start = record;
        }
    }
    CloseIndexScan(scan);
    if (!found) return;

    NodelistReaders readers(config, NodeBufferSize);
    TextFile* file = readers.Get(start.file);
    if (!file) return;
    Text line;
    // The net's own line. An offset before the start of the file has no
    // line and nothing to read on from, and a line that is not the one
    // the record names has no nodes of this net after it: the list then
    // holds only the net, with blank names.
    bool positioned = start.offset >= 0 && TextSeek(*file, start.offset);
    std::int32_t p = positioned ? TextPos(*file) : start.offset;
    if (positioned) ReadLine(*file, line);
    // Room for the nodes at once, from the bytes up to the next record (or
    // the end of the file) at about 48 bytes a line, so that a long net is
    // not copied again and again as it grows.
    if (span < 0) {
        std::int64_t size = PlatformFileSize(file->handle);
        if (size >= 0) span = size - start.offset;
    }
    if (positioned && span > 0) list.Entries.reserve(static_cast<std::size_t>(std::min<std::int64_t>(span / 48 + 2, 1 << 22)));
    BrowserEntry& head = AddEntry(list);
    head.LineOffset = p;
    head.FileNumber = start.file;
    head.Number = 0;
    head.Kind = start.kind == IndexKind::Region ? EntryKind::Region : EntryKind::Net;
    if (positioned && !LineMatchesRecord(line.view(), start)) {
        list.IndexMismatch = true;
        head.LineMismatch = true;
        positioned = false;
    } else {
        FillEntryNames(head, line, NodelistPage(config, start.file));
        ApplyBossFlag(head, line);
    }

    const CodePage listPage = NodelistPage(config, start.file);
    while (positioned && !TextEof(*file)) {
        p = TextPos(*file);
        ReadLine(*file, line);
        FirstFields fields = FieldsOf(line.view());
        Keyword keyword = KeywordOfField(fields.Field[1]);
        if (StartsNextPart(keyword.view())) break;
        if (!line.empty() && line[0] != ';') {
            BrowserEntry& entry = AddEntry(list);
            entry.Kind = NodeKindOfKeyword(keyword.view());
            entry.LineOffset = p;
            entry.FileNumber = start.file;
            entry.Number = static_cast<std::uint16_t>(StrToNum(fields.Field[2]));
            FillEntryText(entry, line.view(), fields, listPage);
        }
    }
    readers.CloseAll("LoadNodesOfNet");
}

}  // namespace orblex
