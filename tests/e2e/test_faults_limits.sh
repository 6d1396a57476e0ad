#!/usr/bin/env bash
# Nodelists at the limits: 1,000,000 nodes in one net, and 1,000,000 nodes
# in 1,000 nets of one zone. The compile counts every node, the net level
# and the node level hold every entry, and the browser shows the last of
# them.
set -euo pipefail
BIN="${ORBLEX_BIN:?}/orblex"
HELPER="$ORBLEX_BIN/tests/faults_prog"
[ -x "$BIN" ] && [ -x "$HELPER" ] || { echo "orblex or faults_prog not built"; exit 1; }
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
e2e_start faults-limits 80 25
e2e_type "unset HISTFILE"; e2e_keys Enter

# One net of a million nodes: zone 1, region 101, net 10101.
one="$E2E_DIR/one"
mkdir -p "$one"
"$HELPER" generate "$one/BIG.001" 1 1 1 1000000
printf 'NODELIST %s\r\n' "$one/BIG.001" >"$one/orblex.cfg"
ORBLEX_HOME="$one/" "$BIN" --compile >"$E2E_DIR/one.out" || e2e_fail "the compile of a million nodes failed"
grep -q "Totals: Zones: 1  Regions: 1  Nets: 2  Nodes: 1000000" "$E2E_DIR/one.out" ||
  e2e_fail "wrong totals: $(grep Totals "$E2E_DIR/one.out")"
ORBLEX_HOME="$one/" "$HELPER" nodes 1 10101 >"$E2E_DIR/one.nodes"
grep -qx "count 1000001" "$E2E_DIR/one.nodes" || e2e_fail "the node level does not hold every node: $(cat "$E2E_DIR/one.nodes")"
grep -q "^first 0 kind 3 " "$E2E_DIR/one.nodes" || e2e_fail "the net's own line is not first"
# Node numbers are 16 bits: 1,000,000 shows as 16960.
grep -q "^last 16960 kind 0 file 1 offset [0-9]* Sysop Name 1000000|Node 1000000 BBS$" "$E2E_DIR/one.nodes" || e2e_fail "the last node is not 1000000: $(cat "$E2E_DIR/one.nodes")"
echo "one net of 1,000,000 nodes: totals right; the node level holds the net and all its nodes"

# The same in the browser: into the zone, down to the net, into it, End.
e2e_run "ORBLEX_HOME='$one/' '$BIN'"
e2e_wait_for "Morvane nodelist lookup" 10 || e2e_fail "the browser did not open"
e2e_keys Right
e2e_wait_for "(NC10101)" 10 || e2e_fail "the nets of zone 1 do not show"
e2e_keys End Right
e2e_wait_for "Node 1 BBS" 10 || e2e_fail "the nodes of net 10101 do not show"
# Sorted by their 16-bit numbers, the list ends with the nodes numbered
# 65535: 65535, 131071 and so on up to 983039, in file order.
e2e_keys End
e2e_wait_for "Node 983039 BBS" 10 || e2e_fail "End does not reach the last node numbered 65535"
e2e_capture | grep "65535 Sysop Name 917503 " >/dev/null || e2e_fail "the row before the last is not node 917503"
e2e_keys Escape
status=$(e2e_exit_status 10) || e2e_fail "the browser did not end"
[ "$status" -eq 0 ] || e2e_fail "exit code $status"
echo "the browser shows all 1,000,000 nodes of that net and ends normally"

# A million nodes in 1,000 nets of one zone: 1 + 10 + 1,000 entries at the
# net level, all of them listed.
many="$E2E_DIR/many"
mkdir -p "$many"
"$HELPER" generate "$many/WIDE.001" 1 10 100 1000
printf 'NODELIST %s\r\n' "$many/WIDE.001" >"$many/orblex.cfg"
ORBLEX_HOME="$many/" "$BIN" --compile >"$E2E_DIR/many.out" || e2e_fail "the compile of 1,000 nets failed"
grep -q "Totals: Zones: 1  Regions: 10  Nets: 1001  Nodes: 1000000" "$E2E_DIR/many.out" ||
  e2e_fail "wrong totals: $(grep Totals "$E2E_DIR/many.out")"
ORBLEX_HOME="$many/" "$HELPER" nets 1 >"$E2E_DIR/many.nets"
grep -qx "count 1011" "$E2E_DIR/many.nets" || e2e_fail "the net level does not hold every net: $(grep count "$E2E_DIR/many.nets")"
[ "$(grep -c '^net ' "$E2E_DIR/many.nets")" -eq 1011 ] || e2e_fail "not 1011 net entries"
tail -2 "$E2E_DIR/many.nets" | head -1 | grep "^net 11100 kind 3 " >/dev/null || e2e_fail "the last entry is not net 11100: $(tail -2 "$E2E_DIR/many.nets")"
ORBLEX_HOME="$many/" "$HELPER" nodes 1 11050 >"$E2E_DIR/many.nodes"
grep -qx "count 1001" "$E2E_DIR/many.nodes" || e2e_fail "a net of 1,000 nodes is not listed whole"
grep -q "^last 1000 kind 0 file 1 offset [0-9]* Sysop Name 1000|Node 1000 BBS$" "$E2E_DIR/many.nodes" || e2e_fail "the last node of net 11050 is not 1000"
echo "1,000 nets of 1,000 nodes: totals right; the net level and the node level hold every entry"
