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
for prog in "$build"/bench/micro_*; do
  [ -x "$prog" ] || continue
  echo
  echo "== $(basename "$prog")"
  "$prog" --benchmark_min_time=0.2 "$@" 2>&1 | grep -v '^Compil\|Zone:\|Totals:\|seconds used\|^ *$\|^ ■\|^ \xe2'
done
