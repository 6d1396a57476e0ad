#!/usr/bin/env bash
# Nodelists at the limits: 1,000,000 nodes in one net, and 1,000,000 nodes
# in 1,000 nets of one zone. The compile counts every node, the net level
# and the node level stop at 800 entries, and the browser shows the last
# of them.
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
grep -qx "count 800" "$E2E_DIR/one.nodes" || e2e_fail "the node level does not stop at 800: $(cat "$E2E_DIR/one.nodes")"
grep -q "^first 0 kind 3 " "$E2E_DIR/one.nodes" || e2e_fail "the net's own line is not first"
grep -q "^last 799 kind 0 file 1 offset [0-9]* Sysop Name 799|Node 799 BBS$" "$E2E_DIR/one.nodes" || e2e_fail "the last node is not 799: $(cat "$E2E_DIR/one.nodes")"
echo "one net of 1,000,000 nodes: totals right; the node level holds the net and nodes 1 to 799"

# The same in the browser: into the zone, down to the net, into it, End.
e2e_run "ORBLEX_HOME='$one/' '$BIN'"
e2e_wait_for "Morvane nodelist lookup" 10 || e2e_fail "the browser did not open"
e2e_keys Right
e2e_wait_for "(NC10101)" 10 || e2e_fail "the nets of zone 1 do not show"
e2e_keys End Right
e2e_wait_for "Node 1 BBS" 10 || e2e_fail "the nodes of net 10101 do not show"
e2e_keys End
e2e_wait_for "Node 799 BBS" 5 || e2e_fail "End does not reach node 799"
! e2e_capture | grep -q "Node 800 BBS" || e2e_fail "a node past the 800th entry is shown"
e2e_keys Escape
status=$(e2e_exit_status 10) || e2e_fail "the browser did not end"
[ "$status" -eq 0 ] || e2e_fail "exit code $status"
echo "the browser shows nodes 1 to 799 of that net and ends normally"

# A million nodes in 1,000 nets of one zone: 1 + 10 + 1,000 entries at the
# net level, of which 800 are listed.
many="$E2E_DIR/many"
mkdir -p "$many"
"$HELPER" generate "$many/WIDE.001" 1 10 100 1000
printf 'NODELIST %s\r\n' "$many/WIDE.001" >"$many/orblex.cfg"
ORBLEX_HOME="$many/" "$BIN" --compile >"$E2E_DIR/many.out" || e2e_fail "the compile of 1,000 nets failed"
grep -q "Totals: Zones: 1  Regions: 10  Nets: 1001  Nodes: 1000000" "$E2E_DIR/many.out" ||
  e2e_fail "wrong totals: $(grep Totals "$E2E_DIR/many.out")"
ORBLEX_HOME="$many/" "$HELPER" nets 1 >"$E2E_DIR/many.nets"
grep -qx "count 800" "$E2E_DIR/many.nets" || e2e_fail "the net level does not stop at 800"
[ "$(grep -c '^net ' "$E2E_DIR/many.nets")" -eq 800 ] || e2e_fail "not 800 net entries"
tail -2 "$E2E_DIR/many.nets" | head -1 | grep -q "^net 10891 kind 3 " || e2e_fail "the 800th entry is not net 10891: $(tail -2 "$E2E_DIR/many.nets")"
ORBLEX_HOME="$many/" "$HELPER" nodes 1 11050 >"$E2E_DIR/many.nodes"
grep -qx "count 800" "$E2E_DIR/many.nodes" || e2e_fail "a net of 1,000 nodes does not stop at 800"
echo "1,000 nets of 1,000 nodes: totals right; the net level and the node level stop at 800"
