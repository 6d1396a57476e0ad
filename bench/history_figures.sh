#!/usr/bin/env bash
# The figures of the history of the issues, whole process (bench/run_timed):
#
#   bench/history_figures.sh BUILD_DIR [RUNS]
#
# 1. --history of one node across 1,000 generated weekly issues
#    (gen_nodelist --series, 0.05 MB each), the history index current.
# 2. --changes between the two 1996 issues (NODELIST.362 and NODELIST.003).
# 3. Indexing a new issue, as --compile does it: --compile of a folder
#    where NODELIST.003 has just joined NODELIST.362 (the history index of
#    NODELIST.362 alone put back before each run: the compile, then the
#    new issue added to the history, its CRC taken from the compile), less
#    the same --compile with the history current (the current history put
#    back before each run: the compile alone), over that compile less the
#    floor. The three take turns in one series.
# 4. The same step as --history does it, with no compile before it (so it
#    checks the issue's CRC itself), less the floor, over the compile.
# Each command takes turns with its floor (orblex --version, the process's
# start) RUNS times (default 7) after a warm-up run, in one series; before
# each series every file it reads is dropped from the page cache and read
# once (cache_warm, bench/lib.sh); the table gives medians and the state.
# Writes BUILD_DIR/history-table.md.
set -euo pipefail

build=$(cd "${1:?usage: history_figures.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-7}
src=$(cd "$(dirname "$0")/.." && pwd)
. "$src/bench/lib.sh"
shared=${ORBLEX_SHARED:-$src/../shared}
y1996="$shared/nodelists/fidonet-1996"
data="$build/data"
tools="$build/bench"
orblex="$build/orblex"
need_tools "$orblex" "$tools/gen_nodelist" "$tools/run_timed" "$tools/cache_state"
mkdir -p "$data"
series="$data/series-1000"
if [ ! -s "$series/NODELIST.005" ] || [ "$tools/gen_nodelist" -nt "$series/NODELIST.005" ]; then
  echo "generating $series" >&2
  rm -rf "$series"
  "$tools/gen_nodelist" --series "$series" 1000 0.05
fi

timed() {   # command...: prints the seconds; a run that fails stops the bench
  local secs kb code
  read -r secs kb code < <("$tools/run_timed" --out "$data/history.out" "$@")
  case $code in
    0|1) echo "$secs" ;;
    *) echo "history_figures.sh: '$*' ended with exit code $code" >&2; exit 1 ;;
  esac
}
home_of() {   # name nodelist-spec: a home whose configuration names it, compiled
  local h="$data/home-history-$1"
  rm -rf "$h"
  mkdir -p "$h"
  printf '%% benchmark home\r\nNODELIST %s bench\r\n' "$2" > "$h/orblex.cfg"
  ORBLEX_HOME="$h/" "$orblex" --compile > /dev/null 2>&1 || true
  echo "$h"
}
# pair name setup-command -- command...: RUNS turns of the command and the
# floor, the setup before each run of the command; prints "median floor".
pair() {
  local name=$1 setup=$2
  shift 3
  local raw="$data/history-raw-$name.txt"
  : > "$raw"
  eval "$setup"
  timed "$@" > /dev/null
  for r in $(seq "$runs"); do
    eval "$setup"
    echo "cmd $(timed "$@")" >> "$raw"
    echo "floor $(timed "$orblex" --version)" >> "$raw"
  done
  echo "$(awk '$1 == "cmd" {print $2}' "$raw" | median) $(awk '$1 == "floor" {print $2}' "$raw" | median)"
}
cache_begin history

table="$build/history-table.md"
{
  echo "| History figure | orblex (s) | floor: orblex --version (s) | target | |"
  echo "|---|---:|---:|---|---|"
} > "$table"

h=$(home_of series "$series/NODELIST.*")
cache_warm history "$series" "$h"
address=$(ORBLEX_HOME="$h/" "$orblex" --changes --json | head -n 1 | sed 's/.*"address":"\([^@"]*\).*/\1/')
read -r t f < <(pair history : -- --env "ORBLEX_HOME=$h/" -- "$orblex" --history "$address")
awk -v t="$t" -v f="$f" -v a="$address" 'BEGIN {
  printf "| --history %s across 1,000 weekly issues | %.4f | %.4f | <= 0.050 | %s |\n", a, t, f, (t <= 0.050 ? "met" : "missed") }' >> "$table"

