// Seed inputs of the fuzz targets: the bundled sample nodelists and small
// invented fixtures, each shaped as its target reads its input.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "nodelist/index_files.h"

using namespace orblex;

namespace fuzz_seeds {
const std::string CRLF = "\r\n";

// A string literal with its NUL bytes kept.
template <std::size_t N>
std::string B(const char (&s)[N]) {
    return std::string(s, N - 1);
}

// Nodelists of our own, small, each showing one shape of input.
std::vector<std::string> Nodelists(const std::string& sourceDir) {
    std::vector<std::string> lists;
    std::string dir = sourceDir + "/examples/";
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.rfind("SAMPLE.", 0) == 0 || n.rfind("POINTS.", 0) == 0) names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) lists.push_back(FuzzReadFile(dir + n));

    // The eight-line example of the loaders, with CR LF line ends.
    std::string eight = ";A Eight-line example" + CRLF + "Zone,2,Europe,Paris,Zoe_Coordinator,33-1-555-0100,9600,CM" + CRLF +
                        "Host,280,Lowland_Net,Delft,Hank_Host,31-15-555-0200,9600,XA" + CRLF +
                        ",1,First_BBS,Delft,Nora_Node,31-15-555-0201,2400,MO" + CRLF +
                        "Hub,100,Hub_Hall,Leiden,Hugo_Hub,31-71-555-0300,9600,CM" + CRLF + "; a comment" + CRLF + CRLF +
                        "Pvt,5,Quiet_Place,Gouda,Pia_Private,-Unpublished-,300,XP" + CRLF +
                        "Host,281,Second_Net,Utrecht,Sam_Second,31-30-555-0400,9600,CM,UBOSS:2:280/1027,XA" + CRLF +
                        "\x1A";
    lists.push_back(eight);
    // Line feeds only, regions, a boss flag without a net, mixed keyword case.
    lists.push_back("zone,1,North,Town,Ann_A,1-555-0101,9600\nRegion,10,West,City,Rob_R,1-555-0102,9600,UBOSS:2\n"
                    "HOST,1001,Net,City,Hal_H,1-555-0103,9600\n,1,Node,City,Ned_N,1-555-0104,2400\n"
                    "hold,2,Held,City,Hol_D,1-555-0105,2400\nDown,3,Gone,City,Dan_D,1-555-0106,2400\n");
    // Numbers of every length, a zone of 70000, a keyword with a blank.
    lists.push_back("Zone,70000,Big\r\nZone,abc,None\r\nZone ,3,Blank\r\nHost,99999999999,Huge\r\n ,1,Lead\r\n"
                    "Host,65537,Wrap\r\n,00012,Zeros\r\n");
    // A line of 300 characters, fields of 255 characters, no final line end.
    lists.push_back("Zone,4,Long," + std::string(300, 'L') + CRLF + "Host,400," + std::string(255, 'S') + ",x," +
                    std::string(255, 'N') + CRLF + ",1," + std::string(255, '_') + ",x," + std::string(255, 'o'));
    // Escape sequences and control bytes in the names.
    lists.push_back(std::string("Zone,5,\x1B]2;pwned\x07,Here,\x1B[2J\x1B[?1049l,1-555,9600\r\nHost,500,\x1B[31mRed\x1B[0m,x,\x07\x08\x7F,1,2\r\n") +
                    B(",1,\x00\x01\x02\x1A after the Ctrl-Z\r\n"));
    // A pointlist: Boss lines with and without a zone, a domain, damaged
    // addresses (none, letters, no node, a number above 65535), point
    // lines with and without a keyword.
    lists.push_back("Boss,2:5020/1042\r\n,1,P,Town,Ann_P,-Unpublished-,300\r\nPoint,2,Q,Town,Bo_P,-Unpublished-,300\r\n"
                    "Boss\r\n,1,Lost\r\nBoss,abc\r\nBOSS,5020/7@fido\r\n,abc,R\r\nBoss,2:70000/1\r\nboss,2:5020/\r\n,\r\n");
    // CR alone, LF CR, a Ctrl-Z in the middle.
    lists.push_back("Zone,6,A\rHost,600,B\n\rHost,601,C\r\r\n,1,D\x1AZone,7,Hidden\r\n");
    lists.push_back("");
    return lists;
}

void PutLength(std::string& s, std::size_t n) {
    s += static_cast<char>(n & 0xFF);
    s += static_cast<char>((n >> 8) & 0xFF);
}

