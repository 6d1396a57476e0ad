#!/usr/bin/env bash
# A compile killed with SIGKILL while it writes the index leaves the index
# stale, even where a current index stood before: the next start shows the
# compile window again, and its index equals that of a clean compile.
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
head -c -1 "$ORBLEX_SRC/examples/SAMPLE.100" > "$nl/chunk"
for _ in $(seq 14); do
    cat "$nl/chunk" "$nl/chunk" > "$nl/chunk2" && mv "$nl/chunk2" "$nl/chunk"
done
mv "$nl/chunk" "$nl/BIG.001"
printf '\032' >> "$nl/BIG.001"
printf 'NODELIST %s/BIG.001\r\n' "$nl" > "$home/orblex.cfg"
cp "$home/orblex.cfg" "$clean/orblex.cfg"

# The clean compile to compare with; then a current index in home too.
ORBLEX_HOME="$clean" "$bin" --compile > /dev/null 2>&1 </dev/null || e2e_fail "the clean compile failed"
ORBLEX_HOME="$home" "$bin" --compile > /dev/null 2>&1 </dev/null || e2e_fail "the first compile failed"
cmp -s "$home/orblex.idx" "$clean/orblex.idx" || e2e_fail "two clean compiles differ"

# Compile again and kill it while the index is being written.
ORBLEX_HOME="$home" "$bin" --compile > /dev/null 2>&1 </dev/null &
pid=$!
for _ in $(seq 2000); do
    [ -e "$home/orblex.idx.new" ] && break
    sleep 0.005
done
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
status=$?
[ "$status" = 137 ] || e2e_skip "the compile ended (exit code $status) before it could be killed"
[ ! -e "$home/orblex.inc" ] || e2e_fail "a killed compile left orblex.inc in place"

# The next start compiles again.
e2e_run "ORBLEX_HOME='$home' '$bin'"
e2e_wait_for "Compiling nodelists" 15 || e2e_fail "the start after the kill did not compile"
e2e_wait_for "lines/second" 60 || e2e_fail "the compile did not finish"
e2e_keys Escape
status="$(e2e_exit_status 20)" || e2e_fail "orblex did not end"
[ "$status" = 0 ] || e2e_fail "exit code $status"
cmp -s "$home/orblex.idx" "$clean/orblex.idx" || e2e_fail "the index differs from a clean compile's"
cmp -s "$home/orblex.inc" "$clean/orblex.inc" || e2e_fail "orblex.inc differs from a clean compile's"
[ ! -e "$home/orblex.idx.new" ] && [ ! -e "$home/orblex.inc.new" ] || e2e_fail "temporary files left"
echo "PASS"
