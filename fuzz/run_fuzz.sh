#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, runs each for FUZZ_SECONDS on a corpus seeded
# from our own fixtures (plus the saved inputs in fuzz/regressions/), prints
# executions and coverage per target, then runs the fault tests with their
# full budget against the orblex binary in ORBLEX_BIN (when given).
#
#   FUZZ_SECONDS  seconds per target (60)
#   FUZZ_BUILD    build folder (build-fuzz)
#   FUZZ_TARGETS  targets to run (all)
#   ORBLEX_BIN    folder of a built orblex for the fault tests (skipped when empty)
set -euo pipefail
cd "$(dirname "$0")/.."
SRC=$(pwd)
SECONDS_EACH=${FUZZ_SECONDS:-60}
BUILD=${FUZZ_BUILD:-build-fuzz}
JOBS=${JOBS:-4}
TARGETS=${FUZZ_TARGETS:-"config text_file compiler address browser_loaders nodediff"}

# clang and its sanitizer and libFuzzer runtime, installed when missing.
bash scripts/install-deps.sh

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DORBLEX_SANITIZE=ON -DORBLEX_FUZZ=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target orblex_fuzz_all

corpus="$BUILD/fuzz-corpus"
artifacts="$BUILD/fuzz-artifacts"
mkdir -p "$corpus" "$artifacts"
"$BUILD/fuzz/fuzz_make_corpus" "$corpus" "$SRC"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
summary=()
for t in $TARGETS; do
  mkdir -p "fuzz/regressions/$t"
  log="$BUILD/fuzz-$t.log"
  echo "== fuzz_$t for ${SECONDS_EACH}s"
  # The generated corpus comes first: new inputs go there, not into the
  # saved regressions.
  if "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=4096 \
       -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/$t-" \
       "$corpus/$t" "fuzz/regressions/$t" >"$log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed+=("$t")
    grep -m1 -A30 -E 'ERROR|fuzz check failed|runtime error' "$log" || tail -30 "$log"
  fi
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  speed=$(grep -E '^stat::average_exec_per_sec' "$log" | awk '{print $2}' || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  summary+=("$(printf '%-16s %-6s executions %-10s exec/s %-7s cov %-6s ft %s' "$t" "$status" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}")")
done

echo
echo "== fuzzing summary (${SECONDS_EACH}s per target; logs in $BUILD/fuzz-*.log)"
printf '%s\n' "${summary[@]}"

# The fault tests with their full budget (many kills, the big nodelists).
if [ -n "${ORBLEX_BIN:-}" ] && [ -x "${ORBLEX_BIN}/orblex" ]; then
  echo
  echo "== fault tests, full budget"
  for script in tests/e2e/test_faults_*.sh; do
    [ -e "$script" ] || continue
    set +e
    ORBLEX_BIN="$ORBLEX_BIN" ORBLEX_SRC="$SRC" ORBLEX_SHARED="$SRC/../shared" FAULT_BUDGET=full bash "$script"
    rc=$?
    set -e
    case $rc in
      0) echo "$script: passed" ;;
      77) echo "$script: skipped" ;;
      *) echo "$script: FAILED ($rc)"; failed+=("$script") ;;
    esac
  done
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]} (crash inputs in $artifacts/)"
  exit 1
fi
