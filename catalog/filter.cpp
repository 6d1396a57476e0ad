/*
 * Parses search text into the list of terms an entry must satisfy. The text is first split into
 * words, each marked with the length of its field prefix. If no word has one, the words are
 * dropped and the typed text becomes a single term; otherwise each word becomes a term of its own,
 * with its field name and value checked. After a false return the filter may still hold the terms
 * before the faulty word, so it is to be used only on true.
 */
#include "catalog/filter.h"

#include <array>
#include <charconv>

namespace orblex {

// Kept by hand beside FieldNames: a new field has to be added to both, or the help and the parser
// disagree.
const char* const FilterFieldWords = "sysop: system: location: phone: flag: zone: net: kind:";

namespace {
struct FieldName {
    std::string_view Name;
    FilterField Field;
};
constexpr std::array<FieldName, 8> FieldNames{{
    {"sysop", FilterField::Sysop},
    {"system", FilterField::System},
    {"location", FilterField::Location},
    {"phone", FilterField::Phone},
    {"flag", FilterField::Flag},
    {"zone", FilterField::Zone},
    {"net", FilterField::Net},
    {"kind", FilterField::Kind},
}};

// The kinds' words as the lists and the card show them.
constexpr std::array<std::string_view, 10> KindWords{
    {"zone", "region", "net", "hub", "node", "pvt", "hold", "down", "boss", "point"}};

// Bytes outside A to Z pass unchanged, so letters of a code page are not folded.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A word of the text and whether it began with a quote.
struct Word {
    std::string Text;
    bool Quoted = false;
    std::size_t Prefix = 0;   // FilterFieldPrefix of the unquoted start
};

// The words between blanks; a quoted run keeps its blanks. False when a
// quote is not closed.
bool SplitWords(std::string_view text, std::vector<Word>& words) {
    // Quotes may open in the middle of a word and are not copied to its text: sysop:"Dmitry
    // Kracht" is one word, sysop:Dmitry Kracht, with Prefix 6.
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i == text.size()) break;
        Word w;
        w.Quoted = text[i] == '"';
        bool inQuotes = false;
        bool prefixTaken = false;
        while (i < text.size() && (inQuotes || text[i] != ' ')) {
            char c = text[i++];
            if (c == '"') {
                // The prefix is judged from what stands before the first quote. A colon inside
                // quotes therefore makes no field, and "foo:bar" in quotes has Prefix 0.
                if (!prefixTaken && !inQuotes) {
                    w.Prefix = w.Quoted ? 0 : FilterFieldPrefix(w.Text);
                    prefixTaken = true;
                }
                inQuotes = !inQuotes;
                continue;
            }
            w.Text += c;
        }
        if (inQuotes) return false;
        if (!prefixTaken) w.Prefix = FilterFieldPrefix(w.Text);
        words.push_back(std::move(w));
    }
    return true;
}
}  // namespace

std::size_t FilterFieldPrefix(std::string_view word) {
    std::size_t n = 0;
    while (n < word.size() && word[n] >= 'a' && word[n] <= 'z') ++n;
    // The colon is counted in: "sysop:Kracht" gives 6. A capital or a digit before the colon, or
    // no letter at all, gives 0.
    return n > 0 && n < word.size() && word[n] == ':' ? n + 1 : 0;
}

bool ParseEntryFilter(std::string_view text, EntryFilter& filter, std::string& problem) {
    filter.Terms.clear();
    std::vector<Word> words;
    // Runs before the test for field words, so an unclosed quote is refused in a plain text too.
    if (!SplitWords(text, words)) {
        problem = "a quote is not closed in the search text";
        return false;
    }
    bool fields = false;
    for (const Word& w : words) fields = fields || w.Prefix != 0;
    // An empty text succeeds with no terms.
    if (!fields) {
        // A plain text: searched whole, blanks and quotes as typed.
        if (!text.empty()) filter.Terms.push_back(FilterTerm{FilterField::Text, std::string(text), 0});
        return true;
    }
    for (const Word& w : words) {
        if (w.Prefix == 0) {
            filter.Terms.push_back(FilterTerm{FilterField::Text, w.Text, 0});
            continue;
        }
        // Prefix includes the colon, so the name is one shorter: with Prefix 6 the name is the
        // first 5 characters and the value starts at 6.
        std::string_view name = std::string_view(w.Text).substr(0, w.Prefix - 1);
        std::string value = w.Text.substr(w.Prefix);
        const FieldName* known = nullptr;
        for (const FieldName& f : FieldNames) {
            if (f.Name == name) known = &f;
        }
        if (known == nullptr) {
            problem = "unknown search field '" + std::string(name) + ":' (the fields: " + FilterFieldWords +
                      "; a text with a colon is searched as it stands when quoted: \"" + w.Text + "\")";
            return false;
        }
        if (value.empty()) {
            problem = "the search field '" + std::string(name) + ":' needs a value";
            return false;
        }
        FilterTerm term{known->Field, value, 0};
        if (term.Field == FilterField::Zone || term.Field == FilterField::Net) {
            unsigned number = 0;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
            // The whole value must be digits: "2a" stops early and "-1" does not parse as
            // unsigned. 65536 parses, but would not fit the 16 bits of Number.
            if (error != std::errc() || end != value.data() + value.size() || number > 65535) {
                problem = "'" + std::string(name) + ":" + value + "' needs a number from 0 to 65535";
                return false;
            }
            term.Number = static_cast<std::uint16_t>(number);
        } else if (term.Field == FilterField::Kind) {
            // The term keeps the lower-case word, so "Hub" is stored as "hub", while the message
            // below shows the value as typed.
            for (char& c : term.Value) c = LowerAscii(c);
            bool knownKind = false;
            for (std::string_view k : KindWords) knownKind = knownKind || k == term.Value;
            if (!knownKind) {
                problem = "unknown kind '" + value +
                          "' (zone, region, net, hub, node, pvt, hold, down, boss or point)";
                return false;
            }
        }
        filter.Terms.push_back(std::move(term));
    }
    return true;
}

}  // namespace orblex
