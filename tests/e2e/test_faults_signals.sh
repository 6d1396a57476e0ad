#!/usr/bin/env bash
# Signals while the program runs: SIGTERM, SIGHUP and SIGINT in the browser
# and in the middle of a compile, and a storm of resizes and SIGWINCH in the
# browser. The terminal is restored every time (stty -g, alternate screen,
# cursor, title), no index file is left half-written in place, and after the
# storm the browser still works and ends normally.
#
#   FAULT_BUDGET=full   5 signals of each kind into compiles; otherwise 1
set -euo pipefail
BIN="${ORBLEX_BIN:?}/orblex"
HELPER="$ORBLEX_BIN/tests/faults_prog"
[ -x "$BIN" ] && [ -x "$HELPER" ] || { echo "orblex or faults_prog not built"; exit 1; }
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
e2e_start faults-signals 80 25
e2e_type "unset HISTFILE"; e2e_keys Enter
rounds=1
[ "${FAULT_BUDGET:-}" = full ] && rounds=5

home="$E2E_DIR/home"
mkdir -p "$home" "$E2E_DIR/lists"
list="$E2E_DIR/lists/NODELIST.001"
# About 20 MB, so that a compile lasts long enough to be interrupted.
"$HELPER" generate "$list" 6 10 20 220
printf 'NODELIST %s\r\n' "$list" >"$home/orblex.cfg"
export ORBLEX_HOME="$home/"
"$BIN" --compile >/dev/null
cp "$home/orblex.idx" "$E2E_DIR/ref.idx"
cp "$home/orblex.inc" "$E2E_DIR/ref.inc"

title=$(e2e_tmux display -p '#{pane_title}')
stty_before=$(e2e_stty) || e2e_fail "cannot read the terminal settings"

program_pid() {
  local shell pid
  shell=$(e2e_pane_pid)
  for _ in $(seq 100); do
    pid=$(pgrep -P "$shell" -x orblex || true)
    [ -n "$pid" ] && { echo "$pid"; return 0; }
    sleep 0.02
  done
  return 1
}

terminal_restored() { e2e_terminal_restored "$1" "$stty_before" "$title"; }

index_not_half_written() {
  local what="$1"
  if [ -e "$home/orblex.inc" ]; then
    state="complete (the signal came after the compile)"
    cmp -s "$home/orblex.idx" "$E2E_DIR/ref.idx" || e2e_fail "$what: a partial orblex.idx beside orblex.inc"
    cmp -s "$home/orblex.inc" "$E2E_DIR/ref.inc" || e2e_fail "$what: a partial orblex.inc"
    [ "$("$HELPER" start)" = current ] || e2e_fail "$what: a complete index is not current"
  else
    state="stale (the signal came inside the compile)"
    [ "$("$HELPER" start)" = compiled ] || e2e_fail "$what: the next start did not compile"
    cmp -s "$home/orblex.idx" "$E2E_DIR/ref.idx" || e2e_fail "$what: the next compile differs from a clean one"
  fi
}

expected_code() { case "$1" in INT) echo 255 ;; TERM) echo 143 ;; HUP) echo 129 ;; esac; }

# 1. In the browser, with a current index.
for sig in TERM HUP INT; do
  e2e_run "ORBLEX_HOME='$home/' '$BIN'"
  e2e_wait_for "Morvane nodelist lookup" 10 || e2e_fail "SIG$sig: the browser did not open"
  e2e_keys Right
  e2e_wait_for "(RC" 5 || e2e_fail "SIG$sig: the nets did not show"
  pid=$(program_pid) || e2e_fail "SIG$sig: no orblex process"
  kill -"$sig" "$pid"
  status=$(e2e_exit_status 10) || e2e_fail "SIG$sig: the browser did not end"
  [ "$status" -eq "$(expected_code "$sig")" ] || e2e_fail "SIG$sig in the browser: exit code $status"
  terminal_restored "SIG$sig in the browser"
  cmp -s "$home/orblex.idx" "$E2E_DIR/ref.idx" || e2e_fail "SIG$sig in the browser: the index changed"
  echo "SIG$sig in the browser: exit code $status, terminal restored, index untouched"
done
e2e_run "ORBLEX_HOME='$home/' '$BIN'"
e2e_wait_for "Morvane nodelist lookup" 10 || e2e_fail "Ctrl-C: the browser did not open"
e2e_keys C-c
status=$(e2e_exit_status 10) || e2e_fail "Ctrl-C: the browser did not end"
[ "$status" -eq 255 ] || e2e_fail "Ctrl-C: exit code $status"
terminal_restored "Ctrl-C"
echo "Ctrl-C in the browser: exit code 255, terminal restored"

# 2. In the middle of a compile (the index made stale first).
for ((r = 1; r <= rounds; r++)); do
  for sig in TERM HUP INT; do
    rm -f "$home/orblex.inc"
    e2e_run "ORBLEX_HOME='$home/' '$BIN'"
    pid=$(program_pid) || e2e_fail "SIG$sig: no orblex process"
    sleep "0.0$((RANDOM % 10))"
    kill -"$sig" "$pid" 2>/dev/null || true
    status=$(e2e_exit_status 15) || e2e_fail "SIG$sig during the compile: the program did not end"
    [ "$status" -eq "$(expected_code "$sig")" ] || e2e_fail "SIG$sig during the compile: exit code $status"
    terminal_restored "SIG$sig during the compile"
    index_not_half_written "SIG$sig during the compile"
    echo "SIG$sig during a compile (round $r): exit code $status, terminal restored, index $state"
  done
done

# 3. A resize storm in the browser: the window changes size 40 times (once
#    below 80 x 24) and 300 SIGWINCH arrive; then it still works.
e2e_run "ORBLEX_HOME='$home/' '$BIN'"
e2e_wait_for "Morvane nodelist lookup" 10 || e2e_fail "storm: the browser did not open"
pid=$(program_pid) || e2e_fail "storm: no orblex process"
sizes=("100 30" "132 43" "80 25" "81 26" "200 60" "79 23" "120 40" "80 24")
for ((i = 0; i < 40; i++)); do
  read -r w h <<<"${sizes[$((i % ${#sizes[@]}))]}"
  e2e_tmux resize-window -x "$w" -y "$h" >/dev/null 2>&1 || true
  for _ in 1 2 3 4 5 6 7; do kill -WINCH "$pid" 2>/dev/null || true; done
done
for _ in $(seq 20); do kill -WINCH "$pid"; done
e2e_tmux resize-window -x 80 -y 25 >/dev/null 2>&1
kill -0 "$pid" 2>/dev/null || e2e_fail "storm: the program ended"
e2e_keys Right
e2e_wait_for "(RC" 5 || e2e_fail "storm: the browser does not answer keys"
e2e_keys Left
e2e_wait_for "(ZC" 5 || e2e_fail "storm: the zone list did not come back"
e2e_keys Escape
status=$(e2e_exit_status 10) || e2e_fail "storm: the browser did not end"
[ "$status" -eq 0 ] || e2e_fail "storm: exit code $status"
terminal_restored "storm"
echo "resize storm: 40 size changes, 300 SIGWINCH; the browser answered, ended with 0, terminal restored"
