#!/usr/bin/env bash
# The configuration and the home directory as a user meets them: a missing
# configuration leaves "Error opening <its full name>" on the terminal and
# exit code 1, and so does a line longer than the line limit, by its
# number; a copy of the program named nl reads nl.cfg beside itself
# and writes its index there; ORBLEX_HOME names the home instead.
set -u
export LC_ALL=C.UTF-8
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"

e2e_start cfgerr 80 25
home="$E2E_DIR/empty"
mkdir -p "$home"

# In the terminal: the message stays, the prompt follows, nothing else ran.
e2e_run "ORBLEX_HOME='$home' '$ORBLEX_BIN/orblex'"
status="$(e2e_exit_status 10)" || e2e_fail "orblex did not end"
[ "$status" = 1 ] || e2e_fail "exit code $status, expected 1"
e2e_wait_for "Error opening $home/orblex.cfg" 5 || e2e_fail "no error message on the terminal"
e2e_check '[ "$(e2e_capture | grep -c "Error opening")" = 1 ]' "the message is not shown once"
e2e_check '! e2e_capture | grep -qF "Compiling nodelists"' "a compile ran"
[ ! -e "$home/orblex.idx" ] && [ ! -e "$home/orblex.inc" ] || e2e_fail "index files were written"

# The terminal is as it was: a command typed now works and echoes.
e2e_keys C-l
e2e_run "echo still-here"
e2e_wait_for "still-here" 5 || e2e_fail "the shell does not echo after the error"

# --compile: the same message on standard error, nothing on standard output.
ORBLEX_HOME="$home" "$ORBLEX_BIN/orblex" --compile > "$E2E_DIR/out" 2> "$E2E_DIR/err" </dev/null
status=$?
[ "$status" = 1 ] || e2e_fail "--compile with a missing configuration: exit code $status"
[ "$(cat "$E2E_DIR/err")" = "Error opening $home/orblex.cfg" ] || e2e_fail "stderr: $(cat "$E2E_DIR/err")"
[ ! -s "$E2E_DIR/out" ] || e2e_fail "stdout is not empty"

# A line longer than the line limit: the message names it, nothing runs,
# exit code 1, in the terminal and for --compile.
long="$E2E_DIR/l"
mkdir -p "$long"
{
    printf 'NODELIST %s/examples/SAMPLE.100\r\n' "$ORBLEX_SRC"
    printf 'NODELIST /%*s\r\n' 8200 x
} > "$long/orblex.cfg"
message="Line 2 of $long/orblex.cfg is longer than 8192 characters"
e2e_keys C-l
e2e_run "ORBLEX_HOME='$long' '$ORBLEX_BIN/orblex'"
status="$(e2e_exit_status 10)" || e2e_fail "orblex did not end after the long line"
[ "$status" = 1 ] || e2e_fail "long line: exit code $status, expected 1"
# The message may wrap on the 80 columns: look for it in the joined rows.
e2e_check 'e2e_capture | tr -d "\n" | grep -qF "$message"' "no message for the long line on the terminal"
e2e_check '! e2e_capture | grep -qF "Compiling nodelists"' "a compile ran after the long line"
ORBLEX_HOME="$long" "$ORBLEX_BIN/orblex" --compile > "$E2E_DIR/out" 2> "$E2E_DIR/err" </dev/null
status=$?
[ "$status" = 1 ] || e2e_fail "--compile with a long line: exit code $status"
[ "$(cat "$E2E_DIR/err")" = "$message" ] || e2e_fail "long line, stderr: $(cat "$E2E_DIR/err")"
[ ! -s "$E2E_DIR/out" ] || e2e_fail "long line: stdout is not empty"
[ ! -e "$long/orblex.idx" ] && [ ! -e "$long/orblex.inc" ] || e2e_fail "long line: index files were written"

# A copy named nl: nl.cfg beside it, the index files there too.
copy="$E2E_DIR/tools"
mkdir -p "$copy"
cp "$ORBLEX_BIN/orblex" "$copy/nl"
printf 'NODELIST %s/examples/SAMPLE.100\r\n' "$ORBLEX_SRC" > "$copy/nl.cfg"
printf 'NODELIST /nowhere/WRONG.001\r\n' > "$copy/orblex.cfg"
(unset ORBLEX_HOME; "$copy/nl" --compile > "$E2E_DIR/out" 2>&1)
status=$?
[ "$status" = 0 ] || e2e_fail "nl --compile: exit code $status: $(cat "$E2E_DIR/out")"
grep -qF "Compiling: $ORBLEX_SRC/examples/SAMPLE.100" "$E2E_DIR/out" || e2e_fail "nl did not read nl.cfg"
[ -s "$copy/orblex.idx" ] && [ -s "$copy/orblex.inc" ] || e2e_fail "no index files beside nl"

# The copy in the terminal, without ORBLEX_HOME, finds its current index.
e2e_keys C-l
e2e_run "env -u ORBLEX_HOME '$copy/nl'"
e2e_wait_for "Morvane nodelist lookup" 15 || e2e_fail "nl did not open the browser"
e2e_check '! e2e_capture | grep -qF "Compiling nodelists"' "nl compiled a current index"
e2e_keys Escape
status="$(e2e_exit_status 10)" || e2e_fail "nl did not end"
[ "$status" = 0 ] || e2e_fail "nl: exit code $status"

# Without nl.cfg the XDG place is next: the message names nl.cfg and that
# place, and points to --init.
rm "$copy/nl.cfg"
(unset ORBLEX_HOME XDG_CONFIG_HOME XDG_CACHE_HOME; HOME="$E2E_DIR/user" "$copy/nl" --compile > "$E2E_DIR/out" 2> "$E2E_DIR/err")
status=$?
[ "$status" = 1 ] || e2e_fail "nl without nl.cfg: exit code $status"
want="No configuration: looked for $copy/nl.cfg and $E2E_DIR/user/.config/orblex/orblex.cfg. Run 'orblex --init' to write one."
[ "$(cat "$E2E_DIR/err")" = "$want" ] || e2e_fail "nl without nl.cfg: $(cat "$E2E_DIR/err")"

# ORBLEX_HOME without a trailing "/" names the home of the configuration
# and of the index files.
other="$E2E_DIR/other"
mkdir -p "$other"
printf 'NODELIST %s/examples/SAMPLE.107\r\n' "$ORBLEX_SRC" > "$other/nl.cfg"
ORBLEX_HOME="$other" "$copy/nl" --compile > "$E2E_DIR/out" 2>&1 || e2e_fail "ORBLEX_HOME: $(cat "$E2E_DIR/out")"
[ -s "$other/orblex.idx" ] && [ -s "$other/orblex.inc" ] || e2e_fail "no index files in ORBLEX_HOME"
echo "PASS"
