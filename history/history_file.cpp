/*
 * Encodes and decodes the history file's header, directory, events and state rows, with numbers
 * stored lowest byte first on every machine. A reader starts with OpenHistoryFile, which maps the
 * file and has DecodeHistoryDirectory check it; FindHistoryState then gives an address's last
 * event, and EventAtOrBefore walks back from there through ReadHistoryEvent. Offsets count from
 * the start of the file, so the bytes handed to the readers must begin there. The encoders only
 * build bytes in memory, and each layout must stay in step with its decoder.
 */
#include "history/history_file.h"

#include <bit>
#include <cstring>

#include "nodelist/config.h"

namespace orblex {

std::string HistoryFileName(const ConfigState& config) { return config.ProgramDir + "orblex.his"; }

std::string_view HistoryChangeWord(HistoryChange change) {
    switch (change) {
        case HistoryChange::Listed: return "listed";
        case HistoryChange::Changed: return "changed";
        case HistoryChange::Removed: return "removed";
        case HistoryChange::Relisted: return "relisted";
    }
    // Reached only with a value outside the four enumerators, which a cast can produce.
    return "changed";
}

std::size_t HistoryNetwork::HeldCount() const {
    std::size_t n = 0;
    for (const HistoryIssue& i : Issues) n += i.Held;
    return n;
}

namespace {
// Lowest byte first: the 16-bit value 0x0102 is stored as 02 01. Widening to 64 bits before the
// shift makes the same loop work for each width used here, and a negative number keeps its two's
// complement bytes.
template <typename T>
void PutAt(char* bytes, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i));
}
template <typename T>
void Put(std::string& out, T value) {
    char bytes[sizeof(T)];
    PutAt(bytes, value);
    out.append(bytes, sizeof(T));
}
// A 4-byte length and then the bytes with no terminator, the form Reader::Text takes back.
void PutText(std::string& out, std::string_view text) {
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Reads the directory's fields in turn; any read past the end fails the
// whole decoding.
struct Reader {
    std::string_view Bytes;
    std::size_t At = 0;
    bool Ok = true;
    template <typename T>
    T Get() {
        // At never passes Bytes.size(), so the subtraction cannot wrap. Once Ok is false each
        // later read gives zero or an empty text, which lets the decoder read a run of fields and
        // test Ok afterwards.
        if (!Ok || Bytes.size() - At < sizeof(T)) {
            Ok = false;
            return T{};
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(Bytes[At + i])) << (8 * i);
        At += sizeof(T);
        return static_cast<T>(v);
    }
    // The text is copied out, so a decoded directory does not depend on the mapping staying open.
    std::string Text() {
        auto n = Get<std::uint32_t>();
        if (!Ok || Bytes.size() - At < n) {
            Ok = false;
            return {};
        }
        std::string t(Bytes.substr(At, n));
        At += n;
        return t;
    }
};

// Does no bounds check: the caller must have made sure that 8 bytes follow p. They need not be
// aligned.
std::uint64_t Get64(const char* p) {
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, 8);
    } else {
        for (std::size_t i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return v;
}

// The check of a header: its two numbers and the magic folded together,
// so that a header written half is no header.
std::uint64_t HeaderCheck(std::uint64_t directoryAt, std::uint64_t end) {
    return (directoryAt * 0x9E3779B97F4A7C15ull) ^ (end + 0x4F52424C58485332ull);
}
}  // namespace

// Exactly HistoryHeaderSize bytes: the magic at 0, the directory's offset at 8, the end at 16 and
// the check at 24. DecodeHistoryDirectory and OpenHistoryFile read these positions directly.
std::string EncodeHistoryHeader(std::uint64_t directoryAt, std::uint64_t end) {
    std::string out(HistoryMagic);
    Put<std::uint64_t>(out, directoryAt);
    Put<std::uint64_t>(out, end);
    Put<std::uint64_t>(out, HeaderCheck(directoryAt, end));
    return out;
}

