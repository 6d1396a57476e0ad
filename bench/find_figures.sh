#!/usr/bin/env bash
# The browser's search and G on the 1996 nodelist, measured on the real
# program in a pseudo-terminal of 80 x 25 (bench/pty_probe):
#
#   bench/find_figures.sh BUILD_DIR [RUNS]
#
# Each run opens the browser, types / and a text, and times Enter to the
# last byte of the results screen (the search over the whole list, the
# level built, sorted and drawn); then Right into the first result's net,
# Left back to the results and Left back to the zones; then G with
# 2:5020/443 and Enter to the last byte of that net's screen. The texts: a
# sysop's name (few results), a city (hundreds) and a single letter (most
# of the list). Times are medians of RUNS runs (default 3), each to the
# last byte of the answer: its output up to the first QUIET milliseconds
# without any (pty_probe --quiet; ORBLEX_PROBE_QUIET, default 250); one
# that went on past ORBLEX_PROBE_LIMIT ms (default 5000) in some run says
# so. The runs of each text are one series: the nodelist and the home's
# files are dropped from the page cache and read once before it
# (cache_warm, bench/lib.sh).
set -euo pipefail

build=$(cd "${1:?usage: find_figures.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-3}
src=$(cd "$(dirname "$0")/.." && pwd)
shared=${ORBLEX_SHARED:-$src/../shared}
real="$shared/nodelists/fidonet-1996/NODELIST.362"
probe="$build/bench/pty_probe"
orblex="$build/orblex"
quiet=${ORBLEX_PROBE_QUIET:-250}
limit=${ORBLEX_PROBE_LIMIT:-5000}
. "$src/bench/lib.sh"
[ -x "$probe" ] && [ -x "$orblex" ] && [ -x "$build/bench/cache_state" ] ||
  { echo "find_figures.sh: build first (make bench)" >&2; exit 1; }
if [ ! -r "$real" ]; then
  echo "find_figures.sh: $real is not present; no search figures" >&2
  exit 0
fi
real=$(readlink -f "$real")
home="$build/data/home-find"
mkdir -p "$home"
printf '%% benchmark home\r\nNODELIST %s\r\n' "$real" > "$home/orblex.cfg"
ORBLEX_HOME="$home/" "$orblex" --compile > /dev/null
out="$build/find-probe"
mkdir -p "$out"

# The steps of one run for a text; the step numbers of Enter after the
# text, of Right, Left, Left, and of Enter after the address of G.
typed() { local t="$1" i; for ((i = 0; i < ${#t}; ++i)); do echo "key ${t:i:1}"; done; }
run_steps() {
  echo "settle 600"
  echo "key /"; typed "$1"; echo "key enter"
  echo "key right"; echo "key left"; echo "key left"
  echo "key G"; typed "2:5020/443"; echo "key enter"
  echo "key esc"
}
# Step numbers (0 = start): settle 1, / 2, the text, Enter, Right, Left, Left, G.
enter_step() { echo $((2 + ${#1} + 1)); }
goto_step() { echo $(($(enter_step "$1") + 4 + 10 + 1)); }

field() { awk -v n="$2" -v name="$3" '/^STEP/ { if (k++ == n) for (i = 3; i <= NF; ++i) {
  split($i, kv, "="); if (kv[1] == name) print kv[2] } }' "$1"; }
# time_of TEXT STEP: the median time to the last byte of the step's answer
# over the text's runs, and how many did not settle, if any did not
time_of() {
  local t open
  t=$(for r in $(seq "$runs"); do field "$out/$1-run$r.txt" "$2" t_end; done | median)
  open=$(for r in $(seq "$runs"); do field "$out/$1-run$r.txt" "$2" settled; done | grep -vcx yes || true)
  if [ "$open" != 0 ]; then echo "$t ms, did not settle in $open of $runs runs"; else echo "$t ms"; fi
}
# A time that did not settle misses its target whatever its figure.
verdict() { case $1 in *settle*) echo missed ;; *) awk -v v="$1" -v lim="$2" 'BEGIN {print (v + 0 <= lim + 0 ? "met" : "missed")}' ;; esac; }

texts=(kracht moscow e)
all_goto=""
goto_open=0
cache_begin find
{
  echo "| Search and G (1996 list, 80 x 25 pty) | Results | Value | Target |"
  echo "|---|---:|---:|---|"
  for t in "${texts[@]}"; do
    count=$(LC_ALL=C grep -a -c -i -- "$t" "$real" || true)
    mapfile -t steps < <(run_steps "$t")
    cache_warm find "$real" "$home"
    for r in $(seq "$runs"); do
      args=()
      for s in "${steps[@]}"; do args+=(--do "$s"); done
      env -i PATH="$PATH" HOME="${HOME:-/tmp}" "$probe" --size 80x25 --quiet "$quiet" --limit "$limit" --env "ORBLEX_HOME=$home/" \
        --env TERM=xterm-256color --env LANG=C.UTF-8 "${args[@]}" -- "$orblex" > "$out/$t-run$r.txt"
    done
    e=$(enter_step "$t")
    search=$(time_of "$t" "$e")
    right=$(time_of "$t" $((e + 1)))
    back=$(time_of "$t" $((e + 2)))
    printf '| / %s, Enter to the last byte of the results | %s lines hold it | %s | < 20 ms: %s |\n' \
      "$t" "$count" "$search" "$(verdict "$search" 20)"
    printf '| Right on the first result of %s, then Left back to them | | %s, %s | |\n' "$t" "$right" "$back"
    g=$(goto_step "$t")
    goto=$(for r in $(seq "$runs"); do field "$out/$t-run$r.txt" "$g" t_end; done)
    all_goto+=$'\n'"$goto"
    goto_open=$((goto_open + $(for r in $(seq "$runs"); do field "$out/$t-run$r.txt" "$g" settled; done | grep -vcx yes || true)))
  done
  g="$(printf '%s\n' "$all_goto" | grep . | median) ms"
  [ "$goto_open" = 0 ] || g+=", did not settle in $goto_open of $((runs * ${#texts[@]})) runs"
  printf '| G 2:5020/443, Enter to the last byte of the net | | %s | < 5 ms: %s |\n' "$g" "$(verdict "$g" 5)"
  echo
  echo "Times: median of $runs runs (of $((runs * ${#texts[@]})) for G), each to the last byte of the answer (its"
  echo "output up to the first $quiet ms without any; pty_probe --quiet $quiet --limit $limit); \"lines hold it\""
  echo "is grep -c -i of the text (lines, not entries: a search looks at the names, telephone and flags"
  echo "only). Raw steps: ${out#"$src"/}/"
  cache_note find
} | tee "$build/find-table.md"
