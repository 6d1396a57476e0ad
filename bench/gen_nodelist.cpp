// Writes a FidoNet-shaped nodelist of about the given size, the same bytes
// for the same size and seed on every machine:
//
//   gen_nodelist OUTPUT SIZE_MB [SEED]
//   gen_nodelist --crc FILE
//   gen_nodelist --series DIR WEEKS SIZE_MB [SEED]
//
// SIZE_MB is in units of 1,000,000 bytes. The list has the shape of a
// weekly issue: a block of ";A" header comments, then zones, each with a
// few nodes of its own, regions, hosts with hubs and nodes, Pvt, Hold and
// Down lines, ";S" notes, occasional point lists (Boss lines followed by
// their points, and Point lines), CR LF line ends and a Ctrl-Z at the end.
// The first line ends with the CRC-16 of the lines after it, as a
// distributed list's does.
// All names, places and numbers are made up from the word lists below.
//
// --series writes WEEKS weekly issues of one network into DIR (made when
// missing), the same bytes for the same arguments: the first issue of
// about SIZE_MB, each next one a week later with a few changes: nodes
// added and removed, now and then one listed again, sysops, telephones
// and flags changed, nodes set Down or Hold and back, a node moved to
// another place in its net. The issues begin on Friday, January 5, 1990
// and follow every 7 days, the year rolling over. Each is named
// NODELIST.ddd by its day number; an issue whose day number an earlier
// issue of the series already took (they come round again after some
// years) is named NODELIST.yyyy.ddd instead, so one NODELIST.* wildcard
// matches every issue and their first lines give the order.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace {

// splitmix64: small, fast and the same everywhere (the standard library's
// distributions are not portable across implementations).
struct Random {
    std::uint64_t state;
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>((Next() >> 32) % n); }
    // lo .. hi
    int Between(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<std::uint32_t>(hi - lo + 1))); }
    bool Chance(int percent) { return Below(100) < static_cast<std::uint32_t>(percent); }
    template <std::size_t N>
    const char* Pick(const char* const (&list)[N]) { return list[Below(N)]; }
};

const char* const NameStart[] = {
    "Amber", "Ash", "Birch", "Blue", "Brass", "Bright", "Cedar", "Cinder", "Cobalt", "Copper", "Crystal",
    "Dark", "Dawn", "Deep", "Dusk", "Ember", "Far", "Fern", "Frost", "Glass", "Gold", "Granite", "Green",
    "Grey", "Harbor", "Hidden", "High", "Iron", "Ivory", "Jade", "Lantern", "Lone", "Lost", "Lunar",
    "Maple", "Marble", "Mist", "Moon", "North", "Oak", "Old", "Onyx", "Pale", "Pine", "Quiet", "Raven",
    "Red", "River", "Rusty", "Salt", "Shadow", "Silent", "Silver", "Slate", "Snow", "South", "Star",
    "Stone", "Storm", "Sun", "Swift", "Thunder", "Tin", "Twin", "Velvet", "Violet", "West", "Wild",
    "Willow", "Wind", "Winter", "Wolf"};
const char* const NameMiddle[] = {
    "Anchor", "Bay", "Bridge", "Brook", "Canyon", "Castle", "Cave", "Cove", "Creek", "Crossing", "Dale",
    "Dragon", "Falcon", "Field", "Forge", "Fort", "Garden", "Gate", "Glen", "Grove", "Hall", "Haven",
    "Hill", "Hollow", "Island", "Keep", "Lake", "Light", "Meadow", "Mill", "Mountain", "Oasis", "Orchard",
    "Owl", "Peak", "Pier", "Point", "Port", "Ridge", "Rock", "Station", "Tower", "Valley", "Vault",
    "Well", "Wharf", "Wood", "Yard"};
