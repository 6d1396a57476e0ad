// The browser's hot paths on a headless 80 x 25 screen: on the 1996
// nodelist, SortList on 800 entries in each order, the three level
// loaders, and whole browser sessions driven by queued keys (the first
// screen, and the first screen followed by level changes, whose difference
// is the cost of the level change without presenting it on a terminal);
// on generated lists of the largest shapes (a zone of 5,000 nets, a net of
// 100,000 nodes), the loaders, the sort of 100,000 entries and sessions
// that open those levels.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_support.h"
#include "browser/browser.h"
#include "catalog/index_scan.h"
#include "browser/list_view.h"
#include "catalog/levels.h"
#include "nodelist/config.h"
#include "nodelist/index_files.h"
#include "platform/keyboard.h"
#include "text/strings.h"

using namespace orblex;

namespace {

// The static local runs its lambda once, on the first call, and keeps the answer, so a failed
// preparation is not tried again and each benchmark on the 1996 list skips itself. Google
// Benchmark may enter a benchmark function several times while it settles the iteration count; the
// compile is still paid once, outside the timed loops.
bool Ready() {
    static bool ready = [] {
        std::string path = Nodelist1996();
        if (path.empty()) return false;
        StartHeadlessScreen();
        return PrepareHome(path);
    }();
    return ready;
}

// Ready prepares the home only once, while GeneratedReady switches the shared configuration to
// another home. Whatever reads the 1996 index through Config() therefore calls this after Ready,
// whichever benchmarks ran before.
void Use1996() { UseHome(ORBLEX_BENCH_HOME, {Nodelist1996()}); }

// What a level loader needs, wired together: the scan reads through a pointer into block, so block
// must live as long as scan, and a copied Level would still point into the first one's block. The
// constructor takes the index file name from the configuration in force at that moment, so a Level
// is built only after the wanted home has been selected.
struct Level {
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(IndexBlockBytes);
    EntryList list;
    IndexScan scan;
    Level() {
        scan.fileName = IndexFileName(Config());
        scan.blockBuffer = block.data();
    }
};

// 800 node entries taken across the whole list, so that numbers and names
// come in no order.
std::vector<BrowserEntry> SortInput() {
    std::string all = ReadWholeFile(Nodelist1996());
    std::vector<std::string> nodes;
    std::size_t pos = 0;
    while (pos < all.size()) {
        // A line ends at its CR, and the step of 2 passes the CR and LF. Without a further CR the
        // rest of the text is the last line, and pos lands beyond the size, which ends the loop:
        // in ",1\r\n,2" the ends are 2 and 6, and pos goes 0, 4, 8.
        std::size_t end = all.find('\r', pos);
        if (end == std::string::npos) end = all.size();
        // Node lines are the ones whose first field is empty, so a leading comma picks them out
        // and leaves Zone, Host and comment lines behind. Testing end > pos first passes over
        // empty lines. What is kept is at most 255 characters long.
        if (end > pos && all[pos] == ',') nodes.push_back(all.substr(pos, std::min<std::size_t>(end - pos, 255)));
        pos = end + 2;
    }
    std::vector<BrowserEntry> out;
    if (nodes.empty()) return out;
    std::size_t step = nodes.size() / EntryListSize;
    for (std::size_t k = 0; k < EntryListSize; ++k) {
        const std::string& line = nodes[(k * step + (k * 7919) % step) % nodes.size()];
        BrowserEntry e;
        e.Number = static_cast<std::uint16_t>(StrToNum(CommaField(line, 2)));
        FillEntryNames(e, line);
        out.push_back(e);
    }
    return out;
}

void BM_SortList(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the 1996 nodelist is not present or did not compile");
        return;
    }
    std::vector<BrowserEntry> input = SortInput();
    EntryList list;
    list.Count = static_cast<std::uint32_t>(input.size());
    auto mode = static_cast<std::uint8_t>(state.range(0));
    for (auto _ : state) {
        // SortList works in place, so each pass needs the unsorted entries again; otherwise all
        // passes but the first would measure sorting a sorted list. The copy is made with the
        // clock stopped. Count stays valid because the copy has the same length each time.
        state.PauseTiming();
        list.Entries = input;
        state.ResumeTiming();
        SortList(list, mode, 1, list.Count);
        benchmark::DoNotOptimize(list.Entries[0].Number);
    }
    state.SetLabel(mode == 1 ? "by number" : mode == 2 ? "by sysop name" : "by system name");
}
BENCHMARK(BM_SortList)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_LoadZones(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the 1996 nodelist is not present or did not compile");
        return;
    }
    Use1996();
    Level level;
    for (auto _ : state) {
        // The same list and scan serve all passes, so each load after the first refills a list
        // that is already filled.
        LoadZones(Config(), level.list, level.scan);
        benchmark::DoNotOptimize(level.list.Count);
    }
    // The count left by the last load, reported beside the time to show how many entries that time
    // covers.
    state.counters["entries"] = level.list.Count;
}
BENCHMARK(BM_LoadZones)->Unit(benchmark::kMicrosecond);

