#!/usr/bin/env bash
# Whole-process benchmark of `orblex --compile` against the floor of the
# machine (`wc -l` and `cat > /dev/null` on the same file, and floor_scan:
# one thread that only counts the lines and folds the CRC in one AVX2 pass,
# bench/floor_scan.cpp). Every list
# carries the CRC of its contents in its first line, and every compile
# checks it (a mismatch would end the run with exit code 3):
#
#   bench/run_bench.sh BUILD_DIR [RUNS]
#
# BUILD_DIR is a release build configured with -DORBLEX_BENCH=ON (make
# bench does both). The generated nodelists (3, 30 and 300 MB, fixed seed;
# the 300 MB one also with LF line ends) and the 1996 list repeated to
# about 100 MB are made once under
# BUILD_DIR/data. Each file is one series: it is dropped from the page
# cache and read once (cache_warm, bench/lib.sh), then timed RUNS times
# (default 7), the commands taking turns, after one warm-up run of
# each; the table gives the median wall time, its ratio to the median of
# `wc -l` in the same series and the peak resident memory.
# The compile runs twice in each turn: with the widest vector forms of
# this processor, and with ORBLEX_VECTOR=avx2 (AVX2 and 256-bit carry-less
# multiply, what a machine without AVX-512 runs), each with a row of its own.
# Writes the table to standard output and to BUILD_DIR/bench-table.md.
set -euo pipefail

build=$(cd "${1:?usage: run_bench.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-7}
src=$(cd "$(dirname "$0")/.." && pwd)
shared=${ORBLEX_SHARED:-$src/../shared}
real="$shared/nodelists/fidonet-1996/NODELIST.362"
data="$build/data"
tools="$build/bench"
orblex="$build/orblex"
mkdir -p "$data"
. "$src/bench/lib.sh"

need_tools "$orblex" "$tools/gen_nodelist" "$tools/run_timed" "$tools/floor_scan" "$tools/cache_state"

# --- data, made once -------------------------------------------------------
files=()
labels=()
for mb in 3 30 300; do
  f=$(generated_list "$mb")
  files+=("$f"); labels+=("generated ${mb} MB")
done
# The 300 MB list with LF alone as its line ends: its CRC is checked as if
# each line ended in CR LF, a carriage return put before every line feed.
lf="$data/gen-300mb-lf.nl"
if [ ! -s "$lf" ] || [ "$data/gen-300mb.nl" -nt "$lf" ]; then
  echo "making $lf" >&2
  tr -d '\r' < "$data/gen-300mb.nl" > "$lf.tmp" && mv "$lf.tmp" "$lf"
fi
files+=("$lf"); labels+=("generated 300 MB, LF only")
if [ -r "$real" ]; then
  files+=("$real"); labels+=("NODELIST.362 (1996)")
  rep="$data/nodelist-1996-x35.nl"
  if [ ! -s "$rep" ] || [ "$tools/gen_nodelist" -nt "$rep" ]; then
    echo "building $rep (the 1996 list 35 times)" >&2
    # The first line then ends with the CRC of the 35 copies after it.
    for _ in $(seq 35); do cat "$real"; done > "$rep.tmp" && "$tools/gen_nodelist" --crc "$rep.tmp" && mv "$rep.tmp" "$rep"
  fi
  files+=("$rep"); labels+=("1996 list x35")
else
  echo "note: $real is not present; the real-list rows are left out" >&2
fi

# --- one home per file, its configuration naming the file --------------------
home_for() { echo "$data/home-$(basename "$1")"; }
for f in "${files[@]}"; do
  h=$(home_for "$f")
  mkdir -p "$h"
  printf '%% benchmark home\r\nNODELIST %s\r\n' "$f" > "$h/orblex.cfg"
done

# --- timing ------------------------------------------------------------------
# run_timed prints "<seconds> <peak KB> <exit code>".
run_one() {   # tool file
  local tool=$1 f=$2 h
  h=$(home_for "$f")
  case $tool in
    orblex) "$tools/run_timed" --out "$h/compile.out" --env "ORBLEX_HOME=$h/" -- "$orblex" --compile ;;
    avx2)   "$tools/run_timed" --out "$h/compile-avx2.out" --env "ORBLEX_HOME=$h/" --env ORBLEX_VECTOR=avx2 -- "$orblex" --compile ;;
    wc)     "$tools/run_timed" -- wc -l "$f" ;;
    cat)    "$tools/run_timed" -- cat "$f" ;;
    floor)  "$tools/run_timed" --out "$h/floor.out" -- "$tools/floor_scan" "$f" ;;
  esac
}

results="$build/bench-raw.txt"
: > "$results"
cache_begin bench
for i in "${!files[@]}"; do
  f=${files[$i]}
  cache_warm bench "$f"
  for tool in orblex avx2 wc cat floor; do run_one "$tool" "$f" > /dev/null; done   # one warm-up run each
  for r in $(seq "$runs"); do
    for tool in orblex avx2 wc cat floor; do
      read -r secs kb code < <(run_one "$tool" "$f")
      if [ "$code" != 0 ]; then
        echo "run_bench.sh: $tool on $f ended with exit code $code" >&2
        [ "$tool" = orblex ] && cat "$(home_for "$f")/compile.out" >&2
        [ "$tool" = avx2 ] && cat "$(home_for "$f")/compile-avx2.out" >&2
        exit 1
      fi
      echo "$i $tool $r $secs $kb" >> "$results"
    done
  done