const char* const NameEnd[] = {
    "BBS", "BBS", "BBS", "Online", "Systems", "Net", "Link", "Exchange", "Board", "Connection", "Line",
    "Point", "Hub", "Mail", "Depot", "Archive", "Library", "Club", "Society", "Express", "Data",
    "Software", "Center", "Forum", "Outpost", "Junction", "Gateway", "Terminal", "Node", "Zone"};
const char* const Town1[] = {
    "Ald", "Ash", "Bel", "Bram", "Brock", "Carn", "Dun", "Ed", "Fal", "Fen", "Gar", "Glen", "Hal", "Har",
    "Kel", "Kings", "Lang", "Lin", "Mar", "Mil", "Nor", "Oak", "Pen", "Ran", "Red", "Ros", "Sal", "Shel",
    "Stan", "Thorn", "Tor", "Wal", "Wen", "Wick", "Wil", "Wyn"};
const char* const Town2[] = {
    "bury", "by", "chester", "dale", "den", "field", "ford", "gate", "ham", "haven", "hurst", "ley",
    "mere", "minster", "moor", "mouth", "port", "stead", "stow", "ton", "vale", "wick", "worth"};
const char* const TownPrefix[] = {"New_", "Old_", "East_", "West_", "North_", "South_", "Upper_", "Lower_",
                                  "Port_", "Mount_", "Lake_", "Saint_"};
const char* const FirstName[] = {
    "Ada", "Alden", "Anika", "Arlo", "Bea", "Bram", "Calla", "Cato", "Dara", "Dorian", "Edda", "Elio",
    "Fenna", "Flint", "Gale", "Gideon", "Greta", "Hollis", "Ines", "Ivo", "Jory", "Juno", "Kasimir",
    "Kira", "Lark", "Lazlo", "Lina", "Lorcan", "Mabel", "Milo", "Nessa", "Nico", "Odile", "Orrin", "Pia",
    "Quill", "Rhea", "Roald", "Sabel", "Silas", "Tamsin", "Teodor", "Una", "Vance", "Vera", "Wendell",
    "Wren", "Yara", "Zeno", "Zora"};
const char* const LastName[] = {
    "Abernick", "Bellwether", "Blackmere", "Brannock", "Calloway", "Corvell", "Dunmore", "Eastwick",
    "Falkner", "Fernsby", "Galloway", "Grimsby", "Hallorann", "Hartigan", "Ivers", "Jessop", "Kettleby",
    "Larkin", "Lockhart", "Marrow", "Merriweather", "Northam", "Oakley", "Orrell", "Pemberton", "Quayle",
    "Ravensworth", "Rookwood", "Salter", "Sheldrake", "Stonebridge", "Thackeray", "Underhill", "Vantreight",
    "Wainwright", "Westerly", "Whitlock", "Yardley", "Zellner", "Van_der_Moor", "O'Farrell", "MacAllister"};
const char* const Flag[] = {
    "CM", "XA", "XW", "XX", "XB", "V32", "V32b", "V42", "V42b", "V34", "VFC", "H16", "HST", "ZYX", "MNP",
    "MO", "LO", "IBN", "ITN", "IFC", "INA:bbs.invalid", "U", "ENC", "NEC", "REC", "#01", "#02", "#09",
    "#21", "Z19", "H14", "X75", "ISDN", "V110L", "V120L", "PEP", "CSP", "V32T", "ZYX", "MAX"};
const char* const UserFlag[] = {"U,ENC", "U,NEC", "U,REC", "U,SDS", "U,ZEC", "U,V34+", "U,TCP", "U,Gate"};

