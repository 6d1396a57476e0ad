// The command-line compile: the compile's lines as plain UTF-8 text on
// standard output, the reasons on standard error, an exit code.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "platform/clock.h"
#include "platform/timer.h"
#include "nodelist/resolve.h"
#include "platform/cp437.h"
#include "text/charset.h"

namespace orblex {

namespace {
// Characters written from the cursor on: over what the row holds there,
// and after it (blanks filling any gap) where the row is shorter.
template <typename Row, typename Chars>
void PutAtColumn(Row& row, std::size_t& column, const Chars& chars) {
    if (chars.empty()) return;
    if (column >= row.size()) {   // the usual case: after the end (blanks up to the cursor)
        row.append(column - row.size(), ' ');
        row.append(chars.begin(), chars.end());
        column = row.size();
        return;
    }
    std::size_t over = std::min(chars.size(), row.size() - column);
    row.replace(column, over, chars);
    column += chars.size();
}

// Keeps the row the cursor is on, as the compile window would show it, and
// writes each row as UTF-8 text once it is finished, so a row that the
// window redraws appears once, in its final state.
struct PlainSink final : CompileSink {
    // The current row, as code page 437 bytes while it holds only the
    // compiler's own texts (the progress line is redrawn many times); as
    // glyphs once a name is put in it.
    std::string Row;
    std::u32string WideRow;
    bool Wide = false;
    std::size_t Column = 0;      // 0-based column of the cursor
    std::string Pending;         // finished rows not yet handed to stdout
    bool OutputFailed = false;   // standard output took a write error
    int OutputError = 0;         // and its errno
    std::FILE* Out = stdout;     // where the rows go

    void MakeRowWide() {
        if (Wide) return;
        WideRow.clear();
        for (char c : Row) WideRow += Cp437Glyph(static_cast<std::uint8_t>(c));
        Wide = true;
    }

    // Code page 437 bytes, as their glyphs.
    void Put(std::string_view text) {
        if (!Wide) {
            PutAtColumn(Row, Column, text);
            return;
        }
        if (Column == WideRow.size()) {   // the usual case: text after text
            std::size_t at = WideRow.size();
            WideRow.resize(at + text.size());
            char32_t* to = WideRow.data() + at;
            for (char c : text) {
                auto b = static_cast<std::uint8_t>(c);
                *to++ = b >= 0x20 && b < 0x7F ? char32_t{b} : Cp437Glyph(b);   // printable ASCII is itself
            }
            Column = WideRow.size();
            return;
        }
        std::u32string glyphs;
        for (char c : text) glyphs += Cp437Glyph(static_cast<std::uint8_t>(c));
        PutAtColumn(WideRow, Column, glyphs);
    }

    // The row's glyphs as UTF-8 after the pending rows, written in place.
    void PutWideRow() {
        std::size_t at = Pending.size();
        Pending.resize(at + 4 * WideRow.size());
        char* out = Pending.data() + at;
        for (char32_t g : WideRow) {
            if (g < 0x80) {
                *out++ = static_cast<char>(g);
                continue;
            }
            std::string bytes;
            AppendUtf8(bytes, g);
            for (char b : bytes) *out++ = b;
        }
        Pending.resize(static_cast<std::size_t>(out - Pending.data()));
    }

    void EndRow() {
        if (Wide) {
            PutWideRow();
        } else {
            AppendCp437AsUtf8(Pending, Row);
        }
        Pending += '\n';
        Row.clear();
        WideRow.clear();
        Wide = false;
        if (Pending.size() >= WriteAt) WriteOut();
    }

    void PutText(std::string_view text) override {
        while (!text.empty()) {
            // The text up to the first CR or LF: runs of printable ASCII,
            // most of any text, are passed eight bytes at a time.
            std::size_t run = PrintableAsciiEnd(text, 0);
            while (run < text.size() && text[run] != '\r' && text[run] != '\n') run = PrintableAsciiEnd(text, run + 1);
            Put(text.substr(0, run));
            if (run == text.size()) break;
            if (text[run] == '\r') {
                Column = 0;
            } else {
                EndRow();
            }
            text.remove_prefix(run + 1);
        }
    }

