#!/usr/bin/env bash
# --apply ended by kill -9 at random moments: the half-written list is a
# hidden temporary that no wildcard picks (a list beside it is only ever
# the base or the whole new issue), the next --apply removes what the
# killed ones left, and the next compile takes the whole, CRC-checked list.
# APPLY_KILL_MB (20) sizes the generated list, APPLY_KILLS (40) the kills.
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
bin="$ORBLEX_BIN/orblex"
gen="$ORBLEX_BIN/tests/gen_nodelist"
[ -x "$bin" ] || { echo "SKIP: no orblex binary"; exit 77; }
[ -x "$gen" ] || { echo "SKIP: no nodelist generator"; exit 77; }
work="$(mktemp -d "${TMPDIR:-/tmp}/e2e-apply-killed.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

home="$work/home"
nl="$work/nodelist"
mkdir -p "$home" "$nl"
printf 'NODELIST %s/NODELIST.*\r\n' "$nl" > "$home/orblex.cfg"
export ORBLEX_HOME="$home/"

# The base (NODELIST.362) and the next issue (NODELIST.003): its first line, and a
# node added at its end; the diff between them.
"$gen" "$work/gen" "${APPLY_KILL_MB:-20}" 1996 || fail "the generator failed"
tr -d '\032' < "$work/gen" > "$nl/NODELIST.362"
touch -d '2024-03-01 12:00:00' "$nl/NODELIST.362"
first=$(head -n 1 "$nl/NODELIST.362" | tr -d '\r')
lines=$(wc -l < "$nl/NODELIST.362")
# The next issue's first line names its own date and day (the wildcard
# takes the newest issue by them).
new_first="${first/December 27, 1996 -- Day number 362/January 3, 1997 -- Day number 003}"
[ "$new_first" != "$first" ] || fail "the generated list's first line is not the one expected: $first"
added=',9999,Added_Node,Here,Added_Sysop,-Unpublished-,300,XA'
{ printf '%s\r\n' "$new_first"; tail -n +2 "$nl/NODELIST.362"; printf '%s\r\n' "$added"; } > "$work/want"
"$gen" --crc "$work/want" || fail "cannot stamp the new list's CRC"
new_first=$(head -n 1 "$work/want" | tr -d '\r')
printf '%s\r\n' "$first" D1 A1 "$new_first" "C$((lines - 1))" A1 "$added" > "$work/NODEDIFF.003"

t0=$(now_ms)
"$bin" --apply "$work/NODEDIFF.003" > /dev/null 2> "$work/err" || fail "a clean apply failed: $(cat "$work/err")"
t1=$(now_ms)
cmp -s "$nl/NODELIST.003" "$work/want" || fail "the clean apply wrote another list"
rm -f "$nl/NODELIST.003"
span=$(( t1 - t0 + 1 ))
kills=${APPLY_KILLS:-40}
echo "clean apply: $span ms; $kills kills within it"

# What a wildcard could take: visible names ending in a number.
picked() { ls "$nl" | grep -E '[0-9]$' | grep -v -x -E 'NODELIST\.(362|003)' || true; }
inside=0
for ((i = 1; i <= kills; i++)); do
    delay=$(( (RANDOM * 32768 + RANDOM) % span ))
    "$bin" --apply "$work/NODEDIFF.003" > /dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    stray=$(picked)
    [ -z "$stray" ] || fail "kill $i after $delay ms left a name a wildcard picks: $stray"
    if [ -e "$nl/NODELIST.003" ]; then
        cmp -s "$nl/NODELIST.003" "$work/want" || fail "kill $i: NODELIST.003 is not the whole new list"
        rm -f "$nl/NODELIST.003"
    fi
    if ls -A "$nl" | grep -q -E '^\.NODELIST\.003\.'; then inside=$((inside + 1)); fi
    # Each apply removes what those before it left: one at most.
    left=$(ls -A "$nl" | grep -c -E '^\.NODELIST\.003\.' || true)
    [ "$left" -le 1 ] || fail "kill $i: $left temporaries beside the list"
done
echo "kills inside the apply (a temporary left): $inside of $kills"

"$bin" --apply "$work/NODEDIFF.003" > /dev/null 2> "$work/err" || fail "the apply after the kills failed: $(cat "$work/err")"
left=$(ls -A "$nl" | grep -v -x -E 'NODELIST\.(362|003)' || true)
[ -z "$left" ] || fail "files left after the next apply: $left"
cmp -s "$nl/NODELIST.003" "$work/want" || fail "the apply after the kills wrote another list"
touch -d '2024-03-08 12:00:00' "$nl/NODELIST.003"
"$bin" --compile > "$work/out" 2>&1 || fail "the compile after the kills failed: $(cat "$work/out")"
grep -q "NODELIST.003" "$work/out" || fail "the compile did not take the new issue: $(cat "$work/out")"
grep -q "CRC mismatch" "$work/out" && fail "the compiled list is not whole: $(cat "$work/out")"
echo "PASS"
