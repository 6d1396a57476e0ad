#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <cerrno>
#include <ctime>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cell_style.h"
#include "platform/code_pages.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/fatal.h"
#include "platform/headless_display.h"
#include "platform/key_decode.h"
#include "platform/session.h"
#include "platform/signals.h"
#include "platform/small_terminal.h"
#include "platform/video_memory.h"

namespace orblex {

namespace {
// The terminal session's state; the member initialisers are the start state.
struct TerminalState {
    // The session's display backend, chosen when the session starts.
    std::unique_ptr<Display> Active;
    bool RealSession = false;   // Active is the terminal backend
    // The size of the last session's display (kept after it ends).
    int Columns = 0;
    int Rows = 0;
    std::uint64_t BytesSent = 0;
    std::uint32_t Bells = 0;
    SCREEN* Screen = nullptr;
    int TtyIn = STDIN_FILENO;
    int TtyOut = STDOUT_FILENO;
    // The controlling terminal, opened for a session on /dev/tty (both
    // descriptors above are then its own); closed when the session ends.
    FILE* Tty = nullptr;
    termios OriginalMode{};
    bool Utf8 = false;
    ColourMode Colours = ColourMode::None;
    std::vector<ExtraKey> ExtraKeys;
    // Input bookkeeping that spares a look at the terminal right after a wait
    // that found nothing (within a millisecond of its end).
    bool CursesMayHoldInput = false;
    std::int64_t QuietUntilNs = 0;
    // Bytes written to the terminal are counted from the kernel's count of
    // bytes this process wrote: ncurses writes to the descriptor itself, and
    // during the calls below nothing else is written.
    int IoStatsFd = -1;
    // The terminal changed its size and the screen has not followed yet;
    // the size is below what the screen needs (shown: one line asking for
    // more); what lays the screen out again.
    bool ResizePending = false;
    bool TooSmall = false;
    void (*ResizeHandler)() = nullptr;
    // The terminal reports the mouse (its description names a mouse
    // sequence), and reporting is switched on now; a headless session
    // plays a mouse when a test asks for one.
    bool MouseAvailable = false;
    bool MouseReporting = false;
    bool HeadlessMouse = false;
};
TerminalState TheTerminal;
inline TerminalState& Terminal() { return TheTerminal; }

std::int64_t MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::uint64_t BytesWrittenByProcess() {
    if (Terminal().IoStatsFd < 0) return 0;
    char buf[512];
    ssize_t n = pread(Terminal().IoStatsFd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    buf[n] = '\0';
    const char* at = std::strstr(buf, "wchar:");
    return at ? std::strtoull(at + 6, nullptr, 10) : 0;
}

template <class F>
void CountOutput(F&& output) {
    std::uint64_t before = BytesWrittenByProcess();
    output();
    std::uint64_t after = BytesWrittenByProcess();
    if (after > before) Terminal().BytesSent += after - before;
}

void WriteToTerminal(const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(Terminal().TtyOut, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        Terminal().BytesSent += static_cast<std::uint64_t>(n);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

std::string Capability(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    // Written by us, not through ncurses' output: a delay mark would show as
    // text, and no terminal of today needs the delay.
    return WithoutPadding(s);
}

std::string ColourSequence(const char* cap, int colour) {
    std::string c = Capability(cap);
    if (c.empty()) return {};
    const char* s = tiparm(c.c_str(), colour);
    return s ? WithoutPadding(s) : std::string();
}

// Sizes: the kernel's, or the environment's when the kernel does not know.
bool TerminalSize(int fd, int& cols, int& rows) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols = ws.ws_col;
        rows = ws.ws_row;
        return true;
    }
    const char* c = std::getenv("COLUMNS");
    const char* l = std::getenv("LINES");
    if (c && l && std::atoi(c) > 0 && std::atoi(l) > 0) {
        cols = std::atoi(c);
        rows = std::atoi(l);
        return true;
    }
    return false;
}

void FindExtraKeys() {
    Terminal().ExtraKeys.clear();
    static const char* const Bases[] = {"kUP", "kDN", "kLFT", "kRIT", "kHOM", "kEND", "kPRV", "kNXT", "kIC", "kDC"};
    for (const char* base : Bases) {
        for (int modifier = 1; modifier <= 8; ++modifier) {
            std::string name = base;
            if (modifier > 1) name += std::to_string(modifier);
            std::string seq = Capability(name.c_str());
            if (seq.empty()) continue;
            int code = key_defined(seq.c_str());
            if (code <= 0) continue;
            // A name without a digit is the shifted key (kUP, kLFT ...).
            KeyResult key = ModifiedEditingKey(base, modifier == 1 ? 2 : modifier);
            if (key.valid) Terminal().ExtraKeys.push_back({code, key});
        }
    }
}

void SetUpColours() {
    Terminal().Colours = ColourMode::None;
    if (!has_colors() || start_color() == ERR) return;
    Terminal().Colours = ChooseColourMode(COLORS, COLOR_PAIRS);
    if (Terminal().Colours == ColourMode::None) return;
    assume_default_colors(CursesColour(7, Terminal().Colours), CursesColour(0, Terminal().Colours));
    for (int pair = 1; pair < PairsUsed(Terminal().Colours); ++pair) {
        int fg = 0, bg = 0;
        PairPcColours(pair, Terminal().Colours, fg, bg);
        init_pair(static_cast<short>(pair), static_cast<short>(CursesColour(fg, Terminal().Colours)),
                  static_cast<short>(CursesColour(bg, Terminal().Colours)));
    }
}

// A terminal that shows UTF-8 gets the character of the cell's code page;
// any other keeps the code page 437 glyph of the byte.
void PutCell(int row, int col, std::uint8_t ch, std::uint8_t attribute, CodePage page) {
    CellLook look = AttributeLook(attribute, Terminal().Colours);
    attr_t a = A_NORMAL;
    if (look.bold) a |= A_BOLD;
    if (look.blink) a |= A_BLINK;
    if (look.reverse) a |= A_REVERSE;
    if (Terminal().Utf8) {
        wchar_t text[2] = {static_cast<wchar_t>(CodePageGlyph(page, ch)), L'\0'};
        cchar_t cell;
        setcchar(&cell, text, a, static_cast<short>(look.pair), nullptr);
        mvwadd_wch(stdscr, row, col, &cell);
    } else {
        FallbackGlyph g = Cp437Fallback(ch);
        chtype c = g.lineDrawing ? NCURSES_ACS(g.ch) : static_cast<chtype>(static_cast<unsigned char>(g.ch));
        mvwaddch(stdscr, row, col, c | a | static_cast<chtype>(COLOR_PAIR(look.pair)));
    }
}

bool CursorShapeVisible() {
    std::uint8_t start = BiosCursorStart(), end = BiosCursorEnd();
    return start <= end && start < 0x20;
}

// The session's display takes the new size; the screen follows when the
// program next looks for a key (ApplyPendingResize).
void TakeNewSize(int cols, int rows) {
    if (Terminal().Active) {
        Terminal().Active->Resize(cols, rows);
        Terminal().Active->Invalidate(false);
    }
    Terminal().Columns = cols;
    Terminal().Rows = rows;
    SetDisplaySize(cols, rows);
    Terminal().TooSmall = SizeTooSmall(cols, rows);
    Terminal().ResizePending = true;
}

void ActOnResize() {
    int cols = 0, rows = 0;
    if (!TerminalSize(Terminal().TtyOut, cols, rows)) return;
    resize_term(rows, cols);
    TakeNewSize(cols, rows);
}

// xterm's mouse reporting: button presses and releases (1000) in the SGR
// form (1006), which has no limit on the column.
constexpr const char* MouseOnBytes = "\x1b[?1000h\x1b[?1006h";
constexpr const char* MouseOffBytes = "\x1b[?1006l\x1b[?1000l";

[[noreturn]] void StopForSignal(int sig) {
    if (sig == SIGINT) BreakStop();
    EndTerminal(false);
    TerminationStop(sig);
}

// The final screen, for the normal screen after the session: rows above the
// cursor as whole lines (trailing blanks trimmed), then the cursor's row up
// to the cursor, each cell in its colours and glyph.
std::string FinalScreenText() {
    const std::uint8_t* cells = VideoMemory();
    const std::uint8_t* pages = VideoPages();
    int cols = VideoCols(), rows = VideoRows();
    if (cells == nullptr || cols == 0 || rows == 0) return {};
    int cursorRow = std::min<int>(BiosCursorRow(), rows);
    int cursorCol = std::min<int>(BiosCursorCol(), cols);
    std::string reset = Capability("sgr0");
    // Drawn from the top of a cleared screen, as the text screen stood, so
    // that the shell prompt comes up where the program left its cursor.
    std::string out = Capability("clear");
    int current = -1;
    auto emitAttribute = [&](std::uint8_t attribute) {
        if (attribute == current) return;
        current = attribute;
        out += reset;
        if (Terminal().Colours == ColourMode::None) {
            if (attribute & 0x70) out += Capability("rev");
            if (attribute & 0x08) out += Capability("bold");
        } else {
            out += ColourSequence("setaf", CursesColour(attribute & 0x0F, Terminal().Colours));
            out += ColourSequence("setab", CursesColour((attribute >> 4) & 7, Terminal().Colours));
            if (Terminal().Colours == ColourMode::Eight && (attribute & 0x08)) out += Capability("bold");
        }
        if (attribute & 0x80) out += Capability("blink");
    };
    auto emitCells = [&](int row, int count) {
        for (int c = 0; c < count; ++c) {
            const std::uint8_t* cell = cells + (static_cast<std::size_t>(row) * cols + c) * 2;
            emitAttribute(cell[1]);
            if (Terminal().Utf8) {
                CodePage page = pages ? static_cast<CodePage>(pages[static_cast<std::size_t>(row) * cols + c]) : CodePage::Cp437;
                AppendUtf8(out, CodePageGlyph(page, cell[0]));
            } else {
                FallbackGlyph g = Cp437Fallback(cell[0]);
                char ch = g.ch;
                if (g.lineDrawing) ch = g.ch == 'q' ? '-' : g.ch == 'x' ? '|' : (g.ch == 'a' || g.ch == '0') ? '#' : '+';
                out += ch;
            }
        }
    };
    for (int r = 0; r < cursorRow; ++r) {
        int end = cols;
        while (end > 0) {
            const std::uint8_t* cell = cells + (static_cast<std::size_t>(r) * cols + end - 1) * 2;
            bool blank = cell[0] == ' ' || cell[0] == 0 || cell[0] == 0xFF;
            if (!blank || (cell[1] & 0xF0) != 0) break;
            --end;
        }
        emitCells(r, end);
        out += reset;
        current = -1;
        out += '\n';
    }
    if (cursorRow < rows) emitCells(cursorRow, cursorCol);
    out += reset;
    out += Capability("op");
    return out;
}
// The terminal backend: ncursesw on the controlling terminal.
class TerminalDisplay final : public Display {
public:
    TerminalDisplay(int cols, int rows) : cols_(cols), rows_(rows) {}
    DisplayKind Kind() const override { return DisplayKind::Terminal; }
    int Columns() const override { return cols_; }
    int Rows() const override { return rows_; }
    void Resize(int cols, int rows) override {
        cols_ = cols;
        rows_ = rows;
        lastSent_.clear();
        repaintAll_ = true;
    }
    void Invalidate(bool cursorToo) override {
        repaintAll_ = true;
        if (cursorToo) shownCursor_ = -1;
    }
    void Bell() override { CountOutput([] { beep(); }); }
    void SendRaw(std::string_view bytes) override { WriteToTerminal(std::string(bytes)); }

    void Present(const ScreenImage& image) override {
        const std::uint8_t* cells = image.cells;
        int cols = image.cols, rows = image.rows;
        std::size_t size = static_cast<std::size_t>(cols) * rows * 2;
        if (lastSent_.size() != size) {
            lastSent_.assign(size, 0);
            lastPages_.assign(size / 2, 0);
            zeroPages_.assign(static_cast<std::size_t>(cols), 0);
            lastPagesZero_ = true;
            repaintAll_ = true;
        }
        // A cell's code page: a row changes when its pages do too.
        const std::uint8_t* pages = image.pages;
        auto pageAt = [pages](std::size_t cell) { return pages ? pages[cell] : std::uint8_t{0}; };
        bool full = repaintAll_;
        repaintAll_ = false;
        changed_ = false;
        if (full) {
            clearok(curscr, TRUE);
            werase(stdscr);
            changed_ = true;
        }
        int drawCols = std::min(cols, COLS), drawRows = std::min(rows, LINES);
        for (int r = 0; r < drawRows; ++r) {
            std::size_t rowStart = static_cast<std::size_t>(r) * cols * 2;
            std::size_t rowBytes = static_cast<std::size_t>(drawCols) * 2;
            std::size_t rowCell = rowStart / 2;
            // Without pages every cell is of code page 437 (0): a row's pages
            // are the same when none was sent in another (the common case,
            // known without a look at the row).
            bool samePages = pages ? std::memcmp(pages + rowCell, lastPages_.data() + rowCell, rowBytes / 2) == 0
                                   : lastPagesZero_ ||
                                         std::memcmp(lastPages_.data() + rowCell, zeroPages_.data(), rowBytes / 2) == 0;
            if (!full && samePages && std::memcmp(cells + rowStart, lastSent_.data() + rowStart, rowBytes) == 0) continue;
            // Every cell of code page 437, sent and to send: the cells alone.
            if (!pages && lastPagesZero_) {
                for (int c = 0; c < drawCols; ++c) {
                    std::size_t at = rowStart + static_cast<std::size_t>(c) * 2;
                    if (!full && cells[at] == lastSent_[at] && cells[at + 1] == lastSent_[at + 1]) continue;
                    PutCell(r, c, cells[at], cells[at + 1], CodePage::Cp437);
                    changed_ = true;
                }
                std::memcpy(lastSent_.data() + rowStart, cells + rowStart, rowBytes);
                continue;
            }
            for (int c = 0; c < drawCols; ++c) {
                std::size_t at = rowStart + static_cast<std::size_t>(c) * 2;
                std::uint8_t page = pageAt(at / 2);
                if (!full && cells[at] == lastSent_[at] && cells[at + 1] == lastSent_[at + 1] && page == lastPages_[at / 2]) continue;
                PutCell(r, c, cells[at], cells[at + 1], static_cast<CodePage>(page));
                lastPages_[at / 2] = page;
                if (page != 0) lastPagesZero_ = false;
                changed_ = true;
            }
            std::memcpy(lastSent_.data() + rowStart, cells + rowStart, rowBytes);
        }
        // A present without pages over the whole image leaves every cell sent
        // in code page 437.
        if (!pages && drawRows == rows && drawCols == cols) lastPagesZero_ = true;
        curRow_ = image.cursorRow;
        curCol_ = image.cursorCol;
        visible_ = image.cursorVisible && curRow_ < drawRows && curCol_ < drawCols;
        if (visible_ && (curRow_ != shownCursorRow_ || curCol_ != shownCursorCol_)) changed_ = true;
    }

    void Flush() override {
        bool visible = visible_;
        if (changed_) {
            leaveok(stdscr, visible ? FALSE : TRUE);
            if (visible) wmove(stdscr, curRow_, curCol_);
            CountOutput([] {
                wnoutrefresh(stdscr);
                doupdate();
            });
            shownCursorRow_ = visible ? curRow_ : -1;
            shownCursorCol_ = visible ? curCol_ : -1;
            changed_ = false;
        }
        int wanted = visible ? 1 : 0;
        if (wanted != shownCursor_) {
            int shown = shownCursor_;
            CountOutput([&] {
                if (shown == -1) curs_set(1 - wanted);   // make curses send the state anew
                curs_set(wanted);
                if (visible) doupdate();
            });
            shownCursor_ = wanted;
        }
    }

private:
    int cols_;
    int rows_;
    // What the terminal shows: the cells as last presented, and the cursor.
    std::vector<std::uint8_t> lastSent_;
    std::vector<std::uint8_t> lastPages_;   // the code page of each cell sent
    bool lastPagesZero_ = true;             // every one of them 437 (0)
    std::vector<std::uint8_t> zeroPages_;   // a row of 437 pages, to compare with
    bool repaintAll_ = true;
    int shownCursor_ = -1;   // curses visibility last set (-1: not yet)
    int shownCursorRow_ = -1, shownCursorCol_ = -1;
    // Taken in by Present, sent by Flush.
    bool changed_ = false;
    bool visible_ = false;
    int curRow_ = 0, curCol_ = 0;
};

// The clean-up step of the terminal session on every way out.
void EndSessionStep(bool normalEnd) {
    if (normalEnd) PresentScreen();
    EndTerminal(normalEnd);
}
}  // namespace

void StartHeadless(int cols, int rows) {
    Terminal().Active = std::make_unique<HeadlessDisplay>(cols, rows);
    Terminal().MouseAvailable = Terminal().HeadlessMouse;
    Terminal().Columns = cols;
    Terminal().Rows = rows;
    SetDisplaySize(cols, rows);
    Terminal().TooSmall = SizeTooSmall(cols, rows);
    Terminal().ResizePending = Terminal().TooSmall;
    AddCleanupStep(&EndSessionStep);
    // The text screen holds at most 255 x 255 cells.
    AllocateVideoMemory(static_cast<std::uint8_t>(std::clamp(cols, 0, 255)),
                        static_cast<std::uint8_t>(std::clamp(rows, 0, 255)));
}

namespace {
// The session's streams: standard input and output, or /dev/tty.
void OpenStreams(TerminalStreams streams) {
    Terminal().TtyIn = STDIN_FILENO;
    Terminal().TtyOut = STDOUT_FILENO;
    if (streams != TerminalStreams::ControllingTerminal) return;
    if (Terminal().Tty == nullptr) Terminal().Tty = std::fopen("/dev/tty", "r+e");
    if (Terminal().Tty == nullptr) FatalStop(1, "orblex needs a terminal: /dev/tty cannot be opened");
    Terminal().TtyIn = Terminal().TtyOut = fileno(Terminal().Tty);
}

void CloseStreams() {
    if (Terminal().Tty != nullptr) std::fclose(Terminal().Tty);
    Terminal().Tty = nullptr;
    Terminal().TtyIn = STDIN_FILENO;
    Terminal().TtyOut = STDOUT_FILENO;
}

// A refusal before the session has begun: the streams it opened go too.
[[noreturn]] void RefuseTerminal(const std::string& message) {
    CloseStreams();
    FatalStop(1, message);
}
}  // namespace

void StartTerminal(TerminalStreams streams) {
    if (Terminal().RealSession) return;
    std::setlocale(LC_ALL, "");
    OpenStreams(streams);
    if (!isatty(Terminal().TtyIn) || !isatty(Terminal().TtyOut)) RefuseTerminal("orblex needs a terminal");
    Terminal().Utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (tcgetattr(Terminal().TtyIn, &Terminal().OriginalMode) != 0) RefuseTerminal("orblex needs a terminal");
    if (Terminal().IoStatsFd < 0) Terminal().IoStatsFd = open("/proc/self/io", O_RDONLY | O_CLOEXEC);

    // The handlers go in before ncurses starts, so that ncurses leaves these
    // signals to us.
    InstallSignalHandlers(Terminal().TtyOut, Terminal().OriginalMode, {}, {});
    // The size is the kernel's: LINES and COLUMNS left in the environment
    // from before a resize would otherwise override it.
    use_tioctl(TRUE);
    std::uint64_t before = BytesWrittenByProcess();
    FILE* output = Terminal().Tty ? Terminal().Tty : stdout;
    FILE* input = Terminal().Tty ? Terminal().Tty : stdin;
    Terminal().Screen = newterm(nullptr, output, input);
    if (Terminal().Screen == nullptr) {
        RemoveSignalHandlers();
        tcsetattr(Terminal().TtyIn, TCSANOW, &Terminal().OriginalMode);
        RefuseTerminal("orblex needs a terminal whose type (TERM) is known");
    }
    set_term(Terminal().Screen);
    if (Capability("cup").empty()) {
        // A terminal that cannot place its cursor cannot show a text screen.
        endwin();
        RemoveSignalHandlers();
        tcsetattr(Terminal().TtyIn, TCSANOW, &Terminal().OriginalMode);
        RefuseTerminal("orblex needs a terminal that can place its cursor");
    }
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(EscapeDelayFrom(std::getenv("ESCDELAY")));
    typeahead(-1);
    scrollok(stdscr, FALSE);
    SetUpColours();
    FindExtraKeys();
    Terminal().Active = std::make_unique<TerminalDisplay>(COLS, LINES);
    Terminal().Columns = COLS;
    Terminal().Rows = LINES;
    SetDisplaySize(COLS, LINES);
    // A terminal too small at the start is one that shrank before it: the
    // program goes on behind the request for a larger one (see
    // PresentScreen), and the screen takes the size once it has grown.
    Terminal().TooSmall = SizeTooSmall(COLS, LINES);
    Terminal().ResizePending = Terminal().TooSmall;
    AddCleanupStep(&EndSessionStep);

    // What the handlers write to leave the screen, and to come back to it.
    // A terminal whose description names a mouse sequence reports the
    // mouse; ncurses is kept from reading the reports itself, they are
    // decoded with the keys.
    Terminal().MouseAvailable = !Capability("kmous").empty() && std::getenv("ORBLEX_NO_MOUSE") == nullptr;
    if (Terminal().MouseAvailable) keyok(KEY_MOUSE, FALSE);
    std::string leave = Capability("sgr0") + Capability("op") + Capability("cnorm") + Capability("rmkx") +
                        (Terminal().MouseAvailable ? MouseOffBytes : "") + Capability("rmcup");
    std::string enter = Capability("smcup") + Capability("smkx");
    InstallSignalHandlers(Terminal().TtyOut, Terminal().OriginalMode, leave, enter);

    Terminal().RealSession = true;
    // A program that returns from main without ending the session still
    // gives the terminal back.
    static bool exitStepRegistered = false;
    if (!exitStepRegistered) {
        exitStepRegistered = true;
        std::atexit([] { EndTerminal(false); });
    }
    werase(stdscr);
    wnoutrefresh(stdscr);
    doupdate();
    std::uint64_t after = BytesWrittenByProcess();
    if (after > before) Terminal().BytesSent += after - before;
}

TerminalSession::TerminalSession(TerminalStreams streams) { StartTerminal(streams); }

TerminalSession::TerminalSession(int cols, int rows) : headless_(true) { StartHeadless(cols, rows); }

TerminalSession::~TerminalSession() {
    if (!ended_) End(false);
}

void TerminalSession::End(bool keepScreen) {
    // Marked ended only once the steps are through: a stop thrown while the
    // final screen is presented still leaves through the destructor.
    RunCleanupSteps(keepScreen);
    if (headless_) ResetTerminalState();
    ended_ = true;
}

void ResetTerminalState() {
    if (Terminal().RealSession) return;
    Terminal().Active.reset();
    ClearDisplaySize();
    Terminal().Columns = 0;
    Terminal().Rows = 0;
    Terminal().BytesSent = 0;
    Terminal().Bells = 0;
    Terminal().ResizePending = false;
    Terminal().TooSmall = false;
    Terminal().ResizeHandler = nullptr;
    Terminal().MouseAvailable = false;
    Terminal().MouseReporting = false;
    Terminal().HeadlessMouse = false;
    ReleaseVideoMemory();
}

bool TerminalActive() { return Terminal().RealSession; }
bool HeadlessActive() { return Terminal().Active && Terminal().Active->Kind() == DisplayKind::Headless; }
int TerminalColumns() { return Terminal().Columns; }
int TerminalRows() { return Terminal().Rows; }
Display* ActiveDisplay() { return Terminal().Active.get(); }

void SessionHandleSignals() {
    if (!Terminal().RealSession) return;
    if (int sig = TakeExitSignal()) StopForSignal(sig);
    if (TakeResizeRequest()) ActOnResize();
    if (TakeRepaintRequest() && Terminal().Active) {
        Terminal().Active->Invalidate(true);
        // Back from a suspension: the terminal forgot the mouse mode.
        if (Terminal().MouseReporting) WriteToTerminal(MouseOnBytes);
    }
}

void ApplyPendingResize() {
    if (!Terminal().ResizePending || Terminal().TooSmall) return;
    Terminal().ResizePending = false;
    if (Terminal().ResizeHandler) Terminal().ResizeHandler();
}

bool TerminalTooSmall() { return Terminal().Active && Terminal().TooSmall; }

void SetScreenResizeHandler(void (*handler)()) { Terminal().ResizeHandler = handler; }

void ResizeHeadless(int cols, int rows) {
    if (!HeadlessActive()) return;
    TakeNewSize(cols, rows);
}

void SetHeadlessMouse(bool present) {
    Terminal().HeadlessMouse = present;
    if (HeadlessActive()) Terminal().MouseAvailable = present;
}

bool PlatformMouseAvailable() { return Terminal().Active && Terminal().MouseAvailable; }

void PlatformMouseReporting(bool on) {
    if (!PlatformMouseAvailable() || on == Terminal().MouseReporting) return;
    Terminal().MouseReporting = on;
    if (Terminal().RealSession) WriteToTerminal(on ? MouseOnBytes : MouseOffBytes);
}

bool PlatformMouseReportingOn() { return Terminal().MouseReporting; }

void PresentScreen() {
    if (!Terminal().Active) return;
    SessionHandleSignals();
    ScreenImage image;
    image.cells = VideoMemory();
    image.pages = VideoPages();
    image.cols = VideoCols();
    image.rows = VideoRows();
    image.cursorCol = BiosCursorCol();
    image.cursorRow = BiosCursorRow();
    image.cursorVisible = CursorShapeVisible();
    // Too small for the screen: its one line instead of the cells, which
    // wait as they are until the terminal grows again.
    std::vector<std::uint8_t> small;
    if (Terminal().TooSmall) {
        small = TooSmallScreen(Terminal().Columns, Terminal().Rows);
        image.cells = small.data();
        image.pages = nullptr;
        image.cols = Terminal().Columns;
        image.rows = Terminal().Rows;
        image.cursorVisible = false;
    }
    Terminal().Active->Present(image);
    Terminal().Active->Flush();
}

std::uint64_t TerminalBytesSent() { return Terminal().BytesSent; }

bool SessionWait(int timeoutMs, bool wantInput) {
    if (!Terminal().RealSession) return false;
    SessionHandleSignals();
    pollfd fds[2] = {{SignalWakeFd(), POLLIN, 0}, {Terminal().TtyIn, POLLIN, 0}};
    SetSignalWaiting(true);
    int n = poll(fds, wantInput ? 2 : 1, timeoutMs);
    SetSignalWaiting(false);
    if (n > 0 && (fds[0].revents & POLLIN)) DrainSignalWakeFd();
    SessionHandleSignals();
    // A wait that ended with no input tells the next look for a key that
    // there is nothing to read yet (ncurses holds nothing either: see below).
    Terminal().QuietUntilNs = (wantInput && n == 0 && !Terminal().CursesMayHoldInput) ? MonotonicNs() + 1'000'000 : 0;
    if (n <= 0 || !wantInput) return false;
    if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) StopForSignal(SIGHUP);   // the terminal is gone
    return (fds[1].revents & POLLIN) != 0;
}

InputEvent SessionNextInput() {
    if (!Terminal().RealSession) return {};
    if (Terminal().QuietUntilNs != 0) {
        bool quiet = MonotonicNs() < Terminal().QuietUntilNs;
        Terminal().QuietUntilNs = 0;
        if (quiet) return {};
    }
    for (;;) {
        wint_t ch = 0;
        wtimeout(stdscr, 0);
        int r = wget_wch(stdscr, &ch);
        // After a report ncurses may keep bytes it read ahead (the key after
        // an Esc), which no poll of the terminal shows.
        Terminal().CursesMayHoldInput = r != ERR;
        if (r == ERR) return {};
        if (r == KEY_CODE_YES) {
            if (ch == KEY_RESIZE) {
                ActOnResize();
                continue;
            }
            return {InputEvent::Kind::FunctionKey, static_cast<std::int32_t>(ch)};
        }
        return {InputEvent::Kind::Character, static_cast<std::int32_t>(ch)};
    }
}

const std::vector<ExtraKey>& SessionExtraKeys() { return Terminal().ExtraKeys; }

void EndTerminal(bool keepScreen) {
    if (!Terminal().RealSession) return;
    if (Terminal().MouseReporting) WriteToTerminal(MouseOffBytes);
    Terminal().MouseReporting = false;
    Terminal().RealSession = false;
    Terminal().Active.reset();
    ClearDisplaySize();
    std::string finalScreen = keepScreen ? FinalScreenText() : std::string();
    std::string reset = Capability("sgr0") + Capability("op") + Capability("cnorm") + Capability("rmkx");
    CountOutput([] {
        curs_set(1);
        wattrset(stdscr, A_NORMAL);
        endwin();
    });
    tcsetattr(Terminal().TtyIn, TCSADRAIN, &Terminal().OriginalMode);
    RemoveSignalHandlers();
    WriteToTerminal(reset + finalScreen);
    CloseStreams();
}

bool SendRawToTerminal(std::string_view bytes) {
    if (!Terminal().Active) return false;
    Terminal().Active->SendRaw(bytes);
    return true;
}

void PlatformBell() {
    ++Terminal().Bells;
    if (Terminal().Active) Terminal().Active->Bell();
}

std::uint32_t BellsRung() { return Terminal().Bells; }

std::string WithoutPadding(std::string_view capability) {
    std::string out;
    out.reserve(capability.size());
    std::size_t i = 0;
    while (i < capability.size()) {
        if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
            // "$<" digits, at most one ".", then "*" and "/" in any order, ">".
            std::size_t j = i + 2;
            bool digits = false, point = false;
            while (j < capability.size()) {
                char c = capability[j];
                if (c >= '0' && c <= '9') {
                    digits = true;
                } else if (c == '.' && !point) {
                    point = true;
                } else {
                    break;
                }
                ++j;
            }
            while (j < capability.size() && (capability[j] == '*' || capability[j] == '/')) ++j;
            if (digits && j < capability.size() && capability[j] == '>') {
                i = j + 1;
                continue;
            }
        }
        out += capability[i++];
    }
    return out;
}

}  // namespace orblex
