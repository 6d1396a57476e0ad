#!/usr/bin/env bash
# The figures of --find and --lookup, whole process (bench/run_timed):
#
#   bench/query_figures.sh BUILD_DIR [RUNS]
#
# --find TEXT on the generated 300 MB nodelist against grep -c -i TEXT on
# the same file, for a few texts from rare to common; then, each in one
# series with its floor, the rows of --find against grep -i TEXT > file,
# the field filters against grep -c -i of their text and the exports
# against wc -l; both write their
# answer to a file (grep stops at its first match when its output is
# /dev/null, so /dev/null would flatter it). grep runs in the C.UTF-8
# locale (the table also gives its time in the C locale). Then --lookup of
# an address and --find of a name on the 1996 list. Each text (and each
# command on the 1996 list) is one series: the nodelist and the home's
# files are dropped from the page cache and read once (cache_warm,
# bench/lib.sh), then the commands take turns RUNS times (default 7)
# after one warm-up run each; the table gives medians, and each ratio is
# of two medians of one series. The index is compiled before the runs,
# so no run compiles. Writes BUILD_DIR/query-table.md.
set -euo pipefail

build=$(cd "${1:?usage: query_figures.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-7}
src=$(cd "$(dirname "$0")/.." && pwd)
shared=${ORBLEX_SHARED:-$src/../shared}
real="$shared/nodelists/fidonet-1996/NODELIST.362"
data="$build/data"
tools="$build/bench"
orblex="$build/orblex"
. "$src/bench/lib.sh"
need_tools "$orblex" "$tools/gen_nodelist" "$tools/run_timed" "$tools/cache_state"
big=$(generated_list 300)

home_of() {   # name nodelist: a home whose configuration names the nodelist
  local h="$data/home-query-$1"
  mkdir -p "$h"
  printf '%% benchmark home\r\nNODELIST %s\r\n' "$2" > "$h/orblex.cfg"
  ORBLEX_HOME="$h/" "$orblex" --compile > /dev/null
  echo "$h"
}

timed() {   # out-file command...: prints the seconds; a run that fails stops the bench
  local out=$1 secs kb code
  shift
  read -r secs kb code < <("$tools/run_timed" --out "$out" "$@")
  case $code in
    0|1) echo "$secs" ;;   # 1: nothing found, an answer like any other
    *) echo "query_figures.sh: '$*' ended with exit code $code" >&2; exit 1 ;;
  esac
}

raw="$build/query-raw.txt"
: > "$raw"
cache_begin query
table="$build/query-table.md"
out="$data/query.out"

home=$(home_of big "$big")
# From a sysop's surname to a flag on one line in eight.
texts=("Whitlock" "falcon" "V34+" "INA:bbs")
{
  echo "| --find on the generated 300 MB list | matches | orblex --find s | grep -c -i s (C.UTF-8) | x grep | grep -c -i s (C) | target <= 1.5 x grep |"
  echo "|---|---:|---:|---:|---:|---:|---|"
} > "$table"
for text in "${texts[@]}"; do
  cache_warm query "$big" "$home"
  timed "$out" --env "ORBLEX_HOME=$home/" -- "$orblex" --find "$text" > /dev/null
  timed "$out.grep" --env LC_ALL=C.UTF-8 -- grep -c -i -- "$text" "$big" > /dev/null
  timed "$out.grep" --env LC_ALL=C -- grep -c -i -- "$text" "$big" > /dev/null
  for r in $(seq "$runs"); do
    echo "find $text $(timed "$out" --env "ORBLEX_HOME=$home/" -- "$orblex" --find "$text")" >> "$raw"
    echo "grep $text $(timed "$out.grep" --env LC_ALL=C.UTF-8 -- grep -c -i -- "$text" "$big")" >> "$raw"
    echo "grepc $text $(timed "$out.grep" --env LC_ALL=C -- grep -c -i -- "$text" "$big")" >> "$raw"
  done
  matches=$(($(wc -l < "$out") - 1))
  f=$(awk -v t="$text" '$1 == "find" && $2 == t {print $3}' "$raw" | median)
  g=$(awk -v t="$text" '$1 == "grep" && $2 == t {print $3}' "$raw" | median)
  c=$(awk -v t="$text" '$1 == "grepc" && $2 == t {print $3}' "$raw" | median)
  awk -v t="$text" -v m="$matches" -v f="$f" -v g="$g" -v c="$c" 'BEGIN {
    printf "| %s | %d | %.4f | %.4f | %.2f | %.4f | %s |\n", t, m, f, g, f / g, c, (f <= 1.5 * g ? "met" : "missed") }' >> "$table"
done

