// --history ADDRESS and --changes [OLD NEW]: the history of the issues the
// NODELIST lines match, for scripts, as labelled blocks and rows or as one
// JSON object per change. Both bring orblex.his up to date first (a left
// out issue named on standard error with the reason).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/compiler.h"   // CheckedList, whole for the default below

namespace orblex {

struct ConfigState;
struct HistoryRow;

// Exit 0 with a change found, 1 without (or when the configuration cannot
// be used), 2 for an address that does not parse, QueryIndexOutOfDateCode
// when there is no history index and none can be written.
int RunHistoryCommand(ConfigState& config, std::string_view address, bool json);
// The same for two issues (OLD and NEW: a file name or path, a date
// YYYY-MM-DD or a day number), none: the two newest of each network; 2
// when no network holds both.
int RunChangesCommand(ConfigState& config, const std::vector<std::string>& issues, bool json);

// Brings orblex.his up to date after a compile of the command line
// (--compile, --update) or before a question: each file left out of the
// history, and each file matched that is no issue, named on standard error
// with the reason (the lists the compile has just checked, `checked`,
// not checked again), as is a history index that cannot be written (a write
// error is the fatal error it is for the index).
void UpdateHistoryReporting(const ConfigState& config, const std::vector<CheckedList>& checked = {});

// One change as a JSON object (no line end): address, network, change,
// date, day, nodelist, and for a change the fields, each [old, new].
std::string HistoryJson(const ConfigState& config, const HistoryRow& row);

}  // namespace orblex
