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
// with their old texts, obsolete codes (2, 3, 37, 38, 42, 785) included,
// but for three texts no longer right for their code: 1 (all of North
// America, not the United States and Canada alone), 381 (Serbia since
// 2006) and 389 (North Macedonia since 2019). The
// rows after them, in code order, add the codes of the E.164 list that the
// first rows lack, in plain ASCII. Codes are compared whole and are
// distinct, so no added row can change the answer for a code that an older
// row holds.
constexpr CountryRow CountryTable[] = {
    {1, "North America"},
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
    {381, "Serbia"},
    {385, "Croatia"},
    {386, "Slovenia"},
    {387, "Bosnia-Hercegovina"},
    {389, "North Macedonia"},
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

// A rule for the numbers of one code whose next digits begin with
// `prefix` (any, when empty), in the lists dated from `from` (inclusive)
// to `until` (exclusive; 0: to this day). The first rule that fits decides.
constexpr std::uint32_t Always = 0;
struct NumberRule {
    std::uint16_t code;
    std::string_view prefix;
    std::uint32_t from;
    std::uint32_t until;
    const char* country;
};

// Dates are those of the events, as the ITU-T's records give the changes
// of the codes: the Soviet Union ended on 26 December 1991 (the Baltic
// states recognised on 6 September 1991), Germany was one again on
// 3 October 1990, Czechoslovakia split on 1 January 1993, Slovenia and
// Croatia left Yugoslavia on 25 June 1991, Macedonia on 8 September 1991,
// Bosnia-Hercegovina on 3 March 1992; Yugoslavia became Serbia and
// Montenegro on 4 February 2003 and split on 3 June 2006. The two Yemens
// merged on 22 May 1990. Guam and the Northern Mariana Islands joined the
// North American plan on 1 July 1997, American Samoa on 2 October 2004;
// 670 went to East Timor in 2002. The Netherlands Antilles ended on
// 10 October 2010. The Inmarsat ocean regions 871 to 874 were withdrawn
// at the end of 2008 (870 serves them all).
constexpr NumberRule NumberRules[] = {
    // Area code 809 served most of the Caribbean until the islands had
    // codes of their own (the last, 784, in June 1998); since then it is
    // the Dominican Republic's.
    {1, "809", Always, 19980601, "Caribbean (area code 809)"},

    // +7: the Soviet Union, then Russia, Kazakhstan and (before their own
    // codes) the other republics by their old trunk codes.
    {7, "012", 19910906, Always, "Lithuania"},
    {7, "013", 19910906, Always, "Latvia"},
    {7, "014", 19910906, Always, "Estonia"},
    {7, "", Always, 19911226, "Soviet Union"},
    {7, "015", Always, Always, "Belarus"},
    {7, "016", Always, Always, "Belarus"},
    {7, "017", Always, Always, "Belarus"},
    {7, "021", Always, Always, "Belarus"},
    {7, "022", Always, Always, "Belarus"},
    {7, "023", Always, Always, "Belarus"},
    {7, "042", Always, Always, "Moldova"},
    {7, "03", Always, Always, "Ukraine"},
    {7, "04", Always, Always, "Ukraine"},
    {7, "05", Always, Always, "Ukraine"},
    {7, "06", Always, Always, "Ukraine"},
    {7, "31", Always, Always, "Kazakhstan"},
    {7, "32", Always, Always, "Kazakhstan"},
    {7, "7", Always, Always, "Kazakhstan"},
    {7, "331", Always, Always, "Kyrgyzstan"},
    {7, "363", Always, Always, "Turkmenistan"},
    {7, "371", Always, Always, "Uzbekistan"},
    {7, "374", Always, Always, "Uzbekistan"},
    {7, "377", Always, Always, "Tajikistan"},
    {7, "379", Always, Always, "Tajikistan"},
    {7, "8832", Always, Always, "Georgia"},
    {7, "8852", Always, Always, "Armenia"},
    {7, "8922", Always, Always, "Azerbaijan"},

    {37, "", Always, 19901003, "German Democratic Republic"},

    // +38, Yugoslavia's code, by the old area codes: 4 and 5 Croatia, 6
    // Slovenia, 7 Bosnia-Hercegovina, 9 Macedonia, the rest Serbia and
    // Montenegro (8).
    {38, "", Always, 19910625, "Yugoslavia"},
    {38, "4", Always, Always, "Croatia"},
    {38, "5", Always, Always, "Croatia"},
    {38, "6", Always, Always, "Slovenia"},
    {38, "7", 19920303, Always, "Bosnia-Hercegovina"},
    {38, "9", 19910908, Always, "Macedonia"},
    {38, "", Always, 20030204, "Yugoslavia"},
    {38, "", 20030204, 20060603, "Serbia and Montenegro"},
    {38, "8", 20060603, Always, "Montenegro"},
    {38, "", 20060603, Always, "Serbia"},
    {381, "", Always, 20030204, "Yugoslavia"},
    {381, "", 20030204, 20060603, "Serbia and Montenegro"},
    {381, "8", 20060603, Always, "Montenegro"},
    {389, "", Always, 20190212, "Macedonia"},

    {41, "75", Always, Always, "Liechtenstein"},

    // +42, Czechoslovakia's code: Slovakia's area codes begin with 7, 8
    // and 9.
    {42, "", Always, 19930101, "Czechoslovakia"},
    {42, "7", Always, Always, "Slovakia"},
    {42, "8", Always, Always, "Slovakia"},
    {42, "9", Always, Always, "Slovakia"},
    {42, "", Always, Always, "Czech Republic"},

    {295, "", Always, Always, "San Marino"},
    {599, "", Always, 20101010, "Netherlands Antilles"},
    {599, "5", 20101010, Always, "Sint Maarten"},
    {670, "", Always, 20020520, "Northern Mariana Islands"},
    {671, "", Always, Always, "Guam"},
    {684, "", Always, Always, "American Samoa"},
    {871, "", Always, Always, "Inmarsat"},
    {872, "", Always, Always, "Inmarsat"},
    {873, "", Always, Always, "Inmarsat"},
    {874, "", Always, Always, "Inmarsat"},
    {967, "", Always, 19900522, "North Yemen"},
    {969, "", Always, 19900522, "South Yemen"},
    {969, "", 19900522, Always, "Yemen"},
};

constexpr bool RuleNamesFit() {
    for (const NumberRule& rule : NumberRules) {
        if (std::char_traits<char>::length(rule.country) > CountryDescriptionLength) return false;
    }
    return true;
}
static_assert(RuleNamesFit(), "a country is longer than the table's row width");

// The members of the North American Numbering Plan other than the United
// States, by area code (every code of Canada, the Caribbean and the
// Pacific), in code order.
struct AreaCode {
    std::uint16_t area;
    const char* member;
};
constexpr const char* Canada = "Canada";
constexpr AreaCode NanpAreas[] = {
    {204, Canada}, {226, Canada}, {236, Canada}, {242, "Bahamas"}, {246, "Barbados"}, {249, Canada},
    {250, Canada}, {263, Canada}, {264, "Anguilla"}, {268, "Antigua and Barbuda"},
    {284, "British Virgin Islands"}, {289, Canada}, {306, Canada}, {340, "U.S. Virgin Islands"},
    {343, Canada}, {345, "Cayman Islands"}, {354, Canada}, {365, Canada}, {367, Canada}, {368, Canada},
    {382, Canada}, {403, Canada}, {416, Canada}, {418, Canada}, {428, Canada}, {431, Canada},
    {437, Canada}, {438, Canada}, {441, "Bermuda"}, {450, Canada}, {468, Canada},
    {473, "Grenada"}, {474, Canada}, {506, Canada}, {514, Canada}, {519, Canada}, {548, Canada},
    {579, Canada}, {581, Canada}, {584, Canada}, {587, Canada}, {600, Canada}, {604, Canada},
    {613, Canada}, {639, Canada}, {647, Canada}, {649, "Turks and Caicos Islands"},
    {658, "Jamaica"}, {664, "Montserrat"}, {670, "Northern Mariana Islands"}, {671, "Guam"},
    {672, Canada}, {683, Canada}, {684, "American Samoa"}, {705, Canada}, {709, Canada},
    {721, "Sint Maarten"}, {742, Canada}, {753, Canada}, {758, "Saint Lucia"}, {767, "Dominica"},
    {778, Canada}, {780, Canada}, {782, Canada}, {784, "Saint Vincent and the Grenadines"},
    {787, "Puerto Rico"}, {807, Canada}, {809, "Dominican Republic"}, {819, Canada}, {825, Canada},
    {829, "Dominican Republic"}, {849, "Dominican Republic"}, {867, Canada},
    {868, "Trinidad and Tobago"}, {869, "Saint Kitts and Nevis"}, {873, Canada},
    {876, "Jamaica"}, {879, Canada}, {902, Canada}, {905, Canada}, {939, "Puerto Rico"},
    {942, Canada},
};

constexpr bool AreasInOrder() {
    for (std::size_t i = 1; i < std::size(NanpAreas); ++i) {
        if (NanpAreas[i - 1].area >= NanpAreas[i].area) return false;
    }
    return true;
}
static_assert(AreasInOrder(), "the area codes stand in code order, each once");

// The member of the plan an area code belongs to; null for a code that
// names no one place: the toll-free and personal codes, 700, N11, the codes
// kept for the plan's growth (N9X, 37X, 96X), and any code not of the form
// NXX. Every other code is of the United States.
const char* NanpMember(std::string_view rest) {
    if (rest.size() < 3) return nullptr;
    std::uint16_t area = static_cast<std::uint16_t>((rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0'));
    for (const AreaCode& row : NanpAreas) {
        if (row.area == area) return row.member;
    }
    char a = rest[0], b = rest[1], c = rest[2];
    if (a < '2') return nullptr;
    if (b == '1' && c == '1') return nullptr;            // N11
    if (b == '9') return nullptr;                        // N9X
    if (a == '3' && b == '7') return nullptr;            // 37X
    if (a == '9' && b == '6') return nullptr;            // 96X
    if (a == '8' && b == c) return nullptr;              // 800, 833, ... 888: toll-free
    if (area == 500 || (area >= 521 && area <= 529) || (area >= 531 && area <= 533) ||
        (a == '5' && b == c)) {
        return nullptr;                                  // 500, 521-529, 531-533, 544 ... 588: personal
    }
    if (area == 700) return nullptr;
    return "United States";
}

bool InDate(const NumberRule& rule, std::uint32_t date) {
    // A list of no known date is read as of today.
    if (date == 0) return rule.until == Always;
    return date >= rule.from && (rule.until == Always || date < rule.until);
}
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

Text NumberCountry(std::uint16_t code, std::string_view rest, std::uint32_t date) {
    for (const NumberRule& rule : NumberRules) {
        if (rule.code == code && rest.starts_with(rule.prefix) && InDate(rule, date)) return rule.country;
    }
    if (code == 1) {
        if (const char* member = NanpMember(rest)) return member;
    }
    return CountryName(code);
}

}  // namespace orblex
