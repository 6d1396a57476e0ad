#!/usr/bin/env bash
# The search and the exports on several threads, counted in instructions
# (valgrind's callgrind: every thread's instructions summed), so that the
# figure does not move with what else the machine runs:
#
#   bench/search_figures.sh BUILD_DIR [RUNS]
#
# On the generated 30 MB list: --find e against grep -i e > file, and
# --export binkd and --export csv against wc -l, each with its instructions
# per line written. Then, on the generated 300 MB list, the wall time of
# each (median of RUNS alternating runs with its floor, default 7, files
# in the page cache) beside orblex's processor time (user and system, all
# threads), which says how much of the machine the threads took. Writes
# BUILD_DIR/search-table.md.
set -euo pipefail

build=$(cd "${1:?usage: search_figures.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-7}
data="$build/data"
tools="$build/bench"
orblex="$build/orblex"
. "$(dirname "$0")/lib.sh"
need_tools "$orblex" "$tools/gen_nodelist" "$tools/run_timed"
mkdir -p "$data"
table="$build/search-table.md"
out="$data/search.out"

home_of() {   # name nodelist: a home whose configuration names the nodelist, its index compiled
  local h="$data/home-search-$1"
  mkdir -p "$h"
  printf '%% benchmark home\r\nNODELIST %s\r\n' "$2" > "$h/orblex.cfg"
  ORBLEX_HOME="$h/" "$orblex" --compile > /dev/null
  echo "$h"
}

# name | orblex arguments | floor command (run in the C.UTF-8 locale)
cases=(
  "--find e|--find e|grep -i -- e LIST"
  "--export binkd|--export binkd|wc -l LIST"
  "--export csv|--export csv|wc -l LIST"
)

small=$(generated_list 30)
home=$(home_of 30 "$small")
{
  echo "| On the generated 30 MB list, in instructions (callgrind) | lines out | orblex | floor | x floor | orblex a line out |"
  echo "|---|---:|---:|---:|---:|---:|"
} > "$table"
if command -v valgrind > /dev/null; then
  instructions() {   # command...: the instructions of the whole run, every thread's
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 > "$out" |
      awk '/Collected :/ {print $NF}' | tail -1
  }
  for c in "${cases[@]}"; do
    IFS='|' read -r name args floor <<< "$c"
    # shellcheck disable=SC2086
    a=$(ORBLEX_HOME="$home/" instructions "$orblex" $args)
    lines=$(wc -l < "$out")
    # shellcheck disable=SC2086
    b=$(LC_ALL=C.UTF-8 instructions ${floor/LIST/$small})
    awk -v n="$name" -v f="${floor/LIST/file}" -v l="$lines" -v a="$a" -v b="$b" 'BEGIN {
      printf "| orblex %s vs %s | %d | %.0f | %.0f | %.2f | %.0f |\n", n, f, l, a, b, a / b, a / (l > 0 ? l : 1) }' >> "$table"
  done
else
  echo "| (valgrind is not installed: not measured) | | | | | |" >> "$table"
fi

big=$(generated_list 300)
home=$(home_of 300 "$big")
raw="$build/search-raw.txt"
: > "$raw"
{
  echo
  echo "| On the generated 300 MB list, $(nproc) cores | orblex s | orblex processor s (all threads) | floor s | x floor |"
  echo "|---|---:|---:|---:|---:|"
} >> "$table"
cpu_of() {   # command...: user + system seconds of one run
  local t
  t=$( { TIMEFORMAT='%U %S'; time "$@" > "$out" 2> /dev/null; } 2>&1 ) || true
  awk '{print $1 + $2}' <<< "$t"
}
for c in "${cases[@]}"; do
  IFS='|' read -r name args floor <<< "$c"
  # shellcheck disable=SC2086
  for r in $(seq "$runs"); do
    read -r secs _ _ < <("$tools/run_timed" --out "$out" --env "ORBLEX_HOME=$home/" -- "$orblex" $args)
    echo "a $name|$secs" >> "$raw"
    read -r secs _ _ < <("$tools/run_timed" --out "$out.floor" --env LC_ALL=C.UTF-8 -- ${floor/LIST/$big})
    echo "b $name|$secs" >> "$raw"
  done
  # shellcheck disable=SC2086
  p=$(for r in 1 2 3; do ORBLEX_HOME="$home/" cpu_of "$orblex" $args; done | median)
  a=$(awk -F'|' -v n="a $name" '$1 == n {print $2}' "$raw" | median)
  b=$(awk -F'|' -v n="b $name" '$1 == n {print $2}' "$raw" | median)
  awk -v n="$name" -v f="${floor/LIST/file}" -v a="$a" -v b="$b" -v p="$p" 'BEGIN {
    printf "| orblex %s vs %s | %.4f | %.3f | %.4f | %.2f |\n", n, f, a, p, b, a / b }' >> "$table"
done
{
  echo
  echo "Instructions: valgrind --tool=callgrind, the index current, every thread's instructions summed"
  echo "(the pieces' line feeds, the search, the rows). Wall: median of $runs alternating runs with the"
  echo "floor (bench/run_timed), answer written to a file, page cache warm; processor time: median of"
  echo "three runs. Command: \`bash bench/search_figures.sh $(basename "$build") $runs\`."
} >> "$table"
cat "$table"
