# Helpers of the figures scripts; source it after setting `build` (the
# benchmark build folder):
#
#   . "$src/bench/lib.sh"
#
#   median                    the median of the numbers on standard input
#   cache_begin NAME          starts the page-cache log of table NAME
#   cache_warm NAME PATH...   before a timed series: drops each file from the
#                             page cache and reads it once (bench/cache_state);
#                             a folder stands for the files in it (a home:
#                             its configuration and index files); the state
#                             goes into the log of table NAME
#   cache_note NAME           one line on the page-cache state the table's
#                             series ran in, for the table; a short form
#                             goes to BUILD_DIR/NAME-cache.txt for results.sh
#   cpu_vector_features       the processor's vector features from
#                             /proc/cpuinfo, the absent ones named too
#   need_tools PATH...        ends the script (exit 1) when a program it runs
#                             is not built
#   generated_list MB         the generated list of MB megabytes in
#                             BUILD_DIR/data, made by gen_nodelist when it is
#                             missing or older than the generator; its path
#
# Every series of a table is timed after its own cache_warm, so each table
# states the one state all its figures share: warm after a drop and one
# plain read (not left over from whatever ran before).

need_tools() {   # path...
  local t
  for t in "$@"; do
    [ -x "$t" ] || { echo "$(basename "$0"): $t is missing; build first (make bench)" >&2; exit 1; }
  done
}

generated_list() {   # MB
  local f="$build/data/gen-$1mb.nl" gen="$build/bench/gen_nodelist"
  mkdir -p "$build/data"
  if [ ! -s "$f" ] || [ "$gen" -nt "$f" ]; then
    echo "generating $f" >&2
    "$gen" "$f.tmp" "$1" && mv "$f.tmp" "$f"
  fi
  echo "$f"
}

median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

cache_begin() { : > "$build/$1-cache.log"; }

cache_warm() {   # name path...
  local name=$1 p files=()
  shift
  for p in "$@"; do
    if [ -d "$p" ]; then
      for f in "$p"/*; do [ -f "$f" ] && files+=("$f"); done
    else
      files+=("$p")
    fi
  done
  [ "${#files[@]}" -gt 0 ] || return 0
  { echo "SERIES"; "$build/bench/cache_state" "${files[@]}"; } >> "$build/$name-cache.log"
}

cache_note() {   # name
  local log="$build/$1-cache.log"
  if [ ! -s "$log" ]; then
    echo "not set before the series" > "$build/$1-cache.txt"
    echo "Page cache: not set before the series (no cache_warm)."
    return 0
  fi
  # The most of a file that stayed cached after a drop and the least that
  # was cached after the read, over every file of every series.
  awk -v short="$build/$1-cache.txt" '
    $1 == "SERIES" { ++series; next }
    $1 == "CACHE" {
      seen[$2] = 1
      for (i = 3; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] + 0 }
      if (!n++ || v["evicted_resident"] > drop) drop = v["evicted_resident"]
      if (n == 1 || v["resident"] < warm) warm = v["resident"]
    }
    END {
      for (f in seen) ++files
      printf "warm: each file dropped and read once before each of %d series (at most %.1f %% cached after the drop, at least %.1f %% after the read)\n", series, drop, warm > short
      printf "Page cache: warm. Before each of the %d timed series each file it reads (%d files in all) was dropped from the page cache (posix_fadvise DONTNEED, bench/cache_state) and read once: at most %.1f %% of a file stayed cached after the drop, at least %.1f %% was cached after the read.\n", series, files, drop, warm
    }' "$log"
}

cpu_vector_features() {
  local flags want f have="" lack=""
  flags=" $(grep -m1 '^flags' /proc/cpuinfo | sed 's/^[^:]*: *//') "
  want="sse4_2 avx avx2 bmi2 pclmulqdq vpclmulqdq avx512f avx512bw avx512vl avx512vbmi"
  for f in $want; do
    case $flags in
      *" $f "*) have+="${have:+, }$f" ;;
      *) lack+="${lack:+, }$f" ;;
    esac
  done
  echo "${have:-none of the listed}${lack:+ (without $lack)}"
}
