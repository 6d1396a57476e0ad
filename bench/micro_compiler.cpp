// The compiler's reading loop on the 1996 nodelist: ReadEntryLine over the
// whole file (comments and empty lines skipped, offsets taken), with the
// 8,192-byte buffer of the compiler and larger ones for comparison.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "compiler/compiler.h"
#include "text/text_file.h"

using namespace orblex;

namespace {

// One iteration is a complete pass, from opening the file to closing it; the benchmark argument is
// the buffer size in bytes.
void BM_ReadEntryLine(benchmark::State& state) {
    std::string path = Nodelist1996();
    if (path.empty()) {
        state.SkipWithError("the 1996 nodelist is not present");
        return;
    }
    // Allocated once outside the timed loop, so a pass does not pay for it, and it outlives each
    // TextFile that reads through it.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(state.range(0)));
    std::int64_t bytes = static_cast<std::int64_t>(ReadWholeFile(path).size());
    std::int64_t lines = 0;
    std::int64_t nodes = 0;
    Text line;
    std::int32_t offset = 0;
    for (auto _ : state) {
        TextFile f;
        AssignText(f, path);
        SetTextBuffer(f, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        if (!ResetText(f)) {
            state.SkipWithError("cannot open the nodelist");
            return;
        }
        // Zeroed on each pass, so the counters reported below describe one pass however many
        // iterations run.
        lines = nodes = 0;
        while (!TextEof(f)) {
            ReadEntryLine(f, line, offset);
            // The reader can hand back an empty line; it is not counted, and line[0] below needs
            // at least one character.
            if (line.empty()) continue;
            ++lines;
            // An empty first field marks a node: ",443,..." adds to both counts, "Host,5020,..."
            // to lines alone.
            if (line[0] == ',') ++nodes;
            benchmark::DoNotOptimize(offset);
        }
        CloseText(f, "bench");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["entry_lines"] = static_cast<double>(lines);
    state.counters["nodes"] = static_cast<double>(nodes);
    // Lines times iterations over elapsed time, inverted, gives seconds per line: 20,000 lines in
    // a 2 ms pass make 1e-7, which the console shows as 100n.
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadEntryLine)->Arg(8192)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