struct Country {
    const char* code;   // telephone prefix
    const char* suffix; // location suffix
};
// The telephone prefixes of each zone: several country codes, as a real
// zone holds.
const Country ZoneCountries[6][6] = {
    {{"1", "QA"}, {"1", "QB"}, {"1", "QC"}, {"1", "QD"}, {"1", "QE"}, {"1", "QF"}},
    {{"49", "DE"}, {"44", "UK"}, {"7", "RU"}, {"31", "NL"}, {"46", "SE"}, {"39", "IT"}},
    {{"61", "AU"}, {"64", "NZ"}, {"61", "AU"}, {"61", "AU"}, {"64", "NZ"}, {"61", "AU"}},
    {{"55", "BR"}, {"54", "AR"}, {"56", "CL"}, {"57", "CO"}, {"58", "VE"}, {"598", "UY"}},
    {{"27", "ZA"}, {"254", "KE"}, {"263", "ZW"}, {"27", "ZA"}, {"20", "EG"}, {"234", "NG"}},
    {{"886", "TW"}, {"852", "HK"}, {"65", "SG"}, {"81", "JP"}, {"82", "KR"}, {"60", "MY"}}};
const char* const ZoneTitle[6] = {"North_Quadrant", "Middle_Lands", "Southern_Seas", "West_Coast",
                                  "Savanna_Coast", "Eastern_Rim"};

// The CRC-16 of the lines after the first (polynomial 1021h, initial 0),
// a table byte by byte: kept apart from the program's own, which the lists
// check.
struct ListCrc {
    std::uint16_t table[256];
    std::uint16_t crc = 0;
    ListCrc() {
        for (unsigned b = 0; b < 256; ++b) {
            std::uint16_t c = static_cast<std::uint16_t>(b << 8);
            for (int bit = 0; bit < 8; ++bit) c = static_cast<std::uint16_t>((c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1);
            table[b] = c;
        }
    }
    void Add(std::string_view bytes) {
        for (unsigned char b : bytes) crc = static_cast<std::uint16_t>((crc << 8) ^ table[((crc >> 8) ^ b) & 0xFF]);
    }
};

struct Writer {
    std::FILE* out;   // null: the lines go to `captured`
    std::uint64_t written = 0;
    std::string line;
    ListCrc crc;
    long firstLineEnd = 0;   // where the first line's CR LF begins
    std::string captured;
    void Emit() {
        line += "\r\n";
        if (out == nullptr) {
            captured += line;
        } else {
            std::fwrite(line.data(), 1, line.size(), out);
        }
        if (written > 0) {
            crc.Add(line);
        } else {   // the first line is not counted
            firstLineEnd = static_cast<long>(line.size() - 2);
        }
        written += line.size();
        line.clear();
    }
};

struct Generator {
    Random rnd;
    Writer w;
    std::uint64_t target;
    int zoneKind = 0;     // 0..5: which telephone and name style the zone uses
    int zone = 0;
    int lines = 0;

    bool Full() const { return w.written >= target; }

