#include "catalog/countries.h"

#include <iterator>
#include <string>

namespace orblex {

namespace {
struct CountryRow {
    std::uint16_t code;
    const char* description;
};

// Descriptions are bytes of the PC code page: 89h e with diaeresis,
// A4h n with tilde, 99h capital O with diaeresis, 91h ae ligature,
// 9Bh o with stroke (the cent sign in code page 437).
//
// Rows 1 to 81 are the table as it first shipped, in their old order and
// with their old texts, obsolete codes (2, 3, 37, 38, 42, 785) included. The
// rows after them, in code order, add the codes of the E.164 list that the
// first rows lack, in plain ASCII. Codes are compared whole and are
// distinct, so no added row can change the answer for a code that an older
// row holds.
constexpr CountryRow CountryTable[] = {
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
    {40, "Romania"},
    {58, "Venezuela"},
    {60, "Malaysia"},
    {62, "Indonesia"},
    {63, "Philippines"},
    {93, "Afghanistan"},
    {95, "Myanmar"},
    {211, "South Sudan"},
    {212, "Morocco / Western Sahara"},
    {213, "Algeria"},
    {216, "Tunisia"},
    {220, "Gambia"},
    {221, "Senegal"},
    {222, "Mauritania"},
    {223, "Mali"},
    {224, "Guinea"},
    {225, "Cote d'Ivoire"},
    {226, "Burkina Faso"},
    {227, "Niger"},
    {228, "Togo"},
    {229, "Benin"},
    {230, "Mauritius"},
    {231, "Liberia"},
    {232, "Sierra Leone"},
    {233, "Ghana"},
    {234, "Nigeria"},
    {235, "Chad"},
    {236, "Central African Republic"},
    {237, "Cameroon"},
    {238, "Cape Verde"},
    {239, "Sao Tome and Principe"},
    {240, "Equatorial Guinea"},
    {241, "Gabon"},
    {242, "Congo"},
    {243, "Democratic Republic of the Congo"},
    {244, "Angola"},
    {245, "Guinea-Bissau"},
    {246, "Diego Garcia"},
    {247, "Ascension Island"},
    {248, "Seychelles"},
    {249, "Sudan"},
    {251, "Ethiopia"},
    {253, "Djibouti"},
    {254, "Kenya"},
    {255, "Tanzania"},
    {256, "Uganda"},
    {257, "Burundi"},
    {258, "Mozambique"},
    {260, "Zambia"},
    {261, "Madagascar"},
    {262, "Reunion / Mayotte"},
    {263, "Zimbabwe"},
    {264, "Namibia"},
    {265, "Malawi"},
    {266, "Lesotho"},
    {267, "Botswana"},
    {268, "Eswatini (Swaziland)"},
    {269, "Comoros"},
    {290, "Saint Helena / Tristan da Cunha"},
    {291, "Eritrea"},
    {297, "Aruba"},
    {350, "Gibraltar"},
    {355, "Albania"},
    {371, "Latvia"},
    {372, "Estonia"},
    {373, "Moldova"},
    {374, "Armenia"},
    {375, "Belarus"},
    {376, "Andorra"},
    {377, "Monaco"},
    {378, "San Marino"},
    {380, "Ukraine"},
    {382, "Montenegro"},
    {383, "Kosovo"},
    {420, "Czech Republic"},
    {421, "Slovakia"},
    {423, "Liechtenstein"},
    {501, "Belize"},
    {502, "Guatemala"},
    {504, "Honduras"},
    {507, "Panama"},
    {508, "Saint Pierre and Miquelon"},
    {590, "Guadeloupe / Saint Martin"},
    {592, "Guyana"},
    {594, "French Guiana"},
    {595, "Paraguay"},
    {596, "Martinique"},
    {597, "Suriname"},
    {598, "Uruguay"},
    {599, "Curacao / Caribbean Netherlands"},
    {670, "East Timor (Timor-Leste)"},
    {672, "Norfolk Island / Antarctica"},
    {673, "Brunei"},
    {674, "Nauru"},
    {675, "Papua New Guinea"},
    {676, "Tonga"},
    {677, "Solomon Islands"},
    {678, "Vanuatu"},
    {679, "Fiji"},
    {680, "Palau"},
    {681, "Wallis and Futuna"},
    {682, "Cook Islands"},
    {683, "Niue"},
    {685, "Samoa"},
    {686, "Kiribati"},
    {687, "New Caledonia"},
    {688, "Tuvalu"},
    {689, "French Polynesia"},
    {690, "Tokelau"},
    {691, "Micronesia"},
    {692, "Marshall Islands"},
    {800, "International Freephone"},
    {808, "International Shared Cost Service"},
    {850, "North Korea"},
    {853, "Macao"},
    {855, "Cambodia"},
    {856, "Laos"},
    {870, "Inmarsat"},
    {878, "Universal Personal Telecommunication"},
    {881, "Global Mobile Satellite System"},
    {882, "International Networks"},
    {883, "International Networks"},
    {888, "Disaster Relief (OCHA)"},
    {960, "Maldives"},
    {963, "Syria"},
    {967, "Yemen"},
    {968, "Oman"},
    {970, "Palestine"},
    {973, "Bahrain"},
    {974, "Qatar"},
    {975, "Bhutan"},
    {976, "Mongolia"},
    {977, "Nepal"},
    {979, "International Premium Rate Service"},
    {992, "Tajikistan"},
    {993, "Turkmenistan"},
    {994, "Azerbaijan"},
    {995, "Georgia"},
    {996, "Kyrgyzstan"},
    {998, "Uzbekistan"},
};
static_assert(std::size(CountryTable) == CountryRows);
// Row numbers are bytes, and the scan below counts one past the last row.
static_assert(CountryRows < 255);

constexpr bool DescriptionsFit() {
    for (const CountryRow& row : CountryTable) {
        if (std::char_traits<char>::length(row.description) > CountryDescriptionLength) return false;
    }
    return true;
}
static_assert(DescriptionsFit(), "a description is longer than the table's row width");

constexpr bool CodesDistinct() {
    for (std::size_t i = 0; i < std::size(CountryTable); ++i) {
        for (std::size_t j = i + 1; j < std::size(CountryTable); ++j) {
            if (CountryTable[i].code == CountryTable[j].code) return false;
        }
    }
    return true;
}
static_assert(CodesDistinct(), "a code stands in two rows");
}  // namespace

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

BoundedText<CountryDescriptionLength> CountryDescription(std::uint8_t row) {
    if (row < 1 || row > CountryRows) return "Unknown country code";
    return CountryTable[row - 1].description;
}

Text CountryName(std::uint16_t code) { return CountryDescription(CountryIndex(code)); }

}  // namespace orblex
