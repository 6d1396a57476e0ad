// Questions the history answers: every change of one address, oldest
// first, and what changed between two issues of a network. Both read
// orblex.his alone, never an issue's file: an address's events are
// chained, and an issue's events lie together.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/entry_changes.h"
#include "history/history_file.h"
#include "platform/mapped_file.h"

namespace orblex {

struct ConfigState;

// orblex.his, mapped, and its directory.
struct HistoryView {
    MappedFile File;
    HistoryDirectory Directory;
    std::string_view Bytes() const { return File.Bytes(); }
};
// False with the reason when there is no history file that can be read.
bool OpenHistory(const ConfigState& config, HistoryView& view, std::string& problem);

// The held issues of a network, oldest first (an event's Issue numbers them).
std::vector<const HistoryIssue*> HeldIssues(const HistoryNetwork& network);

// One change of one address.
struct HistoryRow {
    std::uint8_t Position = 0;            // the network's NODELIST line
    NodeAddress Address;
    HistoryChange Change = HistoryChange::Listed;
    const HistoryIssue* Issue = nullptr;  // where it happened (of two issues compared: the newer)
    std::string_view Line;                // the entry after it (empty when removed)
    std::string_view OldLine;             // the entry before it (empty when listed)
    std::vector<FieldChange> Fields;      // of a change
};

// Every change of the address in each network (of the domain's only, when
// one is given), oldest first, network by network.
std::vector<HistoryRow> AddressHistory(const ConfigState& config, const HistoryView& view, const NodeAddress& address,
                                       std::string_view domain = {});

// What changed from the network's held issue `older` to `newer` (numbers
// of HeldIssues; older < newer), by address: entries listed (or listed
// again), removed and changed. With `older` NoIssue, every entry of the
// newer issue is listed.
inline constexpr std::size_t NoIssue = static_cast<std::size_t>(-1);
std::vector<HistoryRow> ChangesBetween(const HistoryView& view, const HistoryNetwork& network, std::size_t older,
                                       std::size_t newer);

// The issue of the network that a text names: its file's name or path, its
// date (YYYY-MM-DD) or its day number (the newest issue of that day); its
// held number, or NoIssue.
std::size_t FindIssue(const HistoryNetwork& network, std::string_view text);

// "1996-12-27, day 362" (the date left out when the first line names none).
std::string IssueName(const HistoryIssue& issue);

}  // namespace orblex