    void SystemName() {
        std::string& s = w.line;
        int shape = rnd.Between(0, 9);
        if (shape < 2) {
            s += "The_";
            s += rnd.Pick(NameStart);
            s += '_';
            s += rnd.Pick(NameMiddle);
        } else if (shape < 7) {
            s += rnd.Pick(NameStart);
            s += rnd.Chance(50) ? "_" : "";
            s += rnd.Pick(NameMiddle);
            s += '_';
            s += rnd.Pick(NameEnd);
        } else if (shape < 9) {
            s += rnd.Pick(NameStart);
            s += '_';
            s += rnd.Pick(NameMiddle);
            s += '_';
            s += rnd.Pick(NameEnd);
            if (rnd.Chance(40)) {
                s += "_#";
                s += std::to_string(rnd.Between(2, 9));
            }
        } else {
            s += rnd.Pick(LastName);
            s += "'s_";
            s += rnd.Pick(NameMiddle);
        }
    }
    void Town() {
        std::string& s = w.line;
        if (rnd.Chance(12)) s += rnd.Pick(TownPrefix);
        s += rnd.Pick(Town1);
        s += rnd.Pick(Town2);
    }
    void Location(const Country& c) {
        Town();
        w.line += '_';
        w.line += c.suffix;
    }
    void Sysop() {
        w.line += rnd.Pick(FirstName);
        if (rnd.Chance(8)) {
            w.line += '_';
            w.line += static_cast<char>('A' + rnd.Below(26));
            w.line += '.';
        }
        w.line += '_';
        w.line += rnd.Pick(LastName);
    }
    void Digits(int n) {
        for (int i = 0; i < n; ++i) w.line += static_cast<char>('0' + rnd.Below(10));
    }
    void Phone(const Country& c) {
        if (rnd.Chance(3)) {
            w.line += "-Unpublished-";
            return;
        }
        w.line += c.code;
        w.line += '-';
        if (c.code[0] == '1' && c.code[1] == '\0') {
            Digits(3);
            w.line += "-555-";
            Digits(4);
        } else {
            Digits(rnd.Between(1, 3));
            w.line += '-';
            Digits(rnd.Between(3, 4));
            w.line += '-';
            Digits(rnd.Between(3, 4));
        }
    }
    void Speed() {
        static const char* const speeds[] = {"300", "1200", "2400", "2400", "9600", "9600", "9600", "9600",
                                             "9600", "9600", "9600", "14400", "14400", "19200", "28800",
                                             "28800", "33600", "33600"};
        w.line += rnd.Pick(speeds);
    }
    void Flags(bool boss) {
        int n = rnd.Between(2, 9);
        std::uint64_t used = 0;
        for (int i = 0; i < n; ++i) {
            std::uint32_t k = rnd.Below(sizeof Flag / sizeof Flag[0]);
            if (used & (1ull << k)) continue;
            used |= 1ull << k;
            w.line += ',';
            w.line += Flag[k];
        }
        if (rnd.Chance(10)) {
            w.line += ',';
            w.line += rnd.Pick(UserFlag);
        }
        if (boss) {
            // The boss address this coordinator's point list hangs off.
            w.line += ",UBOSS:";
            w.line += std::to_string(zone);
            w.line += ':';
            w.line += std::to_string(rnd.Between(100, 9999));
            w.line += '/';
            w.line += std::to_string(rnd.Between(1, 999));
            if (rnd.Chance(50)) w.line += ",U,PNT";
        }
    }
    // keyword,number,system,location,sysop,phone,speed,flags
    void Entry(std::string_view keyword, int number, bool boss = false) {
        const Country& c = ZoneCountries[zoneKind][rnd.Below(6)];
        w.line += keyword;
        w.line += ',';
        w.line += std::to_string(number);
        w.line += ',';
        SystemName();
        w.line += ',';
        Location(c);
        w.line += ',';
        Sysop();
        w.line += ',';
        Phone(c);
        w.line += ',';
        Speed();
        Flags(boss);
        w.Emit();
    }
    void Comment(std::string_view kind, std::string_view text) {
        w.line += kind;
        w.line += text;
        w.Emit();
    }

    void Header(int day) {
        std::string first = " Benchmark Network Nodelist for Friday, December 27, 1996 -- Day number ";
        first += std::to_string(day);
        first += " : 00000";   // the CRC, written when the list is complete
        Comment(";A", first);
        Comment(";A", "");
        Comment(";A", " This list is generated for benchmarks; every name, place and number in it");
        Comment(";A", " is invented. It keeps the shape of a weekly issue: zones, regions, nets,");
        Comment(";A", " hubs, private, held and down systems, and the occasional point list.");
        Comment(";A", "");
        for (int i = 0; i < 12; ++i) {
            std::string text = " ";
            for (int k = rnd.Between(6, 11); k > 0; --k) {
                text += rnd.Pick(NameMiddle);
                text += ' ';
            }
            Comment(";A", text);
        }
        Comment(";A", "");
    }

