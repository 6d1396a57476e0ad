// The answers for scripts: --lookup ADDRESS... and --find TEXT, as
// labelled blocks, rows under a header, or one JSON object per line. Both
// read the configuration and bring the index up to date first (the
// compile's lines then go to standard error, so standard output holds only
// the answer). The configuration is read into `config`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/search.h"

namespace orblex {

// The exit code of a query whose index is out of date and cannot be
// compiled again (or cannot be built at all): standard error says why.
// An index whose records do not match the lines they name (a nodelist
// replaced under it, its time stamp kept) is compiled again first, with a
// line on standard error, and the query answered from the new one; an
// index stale by its time stamps that cannot be compiled again is
// answered from, its lines checked, as the browser does.
inline constexpr int QueryIndexOutOfDateCode = 4;

// Exit 0 when every address was found; 1 when one was not (each named on
// standard error), or the configuration cannot be used; 2 when an address
// does not parse (nothing is looked up then); QueryIndexOutOfDateCode.
int RunLookupCommand(ConfigState& config, const std::vector<std::string>& addresses, bool json);
// Exit 0 with at least one entry found, 1 without (or when the
// configuration cannot be used), 2 for an empty text;
// QueryIndexOutOfDateCode.
int RunFindCommand(ConfigState& config, std::string_view text, bool json);

// The text of a command-line argument (UTF-8) in the bytes of the code
// page the nodelists are written in; false when a character has no byte
// there (such a text matches nothing).
bool ArgumentToCodePage(std::string_view utf8, std::string& bytes);
// One JSON object (no line end) for a found entry of the nodelist file.
std::string EntryJson(const FoundEntry& entry, std::string_view nodelistFile);
// The labelled block of --lookup (its lines, each ended).
std::string EntryBlock(const FoundEntry& entry, std::string_view nodelistFile);
// The header line of --find, and the row of one entry (each ended).
std::string FindHeader();
std::string FindRow(const FoundEntry& entry);
void AppendFindRow(std::string& row, const FoundEntry& entry);
// Text between quotes in JSON: quotes, backslashes and control characters
// escaped; the text itself must be UTF-8.
std::string JsonString(std::string_view utf8);

}  // namespace orblex
