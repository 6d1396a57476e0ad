#include "history/history_index.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "catalog/search.h"
#include "compiler/nodelist_crc.h"
#include "history/entry_changes.h"
#include "history/history_file.h"
#include "nodediff/diff_file.h"
#include "nodelist/config.h"
#include "nodelist/header.h"
#include "nodelist/resolve.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/temporary_files.h"
#include "text/strings.h"

namespace orblex {

// --- the entries of one issue -------------------------------------------------

namespace {
enum class HeadKind { None, Zone, Region, Host, Boss };

HeadKind HeadOf(std::string_view line) {
    std::size_t comma = line.find(',');
    std::string_view field = line.substr(0, comma);
    if (field.size() != 4 && field.size() != 6) return HeadKind::None;
    char upper[6];
    for (std::size_t i = 0; i < field.size(); ++i)
        upper[i] = field[i] >= 'a' && field[i] <= 'z' ? static_cast<char>(field[i] - 'a' + 'A') : field[i];
    std::string_view key(upper, field.size());
    if (key == "ZONE") return HeadKind::Zone;
    if (key == "HOST") return HeadKind::Host;
    if (key == "BOSS") return HeadKind::Boss;
    if (key == "REGION") return HeadKind::Region;
    return HeadKind::None;
}

// A radix sort of the entries by address, a byte at a time from the
// lowest, stable (equal addresses keep their file order); a byte that all
// keys share costs no pass.
void SortByKey(std::vector<IssueEntry>& entries) {
    std::vector<IssueEntry> other(entries.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::size_t count[257] = {};
        for (const IssueEntry& e : entries) ++count[((e.Key >> shift) & 0xFF) + 1];
        if (count[((entries.front().Key >> shift) & 0xFF) + 1] == entries.size()) continue;
        for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
        for (const IssueEntry& e : entries) other[count[(e.Key >> shift) & 0xFF]++] = e;
        entries.swap(other);
    }
}

bool IsPointLine(std::string_view line) {
    if (line.size() < 6 || line[5] != ',') return false;
    for (std::size_t i = 0; i < 5; ++i)
        if ((line[i] & 0xDF) != "POINT"[i]) return false;
    return true;
}
}  // namespace

bool ReadIssueEntries(std::string_view bytes, std::uint16_t startZone, std::vector<IssueEntry>& entries,
                      std::string& problem) {
    entries.clear();
    // The record the lines after a zone, region, host or Boss line stand
    // under, as the index gives it to --lookup.
    std::vector<ContextRecord> head;
    std::uint16_t zone = startZone;
    bool pointsWithoutBoss = false;
    NodeAddress node;   // the last entry that is not a Point line
    std::size_t at = 0;
    std::uint32_t number = 0;
    if (const void* end = std::memchr(bytes.data(), '\x1A', bytes.size()))
        bytes = bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(end) - bytes.data()));
    while (at < bytes.size()) {
        const char* start = bytes.data() + at;
        const void* feed = std::memchr(start, '\n', bytes.size() - at);
        std::size_t end = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - bytes.data()) : bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        auto offset = static_cast<std::int32_t>(at);
        at = end + 1;
        ++number;
        // A line ends in CR LF; the list, at its Ctrl-Z (cut off above).
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (number == 1 || line.empty() || line[0] == ';' || line[0] == '%') continue;
        HeadKind kind = HeadOf(line);
        if (kind != HeadKind::None) {
            ContextRecord c;
            c.Record.offset = offset;
            auto value = static_cast<std::uint16_t>(StrToNum(line.substr(line.find(',') + 1)));
            c.Record.kind = kind == HeadKind::Zone ? IndexKind::Net : kind == HeadKind::Region ? IndexKind::Region
                                                                                                : IndexKind::Net;
            c.Record.number = value;
            if (kind == HeadKind::Zone) zone = value;
            c.Zone = zone;
            c.Net = value;
            pointsWithoutBoss = false;
            if (kind == HeadKind::Host || kind == HeadKind::Boss) ReadBossFlag(bytes, c);
            if (kind == HeadKind::Boss) {
                // A Boss line without a net gives the index no record: its
                // points have no address.
                pointsWithoutBoss = !c.Boss || c.BossNet == 0;
                c.Net = c.BossNet;
                c.Record.number = c.BossNet;
            }
            head.assign(1, c);
        }
        if (pointsWithoutBoss) continue;
        NodeAddress address;
        EntryKind entryKind = EntryKind::Node;
        if (line[0] == ',') {
            // A plain node, most of the lines: its number under the head,
            // as AddressOfLine gives it, without splitting the line.
            std::string_view rest = line.substr(1);
            auto value = static_cast<std::uint16_t>(StrToNum(rest.substr(0, rest.find(','))));
            const ContextRecord* h = head.empty() ? nullptr : &head.front();
            address.zone = h ? EntryZone(*h) : 0;
            if (h && h->Boss) {
                address.net = h->BossNet;
                address.node = h->BossNode;
                address.point = value;
            } else {
                address.net = h ? h->Net : 0;
                address.node = value;
            }
            node = address;
            entries.push_back({AddressKey(address), line, number});
            continue;
        }
        // The host line of a boss's net names the boss, whose own line is
        // its entry.
        if (!AddressOfLine(offset, line, head, address, entryKind) || entryKind == EntryKind::Boss) continue;
        // A Point line is a point of the node before it.
        if (IsPointLine(line) && address.point == 0 && (head.empty() || !head.front().Boss)) {
            address.point = address.node;
            address.node = node.node;
            address.net = node.net;
            address.zone = node.zone;
        } else {
            node = address;
        }
        entries.push_back({AddressKey(address), line, number});
    }
    // Most of a list is in order already (the nodes of a net): only the
    // runs out of order cost a sort.
    auto byKey = [](const IssueEntry& a, const IssueEntry& b) { return a.Key < b.Key; };
    if (!std::is_sorted(entries.begin(), entries.end(), byKey)) SortByKey(entries);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].Key != entries[i - 1].Key) continue;
        std::uint32_t a = std::min(entries[i - 1].LineNumber, entries[i].LineNumber);
        std::uint32_t b = std::max(entries[i - 1].LineNumber, entries[i].LineNumber);
        problem = "duplicate address " + FormatAddress(KeyAddress(entries[i].Key)) + " (lines " + std::to_string(a) +
                  " and " + std::to_string(b) + ")";
        entries.clear();
        return false;
    }
    return true;
}