// orblex.idx damaged in the ways a disk or a foreign file damages it.
std::vector<std::string> DamagedIndexes(const std::string& idx, std::size_t nodelistSize) {
    std::vector<std::string> out;
    out.push_back(idx);
    if (idx.size() >= IndexRecordSize) {
        out.push_back(idx.substr(0, idx.size() - 3));   // not a multiple of 10
        for (std::uint8_t file : {0, 9, 255}) {
            std::string d = idx;
            for (std::size_t at = 0; at + IndexRecordSize <= d.size(); at += 2 * IndexRecordSize) d[at + 5] = static_cast<char>(file);
            out.push_back(d);
        }
        for (std::int32_t offset : {-1, -2147483647 - 1, static_cast<std::int32_t>(nodelistSize),
                                    static_cast<std::int32_t>(nodelistSize + 100000), 2147483647}) {
            std::string d = idx;
            IndexRecord r = DecodeIndexRecord(reinterpret_cast<const std::uint8_t*>(d.data()));
            r.offset = offset;
            std::uint8_t raw[IndexRecordSize];
            EncodeIndexRecord(r, raw);
            d.replace(0, IndexRecordSize, reinterpret_cast<const char*>(raw), IndexRecordSize);
            out.push_back(d);
        }
        std::string kinds = idx;   // kinds 3 and 255 are no kind at all
        kinds[0] = 3;
        if (kinds.size() >= 2 * IndexRecordSize) kinds[IndexRecordSize] = static_cast<char>(255);
        out.push_back(kinds);
    }
    std::string noise;
    for (int i = 0; i < 97; ++i) noise += static_cast<char>((i * 37 + 11) & 0xFF);
    out.push_back(noise);
    return out;
}
}  // namespace fuzz_seeds

std::vector<std::string> FuzzSeeds(const std::string& target, const std::string& sourceDir) {
    using namespace fuzz_seeds;
    std::vector<std::string> seeds;
    std::vector<std::string> lists = Nodelists(sourceDir);
    if (target == "compiler") {
        seeds = lists;
    } else if (target == "text_file") {
        for (const std::string& l : lists) {
            for (std::uint8_t sizeSel : {0, 3, 150, 255}) {
                std::string s;
                s += static_cast<char>(sizeSel);
                if (sizeSel >= 192) s += static_cast<char>(255);
                std::string ops = B("\x00\x01\x02\x00\x04\x02\x01\x05\x03\x10\x00\x00\x00\x00\x02\x00\x83\x05\x00\x00\x00\x00");
                s += static_cast<char>(ops.size());
                s += ops;
                s += l;
                seeds.push_back(s);
            }
        }
    } else if (target == "nodediff") {
        // A diff and its base: the usual form, LF alone, a list without a
        // last line end, and damaged commands.
        const std::string base = ";A Testnet Nodelist -- Day number 061 : 1\r\nZone,9,Z\r\nHost,100,N\r\n,1,One\r\n;E\r\n";
        auto seed = [&seeds](const std::string& diff, const std::string& list) {
            std::string s;
            s += static_cast<char>(diff.size() >> 8);
            s += static_cast<char>(diff.size() & 0xFF);
            seeds.push_back(s + diff + list);
        };
        const std::string head = ";A Testnet Nodelist -- Day number 061 : 1\r\n";
        seed(head + "D1\r\nA1\r\n;A Testnet Nodelist -- Day number 068 : 2\r\nC2\r\nD1\r\nA1\r\n,2,Two\r\nC1\r\n", base);
        std::string lf = base;
        std::erase(lf, '\r');
        seed(head + "C2\r\nD2\r\nC1\r\n", lf);
        seed(head + "C5\r\n", base.substr(0, base.size() - 2));
        seed(head + "D1\r\nA 2\r\nx\r\n", base);
        seed(head + "C9\r\nQ1\r\n\r\n", base + "\x1A" + "after");
    } else if (target == "config") {
        seeds.push_back("% comment\r\nNODELIST /srv/nl/NODELIST.*\r\n");
        seeds.push_back("nodelist c:\\nl\\nodelist.*\r\n   NODELIST /a/b\r\nNODELIST\t/tab/x\r\nNODELIST=/x\r\nNODELIST\r\n"
                        "%NODELIST X\r\n %NODELIST X\r\n");
        std::string nine;
        for (int i = 1; i <= 9; ++i) nine += "NODELIST /nl/" + std::to_string(i) + " extra words\n";
        seeds.push_back(nine);
        seeds.push_back("NODELIST " + std::string(85, 'p') + "\r\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
                        "NODELIST /late\r\n");
        seeds.push_back("NODELIST /a\x1Anodelist /hidden\r\n");
        seeds.push_back("\x8E\x99\x9A NODELIST\r\nN\x84" "DELIST /x\r\nNODELIST /ok \r\n");
        seeds.push_back("");
    } else if (target == "address") {
        for (const char* a : {"2:280/1.5", "2:280/1.5@fidonet", "2:280/1", "280/1", "1", "", "5000:1/1", "70000:1/1",
                              "65537:1/1", "2:280/1.5.7", "2:/5", "2:280/", "Net 2:280/1 (Hub)", "-1:2/3", "280/1:2",
                              "99999999999:1/1", "1:2/3.4@a@b", "::://///....", "2147483647:2147483648/3"})
            seeds.push_back(a);
        seeds.push_back(std::string(300, '9') + ":1/1");
    } else if (target == "browser_loaders") {
        for (const std::string& l : lists) {
            for (const std::string& idx : DamagedIndexes(FuzzModelIndex(l, 1), l.size())) {
                std::string s;
                PutLength(s, idx.size());
                s += idx;
                s += l;
                seeds.push_back(s);
            }
        }
    }
    return seeds;
}
