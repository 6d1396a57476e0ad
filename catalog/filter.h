// What a search asks for: a plain text, as it always was, or terms that
// name a field (sysop:, system:, location:, phone:, flag:, zone:, net:,
// kind:), all of which must hold. Shared by --find and the browser's /.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orblex {

enum class FilterField { Text, Sysop, System, Location, Phone, Flag, Zone, Net, Kind };

struct FilterTerm {
    FilterField Field = FilterField::Text;
    // The text the field is compared with: held in the field (Text, Sysop,
    // System, Location), its start (Phone), a whole flag or its name before
    // ':' (Flag), the kind's word (Kind).
    std::string Value;
    std::uint16_t Number = 0;   // Zone and Net
    // A term a command adds to what was typed (--export binkd's flag:IBN,
    // which every line it writes holds): the lines are read as the filter
    // without it reads them, and it only spares the others.
    bool Implied = false;
};

struct EntryFilter {
    std::vector<FilterTerm> Terms;   // every one must hold
};

// The filter of a text. A word that begins with lower-case letters and a
// ':' names a field ("sysop:Kracht"); a value with blanks is quoted
// (sysop:"Dmitry Kracht"), and a quoted word is plain text. A text with no
// field word is one Text term, whole, as typed. False with the problem
// (an unknown field, an empty value, a zone that is no number, a kind not
// known, unbalanced quotes) for a message.
bool ParseEntryFilter(std::string_view text, EntryFilter& filter, std::string& problem);

// The length of the "name:" a word begins with (lower-case ASCII letters
// and a colon), 0 when it begins with none.
std::size_t FilterFieldPrefix(std::string_view word);

// The field words, for the help texts: "sysop: system: ...".
extern const char* const FilterFieldWords;

}  // namespace orblex
