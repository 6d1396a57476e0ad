// Invented nodelists written in three character sets: a present-day list
// in UTF-8 ("München", a Cyrillic system name), a Latin-1 list ("ñ") and
// a list of code page 866 (Cyrillic). The same names in each set, as
// bytes, so a test can read them back in what it checks.
#pragma once

#include <string>
#include <vector>

namespace charset_test {

// UTF-8: a host in München, a node whose system is written in Cyrillic
// (Москва: no code page 437 glyph), and a plain ASCII node.
inline const std::vector<std::string> Utf8Lines = {
    "Zone,2,Europe,Berlin,Zone_Coordinator,49-30-000000,9600,CM",
    "Host,280,Bayern_Net,M\xC3\xBC" "nchen,Hans_M\xC3\xBCller,49-89-111111,9600,CM",
    ",1,Caf\xC3\xA9_BBS,M\xC3\xBC" "nchen,J\xC3\xBCrgen_Wei\xC3\x9F,49-89-222222,9600,CM",
    ",2,\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0_BBS,Moskva,Ivan_Petrov,7-495-1111111,9600,CM",
    ",3,Plain_BBS,Augsburg,Plain_Sysop,49-821-333333,9600,CM",
};

// ISO 8859-1 (not UTF-8: a lone F1h): Señor Peña of A Coruña.
inline const std::vector<std::string> Latin1Lines = {
    "Zone,3,Iberia,Madrid,Zone_Coordinator,34-91-000000,9600,CM",
    "Host,340,Red_Espa\xF1" "a,Coru\xF1" "a,Jos\xE9_Nu\xF1" "ez,34-981-111111,9600,CM",
    ",1,El_Ni\xF1o_BBS,Logro\xF1o,Se\xF1or_Pe\xF1" "a,34-941-222222,9600,CM",
};

// Code page 866: a node of Москва, its sysop Иван Петров.
inline const std::vector<std::string> Cp866Lines = {
    "Zone,7,Russia,Moskva,Zone_Coordinator,7-495-0000000,9600,CM",
    "Host,5020,Moscow_Net,Moskva,Net_Host,7-495-1000000,9600,CM",
    ",1,\x8C\xAE\xE1\xAA\xA2\xA0_BBS,\x8C\xAE\xE1\xAA\xA2\xA0,\x88\xA2\xA0\xAD_\x8F\xA5\xE2\xE0\xAE\xA2,7-495-1111111,9600,CM",
};

}  // namespace charset_test
