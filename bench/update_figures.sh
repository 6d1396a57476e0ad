#!/usr/bin/env bash
# The weekly update's figures, written to BUILD/update-table.md:
#  - --apply of one week's plain diff to a list of the 1996 size (about
#    3 MB, CR LF) against cp of the same base, runs alternating with the
#    floor in one series, medians; and the same on the real 1996 list and
#    diff when /work/shared (or ORBLEX_SHARED_DIR) holds them;
#  - --update of three weeks of that size (three diffs, one in a zip, in
#    an inbound folder), from the first issue held, against cp of the three
#    new issues.
# Before each series its files are dropped from the page cache and read once (the cache warm: what a
# weekly run on a machine that just received its files sees).
# Usage: bench/update_figures.sh BUILD [RUNS]
set -euo pipefail
build=$(cd "${1:?usage: update_figures.sh BUILD [RUNS]}" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
. "$src/bench/lib.sh"
cache_begin update
runs=${2:-21}
bin="$build/orblex"
gen="$build/bench/gen_nodelist"
diffgen="$build/bench/gen_nodediff"
timed="$build/bench/run_timed"
for tool in "$bin" "$gen" "$diffgen" "$timed"; do
  [ -x "$tool" ] || { echo "update_figures: $tool is not built" >&2; exit 1; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/orblex-update-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
table="$build/update-table.md"

# The median of the first column of the lines on standard input.
ms() { awk -v s="$1" 'BEGIN { printf "%.2f", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Runs A and the floor B alternately, RUNS times each, each after its
# reset; prints "<median A> <median B>" in seconds.
paired() {   # reset-command command... -- floor...
  local reset="$1"; shift
  local a=() b=() seen=0
  for word in "$@"; do
    if [ "$word" = -- ]; then seen=1; continue; fi
    if [ $seen = 0 ]; then a+=("$word"); else b+=("$word"); fi
  done
  : > "$work/a"; : > "$work/b"
  for ((i = 0; i < runs; i++)); do
    eval "$reset"
    "$timed" -- "${a[@]}" | awk '{ print $1 }' >> "$work/a"
    eval "$reset"
    "$timed" -- "${b[@]}" | awk '{ print $1 }' >> "$work/b"
  done
  echo "$(median < "$work/a") $(median < "$work/b")"
}

lists="$work/series"
mkdir -p "$lists"
# Four weekly issues of one network at the 1996 size.
"$gen" --series "$lists" 4 3 1996 || { echo "update_figures: gen_nodelist --series failed" >&2; exit 1; }
mapfile -t issues < <(ls "$lists" | sort)
[ ${#issues[@]} -ge 4 ] || { echo "update_figures: the series holds ${#issues[@]} issues" >&2; exit 1; }
for w in 1 2 3; do
  "$diffgen" "$lists/${issues[w-1]}" "$lists/${issues[w]}" "$work/NODEDIFF.$w"
done

{
  echo "| What | orblex | floor | ratio |"
  echo "|---|---:|---:|---:|"
  # 1. One week's plain diff against cp of its base.
  apply_dir="$work/apply"
  mkdir -p "$apply_dir"
  cp "$lists/${issues[0]}" "$apply_dir/base"
  cache_warm update "$apply_dir/base" "$work/NODEDIFF.1"
  new="$("$bin" --apply "$work/NODEDIFF.1" "$apply_dir/base" | sed -n 's/^Wrote \([^ ]*\) from.*/\1/p')"
  [ -n "$new" ] || { echo "update_figures: the apply failed" >&2; exit 1; }
  read -r a b < <(paired "rm -f '$new' '$apply_dir/copy'" \
    "$bin" --apply "$work/NODEDIFF.1" "$apply_dir/base" -- cp "$apply_dir/base" "$apply_dir/copy")
  echo "| --apply of a plain diff, $(du -k "$apply_dir/base" | cut -f1) KB CR LF list (goal 1.5 x cp) | $(ms "$a") ms | cp $(ms "$b") ms | $(ratio "$a" "$b") |"

  # 2. The real 1996 list (CR LF, as distributed; its next issue came with LF alone) and its diff, when present.
  shared="${ORBLEX_SHARED_DIR:-/work/shared}/nodelists/fidonet-1996"
  if [ -r "$shared/NODELIST.362" ] && [ -r "$shared/NODEDIFF.003" ]; then
    real="$work/real"
    mkdir -p "$real"
    cp "$shared/NODELIST.362" "$real/NODELIST.362"
    cache_warm update "$real/NODELIST.362" "$shared/NODEDIFF.003"
    read -r a b < <(paired "rm -f '$real/NODELIST.003' '$real/copy'" \
      "$bin" --apply "$shared/NODEDIFF.003" "$real/NODELIST.362" -- cp "$real/NODELIST.362" "$real/copy")
    echo "| --apply of the real 1996 diff to NODELIST.362 (CR LF) | $(ms "$a") ms | cp $(ms "$b") ms | $(ratio "$a" "$b") |"
  fi

  # 3. Three weeks through --update, against cp of the three new issues.
  home="$work/home"; nl="$work/nl"; inbound="$work/inbound"
  mkdir -p "$home" "$nl" "$inbound"
  printf 'NODELIST %s/NODELIST.*\r\n' "$nl" > "$home/orblex.cfg"
  cp "$work/NODEDIFF.1" "$inbound/NODEDIFF.001"
  (cd "$work" && cp NODEDIFF.2 "$inbound/NODEDIFF.002")
  cp "$work/NODEDIFF.3" "$inbound/nodelist.d03"
  base_name="${issues[0]}"   # NODELIST.ddd, the first issue of the series
  reset_update="find '$nl' -mindepth 1 -delete; rm -f '$home/orblex.made' '$work/c1' '$work/c2' '$work/c3'; cp '$lists/${issues[0]}' '$nl/$base_name'"
  eval "$reset_update"
  ORBLEX_HOME="$home" "$bin" --update "$inbound" > "$work/update.out" 2>&1 ||
    { echo "update_figures: the update failed: $(cat "$work/update.out")" >&2; exit 1; }
  [ "$(grep -c ' made from ' "$work/update.out")" = 3 ] ||
    { echo "update_figures: the update did not make three issues: $(cat "$work/update.out")" >&2; exit 1; }
  export ORBLEX_HOME="$home"
  cache_warm update "$inbound" "$lists" "$home"
  read -r a b < <(paired "$reset_update" \
    "$bin" --update "$inbound" -- sh -c "cp '$lists/${issues[1]}' '$work/c1' && cp '$lists/${issues[2]}' '$work/c2' && cp '$lists/${issues[3]}' '$work/c3'")
  unset ORBLEX_HOME
  echo "| --update of three weeks of the 1996 size, with the compile | $(ms "$a") ms | cp of the 3 issues $(ms "$b") ms | $(ratio "$a" "$b") |"
  echo
  echo "Medians of $runs runs alternating with the floor in one series; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')."
  cache_note update
} | tee "$table"