done

# --- the table -----------------------------------------------------------------
table="$build/bench-table.md"
# The widest form this processor runs, by the name its row is given.
widest=$(grep -q -w avx512bw /proc/cpuinfo && echo "AVX-512" || echo "widest")
{
  echo "| File | form | MB | orblex --compile s | x wc | wc -l s | cat s | x wc | floor_scan s | orblex x floor | peak KB orblex / wc / cat | orblex ms per MB |"
  echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  for i in "${!files[@]}"; do
    f=${files[$i]}
    bytes=$(stat -L -c %s "$f")
    mb=$(awk -v b="$bytes" 'BEGIN {printf "%.1f", b / 1e6}')
    for tool in orblex avx2 wc cat floor; do
      t=$(awk -v i="$i" -v tool="$tool" '$1 == i && $2 == tool {print $4}' "$results" | median)
      m=$(awk -v i="$i" -v tool="$tool" '$1 == i && $2 == tool {print $5}' "$results" | sort -n | tail -1)
      declare "time_$tool=$t" "kb_$tool=$m"
    done
    for form in orblex avx2; do
      o=time_$form ko=kb_$form
      name=$([ "$form" = orblex ] && echo "$widest" || echo "AVX2")
      awk -v label="${labels[$i]}" -v form="$name" -v mb="$mb" -v o="${!o}" -v w="$time_wc" -v c="$time_cat" \
          -v fl="$time_floor" -v ko="${!ko}" -v kw="$kb_wc" -v kc="$kb_cat" 'BEGIN {
        printf "| %s | %s | %s | %.4f | %.2f | %.4f | %.4f | %.2f | %.4f | %.2f | %d / %d / %d | %.2f |\n",
               label, form, mb, o, o / w, w, c, c / w, fl, o / fl, ko, kw, kc, o * 1000 / mb }'
    done
  done
} > "$table"

{
  echo
  echo "Median of $runs alternating runs after one warm-up each, one series a file; each ratio"
  echo "is of two medians of the same series."
  cache_note bench
  echo "peak KB is the largest resident set of any run (getrusage of the process)."
  echo "Every orblex run checks the list's CRC (its first line's number against its contents)"
  echo "in the same pass; each ended with exit code 0, no mismatch. Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
  for i in "${!files[@]}"; do
    f=${files[$i]}
    totals=$(tr -d '\r' < "$(home_for "$f")/compile.out" | grep -a 'Totals:' | tail -1 | sed 's/^ *//')
    echo "- ${labels[$i]}: $totals"
  done
  # Growth of the compile from 3 to 300 MB: time per MB at each size, and
  # the time each further MB adds between sizes (the start-up cost of a
  # few milliseconds weighs on the small files only). Columns: 2 file,
  # 3 form, 4 MB, 5 seconds, 6 x wc, 11 x floor, 12 peak KB, 13 ms per MB.
  awk -F'|' 'NR > 2 && $2 ~ /generated [0-9]+ MB *$/ {
      f = $3; gsub(/^ +| +$/, "", f); l = $2; gsub(/^ +| +$/, "", l); l = l " (" f ")"
      t = $5 + 0; m = $4 + 0; v = $13 + 0
      per = per sprintf("%s%s %.2f ms/MB", (n ? "; " : ""), l, v)
      if (f in pt) add = add sprintf("%s%g to %g MB (%s) %.2f ms/MB", (a++ ? "; " : ""), pm[f], m, f, (t - pt[f]) * 1000 / (m - pm[f]))
      ++n; pt[f] = t; pm[f] = m }
    END { if (n) print "- compile time per MB: " per; if (a) print "- each further MB adds: " add }' "$table"
  verdict() { awk -v v="$1" -v most="$2" 'BEGIN {print (v + 0 <= most ? "met" : "missed")}'; }
  while IFS='|' read -r _ file form mb secs xwc _ _ _ _ xfloor peak _; do
    file=$(echo $file) form=$(echo $form) xwc=$(echo $xwc) xfloor=$(echo $xfloor)
    case $file in
      "generated 300 MB"|"generated 300 MB, LF only")
        echo "- target ($form): the $file compile within 1.0 x wc -l and 1.3 x floor_scan: $xwc x wc ($(verdict "$xwc" 1.0)), $xfloor x floor ($(verdict "$xfloor" 1.3))" ;;
      "generated 3 MB")
        echo "- target ($form): the 3 MB compile, start-up included, within 1.5 x wc -l: $xwc x ($(verdict "$xwc" 1.5))" ;;
      "1996 list x35")
        echo "- target ($form): compile of the 1996 list x35 within 2 x wc -l: $xwc x ($(verdict "$xwc" 2))" ;;
    esac
  done < <(tail -n +3 "$table" | grep '^|')
  awk -F'|' 'NR > 2 {split($12, k, "/"); if (k[1] + 0 > max) max = k[1] + 0}
    END {printf "- target: compile peak RSS under 8 MB at every size: largest %d KB (%s)\n", max, (max < 8192 ? "met" : "missed")}' "$table"
} >> "$table"

cat "$table"

# The figures of --find and --lookup (their own table, query-table.md).
bash "$src/bench/query_figures.sh" "$build" "$runs"
