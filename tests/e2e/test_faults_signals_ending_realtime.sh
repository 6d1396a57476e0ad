#!/usr/bin/env bash
# The real-time signals, whose default action ends the process, sent to the
# browser while it waits for a key and to a program of the platform layer
# that is busy without waiting: each time the terminal is given back and the
# process ends by that very signal (its parent sees the signal, the shell's
# status is 128 + signal).
#
#   FAULT_BUDGET=full   every real-time signal; otherwise the first two, one
#                       in the middle and the last two
set -euo pipefail
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
source "$ORBLEX_SRC/tests/e2e/signal_endings.sh"
signal_endings_start faults-signals-ending-realtime

for where in browser demo; do
  for sig in "${realtime_signals[@]}"; do ends_by_signal "$where" "$sig"; done
  echo "in the $where: ${realtime_signals[*]} each ended the program by that signal, terminal restored"
done

# The index is untouched by any of them.
[ "$(ORBLEX_HOME="$home/" "$HELPER" start)" = current ] ||
  e2e_fail "the index is no longer current"
