// What G and a start at an address do before the first screen, without a
// terminal, for a whole-process figure of them (bench/lines_figures.sh):
//
//   lines_probe ADDRESS
//
// With ORBLEX_HOME naming a home whose index is current: the address
// resolved as G resolves a full form (ResolveGoto: the lookup and the
// place of the entry found), the nodes of its net loaded as the level the
// browser opens (LoadNodesOfNet), and the card of the entry under the bar
// built (with its line number). Prints the place and the card's line;
// exit 0 when found, 1 when not, 2 on a configuration that cannot be read.
#include <cstdio>
#include <string>
#include <vector>

#include "catalog/card.h"
#include "catalog/goto.h"
#include "catalog/index_scan.h"
#include "catalog/levels.h"
#include "nodelist/config.h"
#include "platform/memory.h"
#include "text/case_map.h"

using namespace orblex;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lines_probe ADDRESS\n");
        return 2;
    }
    InitCaseMap();
    ConfigState& config = Config();
    SetProgramDir(config);
    std::string problem;
    // The home's orblex.cfg, as the program finds it under ORBLEX_HOME.
    if (!ReadConfigurationFrom(config, config.ProgramDir + "orblex.cfg", problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 2;
    }
    GotoAnswer answer = ResolveGoto(config, argv[1], GotoContext{});
    if (!answer.Found) {
        std::fprintf(stderr, "%s\n", answer.Message.c_str());
        return 1;
    }
    const BrowserPlace& place = answer.Place;
    HeapBlock buffer(IndexBlockBytes);
    IndexScan scan;
    scan.fileName = IndexFileName(config);
    scan.blockBuffer = buffer.data();
    EntryList list;
    std::uint32_t index = 0;
    if (place.Level == 3) {
        LoadNodesOfNet(config, list, scan, place.Zone, place.Net, place.FileNumber, place.NetOffset);
        for (std::uint32_t i = 1; i <= list.Count; ++i)
            if (list[i].LineOffset == place.EntryOffset) index = i;
    }
    std::string line = "(no card)";
    if (index != 0) {
        CardSource source{&list, index, argv[1], place.Zone, place.Net, true};
        std::vector<CardLine> lines;
        if (BuildEntryCard(config, source, lines, problem)) {
            for (const CardLine& l : lines)
                if (l.Label == "Line") line = l.Value;
        }
    }
    std::printf("level %u zone %u net %u entry at %d, line %s\n", unsigned{place.Level}, unsigned{place.Zone},
                unsigned{place.Net}, place.EntryOffset, line.c_str());
    return 0;
}
