# The setting of the scripts that send every ending signal to a program of
# this system (test_faults_signals_ending_*.sh); source it after lib.sh.
#
# signal_endings_start NAME   Starts the pane (e2e_start NAME), compiles a
#                             small nodelist into $home and writes the parent
#                             program $E2E_DIR/parent.pl; sets stty_before,
#                             the signals of signal(7)'s table in `signals`
#                             and the real-time ones in `realtime_signals`
#                             (FAULT_BUDGET=full: all of them; otherwise the
#                             first two, one in the middle and the last two).
# ends_by_signal WHERE SIG    Starts the browser (WHERE browser, waiting for a
#                             key) or the busy platform demo (WHERE demo) under
#                             the parent, sends SIG and checks that the program
#                             ended by that very signal, the terminal given back.
# program_pid                 The program under the parent started in the pane.

BIN="${ORBLEX_BIN:?}/orblex"
HELPER="$ORBLEX_BIN/tests/faults_prog"
DEMO="$ORBLEX_BIN/tests/platform_demo_prog"
[ -x "$BIN" ] && [ -x "$HELPER" ] && [ -x "$DEMO" ] || { echo "orblex, faults_prog or platform_demo_prog not built"; exit 1; }
command -v perl >/dev/null || { echo "perl is needed to read the wait status"; exit 1; }

signal_endings_start() {
  e2e_start "$1" 80 25
  # No core files: the Core signals would otherwise leave them behind.
  e2e_type "unset HISTFILE; ulimit -c 0; cd '$E2E_DIR'"; e2e_keys Enter

  home="$E2E_DIR/home"
  mkdir -p "$home" "$E2E_DIR/lists"
  list="$E2E_DIR/lists/NODELIST.001"
  "$HELPER" generate "$list" 2 2 3 5
  printf 'NODELIST %s\r\n' "$list" >"$home/orblex.cfg"
  ORBLEX_HOME="$home/" "$BIN" --compile >/dev/null

  # The parent of the program under test: it starts the program with every
  # signal at its default action (or the ones named in IGNORE ignored), waits
  # for it and writes how it ended ("signal N" or "exit N") to $E2E_DIR/how.
  cat >"$E2E_DIR/parent.pl" <<'PERL'
use strict;
use warnings;
my $how = shift @ARGV;
my %ignore = map { $_ => 1 } split /,/, ($ENV{IGNORE} // '');
my $pid = fork // die "fork: $!";
if ($pid == 0) {
    for my $name (keys %SIG) {
        next if $name =~ /^(KILL|STOP|__WARN__|__DIE__)$/;
        $SIG{$name} = $ignore{$name} ? 'IGNORE' : 'DEFAULT';
    }
    exec { $ARGV[0] } @ARGV or exit 127;
}
waitpid($pid, 0) == $pid or die "waitpid: $!";
my $s = $?;
open my $f, '>', "$how.tmp" or die "$how.tmp: $!";
print $f (($s & 127) ? "signal " . ($s & 127) : "exit " . ($s >> 8)), "\n";
close $f or die;
rename "$how.tmp", $how or die;
exit(($s & 127) ? 128 + ($s & 127) : $s >> 8);
PERL

  stty_before=$(e2e_stty) || e2e_fail "cannot read the terminal settings"

  signals=(QUIT PIPE ALRM USR1 USR2 VTALRM PROF XCPU XFSZ TRAP SYS IO)
  kill -l STKFLT >/dev/null 2>&1 && signals+=(STKFLT)
  kill -l PWR >/dev/null 2>&1 && signals+=(PWR)
  # A crash signal sent from outside takes the same way out, except under
  # AddressSanitizer, which reports those itself.
  signals+=(ABRT)
  # (ldd's whole output is read first: under pipefail, grep -q leaving early
  # could end ldd by SIGPIPE and fail the test of a sanitizer build.)
  libraries=$(ldd "$BIN" 2>/dev/null || true)
  if [[ $libraries != *libasan* ]]; then signals+=(SEGV BUS FPE ILL); fi
  realtime_signals=()
  first=$(kill -l SIGRTMIN) last=$(kill -l SIGRTMAX)
  if [ "${FAULT_BUDGET:-}" = full ]; then
    for ((n = first; n <= last; n++)); do realtime_signals+=("$(kill -l "$n")"); done
  else
    for n in "$first" $((first + 1)) $(((first + last) / 2)) $((last - 1)) "$last"; do realtime_signals+=("$(kill -l "$n")"); done
  fi
}

# The program under test: the only child of the parent started in the pane.
program_pid() {
  local shell parent pid
  shell=$(e2e_pane_pid)
  for _ in $(seq 200); do
    parent=$(pgrep -P "$shell" -x perl || true)
    if [ -n "$parent" ]; then
      pid=$(pgrep -P "$parent" || true)
      [ -n "$pid" ] && { echo "$pid"; return 0; }
    fi
    sleep 0.02
  done
  return 1
}

terminal_restored() { e2e_terminal_restored "$1" "$stty_before"; }

# Starts the browser (waiting) or the busy demo under the parent.
start_program() {
  local where="$1" what="$2"
  rm -f "$E2E_DIR/how"
  if [ "$where" = browser ]; then
    e2e_run "ORBLEX_HOME='$home/' perl '$E2E_DIR/parent.pl' '$E2E_DIR/how' '$BIN'"
    e2e_wait_for "Morvane nodelist lookup" 10 || e2e_fail "$what: the browser did not open"
    e2e_keys Right
    e2e_wait_for "(RC" 5 || e2e_fail "$what: the nets did not show"
  else
    e2e_run "perl '$E2E_DIR/parent.pl' '$E2E_DIR/how' '$DEMO'"
    e2e_wait_for "platform demo" 10 || e2e_fail "$what: the demo did not start"
    e2e_type "w"
    e2e_wait_for "working" 5 || e2e_fail "$what: the demo did not start working"
  fi
}

ends_by_signal() {
  local where="$1" sig="$2" what number pid status
  what="SIG$sig in the $where"
  number=$(kill -l "SIG$sig")
  start_program "$where" "$what"
  pid=$(program_pid) || e2e_fail "$what: no process under the parent"
  kill -s "$sig" "$pid"
  status=$(e2e_exit_status 10) || e2e_fail "$what: the program did not end"
  [ "$(cat "$E2E_DIR/how")" = "signal $number" ] || e2e_fail "$what: ended with $(cat "$E2E_DIR/how"), not signal $number"
  [ "$status" -eq $((128 + number)) ] || e2e_fail "$what: exit status $status"
  terminal_restored "$what"
}

