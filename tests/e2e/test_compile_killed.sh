#!/usr/bin/env bash
# A compile ended by a signal while it writes the index leaves the index
# that stood before byte for byte. SIGTERM, in --compile and in the compile
# window, leaves no temporary file behind; SIGKILL cannot be caught, and
# the next compile removes what it left. The index then equals that of a
# clean compile.
set -u
export LC_ALL=C.UTF-8
source "$ORBLEX_SRC/tests/e2e/lib.sh"

bin="$ORBLEX_BIN/orblex"
[ -x "$bin" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"

e2e_start ckill 80 25
home="$E2E_DIR/home"
clean="$E2E_DIR/clean"
nl="$E2E_DIR/nl"
mkdir -p "$home" "$clean" "$nl"

# A large nodelist: the sample's entries 16,384 times over (about 60 MB),
# so that the compile runs long enough to be killed in the middle.
e2e_big_nodelist "$nl/BIG.001"
printf '\032' >> "$nl/BIG.001"
printf 'NODELIST %s/BIG.001\r\n' "$nl" > "$home/orblex.cfg"
cp "$home/orblex.cfg" "$clean/orblex.cfg"

# The clean compile to compare with; then a current index in home too.
ORBLEX_HOME="$clean" "$bin" --compile > /dev/null 2>&1 </dev/null || e2e_fail "the clean compile failed"
ORBLEX_HOME="$home" "$bin" --compile > /dev/null 2>&1 </dev/null || e2e_fail "the first compile failed"
cmp -s "$home/orblex.idx" "$clean/orblex.idx" || e2e_fail "two clean compiles differ"

temporaries() { ls -A "$home" | grep -E '^\.orblex\.(idx|inc|lin)\.[A-Za-z0-9]{6}$' || true; }

# Compile again and end it by the signal while the index is being written.
kill_compile() {
    local sig="$1" want="$2"
    ORBLEX_HOME="$home" "$bin" --compile > /dev/null 2>&1 </dev/null &
    pid=$!
    # Watched without a pause (a builtin, no process per look), so the
    # signal comes within a few milliseconds of the index file's creation.
    local n=0
    while [ "$n" -lt 400000 ] && ! compgen -G "$home/.orblex.idx.*" > /dev/null; do n=$((n + 1)); done
    kill -"$sig" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=$?
    [ "$status" = "$want" ] || e2e_skip "the compile ended (exit code $status) before it could be killed by SIG$sig"
    cmp -s "$home/orblex.idx" "$clean/orblex.idx" || e2e_fail "SIG$sig: orblex.idx is not the previous one"
    cmp -s "$home/orblex.inc" "$clean/orblex.inc" || e2e_fail "SIG$sig: orblex.inc is not the previous one"
}

kill_compile TERM 143
[ -z "$(temporaries)" ] || e2e_fail "SIGTERM left temporary files: $(temporaries)"

kill_compile KILL 137
[ -n "$(temporaries)" ] || e2e_fail "SIGKILL left no temporary file: was the compile killed while it wrote?"
# The next compile removes them under its lock, before it begins.
ORBLEX_HOME="$home" "$bin" --compile > /dev/null 2>&1 </dev/null || e2e_fail "the compile after the kill failed"
[ -z "$(temporaries)" ] || e2e_fail "the compile after SIGKILL left temporary files: $(temporaries)"
cmp -s "$home/orblex.idx" "$clean/orblex.idx" || e2e_fail "the index differs from a clean compile's"
cmp -s "$home/orblex.inc" "$clean/orblex.inc" || e2e_fail "orblex.inc differs from a clean compile's"

# The compile window, ended by SIGTERM while it reads the large nodelist,
# named four times over so that the compile takes a while.
win="$E2E_DIR/win"
mkdir -p "$win"
for _ in 1 2 3 4; do printf 'NODELIST %s/BIG.001\r\n' "$nl"; done > "$win/orblex.cfg"
wintemps() { ls -A "$win" | grep -E '^\.orblex\.(idx|inc|lin)\.[A-Za-z0-9]{6}$' || true; }
pane=$(e2e_pane_pid)
(
    n=0
    while [ "$n" -lt 400000 ]; do
        n=$((n + 1))
        if compgen -G "$win/.orblex.idx.*" > /dev/null; then
            # The program is the only child of the pane's shell.
            kill -TERM "$(pgrep -P "$pane")"
            exit 0
        fi
    done
    exit 1
) &
watcher=$!
e2e_run "ORBLEX_HOME='$win' '$bin'"
wait "$watcher" || e2e_fail "the compile window made no temporary files"
status="$(e2e_exit_status 20)" || e2e_fail "orblex did not end on SIGTERM"
[ "$status" = 143 ] || e2e_fail "exit code $status after SIGTERM in the compile window"
[ ! -e "$win/orblex.inc" ] || e2e_skip "the compile window had finished before SIGTERM"
[ -z "$(wintemps)" ] || e2e_fail "SIGTERM in the compile window left temporary files: $(wintemps)"
[ ! -e "$win/orblex.idx" ] && [ ! -e "$win/orblex.inc" ] || e2e_fail "the compile ended by SIGTERM put an index in place"
echo "PASS"
