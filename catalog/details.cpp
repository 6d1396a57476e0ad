#include "catalog/details.h"

#include <algorithm>

#include "catalog/countries.h"
#include "catalog/search.h"
#include "platform/mapped_file.h"
#include "text/charset.h"
#include "nodelist/header.h"
#include "text/strings.h"

namespace orblex {

namespace {
const CharSet& Underscore() {
    static const CharSet set = MakeCharSet("_");
    return set;
}
}  // namespace

const BrowserEntry* LevelBoss(const EntryList& list) {
    std::size_t count = std::min<std::size_t>(list.Count, list.Entries.size());
    for (std::size_t n = 0; n < count; ++n) {
        if (list.Entries[n].Kind == EntryKind::Boss) return &list.Entries[n];
    }
    return nullptr;
}

BoundedText<50> ComposeAddress(std::uint8_t level, std::uint16_t zone, std::uint16_t net, EntryList& list,
                               std::int32_t currentIndex) {
    static const BrowserEntry blank{};
    const BrowserEntry& e = currentIndex >= 1 && static_cast<std::uint32_t>(currentIndex) <= list.Count
                                ? list[static_cast<std::uint32_t>(currentIndex)]
                                : blank;
    // The points of a boss take its address from the boss's own line, which
    // a sort by name may have moved away from the top.
    const BrowserEntry* boss = level == 3 ? LevelBoss(list) : nullptr;
    const BrowserEntry& f = boss != nullptr ? *boss : list[1];
    BoundedText<50> address;
    switch (level) {
        case 1:
            address = IntToStr(e.Number);
            address += ":";
            address += IntToStr(e.Number);
            address += "/0";
            break;
        case 2:
            address = IntToStr(e.Kind == EntryKind::Boss && e.BossZone != 0 ? e.BossZone : zone);
            address += ":";
            if (e.Kind == EntryKind::Boss) {
                address += IntToStr(e.BossNet);
                address += "/";
                address += IntToStr(e.BossNode);
            } else {
                address += IntToStr(e.Number);
                address += "/0";
            }
            break;
        default:
            address = IntToStr(f.Kind == EntryKind::Boss && f.BossZone != 0 ? f.BossZone : zone);
            address += ":";
            if (f.Kind == EntryKind::Boss) {
                address += IntToStr(f.BossNet);
                address += "/";
                address += IntToStr(f.BossNode);
                address += ".";
                address += IntToStr(e.Number);
            } else {
                address += IntToStr(net);
                address += "/";
                address += IntToStr(e.Number);
                address += ".0";
            }
            break;
    }
    return address;
}

BoundedText<40> TelephoneCountry(std::string_view telephone, std::uint32_t listDate) {
    std::size_t dash = telephone.find('-');
    // A code has one to three digits ("1234-5678" is no international
    // number), and a field such as "-Unpublished-" names no number, so no
    // country either.
    if (dash == std::string_view::npos || dash > 3) return {};
    std::string_view digits = telephone.substr(0, dash);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return {};
    std::uint16_t code = static_cast<std::uint16_t>(StrToNum(digits));
    // The digits after the code, dashes left out, as far as the rules look.
    BoundedText<8> rest;
    for (char c : telephone.substr(dash + 1)) {
        if (c == '-') continue;
        if (c < '0' || c > '9' || rest.size() == rest.Capacity) break;
        rest += c;
    }
    BoundedText<40> country = NumberCountry(code, rest.view(), listDate);
    std::size_t slash = country.view().find('/');
    if (slash != std::string_view::npos) country.cut(slash);
    return country;
}

EntryColumns ReadEntryColumns(const ConfigState& config, const BrowserEntry& entry) {
    EntryColumns columns;
    columns.System = entry.SystemName.view();
    if (entry.LineOffset < 0 || entry.LineMismatch) return columns;
    MappedFile own;
    std::string_view bytes = SessionNodelistBytes(config, entry.FileNumber);
    if (bytes.empty() && !Loader().Session.Active) {
        std::string problem;
        if (!own.Open(SessionNodelistName(config, entry.FileNumber), problem)) return columns;
        bytes = own.Bytes();
    }
    std::string_view line = LineAt(bytes, entry.LineOffset);
    if (line.empty()) return columns;
    // In the page the entry's names were read in: the line as a level reads
    // it (cut to a text's length), in its screen form.
    if (line.size() >= Text::Capacity) line = WithoutCutCharacter(line.substr(0, Text::Capacity));
    const ScreenLine screen = ScreenFormOfLine(line, NodelistPage(config, entry.FileNumber));
    line = screen.Bytes();
    // Fields 3 (system), 4 (location) and 6 (telephone).
    std::string_view field[7];
    std::size_t start = 0;
    for (unsigned n = 1; n <= 6; ++n) {
        std::size_t end = line.find(',', start);
        field[n] = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (entry.SystemName.size() == SystemText::Capacity) AssignBlankedName(columns.System, field[3]);
    AssignBlankedName(columns.Location, field[4]);
    columns.Telephone = field[6].substr(0, TelephoneText::Capacity);
    return columns;
}

std::uint32_t NodelistDateNumber(const ConfigState& config, std::uint8_t fileNumber) {
    return ParseNodelistHeader(SessionFirstLine(config, fileNumber)).DateNumber;
}

bool ReadEntryDetails(const ConfigState& config, const BrowserEntry& entry, std::size_t width, EntryDetails& details) {
    details = EntryDetails{};
    Text read;
    if (!ReadNodelistLine(config, entry.FileNumber, entry.LineOffset, read)) return false;
    // The rows in one byte a character, in the line's code page.
    ScreenLine screen = ScreenFormOfLine(read.size() >= Text::Capacity ? WithoutCutCharacter(read.view()) : read.view(),
                                         NodelistPage(config, entry.FileNumber));
    details.Page = screen.Page;
    Text line = screen.IsConverted ? Text(screen.Bytes()) : read;
    std::uint32_t listDate = NodelistDateNumber(config, entry.FileNumber);
    BoundedText<45> place = CommaField(line, 4);
    BoundedText<80> location = ReplaceChars(place, Underscore(), ' ');
    Text telephone = CommaField(line, 6);
    BoundedText<40> country = TelephoneCountry(telephone, listDate);
    if (!country.empty()) {
        location += ", ";
        location += country;
    }
    details.Location = location;
    details.Telephone = telephone.view().substr(0, 45);
    details.Speed = CommaField(line, 7).view().substr(0, 45);
    // The flags fill the row: a long one (an INA host name) is cut only at
    // the row's end.
    Text flags;
    for (std::uint8_t i = 8; i != 0; ++i) {
        Text field = CommaField(line, i);
        if (field.empty() || flags.size() >= width) break;
        flags += field;
        flags += " ";
    }
    details.Flags = flags;
    return true;
}

}  // namespace orblex
