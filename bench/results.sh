#!/usr/bin/env bash
# Puts the last run of make bench together as BUILD_DIR/RESULTS.md: the
# date, the machine, the command, the whole-process table, the browser
# figures and the micro benchmarks. Copy it to bench/RESULTS.md to keep it.
#
#   bench/results.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: results.sh BUILD_DIR}" && pwd)
cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
{
  echo "# Benchmark results"
  echo
  echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "- Machine: $(nproc) cores, $cpu, $(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo) memory, $(uname -sr)"
  echo "- Compiler: $(c++ --version | head -1); build type Release"
  echo "- Command: \`make bench\` (bench/run_bench.sh with bench/query_figures.sh, bench/browser_figures.sh, bench/micro.sh, bench/update_figures.sh, bench/search_figures.sh on build-bench)"
  echo
  echo "## Whole process: orblex --compile (with the CRC check) against the floor of the machine"
  echo
  cat "$build/bench-table.md"
  echo
  echo "## Search and lookup: orblex --find and --lookup"
  echo
  if [ -s "$build/query-table.md" ]; then cat "$build/query-table.md"; else echo "Not measured."; fi
  echo
  echo "## Search and export on several threads: instructions and processor time"
  echo
  if [ -s "$build/search-table.md" ]; then cat "$build/search-table.md"; else echo "Not measured."; fi
  echo
  echo "## Browser"
  echo
  if [ -s "$build/browser-table.md" ]; then cat "$build/browser-table.md"; else echo "Not measured (no 1996 nodelist)."; fi
  echo
  echo "## Browser: search (/) and G"
  echo
  if [ -s "$build/find-table.md" ]; then cat "$build/find-table.md"; else echo "Not measured (no 1996 nodelist)."; fi
  echo
  echo "## The weekly update: --apply against cp, --update of three weeks"
  echo
  if [ -s "$build/update-table.md" ]; then cat "$build/update-table.md"; else echo "Not measured."; fi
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
  echo "  last byte of the answer, so it includes presenting the screen."
  echo "- The Session rows of micro_browser are whole headless browser sessions on queued keys"
  echo "  (Esc last); their difference from Session_FirstScreen is the cost of the level changes."
  echo "- Google Benchmark warns that its own library (the Debian package) was built without"
  echo "  optimisation; that concerns its timing loop, not the code measured, which is Release."
} > "$build/RESULTS.md"
echo "wrote $build/RESULTS.md"
