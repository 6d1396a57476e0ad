// The browser's search and G on the 1996 nodelist, on a headless 80 x 25
// screen: the search over the list alone (FindEntries), the results made
// into a level (rows, names, the sort by address), and whole browser
// sessions on queued keys: the first screen alone, and the first screen
// followed by / with a text and Enter, or by G with an address and Enter
// (their difference is the cost of the search or of G without presenting
// it on a terminal). The texts: a sysop's name (few results), a city
// (hundreds) and a single letter (most of the list).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "browser/browser.h"
#include "catalog/goto.h"
#include "catalog/search.h"
#include "nodelist/config.h"
#include "browser/search_level.h"
#include "platform/keyboard.h"

using namespace orblex;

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

const char* const Texts[] = {"kracht", "moscow", "e"};

void BM_FindEntries(benchmark::State& state) {
    if (!Ready()) return state.SkipWithError("the 1996 nodelist is not present or did not compile");
    std::size_t found = 0;
    for (auto _ : state) found = FindEntries(Config(), Texts[state.range(0)]).size();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FindEntries)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_ResultsLevel(benchmark::State& state) {
    if (!Ready()) return state.SkipWithError("the 1996 nodelist is not present or did not compile");
    const std::vector<FoundEntry> found = FindEntries(Config(), Texts[state.range(0)]);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<FoundEntry> copy = found;
        state.ResumeTiming();
        EntryList list;
        SearchResults r = MakeSearchResults("x", std::move(copy), list);
        benchmark::DoNotOptimize(list.Count);
    }
    state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_ResultsLevel)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_ResolveGoto(benchmark::State& state) {
    if (!Ready()) return state.SkipWithError("the 1996 nodelist is not present or did not compile");
    for (auto _ : state) benchmark::DoNotOptimize(ResolveGoto(Config(), "2:5020/443", GotoContext{}).Found);
}
BENCHMARK(BM_ResolveGoto)->Unit(benchmark::kMicrosecond);

// One session on queued keys, Esc at the end; the pause before the details
// sees the next key waiting and is skipped.
void Session(benchmark::State& state, std::vector<std::uint16_t> keys) {
    if (!Ready()) return state.SkipWithError("the 1996 nodelist is not present or did not compile");
    keys.push_back(0x011B);
    BoundedText<50> name;
    std::string address;
    for (auto _ : state) {
        ClearTestKeys();
        for (std::uint16_t k : keys) PushTestKey(k);
        BrowseNodelist(Config(), 0, 0, name, address);
        benchmark::DoNotOptimize(address.size());
    }
}
std::vector<std::uint16_t> Typed(char first, const std::string& text) {
    std::vector<std::uint16_t> keys = {static_cast<std::uint8_t>(first)};
    for (char c : text) keys.push_back(static_cast<std::uint8_t>(c));
    keys.push_back(0x1C0D);
    return keys;
}

void BM_Session_FirstScreen(benchmark::State& state) { Session(state, {}); }
void BM_Session_Search(benchmark::State& state) { Session(state, Typed('/', Texts[state.range(0)])); }
void BM_Session_Goto(benchmark::State& state) { Session(state, Typed('G', "2:5020/443")); }
BENCHMARK(BM_Session_FirstScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_Search)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Session_Goto)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
