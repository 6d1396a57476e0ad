#!/usr/bin/env bash
# Puts the last run of make bench together as BUILD_DIR/RESULTS.md: the
# date, the machine (its processor's vector features too), the command,
# the page-cache state of each table, the whole-process table, the browser
# figures and the micro benchmarks. Copy it to bench/RESULTS.md to keep it.
#
#   bench/results.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: results.sh BUILD_DIR}" && pwd)
. "$(dirname "$0")/lib.sh"
cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
# cache_of NAME: the page-cache state table NAME's series ran in
# section TITLE NAME [ABSENT]: a section of the table NAME's figures, or
# ABSENT ("Not measured." unless given) when the run made none
section() { echo; echo "## $1"; echo; if [ -s "$build/$2-table.md" ]; then cat "$build/$2-table.md"; else echo "${3:-Not measured.}"; fi; }
cache_of() { if [ -s "$build/$1-cache.txt" ]; then cat "$build/$1-cache.txt"; else echo "not measured"; fi; }
{
  echo "# Benchmark results"
  echo
  echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "- Machine: $(nproc) cores, $cpu, $(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo) memory, $(uname -sr)"
  echo "- Processor: $cpu; vector features (/proc/cpuinfo flags): $(cpu_vector_features)"
  echo "- Compiler: $(c++ --version | head -1); build type Release"
  echo "- Command: \`make bench\` (bench/run_bench.sh with bench/query_figures.sh, bench/browser_figures.sh, bench/history_figures.sh, bench/lines_figures.sh, bench/update_figures.sh, bench/search_figures.sh, bench/micro.sh on build-bench)"
  echo "- Page cache of each table (set by bench/cache_state before each timed series, see bench/lib.sh):"
  echo "  - compile: $(cache_of bench)"
  echo "  - --find and --lookup: $(cache_of query)"
  echo "  - browser: $(cache_of browser)"
  echo "  - browser search and G: $(cache_of find)"
  echo "  - line numbers: $(cache_of lines)"
  echo "  - the weekly update: $(cache_of update)"
  echo "  - history: $(cache_of history)"
  echo "  - micro benchmarks: not set by the tool; each program compiles the 1996 list into a home of its"
  echo "    own before it times anything, so the list and its index are cached from then on"
  echo
  echo "## Whole process: orblex --compile (with the CRC check) against the floor of the machine"
  echo
  cat "$build/bench-table.md"
  section "Search and lookup: orblex --find and --lookup" query
  section "Line numbers without recounting: --lookup, G and orblex ADDRESS, damaged-line reports" lines
  section "Search and export on several threads: instructions and processor time" search
  section "Browser" browser "Not measured (no 1996 nodelist)."
  section "Browser: search (/) and G" find "Not measured (no 1996 nodelist)."
  section "The weekly update: --apply against cp, --update of three weeks" update
  section "History: --history, --changes, a new issue indexed" history
  echo
  echo "## Micro benchmarks (Google Benchmark, 1996 nodelist)"
  echo
  echo '```'
  grep -a '^BM_\|^==\|^Benchmark\|^---' "$build/micro.txt" || true
  echo '```'
  echo
  echo "## How to read it"
  echo
  echo "- Whole-process times run from creating the process to reaping it (bench/run_timed), with"
  echo "  the file in the page cache; \`wc -l\` and \`cat > /dev/null\` on the same file are the floor"
  echo "  of the machine (reading the bytes and finding the line ends). orblex's figure includes"
  echo "  loading the program, reading its configuration, checking each list's CRC and writing"
  echo "  orblex.idx and orblex.inc."
  echo "- Browser figures come from the real program on a pseudo-terminal (bench/pty_probe): every"
  echo "  byte it sends to the terminal is counted; a time runs from the key (or the launch) to the"
  echo "  last byte of the answer, so it includes presenting the screen. The answer is the output up to"
  echo "  the first stretch of quiet the tables name (250 ms unless set): an answer that comes in"
  echo "  pieces is timed to its last piece, and one that goes on past the limit is marked as not"
  echo "  settled."
  echo "- The Session rows of micro_browser are whole headless browser sessions on queued keys"
  echo "  (Esc last); their difference from Session_FirstScreen is the cost of the level changes."
  echo "- Google Benchmark warns that its own library (the Debian package) was built without"
  echo "  optimisation; that concerns its timing loop, not the code measured, which is Release."
} > "$build/RESULTS.md"
echo "wrote $build/RESULTS.md"
