/*
 * Explains nodelist flags in words and works out how a system can be reached over the internet. A
 * meaning is sought first by decoding flags that carry times, then in the tables, then by taking
 * apart joined names. The internet ways come from the protocol flags, with missing hosts filled in
 * from other flags or the system name. Table lookups share one key, the part of a flag before its
 * first colon in upper case. The tables are constant and no state is kept between calls; an empty
 * result means that nothing was recognised.
 */
#include "catalog/flags.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace orblex {

namespace {

// Find compares Flag exactly with an upper-cased name, so a row written in lower case would not be
// found.
struct FlagRow {
    std::string_view Flag;      // upper case
    std::string_view Meaning;
};

// The flags of the standard, keyed in upper case: a list writes "V32b"
// and "V32B" alike. T flags and mail periods are decoded, not looked up.
constexpr FlagRow Flags[] = {
    // Operating conditions.
    {"CM", "accepts mail 24 hours a day"},
    {"ICM", "accepts mail over the internet 24 hours a day"},
    {"MO", "mail only: takes no human callers"},
    {"LO", "accepts calls only from listed FidoNet addresses"},
    // Modem protocols.
    {"V21", "ITU-T V.21, 300 bps full duplex"},
    {"V22", "ITU-T V.22, 1200 bps full duplex"},
    {"V29", "ITU-T V.29, 9600 bps half duplex"},
    {"V32", "ITU-T V.32, 9600 bps full duplex"},
    {"V32B", "ITU-T V.32bis, 14400 bps full duplex"},
    {"V32T", "V.32 Terbo"},
    {"V33", "ITU-T V.33"},
    {"V34", "ITU-T V.34"},
    {"V90C", "ITU-T V.90 client"},
    {"V90S", "ITU-T V.90 server"},
    {"X2C", "US Robotics x2 client"},
    {"X2S", "US Robotics x2 server"},
    {"H96", "Hayes V9600"},
    {"HST", "USR Courier HST"},
    {"H14", "USR Courier HST 14.4"},
    {"H16", "USR Courier HST 16.8"},
    {"MAX", "Microcom AX/96xx series"},
    {"PEP", "Packet Ensemble Protocol"},
    {"CSP", "Compucom Speedmodem"},
    {"ZYX", "ZyXEL series"},
    {"VFC", "V.Fast Class"},
    {"Z19", "ZyXEL 19200 bps protocol"},
    // Error correction and compression.
    {"MNP", "Microcom Networking Protocol error correction"},
    {"V42", "LAP-M error correction, falling back to MNP"},
    {"V42B", "ITU-T V.42bis compression"},
    {"MN", "no compression of mail packets"},
    // File and update requests.
    {"XA", "file and update requests, Bark and WaZOO"},
    {"XB", "Bark file and update requests, WaZOO file requests"},
    {"XC", "Bark file requests, WaZOO file and update requests"},
    {"XP", "Bark file and update requests only"},
    {"XR", "Bark and WaZOO file requests, no update requests"},
    {"XW", "WaZOO file requests only"},
    {"XX", "WaZOO file and update requests only"},
    // ISDN.
    {"V110L", "ISDN, ITU-T V.110 19200 bps asynchronous"},
    {"V110H", "ISDN, ITU-T V.110 38400 bps asynchronous"},
    {"V120L", "ISDN, ITU-T V.120 56 kbps"},
    {"V120H", "ISDN, ITU-T V.120 64 kbps"},
    {"X75", "ISDN, ITU-T X.75 on a 64 kbps B channel"},
    {"ISDN", "ISDN, another protocol"},
    // Internet.
    {"INA", "internet address of the internet flags"},
    {"IBN", "binkp over TCP"},
    {"IFC", "EMSI over raw TCP"},
    {"ITN", "telnet"},
    {"IVM", "VModem"},
    {"IFT", "FTP"},
    {"IP", "another internet protocol"},
    {"IEM", "e-mail, any method"},
    {"IMI", "e-mail with MIME attachments"},
    {"ITX", "e-mail with TransX attachments"},
    {"IUC", "e-mail with uuencoded attachments"},
    {"ISE", "e-mail with SEAT attachments"},
    // Robots.
    {"PING", "answers PING and TRACE messages"},
    {"U", "user flags follow"},
};

// The user flags of the standard's registry, meant after a "U" field.
constexpr FlagRow UserFlags[] = {
    {"ENC", "accepts encrypted mail"},
    {"NC", "network coordinator"},
    {"NEC", "net echomail coordinator"},
    {"REC", "region echomail coordinator"},
    {"ZEC", "zone echomail coordinator"},
    {"SDS", "software distribution system"},
    {"SDN", "software distribution network"},
    {"SMH", "secure mail hub"},
    {"K12", "K12Net"},
};

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The flag's name: the part before its first colon, in upper case.
std::string FlagName(std::string_view flag) { return Upper(flag.substr(0, flag.find(':'))); }

// Splits at the first colon only, so "IBN:host:24555" gives "host:24555". A flag without a colon
// and one ending in it both give an empty value, and the callers treat them alike.
std::string_view FlagValue(std::string_view flag) {
    std::size_t colon = flag.find(':');
    return colon == std::string_view::npos ? std::string_view() : flag.substr(colon + 1);
}

template <std::size_t N>
std::string_view Find(const FlagRow (&table)[N], std::string_view name) {
    // The first matching row wins. An empty result stands for no match, so a row needs a meaning
    // that is not empty.
    for (const FlagRow& row : table)
        if (row.Flag == name) return row.Meaning;
    return {};
}

bool AllDigits(std::string_view text) {
    // Empty text counts as no number; all_of alone would accept it.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A T flag's letter as minutes past midnight; -1 for none.
int TimeOfLetter(char letter) {
    // Capitals are full hours and small letters half past: 'C' is 120 minutes, 'c' is 150. X, the
    // 24th letter, is 23:00.
    if (letter >= 'A' && letter <= 'X') return (letter - 'A') * 60;
    if (letter >= 'a' && letter <= 'x') return (letter - 'a') * 60 + 30;
    return -1;
}

std::string TwoDigits(int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

// 150 minutes give 150 / 60 = 2 and 150 % 60 = 30, so "02:30".
std::string ClockText(int minutes) { return TwoDigits(minutes / 60) + ":" + TwoDigits(minutes % 60); }

// "#02" and "!20", also run together ("#02#09"): the mail hours, in UTC.
std::string MailPeriods(std::string_view flag) {
    // Each period takes three characters, so a whole number of groups is required; this also keeps
    // the substr in the loop within the flag.
    if (flag.size() < 3 || flag.size() % 3 != 0) return {};
    std::string out;
    for (std::size_t at = 0; at < flag.size(); at += 3) {
        char mark = flag[at];
        std::string_view hour = flag.substr(at + 1, 2);
        // One bad group rejects the whole flag, even after good ones, and the caller goes on to
        // the tables.
        if ((mark != '#' && mark != '!') || !AllDigits(hour)) return {};
        int h = (hour[0] - '0') * 10 + (hour[1] - '0');
        if (h > 23) return {};
        if (!out.empty()) out += "; ";
        out += "mail hour at " + TwoDigits(h) + ":00 UTC";
        out += mark == '#' ? ", Bell 212A as well" : ", no Bell 212A";
    }
    return out;
}

// Port 0 means that no usable port was given, and an empty Host that the value was missing or only
// a port.
struct HostPort {
    std::string Host;
    std::uint16_t Port = 0;
};

// "host", "host:port", "port", "[v6]:port" after a flag's colon.
HostPort ParseHostPort(std::string_view value) {
    HostPort hp;
    std::string_view portText;
    // A bracketed address is handled first because its own colons would be taken for the port's.
    // The brackets stay in Host; without a closing one the whole value is the host.
    if (!value.empty() && value.front() == '[') {
        std::size_t close = value.find(']');
        if (close == std::string_view::npos) {
            hp.Host = value;
            return hp;
        }
        hp.Host = value.substr(0, close + 1);
        std::string_view rest = value.substr(close + 1);
        if (!rest.empty() && rest.front() == ':') portText = rest.substr(1);
    } else if (AllDigits(value)) {
        // Digits alone are a port, not a host: "IBN:24555" changes the port and leaves the host to
        // be found elsewhere.
        portText = value;
    } else {
        std::size_t colon = value.find(':');
        hp.Host = value.substr(0, colon);
        if (colon != std::string_view::npos) portText = value.substr(colon + 1);
    }
    unsigned port = 0;
    if (AllDigits(portText)) {
        auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        (void)end;
        // A number out of range, such as 70000, leaves Port at 0, so the protocol's default is
        // used.
        if (error == std::errc() && port >= 1 && port <= 65535) hp.Port = static_cast<std::uint16_t>(port);
    }
    return hp;
}

// DefaultPort also selects the branch in InternetWays: 0 makes the value an address taken whole,
// anything else makes it host and port.
struct Protocol {
    std::string_view Flag;
    std::string_view Name;
    std::uint16_t DefaultPort;   // 0: e-mail
};

// INA and IP have no row. INA lends its host to other flags but makes no way by itself.
constexpr std::array<Protocol, 10> Protocols{{
    {"IBN", "binkp", 24554},
    {"IFC", "EMSI over TCP", 60179},
    {"ITN", "telnet", 23},
    {"IVM", "VModem", 3141},
    {"IFT", "FTP", 21},
    {"IEM", "e-mail", 0},
    {"IMI", "e-mail (MIME)", 0},
    {"ITX", "e-mail (TransX)", 0},
    {"IUC", "e-mail (uuencode)", 0},
    {"ISE", "e-mail (SEAT)", 0},
}};

}  // namespace

bool LooksLikeHost(std::string_view text) {
    // The length test comes first, so front and back are not called on empty text.
    if (text.size() < 3 || text.front() == '.' || text.back() == '.' || text.front() == '-') return false;
    // At least one dot is required, which keeps out one-word system names; the character test
    // below keeps out names with blanks or underscores.
    if (text.find('.') == std::string_view::npos || text.find("..") != std::string_view::npos) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    });
}

