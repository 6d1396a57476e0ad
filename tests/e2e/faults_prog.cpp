// Helper of the fault tests: runs the program's own start-up path and the
// browser's loaders headless (an in-memory screen, a test clock) on the
// home folder that ORBLEX_HOME names, and prints what they did as plain
// text, one line each, so that a shell test can compare it.
//
//   faults_prog start             the start's index check and compile:
//                                 "compiled" or "current", then the exit code
//   faults_prog zones             LoadZones: "zone N file F offset O sysop|system"
//   faults_prog nets Z            LoadNetsOfZone(Z, any file): "net N kind K ..."
//   faults_prog nodes Z N         LoadNodesOfNet(Z, N, any file): the count,
//                                 then the first and the last entry
//   faults_prog generate FILE ZONES REGIONS NETS NODES
//                                 writes a nodelist of that shape (REGIONS
//                                 per zone, NETS per region, NODES per net),
//                                 CR LF line ends and a Ctrl-Z at the end
//
// The configuration is ProgramDir + "orblex.cfg" (not the helper's own name).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalog/index_scan.h"
#include "catalog/levels.h"
#include "compile_window/compile_window.h"
#include "compiler/compiler.h"
#include "driver/startup.h"
#include "input/startup.h"
#include "input/keys.h"
#include "input/timer.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/terminal.h"
#include "screen/console.h"
#include "screen/video.h"
#include "screen/windows.h"

using namespace orblex;

namespace {
bool Compiled = false;
void MarkCompiled() { Compiled = true; }

void StartHeadlessUnits() {
    StartHeadless(80, 25);
    RunStartupSteps();
    InitVideo();
    // Waits end without real time passing: the closing pause of the compile
    // window is 5 seconds of test clock.
    SetTestClock(12 * 360000);
    SetTestClockIdleStep(10);
}

bool ReadHomeConfiguration() {
    SetProgramDir(Config());
    std::string problem;
    if (!ReadConfigurationFrom(Config(), Config().ProgramDir + "orblex.cfg", problem)) {
        std::printf("no configuration in %s\n", Config().ProgramDir.c_str());
        return false;
    }
    return true;
}

// Names are printed with every byte below 20h or at 7Fh and above as \xNN,
// so the output is plain text whatever the nodelist holds.
std::string Shown(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c >= 0x7F || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void PrintEntry(const char* what, const BrowserEntry& e) {
    std::printf("%s %u kind %u file %u offset %d %s|%s\n", what, e.Number, static_cast<unsigned>(e.Kind), e.FileNumber,
                e.LineOffset, Shown(e.SysopName.view()).c_str(), Shown(e.SystemName.view()).c_str());
}

int Generate(const char* path, int zones, int regions, int nets, int nodes) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::perror(path);
        return 1;
    }
    for (int z = 1; z <= zones; ++z) {
        std::fprintf(f, "Zone,%d,Zone_%d_Coordination,Somewhere,Zed_Coordinator_%d,1-555-%04d,9600,CM,XA\r\n", z, z, z, z);
        for (int r = 1; r <= regions; ++r) {
            int region = z * 100 + r;
            std::fprintf(f, "Region,%d,Region_%d,Place,Rex_Regional_%d,1-555-1%03d,9600,CM\r\n", region, region, region, r);
            for (int h = 1; h <= nets; ++h) {
                int net = region * 100 + h;
                std::fprintf(f, "Host,%d,Net_%d,City,Hal_Host_%d,44-20-555-%04d,9600,CM,XA\r\n", net, net, net, h % 10000);
                for (int k = 1; k <= nodes; ++k)
                    std::fprintf(f, ",%d,Node_%d_BBS,Town_%d,Sysop_Name_%d,49-30-555-%04d,9600,CM,XA,V32B\r\n", k, k,
                                 k % 97, k, k % 10000);
            }
        }
    }
    std::fputc(0x1A, f);
    return std::fclose(f) == 0 ? 0 : 1;
}

struct Browser {
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(IndexBlockRecords * IndexRecordSize);
    EntryList list;
    IndexScan scan;
    Browser() {
        scan.fileName = IndexFileName(Config());
        scan.blockBuffer = block.data();
    }
};

}  // namespace

int Run(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: faults_prog start|zones|nets Z|nodes Z N|generate FILE Z R N K\n");
        return 2;
    }
    std::string command = argv[1];
    if (command == "generate" && argc == 7)
        return Generate(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    StartHeadlessUnits();
    if (!ReadHomeConfiguration()) return 1;

    if (command == "start") {
        CompileWindowHooks().CompileWindowShown = &MarkCompiled;
        CompileNodelists(Config(), false);
        std::printf("%s\n", Compiled ? "compiled" : "current");
        return 0;
    }
    Browser b;
    if (command == "zones") {
        LoadZones(Config(), b.list, b.scan);
        std::printf("count %u\n", b.list.Count);
        for (std::uint32_t i = 1; i <= b.list.Count; ++i) PrintEntry("zone", b.list[i]);
        return 0;
    }
    if (command == "nets" && argc == 3) {
        LoadNetsOfZone(Config(), b.list, b.scan, static_cast<std::uint16_t>(std::atoi(argv[2])), 0);
        std::printf("count %u\n", b.list.Count);
        for (std::uint32_t i = 1; i <= b.list.Count; ++i) PrintEntry("net", b.list[i]);
        std::printf("windows open %u\n", OpenWindows().WindowDepth);
        return 0;
    }
    if (command == "nodes" && argc == 4) {
        LoadNodesOfNet(Config(), b.list, b.scan, static_cast<std::uint16_t>(std::atoi(argv[2])),
                       static_cast<std::uint16_t>(std::atoi(argv[3])), 0);
        std::printf("count %u\n", b.list.Count);
        if (b.list.Count > 0) {
            PrintEntry("first", b.list[1]);
            PrintEntry("last", b.list[b.list.Count]);
        }
        return 0;
    }
    std::fprintf(stderr, "unknown command %s\n", command.c_str());
    return 2;
}

// A stop thrown below ends here, as in the program's own main.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const ProgramStop& stop) {
        return FinishStop(stop);
    }
}