void BM_LoadNetsOfZone(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the 1996 nodelist is not present or did not compile");
        return;
    }
    Use1996();
    Level level;
    auto zone = static_cast<std::uint16_t>(state.range(0));
    for (auto _ : state) {
        LoadNetsOfZone(Config(), level.list, level.scan, zone, 0);
        benchmark::DoNotOptimize(level.list.Count);
    }
    state.counters["entries"] = level.list.Count;
}
BENCHMARK(BM_LoadNetsOfZone)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_LoadNodesOfNet(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the 1996 nodelist is not present or did not compile");
        return;
    }
    Use1996();
    Level level;
    auto zone = static_cast<std::uint16_t>(state.range(0));
    auto net = static_cast<std::uint16_t>(state.range(1));
    for (auto _ : state) {
        LoadNodesOfNet(Config(), level.list, level.scan, zone, net, 0);
        benchmark::DoNotOptimize(level.list.Count);
    }
    state.counters["entries"] = level.list.Count;
}
BENCHMARK(BM_LoadNodesOfNet)->Args({2, 5020})->Unit(benchmark::kMicrosecond);

// One browser session on queued keys: Esc at the end leaves it. The
// pause before the details sees the next key waiting and is skipped, so
// the figure is loading, sorting and drawing only.
void Session(benchmark::State& state, std::uint16_t zone, std::uint16_t net, std::vector<std::uint16_t> keys) {
    if (!Ready()) {
        state.SkipWithError("the 1996 nodelist is not present or did not compile");
        return;
    }
    Use1996();
    // keys is a by-value copy, so the closing key is added once here and the whole sequence is
    // queued again for each pass.
    keys.push_back(0x011B);   // Esc
    BoundedText<50> name;
    std::string address;
    for (auto _ : state) {
        // Keys that a session left unread would otherwise be the first ones the next session
        // reads. Clearing and queueing are inside the timed loop and count towards the figure.
        ClearTestKeys();
        for (std::uint16_t k : keys) PushTestKey(k);
        BrowseNodelist(Config(), zone, net, name, address);
        benchmark::DoNotOptimize(address.size());
    }
}
// Key codes carry the scan code in the high byte and the character in the low byte, which is 0 for
// the arrow keys; Esc, 0x011B, is scan code 01 with character 1B.
constexpr std::uint16_t Down = 0x5000, Right = 0x4D00, Left = 0x4B00;

void BM_Session_FirstScreen(benchmark::State& state) { Session(state, 0, 0, {}); }
void BM_Session_IntoZone1(benchmark::State& state) { Session(state, 0, 0, {Right}); }
void BM_Session_IntoZone2(benchmark::State& state) { Session(state, 0, 0, {Down, Right}); }
void BM_Session_AtNet2_5020(benchmark::State& state) { Session(state, 2, 5020, {}); }
// Left goes up one level, from the nodes of the net to the nets of its zone, and a second Left to
// the zones. Taking the start at 2/5020 from this figure leaves the first step up, and taking this
// one from the UpUp figure leaves the second.
void BM_Session_AtNet2_5020_Up(benchmark::State& state) { Session(state, 2, 5020, {Left}); }
void BM_Session_AtNet2_5020_UpUp(benchmark::State& state) { Session(state, 2, 5020, {Left, Left}); }
BENCHMARK(BM_Session_FirstScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_IntoZone1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_IntoZone2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_AtNet2_5020)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_AtNet2_5020_Up)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_AtNet2_5020_UpUp)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Generated lists of the largest shapes: LARGE.001 holds zone 1 with 5,000
// nets of 4 nodes each, then zone 2 with net 2/100 of 100,000 nodes.
// Names come from small word lists in a fixed pseudo-random order, so the
// name sorts have real work to do.
std::string GeneratedHome() { return std::string(ORBLEX_BENCH_HOME) + "-large"; }
// The list lies in a directory beside the generated home, and that home has its own name, so
// building it leaves the 1996 home as it is.
std::string GeneratedList() { return GeneratedHome() + "-data/LARGE.001"; }

