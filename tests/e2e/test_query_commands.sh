#!/usr/bin/env bash
# --lookup and --find for scripts: exit codes, the labelled blocks and the
# rows, one JSON object per line (each read by python3's json.loads), names
# from code page 437 in UTF-8, and a standard output that holds only the
# answer when the index had to be compiled first.
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
bin="$ORBLEX_BIN/orblex"
[ -x "$bin" ] || { echo "SKIP: no orblex binary"; exit 77; }
command -v python3 > /dev/null || { echo "SKIP: no python3"; exit 77; }
work="$(mktemp -d "${TMPDIR:-/tmp}/e2e-query.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

home="$work/home"
mkdir -p "$home"
export ORBLEX_HOME="$home/"
# Two invented nodelists that both hold zone 2; a sysop written in code
# page 437 (o-umlaut 94h), a system name with a quote, a backslash and a
# control character, and a net of points.
printf '%s\r\n' \
    ';A Invented nodelist for the query tests' \
    'Zone,2,Europe_Zone,Somewhere,Zone_Coordinator,49-30-000000,9600,CM' \
    'Host,280,Net_280_Host,Big_City,Host_Sysop,49-40-111111,9600,CM,XA' \
    ',1,First_Node,Big_City,Node_One,49-40-222222,2400,' \
    "Pvt,5,Say_\"Hi\"_\\_there$(printf '\001'),Big_City,J$(printf '\224')rg_Kracht,-Unpublished-,9600,IBN:kracht.net" \
    'Host,30001,Points_of_280_1,Big_City,Boss_Sysop,49-40-5,9600,UBOSS:280/1' \
    ',3,Point_Three,Big_City,Point_Sysop,49-40-6,9600,' > "$work/NL1.TXT"
printf '%s\r\n' \
    'Zone,2,Second_Europe,Elsewhere,Other_Coordinator,49-1-1,9600,' \
    'Host,280,Second_280,Elsewhere,Second_Host,49-1-2,9600,' \
    ',1,Another_Node,Elsewhere,Another_Sysop,49-1-3,9600,' > "$work/NL2.TXT"
printf 'NODELIST %s/NL1.TXT\r\nNODELIST %s/NL2.TXT\r\n' "$work" "$work" > "$home/orblex.cfg"

run() {   # args...: sets status, out, err
    "$bin" "$@" > "$work/out" 2> "$work/err" < /dev/null
    status=$?
}
json_lines() {   # file: every line one JSON object; prints their count
    python3 -c '
import json, sys
n = 0
for line in open(sys.argv[1], encoding="utf-8"):
    o = json.loads(line)
    assert isinstance(o, dict), line
    for key in ("address", "kind", "number", "system", "location", "country", "sysop", "phone",
                "speed", "flags", "nodelist", "line"):
        assert key in o, (key, line)
    assert isinstance(o["flags"], list) and isinstance(o["line"], int) and isinstance(o["number"], int)
    n += 1
print(n)' "$1"
}

# The first command finds no index: it compiles, with the compile's lines
# on stderr only, and stdout holds the JSON answer alone.
[ ! -e "$home/orblex.idx" ] || fail "an index before the first command"
run --lookup --json 2:280/5
[ "$status" = 0 ] || fail "first --lookup: exit $status: $(cat "$work/err")"
[ -s "$home/orblex.idx" ] || fail "the first --lookup compiled no index"
grep -q "Compiling" "$work/err" || fail "the compile's lines are not on stderr: $(cat "$work/err")"
[ "$(json_lines "$work/out")" = 1 ] || fail "first --lookup: not one JSON line: $(cat "$work/out")"
python3 -c '
import json, sys
o = json.loads(open(sys.argv[1], encoding="utf-8").read())
assert o["address"] == "2:280/5", o
assert o["kind"] == "Pvt", o
assert o["number"] == 5, o
assert o["sysop"] == "J\u00f6rg Kracht", o
assert o["system"] == "Say \"Hi\" \\ there\u263a", o
assert o["flags"] == ["IBN:kracht.net"], o
assert o["phone"] == "-Unpublished-" and o["country"] == "", o
assert o["nodelist"].endswith("/NL1.TXT") and o["line"] == 5, o
assert o["network"] is None and o["issue"] is None, o
' "$work/out" || fail "the JSON object of 2:280/5: $(cat "$work/out")"

# Now the index is current: nothing on stderr.
run --lookup 2:280/1 2:
[ "$status" = 0 ] || fail "--lookup 2:280/1 2: exit $status"
[ ! -s "$work/err" ] || fail "stderr with a current index: $(cat "$work/err")"
[ "$(grep -c '^Address:' "$work/out")" = 5 ] || fail "2:280/1 and 2: are not five blocks: $(cat "$work/out")"
for label in Address Kind System Location Sysop Telephone Speed Flags Nodelist; do
    grep -q "^$label: " "$work/out" || fail "no $label line: $(cat "$work/out")"
