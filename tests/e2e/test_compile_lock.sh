#!/usr/bin/env bash
# One compile per home at a time. A compile that finds another one running
# waits for it and says so: --compile then compiles, the compile window at a
# start finds the index current and compiles no more. Two compiles of one
# home, one of them killed: the other's index equals a clean compile's.
# Many overlapping compiles all succeed.
set -u
export LC_ALL=C.UTF-8
source "$ORBLEX_SRC/tests/e2e/lib.sh"
bin="$ORBLEX_BIN/orblex"
[ -x "$bin" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"
command -v flock > /dev/null || e2e_skip "no flock command"

e2e_start clock 80 25
home="$E2E_DIR/home"
clean="$E2E_DIR/clean"
nl="$E2E_DIR/nl"
mkdir -p "$home" "$clean" "$nl"
# A large nodelist (the sample 16,384 times over, about 60 MB), so that a
# compile lasts long enough for another to start beside it.
e2e_big_nodelist "$nl/BIG.001"
cp "$ORBLEX_SRC/examples/SAMPLE.107" "$nl/SMALL.107"
printf 'NODELIST %s/BIG.001\r\nNODELIST %s/SMALL.107\r\n' "$nl" "$nl" > "$home/orblex.cfg"
cp "$home/orblex.cfg" "$clean/orblex.cfg"
ORBLEX_HOME="$clean" "$bin" --compile > /dev/null 2>&1 </dev/null || e2e_fail "the clean compile failed"
same_as_clean() {
    cmp -s "$home/orblex.idx" "$clean/orblex.idx" && cmp -s "$home/orblex.inc" "$clean/orblex.inc"
}
temporaries() { ls -A "$home" | grep -E '^\.orblex\.(idx|inc|lin)\.' || true; }

# A holder of the lock, as another compile would hold it: it takes the
# lock, says so, and does its part (the command given) once the test
# lets it go on.
hold_lock() {
    rm -f "$E2E_DIR/held" "$E2E_DIR/go"
    # (It gives up when the test's folder is gone: a failed test ends it.)
    flock "$home/orblex.lck" sh -c "touch '$E2E_DIR/held'; while [ ! -e '$E2E_DIR/go' ] && [ -e '$E2E_DIR/held' ]; do sleep 0.02; done; $1" \
        > /dev/null 2>&1 </dev/null &
    holder=$!
    trap 'kill "$holder" 2>/dev/null; e2e_cleanup' EXIT
    for _ in $(seq 500); do [ -e "$E2E_DIR/held" ] && return 0; sleep 0.02; done
    e2e_fail "the lock holder did not start"
}

# 1. --compile while another holds the lock: it says that it waits, and
# compiles once the lock is free.
hold_lock true
ORBLEX_HOME="$home" "$bin" --compile > "$E2E_DIR/out" 2> "$E2E_DIR/err" </dev/null &
compile=$!
for _ in $(seq 500); do grep -q "Waiting for another compile" "$E2E_DIR/out" 2>/dev/null && break; sleep 0.02; done
grep -qxF " ■ Waiting for another compile of this index to finish" "$E2E_DIR/out" || e2e_fail "no waiting line: $(cat "$E2E_DIR/out")"
grep -q "Compiling" "$E2E_DIR/out" && e2e_fail "--compile compiled while another held the lock"
touch "$E2E_DIR/go"
wait "$holder"
wait "$compile"
status=$?
[ "$status" = 0 ] || e2e_fail "--compile after waiting: exit code $status: $(cat "$E2E_DIR/err")"
grep -qF " ■ Compiling: $nl/BIG.001" "$E2E_DIR/out" || e2e_fail "--compile did not compile after waiting"
same_as_clean || e2e_fail "the index after waiting differs from a clean compile's"

# 2. Two compiles at once, the first killed while it writes: the second
# waited for it and leaves the index of a clean compile.
waited=0
for round in 1 2 3; do
    rm -f "$home/orblex.idx" "$home/orblex.inc"
    ORBLEX_HOME="$home" "$bin" --compile > /dev/null 2>&1 </dev/null &
    first=$!
    n=0
    while [ "$n" -lt 400000 ] && ! compgen -G "$home/.orblex.idx.??????" > /dev/null; do n=$((n + 1)); done
    rm -f "$E2E_DIR/second.out"
    ORBLEX_HOME="$home" "$bin" --compile > "$E2E_DIR/second.out" 2>&1 </dev/null &
    second=$!
    # The first is killed once the second waits for it (or compiles: the
    # first has ended, a zombie still, not yet waited for).
    n=0
    while [ "$n" -lt 5000 ] && ! grep -q "Waiting for another\|Compiling" "$E2E_DIR/second.out" 2>/dev/null; do
        n=$((n + 1))
        sleep 0.002
    done
    kill -KILL "$first" 2>/dev/null
    wait "$first" 2>/dev/null
    wait "$second"
    status=$?
    [ "$status" = 0 ] || e2e_fail "round $round: the second compile's exit code $status: $(cat "$E2E_DIR/second.out")"
    grep -q "Cannot create" "$E2E_DIR/second.out" && e2e_fail "round $round: $(cat "$E2E_DIR/second.out")"
    same_as_clean || e2e_fail "round $round: the survivor's index differs from a clean compile's"
    [ -z "$(temporaries)" ] || e2e_fail "round $round: temporary files left: $(temporaries)"
    grep -q "Waiting for another compile" "$E2E_DIR/second.out" && waited=$((waited + 1))
done
[ "$waited" -gt 0 ] || e2e_fail "in no round did the second compile meet the first"

# 3. Fifty overlapping compiles of the small nodelist: every one succeeds.
printf 'NODELIST %s/SMALL.107\r\n' "$nl" > "$home/orblex.cfg"
printf 'NODELIST %s/SMALL.107\r\n' "$nl" > "$clean/orblex.cfg"
ORBLEX_HOME="$clean" "$bin" --compile > /dev/null 2>&1 </dev/null || e2e_fail "the clean compile failed"
pids=()
for i in $(seq 50); do
    ORBLEX_HOME="$home" "$bin" --compile > "$E2E_DIR/run$i.out" 2>&1 </dev/null &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed=$((failed + 1))
done
[ "$failed" = 0 ] || e2e_fail "$failed of 50 overlapping compiles failed: $(cat "$E2E_DIR"/run*.out | grep -v Compiling | sort | uniq -c | head)"
cat "$E2E_DIR"/run*.out | grep -q "Cannot create" && e2e_fail "an overlapping compile could not create a file"
same_as_clean || e2e_fail "the index after 50 overlapping compiles differs from a clean compile's"
[ -z "$(temporaries)" ] || e2e_fail "temporary files left: $(temporaries)"

# 4. The compile window at a start, with the index stale, while another
# compile holds the lock and then puts the current index in place: the
# window says that it waits, then that the index is current, and compiles
# nothing.
touch -d '2001-01-01 00:00:00' "$nl/SMALL.107"
ORBLEX_HOME="$clean" "$bin" --compile > /dev/null 2>&1 </dev/null || e2e_fail "the clean compile failed"
rm -f "$home/orblex.inc"
hold_lock "cp '$clean/orblex.idx' '$clean/orblex.inc' '$home/'"
e2e_run "ORBLEX_HOME='$home' '$bin'"
e2e_wait_for "Waiting for another compile of this index to finish" 10 || e2e_fail "the window does not say that it waits"
e2e_capture | grep -q "Compiling:" && e2e_fail "the window compiled while another held the lock"
touch "$E2E_DIR/go"
wait "$holder"
e2e_wait_for "The index is current: another compile has just built it" 10 || e2e_fail "the window does not find the index current"
e2e_capture | grep -q "Compiling:" && e2e_fail "the window compiled an index that was current"
e2e_keys Escape
e2e_wait_gone "Compiling nodelists" 10 || e2e_fail "the compile window stays"
e2e_keys Escape
status="$(e2e_exit_status 20)" || e2e_fail "orblex did not end"
[ "$status" = 0 ] || e2e_fail "exit code $status"
same_as_clean || e2e_fail "the window changed the current index"
echo "PASS"
