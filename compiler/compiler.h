// Brings orblex.idx and orblex.inc up to date with the configured nodelists.
#pragma once

#include <cstdint>

#include "text/bounded_text.h"
#include "text/text_file.h"

// With Force clear, compiles only when the index is stale; shows progress
// and statistics in a window.
void CompileNodelists(bool Force);

// Called when the compile window shows its last line, just before the
// closing pause; tests read the window there. Nothing by default.
extern void (*CompileWindowShown)();

// The command-line form: always compiles, writes the window's lines as
// plain text on standard output, no pause. Returns the exit code: 0, or 1
// when no nodelist could be opened or an index file could not be created.
int CompileNodelistsPlain();

// The next entry line (comments and empty lines skipped; empty at the end)
// and the offset of its first character.
void ReadEntryLine(TextFile& nodelist, Text& line, std::int32_t& offset);
