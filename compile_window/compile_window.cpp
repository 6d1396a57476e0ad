#include "compile_window/compile_window.h"

#include <cstdint>

#include "compiler/compiler.h"
#include "history/history_index.h"
#include "input/timer.h"
#include "nodelist/config.h"
#include "nodelist/resolve.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/terminal.h"
#include "platform/timer.h"
#include "screen/console.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace orblex {

namespace {
// The compile's lines as console output in the window, line ends and the
// in-place redraw of the progress line included.
struct WindowSink final : CompileSink {
    // A name from the file system is UTF-8 text; the window's cells hold
    // code page 437 glyphs: a character shows as its glyph where the code
    // page has it and as ReplacementCell where it has none. A control
    // character shows as the code page's picture of its byte, and never
    // reaches the terminal as a control.
    static constexpr std::uint8_t ReplacementCell = '?';

    // A change of the terminal's size is followed between two lines: the
    // window stays centred while the compile runs.
    void PutText(std::string_view text) override {
        ApplyPendingResize();
        ConsoleOutput(text);
    }
    void PutName(std::string_view name) override {
        for (char32_t g : NameGlyphs(name)) {
            int cell = g < 0x80 ? static_cast<int>(g) : Cp437FromUnicode(g);
            if (g == 0xFFFD || cell < 0) cell = ReplacementCell;
            ConsoleOutputGlyph(static_cast<std::uint8_t>(cell));
        }
    }
    // The cells are the output: they reach the terminal when the compile
    // flushes (after each report and nodelist), at once the first time and
    // then at most every tenth of a second.
    void Flush() override { ShowWhenDue(); }
    void ShowWhenDue() {
        std::int32_t now = PlatformTimeOfDay();
        std::int32_t since = now - LastShown;
        if (since < 0) since += HundredthsPerDay;   // past midnight
        if (LastShown >= 0 && since < 10) return;
        PresentScreen();
        LastShown = now;
    }
    std::int32_t LastShown = -1;
    void ShowBeforeWaiting() override { PresentScreen(); }
    void StartClock() override { StartTimer(6); }
    std::int32_t ElapsedSeconds() override { return orblex::ElapsedSeconds(6); }
};

// The compile window, closed again however the compile ends.
struct CompileWindow {
    explicit CompileWindow(const char* title = " Compiling nodelists ") {
        std::uint8_t h = Video().HalfScreenCols;
        OpenWindow(static_cast<std::uint8_t>(h - 30), 2, static_cast<std::uint8_t>(h + 30), 23,
                   Config().NodelistConfig.WindowColour, Config().NodelistConfig.WindowColour, 1, 0, Config().NodelistConfig.TitleColour,
                   title);
        // The compile changes the index under the windows below.
        SetWindowShowsProgress();
    }
    ~CompileWindow() { CloseWindow(); }
    CompileWindow(const CompileWindow&) = delete;
    CompileWindow& operator=(const CompileWindow&) = delete;
};

// What the history's update has to say: the issues it left out, each with
// the reason, and a history index it could not write. True when it said
// anything.
bool ShowHistoryOutcome(WindowSink& sink, const HistoryOutcome& history) {
    for (const HistoryProblem& p : history.LeftOut) {
        sink.PutText("\r\n \xFE ");
        sink.PutName(p.File);
        sink.PutText(" left out of the history: ");
        sink.PutName(p.Reason);
    }
    if (!history.LeftOut.empty()) sink.PutText("\r\n");
    if (!history.CreateProblem.empty()) {
        sink.PutText("\r\n \xFE The history index cannot be written: ");
        sink.PutName(history.CreateProblem);
        sink.PutText("\r\n");
    }
    return !history.LeftOut.empty() || !history.CreateProblem.empty();
}

// The index is current, the history of the issues not (an issue added
// beside the newest, or one taken away): it is brought up to date in a
// window of its own, which pauses only to show the issues left out.
void UpdateHistoryInWindow(const ConfigState& config) {
    CompileWindow window(" Reading the issues' history ");
    WindowSink sink;
    sink.PutText("\r\n \xFE Reading the history of the issues");
    sink.Flush();
    if (ShowHistoryOutcome(sink, UpdateHistoryLocked(config))) WaitOrKey(500);
}
}  // namespace

CompileWindowState TheCompileWindow;

void CompileNodelists(const ConfigState& config, bool Force) {
    if (!CompilerHasMemory()) return;
    if (ResolveNodelist(config, 1).empty()) return;
    if (!Force && IndexIsCurrent(config)) {
        if (!HistoryIsCurrent(config)) UpdateHistoryInWindow(config);
        return;
    }

    CompileWindow window;
    WindowSink sink;
    FileLock lock;
    CompileOutcome outcome = CompileHoldingLock(config, sink, lock, !Force);
    // The history of the issues follows, the lock still held.
    if (!HistoryIsCurrent(config)) (void)ShowHistoryOutcome(sink, UpdateHistoryIndex(config, outcome.Checked));
    if (CompileWindowHooks().CompileWindowShown) CompileWindowHooks().CompileWindowShown();
    // The statistics stay for 5 seconds or until a key is pressed; the key
    // is left for the browser.
    WaitOrKey(500);
}

}  // namespace orblex
