// The entry card's data: everything the nodelist says about one entry,
// one labelled line each (address, kind, names, telephone, speed, every
// flag with its meaning, the ways in over the internet, the hub, and the
// nodelist file, date and line it comes from). The text comes from the
// entry's line as it is now in the file, whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/levels.h"

namespace orblex {

// One line of the card. A line without a value heads a section.
struct CardLine {
    std::string Label;
    std::string Value;
};

// What the card shows beside the line itself.
struct CardFacts {
    std::string Address;          // "2:292/854"
    bool Boss = false;            // the entry is a boss of points
    bool UnderBoss = false;       // the entry is one of a boss's points
    std::string Hub;              // "2:292/800 Some System"; empty: under no hub
    std::string FileName;         // the nodelist's file
    std::string FirstLine;        // the nodelist's first line
    std::uint32_t LineNumber = 0; // 1-based; 0: not known
    bool LineCut = false;         // the line was longer than a line is read
};

// The card's lines for a nodelist line (its bytes as in the file).
std::vector<CardLine> ComposeCardLines(std::string_view line, const CardFacts& facts);
// The word of an entry's kind (KindWord) from its line's keyword: Boss for
// a boss, Point for a point line or a plain line under a boss.
std::string_view EntryKindName(std::string_view keyword, bool boss, bool underBoss);
// The card's lines as rows of the given width: the labels in a column as
// wide as the longest, each value wrapped at blanks (a word longer than
// the room at the room's edge), a heading on a row of its own.
std::vector<std::string> CardRows(const std::vector<CardLine>& lines, std::size_t width);
// The card as plain text: "Label  value" lines, each ended with a line
// feed, headings as they stand.
std::string CardText(const std::vector<CardLine>& lines);

// Where the card's entry is in the browser.
struct CardSource {
    const EntryList* List = nullptr;
    std::uint32_t Index = 0;      // the entry's number in the list
    std::string Address;          // as the browser composes it
    std::uint16_t Zone = 0;
    std::uint16_t Net = 0;        // of a node level: the net browsed
    bool NodeLevel = false;       // the list is the nodes of one net
};

// The hub an entry of a node level belongs to: the Hub entry of the same
// nodelist with the greatest offset before the entry's; 0 when there is
// none or the entry is a hub or the net's own line.
std::uint32_t HubOf(const EntryList& list, std::uint32_t index);

// Reads the entry's line and all that the card shows. False, with the
// reason in problem, when the nodelist cannot be read or the line is not
// the entry's (the index no longer describes the file).
// The lines are in one byte a character, in the code page given in `page`
// (the line's own, or the one a UTF-8 line was put in: ScreenFormOfLine).
bool BuildEntryCard(const ConfigState& config, const CardSource& source, std::vector<CardLine>& lines,
                    std::string& problem, CodePage* page = nullptr);

// Text of a code page (437 unless given) as UTF-8, its line feeds kept as
// line ends (not turned into the code page's picture of the byte).
std::string LinesToUtf8(std::string_view text, CodePage page = CodePage::Cp437);
// An address as it is written for a node: without a ".0" point number
// (before its "@domain", which stays).
std::string PlainAddress(std::string_view address);
}  // namespace orblex