bool IsUserFlagMark(std::string_view flag) { return flag == "U" || flag == "u"; }

std::string OnlineHours(std::string_view flag) {
    if (flag.size() != 3 || flag[0] != 'T') return {};
    // The span may run past midnight, since the two times are not compared: "TWG" reads as 22:00
    // to 06:00.
    int from = TimeOfLetter(flag[1]), to = TimeOfLetter(flag[2]);
    if (from < 0 || to < 0) return {};
    return "online " + ClockText(from) + " to " + ClockText(to) + " UTC";
}

std::string FlagMeaning(std::string_view flag, bool userFlag) {
    if (flag.empty()) return {};
    if (std::string hours = OnlineHours(flag); !hours.empty()) return hours;
    if (std::string periods = MailPeriods(flag); !periods.empty()) return periods;
    std::string name = FlagName(flag);
    // Names such as NEC are explained only when the caller says the flag follows a U mark; before
    // it they have no meaning here. A user flag not in this table still gets its chance in the
    // general one.
    if (userFlag) {
        if (std::string_view m = Find(UserFlags, name); !m.empty()) return std::string(m);
    }
    if (std::string_view m = Find(Flags, name); !m.empty()) return std::string(m);
    // Gateways: G and the network's name ("GUUCP").
    if (name.size() > 1 && name[0] == 'G' &&
        std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return "gateway to " + std::string(flag.substr(1, name.size() - 1));
    // Old lists join the U to the first user flag ("UNEC").
    if (name.size() > 1 && name[0] == 'U') {
        // The length test above leaves a lone "U" out. The rest is looked up whatever userFlag
        // says, since the joined U is itself the mark.
        if (std::string_view m = Find(UserFlags, std::string_view(name).substr(1)); !m.empty()) return std::string(m);
    }
    return {};
}

std::vector<InternetWay> InternetWays(const std::vector<std::string_view>& flags, std::string_view systemName) {
    // These are gathered in a pass of their own because INA or IEM may stand after the flags that
    // need them.
    std::string ina, iem;
    for (std::string_view flag : flags) {
        std::string name = FlagName(flag);
        std::string_view value = FlagValue(flag);
        // The first INA with a host wins. Its port, if any, is dropped, as each protocol has its
        // own.
        if (name == "INA" && ina.empty() && !value.empty()) ina = ParseHostPort(value).Host;
        if (name == "IEM" && iem.empty() && !value.empty()) iem = value;
    }
    std::vector<InternetWay> ways;
    for (std::string_view flag : flags) {
        std::string name = FlagName(flag);
        auto protocol = std::find_if(Protocols.begin(), Protocols.end(), [&](const Protocol& p) { return p.Flag == name; });
        // Ways keep the order of the flags, and a protocol listed twice, say on two ports, gives
        // two ways.
        if (protocol == Protocols.end()) continue;
        InternetWay way;
        way.Protocol = protocol->Name;
        way.Flag = flag;
        std::string_view value = FlagValue(flag);
        if (protocol->DefaultPort == 0) {
            // E-mail: the flag's address, else the one of IEM.
            if (!value.empty()) {
                way.Host = value;
                way.HostSource = InternetWay::Source::Flag;
            } else if (!iem.empty()) {
                way.Host = iem;
                way.HostSource = InternetWay::Source::IemFlag;
            }
        } else {
            HostPort hp = ParseHostPort(value);
            way.Host = hp.Host;
            // The flag's own port goes before the default: "IBN:24555" beside
            // "INA:bbs.example.org" gives that host on 24555, plain "IBN" gives it on 24554.
            way.Port = hp.Port != 0 ? hp.Port : protocol->DefaultPort;
            if (!way.Host.empty()) way.HostSource = InternetWay::Source::Flag;
        }
        // Each fallback runs only while Host is empty, so the order is the flag's own value, IEM
        // for e-mail, INA, then the system name.
        if (way.Host.empty() && !ina.empty()) {
            way.Host = ina;
            way.HostSource = InternetWay::Source::Ina;
        }
        if (way.Host.empty() && LooksLikeHost(systemName)) {
            way.Host = systemName;
            way.HostSource = InternetWay::Source::SystemName;
        }
        // A way is added even when no host was found; Host is then empty and HostSource keeps its
        // initial value.
        ways.push_back(std::move(way));
    }
    return ways;
}

}  // namespace orblex
