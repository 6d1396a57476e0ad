// The answers for scripts: --lookup ADDRESS... and --find TEXT, as
// labelled blocks, rows under a header, or one JSON object per line. Both
// read the configuration and bring the index up to date first (the
// compile's lines then go to standard error, so standard output holds only
// the answer). The configuration is read into `config`.
#pragma once

#include <cstdint>
#include <optional>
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

// The nodelist a found entry comes from: its file, the domain of its
// network (empty: its NODELIST line names none) and the date of its issue
// (YYYY-MM-DD; empty: its first line names none), and that date as a number
// (NodelistDateNumber; 0: none), which decides the country of a telephone.
struct EntrySource {
    std::string_view File;
    std::string_view Domain;
    std::string_view Issue;
    std::uint32_t Date = 0;
};
// Each configured nodelist's source, found once for a command (the file
// resolved, its domain from the configuration, its issue from its first
// line); the views stay valid while the struct lives.
struct EntrySources {
    struct Known {
        std::string File;
        std::string Issue;
        std::uint32_t Date = 0;
    };
    const ConfigState& Config;
    std::vector<std::optional<Known>> Files;
    EntrySource Of(std::uint8_t fileNumber);
};
// One JSON object (no line end) for a found entry: its address with
// "@domain", "network" (the domain or null), "issue" (the date or null).
std::string EntryJson(const FoundEntry& entry, const EntrySource& source);
// The labelled block of --lookup (its lines, each ended): the Address with
// its domain, the Network and the issue's date.
std::string EntryBlock(const FoundEntry& entry, const EntrySource& source);
// The header line of --find, and the row of one entry (each ended): the
// address with its domain, the network and the issue ("-" when not named).
std::string FindHeader();
std::string FindRow(const FoundEntry& entry, const EntrySource& source = {});
void AppendFindRow(std::string& row, const FoundEntry& entry, const EntrySource& source = {});
// Text between quotes in JSON: quotes, backslashes and control characters
// escaped; the text itself must be UTF-8.
std::string JsonString(std::string_view utf8);

}  // namespace orblex
