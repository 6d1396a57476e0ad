#!/usr/bin/env bash
# A compile killed at a random moment (SIGKILL after a random delay), many
# times over a large generated nodelist: after every kill the index in
# place is the complete one of before, byte for byte, and the next start
# finds it current; a kill inside the compile leaves at most its own three
# temporary files, which the next compile removes.
#
#   FAULT_BUDGET=full   200 kills (make fuzz); otherwise 10
#   FAULT_KILLS=N       any other number
set -euo pipefail
BIN="${ORBLEX_BIN:?}/orblex"
HELPER="$ORBLEX_BIN/tests/faults_prog"
[ -x "$BIN" ] && [ -x "$HELPER" ] || { echo "orblex or faults_prog not built"; exit 1; }
if [ -n "${FAULT_KILLS:-}" ]; then kills=$FAULT_KILLS
elif [ "${FAULT_BUDGET:-}" = full ]; then kills=200
else kills=10; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/lists"
home="$work/home/"
printf '%% kill test\r\nNODELIST %s\r\n' "$work/lists/NODELIST.*" >"$work/home/orblex.cfg"

# About 30 MB: 6 zones, 10 regions each, 20 nets per region, 250 nodes per net.
awk 'BEGIN {
  for (z = 1; z <= 6; z++) {
    printf "Zone,%d,Zone_%d_Hub,Somewhere,Zed_Coordinator_%d,1-555-%04d,9600,CM,XA\r\n", z, z, z, z
    for (r = 1; r <= 10; r++) {
      printf "Region,%d%02d,Region_%d,Place,Rex_Regional,1-555-1%03d,9600,CM\r\n", z, r, r, r
      for (h = 1; h <= 20; h++) {
        printf "Host,%d%02d%02d,Net_%d,City,Hal_Host,44-20-555-%04d,9600,CM,XA\r\n", z, r, h, h, h
        for (k = 1; k <= 250; k++)
          printf ",%d,Node_%d_BBS,Town_%d,Sysop_Name_%d,49-30-555-%04d,9600,CM,XA,V32B,V42B\r\n", k, k, k % 97, k, k
      }
    }
  }
  printf "\032"
}' >"$work/lists/NODELIST.001"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The clean compile and how long it takes.
t0=$(now_ms)
ORBLEX_HOME="$home" "$BIN" --compile >"$work/clean.out"
t1=$(now_ms)
cp "$home/orblex.idx" "$work/ref.idx"
cp "$home/orblex.inc" "$work/ref.inc"
cp "$home/orblex.his" "$work/ref.his"
grep -q "Totals: Zones: 6  Regions: 60  Nets: 1206  Nodes: 300000" "$work/clean.out" || { cat "$work/clean.out"; exit 1; }
span=$(( (t1 - t0) * 13 / 10 + 5 ))
echo "clean compile: $((t1 - t0)) ms; kills at 0 to $span ms, $kills times"

interrupted=0
complete=0
# A machine under load may have measured a slow clean compile: when no kill
# has landed inside a compile by the end, up to 10 more come with shorter
# delays before the test gives up.
extra=0
for ((i = 1; i <= kills + extra; i++)); do
  if [ "$i" -gt "$kills" ]; then span=$(( span / 2 + 1 )); fi
  delay=$(( (RANDOM * 32768 + RANDOM) % span ))
  ORBLEX_HOME="$home" "$BIN" --compile >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '0.%03d' "$delay")"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  # The index in place is never touched before the new one is complete.
  cmp -s "$home/orblex.idx" "$work/ref.idx" || { echo "kill $i after $delay ms: orblex.idx is not the previous one"; exit 1; }
  cmp -s "$home/orblex.inc" "$work/ref.inc" || { echo "kill $i after $delay ms: orblex.inc is not the previous one"; exit 1; }
  cmp -s "$home/orblex.his" "$work/ref.his" || { echo "kill $i after $delay ms: orblex.his is not the previous one"; exit 1; }
  temps=$(ls -A "$home" | grep -c -E '^\.orblex\.(idx|inc|lin)\.[A-Za-z0-9]{6}$' || true)
  if [ "$temps" -gt 0 ]; then
    interrupted=$((interrupted + 1))
  else
    complete=$((complete + 1))
  fi
  # The killed compile's own files at most: those of an earlier one were
  # removed by the compile that came after it.
  [ "$temps" -le 3 ] || { echo "kill $i: $temps temporary files in the home folder"; exit 1; }
  got=$(ORBLEX_HOME="$home" "$HELPER" start)
  [ "$got" = current ] || { echo "kill $i after $delay ms: the next start says '$got', expected 'current'"; exit 1; }
  stray=$(ls -A "$home" | grep -v -x -E 'orblex\.(cfg|idx|inc|lin|lck|his)|\.orblex\.(idx|inc|lin|his)\.[A-Za-z0-9]{6}' || true)
  [ -z "$stray" ] || { echo "kill $i: unexpected files in the home folder: $stray"; exit 1; }
  if [ "$i" -eq "$((kills + extra))" ] && [ "$interrupted" -eq 0 ] && [ "$extra" -lt 10 ]; then extra=$((extra + 1)); fi
done
kills=$((kills + extra))
# The next compile removes what the killed ones left.
ORBLEX_HOME="$home" "$BIN" --compile >/dev/null || { echo "the compile after the kills failed"; exit 1; }
left=$(ls -A "$home" | grep -E '^\.orblex\.(idx|inc|lin)\.' || true)
[ -z "$left" ] || { echo "temporary files left after the next compile: $left"; exit 1; }
cmp -s "$home/orblex.idx" "$work/ref.idx" || { echo "the index after the next compile differs"; exit 1; }
echo "kills: $kills; inside the compile (temporaries left): $interrupted; before or after it: $complete"
# With delays spread over the compile's span most kills land inside it.
if [ "$interrupted" -eq 0 ]; then
  echo "no kill landed inside a compile"
  exit 1
fi