    // Nodes of one net (or of a zone or region), with hubs every few
    // nodes and the odd Pvt, Hold and Down system.
    void Nodes(int count) {
        int number = 1;
        int nextHub = rnd.Between(0, 2) == 0 ? 0 : rnd.Between(8, 25);
        for (int i = 0; i < count && !Full(); ++i) {
            if (i == nextHub) {
                int hubNumber = (number + 99) / 100 * 100;
                Entry("Hub", hubNumber == 0 ? 100 : hubNumber);
                number = (hubNumber == 0 ? 100 : hubNumber) + 1;
                nextHub = i + rnd.Between(12, 30);
                continue;
            }
            int kind = rnd.Below(1000);
            const char* keyword = "";
            if (kind < 33) keyword = "Down";
            else if (kind < 51) keyword = "Pvt";
            else if (kind < 66) keyword = "Hold";
            Entry(keyword, number);
            if (rnd.Chance(1)) {
                // A point of the node, written with the Point keyword.
                for (int p = rnd.Between(1, 3), k = 1; k <= p; ++k) Entry("Point", k);
            }
            if (rnd.Chance(1)) Comment(";S", " Node moved to a new line; new number pending");
            number += rnd.Chance(80) ? 1 : rnd.Between(2, 12);
        }
    }
    int NetSize() {
        // Most nets are small; a few are large, one in a hundred very large.
        int roll = rnd.Below(100);
        if (roll < 60) return rnd.Between(3, 25);
        if (roll < 90) return rnd.Between(25, 90);
        if (roll < 99) return rnd.Between(90, 300);
        return rnd.Between(500, 760);
    }
    void PointList(int net) {
        // A boss and its points: a boss line names the node whose points follow.
        w.line += "Boss,";
        w.line += std::to_string(zone);
        w.line += ':';
        w.line += std::to_string(net);
        w.line += '/';
        w.line += std::to_string(rnd.Between(1, 300));
        w.Emit();
        for (int p = rnd.Between(1, 6), k = 1; k <= p; ++k) Entry("", k);
    }

    void Zone() {
        ++zone;
        zoneKind = (zone - 1) % 6;
        Comment(";S", "");
        {
            w.line += "Zone,";
            w.line += std::to_string(zone);
            w.line += ',';
            w.line += ZoneTitle[zoneKind];
            if (zone > 6) {
                w.line += '_';
                w.line += std::to_string(zone);
            }
            w.line += ',';
            Location(ZoneCountries[zoneKind][0]);
            w.line += ',';
            Sysop();
            w.line += ',';
            Phone(ZoneCountries[zoneKind][0]);
            w.line += ",9600,CM,XA,V34,V32b,V42b";
            w.Emit();
        }
        Comment(";S", " Zone coordinator's own nodes follow");
        Nodes(rnd.Between(3, 12));
        int regions = rnd.Between(6, 16);
        int net = 100;
        int region = 9;
        for (int r = 0; r < regions && !Full(); ++r) {
            region += rnd.Between(1, 5);
            Comment(";S", "");
            Entry("Region", region, rnd.Chance(10));
            Nodes(rnd.Between(1, 8));
            int hosts = rnd.Between(4, 18);
            for (int h = 0; h < hosts && !Full(); ++h) {
                net += rnd.Between(1, 20);
                if (net > 65000) net = 100;
                Comment(";", "");
                Entry("Host", net, rnd.Chance(6));
                Nodes(NetSize());
                if (rnd.Chance(2)) PointList(net);
            }
        }
    }

