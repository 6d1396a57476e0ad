#!/usr/bin/env bash
# Every standard signal whose default action ends the process (signal(7):
# Term and Core), sent to the browser while it waits for a key. Each time
# the terminal is given back (stty -g as before, the alternate screen left,
# the cursor shown, the keypad mode off) and the process ends by that very
# signal: its parent sees the signal (not an exit code) and the shell's
# status is 128 + signal. A signal that the parent left ignored stays
# ignored.
# (The real-time signals: test_faults_signals_ending_realtime.sh.)
set -euo pipefail
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
source "$ORBLEX_SRC/tests/e2e/signal_endings.sh"
signal_endings_start faults-signals-ending-browser

for sig in "${signals[@]}"; do ends_by_signal browser "$sig"; done
echo "in the browser: ${signals[*]} each ended the program by that signal, terminal restored"

# The index is untouched by any of them.
[ "$(ORBLEX_HOME="$home/" "$HELPER" start)" = current ] ||
  e2e_fail "the index is no longer current"

# A signal the parent ignores is left ignored: the browser goes on and ends
# normally afterwards.
rm -f "$E2E_DIR/how"
e2e_run "ORBLEX_HOME='$home/' IGNORE=USR1,PIPE perl '$E2E_DIR/parent.pl' '$E2E_DIR/how' '$BIN'"
e2e_wait_for "Morvane nodelist lookup" 10 || e2e_fail "ignored: the browser did not open"
pid=$(program_pid) || e2e_fail "ignored: no process under the parent"
kill -s USR1 "$pid"
kill -s PIPE "$pid"
sleep 0.3
kill -0 "$pid" 2>/dev/null || e2e_fail "ignored: SIGUSR1 or SIGPIPE ended the browser"
e2e_keys Right
e2e_wait_for "(RC" 5 || e2e_fail "ignored: the browser does not answer keys"
e2e_keys Escape
status=$(e2e_exit_status 10) || e2e_fail "ignored: the browser did not end"
[ "$(cat "$E2E_DIR/how")" = "exit 0" ] || e2e_fail "ignored: ended with $(cat "$E2E_DIR/how")"
terminal_restored "ignored signals"
echo "SIGUSR1 and SIGPIPE left ignored by the parent: the browser went on and ended with 0"