# One series of alternating runs: NAME, the orblex arguments, then the
# floor's command after "--"; each run's seconds go into the raw file as
# "a NAME s" and "b NAME s", and the medians into $pa and $pb.
pair() {
  local name=$1 ; shift
  local args=() floor=()
  while [ "$1" != "--" ]; do args+=("$1"); shift; done
  shift
  floor=("$@")
  timed "$out" --env "ORBLEX_HOME=$home/" -- "$orblex" "${args[@]}" > /dev/null
  timed "$out.floor" --env LC_ALL=C.UTF-8 -- "${floor[@]}" > /dev/null
  for r in $(seq "$runs"); do
    echo "a $name $(timed "$out" --env "ORBLEX_HOME=$home/" -- "$orblex" "${args[@]}")" >> "$raw"
    echo "b $name $(timed "$out.floor" --env LC_ALL=C.UTF-8 -- "${floor[@]}")" >> "$raw"
  done
  pa=$(awk -v n="$name" '$1 == "a" && $2 == n {print $3}' "$raw" | median)
  pb=$(awk -v n="$name" '$1 == "b" && $2 == n {print $3}' "$raw" | median)
}
row() {   # label limit ("-" for none): a row of the last pair with its ratio against the limit
  awk -v l="$1" -v t="$2" -v a="$pa" -v b="$pb" -v m="$(wc -l < "$out")" 'BEGIN {
    v = t == "-" ? "no target" : (a <= t * b ? "met" : "missed")
    printf "| %s | %d | %.4f | %.4f | %.2f | %s |\n", l, m, a, b, a / b, v }' >> "$table"
}
{
  echo
  echo "| On the generated 300 MB list | lines out | orblex s | floor s | x floor | target |"
  echo "|---|---:|---:|---:|---:|---|"
} >> "$table"
# The search output: every row written, against grep -i writing its lines.
for text in "Whitlock" "V34" "e"; do
  pair "rows-$text" --find "$text" -- grep -i -- "$text" "$big"
  row "--find $text vs grep -i $text > file" 1.0
done
# A field filter against grep -c -i of its text.
for filter in "sysop:Whitlock" "flag:IBN"; do
  pair "filter-$filter" --find "$filter" -- grep -c -i -- "${filter#*:}" "$big"
  row "--find $filter vs grep -c -i ${filter#*:}" 1.0
done
# The exports against wc -l of the list.
pair "export-binkd" --export binkd -- wc -l "$big"
row "--export binkd vs wc -l" 2.0
pair "export-csv" --export csv -- wc -l "$big"
row "--export csv vs wc -l" -

if [ -r "$real" ]; then
  real=$(readlink -f "$real")
  home=$(home_of 1996 "$real")
  {
    echo
    echo "| On the 1996 list (NODELIST.362) | orblex s | target |"
    echo "|---|---:|---|"
  } >> "$table"
  for args in "--version" "--lookup 2:5020/443" "--lookup 1:2320/38 2:2449/442 3:711/401" "--find kracht" "--find Moscow"; do
    cache_warm query "$real" "$home"
    # shellcheck disable=SC2086
    timed "$out" --env "ORBLEX_HOME=$home/" -- "$orblex" $args > /dev/null
    for r in $(seq "$runs"); do
      # shellcheck disable=SC2086
      echo "real $(echo "$args" | tr ' ' '_') $(timed "$out" --env "ORBLEX_HOME=$home/" -- "$orblex" $args)" >> "$raw"
    done
    t=$(awk -v a="$(echo "$args" | tr ' ' '_')" '$1 == "real" && $2 == a {print $3}' "$raw" | median)
    case $args in
      --lookup*) awk -v a="$args" -v t="$t" 'BEGIN {printf "| orblex %s | %.4f | < 0.005 s start to exit: %s |\n", a, t, (t < 0.005 ? "met" : "missed")}' >> "$table" ;;
      --version) awk -v t="$t" 'BEGIN {printf "| orblex --version (the program starting and ending alone) | %.4f |  |\n", t}' >> "$table" ;;
      *) awk -v a="$args" -v t="$t" 'BEGIN {printf "| orblex %s | %.4f |  |\n", a, t}' >> "$table" ;;
    esac
  done
else
  echo "note: $real is not present; the 1996 rows are left out" >&2
fi
{
  echo
  echo "Median of $runs alternating runs after one warm-up each; whole process from creating it to"
  echo "reaping it (bench/run_timed), answer written to a file, index current; each ratio is of two"
  echo "medians of one series. Command: \`bash bench/query_figures.sh $(basename "$build") $runs\`."
  cache_note query
} >> "$table"
cat "$table"
