/*
 * Finds a country's description by its telephone code through a fixed table. Callers see rows
 * counted from 1, which leaves 0 free to mean that a code was not found; that 0 can be passed
 * straight on to the other lookups, which answer it with their own fallback.
 */
#include "browser/countries.h"

namespace {
// A description must fit the 37 characters of CountryDescription's result, which the Netherlands
// row fills exactly. Some literals are split after a hex escape because the escape would otherwise
// take in a following letter such as a or e as another digit.
struct CountryRow {
    std::uint16_t code;
    const char* description;
};

// Descriptions are bytes of the PC code page: 89h e with diaeresis,
// A4h n with tilde, 99h capital O with diaeresis, 91h ae ligature,
// 9Bh o with stroke (the cent sign in code page 437).
constexpr CountryRow CountryTable[CountryRows] = {
    {1, "United States / Canada"},
    {2, "French Canada / Quebec"},
    {3, "Latin America"},
    {7, "Russian Fed. etc. (former USSR)"},
    {20, "Egypt"},
    {27, "South Africa"},
    {30, "Greece / Hellas"},
    {31, "The Netherlands / Holland / Nederland"},
    {32, "Belgium / Belgi\x89 / Belgique"},
    {33, "France / Monaco / Andorra"},
    {34, "Spain / Espa\xA4" "a"},
    {36, "Hungary"},
    {37, "Germany / Deutschland (former DDR)"},
    {38, "Balkan states (former Yugoslavia)"},
    {39, "Italy / Italia"},
    {41, "Switzerland / Liechtenstein"},
    {42, "Czech Republic / Slovak Republic"},
    {43, "Austria / \x99" "sterreich"},
    {44, "Great Britain / UK"},
    {45, "Denmark / Danmark"},
    {46, "Sweden / Sverige"},
    {47, "Norway / Norge"},
    {48, "Poland / Polska"},
    {49, "Germany / Deutschland"},
    {51, "Peru"},
    {52, "Mexico"},
    {53, "Cuba"},
    {54, "Argentina"},
    {55, "Brazil / Brasil"},
    {56, "Chile"},
    {57, "Colombia"},
    {61, "Australia"},
    {64, "New Zealand"},
    {65, "Singapore"},
    {66, "Thailand"},
    {81, "Japan"},
    {82, "Korea"},
    {84, "Vietnam"},
    {86, "China"},
    {90, "Turkey / Turkiye"},
    {91, "India"},
    {92, "Pakistan"},
    {94, "Sri Lanka"},
    {98, "Iran"},
    {218, "Libya"},
    {250, "Rwanda"},
    {252, "Somalia"},
    {298, "Faroe Islands / F\x91r\x9B" "erene"},
    {299, "Greenland / Gr\x9Bnland"},
    {351, "Portugal"},
    {352, "Luxembourg"},
    {353, "Ireland / Eire"},
    {354, "Iceland / Island"},
    {356, "Malta"},
    {357, "Cyprus"},
    {358, "Finland / Suomi"},
    {359, "Bulgaria"},
    {370, "Lithuania"},
    {381, "Yugoslavia"},
    {385, "Croatia"},
    {386, "Slovenia"},
    {387, "Bosnia-Hercegovina"},
    {389, "Macedonia"},
    {500, "Falkland Islands"},
    {503, "El Salvador"},
    {505, "Nicaragua"},
    {506, "Costa Rica"},
    {509, "Haiti"},
    {591, "Bolivia"},
    {593, "Ecuador"},
    {785, "Middle East"},
    {852, "Hong Kong"},
    {880, "Bangladesh"},
    {886, "Taiwan"},
    {961, "Lebanon"},
    {962, "Jordan"},
    {964, "Iraq"},
    {965, "Kuwait"},
    {966, "Saudi Arabia"},
    {971, "United Arab Emirates"},
    {972, "Israel"},
};
}  // namespace

// Searches from the top, so the table needs no order and the first of two equal codes would win.
// Code 31 gives row 8. CountryRows must stay below 255, or the 8-bit counter could never pass it
// and an unknown code would loop for ever.
std::uint8_t CountryIndex(std::uint16_t code) {
    for (std::uint8_t row = 1; row <= CountryRows; ++row) {
        if (CountryTable[row - 1].code == code) return row;
    }
    return 0;
}

std::uint16_t CountryCodeAt(std::uint8_t row) {
    if (row < 1 || row > CountryRows) return 0;
    return CountryTable[row - 1].code;
}

// The range check comes before row - 1 is used as an index, since row 0 is an expected input here.
BoundedText<37> CountryDescription(std::uint8_t row) {
    if (row < 1 || row > CountryRows) return "Unknown country code";
    return CountryTable[row - 1].description;
}

// Code 49 goes through row 24 to "Germany / Deutschland"; 999 goes through row 0 to the unknown
// text.
Text CountryName(std::uint16_t code) { return CountryDescription(CountryIndex(code)); }