// The field order here is the format: DecodeHistoryDirectory reads the same fields in the same
// order, so a change to one needs the other. DirectoryAt and End are not written, as the header
// carries them, and the trailer that decoding expects after these bytes is not added here.
std::string EncodeHistoryDirectory(const HistoryDirectory& d) {
    std::string out;
    Put<std::uint64_t>(out, d.Waste);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(d.Networks.size()));
    for (const HistoryNetwork& n : d.Networks) {
        Put<std::uint8_t>(out, n.Position);
        PutText(out, n.Spec);
        Put<std::uint16_t>(out, n.HistoryIssues);
        Put<std::uint32_t>(out, n.NextSerial);
        Put<std::uint32_t>(out, static_cast<std::uint32_t>(n.Issues.size()));
        for (const HistoryIssue& i : n.Issues) {
            PutText(out, i.Path);
            Put<std::int64_t>(out, i.Size);
            Put<std::int64_t>(out, i.Modified);
            PutText(out, i.FirstLine);
            Put<std::uint32_t>(out, i.Order);
            PutText(out, i.Date);
            Put<std::uint16_t>(out, i.Day);
            Put<std::uint8_t>(out, i.Held ? 1 : 0);
            PutText(out, i.Reason);
            Put<std::uint32_t>(out, i.Serial);
            Put<std::uint64_t>(out, i.EventsBegin);
            Put<std::uint64_t>(out, i.EventsEnd);
        }
        Put<std::uint64_t>(out, n.StateBegin);
        Put<std::uint32_t>(out, n.StateCount);
        Put<std::uint64_t>(out, n.PatchBegin);
        Put<std::uint32_t>(out, n.PatchCount);
    }
    return out;
}

// On failure d is left empty, never half filled.
bool DecodeHistoryDirectory(std::string_view bytes, HistoryDirectory& d) {
    d = HistoryDirectory{};
    if (bytes.size() < HistoryHeaderSize + HistoryTrailerSize || !bytes.starts_with(HistoryMagic)) return false;
    std::uint64_t at = Get64(bytes.data() + 8);
    std::uint64_t fileEnd = Get64(bytes.data() + 16);
    if (Get64(bytes.data() + 24) != HeaderCheck(at, fileEnd)) return false;
    // The bytes past the end in use are not read (an update stopped while
    // it added them).
    if (fileEnd > bytes.size() || fileEnd < HistoryHeaderSize + HistoryTrailerSize) return false;
    // From here on the end in use counts as the end of the file, so the trailer is looked for
    // there and not at the end of the mapping.
    bytes = bytes.substr(0, fileEnd);
    // The 16-byte trailer repeats the directory's offset and closes with the end magic; a header
    // whose offset differs from it is refused.
    if (!bytes.ends_with(HistoryEndMagic) || Get64(bytes.data() + bytes.size() - HistoryTrailerSize) != at) return false;
    std::size_t end = bytes.size() - HistoryTrailerSize;
    if (at < HistoryHeaderSize || at > end) return false;
    Reader r{bytes.substr(0, end), static_cast<std::size_t>(at)};
    d.Waste = r.Get<std::uint64_t>();
    auto networks = r.Get<std::uint32_t>();
    // Networks beyond MaxNodelists stay unread, so the reader stops short of the end and the
    // decoding fails below.
    for (std::uint32_t k = 0; r.Ok && k < networks && k < MaxNodelists; ++k) {
        HistoryNetwork n;
        n.Position = r.Get<std::uint8_t>();
        n.Spec = r.Text();
        n.HistoryIssues = r.Get<std::uint16_t>();
        n.NextSerial = r.Get<std::uint32_t>();
        auto issues = r.Get<std::uint32_t>();
        for (std::uint32_t i = 0; r.Ok && i < issues; ++i) {
            HistoryIssue issue;
            issue.Path = r.Text();
            issue.Size = r.Get<std::int64_t>();
            issue.Modified = r.Get<std::int64_t>();
            issue.FirstLine = r.Text();
            issue.Order = r.Get<std::uint32_t>();
            issue.Date = r.Text();
            issue.Day = r.Get<std::uint16_t>();
            issue.Held = r.Get<std::uint8_t>() != 0;
            issue.Reason = r.Text();
            issue.Serial = r.Get<std::uint32_t>();
            issue.EventsBegin = r.Get<std::uint64_t>();
            issue.EventsEnd = r.Get<std::uint64_t>();
            // Events lie before the directory, so a range that runs backwards or reaches past the
            // directory's offset refuses the whole file.
            if (issue.EventsBegin > issue.EventsEnd || issue.EventsEnd > at) r.Ok = false;
            n.Issues.push_back(std::move(issue));
        }
        n.StateBegin = r.Get<std::uint64_t>();
        n.StateCount = r.Get<std::uint32_t>();
        n.PatchBegin = r.Get<std::uint64_t>();
        n.PatchCount = r.Get<std::uint32_t>();
        // Dividing the room instead of multiplying the count avoids overflow. With the directory
        // at 1000 and the table at 760 there are 240 bytes, room for 10 rows of 24; a count of 11
        // fails.
        if (n.StateBegin > at || (at - n.StateBegin) / HistoryStateSize < n.StateCount) r.Ok = false;
        if (n.PatchBegin > at || (at - n.PatchBegin) / HistoryStateSize < n.PatchCount) r.Ok = false;
        d.Networks.push_back(std::move(n));
    }
    // The fields must end exactly where the trailer begins; left-over bytes are refused as much as
    // missing ones.
    if (!r.Ok || r.At != end) {
        d = HistoryDirectory{};
        return false;
    }
    d.DirectoryAt = at;
    d.End = fileEnd;
    return true;
}

