#!/usr/bin/env bash
# The words after a NODELIST path as a user meets them: a list configured
# with its network compiles as before; a word the reader does not know is
# named with its line, on standard error and exit code 1 for --compile
# (nothing compiled), in a message box at an interactive start, after which
# the program goes on; more than eight lists are all compiled.
set -u
export LC_ALL=C.UTF-8
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"

e2e_start cfgnet 80 25
nl="$E2E_DIR/nl"
mkdir -p "$nl"
e2e_sample_nodelists "$nl"

# The known words: the list compiles, exit code 0, nothing on stderr.
good="$E2E_DIR/good"
mkdir -p "$good"
printf 'NODELIST %s/SAMPLE.* fidonet zone=1 charset=cp437\r\n' "$nl" > "$good/orblex.cfg"
ORBLEX_HOME="$good" "$ORBLEX_BIN/orblex" --compile > "$E2E_DIR/out" 2> "$E2E_DIR/err" </dev/null
status=$?
[ "$status" = 0 ] || e2e_fail "known words: exit code $status: $(cat "$E2E_DIR/err")"
[ ! -s "$E2E_DIR/err" ] || e2e_fail "known words, stderr: $(cat "$E2E_DIR/err")"

# A misspelt word on line 2: named with the line, nothing compiled.
bad="$E2E_DIR/bad"
mkdir -p "$bad"
printf '%% lists\r\nNODELIST %s/SAMPLE.* fidonet zon=2\r\n' "$nl" > "$bad/orblex.cfg"
message="Line 2 of $bad/orblex.cfg: \"zon=2\" is not a NODELIST word (a domain, zone=<n>, charset=cp437|cp866|latin1, keep=<n>, prune=made|all, history=<n>)"
ORBLEX_HOME="$bad" "$ORBLEX_BIN/orblex" --compile > "$E2E_DIR/out" 2> "$E2E_DIR/err" </dev/null
status=$?
[ "$status" = 1 ] || e2e_fail "unknown word: exit code $status"
[ "$(cat "$E2E_DIR/err")" = "$message" ] || e2e_fail "unknown word, stderr: $(cat "$E2E_DIR/err")"
[ ! -s "$E2E_DIR/out" ] || e2e_fail "unknown word: stdout is not empty"
[ ! -e "$bad/orblex.idx" ] && [ ! -e "$bad/orblex.inc" ] || e2e_fail "unknown word: index files were written"

# The same for the commands that answer from the index.
ORBLEX_HOME="$bad" "$ORBLEX_BIN/orblex" --lookup 1:1/1 > "$E2E_DIR/out" 2> "$E2E_DIR/err" </dev/null
status=$?
[ "$status" = 1 ] || e2e_fail "unknown word, --lookup: exit code $status"
[ "$(cat "$E2E_DIR/err")" = "$message" ] || e2e_fail "unknown word, --lookup stderr: $(cat "$E2E_DIR/err")"

# At an interactive start: a box names the line and the word, before any
# compile; a key closes it and the program goes on to compile and browse.
e2e_run "ORBLEX_HOME='$bad' '$ORBLEX_BIN/orblex'"
e2e_wait_for '"zon=2" is not a' 10 || e2e_fail "no message box for the unknown word"
e2e_check 'e2e_capture | grep -qF "Line 2 of"' "the box does not name the line"
e2e_check '! e2e_capture | grep -qF "Compiling nodelists"' "a compile ran before the box was closed"
e2e_keys Enter
e2e_wait_for "Compiling nodelists" 15 || e2e_fail "no compile after the box"
e2e_wait_for "lines/second" 10 || e2e_fail "no statistics line"
e2e_keys Down
e2e_wait_for "Morvane nodelist lookup" 15 || e2e_fail "the browser did not open"
e2e_keys Escape
status="$(e2e_exit_status 10)" || e2e_fail "orblex did not end"
[ "$status" = 0 ] || e2e_fail "interactive: exit code $status"

# Ten lists: every one is compiled, none dropped.
ten="$E2E_DIR/ten"
mkdir -p "$ten"
for n in 1 2 3 4 5 6 7 8 9 10; do
    cp "$nl/SAMPLE.100" "$ten/LIST$n.100"
    printf 'NODELIST %s/LIST%s.100\r\n' "$ten" "$n"
done > "$ten/orblex.cfg"
ORBLEX_HOME="$ten" "$ORBLEX_BIN/orblex" --compile > "$E2E_DIR/out" 2> "$E2E_DIR/err" </dev/null
status=$?
[ "$status" = 0 ] || e2e_fail "ten lists: exit code $status: $(cat "$E2E_DIR/err")"
[ "$(grep -c "Compiling: " "$E2E_DIR/out")" = 10 ] || e2e_fail "ten lists: $(grep "Compiling: " "$E2E_DIR/out")"
grep -qF "Compiling: $ten/LIST10.100" "$E2E_DIR/out" || e2e_fail "the tenth list was not compiled"
[ "$(wc -c < "$ten/orblex.inc")" = 170 ] || e2e_fail "ten lists: orblex.inc is not ten records"
echo "PASS"
