#!/usr/bin/env bash
# The invented sample pointlist beside the sample nodelist, through the real
# program: --compile indexes its Boss lines without a word, --lookup and
# --find give its points the address zone:net/node.point of their Boss line,
# and a damaged Boss line is reported with its line and leaves the others
# alone.
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
bin="$ORBLEX_BIN/orblex"
[ -x "$bin" ] || { echo "SKIP: no orblex binary"; exit 77; }
work="$(mktemp -d "${TMPDIR:-/tmp}/e2e-points.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

home="$work/home"
mkdir -p "$home"
export ORBLEX_HOME="$home/"
cp "$ORBLEX_SRC/examples/SAMPLE.100" "$ORBLEX_SRC/examples/POINTS.100" "$work/"
printf 'NODELIST %s/SAMPLE.*\r\nNODELIST %s/POINTS.*\r\n' "$work" "$work" > "$home/orblex.cfg"

run() {   # args...: sets status; stdout in $work/out, stderr in $work/err
    "$bin" "$@" > "$work/out" 2> "$work/err" < /dev/null
    status=$?
}

run --compile
[ "$status" = 0 ] || fail "--compile: exit $status: $(cat "$work/err")"
grep -q "Compiling: $work/POINTS.100" "$work/out" || fail "the pointlist was not compiled: $(cat "$work/out")"
grep -q "Boss" "$work/out" && fail "the sample pointlist gave a report: $(cat "$work/out")"
# Three Boss lines: three more nets than the nodelist's own.
grep -q "Nets: 13 " "$work/out" || fail "the Boss lines are not nets of the index: $(cat "$work/out")"

run --lookup 2:2401/1.3
[ "$status" = 0 ] || fail "--lookup 2:2401/1.3: exit $status: $(cat "$work/err")"
grep -q "^Address: *2:2401/1\.3$" "$work/out" || fail "the point's address: $(cat "$work/out")"
grep -q "^Sysop: *Harm Wessel$" "$work/out" || fail "the point's sysop: $(cat "$work/out")"
grep -q "^Kind: *Point$" "$work/out" || fail "the point's kind: $(cat "$work/out")"

run --lookup 2:2401/1.9
[ "$status" = 1 ] || fail "--lookup of a point that is not listed: exit $status"
run --lookup 0:2401/1.3
[ "$status" = 1 ] || fail "--lookup in the zone 0 the pointlist stands in: exit $status"

run --find Raade
[ "$status" = 0 ] || fail "--find Raade: exit $status"
for address in 2:2401/1 2:2401/1.1 2:2401/1.2; do
    grep -q "^$address " "$work/out" || fail "--find Raade gives no $address: $(cat "$work/out")"
done

# A damaged Boss line: reported with its line; the bosses after it keep
# their points, and its own points are found nowhere.
sed 's|^Boss,2:2401/1\r$|Boss,2:24x\r|' "$ORBLEX_SRC/examples/POINTS.100" > "$work/POINTS.101"
rm "$work/POINTS.100"   # the next issue alone, whatever the file times
run --compile
# The edit also breaks the list's CRC: compiled, and exit code 3 for it.
[ "$status" = 3 ] || fail "--compile of a damaged pointlist: exit $status"
grep -q "CRC mismatch in .*POINTS.101" "$work/out" || fail "no CRC line for the edited pointlist: $(cat "$work/out")"
grep -q "POINTS.101 line 10: Boss line without a net/node address, its points are not indexed" "$work/out" ||
    fail "the damaged Boss line was not reported: $(cat "$work/out")"
run --lookup 2:280/3.1 1:110/1.2
[ "$status" = 0 ] || fail "the other bosses' points after a damaged Boss line: exit $status"
run --lookup 2:2401/1.3
[ "$status" = 1 ] || fail "a point of the damaged Boss line was found: $(cat "$work/out")"
echo "PASS"