bool OpenHistoryFile(const std::string& name, MappedFile& file, HistoryDirectory& directory, std::string& problem) {
    // An update adds its bytes first and writes the header last: a header
    // that names bytes past those mapped, or a directory that is not there
    // yet, is read again from a new mapping.
    for (int attempt = 0; attempt < 4; ++attempt) {
        file.Close();
        if (!file.Open(name, problem)) return false;
        if (DecodeHistoryDirectory(file.Bytes(), directory)) return true;
        std::string_view bytes = file.Bytes();
        // The header is whole but names an end past this mapping, for example 5000 when 4000 bytes
        // were mapped: the file has grown since, or was cut short.
        bool later = bytes.size() >= HistoryHeaderSize && bytes.starts_with(HistoryMagic) &&
                     Get64(bytes.data() + 24) == HeaderCheck(Get64(bytes.data() + 8), Get64(bytes.data() + 16)) &&
                     Get64(bytes.data() + 16) > bytes.size();
        // The magic is there but the check does not fit the two offsets, as when the header is
        // read while it is being rewritten.
        bool torn = bytes.size() >= HistoryHeaderSize && bytes.starts_with(HistoryMagic) &&
                    Get64(bytes.data() + 24) != HeaderCheck(Get64(bytes.data() + 8), Get64(bytes.data() + 16));
        // Only these two states are worth a new mapping. Anything else, such as a foreign magic or
        // a file too short for a header, fails at once.
        if (!later && !torn) break;
    }
    file.Close();
    problem = "it is not a history index this program wrote";
    return false;
}

// Refuses an offset inside the header, a head or line that runs past the bytes, an unknown change,
// and a Previous that does not point further back. When it returns false, e may already be partly
// filled.
bool ReadHistoryEvent(std::string_view bytes, std::uint64_t offset, HistoryEventRecord& e) {
    if (offset < HistoryHeaderSize || offset > bytes.size() || bytes.size() - offset < HistoryEventHead) return false;
    const char* p = bytes.data() + offset;
    e.Key = Get64(p);
    e.Previous = Get64(p + 8);
    std::uint64_t word = Get64(p + 16);
    // One 8-byte read covers two fields: the serial in bytes 16 to 19 and the change in byte 20.
    e.Serial = static_cast<std::uint32_t>(word);
    auto change = static_cast<std::uint8_t>(word >> 32);
    if (change > 3) return false;
    e.Change = static_cast<HistoryChange>(change);
    // Reading at 20 and keeping the upper half gives the length stored at 24 to 27; an 8-byte read
    // at 24 would run past the 28-byte head.
    std::size_t length = static_cast<std::size_t>(Get64(p + 20) >> 32);
    if (bytes.size() - offset - HistoryEventHead < length) return false;
    // The line is a view into bytes, so the record must not be used after the mapping closes.
    e.Line = std::string_view(p + HistoryEventHead, length);
    // An event's chain only ever goes back.
    return e.Previous < offset;
}

