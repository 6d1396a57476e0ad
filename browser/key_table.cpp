/*
 * Finds the binding for a key and writes both the help lines and the key row from the same table.
 * The functions keep no state: the caller passes the table and, for the key row, the sort mode.
 */
#include "browser/key_table.h"

#include <algorithm>

namespace orblex {

namespace {
constexpr std::size_t NamesWidth = 17;   // the names' column in F1, after two blanks
constexpr std::string_view HintGap = "   ";
constexpr std::string_view SortWords[] = {"by number", "by sysop", "by system"};

std::size_t LongestSortWord() {
    std::size_t longest = 0;
    for (std::string_view w : SortWords) longest = std::max(longest, w.size());
    return longest;
}
}  // namespace

// The first row whose range holds the key wins, so the order of the table decides between
// overlapping ranges. The result points into the table and is valid as long as the table is.
const KeyBinding* FindKeyBinding(std::span<const KeyBinding> table, KeyCode key) {
    for (const KeyBinding& k : table) {
        if (key >= k.First && key <= k.Last) return &k;
    }
    return nullptr;
}

std::vector<std::string> KeyHelpLines(std::span<const KeyBinding> table) {
    std::vector<std::string> lines;
    for (const KeyBinding& k : table) {
        if (k.Help.empty()) continue;
        std::string head = "  " + std::string(k.Names);
        // Long names push their help to the right rather than touch it: 20 characters make a head
        // of 22, widened to 23.
        head.resize(std::max(head.size() + 1, NamesWidth + 2), ' ');
        std::string_view rest = k.Help;
        for (;;) {
            const std::size_t end = rest.find('\n');
            // Without a further line break, end is npos and substr takes all that is left, so help
            // of one line passes through once.
            lines.push_back(head + std::string(rest.substr(0, end)));
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
            head.assign(NamesWidth + 2, ' ');
        }
    }
    return lines;
}

std::string_view SortOrderWord(std::uint8_t sortMode) {
    return sortMode >= 1 && sortMode <= 3 ? SortWords[sortMode - 1] : std::string_view();
}

Text KeyRowText(std::span<const KeyBinding> table, std::uint8_t sortMode) {
    std::string row = "\xB4 ";
    bool first = true;
    for (const KeyBinding& k : table) {
        if (k.Hint.empty()) continue;
        if (!first) row += HintGap;
        first = false;
        row += k.Hint;
        if (k.State == HintState::SortOrder) {
            std::string word(SortOrderWord(sortMode));
            // "by sysop" is filled to the 9 characters of "by number", so hints after it do not
            // move.
            word.resize(LongestSortWord(), ' ');
            row += ": " + word;
        }
    }
    row += " \xC3";
    return Text(row);
}

// Modes 1 to 3 give the same width because of that filling, so any of them would do here.
std::size_t BrowserKeyRowWidth() { return KeyRowText(BrowserKeyTable(), 1).size(); }

}  // namespace orblex
