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
# of the list). Times are medians of RUNS runs (default 3).
set -euo pipefail

build=$(cd "${1:?usage: find_figures.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-3}
src=$(cd "$(dirname "$0")/.." && pwd)
shared=${ORBLEX_SHARED:-$src/../shared}
real="$shared/nodelists/fidonet-1996/NODELIST.362"
probe="$build/bench/pty_probe"
orblex="$build/orblex"
[ -x "$probe" ] && [ -x "$orblex" ] || { echo "find_figures.sh: build first (make bench)" >&2; exit 1; }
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
median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
verdict() { awk -v v="$1" -v lim="$2" 'BEGIN {print (v + 0 <= lim + 0 ? "met" : "missed")}'; }

texts=(kracht moscow e)
all_goto=""
{
  echo "| Search and G (1996 list, 80 x 25 pty) | Results | Value | Target |"
  echo "|---|---:|---:|---|"
  for t in "${texts[@]}"; do
    count=$(LC_ALL=C grep -a -c -i -- "$t" "$real" || true)
    mapfile -t steps < <(run_steps "$t")
    for r in $(seq "$runs"); do
      args=()
      for s in "${steps[@]}"; do args+=(--do "$s"); done
      env -i PATH="$PATH" HOME="${HOME:-/tmp}" "$probe" --size 80x25 --env "ORBLEX_HOME=$home/" \
        --env TERM=xterm-256color --env LANG=C.UTF-8 "${args[@]}" -- "$orblex" > "$out/$t-run$r.txt"
    done
    e=$(enter_step "$t")
    search=$(for r in $(seq "$runs"); do field "$out/$t-run$r.txt" "$e" t_end; done | median)
    right=$(for r in $(seq "$runs"); do field "$out/$t-run$r.txt" $((e + 1)) t_end; done | median)
    back=$(for r in $(seq "$runs"); do field "$out/$t-run$r.txt" $((e + 2)) t_end; done | median)
    printf '| / %s, Enter to the last byte of the results | %s lines hold it | %s ms | < 20 ms: %s |\n' \
      "$t" "$count" "$search" "$(verdict "$search" 20)"
    printf '| Right on the first result of %s, then Left back to them | | %s ms, %s ms | |\n' "$t" "$right" "$back"
    goto=$(for r in $(seq "$runs"); do field "$out/$t-run$r.txt" "$(goto_step "$t")" t_end; done)
    all_goto+=$'\n'"$goto"
  done
  g=$(printf '%s\n' "$all_goto" | grep . | median)
  printf '| G 2:5020/443, Enter to the last byte of the net | | %s ms | < 5 ms: %s |\n' "$g" "$(verdict "$g" 5)"
  echo
  echo "Times: median of $runs runs (of $((runs * ${#texts[@]})) for G); \"lines hold it\" is grep -c -i of the text"
  echo "(lines, not entries: a search looks at the names, telephone and flags only). Raw steps: ${out#"$src"/}/"
} | tee "$build/find-table.md"
