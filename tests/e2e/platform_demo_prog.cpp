// A small program on the platform layer alone, for the terminal's
// end-to-end test: it shows all 256 bytes in several attributes, echoes the
// key words it reads and ends on Esc with a normal exit (the final screen
// stays on the terminal). "b" rings the bell; "f" stops with a runtime error; "t" waits 2 seconds without
// reading keys; "w" keeps it busy for a long while without waiting.
//
// With --measure it first moves a one-row bar and repaints the whole screen,
// and shows (and writes to $ORBLEX_DEMO_STATS, when set) how many bytes each
// cost on the terminal.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/video_memory.h"

using namespace orblex;

namespace {
void Put(int col, int row, std::uint8_t ch, std::uint8_t attr) {
    std::size_t at = (static_cast<std::size_t>(row) * VideoCols() + col) * 2;
    VideoPoke(at, ch);
    VideoPoke(at + 1, attr);
}

void Text(int col, int row, const std::string& s, std::uint8_t attr) {
    for (std::size_t i = 0; i < s.size() && col + static_cast<int>(i) < VideoCols(); ++i)
        Put(col + static_cast<int>(i), row, static_cast<std::uint8_t>(s[i]), attr);
}

void ClearRow(int row, std::uint8_t attr) {
    for (int c = 0; c < VideoCols(); ++c) Put(c, row, ' ', attr);
}

std::string Hex4(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
    return buf;
}

// Bytes that one presentation costs after change() altered the cells.
template <class F>
std::uint64_t Cost(F change) {
    PresentScreen();
    std::uint64_t before = TerminalBytesSent();
    change();
    PresentScreen();
    return TerminalBytesSent() - before;
}

void Measure() {
    // A bar of 80 cells in 70h moving down one row among list lines.
    for (int r = 2; r < 20; ++r) Text(0, r, "  2:" + std::to_string(240 + r) + "/0   Example system name       Somewhere City", 0x17);
    auto bar = [](int row, std::uint8_t attr) {
        for (int c = 0; c < VideoCols(); ++c) {
            std::size_t at = (static_cast<std::size_t>(row) * VideoCols() + c) * 2 + 1;
            VideoPoke(at, attr);
        }
    };
    bar(5, 0x70);
    PresentScreen();
    std::uint64_t barMove = Cost([&] {
        bar(5, 0x17);
        bar(6, 0x70);
    });
    std::uint64_t full = Cost([] {
        for (int r = 0; r < VideoRows(); ++r)
            for (int c = 0; c < VideoCols(); ++c) Put(c, r, static_cast<std::uint8_t>('A' + (r + c) % 26), static_cast<std::uint8_t>(0x10 + (r % 6) * 0x10 + (c % 15) + 1));
    });
    std::uint64_t nothing = Cost([] {});
    // A whole screen of list text in one colour, as a full-screen window.
    std::uint64_t text = Cost([] {
        for (int r = 0; r < VideoRows(); ++r) {
            for (int c = 0; c < VideoCols(); ++c) Put(c, r, ' ', 0x17);
            Text(1, r, "  " + std::to_string(100 + r) + "   Sysop Name Here          System name of the node   City", 0x17);
        }
    });
    std::string stats = "bar move " + std::to_string(barMove) + " bytes; full repaint " + std::to_string(full) +
                        " bytes; no change " + std::to_string(nothing) + " bytes; text screen " +
                        std::to_string(text) + " bytes";
    if (const char* path = std::getenv("ORBLEX_DEMO_STATS")) {
        if (FILE* f = std::fopen(path, "w")) {
            std::fprintf(f, "%s\n", stats.c_str());
            std::fclose(f);
        }
    }
    for (int r = 0; r < VideoRows(); ++r) ClearRow(r, 0x07);
    Text(0, 22, stats, 0x07);
}
}  // namespace

int Run(int argc, char** argv) {
    StartTerminal();
    int cols = TerminalColumns() > 200 ? 200 : TerminalColumns();
    int rows = TerminalRows() > 100 ? 100 : TerminalRows();
    AllocateVideoMemory(static_cast<std::uint8_t>(cols), static_cast<std::uint8_t>(rows));
    if (argc > 1 && std::strcmp(argv[1], "--measure") == 0) Measure();

    Text(0, 0, "platform demo", 0x0F);
    // All 256 bytes, 16 to a row, in four attributes side by side.
    const std::uint8_t attrs[4] = {0x07, 0x1F, 0x4E, 0xF0};
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 256; ++b) Put(a * 20 + b % 16, 2 + b / 16, static_cast<std::uint8_t>(b), attrs[a]);
    Text(0, 19, "keys:", 0x07);
    BiosSetCursorShape(6, 7);
    int keyCol = 6;
    BiosSetCursorPos(static_cast<std::uint8_t>(keyCol), 19);
    for (;;) {
        // Wait as the program's key reader does: look, and idle between looks.
        while (!PlatformKeyWaiting()) PlatformIdle();
        std::uint16_t word = PlatformReadKeyWord();
        std::string shown = Hex4(word) + (PlatformShiftHeld() ? "s " : " ");
        if (keyCol + static_cast<int>(shown.size()) >= VideoCols()) {
            ClearRow(19, 0x07);
            Text(0, 19, "keys:", 0x07);
            keyCol = 6;
        }
        Text(keyCol, 19, shown, 0x0E);
        keyCol += static_cast<int>(shown.size());
        BiosSetCursorPos(static_cast<std::uint8_t>(keyCol), 19);
        if (word == 0x011B) break;
        if ((word & 0xFF) == 'b') PlatformBell();
        if ((word & 0xFF) == 'f') RuntimeError(101, "DemoWrite");
        if ((word & 0xFF) == 't') {
            // A timed wait of 2 seconds that does not look at keys: keys
            // typed meanwhile wait to be read afterwards.
            Text(0, 20, "waiting", 0x0C);
            std::int32_t start = PlatformTimeOfDay();
            while (PlatformTimeOfDay() - start < 200 && PlatformTimeOfDay() >= start) PlatformIdle();
            Text(0, 20, "       ", 0x07);
        }
        if ((word & 0xFF) == 'w') {
            // Busy for a while without waiting (signals must still act at once).
            Text(0, 20, "working", 0x0C);
            PresentScreen();
            volatile std::uint64_t sink = 0;
            for (std::uint64_t i = 0; i < 20'000'000'000ULL; ++i) sink = sink + i;
            Text(0, 20, "       ", 0x07);
        }
    }
    Text(0, 21, "bye", 0x0A);
    BiosSetCursorPos(0, 22);
    ProgramExit(0);
}

// A stop thrown below ends here, as in the program's own main.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const ProgramStop& stop) {
        return FinishStop(stop);
    }
}
