/*
 * Turns one entry of a browser list into labelled lines and lays these out as rows or plain text.
 * BuildEntryCard rereads the entry's line from the nodelist, checks that it still belongs to the
 * entry, gathers the facts the line does not hold and passes both to ComposeCardLines. What that
 * returns goes to CardRows for a given width or to CardText, and LinesToUtf8 converts text from
 * the code page BuildEntryCard reports. The functions keep no state between calls, and list
 * numbers count from 1, with 0 for none.
 */
#include "catalog/card.h"

#include <algorithm>

#include "catalog/details.h"
#include "catalog/entry_lines.h"
#include "catalog/flags.h"
#include "catalog/kinds.h"
#include "catalog/search.h"
#include "nodelist/header.h"
#include "nodelist/index_files.h"
#include "nodelist/node_line.h"
#include "platform/cp437.h"
#include "platform/mapped_file.h"
#include "text/case_map.h"
#include "text/charset.h"
#include "text/strings.h"

namespace orblex {

namespace {

std::string Blanked(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

// Works byte by byte through UpcaseChar, so a keyword in any case compares equal to the upper-case
// words looked up here, such as POINT.
std::string UpperKeyword(std::string_view keyword) {
    std::string out;
    for (char c : keyword) out += static_cast<char>(UpcaseChar(static_cast<std::uint8_t>(c)));
    return out;
}

void Add(std::vector<CardLine>& lines, std::string label, std::string value) {
    lines.push_back({std::move(label), std::move(value)});
}

// A way without a host, with port 24554, flag IBN and no named source reads "no host given port
// 24554 (IBN)". A port of 0 is left out.
std::string WayText(const InternetWay& way) {
    std::string text = way.Host.empty() ? std::string("no host given") : way.Host;
    if (way.Port != 0) text += " port " + std::to_string(way.Port);
    text += " (" + way.Flag;
    switch (way.HostSource) {
        case InternetWay::Source::Ina: text += ", host of INA"; break;
        case InternetWay::Source::SystemName: text += ", host of the system name"; break;
        case InternetWay::Source::IemFlag: text += ", address of IEM"; break;
        default: break;
    }
    return text + ")";
}

// The date and day number a nodelist's first line names.
std::string DateText(std::string_view firstLine) {
    NodelistHeader header = ParseNodelistHeader(firstLine);
    std::string text(header.Date);
    // Date and day number are each optional. With neither the text stays empty, which
    // ComposeCardLines takes as the sign to say that the first line names no date.
    if (header.DayNumber) {
        if (!text.empty()) text += ", ";
        text += "day number " + std::to_string(*header.DayNumber);
    }
    return text;
}

// The entry's line is the entry's: a zone, region or net line passes the
// index check, any other the same kind and number the list holds.
bool LineIsEntrys(std::string_view line, const BrowserEntry& entry, const CardSource& source) {
    NodeLineFields fields;
    if (!SplitNodeLine(line, fields)) return false;
    IndexRecord record;
    // An entry numbered 0 is checked under the number of the net browsed, since an index record
    // needs the net's number.
    record.number = entry.Number != 0 ? entry.Number : source.Net;
    switch (entry.Kind) {
        case EntryKind::Zone: record.kind = IndexKind::Zone; return LineMatchesRecord(line, record);
        case EntryKind::Region: record.kind = IndexKind::Region; return LineMatchesRecord(line, record);
        case EntryKind::Net:
        case EntryKind::Boss: record.kind = IndexKind::Net; return LineMatchesRecord(line, record);
        default: break;
    }
    std::string keyword = UpperKeyword(fields.Keyword);
    return NodeKindOfKeyword(keyword) == entry.Kind && static_cast<std::uint16_t>(StrToNum(fields.Number)) == entry.Number;
}

// Bounded by both Count and the vector's size, so a number past either gives nullptr, as 0 does.
const BrowserEntry* EntryAt(const EntryList& list, std::uint32_t index) {
    if (index < 1 || index > list.Count || index > list.Entries.size()) return nullptr;
    return &list.Entries[index - 1];
}


}  // namespace

std::string_view EntryKindName(std::string_view keyword, bool boss, bool underBoss) {
    if (boss) return KindWord(EntryKind::Boss);
    std::string k = UpperKeyword(keyword);
    EntryKind kind = KindOfKeyword(k);
    // Only a plain node can turn into a point: a line of another kind under a boss keeps its own
    // word.
    return KindWord(kind, kind == EntryKind::Node && (k == "POINT" || underBoss));
}

std::vector<CardLine> ComposeCardLines(std::string_view line, const CardFacts& facts) {
    std::vector<CardLine> lines;
    NodeLineFields f;
    SplitNodeLine(line, f);
    Add(lines, "Address", facts.Address);
    Add(lines, "Kind", std::string(EntryKindName(f.Keyword, facts.Boss, facts.UnderBoss)));
    Add(lines, "System", Blanked(f.System));
    Add(lines, "Location", Blanked(f.Location));
    // The list's date goes along because a code's country changes with time: in the country rules,
    // code 42 is Czechoslovakia before 1 January 1993 and Slovakia or the Czech Republic after.
    BoundedText<40> country = TelephoneCountry(f.Phone, ParseNodelistHeader(facts.FirstLine).DateNumber);
    std::string_view countryName = country.view();
    while (!countryName.empty() && countryName.back() == ' ') countryName.remove_suffix(1);
    if (!countryName.empty()) Add(lines, "Country", std::string(countryName));
    Add(lines, "Sysop", Blanked(f.Sysop));
    Add(lines, "Telephone", std::string(f.Phone));
    Add(lines, "Speed", std::string(f.Speed));

    // Empty flag fields do not count, so a line with nothing but those gets no heading.
    bool anyFlag = std::any_of(f.Flags.begin(), f.Flags.end(), [](std::string_view s) { return !s.empty(); });
    if (anyFlag) Add(lines, "Flags", "");
    bool user = false;
    for (std::string_view flag : f.Flags) {
        if (flag.empty()) continue;
        std::string meaning = FlagMeaning(flag, user);
        if (meaning.empty()) meaning = user ? "user flag" : "not a flag of FTS-5001";
        Add(lines, "Flag", std::string(flag) + " - " + meaning);
        // Set after the mark's own line is added: the mark is explained as an ordinary flag, and
        // what follows it, to the end of the line, as user flags.
        if (IsUserFlagMark(flag)) user = true;
    }

    Add(lines, "Internet", "");
    std::vector<InternetWay> ways = InternetWays(f.Flags, f.System);
    if (ways.empty()) Add(lines, "Way in", "none in the flags");
    for (const InternetWay& way : ways) Add(lines, way.Protocol, WayText(way));

    if (!facts.Hub.empty()) Add(lines, "Hub", facts.Hub);
    Add(lines, "Nodelist", "");
    Add(lines, "File", facts.FileName);
    std::string date = DateText(facts.FirstLine);
    Add(lines, "Date", date.empty() ? std::string("not named in its first line") : date);
    if (facts.LineNumber != 0) {
        std::string number = std::to_string(facts.LineNumber);
        if (facts.LineCut) number += " (longer than " + std::to_string(WholeLineLimit) + " characters: cut there)";
        Add(lines, "Line", number);
    }
    return lines;
}

std::vector<std::string> CardRows(const std::vector<CardLine>& lines, std::size_t width) {
    std::size_t labelWidth = 0;
    for (const CardLine& l : lines)
        if (!l.Value.empty()) labelWidth = std::max(labelWidth, l.Label.size());
    // The two extra columns part label and value. With "Telephone" (9) the longest label, width 80
    // gives min(11, 26) = 11; width 24 gives min(11, 8) = 8, and labels are cut to 6 characters.
    // As the column is at most a third of the width, width - column below cannot wrap around.
    std::size_t column = std::min(labelWidth + 2, width / 3);
    std::vector<std::string> rows;
    for (const CardLine& l : lines) {
        if (l.Value.empty()) {
            for (std::string& piece : WrapAtBlanks(l.Label, width)) rows.push_back(std::move(piece));
            continue;
        }
        std::string label = l.Label.substr(0, column > 2 ? column - 2 : 0);
        std::vector<std::string> pieces = WrapAtBlanks(l.Value, width - column);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            std::string row = i == 0 ? label : std::string();
            row.resize(column, ' ');
            rows.push_back(row + pieces[i]);
        }
    }
    return rows;
}

std::string CardText(const std::vector<CardLine>& lines) {
    std::string text;
    for (const CardLine& l : lines) {
        text += l.Label;
        if (!l.Value.empty()) text += "  " + l.Value;
        text += '\n';
    }
    return text;
}

// Looks through the whole list and compares offsets, not positions, so the answer holds in any
// sort order. With hubs at offsets 1000 and 5000, an entry at 3000 belongs to the first and one at
// 7000 to the second.
std::uint32_t HubOf(const EntryList& list, std::uint32_t index) {
    const BrowserEntry* entry = EntryAt(list, index);
    if (!entry || entry->Kind == EntryKind::Hub || entry->Kind == EntryKind::Net || entry->Kind == EntryKind::Region ||
        entry->Kind == EntryKind::Zone || entry->Kind == EntryKind::Boss)
        return 0;
    std::uint32_t hub = 0;
    std::int32_t hubOffset = -1;
    for (std::uint32_t i = 1; i <= list.Count && i <= list.Entries.size(); ++i) {
        const BrowserEntry& e = list.Entries[i - 1];
        // Offsets can be compared only within one nodelist.
        if (e.Kind != EntryKind::Hub || e.FileNumber != entry->FileNumber) continue;
        if (e.LineOffset < entry->LineOffset && e.LineOffset > hubOffset) {
            hub = i;
            hubOffset = e.LineOffset;
        }
    }
    return hub;
}

// The checks run from the cheapest on, and each failure returns before any line is added, so lines
// is empty whenever the result is false; page is then left as it was.
bool BuildEntryCard(const ConfigState& config, const CardSource& source, std::vector<CardLine>& lines,
                    std::string& problem, CodePage* page) {
    lines.clear();
    const BrowserEntry* entry = source.List ? EntryAt(*source.List, source.Index) : nullptr;
    if (!entry) {
        problem = "There is no entry to show.";
        return false;
    }
    if (entry->LineOffset < 0) {
        problem = "This entry stands for the nets of a nodelist before its first zone and has no line of its own.";
        return false;
    }
    if (entry->LineMismatch) {
        problem = "The index no longer names this entry's line, so nothing is shown of it.";
        return false;
    }
    std::string line;
    bool whole = true;
    if (!ReadWholeNodelistLine(config, entry->FileNumber, entry->LineOffset, line, &whole)) {
        problem = "The nodelist of this entry cannot be read.";
        return false;
    }
    // Compares the bytes as read from the file, before they are converted for the screen.
    if (!LineIsEntrys(line, *entry, source)) {
        problem = "The line of this entry has changed in the nodelist since the index was made.";
        return false;
    }
    CardFacts facts;
    facts.Address = source.Address;
    facts.Boss = entry->Kind == EntryKind::Boss;
    const BrowserEntry* boss = source.NodeLevel ? LevelBoss(*source.List) : nullptr;
    // The boss heads its own level and must not count as one of its points.
    facts.UnderBoss = boss != nullptr && boss != entry;
    facts.LineCut = !whole;
    facts.FileName = SessionNodelistName(config, entry->FileNumber);
    // HubOf and the net number in the hub's address make sense only where the list is the nodes of
    // one net.
    if (source.NodeLevel) {
        if (std::uint32_t hub = HubOf(*source.List, source.Index); hub != 0) {
            const BrowserEntry& h = source.List->Entries[hub - 1];
            facts.Hub = std::to_string(source.Zone) + ":" + std::to_string(source.Net) + "/" + std::to_string(h.Number);
            if (!h.SystemName.empty()) facts.Hub += " " + std::string(h.SystemName.view());
        }
    }
    MappedFile file;
    FileIdentity identity;
    // A failure here does not fail the card: the first line stays empty and the line number 0, so
    // the card says that no date is named and leaves out the line number.
    if (OpenNodelistBytes(facts.FileName, file, identity)) {
        std::string_view bytes = file.Bytes();
        // The first line ends at a carriage return, a line feed or 1Ah, the DOS end-of-file mark.
        // It is copied into facts, so it does not depend on the mapping.
        facts.FirstLine = bytes.substr(0, bytes.find_first_of("\r\n\x1A"));
        facts.LineNumber = EntryLineNumber(config, entry->FileNumber, bytes, entry->LineOffset, identity);
    }
    // The card in one byte a character, in the line's code page.
    ScreenLine screen = ScreenFormOfLine(line, NodelistPage(config, entry->FileNumber));
    if (page) *page = screen.Page;
    // The fields are cut from the converted bytes, and Add stores them as strings of their own, so
    // the card outlives screen.
    lines = ComposeCardLines(screen.Bytes(), facts);
    return true;
}

std::string LinesToUtf8(std::string_view text, CodePage page) {
    std::string out;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        out += TextToUtf8(text.substr(0, end), EncodingOf(page));
        // Must come before remove_prefix: npos + 1 is 0, which would remove nothing and repeat the
        // last piece for ever.
        if (end == std::string_view::npos) break;
        out += '\n';
        text.remove_prefix(end + 1);
    }
    return out;
}

// "2:292/854.0@fidonet" becomes "2:292/854@fidonet", while "2:292/854.10" stays, as its last two
// characters are "10". Without an "@" the domain is empty and the whole text is the address.
std::string PlainAddress(std::string_view address) {
    std::size_t at = address.find('@');
    std::string_view domain = at == std::string_view::npos ? std::string_view() : address.substr(at);
    address = address.substr(0, at);
    if (address.size() > 2 && address.substr(address.size() - 2) == ".0") address.remove_suffix(2);
    return std::string(address) + std::string(domain);
}

}  // namespace orblex
