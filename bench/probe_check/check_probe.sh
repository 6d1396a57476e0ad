#!/usr/bin/env bash
# The terminal probe's self-check, on bench/probe_check/answer_prog:
#
#   check_probe.sh PTY_PROBE ANSWER_PROG
#
# - an answer in two bursts, the second after a pause shorter than the
#   quiet: the answer holds both (8 bytes), and its time is that of the
#   later burst, not the end of the first;
# - an answer that draws a little and then works on the processor for
#   longer than the quiet before it draws the rest: the answer holds both,
#   timed to the later;
# - an answer that goes on writing: the step says it did not settle;
# - a key that the program answers with nothing: the step says so.
# The checks look at byte counts and at the order of the times, never at
# how long anything took.
set -euo pipefail
probe=${1:?usage: check_probe.sh PTY_PROBE ANSWER_PROG}
prog=${2:?usage: check_probe.sh PTY_PROBE ANSWER_PROG}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

"$probe" --size 40x10 --gap 25 --quiet 400 --limit 2000 \
  --do "key a" --do "key c" --do "key x" --do "key s" --do "key q" -- "$prog" 150 > "$out"

fail=0
field() {   # label name
  awk -v label="$1" -v name="$2" '$1 == "STEP" && $2 == label {
    for (i = 3; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == name) print kv[2] } }' "$out"
}
expect() {   # what got wanted
  if [ "$2" != "$3" ]; then echo "FAIL: $1: got '$2', wanted '$3'"; fail=1; fi
}
later() {   # what a b: a > b as numbers
  if ! awk -v a="$2" -v b="$3" 'BEGIN {exit !(a + 0 > b + 0)}'; then
    echo "FAIL: $1: $2 is not after $3"; fail=1
  fi
}

grep -q '^PROBE gap_ms=25 quiet_ms=400 limit_ms=2000$' "$out" || { echo "FAIL: the waits are not stated"; fail=1; }
expect "start: the first screen" "$(field start answer)" 5
expect "start settles" "$(field start settled)" yes

expect "two bursts: the answer holds both" "$(field key:a answer)" 8
expect "two bursts: settled" "$(field key:a settled)" yes
# The pause of 150 ms puts the bursts apart; only a probe held off the
# processor for longer could see them as one, and then the times are one.
if [ "$(field key:a bursts)" = 2 ]; then
  later "two bursts: the answer ends with the later burst" "$(field key:a t_end)" "$(field key:a t_burst)"
else
  expect "two bursts: one burst seen" "$(field key:a t_end)" "$(field key:a t_burst)"
fi
later "two bursts: the first byte before the last" "$(field key:a t_end)" "$(field key:a t_first)"

expect "work in the answer: the answer holds both pieces" "$(field key:c answer)" 8
expect "work in the answer: settled" "$(field key:c settled)" yes
later "work in the answer: the quiet was seen as work" "$(field key:c busy)" 0
later "work in the answer: it ends with the later piece" "$(field key:c t_end)" "$(field key:c t_burst)"

expect "no answer" "$(field key:x settled)" silent
expect "no answer: no bytes" "$(field key:x bytes)" 0

expect "a stream does not settle" "$(field key:s settled)" no
later "a stream: bytes came" "$(field key:s answer)" 0

grep -q '^EXIT 0$' "$out" || { echo "FAIL: the program did not end by itself on q"; fail=1; }
if [ "$fail" != 0 ]; then
  echo "--- probe output"
  cat "$out"
  exit 1
fi
echo "probe self-check passed"
