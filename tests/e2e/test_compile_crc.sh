#!/usr/bin/env bash
# The CRC at the end of a nodelist's first line is checked as the list is
# compiled. A good list, an LF-only copy of one and a list without the
# number compile without a word; a list with one byte changed is still
# compiled, and a line names it with the number of its first line and the
# number of its contents: in the compile window, and in --compile output,
# there on standard error too with exit code 3.
set -u
export LC_ALL=C.UTF-8
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"

e2e_start ccrc 80 25
home="$E2E_DIR/home"
nl="$E2E_DIR/nl"
mkdir -p "$home" "$nl"
e2e_sample_nodelists "$nl"
given="$(head -n 1 "$nl/SAMPLE.100" | tr -d '\r' | sed 's/.*: //')"
[[ "$given" =~ ^[0-9]{5}$ ]] || e2e_fail "the sample has no CRC in its first line: '$given'"

# Good lists: the sample as it is and with LF alone as its line ends.
tr -d '\r' < "$nl/SAMPLE.107" > "$nl/UNIX.107"
printf 'NODELIST %s/SAMPLE.100\r\nNODELIST %s/UNIX.107\r\n' "$nl" "$nl" > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$ORBLEX_BIN/orblex" --compile > "$E2E_DIR/out" 2> "$E2E_DIR/err" < /dev/null
status=$?
[ "$status" = 0 ] || e2e_fail "good lists: exit code $status: $(cat "$E2E_DIR/err")"
e2e_check '! grep -q CRC "$E2E_DIR/out"' "good lists: a CRC line: $(cat "$E2E_DIR/out")"
[ ! -s "$E2E_DIR/err" ] || e2e_fail "good lists: standard error: $(cat "$E2E_DIR/err")"

# One byte changed in the middle of a node line, the line ends kept.
# (the 9600 of a node's speed becomes 9601)
sed '16s/,9600,/,9601,/' "$nl/SAMPLE.100" > "$nl/BAD.100"
cmp -s "$nl/SAMPLE.100" "$nl/BAD.100" && e2e_fail "the damaged list is the same as the sample"
[ "$(stat -c %s "$nl/SAMPLE.100")" = "$(stat -c %s "$nl/BAD.100")" ] || e2e_fail "the damaged list's size differs"
# The same without the number: compiled without a word.
sed '1s/ : [0-9]*\r$/\r/' "$nl/BAD.100" > "$nl/PLAIN.100"
printf 'NODELIST %s/BAD.100\r\nNODELIST %s/PLAIN.100\r\n' "$nl" "$nl" > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$ORBLEX_BIN/orblex" --compile > "$E2E_DIR/out" 2> "$E2E_DIR/err" < /dev/null
status=$?
[ "$status" = 3 ] || e2e_fail "damaged list: exit code $status"
line="$(grep -a "CRC mismatch" "$E2E_DIR/out")"
[[ "$line" =~ ^\ ■\ CRC\ mismatch\ in\ $nl/BAD\.100:\ first\ line\ $given,\ contents\ ([0-9]{5})$ ]] ||
    e2e_fail "damaged list: the line: '$line'"
found="${BASH_REMATCH[1]}"
[ "$found" != "$given" ] || e2e_fail "the contents give the header's number"
[ "$(cat "$E2E_DIR/err")" = "orblex: $nl/BAD.100: CRC mismatch: first line $given, contents $found" ] ||
    e2e_fail "damaged list: standard error: $(cat "$E2E_DIR/err")"
[ "$(grep -c "CRC" "$E2E_DIR/out")" = 1 ] || e2e_fail "the list without a number was reported"
# Both lists are in the index all the same.
grep -q "Totals: Zones: 4 " "$E2E_DIR/out" || e2e_fail "the damaged list was not compiled: $(cat "$E2E_DIR/out")"
[ -s "$home/orblex.idx" ] || e2e_fail "no index"

# The compile window shows the same line.
rm -f "$home/orblex.idx" "$home/orblex.inc"
e2e_run "ORBLEX_HOME='$home' '$ORBLEX_BIN/orblex'"
e2e_wait_for "Compiling nodelists" 15 || e2e_fail "no compile window"
e2e_wait_for "lines/second" 10 || e2e_fail "no statistics line"
screen="$(e2e_capture)"
e2e_keys Escape
status="$(e2e_exit_status 10)" || e2e_fail "orblex did not end"
[ "$status" = 0 ] || e2e_fail "the browser's exit code $status"
# The interior rows one after another: a long name goes on in the next row.
joined=""
for y in $(seq 3 22); do
    row="$(sed -n "${y}p" <<<"$screen")"
    joined+="${row:10:59}"
done
[[ "$joined" == *" ■ CRC mismatch in $nl/BAD.100: first line $given, contents $found"* ]] ||
    e2e_fail "the window does not show the mismatch: $joined"
[[ "$joined" == *"PLAIN.100"*"Totals: Zones: 4 "* ]] || e2e_fail "the window does not show both lists compiled: $joined"
echo "PASS"