if [ -s "$y1996/NODELIST.362" ] && [ -s "$y1996/NODELIST.003" ]; then
  pairdir="$data/issues-1996"
  mkdir -p "$pairdir"
  cp "$y1996/NODELIST.362" "$y1996/NODELIST.003" "$pairdir/"
  h=$(home_of changes "$pairdir/NODELIST.*")
  cache_warm history "$pairdir" "$h"
  read -r t f < <(pair changes : -- --env "ORBLEX_HOME=$h/" -- "$orblex" --changes)
  awk -v t="$t" -v f="$f" 'BEGIN {
    printf "| --changes NODELIST.362 to NODELIST.003 (1996) | %.4f | %.4f | <= 0.030 | %s |\n", t, f, (t <= 0.030 ? "met" : "missed") }' >> "$table"

  newdir="$data/issues-1996-new"
  rm -rf "$newdir"
  mkdir -p "$newdir"
  cp "$y1996/NODELIST.362" "$newdir/"
  h=$(home_of newissue "$newdir/NODELIST.*")
  cp "$h/orblex.his" "$data/history-362.his"
  cp "$y1996/NODELIST.003" "$newdir/"
  restore="cp '$data/history-362.his' '$h/orblex.his'"
  eval "$restore"
  ORBLEX_HOME="$h/" "$orblex" --compile > /dev/null 2>&1 || true
  cp "$h/orblex.his" "$data/history-both.his"
  current="cp '$data/history-both.his' '$h/orblex.his'"
  cache_warm history "$newdir" "$h" "$data/history-362.his" "$data/history-both.his"
  # One series: the compile with the new issue, the compile with the
  # history current, the floor, in turns.
  raw="$data/history-raw-indexing.txt"
  : > "$raw"
  eval "$restore"; timed --env "ORBLEX_HOME=$h/" -- "$orblex" --compile > /dev/null
  eval "$current"; timed --env "ORBLEX_HOME=$h/" -- "$orblex" --compile > /dev/null
  for r in $(seq "$runs"); do
    eval "$restore"
    echo "new $(timed --env "ORBLEX_HOME=$h/" -- "$orblex" --compile)" >> "$raw"
    eval "$current"
    echo "compile $(timed --env "ORBLEX_HOME=$h/" -- "$orblex" --compile)" >> "$raw"
    echo "floor $(timed "$orblex" --version)" >> "$raw"
  done
  bt=$(awk '$1 == "new" {print $2}' "$raw" | median)
  ct=$(awk '$1 == "compile" {print $2}' "$raw" | median)
  cf=$(awk '$1 == "floor" {print $2}' "$raw" | median)
  awk -v b="$bt" -v c="$ct" -v f="$cf" 'BEGIN {
    r = (b - c) / (c - f)
    printf "| indexing NODELIST.003 as --compile does it: --compile with the new issue (%.4f s) less --compile with the history current, over that compile (%.4f s) less the floor | %.4f | %.4f | <= 1.2 x | %.2f x, %s |\n", b, c, b - c, f, r, (r <= 1.2 ? "met" : "missed") }' >> "$table"
  cache_warm history "$newdir" "$h" "$data/history-362.his"
  read -r t f < <(pair newissue "$restore" -- --env "ORBLEX_HOME=$h/" -- "$orblex" --history 1:1/1)
  awk -v t="$t" -v f="$f" -v c="$ct" -v cf="$cf" 'BEGIN {
    r = (t - f) / (c - cf)
    printf "| indexing NODELIST.003 as --history does it (no compile before it: its own CRC check), less the floor, over the compile less its floor | %.4f | %.4f | <= 1.2 x | %.2f x, %s |\n", t, f, r, (r <= 1.2 ? "met" : "missed") }' >> "$table"
else
  echo "| the 1996 figures | | | | no 1996 lists in $y1996 |" >> "$table"
fi
echo "" >> "$table"
echo "Medians of $runs runs, each command alternating with its floor in one series." >> "$table"
cache_note history >> "$table"
cat "$table"
