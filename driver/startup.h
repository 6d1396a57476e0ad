// The start of the commands that run without the terminal, and the
// configuration step they share with the main sequence. Part of the
// command library (no screen, no keys); the main sequence's own step is
// driver/main_sequence.h, the subsystems' start-up steps input/startup.h.
#pragma once

#include <string>
#include <string_view>

namespace orblex {

struct ConfigState;

// Reads the configuration into `config` (ReadConfiguration) and makes its
// index directory when it is missing (MakeIndexDirectory); false with the
// problem line when either cannot be done.
bool PrepareConfiguration(ConfigState& config, std::string& problem);

// The start of a command that runs without the terminal (--compile,
// --lookup, --find): the case map and the timers, then
// PrepareConfiguration; false with its problem line on standard error,
// and false with each of the configuration's notes (a word of a NODELIST
// line not known, a line beyond the most) on a line of its own there.
bool PrepareCommand(ConfigState& config);

// The vector forms of this run, from ORBLEX_VECTOR's value (avx512, avx2,
// sse2, portable; empty: the widest the processor has), taken once at the
// start: a machine with the wider forms can run what one without them
// runs. Gives the line to write on standard error for a value not known,
// which leaves the widest forms; empty when the value was taken.
std::string TakeVectorLevel(std::string_view value);

}  // namespace orblex
