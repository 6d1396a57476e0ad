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

// Both forms hold the compile lock of the home (orblex.lck beside the
// index) for the whole compile; a second compile waits for the first and
// says so. The new index is written under temporary names and replaces the
// old one only when complete; the interactive form, after waiting, compiles
// only when the index is still stale.
//
// The command-line form: always compiles, writes the window's lines as
// plain text on standard output, no pause. Returns the exit code: 0 when
// every nodelist was compiled; 3 when the index was built but a nodelist
// could not be opened or was skipped (each named on standard error with the
// reason); 1 when none could be compiled, an index file could not be
// created or standard output could not be written.
int CompileNodelistsPlain();

// The next entry line (comments and empty lines skipped; empty at the end)
// and the offset of its first character.
void ReadEntryLine(TextFile& nodelist, Text& line, std::int32_t& offset);
