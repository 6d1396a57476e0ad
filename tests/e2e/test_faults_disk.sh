#!/usr/bin/env bash
# Disk full and a file size limit while the index is written: "Runtime error
# 101 at ..." on standard error with exit code 101, the index that stood
# before left byte for byte and no temporary file beside it, and the next
# start compiles again to the index of a clean compile. In the interactive
# program the terminal is restored as well.
set -euo pipefail
BIN="${ORBLEX_BIN:?}/orblex"
HELPER="$ORBLEX_BIN/tests/faults_prog"
[ -x "$BIN" ] && [ -x "$HELPER" ] || { echo "orblex or faults_prog not built"; exit 1; }
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
e2e_start faults-disk 80 25
e2e_type "unset HISTFILE"; e2e_keys Enter
work="$E2E_DIR/work"
mkdir -p "$work/lists" "$work/clean"
list="$work/lists/NODELIST.001"
# 6 zones, 60 regions, 1200 nets, 6000 nodes: an index of 12,720 bytes.
"$HELPER" generate "$list" 6 10 20 5
write_cfg() { printf 'NODELIST %s\r\n' "$list" >"$1/orblex.cfg"; }
write_cfg "$work/clean"
ORBLEX_HOME="$work/clean/" "$BIN" --compile >/dev/null
[ "$(stat -c %s "$work/clean/orblex.idx")" -eq 12720 ] || e2e_fail "clean index of unexpected size"

# Each home first holds the index of a small nodelist; then its
# configuration names the large one, and that compile fails.
small="$work/lists/SMALL.001"
"$HELPER" generate "$small" 1 1 2 3
touch -d "2001-01-01 00:00:00" "$small"   # a time of its own: the index of it is stale for the large list
previous_index() {
  printf 'NODELIST %s\r\n' "$small" >"$1/orblex.cfg"
  ORBLEX_HOME="$1/" "$BIN" --compile >/dev/null
  cp "$1/orblex.idx" "$work/prev.idx"
  cp "$1/orblex.inc" "$work/prev.inc"
  write_cfg "$1"
}

# After a failed compile: the previous index byte for byte, no temporary
# file; the next start compiles, and the result equals the clean compile.
next_start_compiles() {
  local home="$1" what="$2"
  cmp -s "$home/orblex.idx" "$work/prev.idx" || e2e_fail "$what: orblex.idx is not the previous one"
  cmp -s "$home/orblex.inc" "$work/prev.inc" || e2e_fail "$what: orblex.inc is not the previous one"
  local left
  left=$(ls -A "$home" | grep -E '^\.orblex\.(idx|inc|lin)\.' || true)
  [ -z "$left" ] || e2e_fail "$what: temporary files left: $left"
  local got
  got=$(ORBLEX_HOME="$home/" "$HELPER" start)
  [ "$got" = compiled ] || e2e_fail "$what: the next start says '$got', not compiled"
  cmp -s "$home/orblex.idx" "$work/clean/orblex.idx" || e2e_fail "$what: orblex.idx differs from a clean compile"
  cmp -s "$home/orblex.inc" "$work/clean/orblex.inc" || e2e_fail "$what: orblex.inc differs from a clean compile"
}

expect_101() {
  local what="$1" rc="$2" err="$3"
  [ "$rc" -eq 101 ] || e2e_fail "$what: exit code $rc, expected 101 ($(cat "$err"))"
  grep -qE '^Runtime error 101 at .+\.$' "$err" || e2e_fail "$what: no 'Runtime error 101 at ...' line: $(cat "$err")"
}

# 1. A file size limit of 4 KB (ulimit -f counts 1024-byte blocks).
home="$work/limit"
mkdir -p "$home"
previous_index "$home"
set +e
(ulimit -f 4; ORBLEX_HOME="$home/" exec "$BIN" --compile) >"$work/limit.out" 2>"$work/limit.err"
rc=$?
set -e
expect_101 "file size limit" "$rc" "$work/limit.err"
next_start_compiles "$home" "file size limit"
echo "file size limit: $(cat "$work/limit.err"), exit code $rc; the previous index kept; the next start compiled"

# 2. A full disk: a home folder on a 20 KB file system of its own (five
# pages: room for the small index and its temporaries, not for the large).
home="$work/full"
mkdir -p "$home"
if mount -t tmpfs -o size=20k tmpfs "$home" 2>/dev/null; then
  trap 'umount "$work/full" 2>/dev/null || true; e2e_cleanup' EXIT
  previous_index "$home"
  set +e
  ORBLEX_HOME="$home/" "$BIN" --compile >"$work/full.out" 2>"$work/full.err"
  rc=$?
  set -e
  expect_101 "disk full" "$rc" "$work/full.err"
  mount -o remount,size=1m "$home"
  next_start_compiles "$home" "disk full"
  echo "disk full: $(cat "$work/full.err"), exit code $rc; after room was made the next start compiled"
  umount "$home"
  trap e2e_cleanup EXIT
else
  echo "disk full: no small file system can be mounted here; that case is not run"
fi

# 3. The interactive program under a file size limit, in the terminal.
home="$work/tty"
mkdir -p "$home"
previous_index "$home"
before=$(e2e_stty) || e2e_fail "cannot read the terminal settings"
title_before=$(e2e_tmux display -p '#{pane_title}')
e2e_run "(ulimit -f 4; ORBLEX_HOME='$home/' exec '$BIN')"
status=$(e2e_exit_status 20) || e2e_fail "the interactive program did not end after the write error"
[ "$status" -eq 101 ] || e2e_fail "interactive: exit code $status, expected 101"
e2e_wait_for "Runtime error 101 at " 5 || e2e_fail "interactive: no 'Runtime error 101 at' line on the terminal"
after=$(e2e_stty) || e2e_fail "cannot read the terminal settings afterwards"
[ "$before" = "$after" ] || e2e_fail "interactive: terminal settings differ: before $before, after $after"
[ "$(e2e_tmux display -p '#{alternate_on}')" = 0 ] || e2e_fail "interactive: the alternate screen is still on"
[ "$(e2e_tmux display -p '#{cursor_flag}')" = 1 ] || e2e_fail "interactive: the cursor is hidden"
[ "$(e2e_tmux display -p '#{pane_title}')" = "$title_before" ] || e2e_fail "interactive: the window title changed"
next_start_compiles "$home" "interactive"
echo "interactive: exit code 101, the error line shown, stty and screen modes restored; the next start compiled"