    void Run(int day) {
        Header(day);
        while (!Full()) Zone();
        Comment(";E", " End of list");
        if (w.out) std::fputc(0x1A, w.out);
        ++w.written;
    }
};

// --- a weekly series -----------------------------------------------------

struct SeriesLine {
    std::string text;       // without its line end
    bool node = false;      // a node of a net that may change (no points follow it, no pointlist)
    bool present = true;    // listed in the issue being written
};

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

std::string Joined(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += fields[i];
    }
    return out;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

struct SeriesDate {
    int year = 1990, dayOfYear = 5;   // Friday, January 5, 1990
    void NextWeek() {
        dayOfYear += 7;
        int days = LeapYear(year) ? 366 : 365;
        if (dayOfYear > days) {
            dayOfYear -= days;
            ++year;
        }
    }
    std::string Text() const {
        static const char* const Months[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
        int lengths[] = {31, LeapYear(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        int month = 0, day = dayOfYear;
        while (day > lengths[month]) day -= lengths[month++];
        return std::string("Friday, ") + Months[month] + " " + std::to_string(day) + ", " + std::to_string(year);
    }
};

struct Series {
    Random rnd;
    std::vector<SeriesLine> lines;
    std::vector<std::size_t> removed;   // positions of nodes taken out, to be listed again
    int added = 0;
    int nodes = 0;

    // A present (or, with present false, a removed) node line, or none.
    long PickNode(bool present = true) {
        if (lines.empty()) return -1;
        for (int tries = 0; tries < 200; ++tries) {
            std::size_t i = rnd.Below(static_cast<std::uint32_t>(lines.size()));
            if (lines[i].node && lines[i].present == present) return static_cast<long>(i);
        }
        return -1;
    }
    void SetField(std::size_t i, std::size_t field, const std::string& value) {
        std::vector<std::string> f = Fields(lines[i].text);
        if (f.size() <= field) return;
        f[field] = value;
        lines[i].text = Joined(f);
    }

    void Week() {
        const int scale = std::max(1, nodes / 4000);
        for (int n = rnd.Between(1, 3) * scale; n > 0; --n) {   // added
            long at = PickNode();
            if (at < 0) break;
            std::vector<std::string> f = Fields(lines[static_cast<std::size_t>(at)].text);
            f[0] = "";
            f[1] = std::to_string(20000 + added++ % 40000);
            f[4] = std::string(FirstName[rnd.Below(sizeof FirstName / sizeof FirstName[0])]) + "_" +
                   LastName[rnd.Below(sizeof LastName / sizeof LastName[0])];
            SeriesLine line{Joined(f), true, true};
            lines.insert(lines.begin() + at + 1, line);
            for (std::size_t& r : removed)
                if (r > static_cast<std::size_t>(at)) ++r;
        }
        for (int n = rnd.Between(1, 3) * scale; n > 0; --n) {   // removed
            long at = PickNode();
            if (at < 0) break;
            lines[static_cast<std::size_t>(at)].present = false;
            removed.push_back(static_cast<std::size_t>(at));
        }
        if (!removed.empty() && rnd.Chance(30)) {   // listed again
            std::size_t k = rnd.Below(static_cast<std::uint32_t>(removed.size()));
            lines[removed[k]].present = true;
            removed.erase(removed.begin() + static_cast<long>(k));
        }
        for (int n = rnd.Between(1, 3) * scale; n > 0; --n) {   // a new sysop
            long at = PickNode();
            if (at < 0) break;
            SetField(static_cast<std::size_t>(at), 4,
                     std::string(FirstName[rnd.Below(sizeof FirstName / sizeof FirstName[0])]) + "_" +
                         LastName[rnd.Below(sizeof LastName / sizeof LastName[0])]);
        }
        for (int n = scale; n > 0; --n) {   // a new telephone
            long at = PickNode();
            if (at < 0) break;
            std::vector<std::string> f = Fields(lines[static_cast<std::size_t>(at)].text);
            if (f.size() > 5 && f[5].size() > 4) {
                f[5].back() = static_cast<char>('0' + rnd.Below(10));
                f[5][f[5].size() - 2] = static_cast<char>('0' + rnd.Below(10));
                lines[static_cast<std::size_t>(at)].text = Joined(f);
            }
        }
        for (int n = rnd.Between(1, 3) * scale; n > 0; --n) {   // a flag added or taken away
            long at = PickNode();
            if (at < 0) break;
            std::vector<std::string> f = Fields(lines[static_cast<std::size_t>(at)].text);
            if (f.size() > 8 && rnd.Chance(50)) {
                f.erase(f.begin() + 7 + rnd.Below(static_cast<std::uint32_t>(f.size() - 7)));
            } else {
                std::string flag = Flag[rnd.Below(sizeof Flag / sizeof Flag[0])];
                if (std::find(f.begin() + static_cast<long>(std::min<std::size_t>(7, f.size())), f.end(), flag) == f.end())
                    f.push_back(flag);
            }
            lines[static_cast<std::size_t>(at)].text = Joined(f);
        }
        for (int n = rnd.Between(1, 2) * scale; n > 0; --n) {   // Down or Hold, or back
            long at = PickNode();
            if (at < 0) break;
            std::vector<std::string> f = Fields(lines[static_cast<std::size_t>(at)].text);
            f[0] = f[0].empty() ? (rnd.Chance(60) ? "Down" : "Hold") : "";
            lines[static_cast<std::size_t>(at)].text = Joined(f);
        }
        for (int n = scale; n > 0; --n) {   // a node moved to another place in its net
            long at = PickNode();
            if (at < 0 || static_cast<std::size_t>(at) + 1 >= lines.size()) break;
            SeriesLine& next = lines[static_cast<std::size_t>(at) + 1];
            if (next.node && next.present) std::swap(lines[static_cast<std::size_t>(at)].text, next.text);
        }
    }

    bool Write(const std::string& path, const SeriesDate& date) const {
        std::string body;
        for (const SeriesLine& l : lines) {
            if (!l.present) continue;
            body += l.text;
            body += "\r\n";
        }
        ListCrc crc;
        crc.Add(body);
        char digits[6];
        std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(crc.crc));
        std::string first = ";A Benchmark Network Nodelist for " + date.Text() + " -- Day number " +
                            std::to_string(date.dayOfYear) + " : " + digits + "\r\n";
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) {
            std::perror(path.c_str());
            return false;
        }
        bool ok = std::fwrite(first.data(), 1, first.size(), out) == first.size() &&
                  std::fwrite(body.data(), 1, body.size(), out) == body.size() && std::fputc(0x1A, out) != EOF;
        if (std::fclose(out) != 0) ok = false;
        if (!ok) std::perror(path.c_str());
        return ok;
    }
};

int WriteSeries(const std::string& dir, long weeks, std::uint64_t target, std::uint64_t seed) {
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        std::perror(dir.c_str());
        return 1;
    }
    // The first issue's network, made as a single list is.
    Generator g{Random{seed}, Writer{nullptr, 0, std::string(), ListCrc(), 0, std::string()}, target};
    g.Run(5);
    Series s{Random{seed ^ 0x5EED5EEDull}, {}, {}, 0, 0};
    const std::string& text = g.w.captured;
    std::size_t at = text.find("\r\n") + 2;   // the first line is written for each issue
    bool inPointlist = false;
    bool bossNet = false;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        SeriesLine line{text.substr(at, end - at), false, true};
        at = end + 2;
        std::string keyword = line.text.substr(0, line.text.find(','));
        if (keyword == "Boss") inPointlist = true;
        if (keyword == "Zone" || keyword == "Region" || keyword == "Host") {
            inPointlist = false;
            bossNet = keyword == "Host" && line.text.find(",UBOSS:") != std::string::npos;
        }
        // The nodes of a net whose host names a boss are that boss's
        // points: Point lines there would give two entries one address, so
        // the series, whose every issue must be a good one, leaves them out.
        if (keyword == "Point" && bossNet) continue;
        line.node = !inPointlist && line.text[0] != ';' &&
                    (keyword.empty() || keyword == "Pvt" || keyword == "Hold" || keyword == "Down");
        if (keyword == "Point" && !s.lines.empty()) s.lines.back().node = false;   // a node with points stays
        s.nodes += line.node;
        s.lines.push_back(std::move(line));
    }
    SeriesDate date;
    std::vector<int> taken(400, 0);
    for (long week = 0; week < weeks; ++week) {
        if (week > 0) {
            s.Week();
            date.NextWeek();
        }
        char day[16];
        std::snprintf(day, sizeof day, "%03d", date.dayOfYear);
        std::string name = dir + "/NODELIST.";
        if (taken[static_cast<std::size_t>(date.dayOfYear)]++) name += std::to_string(date.year) + ".";
        if (!s.Write(name + day, date)) return 1;
    }
    return 0;
}

}  // namespace

