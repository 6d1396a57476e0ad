// --export: binkd's node lines from the binkp flags, and CSV rows quoted
// as RFC 4180 asks.
#include <gtest/gtest.h>

#include <string>

#include "driver/query_commands.h"
#include "tests/unit/test_driver_entries.h"

using namespace orblex;

namespace {

// Checks two output forms of a found entry, the node line for binkd and the CSV row. Each test
// walks a table of raw nodelist lines, makes a FoundEntry of each with EntryOf, pairs it with an
// EntrySource that says which nodelist it came from, and compares the whole returned text, line
// ending included. The cases share no state, so a new one needs only a row in its table.
struct BinkdCase {
    const char* what;
    std::string line;
    NodeAddress address;
    EntryKind kind;
    std::string domain;
    std::string expected;   // empty: no node line
};

// The host may stand in IBN, in INA or in the system name, and a port given in IBN follows it
// unless it is 24554: IBN:24556 with INA:i.example.net gives i.example.net:24556, while IBN:24554
// gives the bare host. Pvt and Hold entries get a line, but a Down entry gets none even though its
// IBN names a host.
TEST(BinkdNodeLine, Table) {
    const BinkdCase cases[] = {
        {"the host in IBN", ",854,Glacier,Town,S,1-1,9600,IBN:many-glacier.dtdns.net", {2, 292, 854, 0},
         EntryKind::Node, "", "node 2:292/854 many-glacier.dtdns.net -\n"},
        {"the domain where named", ",854,Glacier,Town,S,1-1,9600,IBN:many-glacier.dtdns.net", {2, 292, 854, 0},
         EntryKind::Node, "fidonet", "node 2:292/854@fidonet many-glacier.dtdns.net -\n"},
        {"a port of its own after the host", ",1,S,T,O,1-1,9600,IBN:h.example.net:24555", {2, 5020, 1, 0},
         EntryKind::Node, "", "node 2:5020/1 h.example.net:24555 -\n"},
        {"IBN with a port, host from INA", ",1,S,T,O,1-1,9600,IBN:24556,INA:i.example.net", {2, 5020, 1, 0},
         EntryKind::Node, "", "node 2:5020/1 i.example.net:24556 -\n"},
        {"the default port is not written", ",1,S,T,O,1-1,9600,INA:i.example.net,IBN:24554", {2, 5020, 1, 0},
         EntryKind::Node, "", "node 2:5020/1 i.example.net -\n"},
        {"a system name that reads as a host", "Hold,1,bbs.example.org,T,O,1-1,9600,IBN", {2, 5020, 1, 0},
         EntryKind::Hold, "", "node 2:5020/1 bbs.example.org -\n"},
        {"a Pvt entry with IBN", "Pvt,2,S,T,O,-Unpublished-,9600,IBN:p.example.net", {2, 5020, 2, 0}, EntryKind::Pvt,
         "", "node 2:5020/2 p.example.net -\n"},
        {"a point", ",8,P,T,O,1-1,9600,IBN:pt.example.net", {2, 5020, 447, 8}, EntryKind::Node, "",
         "node 2:5020/447.8 pt.example.net -\n"},
        {"a host line", "Host,5020,N,T,O,1-1,9600,CM,IBN:net.example.net", {2, 5020, 0, 0}, EntryKind::Net, "",
         "node 2:5020/0 net.example.net -\n"},
        {"IBN without any host", ",3,No_Host,T,O,1-1,9600,IBN", {2, 5020, 3, 0}, EntryKind::Node, "", ""},
        {"no IBN: telnet only", ",4,S,T,O,1-1,9600,ITN:t.example.net", {2, 5020, 4, 0}, EntryKind::Node, "", ""},
        {"a modem node", ",5,S,T,O,1-1,9600,V34", {2, 5020, 5, 0}, EntryKind::Node, "", ""},
        {"a down entry", "Down,6,S,T,O,1-1,9600,IBN:d.example.net", {2, 5020, 6, 0}, EntryKind::Down, "", ""},
    };
    for (const BinkdCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the domain changes from case to case: fidonet puts @fidonet after the address, an
        // empty one adds nothing. The path and line number 12 are set too, yet no expected line
        // holds them.
        EntrySource source{"/l/NODELIST.352", c.domain, "", 0};
        EXPECT_EQ(BinkdNodeLine(EntryOf(c.line, c.address, c.kind, 12), source), c.expected);
    }
}

struct CsvCase {
    const char* what;
    std::string line;
    std::string expected;
};

TEST(EntryCsvRow, QuotesAsRfc4180Asks) {
    // Underscores become spaces before quoting, so Say_"Hi" is first Say "Hi" and then gets outer
    // quotes and doubled inner ones. Empty flags leave two commas in a row, which keeps the later
    // columns in place.
    const CsvCase cases[] = {
        {"plain fields unquoted", ",1,Sys,Town,Op,49-1-1,9600,",
         "2:5020/1@fidonet,fidonet,2026-12-18,Node,1,Sys,Town,Germany,Op,49-1-1,9600,,/l/NODELIST.352,12\r\n"},
        {"flags with commas quoted", ",1,Sys,Town,Op,49-1-1,9600,CM,IBN",
         "2:5020/1@fidonet,fidonet,2026-12-18,Node,1,Sys,Town,Germany,Op,49-1-1,9600,\"CM,IBN\",/l/NODELIST.352,12\r\n"},
        {"quotes doubled", ",1,Say_\"Hi\",Town,Op,49-1-1,9600,",
         "2:5020/1@fidonet,fidonet,2026-12-18,Node,1,\"Say \"\"Hi\"\"\",Town,Germany,Op,49-1-1,9600,,"
         "/l/NODELIST.352,12\r\n"},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.what);
        EntrySource source{"/l/NODELIST.352", "fidonet", "2026-12-18", 20261218};
        EXPECT_EQ(EntryCsvRow(EntryOf(c.line, {2, 5020, 1, 0}, EntryKind::Node, 12), source), c.expected);
    }
    // The header has to keep the order of the fields in the rows above, 14 in both, and ends in CR
    // LF as they do.
    EXPECT_EQ(std::string(CsvHeader),
              "address,network,issue,kind,number,system,location,country,sysop,phone,speed,flags,nodelist,line\r\n");
}

}  // namespace
