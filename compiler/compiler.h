// Brings orblex.idx and orblex.inc up to date with the configured nodelists.
// The core knows nothing of the screen: it writes its progress and totals
// through a CompileSink, which the compile window and the command-line
// compile each implement.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/temporary_files.h"
#include "text/bounded_text.h"
#include "text/text_file.h"

namespace orblex {

struct ConfigState;

// Where a compile's lines go. Texts are code page 437 bytes with "\r"
// (back to the row's first column) and "\n" (on to the next row) as line
// controls; names are UTF-8 text from the file system.
struct CompileSink {
    virtual ~CompileSink() = default;
    // A fixed text of the compiler.
    virtual void PutText(std::string_view text) = 0;
    // The progress row, written over the row the cursor is on ("\r" first).
    // It changes with every zone, region and net; a sink may draw only its
    // last state, before anything else is written.
    virtual void PutProgress(std::string_view row) { PutText(row); }
    // A path or a system message.
    virtual void PutName(std::string_view name) = 0;
    // What is finished goes out now (a script's log keeps it even when the
    // compile is stopped later).
    virtual void Flush() = 0;
    // The compile is about to wait for another one: what is written must
    // be seen now.
    virtual void ShowBeforeWaiting() = 0;
    // The stopwatch of the compile: started before the first file is made,
    // read for the statistics line.
    virtual void StartClock() = 0;
    virtual std::int32_t ElapsedSeconds() = 0;
};

// A nodelist that was not compiled, and why.
struct MissingList {
    std::string Name;
    std::string Reason;
};

// A nodelist the compile read to its end whose contents match the CRC of
// its first line, and the file it was then (the history of the issues
// takes the check instead of making it again).
struct CheckedList {
    std::string Name;
    FileIdentity Identity;
    // The list's bytes as the compile mapped them, for the history to read
    // instead of mapping the file again: kept for a list small enough to
    // have stayed mapped whole while it was read (null for any other).
    std::shared_ptr<const MappedFile> Bytes;
};

struct CompileOutcome {
    int Compiled = 0;                  // nodelists read into the index
    std::vector<MissingList> Missing;  // not opened, or skipped
    std::vector<MissingList> Damaged;  // compiled, but their CRC does not match
    std::vector<CheckedList> Checked;  // compiled, their CRC checked and right
    bool CreateFailed = false;         // an index file could not be created
};

// Whether a compile can run at all: enough memory in one block.
bool CompilerHasMemory();
// Every step below works on the configuration it is given: its nodelists
// and its index folder.
//
// True when orblex.inc and orblex.idx still describe the configured
// nodelists: one include record per nodelist with the time stamp of the
// file it resolves to now, and an index that is not empty. Costs a few
// directory searches; no nodelist is read.
bool IndexIsCurrent(const ConfigState& config);

// Every compile holds the compile lock of the home (orblex.lck beside the
// index) for the whole compile; a second compile waits for the first and
// says so through the sink. The lock stays taken while `lock` lives, so the
// caller decides how long after the compile it is kept. The new index is
// written under temporary names and replaces the old one only when
// complete. With onlyWhenStale set, the compile after the wait runs only
// when the index is still stale, and says so otherwise.
CompileOutcome CompileHoldingLock(const ConfigState& config, CompileSink& sink, FileLock& lock, bool onlyWhenStale);

// The command-line form: always compiles, writes the compile's lines as
// plain text on standard output, no pause. Returns the exit code: 0 when
// every nodelist was compiled; 3 when the index was built but a nodelist
// could not be opened, was skipped or failed its CRC check (each named on
// standard error with the reason); 1 when none could be compiled, an index file could not be
// created or standard output could not be written.
// The lists whose CRC it checked go to `checked` when given.
int CompileNodelistsPlain(const ConfigState& config, std::vector<CheckedList>* checked = nullptr);
// The same with the lines on `out` (standard error, for a command whose
// standard output carries its own answer).
int CompileNodelistsPlainTo(const ConfigState& config, std::FILE* out, std::vector<CheckedList>* checked = nullptr);

// The next entry line (comments and empty lines skipped; empty at the end)
// and the offset of its first character.
void ReadEntryLine(TextFile& nodelist, Text& line, std::int32_t& offset);
// The same, adding the comments and empty lines it read to `skipped`.
void ReadEntryLine(TextFile& nodelist, Text& line, std::int32_t& offset, std::uint32_t& skipped);

}  // namespace orblex
