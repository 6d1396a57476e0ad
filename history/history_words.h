// The words of the history, one place for every reader of it: --history
// and --changes, the card's history and the browser's level of what
// changed all word an entry and each changed field alike. The texts are
// UTF-8, each line read in its own encoding, names with blanks for "_".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_query.h"
#include "platform/code_pages.h"
#include "text/charset.h"

namespace orblex {

struct ConfigState;

// A field's value (system, location, sysop: "_" as blanks).
std::string ChangeFieldText(std::string_view field, std::string_view value, TextEncoding encoding);
// The encoding of one of the row's lines (its network's code page unless
// the line is UTF-8).
TextEncoding RowLineEncoding(const ConfigState& config, const HistoryRow& row, std::string_view line);

// The entry after the change in one line: "Node, First BBS, Town, Ann One"
// (kind, system, location, sysop).
std::string ChangeEntrySummary(const ConfigState& config, const HistoryRow& row);
// Each changed field of the row: "sysop: Ann One -> Bob Two", "flags: +IBN
// -XA". With labels, the field's name capitalised and its value in the
// eleventh column ("Sysop:     Ann One -> Bob Two"), as --history's blocks
// write them.
std::vector<std::string> ChangeFieldLines(const ConfigState& config, const HistoryRow& row, bool labels = false);
// What a row of changes says after its address and the change's word: the
// entry of a listing, the fields of a change joined by "; ", nothing for a
// removal.
std::string ChangeDetail(const ConfigState& config, const HistoryRow& row);

// A row of changes: two blanks, the address (blank-filled to 20 columns,
// a blank after a longer one), the change's word in 10 columns and its
// detail.
std::string ChangeLine(std::string_view address, const ConfigState& config, const HistoryRow& row);
// The same row of a change whose detail (ChangeDetail) is made already.
std::string ChangeLine(std::string_view address, HistoryChange change, std::string_view detail);

// The heading of a net's changes: "Net 1:100".
std::string NetHeading(const NodeAddress& address);

// The rows of each change: Listed, Changed, Removed, Relisted.
struct ChangeCounts {
    std::size_t Listed = 0, Changed = 0, Removed = 0, Relisted = 0;
};
ChangeCounts CountChanges(const std::vector<HistoryRow>& rows);
// "2 listed, 1 listed again, 0 removed, 3 changed".
std::string ChangeCountsText(const ChangeCounts& counts);

// A UTF-8 text in a code page, a byte for each character; "?" for a
// character the page has not.
std::string Utf8InPage(std::string_view utf8, CodePage page);

}  // namespace orblex
