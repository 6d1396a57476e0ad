/*
 * Answers how nodelist entries changed from issue to issue, as text or as one JSON object per
 * line. Both commands go through PrepareHistory, which readies the configuration, updates the
 * index and opens it as a HistoryView; the rows drawn from that view become text in HistoryBlock,
 * ChangeLine or HistoryJson. A row names its network by position, so it must be formatted with the
 * same configuration its view was opened with. Messages go to standard error, so standard output
 * holds nothing but answers.
 */
#include "driver/history_commands.h"

#include <cstdio>

#include "catalog/levels.h"
#include "catalog/lookup.h"
#include "catalog/search.h"
#include "driver/command_line.h"
#include "driver/query_commands.h"
#include "driver/startup.h"
#include "history/history_index.h"
#include "history/history_query.h"
#include "history/history_words.h"
#include "nodelist/address.h"
#include "nodelist/config.h"
#include "nodelist/node_line.h"
#include "platform/fatal.h"

namespace orblex {

namespace {
// The result borrows the text held in config, and row.Position is used as an index without a
// bounds check.
std::string_view DomainOf(const ConfigState& config, const HistoryRow& row) {
    return config.NodelistConfig.Networks[row.Position].Domain;
}

std::string RowAddress(const ConfigState& config, const HistoryRow& row) {
    return WithDomain(FormatAddress(row.Address), DomainOf(config, row));
}

std::string HistoryBlock(const ConfigState& config, const HistoryRow& row) {
    std::string b;
    b += "Address:   " + RowAddress(config, row) + "\n";
    b += "Issue:     " + IssueName(*row.Issue) + ", " + FileText(row.Issue->Path) + "\n";
    b += "Change:    " + std::string(HistoryChangeWord(row.Change)) + "\n";
    // A Changed row gets no entry summary; what differs comes from the field lines below.
    if (row.Change == HistoryChange::Listed || row.Change == HistoryChange::Relisted)
        b += "Entry:     " + ChangeEntrySummary(config, row) + "\n";
    for (const std::string& line : ChangeFieldLines(config, row, true)) b += line + "\n";
    return b;
}

// The history index brought up to date; false (with the reason on standard
// error and the code) when there is none to answer from.
bool PrepareHistory(ConfigState& config, HistoryView& view, int& code) {
    // Code 1 stands for a configuration that cannot be used; it is replaced below when the index
    // is what fails.
    code = 1;
    if (!PrepareCommand(config)) return false;
    try {
        // A stop thrown by the update is printed and not passed on: an index from an earlier run
        // may still answer, and OpenHistory decides that.
        UpdateHistoryReporting(config);
    } catch (const RuntimeErrorStop& stop) {
        std::fprintf(stderr, "orblex: %s\n", stop.what());
    }
    std::string problem;
    if (!OpenHistory(config, view, problem)) {
        std::fprintf(stderr, "orblex: no history index: %s\n", problem.c_str());
        code = QueryIndexOutOfDateCode;
        return false;
    }
    return true;
}
}  // namespace

// The outcome is only printed, with no status returned; PrepareHistory learns from OpenHistory
// whether there is an index to read.
void UpdateHistoryReporting(const ConfigState& config, const std::vector<CheckedList>& checked) {
    HistoryOutcome outcome = UpdateHistoryLocked(config, checked);
    for (const HistoryProblem& p : outcome.LeftOut)
        std::fprintf(stderr, "orblex: %s left out of the history: %s\n", FileText(p.File).c_str(),
                     PrintableText(p.Reason).c_str());
    for (const HistoryProblem& p : outcome.NotIssues)
        std::fprintf(stderr, "orblex: %s is not in the history: %s\n", FileText(p.File).c_str(),
                     PrintableText(p.Reason).c_str());
    if (!outcome.CreateProblem.empty())
        std::fprintf(stderr, "orblex: cannot write the history index: %s\n", outcome.CreateProblem.c_str());
}

std::string HistoryJson(const ConfigState& config, const HistoryRow& row) {
    std::string j = "{\"address\":" + JsonString(RowAddress(config, row));
    j += ",\"network\":" + JsonStringOrNull(DomainOf(config, row));
    j += ",\"change\":" + JsonString(HistoryChangeWord(row.Change));
    j += ",\"date\":" + JsonStringOrNull(row.Issue->Date);
    j += ",\"day\":" + std::to_string(row.Issue->Day);
    j += ",\"nodelist\":" + JsonString(FileText(row.Issue->Path));
    if (row.Change == HistoryChange::Changed) {
        // The old and new lines can be in different encodings, so each side is converted by its
        // own line's.
        TextEncoding oldEnc = RowLineEncoding(config, row, row.OldLine);
        TextEncoding newEnc = RowLineEncoding(config, row, row.Line);
        j += ",\"fields\":{";
        for (std::size_t i = 0; i < row.Fields.size(); ++i) {
            const FieldChange& c = row.Fields[i];
            if (i) j += ',';
            j += JsonString(c.Field) + ":[" + JsonString(ChangeFieldText(c.Field, c.Old, oldEnc)) + "," +
                 JsonString(ChangeFieldText(c.Field, c.New, newEnc)) + "]";
        }
        j += "}";
    }
    return j + "}";
}

int RunHistoryCommand(ConfigState& config, std::string_view address, bool json) {
    TypedAddress typed;
    // A zone or net alone parses but has no node, so it is refused too, before the index is
    // touched.
    if (!ParseFullAddress(address, typed) || !typed.HasNode) {
        std::fprintf(stderr, "orblex: '%s' is not a node address (zone:net/node.point or zone:net/node)\n",
                     PrintableText(address).c_str());
        return 2;
    }
    int code = 1;
    HistoryView view;
    if (!PrepareHistory(config, view, code)) return code;
    std::vector<HistoryRow> rows = AddressHistory(config, view, typed.Address, typed.Domain);
    if (rows.empty()) {
        std::fprintf(stderr, "orblex: %s is in no issue of the history\n", PrintableText(TypedText(typed)).c_str());
        return 1;
    }
    Output out;
    bool first = true;
    for (const HistoryRow& row : rows) {
        if (json) {
            out.Put(HistoryJson(config, row) + "\n");
            continue;
        }
        if (!first) out.Put("\n");
        first = false;
        out.Put(HistoryBlock(config, row));
    }
    return out.End() ? 0 : 1;
}

int RunChangesCommand(ConfigState& config, const std::vector<std::string>& issues, bool json) {
    int code = 1;
    HistoryView view;
    if (!PrepareHistory(config, view, code)) return code;
    Output out;
    std::size_t changes = 0;
    bool anyPair = false;
    for (const HistoryNetwork& n : view.Directory.Networks) {
        std::vector<const HistoryIssue*> held = HeldIssues(n);
        if (held.empty()) continue;
        // By default the last two held issues are compared: with five, index 3 against 4. With a
        // single one, older stays NoIssue and the heading says "first issue".
        std::size_t older = held.size() >= 2 ? held.size() - 2 : NoIssue, newer = held.size() - 1;
        if (issues.size() == 2) {
            older = FindIssue(n, issues[0]);
            newer = FindIssue(n, issues[1]);
            if (older == NoIssue || newer == NoIssue) continue;
            // The two issues may be typed in either order: positions 4 and 1 are compared as 1 to
            // 4.
            if (older > newer) std::swap(older, newer);
            if (older == newer) continue;
        }
        // Set before the rows are counted, so a pair without changes ends with exit code 1, not
        // the 2 for a pair no network holds.
        anyPair = true;
        std::vector<HistoryRow> rows = ChangesBetween(view, n, older, newer);
        changes += rows.size();
        if (json) {
            for (const HistoryRow& row : rows) out.Put(HistoryJson(config, row) + "\n");
            continue;
        }
        std::string domain = config.NodelistConfig.Networks[n.Position].Domain;
        out.Put((domain.empty() ? FileText(n.Spec) : domain) + ": " +
                (older == NoIssue ? std::string("first issue") : IssueName(*held[older])) + " to " +
                IssueName(*held[newer]) + ": " + ChangeCountsText(CountChanges(rows)) + "\n");
        // A shifted key fits in 32 bits and can never equal this start value, so the first row
        // always prints its net heading. Later headings appear where the net differs from the row
        // before.
        std::uint64_t net = ~0ull;
        for (const HistoryRow& row : rows) {
            std::uint64_t thisNet = AddressKey(row.Address) >> 32;
            if (thisNet != net) {
                net = thisNet;
                out.Put(NetHeading(row.Address) + "\n");
            }
            out.Put(ChangeLine(RowAddress(config, row), config, row) + "\n");
        }
    }
    if (!anyPair && issues.size() == 2) {
        std::fprintf(stderr, "orblex: no network holds both issues '%s' and '%s'\n", PrintableText(issues[0]).c_str(),
                     PrintableText(issues[1]).c_str());
        (void)out.End();
        return 2;
    }
    // A failed write outranks the result: it gives 1 even when changes were found.
    if (!out.End()) return 1;
    return changes > 0 ? 0 : 1;
}

}  // namespace orblex