// The head starts zeroed, so the unused bytes 21 to 23 are stored as zero. Previous must be lower
// than the offset at which this event ends up in the file, or ReadHistoryEvent refuses it.
void AppendHistoryEvent(std::string& out, const HistoryEventRecord& e) {
    char head[HistoryEventHead] = {};
    PutAt<std::uint64_t>(head, e.Key);
    PutAt<std::uint64_t>(head + 8, e.Previous);
    PutAt<std::uint32_t>(head + 16, e.Serial);
    PutAt<std::uint8_t>(head + 20, static_cast<std::uint8_t>(e.Change));
    PutAt<std::uint32_t>(head + 24, static_cast<std::uint32_t>(e.Line.size()));
    out.append(head, HistoryEventHead);
    out += e.Line;
}

namespace {
// A table that does not fit yields no rows at all, never a shortened table.
HistoryStateRows RowsAt(std::string_view bytes, std::uint64_t begin, std::uint32_t count) {
    if (begin > bytes.size() || (bytes.size() - begin) / HistoryStateSize < count) return {};
    return {bytes.data() + begin, count};
}
}  // namespace

HistoryStateRows HistoryStateTable(std::string_view bytes, const HistoryNetwork& n) {
    return RowsAt(bytes, n.StateBegin, n.StateCount);
}

HistoryStateRows HistoryStatePatch(std::string_view bytes, const HistoryNetwork& n) {
    return RowsAt(bytes, n.PatchBegin, n.PatchCount);
}

// A binary search in each of the two row sets, which relies on both being sorted by key. Even when
// the result is false, state may have been overwritten by a row that names no event.
bool FindHistoryState(std::string_view bytes, const HistoryNetwork& n, std::uint64_t key, HistoryState& state) {
    auto find = [&](HistoryStateRows rows) {
        std::size_t lo = 0, hi = rows.Count;
        while (lo < hi) {
            std::size_t mid = lo + (hi - lo) / 2;
            HistoryState s = rows.At(mid);
            if (s.Key == key) {
                state = s;
                return true;
            }
            if (s.Key < key) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return false;
    };
    // The patch is asked first because its row replaces the table's. A patch row whose Last lies
    // inside the header makes the address stateless, and the older table row is not tried.
    return (find(HistoryStatePatch(bytes, n)) || find(HistoryStateTable(bytes, n))) &&
           state.Last >= HistoryHeaderSize;
}

// Writes HistoryStateSize bytes, which row must have room for, in the order HistoryStateRows::At
// reads them: key, last event, hash. Both branches store the same bytes.
void PutHistoryStateRow(char* row, const HistoryState& s) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(row, &s.Key, 8);
        std::memcpy(row + 8, &s.Last, 8);
        std::memcpy(row + 16, &s.Hash, 8);
    } else {
        PutAt<std::uint64_t>(row, s.Key);
        PutAt<std::uint64_t>(row + 8, s.Last);
        PutAt<std::uint64_t>(row + 16, s.Hash);
    }
}

// With a chain of serials 7, 5, 2 and a serial of 4 asked for, it passes 7 and 5 and returns the
// offset of 2. The loop ends because ReadHistoryEvent accepts only events whose Previous is lower
// than their own offset.
std::uint64_t EventAtOrBefore(std::string_view bytes, std::uint64_t last, std::uint32_t serial,
                              HistoryEventRecord& event) {
    for (std::uint64_t at = last; at != 0;) {
        // An unreadable event gives 0, the same answer as a chain with nothing old enough. In both
        // cases event may hold data from a newer one, so callers must test the offset first.
        if (!ReadHistoryEvent(bytes, at, event)) return 0;
        if (event.Serial <= serial) return at;
        at = event.Previous;
    }
    return 0;
}

}  // namespace orblex
