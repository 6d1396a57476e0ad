#!/usr/bin/env bash
# The figures of line numbers without recounting, whole process
# (bench/run_timed: wall time and peak resident memory):
#
#   bench/lines_figures.sh BUILD_DIR [RUNS]
#
# On the generated 300 MB nodelist, index current: --lookup of an entry
# near the start, in the middle and at the end of the list, and
# bench/lines_probe (what G and `orblex ADDRESS` do before the first
# screen: the address resolved, its net's level loaded, the card of the
# entry built with its line number) at the same depths; the floor is
# `orblex --version`, the program starting and ending alone. Then the
# compile of the list with 200,000 damaged Boss lines (each one reported
# with its line) against the compile of the same list with those lines
# made comments of the same size. Each row's commands take turns RUNS
# times (default 7) after one warm-up run each, files in the page cache
# (each read whole once before the series); the table gives medians.
# Writes BUILD_DIR/lines-table.md.
set -euo pipefail

build=$(cd "${1:?usage: lines_figures.sh BUILD_DIR [RUNS]}" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
. "$src/bench/lib.sh"
runs=${2:-7}
data="$build/data"
tools="$build/bench"
orblex="$build/orblex"
need_tools "$orblex" "$tools/gen_nodelist" "$tools/run_timed" "$tools/lines_probe" "$tools/cache_state"
big=$(generated_list 300)
# Every 16th line followed by a Boss line without a net/node address (the
# compile reports each one), 200,000 of them; the clean twin has the same
# lines as comments.
damaged="$data/gen-300mb-damaged.nl"
clean="$data/gen-300mb-damaged-clean.nl"
if [ ! -s "$damaged" ] || [ "$big" -nt "$damaged" ]; then
  echo "making $damaged and $clean" >&2
  awk 'BEGIN {ORS = ""} {print $0 "\n"} NR % 16 == 0 && n < 200000 {print "Boss,2:5020\r\n"; n++}' "$big" > "$damaged.tmp"
  awk 'BEGIN {ORS = ""} {print $0 "\n"} NR % 16 == 0 && n < 200000 {print ";oss,2:5020\r\n"; n++}' "$big" > "$clean.tmp"
  mv "$damaged.tmp" "$damaged" && mv "$clean.tmp" "$clean"
fi

home_of() {   # name nodelist: a home whose configuration names the nodelist
  local h="$data/home-lines-$1"
  mkdir -p "$h"
  printf '%% benchmark home\r\nNODELIST %s\r\n' "$2" > "$h/orblex.cfg"
  echo "$h"
}
raw="$build/lines-raw.txt"
: > "$raw"
out="$data/lines.out"
timed() {   # label home command...: appends "label seconds kb" to the raw file
  local label=$1 home=$2 secs kb code
  shift 2
  read -r secs kb code < <("$tools/run_timed" --out "$out" --env "ORBLEX_HOME=$home/" -- "$@")
  case $code in
    0|3) echo "$label $secs $kb" >> "$raw" ;;   # 3: the CRC of a list changed by hand
    *) echo "lines_figures.sh: '$*' ended with exit code $code" >&2; exit 1 ;;
  esac
}
med() { awk -v l="$1" -v c="$2" '$1 == l {print $c}' "$raw" | median; }

home=$(home_of big "$big")
ORBLEX_HOME="$home/" "$orblex" --compile > /dev/null
cache_begin lines
cache_warm lines "$big" "$home"
# An entry near the start, one in the middle, the last node of the list.
first=$(awk -F, '/^Zone,/ {z = $2} /^Host,/ && z {h = $2} /^,/ && h {print z ":" h "/" $2; exit}' "$big")
zone_mid=$(head -c 150000000 "$big" | grep -a '^Zone,' | tail -1 | cut -d, -f2)
host_mid=$(head -c 150000000 "$big" | grep -a '^Host,' | tail -1 | cut -d, -f2)
node_mid=$(head -c 150000000 "$big" | tail -c 200000 | grep -a '^,' | tail -1 | cut -d, -f2)
middle="$zone_mid:$host_mid/$node_mid"
zone_end=$(grep -a '^Zone,' "$big" | tail -1 | cut -d, -f2)
host_end=$(tail -c 3000000 "$big" | grep -a '^Host,' | tail -1 | cut -d, -f2)
node_end=$(tail -c 20000 "$big" | grep -a -E '^(,|Down,|Hold,|Pvt,)' | tail -1 | cut -d, -f2)
last="$zone_end:$host_end/$node_end"
depths=("start $first" "middle $middle" "end $last")

for d in "${depths[@]}"; do
  read -r where address <<< "$d"
  timed "warm" "$home" "$orblex" --version
  timed "warm" "$home" "$orblex" --lookup "$address"
  timed "warm" "$home" "$tools/lines_probe" "$address"
  for _ in $(seq "$runs"); do
    timed "floor-$where" "$home" "$orblex" --version
    timed "lookup-$where" "$home" "$orblex" --lookup "$address"
    timed "probe-$where" "$home" "$tools/lines_probe" "$address"
  done
done

dhome=$(home_of damaged "$damaged")
chome=$(home_of clean "$clean")
cache_warm lines "$damaged" "$clean" "$dhome" "$chome"
timed "warm" "$dhome" "$orblex" --compile
timed "warm" "$chome" "$orblex" --compile
for _ in $(seq "$runs"); do
  timed "damaged" "$dhome" "$orblex" --compile
  timed "clean" "$chome" "$orblex" --compile
done

table="$build/lines-table.md"
{
  echo "| On the generated 300 MB list | address | s (median) | peak RSS KB | floor: orblex --version s | goal: < 0.005 s, < 16 MB |"
  echo "|---|---|---:|---:|---:|---|"
  for d in "${depths[@]}"; do
    read -r where address <<< "$d"
    f=$(med "floor-$where" 2)
    for kind in lookup probe; do
      t=$(med "$kind-$where" 2)
      kb=$(med "$kind-$where" 3)
      name="orblex --lookup"
      [ "$kind" = probe ] && name="G / orblex ADDRESS (bench/lines_probe)"
      awk -v n="$name" -v w="$where" -v a="$address" -v t="$t" -v kb="$kb" -v f="$f" 'BEGIN {
        printf "| %s, entry at the %s | %s | %.4f | %d | %.4f | %s |\n", n, w, a, t, kb, f, (t < 0.005 && kb < 16384 ? "met" : "missed") }'
    done
  done
  echo
  echo "| Compile with 200,000 damaged Boss lines | s (median) | peak RSS KB | target |"
  echo "|---|---:|---:|---|"
  dm=$(med damaged 2); cl=$(med clean 2)
  awk -v d="$dm" -v c="$cl" -v dk="$(med damaged 3)" -v ck="$(med clean 3)" 'BEGIN {
    printf "| damaged (each line reported) | %.4f | %d | %.2f x clean, goal <= 2 x: %s |\n", d, dk, d / c, (d <= 2 * c ? "met" : "missed")
    printf "| clean (the same lines as comments, the same size) | %.4f | %d | |\n", c, ck }'
  echo
  echo "Median of $runs alternating runs after one warm-up each; whole process from creating it to"
  echo "reaping it (bench/run_timed), output to a file. Command: \`bash bench/lines_figures.sh $(basename "$build") $runs\`."
  cache_note lines
} > "$table"
cat "$table"