std::string MadeName(std::uint32_t& seed) {
    static const char* const first[] = {"Anna", "Bert", "Carla", "Dirk", "Edda", "Fritz", "Greta", "Hugo",
                                        "Ilse", "Jan", "Karl", "Lena", "Max", "Nina", "Otto", "Paula"};
    static const char* const last[] = {"Ahrens", "Bauer", "Claas", "Dietz", "Eckert", "Fuchs", "Graf", "Hahn",
                                       "Imhof", "Jung", "Krause", "Lorenz", "Maier", "Noll", "Ott", "Peters",
                                       "Quast", "Roth", "Sommer", "Thiel", "Ulrich", "Vogt", "Wolf", "Zander"};
    // A linear congruential step, wrapping at 32 bits; seed is the caller's, so successive calls
    // give successive names. The low 8 bits are dropped because they repeat after short periods.
    // From seed 1 the new seed is 1103527590 and r is 4310654, which picks first[14], last[15] and
    // 654: "Otto_Peters_654".
    seed = seed * 1103515245u + 12345u;
    std::uint32_t r = seed >> 8;
    return std::string(first[r % 16]) + "_" + last[(r / 16) % 24] + "_" + std::to_string(r % 1000);
}

// Writes and compiles the generated list on the first call only, but selects its home on each
// successful call, since a 1996 benchmark may have switched the configuration in between. Callers
// therefore need no UseHome of their own.
bool GeneratedReady() {
    static bool ready = [] {
        StartHeadlessScreen();
        std::error_code ec;
        std::filesystem::create_directories(GeneratedHome() + "-data", ec);
        // Binary mode keeps each "\r\n" as the two bytes written; text mode on Windows would put a
        // second CR before the LF.
        std::ofstream out(GeneratedList(), std::ios::binary);
        // A fixed start value makes the list the same in each run, so figures from different runs
        // compare.
        std::uint32_t seed = 1;
        out << ";A A generated nodelist of the largest shapes\r\n";
        out << "Zone,1,Wide_Zone,Somewhere,Zed_One,1-555-0001,9600,CM\r\n";
        for (int net = 1; net <= 5000; ++net) {
            out << "Host," << net + 100 << ",Net_" << net << ",City," << MadeName(seed) << ",1-555-1000,9600,CM\r\n";
            for (int node = 1; node <= 4; ++node)
                out << "," << node << ",Node_BBS,Town," << MadeName(seed) << ",1-555-2000,9600,CM\r\n";
        }
        out << "Zone,2,Deep_Zone,Elsewhere,Zed_Two,2-555-0001,9600,CM\r\n";
        out << "Host,100,Huge_Net,City,Hal_Host,2-555-1000,9600,CM\r\n";
        for (int node = 1; node <= 100000; ++node)
            out << "," << node << "," << MadeName(seed) << ",Town," << MadeName(seed) << ",2-555-2000,9600,CM,V34\r\n";
        // The DOS end-of-file character closes the list.
        out << "\x1A";
        out.close();
        // Checked after close, so that a failure to open, to write or to flush the last buffer all
        // show here. A directory that could not be created shows here too, as ec is not looked at.
        if (!out) return false;
        return PrepareHomeIn(GeneratedHome(), {GeneratedList()});
    }();
    if (ready) UseHome(GeneratedHome(), {GeneratedList()});
    return ready;
}