// --- the index ------------------------------------------------------------------

namespace {
// An issue's bytes: the file's mapping, or the list read out of a packed file.
struct IssueBytes {
    MappedFile Plain;
    NodediffFile Packed;
    std::string_view Bytes;
};

bool LoadIssue(const std::string& path, IssueBytes& issue, std::string& problem) {
    issue.Bytes = {};
    if (!issue.Plain.Open(path, problem)) return false;
    if (!IsPackedNodelist(issue.Plain.Bytes())) {
        issue.Bytes = issue.Plain.Bytes();
        return true;
    }
    issue.Plain.Close();
    if (!ReadPackedNodelist(path, issue.Packed, problem)) return false;
    issue.Bytes = issue.Packed.Bytes;
    return true;
}

std::string FirstLineOf(std::string_view bytes) {
    return std::string(bytes.substr(0, std::min(bytes.find_first_of("\r\n\x1A"), FirstLineLimit)));
}

// A first line that means to be an issue's header: a comment that names
// a day number.
bool LooksLikeHeader(std::string_view line) {
    if (!line.starts_with(';')) return false;
    std::string lower(line);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return lower.find("day number") != std::string::npos;
}

std::string FiveDigits(std::uint16_t value) {
    std::string digits = std::to_string(value);
    return std::string(5 - digits.size(), '0') + digits;
}

// The files a NODELIST line names: every file its wildcard matches (not a
// temporary one), or the one file it names.
std::vector<std::string> FilesOfSpec(std::string_view spec) {
    std::vector<std::string> out;
    if (spec.find_first_of("?*") == std::string_view::npos) {
        if (PlatformIsRegularFile(std::string(spec))) out.emplace_back(spec);
        return out;
    }
    std::string dir = DirectoryPart(spec);
    for (const DirEntry& e : FindFiles(spec))
        if (!IsListTemporaryName(e.name)) out.push_back(dir + e.name);
    return out;
}

// The old history, mapped, and its directory.
struct OldHistory {
    MappedFile File;
    HistoryDirectory Directory;
    bool Valid = false;
    std::uint64_t EventsEnd = HistoryHeaderSize;
};

void OpenOldHistory(const ConfigState& config, OldHistory& old) {
    std::string problem;
    if (!old.File.Open(HistoryFileName(config), problem)) return;
    old.Valid = DecodeHistoryDirectory(old.File.Bytes(), old.Directory);
    if (!old.Valid) return;
    std::uint64_t end = old.File.Bytes().size() - HistoryTrailerSize;
    for (const HistoryNetwork& n : old.Directory.Networks) end = std::min(end, n.StateBegin);
    // (The directory follows the state tables, which follow the events.)
    old.EventsEnd = end;
}

const HistoryNetwork* OldNetwork(const OldHistory& old, std::string_view spec) {
    for (const HistoryNetwork& n : old.Directory.Networks)
        if (n.Spec == spec) return &n;
    return nullptr;
}

// The new file, written through a buffer; write errors are fatal, as the
// index's are.
struct HistoryWriter {
    int Handle = -1;
    std::string TempName;
    std::string Buffer;
    std::uint64_t Offset = 0;   // of the next byte
    ~HistoryWriter() {
        if (Handle >= 0) (void)PlatformClose(Handle);
        if (!TempName.empty()) RemoveTemporaryFile(TempName);
    }
    void Flush() {
        if (Buffer.empty()) return;
        if (!PlatformWriteAll(Handle, Buffer.data(), Buffer.size())) RuntimeError(101, "write orblex.his");
        Buffer.clear();
    }
    void Put(std::string_view bytes) {
        Buffer += bytes;
        Offset += bytes.size();
        if (Buffer.size() >= (1u << 20)) Flush();
    }
};

// One address in the history being written, after the issue last taken.
struct StateEntry {
    std::uint64_t Key = 0;
    std::uint64_t Last = 0;   // its last event
    bool Present = false;     // listed in that issue (else removed from it)
    std::string_view Line;    // its line there
};

// Writes the events that take the state to the issue's entries (sorted by
// key), and makes the state that issue's.
void TakeIssue(HistoryWriter& out, std::vector<StateEntry>& state, const std::vector<IssueEntry>& entries,
               std::uint32_t issue) {
    std::vector<StateEntry> next;
    next.reserve(std::max(state.size(), entries.size()));
    std::string record;
    auto write = [&](std::uint64_t key, std::uint64_t previous, HistoryChange change, std::string_view line) {
        record.clear();
        AppendHistoryEvent(record, {key, previous, issue, change, line});
        std::uint64_t at = out.Offset;
        out.Put(record);
        return at;
    };
    std::size_t i = 0, j = 0;
    while (i < state.size() || j < entries.size()) {
        if (j == entries.size() || (i < state.size() && state[i].Key < entries[j].Key)) {
            StateEntry s = state[i++];
            if (s.Present) {
                s.Last = write(s.Key, s.Last, HistoryChange::Removed, {});
                s.Present = false;
                s.Line = {};
            }
            next.push_back(s);
        } else if (i == state.size() || entries[j].Key < state[i].Key) {
            const IssueEntry& e = entries[j++];
            next.push_back({e.Key, write(e.Key, 0, HistoryChange::Listed, e.Line), true, e.Line});
        } else {
            StateEntry s = state[i++];
            const IssueEntry& e = entries[j++];
            if (!s.Present) {
                s.Last = write(s.Key, s.Last, HistoryChange::Relisted, e.Line);
            } else if (EntriesDiffer(s.Line, e.Line)) {
                s.Last = write(s.Key, s.Last, HistoryChange::Changed, e.Line);
            }
            s.Present = true;
            s.Line = e.Line;
            next.push_back(s);
        }
    }
    state.swap(next);
}

// A file of the network as this compile finds it.
struct Candidate {
    HistoryIssue Info;
    std::string FileStart;   // its first line as a file (a packed one's bytes), to tell a change
    bool Read = false;       // new or changed: read now
    const HistoryIssue* Old = nullptr;   // the same file, unchanged, in the old history
};

// The old network's issues replayed, event by event, to give the entries
// of each of its held issues again without reading the file.
struct Replay {
    std::string_view Bytes;
    const HistoryNetwork* Network = nullptr;
    std::size_t NextIssue = 0;   // held issues applied so far
    std::unordered_map<std::uint64_t, std::string_view> Entries;
    // The entries of the old held issue `held` (its number), sorted.
    std::vector<IssueEntry> EntriesOf(std::size_t held) {
        std::size_t k = 0;
        for (const HistoryIssue& issue : Network->Issues) {
            if (!issue.Held) continue;
            if (k++ < NextIssue) continue;
            if (k - 1 > held) break;
            for (std::uint64_t at = issue.EventsBegin; at < issue.EventsEnd;) {
                HistoryEventRecord e;
                if (!ReadHistoryEvent(Bytes, at, e)) break;
                if (e.Change == HistoryChange::Removed) {
                    Entries.erase(e.Key);
                } else {
                    Entries[e.Key] = e.Line;
                }
                at += HistoryEventHead + e.Line.size();
            }
            NextIssue = k;
        }
        std::vector<IssueEntry> out;
        out.reserve(Entries.size());
        for (const auto& [key, line] : Entries) out.push_back({key, line, 0});
        std::sort(out.begin(), out.end(), [](const IssueEntry& a, const IssueEntry& b) { return a.Key < b.Key; });
        return out;
    }
};

// The number of the old issue among its network's held issues.
std::size_t HeldNumber(const HistoryNetwork& n, const HistoryIssue* issue) {
    std::size_t k = 0;
    for (const HistoryIssue& i : n.Issues) {
        if (&i == issue) return k;
        k += i.Held;
    }
    return k;
}

void IndexNetwork(const ConfigState& config, std::uint8_t position, const OldHistory& old, HistoryWriter& out,
                  HistoryNetwork& network, std::vector<StateEntry>& state, HistoryOutcome& outcome) {
    const std::string& spec = config.NodelistConfig.NodelistSpecs[position];
    network.Position = position;
    network.Spec = spec;
    const HistoryNetwork* before = old.Valid ? OldNetwork(old, spec) : nullptr;
    std::vector<Candidate> files;
    for (const std::string& path : FilesOfSpec(spec)) {
        Candidate c;
        FileIdentity id = PlatformFileIdentity(path);
        c.Info.Path = path;
        c.Info.Size = id.Size;
        c.Info.Modified = id.Modified;
        c.FileStart = FirstLineOfFile(path);
        if (before) {
            for (const HistoryIssue& i : before->Issues) {
                if (i.Path == path && i.Size == id.Size && i.Modified == id.Modified) {
                    c.Old = &i;
                    break;
                }
            }
        }
        // The first line as a file is kept in FirstLine's place for a plain
        // file; a packed file keeps the list's own beside it.
        if (c.Old && (c.Old->FirstLine == c.FileStart || IsPackedNodelist(c.FileStart))) {
            c.Info = *c.Old;
        } else {
            c.Old = nullptr;
            c.Read = true;
            std::string problem;
            IssueBytes bytes;
            if (!LoadIssue(path, bytes, problem)) {
                c.Info.Reason = "cannot be read: " + problem;
            } else {
                c.Info.FirstLine = FirstLineOf(bytes.Bytes);
                std::optional<std::uint32_t> order = IssueOrder(c.Info.FirstLine);
                NodelistHeader header = ParseNodelistHeader(c.Info.FirstLine);
                if (order) {
                    c.Info.Order = *order;
                    c.Info.Day = header.DayNumber.value_or(0);
                    c.Info.Date = IssueDateText(c.Info.FirstLine);
                    c.Info.Held = true;
                } else {
                    bool was = false;
                    if (before)
                        for (const HistoryIssue& i : before->Issues) was = was || (i.Path == path && i.Held);
                    if (was) {
                        c.Info.Reason = "no longer an issue: its first line names no date and day number";
                    } else if (LooksLikeHeader(c.Info.FirstLine)) {
                        c.Info.Reason = "damaged first line: it names no date and day number";
                    } else {
                        // Never an issue: kept out quietly (a file beside the
                        // issues that the wildcard matches too).
                        c.Read = false;
                        c.Info.Reason = "not an issue";
                    }
                }
            }
        }
        files.push_back(std::move(c));
    }
    std::stable_sort(files.begin(), files.end(), [](const Candidate& a, const Candidate& b) {
        if (a.Info.Held != b.Info.Held) return a.Info.Held;
        return a.Info.Order < b.Info.Order;
    });

    // The old held issues, unchanged and first in the same order, keep
    // their events (copied with the file) and the state after them.
    std::size_t kept = 0;
    if (before) {
        std::size_t k = 0;
        std::size_t oldHeld = before->HeldCount();
        for (const HistoryIssue& i : before->Issues) {
            if (!i.Held) continue;
            if (k < files.size() && files[k].Old == &i && files[k].Info.Held) {
                ++k;
            } else {
                break;
            }
        }
        if (k == oldHeld) kept = k;
    }
    state.clear();
    if (before && kept > 0) {
        for (std::size_t s = 0; s < before->StateCount; ++s) {
            StateEntry e;
            HistoryEventRecord event;
            if (!ReadHistoryState(old.File.Bytes(), *before, s, e.Key, e.Last) ||
                !ReadHistoryEvent(old.File.Bytes(), e.Last, event))
                continue;
            e.Present = event.Change != HistoryChange::Removed;
            e.Line = event.Line;
            state.push_back(e);
        }
    }
    Replay replay{old.File.Bytes(), before, 0, {}};
    // Two issues' bytes live at a time: the state views the one before.
    IssueBytes holders[2];
    int current = 0;
    std::uint32_t held = 0;
    std::vector<IssueEntry> entries;
    for (std::size_t k = 0; k < files.size(); ++k) {
        Candidate& c = files[k];
        if (!c.Info.Held) {
            network.Issues.push_back(c.Info);
            if (c.Read) outcome.LeftOut.push_back({c.Info.Path, c.Info.Reason});
            continue;
        }
        if (k < kept) {
            network.Issues.push_back(c.Info);
            ++held;
            continue;
        }
        if (c.Old) {
            entries = replay.EntriesOf(HeldNumber(*before, c.Old));
        } else {
            ++outcome.IssuesRead;
            IssueBytes& bytes = holders[current];
            std::string problem;
            bool ok = LoadIssue(c.Info.Path, bytes, problem);
            if (ok) {
                NodelistCrc check;
                TakeNodelistBytes(check, bytes.Bytes);
                std::optional<std::uint16_t> given = ParseNodelistHeader(c.Info.FirstLine).Crc;
                std::uint16_t found = ContentsCrc(check);
                if (given && found != *given) {
                    ok = false;
                    problem = "CRC mismatch: first line " + FiveDigits(*given) + ", contents " + FiveDigits(found);
                }
            } else {
                problem = "cannot be read: " + problem;
            }
            if (ok) ok = ReadIssueEntries(bytes.Bytes, ConfiguredZone(config.NodelistConfig, position), entries, problem);
            if (!ok) {
                c.Info.Held = false;
                c.Info.Reason = problem;
                // The compile names a CRC mismatch of the issue it indexes.
                if (!problem.starts_with("CRC mismatch") || c.Info.Path != ResolveNodelist(config, position))
                    outcome.LeftOut.push_back({c.Info.Path, problem});
                network.Issues.push_back(c.Info);
                continue;
            }
            current ^= 1;
        }
        c.Info.EventsBegin = out.Offset;
        TakeIssue(out, state, entries, held++);
        c.Info.EventsEnd = out.Offset;
        network.Issues.push_back(c.Info);
        // The issue before this one is no longer viewed.
        IssueBytes& older = holders[current];
        older.Plain.Close();
        older.Packed.File.Close();
        std::string().swap(older.Packed.Member);
    }
    // The left-out issues after the held ones.
    std::stable_partition(network.Issues.begin(), network.Issues.end(), [](const HistoryIssue& i) { return i.Held; });
    // The state's lines view the last issue's bytes, read no more.
}
}  // namespace

