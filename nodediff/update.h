// The weekly update: the diffs and full lists a mailer left in an inbound
// folder, under the names they arrive with (NODEDIFF.Z03, NODEDIFF.A03,
// NODELIST.Z03, tqwnet.d32, ...), applied to the configured lists week by
// week from the newest issue held.
#pragma once

#include <string>
#include <vector>

namespace orblex {

struct ConfigState;

struct UpdateReport {
    std::vector<std::string> Steps;     // one line each step done (standard output)
    std::vector<std::string> Skipped;   // each step not done, with its reason (standard error)
    bool Made = false;                  // a new issue took its name: the index is compiled again
    bool NothingToDo = false;           // every newest issue was already in place
};

// The record of the issues --update made, so that it removes no file it
// did not make unless told (prune=all): one line each, the file's device,
// inode, size and modification time, then its path. In the index folder.
inline constexpr const char* MadeIssuesFileName = "orblex.made";

// Reads every file of the inbound folder whose name an update arrives
// under, and for each configured nodelist given with a wildcard
// (NODELIST.*) takes what belongs to it: the diffs that go on from its
// newest issue, one after the other in the order of the issues they make,
// and, where that chain is broken or no issue is held, the newest full
// list, then the diffs after it. Each new issue is checked against the
// CRC of its first line before it takes its name. Then, where keep=<n>,
// the oldest issues beyond n are removed: only those this command made
// (prune=all: any), never the newest, never the one the list resolved to
// before the update. Nothing in the inbound is changed; one list's fault
// stops no other's.
UpdateReport UpdateNodelists(const ConfigState& config, const std::string& inbound);

}  // namespace orblex
