// The text layer's hot paths on the 1996 nodelist: the buffered line
// reader over the whole file (from the page cache) at several buffer
// sizes, the field routines on real entry lines, and the CRC-16 of the
// whole list in each of its forms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "text/case_map.h"
#include "text/crc16.h"
#include "text/strings.h"
#include "text/text_file.h"

using namespace orblex;

namespace {

// Entry lines of the list (no comments), to feed the field routines.
const std::vector<std::string>& EntryLines() {
    static std::vector<std::string> lines = [] {
        std::vector<std::string> out;
        std::string all = ReadWholeFile(Nodelist1996());
        std::size_t pos = 0;
        while (pos < all.size() && out.size() < 20000) {
            std::size_t end = all.find('\r', pos);
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(pos, end - pos);
            if (!line.empty() && line[0] != ';') out.push_back(line.substr(0, 255));
            pos = end + 2;
        }
        return out;
    }();
    return lines;
}

// ReadLine over the whole file with a buffer of state.range(0) bytes; one
// iteration is one pass over the file.
void BM_ReadLine(benchmark::State& state) {
    std::string path = Nodelist1996();
    if (path.empty()) {
        state.SkipWithError("the 1996 nodelist is not present");
        return;
    }
    std::vector<unsigned char> buffer(static_cast<std::size_t>(state.range(0)));
    std::int64_t bytes = static_cast<std::int64_t>(ReadWholeFile(path).size());
    std::int64_t lines = 0;
    Text line;
    for (auto _ : state) {
        TextFile f;
        AssignText(f, path);
        SetTextBuffer(f, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        if (!ResetText(f)) {
            state.SkipWithError("cannot open the nodelist");
            return;
        }
        lines = 0;
        while (!TextEof(f)) {
            ReadLine(f, line);
            ++lines;
            benchmark::DoNotOptimize(line.len);
        }
        CloseText(f, "bench");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadLine)->Arg(8192)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);

// CommaField of field n over every entry line; the figure is per line.
void BM_CommaField(benchmark::State& state) {
    const std::vector<std::string>& lines = EntryLines();
    if (lines.empty()) {
        state.SkipWithError("the 1996 nodelist is not present");
        return;
    }
    std::uint8_t n = static_cast<std::uint8_t>(state.range(0));
    std::size_t k = 0;
    for (auto _ : state) {
        Text field = CommaField(lines[k], n);
        benchmark::DoNotOptimize(field);
        if (++k == lines.size()) k = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommaField)->Arg(1)->Arg(2)->Arg(5)->Arg(8);

// The keyword test of a compiler line: upper-cased first field.
void BM_UpcaseKeyword(benchmark::State& state) {
    const std::vector<std::string>& lines = EntryLines();
    if (lines.empty()) {
        state.SkipWithError("the 1996 nodelist is not present");
        return;
    }
    InitCaseMap();
    std::size_t k = 0;
    for (auto _ : state) {
        Text keyword = UpcaseString(CommaField(lines[k], 1));
        benchmark::DoNotOptimize(keyword);
        if (++k == lines.size()) k = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpcaseKeyword);

// The CRC of the list's bytes in memory, in 64 KiB pieces as the compiler
// takes them: 0 sliced by eight, 1 folded in 128-bit registers, 2 folded
// in 512-bit registers with the CR LF test, 3 Crc16Update (what this
// processor gets).
void BM_Crc16(benchmark::State& state) {
    static const std::string all = ReadWholeFile(Nodelist1996());
    if (all.empty()) {
        state.SkipWithError("the 1996 nodelist is not present");
        return;
    }
    int form = static_cast<int>(state.range(0));
    if ((form == 1 && !Crc16CanFold()) || (form == 2 && !Crc16CanTestCrLf())) {
        state.SkipWithError("not on this processor");
        return;
    }
    std::string_view bytes = all;
    for (auto _ : state) {
        std::uint16_t crc = 0;
        for (std::size_t at = 0; at < bytes.size(); at += 65536) {
            std::string_view piece = bytes.substr(at, 65536);
            bool plain = false;
            if (form == 0) crc = Crc16Sliced(crc, piece);
            if (form == 1) crc = Crc16Folded(crc, piece);
            if (form == 2 && !Crc16CrLfText(crc, piece, '\n', plain)) crc = Crc16Sliced(crc, piece);
            if (form == 3) crc = Crc16Update(crc, piece);
        }
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    state.SetLabel(form == 0 ? "sliced" : form == 1 ? "folded 128" : form == 2 ? "folded 512 + CR LF test" : "Crc16Update");
}
BENCHMARK(BM_Crc16)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
