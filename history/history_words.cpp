/*
 * Turns the rows of a history query into the text readers see. ChangeLine builds a row from padded
 * columns and takes its last part from ChangeDetail, which words a listing through
 * ChangeEntrySummary and a change through ChangeFieldLines. Values pass through ChangeFieldText or
 * NameValue, so they are UTF-8 before they are joined. Apart from these, CountChanges tallies rows
 * for a totals text, and Utf8InPage takes finished UTF-8 back to single bytes.
 */
#include "history/history_words.h"

#include <algorithm>

#include "catalog/levels.h"
#include "nodelist/node_line.h"

namespace orblex {

namespace {
std::string Capitalised(std::string_view word) {
    std::string out(word);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

// Blanks replace "_" after the conversion; in UTF-8 that byte is never part of a longer character,
// so no other character is harmed.
std::string NameValue(std::string_view value, TextEncoding encoding) {
    std::string out = TextToUtf8(value, encoding);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}
}  // namespace

std::string ChangeFieldText(std::string_view field, std::string_view value, TextEncoding encoding) {
    if (field == "system" || field == "location" || field == "sysop") return NameValue(value, encoding);
    return TextToUtf8(value, encoding);
}

TextEncoding RowLineEncoding(const ConfigState& config, const HistoryRow& row, std::string_view line) {
    return LineEncoding(line, NodelistPage(config, row.Position));
}

// Reads only row.Line, which is empty for a removal; ChangeDetail therefore calls this for Listed
// and Relisted alone.
std::string ChangeEntrySummary(const ConfigState& config, const HistoryRow& row) {
    NodeLineFields f;
    SplitNodeLine(row.Line, f);
    TextEncoding enc = RowLineEncoding(config, row, row.Line);
    return std::string(LineKindWord(row.Line)) + ", " + NameValue(f.System, enc) + ", " + NameValue(f.Location, enc) +
           ", " + NameValue(f.Sysop, enc);
}

std::vector<std::string> ChangeFieldLines(const ConfigState& config, const HistoryRow& row, bool labels) {
    std::vector<std::string> out;
    // The two lines may differ in encoding, so each side of a change is converted with its own.
    TextEncoding oldEnc = RowLineEncoding(config, row, row.OldLine), newEnc = RowLineEncoding(config, row, row.Line);
    for (const FieldChange& c : row.Fields) {
        std::string label = labels ? Capitalised(c.Field) + ":" : std::string(c.Field) + ":";
        if (labels) {
            // Pads to 11 characters: "Sysop:" has 6 and gets five blanks. A label of 11 or more
            // still gets one.
            label.resize(std::max<std::size_t>(label.size() + 1, 11), ' ');
        } else {
            label += ' ';
        }
        // Flags show what was added, then what was removed, not old and new values: IBN added and
        // XA removed gives "+IBN -XA".
        if (c.Field == "flags") {
            std::string text;
            for (const std::string& f : c.Added) text += (text.empty() ? "+" : " +") + TextToUtf8(f, newEnc);
            for (const std::string& f : c.Removed) text += (text.empty() ? "-" : " -") + TextToUtf8(f, oldEnc);
            out.push_back(label + text);
        } else {
            out.push_back(label + ChangeFieldText(c.Field, c.Old, oldEnc) + " -> " +
                          ChangeFieldText(c.Field, c.New, newEnc));
        }
    }
    return out;
}

std::string ChangeDetail(const ConfigState& config, const HistoryRow& row) {
    switch (row.Change) {
        case HistoryChange::Listed:
        case HistoryChange::Relisted: return ChangeEntrySummary(config, row);
        case HistoryChange::Changed: {
            std::string text;
            for (const std::string& f : ChangeFieldLines(config, row)) text += (text.empty() ? "" : "; ") + f;
            return text;
        }
        default: return {};
    }
}

std::string ChangeLine(std::string_view address, const ConfigState& config, const HistoryRow& row) {
    return ChangeLine(address, row.Change, ChangeDetail(config, row));
}

std::string ChangeLine(std::string_view address, HistoryChange change, std::string_view detail) {
    std::string line = "  " + std::string(address);
    // Two blanks and "1:100/5" make 9 characters, filled to 22; an address of 20 already reaches
    // 22 and grows to 23, keeping one blank.
    line.resize(std::max<std::size_t>(line.size() + 1, 22), ' ');
    std::string word(HistoryChangeWord(change));
    // This also cuts a word longer than ten characters, so the detail's column holds.
    word.resize(10, ' ');
    return line + word + std::string(detail);
}

std::string NetHeading(const NodeAddress& address) {
    return "Net " + std::to_string(address.zone) + ":" + std::to_string(address.net);
}

ChangeCounts CountChanges(const std::vector<HistoryRow>& rows) {
    ChangeCounts c;
    for (const HistoryRow& row : rows) {
        switch (row.Change) {
            case HistoryChange::Listed: ++c.Listed; break;
            case HistoryChange::Changed: ++c.Changed; break;
            case HistoryChange::Removed: ++c.Removed; break;
            case HistoryChange::Relisted: ++c.Relisted; break;
        }
    }
    return c;
}

std::string ChangeCountsText(const ChangeCounts& c) {
    return std::to_string(c.Listed) + " listed, " + std::to_string(c.Relisted) + " listed again, " +
           std::to_string(c.Removed) + " removed, " + std::to_string(c.Changed) + " changed";
}

std::string Utf8InPage(std::string_view utf8, CodePage page) {
    std::string out;
    out.reserve(utf8.size());
    for (char32_t c : DecodeText(utf8, TextEncoding::Utf8)) {
        // ASCII has the same byte in the result and skips the page lookup.
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        int b = CodePageByte(page, c);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

}  // namespace orblex