    // Every character of a name shows as itself; a control character as
    // the code page's picture of its byte.
    // (The compile names one file in many reports: its glyphs are kept.)
    // A name of printable ASCII is the same characters in code page 437,
    // so it goes into the row as bytes and leaves the row as it is.
    std::string LastName;
    std::u32string LastGlyphs;
    bool LastNameAscii = false;
    void PutName(std::string_view name) override {
        if (name != LastName) {
            LastName = std::string(name);
            LastNameAscii = IsPrintableAscii(name);
            LastGlyphs = LastNameAscii ? std::u32string() : NameGlyphs(name);
        }
        if (LastNameAscii) {
            Put(name);
            return;
        }
        MakeRowWide();
        PutAtColumn(WideRow, Column, LastGlyphs);
    }

    // The finished rows go out at once when nothing was written for a
    // twentieth of a second (so the first report, and the line that says
    // the compile waits for another, are in a script's log before anything
    // can end the compile), else with the next flush after that or at the
    // end: a list with a report on every line costs a write a twentieth of
    // a second, not one a line.
    // (On a coarse clock: a flush comes with every report, and a finer
    // clock's read cost a list with a report on every line some 5 %.)
    static constexpr std::int64_t WriteEveryMs = 50;
    static constexpr std::size_t WriteAt = 65536;   // pending bytes that go out at once
    std::optional<std::int64_t> LastWrite;

    void Flush() override {
        std::int64_t now = CoarseMilliseconds();
        if (LastWrite && now - *LastWrite < WriteEveryMs && Pending.size() < WriteAt) return;
        LastWrite = now;
        WriteOut();
    }

    void WriteOut() {
        if (!Pending.empty() && !OutputFailed) {
            errno = 0;
            if (std::fwrite(Pending.data(), 1, Pending.size(), Out) != Pending.size()) {
                OutputFailed = true;
                OutputError = errno;
            }
        }
        Pending.clear();
        if (!OutputFailed && std::fflush(Out) != 0) {
            OutputFailed = true;
            OutputError = errno;
        }
    }

    // Before the compile waits for another one: what it says is out.
    void ShowBeforeWaiting() override { WriteOut(); }

    // The program's stopwatch slot of the compile, as in the window.
    void StartClock() override { StartTimer(6); }
    std::int32_t ElapsedSeconds() override { return orblex::ElapsedSeconds(6); }

    void End() {
        if (!Row.empty() || !WideRow.empty()) EndRow();
        WriteOut();
    }

    // A stop that ends the program on the way (a fatal write error, a
    // signal) still leaves the finished rows in the log.
    ~PlainSink() override { WriteOut(); }
};

// The name as UTF-8 text of the glyphs it shows as (standard error).
std::string NameText(std::string_view name) { return TextToUtf8(name, TextEncoding::Utf8); }
}  // namespace

int CompileNodelistsPlain(const ConfigState& config, std::vector<CheckedList>* checked) {
    return CompileNodelistsPlainTo(config, stdout, checked);
}

int CompileNodelistsPlainTo(const ConfigState& config, std::FILE* out, std::vector<CheckedList>* checked) {
    if (!CompilerHasMemory()) {
        std::fputs("orblex: not enough memory to compile\n", stderr);
        return 1;
    }
    if (ResolveNodelist(config, 1).empty()) {
        std::fputs("orblex: no nodelist is configured\n", stderr);
        return 1;
    }
    // A reader of the output that goes away (the script's "| head") must
    // not end the compile half-way: the index is what the run is for.
    std::signal(SIGPIPE, SIG_IGN);
    PlainSink sink;
    sink.Out = out;
    FileLock lock;
    CompileOutcome outcome = CompileHoldingLock(config, sink, lock, false);
    sink.End();
    if (checked) *checked = std::move(outcome.Checked);
    for (const std::vector<MissingList>* named : {&outcome.Missing, &outcome.Damaged}) {
        for (const MissingList& m : *named) {
            std::string text = "orblex: " + NameText(m.Name) + ": " + m.Reason + "\n";
            std::fputs(text.c_str(), stderr);
        }
    }
    if (sink.OutputFailed) {
        std::string text = std::string("orblex: cannot write ") + (out == stdout ? "standard output" : "the compile's lines") + ": " + std::string(std::strerror(sink.OutputError)) + "\n";
        std::fputs(text.c_str(), stderr);
    }
    if (outcome.CreateFailed || outcome.Compiled == 0 || sink.OutputFailed) return 1;
    return outcome.Missing.empty() && outcome.Damaged.empty() ? 0 : 3;
}

}  // namespace orblex
