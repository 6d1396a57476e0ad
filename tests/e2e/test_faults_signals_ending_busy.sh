#!/usr/bin/env bash
# Every standard signal whose default action ends the process (signal(7):
# Term and Core), sent to a program of the platform layer that is busy
# without waiting. Each time the terminal is given back (stty -g as before,
# the alternate screen left, the cursor shown, the keypad mode off) and the
# process ends by that very signal: its parent sees the signal (not an exit
# code) and the shell's status is 128 + signal.
# (The real-time signals: test_faults_signals_ending_realtime.sh.)
set -euo pipefail
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
source "$ORBLEX_SRC/tests/e2e/signal_endings.sh"
signal_endings_start faults-signals-ending-busy

for sig in "${signals[@]}"; do ends_by_signal demo "$sig"; done
echo "in the demo: ${signals[*]} each ended the program by that signal, terminal restored"

# The index is untouched by any of them.
[ "$(ORBLEX_HOME="$home/" "$HELPER" start)" = current ] ||
  e2e_fail "the index is no longer current"
