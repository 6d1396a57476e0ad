// The terminal session: shows the text screen through its display backend,
// chosen when it starts: the terminal (ncursesw on a real terminal) or
// headless (in memory, for tests).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orblex {

// Where a terminal session draws and reads its keys: standard input and
// output, or the controlling terminal (/dev/tty) whatever those are, for a
// program whose standard output goes to a script.
enum class TerminalStreams { Standard, ControllingTerminal };

// Starts the session on the controlling terminal: locale, ncursesw,
// colours, keypad, signal handling. A terminal smaller than 80 x 24 shows
// the request for a larger one until it grows, as after a change of size
// (see SetScreenResizeHandler). Refuses a standard output that is not a
// terminal (exit code 1); on /dev/tty, a process without a controlling
// terminal (exit code 1). Called before anything is drawn.
void StartTerminal(TerminalStreams streams = TerminalStreams::Standard);
// A session without a terminal, of the given size, for tests.
void StartHeadless(int cols, int rows);
// Back to the state at program start (no session, no screen, nothing
// counted) when no real terminal session runs (for tests).
void ResetTerminalState();
bool TerminalActive();        // a real terminal session is running
bool HeadlessActive();        // a headless session is running
class Display;
// The session's display backend (nullptr: no session).
Display* ActiveDisplay();
// Size of the terminal (or of the headless screen): at start, and after a
// change of size the new one.
int TerminalColumns();
int TerminalRows();

// A change of the terminal's size: the display takes it at once, and the
// handler (the screen's, which lays the text screen out again) runs when the
// program next looks for a key, unless the terminal is now smaller than
// 80 x 24. Then the terminal shows one centred line asking for a larger
// one instead of the cells, and the handler waits until it has grown.
void SetScreenResizeHandler(void (*handler)());
// Runs the handler once after a change of size, when the terminal is large
// enough for the screen: the key reader calls it, and so may a screen that
// draws for a long time without reading a key.
void ApplyPendingResize();
bool TerminalTooSmall();
// A headless session changes its size as a terminal would (for tests).
void ResizeHeadless(int cols, int rows);

// The mouse: available when the terminal reports it (its description names a
// mouse sequence, and ORBLEX_NO_MOUSE is not set), or in a headless session
// that a test gave a mouse (SetHeadlessMouse, before or during the session;
// reset with the session). Reporting on means the terminal sends its mouse
// events (xterm modes 1000 and 1006); Shift with the mouse still selects
// text in the terminal, and with reporting off the mouse is the terminal's
// alone.
bool PlatformMouseAvailable();
void PlatformMouseReporting(bool on);
bool PlatformMouseReportingOn();
void SetHeadlessMouse(bool present);

// Shows every cell that changed since the last presentation, the cursor at
// the BIOS cursor, visible as the cursor shape says. Cheap when nothing
// changed.
void PresentScreen();
// Bytes written to the terminal so far (for benchmarks).
std::uint64_t TerminalBytesSent();

// Leaves the terminal as it was (cooked mode, cursor visible, colours
// reset). With keepScreen, the final screen is written to the normal screen
// up to the cursor row first. Safe to call more than once.
void EndTerminal(bool keepScreen);

// The terminal session as an object: the constructor starts it (the
// terminal, or headless of the given size), End gives it back (the clean-up
// steps, with the final screen kept when keepScreen), and the destructor
// gives it back without the final screen on every other way out, an
// exception's included. A headless session lets its screen go as well.
class TerminalSession {
public:
    explicit TerminalSession(TerminalStreams streams = TerminalStreams::Standard);
    TerminalSession(int cols, int rows);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;
    void End(bool keepScreen);

private:
    bool headless_ = false;
    bool ended_ = false;
};

// Sends bytes that are no cells (a terminal's own sequence) to the
// session's display after what it shows; false when no session runs.
bool SendRawToTerminal(std::string_view bytes);

// Ring the terminal bell.
void PlatformBell();
// Bells rung so far (headless sessions count them too).
std::uint32_t BellsRung();

// A terminfo string without its delay marks ("$<5>", "$<1.5*/>"), for the
// bytes the platform writes to the terminal itself.
std::string WithoutPadding(std::string_view capability);

}  // namespace orblex
