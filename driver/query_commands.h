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
#include "text/charset.h"

namespace orblex {

// The exit code of a query whose index is out of date and cannot be
// compiled again (or cannot be built at all): standard error says why.
// An index whose records do not match the lines they name (a nodelist
// replaced under it, its time stamp kept) is compiled again first, with a
// line on standard error, and the query answered from the new one; an
// index stale by its time stamps that cannot be compiled again is
// answered from, its lines checked, as the browser does.
inline constexpr int QueryIndexOutOfDateCode = 4;

struct EntrySource;

// The one-line template of --format: the text with each {field} replaced
// by the entry's (address, sysop, system, location, country, phone, speed,
// flags, network, issue, host, port), "{{" and "}}" for braces, "\t" and
// "\n" for a tab and a line end, "\\" for a backslash.
struct EntryTemplate {
    enum class Field : std::uint8_t { Text, Address, Sysop, System, Location, Country, Phone, Speed, Flags, Network,
                                      Issue, Host, Port };
    struct Piece {
        Field What = Field::Text;
        std::string Text;   // of a Text piece
    };
    std::vector<Piece> Pieces;
};
// False with the problem (a field not known, a "{" not closed, a "}" alone)
// for a message.
bool ParseEntryTemplate(std::string_view text, EntryTemplate& out, std::string& problem);
// The entry's line by the template, ended with a line end. The host and
// port are those of its binkp way (as the card works it out: IBN with the
// INA flag's host or a system name that reads as one), empty without.
std::string FormatEntry(const EntryTemplate& format, const FoundEntry& entry, const EntrySource& source);

// How the answers are printed: labelled blocks or rows, JSON, or a
// template.
struct AnswerForm {
    bool Json = false;
    const EntryTemplate* Format = nullptr;
};

// Exit 0 when every address was found; 1 when one was not (each named on
// standard error), or the configuration cannot be used; 2 when an address
// does not parse (nothing is looked up then); QueryIndexOutOfDateCode.
int RunLookupCommand(ConfigState& config, const std::vector<std::string>& addresses, AnswerForm form);
// Exit 0 with at least one entry found, 1 without (or when the
// configuration cannot be used), 2 for an empty text;
// QueryIndexOutOfDateCode.
int RunFindCommand(ConfigState& config, std::string_view text, AnswerForm form);
// --export binkd|csv [FILTER]: the entries the filter selects (every one
// without a filter) as binkd's node lines or as CSV rows. Exit 0 with at
// least one line written, 1 without, 2 for a filter that cannot be read;
// QueryIndexOutOfDateCode. The kind is "binkd" or "csv" (the command line
// checks it).
int RunExportCommand(ConfigState& config, std::string_view kind, std::string_view filter);
// The node line of binkd's configuration for an entry reachable by binkp
// (its IBN flag, the host from the flag, the INA flag or a system name
// that reads as one): "node ADDRESS HOST[:PORT] -", the port written when
// it is not 24554, "-" for no password; empty for an entry without binkp
// or one that is down.
std::string BinkdNodeLine(const FoundEntry& entry, const EntrySource& source);
// The CSV of --export csv (RFC 4180, CRLF line ends): the header line and
// one entry's row (address, network, issue, kind, number, system, location,
// country, sysop, phone, speed, flags, nodelist, line).
extern const char* const CsvHeader;
std::string EntryCsvRow(const FoundEntry& entry, const EntrySource& source);

// The line of a picked address by the template: its first entry (of its
// network when it names one); empty when the index holds none.
std::string PickedEntryLine(const ConfigState& config, std::string_view address, const EntryTemplate& format);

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
// escaped; the text itself must be UTF-8. JsonStringOrNull: null for an
// empty text.
std::string JsonString(std::string_view utf8);
std::string JsonStringOrNull(std::string_view utf8);
// A name field of a line in UTF-8 (the line's encoding), "_" as a blank.
std::string NameText(std::string_view bytes, TextEncoding encoding);
// A file name as UTF-8 text of the glyphs it shows as.
std::string FileText(std::string_view name);

// Standard output through one buffer, written out in large pieces.
struct Output {
    static constexpr std::size_t BlockSize = std::size_t{1} << 20;
    std::string Pending;
    bool Failed = false;
    int Error = 0;
    void Put(std::string_view text) {
        Pending += text;
        if (Pending.size() >= BlockSize) Flush();
    }
    // A text of a block or more written as it stands, without a copy.
    void Write(std::string_view text) {
        if (text.size() < BlockSize) {
            Put(text);
            return;
        }
        Flush();
        Send(text);
    }
    void Send(std::string_view text);
    void Flush();
    // True when everything reached standard output; says why not otherwise.
    bool End();
};

}  // namespace orblex
