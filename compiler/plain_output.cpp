// The command-line compile: the compile's lines as plain UTF-8 text on
// standard output, the reasons on standard error, an exit code.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "platform/timer.h"
#include "nodelist/resolve.h"
#include "platform/cp437.h"

namespace orblex {

namespace {
// Characters written from the cursor on: over what the row holds there,
// and after it (blanks filling any gap) where the row is shorter.
template <typename Row, typename Chars>
void PutAtColumn(Row& row, std::size_t& column, const Chars& chars) {
    if (chars.empty()) return;
    if (column > row.size()) row.append(column - row.size(), ' ');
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
        std::u32string glyphs;
        for (char c : text) glyphs += Cp437Glyph(static_cast<std::uint8_t>(c));
        PutAtColumn(WideRow, Column, glyphs);
    }

    void EndRow() {
        if (Wide) {
            for (char32_t g : WideRow) AppendUtf8(Pending, g);
        } else {
            Pending += Cp437ToUtf8(Row);
        }
        Pending += '\n';
        Row.clear();
        WideRow.clear();
        Wide = false;
        if (Pending.size() >= 65536) Flush();
    }

    void PutText(std::string_view text) override {
        while (!text.empty()) {
            std::size_t run = 0;
            while (run < text.size() && text[run] != '\r' && text[run] != '\n') ++run;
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
    void PutName(std::string_view name) override {
        MakeRowWide();
        PutAtColumn(WideRow, Column, NameGlyphs(name));
    }

    // The finished rows go out now, so that a script's log holds them even
    // when a fatal stop or a signal ends the compile later.
    void Flush() override {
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

    void ShowBeforeWaiting() override {}   // Flush has written it

    // The program's stopwatch slot of the compile, as in the window.
    void StartClock() override { StartTimer(6); }
    std::int32_t ElapsedSeconds() override { return orblex::ElapsedSeconds(6); }

    void End() {
        if (!Row.empty() || !WideRow.empty()) EndRow();
        Flush();
    }
};

// The name as UTF-8 text of the glyphs it shows as (standard error).
std::string NameText(std::string_view name) {
    std::string out;
    for (char32_t g : NameGlyphs(name)) AppendUtf8(out, g);
    return out;
}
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
