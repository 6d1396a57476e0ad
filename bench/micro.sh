#!/usr/bin/env bash
# Runs the Google Benchmark programs of a benchmark build:
#
#   bench/micro.sh BUILD_DIR [extra benchmark options]
#
# Each program prints its own table; the 1996 nodelist of the shared
# folder is their input (they report an error row when it is absent).
set -euo pipefail
build=$(cd "${1:?usage: micro.sh BUILD_DIR}" && pwd)
shift
# The table also goes to BUILD_DIR/micro.txt.
for prog in "$build"/bench/micro_*; do
  [ -x "$prog" ] || continue
  echo
  echo "== $(basename "$prog")"
  # The compile that prepares a benchmark's index prints its lines first;
  # they are left out here.
  "$prog" --benchmark_min_time=0.2 "$@" 2>&1 | grep -av 'Compiling:\|Zone: \|Totals:\|seconds used\|^ *$'
done | tee "$build/micro.txt"