// gen_nodelist --crc FILE: writes the CRC of the bytes after FILE's first
// line (up to a Ctrl-Z; CR LF line ends, as generated) over the five digits
// that end its first line, for lists put together from other lists.
int StampCrc(const char* path) {
    std::FILE* f = std::fopen(path, "r+b");
    if (!f) {
        std::perror(path);
        return 1;
    }
    ListCrc crc;
    long firstLineEnd = -1, at = 0;
    static char buffer[1 << 16];
    std::size_t got;
    bool end = false;
    while (!end && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        std::string_view bytes(buffer, got);
        if (firstLineEnd < 0) {
            std::size_t lf = bytes.find('\n');
            if (lf == std::string_view::npos) {
                at += static_cast<long>(got);
                continue;
            }
            firstLineEnd = at + static_cast<long>(lf) - (lf > 0 && bytes[lf - 1] == '\r' ? 1 : 0);
            bytes.remove_prefix(lf + 1);
        }
        std::size_t z = bytes.find('\x1A');
        if (z != std::string_view::npos) {
            bytes = bytes.substr(0, z);
            end = true;
        }
        crc.Add(bytes);
        at += static_cast<long>(got);
    }
    char digits[6];
    std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(crc.crc));
    if (firstLineEnd < 5 || std::fseek(f, firstLineEnd - 5, SEEK_SET) != 0 || std::fwrite(digits, 1, 5, f) != 5 ||
        std::fclose(f) != 0) {
        std::perror(path);
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--crc") == 0) return StampCrc(argv[2]);
    if (argc >= 5 && argc <= 6 && std::strcmp(argv[1], "--series") == 0) {
        long weeks = std::strtol(argv[3], nullptr, 10);
        double mb = std::strtod(argv[4], nullptr);
        if (weeks < 1 || weeks > 100000 || !(mb > 0) || mb > 4000) {
            std::fprintf(stderr, "%s: 1 to 100000 weeks and 0 to 4000 MB\n", argv[0]);
            return 2;
        }
        return WriteSeries(argv[2], weeks, static_cast<std::uint64_t>(mb * 1e6),
                           argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1996);
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT SIZE_MB [SEED] | --crc FILE | --series DIR WEEKS SIZE_MB [SEED]\n",
                     argv[0]);
        return 2;
    }
    double megabytes = std::strtod(argv[2], nullptr);
    if (!(megabytes > 0) || megabytes > 4000) {
        std::fprintf(stderr, "%s: size must be between 0 and 4000 MB\n", argv[0]);
        return 2;
    }
    std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1996;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    static char buffer[1 << 16];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    Generator g{Random{seed}, Writer{out, 0, std::string(), ListCrc(), 0, std::string()}, static_cast<std::uint64_t>(megabytes * 1e6)};
    g.Run(362);
    // The CRC in place of the zeros at the end of the first line.
    char digits[6];
    std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(g.w.crc.crc));
    long firstLineEnd = g.w.firstLineEnd;
    if (firstLineEnd < 5 || std::fseek(out, firstLineEnd - 5, SEEK_SET) != 0 || std::fwrite(digits, 1, 5, out) != 5) {
        std::perror(argv[1]);
        return 1;
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
