// Keeping orblex.his up to date with the issues each configured NODELIST
// line matches. A new issue costs one pass over that issue alone; an issue
// already indexed is not read again unless its file changed (size, time,
// first line); an issue gone from the folder goes out of the history. The
// new file is written under a temporary name and takes its name only when
// complete, so a compile that is stopped or fails leaves the old one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compiler.h"
#include "nodelist/address.h"
#include "platform/huge_pages.h"

namespace orblex {

struct ConfigState;
struct FileLock;

// A file that matched a network's wildcard and was left out of its
// history, and why ("CRC mismatch: ...", "duplicate address ...").
struct HistoryProblem {
    std::string File;
    std::string Reason;
};

struct HistoryOutcome {
    bool Written = false;        // a new orblex.his is in place
    bool Compacted = false;      // and was written anew, its unused events gone
    std::size_t IssuesRead = 0;  // files read for it (new or changed)
    std::vector<HistoryProblem> LeftOut;   // of the files read
    // Files read that the wildcard matched but whose first line is no
    // issue's header (named where a script looks, not in the compile
    // window).
    std::vector<HistoryProblem> NotIssues;
    std::string CreateProblem;   // orblex.his could not be written: why
};

// Whether orblex.his describes the files every NODELIST line matches now:
// the same files, of the same size and time. A directory search and a
// look at each file; nothing is read.
bool HistoryIsCurrent(const ConfigState& config);

// Brings orblex.his up to date; the caller holds the compile lock. A new
// issue's events are added at the end of the file; past half of the file
// unused, it is written anew. The lists the compile has just checked
// (`checked`, the same files) are not checked again.
HistoryOutcome UpdateHistoryIndex(const ConfigState& config, const std::vector<CheckedList>& checked = {});
// The same, taking the compile lock first (waiting for a compile that
// holds it) and only when the history is not current.
HistoryOutcome UpdateHistoryLocked(const ConfigState& config, const std::vector<CheckedList>& checked = {});

// One entry of an issue: its address and its line (a view into the
// issue's bytes, without the line end).
struct IssueEntry {
    std::uint64_t Key = 0;        // AddressKey
    std::string_view Line;
    std::uint64_t Hash = 0;       // HistoryLineHash of the line
};
// An issue's entries: a buffer of its own, in huge pages where it is large.
using IssueEntryList = std::vector<IssueEntry, HugePageAllocator<IssueEntry>>;
// The entries of an issue's bytes, sorted by address, their addresses as
// --lookup gives them (zone, region and host lines, a pointlist's points
// under its Boss line, the first zone the configured one); false with the
// reason when two entries have one address.
bool ReadIssueEntries(std::string_view bytes, std::uint16_t startZone, IssueEntryList& entries,
                      std::string& problem);
// The same into a plain vector.
inline bool ReadIssueEntries(std::string_view bytes, std::uint16_t startZone, std::vector<IssueEntry>& entries,
                             std::string& problem) {
    IssueEntryList list;
    bool ok = ReadIssueEntries(bytes, startZone, list, problem);
    entries.assign(list.begin(), list.end());
    return ok;
}

}  // namespace orblex