HistoryOutcome UpdateHistoryIndex(const ConfigState& config) {
    HistoryOutcome outcome;
    std::string name = HistoryFileName(config);
    (void)RemoveLeftoverTemporaries(config.ProgramDir, "orblex.his");
    OldHistory old;
    OpenOldHistory(config, old);
    HistoryWriter out;
    out.Handle = CreateTemporaryFile(name, out.TempName);
    if (out.Handle < 0) {
        outcome.CreateProblem = PlatformErrorText();
        return outcome;
    }
    std::string header(HistoryMagic);
    header.resize(HistoryHeaderSize, '\0');
    out.Put(header);
    if (old.Valid && old.EventsEnd > HistoryHeaderSize)
        out.Put(old.File.Bytes().substr(HistoryHeaderSize, old.EventsEnd - HistoryHeaderSize));

    HistoryDirectory directory;
    std::vector<std::vector<StateEntry>> states;
    for (unsigned p = 1; p <= config.NodelistConfig.NodelistCount; ++p) {
        HistoryNetwork network;
        std::vector<StateEntry> state;
        IndexNetwork(config, static_cast<std::uint8_t>(p), old, out, network, state, outcome);
        // The state is written as keys and events only: its lines may view
        // an issue no longer held.
        for (StateEntry& s : state) s.Line = {};
        directory.Networks.push_back(std::move(network));
        states.push_back(std::move(state));
    }
    std::string bytes;
    for (std::size_t n = 0; n < states.size(); ++n) {
        directory.Networks[n].StateBegin = out.Offset;
        directory.Networks[n].StateCount = static_cast<std::uint32_t>(states[n].size());
        for (const StateEntry& s : states[n]) {
            bytes.clear();
            for (std::uint64_t v : {s.Key, s.Last})
                for (int i = 0; i < 8; ++i) bytes += static_cast<char>(v >> (8 * i));
            out.Put(bytes);
        }
    }
    std::uint64_t directoryAt = out.Offset;
    out.Put(EncodeHistoryDirectory(directory));
    bytes.clear();
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(directoryAt >> (8 * i));
    bytes += HistoryEndMagic;
    out.Put(bytes);
    out.Flush();
    int handle = out.Handle;
    out.Handle = -1;
    if (!PlatformClose(handle)) RuntimeError(103, "close orblex.his");
    old.File.Close();
    if (!PlatformRename(out.TempName, name)) {
        outcome.CreateProblem = PlatformErrorText();
        return outcome;
    }
    ForgetTemporaryFile(out.TempName);
    out.TempName.clear();
    outcome.Written = true;
    return outcome;
}

