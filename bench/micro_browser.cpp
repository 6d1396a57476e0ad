// The browser's hot paths on the 1996 nodelist, on a headless 80 x 25
// screen: SortList on 800 entries in each order, the three level loaders,
// and whole browser sessions driven by queued keys (the first screen, and
// the first screen followed by level changes, whose difference is the cost
// of the level change without presenting it on a terminal).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "browser/browser.h"
#include "browser/index_scan.h"
#include "browser/list_view.h"
#include "browser/loaders.h"
#include "compiler/index_files.h"
#include "platform/keyboard.h"
#include "text/strings.h"

namespace {

bool Ready() {
    static bool ready = [] {
        std::string path = Nodelist1996();
        if (path.empty()) return false;
        StartHeadlessScreen();
        return PrepareHome(path);
    }();
    return ready;
}

struct Level {
    std::unique_ptr<BrowserEntry[]> entries{new BrowserEntry[EntryListSize]};
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(IndexBlockBytes);
    EntryList list;
    IndexScan scan;
    Level() {
        list.Entries = entries.get();
        scan.fileName = IndexFileName();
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
        std::size_t end = all.find('\r', pos);
        if (end == std::string::npos) end = all.size();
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
    std::vector<BrowserEntry> work(input.size());
    EntryList list;
    list.Entries = work.data();
    list.Count = static_cast<std::uint16_t>(work.size());
    auto mode = static_cast<std::uint8_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        work = input;
        list.Entries = work.data();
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
    Level level;
    for (auto _ : state) {
        LoadZones(level.list, level.scan);
        benchmark::DoNotOptimize(level.list.Count);
    }
    state.counters["entries"] = level.list.Count;
}
BENCHMARK(BM_LoadZones)->Unit(benchmark::kMicrosecond);

void BM_LoadNetsOfZone(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the 1996 nodelist is not present or did not compile");
        return;
    }
    Level level;
    auto zone = static_cast<std::uint16_t>(state.range(0));
    for (auto _ : state) {
        LoadNetsOfZone(level.list, level.scan, zone, 0);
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
    Level level;
    auto zone = static_cast<std::uint16_t>(state.range(0));
    auto net = static_cast<std::uint16_t>(state.range(1));
    for (auto _ : state) {
        LoadNodesOfNet(level.list, level.scan, zone, net, 0);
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
    keys.push_back(0x011B);   // Esc
    BoundedText<50> name;
    BoundedText<30> address;
    for (auto _ : state) {
        ClearTestKeys();
        for (std::uint16_t k : keys) PushTestKey(k);
        BrowseNodelist(zone, net, name, address);
        benchmark::DoNotOptimize(address.len);
    }
}
constexpr std::uint16_t Down = 0x5000, Right = 0x4D00, Left = 0x4B00;

void BM_Session_FirstScreen(benchmark::State& state) { Session(state, 0, 0, {}); }
void BM_Session_IntoZone1(benchmark::State& state) { Session(state, 0, 0, {Right}); }
void BM_Session_IntoZone2(benchmark::State& state) { Session(state, 0, 0, {Down, Right}); }
void BM_Session_AtNet2_5020(benchmark::State& state) { Session(state, 2, 5020, {}); }
void BM_Session_AtNet2_5020_Up(benchmark::State& state) { Session(state, 2, 5020, {Left}); }
void BM_Session_AtNet2_5020_UpUp(benchmark::State& state) { Session(state, 2, 5020, {Left, Left}); }
BENCHMARK(BM_Session_FirstScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_IntoZone1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_IntoZone2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_AtNet2_5020)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_AtNet2_5020_Up)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_AtNet2_5020_UpUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
