// The meanings of the nodelist flags and the ways in over the internet
// that they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/flags.h"

using namespace orblex;

namespace {

// One flag as a nodelist line carries it, with the text FlagMeaning must return for it. The same
// flag may stand in two rows in different letter case, as V32B, V32b and v32b do, since each
// spelling is looked up by itself.
struct MeaningCase {
    const char* flag;
    // True when the flag stands after a U field. It goes to FlagMeaning as the second argument and
    // decides whether a name such as NEC is known at all.
    bool user;
    // An empty text means that the flag has no known meaning; FlagMeaning reports that by its
    // empty result and not by an error.
    const char* meaning;
};

// Every flag of the standard that the real nodelists carry, as they write
// it (upper and lower case both seen), with its meaning.
const MeaningCase Meanings[] = {
    {"CM", false, "accepts mail 24 hours a day"},
    {"ICM", false, "accepts mail over the internet 24 hours a day"},
    {"MO", false, "mail only: takes no human callers"},
    {"LO", false, "accepts calls only from listed FidoNet addresses"},
    {"V21", false, "ITU-T V.21, 300 bps full duplex"},
    {"V22", false, "ITU-T V.22, 1200 bps full duplex"},
    {"V29", false, "ITU-T V.29, 9600 bps half duplex"},
    {"V32", false, "ITU-T V.32, 9600 bps full duplex"},
    {"V32B", false, "ITU-T V.32bis, 14400 bps full duplex"},
    {"V32b", false, "ITU-T V.32bis, 14400 bps full duplex"},
    {"v32b", false, "ITU-T V.32bis, 14400 bps full duplex"},
    {"V32T", false, "V.32 Terbo"},
    {"V32t", false, "V.32 Terbo"},
    {"V33", false, "ITU-T V.33"},
    {"V34", false, "ITU-T V.34"},
    {"v34", false, "ITU-T V.34"},
    {"V90C", false, "ITU-T V.90 client"},
    {"V90S", false, "ITU-T V.90 server"},
    {"X2C", false, "US Robotics x2 client"},
    {"X2S", false, "US Robotics x2 server"},
    {"H96", false, "Hayes V9600"},
    {"HST", false, "USR Courier HST"},
    {"H14", false, "USR Courier HST 14.4"},
    {"H16", false, "USR Courier HST 16.8"},
    {"MAX", false, "Microcom AX/96xx series"},
    {"PEP", false, "Packet Ensemble Protocol"},
    {"CSP", false, "Compucom Speedmodem"},
    {"ZYX", false, "ZyXEL series"},
    {"VFC", false, "V.Fast Class"},
    {"Z19", false, "ZyXEL 19200 bps protocol"},
    {"MNP", false, "Microcom Networking Protocol error correction"},
    {"V42", false, "LAP-M error correction, falling back to MNP"},
    {"V42B", false, "ITU-T V.42bis compression"},
    {"V42b", false, "ITU-T V.42bis compression"},
    {"MN", false, "no compression of mail packets"},
    {"XA", false, "file and update requests, Bark and WaZOO"},
    {"XB", false, "Bark file and update requests, WaZOO file requests"},
    {"XC", false, "Bark file requests, WaZOO file and update requests"},
    {"XP", false, "Bark file and update requests only"},
    {"XR", false, "Bark and WaZOO file requests, no update requests"},
    {"XW", false, "WaZOO file requests only"},
    {"XX", false, "WaZOO file and update requests only"},
    {"V110L", false, "ISDN, ITU-T V.110 19200 bps asynchronous"},
    {"V110H", false, "ISDN, ITU-T V.110 38400 bps asynchronous"},
    {"V120L", false, "ISDN, ITU-T V.120 56 kbps"},
    {"V120H", false, "ISDN, ITU-T V.120 64 kbps"},
    {"X75", false, "ISDN, ITU-T X.75 on a 64 kbps B channel"},
    {"ISDN", false, "ISDN, another protocol"},
    {"INA:fido.example.org", false, "internet address of the internet flags"},
    {"IBN", false, "binkp over TCP"},
    {"IBN:24555", false, "binkp over TCP"},
    {"ibn", false, "binkp over TCP"},
    {"IFC", false, "EMSI over raw TCP"},
    {"ITN", false, "telnet"},
    {"ITN:60023", false, "telnet"},
    {"IVM", false, "VModem"},
    {"IFT", false, "FTP"},
    {"IP", false, "another internet protocol"},
    {"IEM:sysop@example.org", false, "e-mail, any method"},
    {"IMI", false, "e-mail with MIME attachments"},
    {"ITX", false, "e-mail with TransX attachments"},
    {"IUC", false, "e-mail with uuencoded attachments"},
    {"ISE", false, "e-mail with SEAT attachments"},
    {"PING", false, "answers PING and TRACE messages"},
    {"U", false, "user flags follow"},
    {"GUUCP", false, "gateway to UUCP"},
    {"#02", false, "mail hour at 02:00 UTC, Bell 212A as well"},
    {"#20", false, "mail hour at 20:00 UTC, Bell 212A as well"},
    {"!20", false, "mail hour at 20:00 UTC, no Bell 212A"},
    {"#02#09", false, "mail hour at 02:00 UTC, Bell 212A as well; mail hour at 09:00 UTC, Bell 212A as well"},
    // User flags: after a U field, and joined to the U as old lists write.
    {"ENC", true, "accepts encrypted mail"},
    {"NC", true, "network coordinator"},
    {"NEC", true, "net echomail coordinator"},
    {"REC", true, "region echomail coordinator"},
    {"SDS", true, "software distribution system"},
    {"SDN", true, "software distribution network"},
    {"SMH", true, "secure mail hub"},
    {"K12", true, "K12Net"},
    {"UNEC", false, "net echomail coordinator"},
    {"UENC", false, "accepts encrypted mail"},
    // Not flags of the standard.
    {"AfterShock-Tester", false, ""},
    {"CDP", true, ""},
    {"#24", false, ""},
    {"#2", false, ""},
    {"G", false, ""},
    {"", false, ""},
};

// The rows are checked with EXPECT, so one run names each wrong flag. The message adds "(user
// flag)" because the flag's text alone does not tell on which side of the U field it was asked.
TEST(FlagMeaning, EveryStandardFlagOfTheRealListsHasItsMeaning) {
    for (const MeaningCase& c : Meanings) {
        EXPECT_EQ(FlagMeaning(c.flag, c.user), c.meaning) << c.flag << (c.user ? " (user flag)" : "");
    }
}

// Asks for the same names on both sides of the U field, which shows that the second argument
// limits the registry's user flags but leaves the other flags alone.
TEST(FlagMeaning, UserFlagsOfTheRegistryAreUserFlagsOnly) {
    // "NC" before a U field is no flag of the standard; after one it is the
    // network coordinator. T flags and modem flags mean the same on both sides.
    EXPECT_EQ(FlagMeaning("NC", false), "");
    EXPECT_EQ(FlagMeaning("NC", true), "network coordinator");
    EXPECT_EQ(FlagMeaning("CM", true), "accepts mail 24 hours a day");
    // A T flag is decoded from its letters and not found by a fixed name: X is 23:00 and H is
    // 07:00.
    EXPECT_EQ(FlagMeaning("TXH", true), "online 23:00 to 07:00 UTC");
}

// The two letters after the T are the start and the end. A to X count the hours from 0 to 23, and
// a lower case letter adds half an hour. In "TVd" V is 21:00 and d is 03:30, so the end may lie
// past midnight. Anything but a capital T with two letters in range gives an empty text.
TEST(OnlineHours, TFlagsDecodeAsHoursInUtc) {
    struct Case {
        const char* flag;
        const char* hours;
    } cases[] = {
        {"TXH", "online 23:00 to 07:00 UTC"},   // the 2014 list's 2:292/854
        {"TAX", "online 00:00 to 23:00 UTC"},
        {"Tax", "online 00:30 to 23:30 UTC"},
        {"TVd", "online 21:00 to 03:30 UTC"},
        {"Tcd", "online 02:30 to 03:30 UTC"},
        {"TyA", ""},   // y is past x (23:30)
        {"TAY", ""},
        {"TA", ""},
        {"TABC", ""},
        {"tAB", ""},   // the T is upper case
        {"XAB", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(OnlineHours(c.flag), c.hours) << c.flag;
    // FlagMeaning must hand back the same text as OnlineHours, so a caller that shows meanings
    // needs no separate step for T flags.
    EXPECT_EQ(FlagMeaning("TVd", false), "online 21:00 to 03:30 UTC");
}

// A name passes when it has a dot, no blank or underscore, and no empty part between its dots.
// InternetWays relies on this to tell a system name that can be called from one that is only a
// title.
TEST(LooksLikeHost, HostNamesAndAddressesNotSystemNames) {
    EXPECT_TRUE(LooksLikeHost("fido.example.org"));
    EXPECT_TRUE(LooksLikeHost("192.0.2.7"));
    EXPECT_TRUE(LooksLikeHost("many-glacier.dtdns.net"));
    // This one fails for its underscore as well as for the missing dot; "Fido" below fails for the
    // missing dot alone.
    EXPECT_FALSE(LooksLikeHost("Many_Glacier"));
    EXPECT_FALSE(LooksLikeHost("Some BBS"));
    // A dot is not enough: the underscore still rules the name out.
    EXPECT_FALSE(LooksLikeHost("St.Petersburg_BBS"));
    // The next three have an empty part at the start, at the end and in the middle.
    EXPECT_FALSE(LooksLikeHost(".example.org"));
    EXPECT_FALSE(LooksLikeHost("example."));
    EXPECT_FALSE(LooksLikeHost("a..b"));
    EXPECT_FALSE(LooksLikeHost("Fido"));
}

// Puts a way into one line as protocol, host, port, source of the host and the flag it came from,
// so that a whole result can be compared as plain strings and a failure shows readable text.
std::string Describe(const InternetWay& w) {
    const char* source = "none";
    switch (w.HostSource) {
        case InternetWay::Source::Flag: source = "flag"; break;
        case InternetWay::Source::Ina: source = "INA"; break;
        case InternetWay::Source::SystemName: source = "system"; break;
        case InternetWay::Source::IemFlag: source = "IEM"; break;
        // Keeps the "none" set above, which is what a way without a host must show.
        case InternetWay::Source::None: break;
    }
    // An empty host still takes its place between two blanks, so an expected text such as "binkp
    // 24554 none IBN" has two blanks in a row. A way without a port shows 0.
    return w.Protocol + " " + w.Host + " " + std::to_string(w.Port) + " " + source + " " + w.Flag;
}

// Keeps the order of InternetWays, so the tests also check that the ways come in the order of the
// flags that give them.
std::vector<std::string> Ways(const std::vector<std::string_view>& flags, std::string_view system) {
    std::vector<std::string> out;
    for (const InternetWay& w : InternetWays(flags, system)) out.push_back(Describe(w));
    return out;
}

using Lines = std::vector<std::string>;

// The host is looked for in the flag itself, then in INA, then in the system name if LooksLikeHost
// accepts it. The e-mail flags ask IEM before INA. INA may stand after the flag that uses it, so
// the whole flag list has to be searched for it before a way is complete. One flag gives one way,
// and the same protocol may appear twice.
TEST(InternetWays, HostFromTheFlagThenInaThenTheSystemName) {
    // The flags of 2:292/854 in the 2014 list.
    EXPECT_EQ(Ways({"V34", "VFC", "MO", "ICM", "XX", "IEM:mg@dossche.org", "INA:many-glacier.dtdns.net", "IBN", "IFT",
                    "IMI", "IUC", "ITX", "PING", "TXH"},
                   "Many_Glacier"),
              (Lines{"e-mail mg@dossche.org 0 flag IEM:mg@dossche.org",
                     "binkp many-glacier.dtdns.net 24554 INA IBN",
                     "FTP many-glacier.dtdns.net 21 INA IFT",
                     "e-mail (MIME) mg@dossche.org 0 IEM IMI",
                     "e-mail (uuencode) mg@dossche.org 0 IEM IUC",
                     "e-mail (TransX) mg@dossche.org 0 IEM ITX"}));
    // The flag's own host and port before INA's; a number alone is a port.
    EXPECT_EQ(Ways({"INA:ina.example.org", "IBN:24555", "ITN:bbs.example.org:2323", "IBN:binkp.example.org", "IFC",
                    "IVM:[2001:db8::1]:3142"},
                   "x"),
              (Lines{"binkp ina.example.org 24555 INA IBN:24555", "telnet bbs.example.org 2323 flag ITN:bbs.example.org:2323",
                     "binkp binkp.example.org 24554 flag IBN:binkp.example.org",
                     "EMSI over TCP ina.example.org 60179 INA IFC",
                     "VModem [2001:db8::1] 3142 flag IVM:[2001:db8::1]:3142"}));
    // Without INA: the system name when it is a host name, else no host.
    EXPECT_EQ(Ways({"IBN", "ITN"}, "fido.example.net"),
              (Lines{"binkp fido.example.net 24554 system IBN", "telnet fido.example.net 23 system ITN"}));
    // A way without a host is still listed, with an empty host and the source None, and keeps its
    // default port. E-mail ways have no port, hence the 0.
    EXPECT_EQ(Ways({"IBN", "IMI"}, "Some_BBS"), (Lines{"binkp  24554 none IBN", "e-mail (MIME)  0 none IMI"}));
    // An e-mail flag without an address of its own or of IEM: INA's host.
    EXPECT_EQ(Ways({"IMI", "INA:mail.example.org"}, "x"), (Lines{"e-mail (MIME) mail.example.org 0 INA IMI"}));
    // A port out of range is no port: the default stands.
    EXPECT_EQ(Ways({"IBN:host.example:99999", "ITN:0"}, "x"),
              (Lines{"binkp host.example 24554 flag IBN:host.example:99999", "telnet  23 none ITN:0"}));
    // INA only lends its host to other flags, so on its own it gives no way, and neither do modem
    // or mail hour flags.
    EXPECT_TRUE(Ways({"CM", "XA", "V34", "INA:only.example.org"}, "x").empty());
}

}  // namespace