bool HistoryIsCurrent(const ConfigState& config) {
    MappedFile file;
    std::string problem;
    HistoryDirectory directory;
    if (!file.Open(HistoryFileName(config), problem) || !DecodeHistoryDirectory(file.Bytes(), directory)) return false;
    if (directory.Networks.size() != config.NodelistConfig.NodelistCount) return false;
    for (unsigned p = 1; p <= config.NodelistConfig.NodelistCount; ++p) {
        const HistoryNetwork& n = directory.Networks[p - 1];
        if (n.Spec != config.NodelistConfig.NodelistSpecs[p]) return false;
        std::vector<std::string> files = FilesOfSpec(n.Spec);
        if (files.size() != n.Issues.size()) return false;
        std::unordered_map<std::string_view, const HistoryIssue*> known;
        for (const HistoryIssue& i : n.Issues) known[i.Path] = &i;
        for (const std::string& path : files) {
            FileIdentity id = PlatformFileIdentity(path);
            auto i = known.find(path);
            if (i == known.end() || i->second->Size != id.Size || i->second->Modified != id.Modified) return false;
        }
    }
    return true;
}

HistoryOutcome UpdateHistoryLocked(const ConfigState& config) {
    if (HistoryIsCurrent(config)) return {};
    FileLock lock;
    if (OpenFileLock(lock, config.ProgramDir + "orblex.lck") && !TryFileLock(lock)) (void)WaitFileLock(lock);
    if (HistoryIsCurrent(config)) return {};
    return UpdateHistoryIndex(config);
}

}  // namespace orblex