void BM_Large_LoadNetsOfZone(benchmark::State& state) {
    if (!GeneratedReady()) {
        state.SkipWithError("the generated nodelist could not be written or compiled");
        return;
    }
    Level level;
    for (auto _ : state) {
        LoadNetsOfZone(Config(), level.list, level.scan, 1, 0);
        benchmark::DoNotOptimize(level.list.Count);
    }
    state.counters["entries"] = level.list.Count;
}
BENCHMARK(BM_Large_LoadNetsOfZone)->Unit(benchmark::kMicrosecond);

void BM_Large_LoadNodesOfNet(benchmark::State& state) {
    if (!GeneratedReady()) {
        state.SkipWithError("the generated nodelist could not be written or compiled");
        return;
    }
    Level level;
    for (auto _ : state) {
        LoadNodesOfNet(Config(), level.list, level.scan, 2, 100, 0);
        benchmark::DoNotOptimize(level.list.Count);
    }
    state.counters["entries"] = level.list.Count;
}
BENCHMARK(BM_Large_LoadNodesOfNet)->Unit(benchmark::kMicrosecond);

void BM_Large_SortList(benchmark::State& state) {
    if (!GeneratedReady()) {
        state.SkipWithError("the generated nodelist could not be written or compiled");
        return;
    }
    Level level;
    LoadNodesOfNet(Config(), level.list, level.scan, 2, 100, 0);
    // The loaded entries are copied, renumbered and then used to refill the list before each sort.
    // As 7919 is odd, the first 65536 entries get distinct numbers and later ones repeat them:
    // entry 1 gets 7919, entry 9 gets 71271 - 65536 = 5735. The sort by number thus meets equal
    // keys as well.
    std::vector<BrowserEntry> input = level.list.Entries;
    // Numbers in no order: the node lines come in order of their numbers.
    for (std::size_t i = 0; i < input.size(); ++i) input[i].Number = static_cast<std::uint16_t>((i * 7919) % 65536);
    auto mode = static_cast<std::uint8_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        level.list.Entries = input;
        state.ResumeTiming();
        SortList(level.list, mode, 1, level.list.Count);
        benchmark::DoNotOptimize(level.list.Entries[0].Number);
    }
    state.counters["entries"] = level.list.Count;
    state.SetLabel(mode == 1 ? "by number" : mode == 2 ? "by sysop name" : "by system name");
}
BENCHMARK(BM_Large_SortList)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void LargeSession(benchmark::State& state, std::uint16_t zone, std::uint16_t net, std::vector<std::uint16_t> keys) {
    if (!GeneratedReady()) {
        state.SkipWithError("the generated nodelist could not be written or compiled");
        return;
    }
    keys.push_back(0x011B);   // Esc
    BoundedText<50> name;
    std::string address;
    for (auto _ : state) {
        ClearTestKeys();
        for (std::uint16_t k : keys) PushTestKey(k);
        BrowseNodelist(Config(), zone, net, name, address);
        benchmark::DoNotOptimize(address.size());
    }
}
// The zone list, then into zone 1 (5,000 nets); the start at net 2/100
// (100,000 nodes), and with S: sorted by sysop name as well.
void BM_Large_Session_FirstScreen(benchmark::State& state) { LargeSession(state, 0, 0, {}); }
void BM_Large_Session_IntoZoneOf5000Nets(benchmark::State& state) { LargeSession(state, 0, 0, {Right}); }
void BM_Large_Session_AtNetOf100000Nodes(benchmark::State& state) { LargeSession(state, 2, 100, {}); }
// 0x1F73 is the S key, character 73 hex being a small s. The difference from the session without
// it is the cost of sorting again and redrawing.
void BM_Large_Session_AtNetOf100000Nodes_S(benchmark::State& state) { LargeSession(state, 2, 100, {0x1F73}); }
BENCHMARK(BM_Large_Session_FirstScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Large_Session_IntoZoneOf5000Nets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Large_Session_AtNetOf100000Nodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Large_Session_AtNetOf100000Nodes_S)->Unit(benchmark::kMicrosecond);

}  // namespace

// The BENCHMARK lines register their functions before main starts, and a filter on the command
// line may run just some of them. That is why each one checks and selects its own home and relies
// on none before it.
BENCHMARK_MAIN();