done
grep -q "^Location:  Big City, Germany$" "$work/out" || fail "the location with its country: $(cat "$work/out")"
grep -q "^Nodelist:  $work/NL2.TXT, line 1$" "$work/out" || fail "the zone of the second nodelist: $(cat "$work/out")"
grep -q "^Kind:      Boss$" "$work/out" || fail "the boss of the points: $(cat "$work/out")"
run --lookup --json 2:280/1.3
[ "$status" = 0 ] && [ "$(json_lines "$work/out")" = 1 ] || fail "the point: exit $status: $(cat "$work/out")"
grep -q '"address":"2:280/1.3","kind":"Point"' "$work/out" || fail "the point's object: $(cat "$work/out")"
# A boss's number is the node of its address; a domain no list's line
# names finds nothing.
run --lookup --json 2:280/1
grep -q '"address":"2:280/1","kind":"Boss","number":1,' "$work/out" || fail "the boss's object: $(cat "$work/out")"
run --lookup 2:280/1@othernet
[ "$status" = 1 ] || fail "an address of a network not configured: exit $status"
grep -qx "orblex: 2:280/1@othernet is not in the nodelists" "$work/err" || fail "the address of another network: $(cat "$work/err")"

# An address that is not held: exit 1, named on stderr, the others printed.
run --lookup 2:280/1 9:9/9
[ "$status" = 1 ] || fail "an address not held: exit $status"
grep -q "9:9/9" "$work/err" || fail "the address not held is not named: $(cat "$work/err")"
grep -qx "orblex: 9:9/9 is not in the nodelists" "$work/err" || fail "not the phrase for an address not held: $(cat "$work/err")"
[ "$(grep -c '^Address:' "$work/out")" = 3 ] || fail "the entries found are not printed: $(cat "$work/out")"
# An address that does not parse: exit 2, nothing printed.
for bad in 2:280/1a abc 2:/5 280/5 65536:1/1 "" 2:280/1@ 2:280/1@fido.net; do
    run --lookup 2:280/1 "$bad"
    [ "$status" = 2 ] || fail "--lookup '$bad': exit $status"
    [ ! -s "$work/out" ] || fail "--lookup '$bad' printed: $(cat "$work/out")"
done
run --lookup
[ "$status" = 2 ] || fail "--lookup without an address: exit $status"

# --find: rows under a header; case, "_" and code page 437 as on the screen.
run --find "JÖRG KRACHT"
[ "$status" = 0 ] || fail "--find: exit $status: $(cat "$work/err")"
[ "$(wc -l < "$work/out")" = 2 ] || fail "--find: not a header and one row: $(cat "$work/out")"
head -1 "$work/out" | grep -q "^Address  *Network  *Issue  *Kind  *Sysop  *System  *Location" || fail "the header: $(head -1 "$work/out")"
grep -q "^2:280/5  *-  *-  *Pvt  *Jörg Kracht  *Say \"Hi\" \\\\ there☺  *Big City$" "$work/out" || fail "the row: $(cat "$work/out")"
run --find coordinator --json
[ "$status" = 0 ] || fail "--find --json: exit $status"
[ "$(json_lines "$work/out")" = 2 ] || fail "a zone in two nodelists is not two objects: $(cat "$work/out")"
run --find "big city" --json
[ "$(json_lines "$work/out")" = 5 ] || fail "'big city' is not five objects: $(cat "$work/out")"
run --find nothing-like-this
[ "$status" = 1 ] || fail "--find without a match: exit $status"
[ ! -s "$work/out" ] || fail "--find without a match printed: $(cat "$work/out")"
run --find ""
[ "$status" = 2 ] || fail "--find '': exit $status"
[ ! -s "$work/out" ] || fail "--find '' printed: $(cat "$work/out")"
run --json
[ "$status" = 2 ] || fail "--json alone: exit $status"
run --find x --lookup 2:
[ "$status" = 2 ] || fail "--find with --lookup: exit $status"

# A nodelist that changed makes the index stale: the next command compiles
# again, and stdout still holds only the answer.
printf '%s\r\n' ',9,New_Node,Elsewhere,New_Sysop,49-1-9,9600,' >> "$work/NL2.TXT"
touch -d '+1 minute' "$work/NL2.TXT"
run --find new_sysop --json
[ "$status" = 0 ] || fail "after a change: exit $status: $(cat "$work/err")"
[ -s "$work/err" ] || fail "no compile after the nodelist changed"
[ "$(json_lines "$work/out")" = 1 ] || fail "after a change: stdout is not one JSON line: $(cat "$work/out")"
grep -q '"address":"2:280/9"' "$work/out" || fail "the new node: $(cat "$work/out")"

# --help names the options and their exit codes.
run --help
for word in "--lookup ADDRESS" "--find TEXT" "--json" "--lookup ends with 0"; do
    grep -qF -- "$word" "$work/out" || fail "--help does not say '$word'"
done
echo PASS
