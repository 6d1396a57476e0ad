#!/usr/bin/env bash
# The commands as scripts call them: options in any order, one address
# form, field filters, a template and the mailer's node lines. Two invented
# nodelists, one of a named network.
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
bin="$ORBLEX_BIN/orblex"
[ -x "$bin" ] || { echo "SKIP: no orblex binary"; exit 77; }
command -v python3 > /dev/null || { echo "SKIP: no python3"; exit 77; }
work="$(mktemp -d "${TMPDIR:-/tmp}/e2e-scripts.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

home="$work/home"
mkdir -p "$home"
export ORBLEX_HOME="$home/"
printf '%s\r\n' \
    ';A FidoNet Nodelist for Friday, December 18, 2026 -- Day number 352' \
    'Zone,2,Europe_Zone,Somewhere,Zone_Coordinator,49-30-000000,9600,CM' \
    'Host,5020,Moscow_Net,Moscow,Host_Sysop,7-095-111111,9600,CM,XA' \
    'Hub,100,Moscow_Hub,Moscow,Hub_Sysop,7-095-222222,9600,CM' \
    ',443,Kracht_Station,Moscow,Dmitry_Kracht,7-095-333333,9600,CM,IBN' \
    'Pvt,444,SibNet_BBS,Novosibirsk,Ivan_Sibirsky,-Unpublished-,9600,IBN:24555,INA:sib.example.net' \
    'Hold,445,bbs.example.org,Moscow,Olga_Host,7-095-444444,9600,IBN' \
    'Down,446,Gone_BBS,Moscow,Gone_Sysop,7-095-555555,9600,' \
    ',447,Plain_Modem,Moscow,Modem_Sysop,7-095-666666,9600,V34' \
    'Boss,2:5020/447' \
    ',8,Point_Eight,Moscow,Point_Sysop,7-095-777777,9600,IBN:point.example.net:24560' > "$work/NL1.TXT"
printf '%s\r\n' \
    'Zone,3,Other_Zone,Sydney,Other_Coordinator,61-2-1,9600,' \
    'Host,712,Sydney_Net,Sydney,Net_Sysop,61-2-2,9600,' \
    ',1,"Quoted"_System,Sydney,Sysop_Three,61-2-3,9600,IBN:syd.example.au' > "$work/NL2.TXT"
printf 'NODELIST %s/NL1.TXT fidonet\r\nNODELIST %s/NL2.TXT\r\n' "$work" "$work" > "$home/orblex.cfg"

run() {   # args...: sets status, out, err
    "$bin" "$@" > "$work/out" 2> "$work/err" < /dev/null
    status=$?
}
expect() {   # what, wanted status: the last run's status
    [ "$status" = "$2" ] || fail "$1: exit $status, not $2: $(cat "$work/out" "$work/err")"
}
run --compile
expect "compile" 0

# Options in any order, as --help and the manual page show them.
for args in "--lookup 2:5020/443 --json" "--json --lookup 2:5020/443" "2:5020/443 --lookup --json" \
            "--find --json kracht" "--find kracht --json" "--json --find=kracht"; do
    # shellcheck disable=SC2086
    run $args
    expect "orblex $args" 0
    [ "$(wc -l < "$work/out")" = 1 ] || fail "orblex $args: not one line: $(cat "$work/out")"
    python3 -c 'import json,sys; o=json.loads(open(sys.argv[1]).read()); assert o["sysop"]=="Dmitry Kracht", o' \
        "$work/out" || fail "orblex $args: $(cat "$work/out")"
done
run --find kracht --lookup 2:5020/443
expect "two commands" 2
grep -q -- "--find or --lookup" "$work/err" || fail "two commands not both named: $(cat "$work/err")"
run --find -- -Unpublished-
expect "find after --" 0
grep -q "Ivan Sibirsky" "$work/out" || fail "find after --: $(cat "$work/out")"

# One address form: a node without ".0", a point with its number, the
# domain where the network is named.
run --lookup --json 2:5020/443 2:5020/447.8 3:712/1
expect "lookup of three" 0
python3 -c '
import json, sys
got = [json.loads(l)["address"] for l in open(sys.argv[1])]
assert got == ["2:5020/443@fidonet", "2:5020/447.8@fidonet", "3:712/1"], got' "$work/out" \
    || fail "the addresses of --lookup --json: $(cat "$work/out")"
run --lookup 2:5020/443
grep -qx "Address:   2:5020/443@fidonet" "$work/out" || fail "the address of --lookup: $(cat "$work/out")"
run --find Point_Eight
grep -q "^2:5020/447.8@fidonet " "$work/out" || fail "the address of --find: $(cat "$work/out")"

# Field filters: each term in its field, all of them holding; a plain
# text as before.
finds() {   # wanted addresses (blank-separated), filter words...
    local wanted="$1"
    shift
    run --find "$@" --json
    got="$(python3 -c 'import json,sys; print(" ".join(json.loads(l)["address"] for l in open(sys.argv[1])))' "$work/out")"
    [ "$got" = "$wanted" ] || fail "--find $*: '$got', not '$wanted' ($(cat "$work/err"))"
}
finds "2:5020/443@fidonet 2:5020/444@fidonet 2:5020/445@fidonet 2:5020/447.8@fidonet 3:712/1" "flag:IBN"
finds "2:5020/444@fidonet" "IBN:24555"
finds "2:5020/444@fidonet" "SibNet"
finds "2:5020/444@fidonet" "flag:INA"
finds "2:5020/447.8@fidonet" "flag:IBN:point.example.net:24560"
finds "2:5020/443@fidonet" 'sysop:"Dmitry Kracht"'
finds "2:5020/443@fidonet" "sysop:Dmitry Kracht"
finds "2:5020/443@fidonet" "sysop:Dmitry" "flag:IBN"
finds "2:5020/100@fidonet" "kind:hub"
finds "2:5020/446@fidonet" "kind:down" "zone:2"
finds "2:5020/445@fidonet" "phone:7-095-444"
finds "3:3/0 3:712/0 3:712/1" "zone:3"
finds "2:5020/444@fidonet" "location:novosibirsk" "net:5020"
finds "" "flag:IBN" "kind:hub"
for bad in "colour:red|unknown search field 'colour:'" "sysop:|the search field 'sysop:' needs a value" \
           'sysop:"Dmitry|a quote is not closed' "zone:x|'zone:x' needs a number" "kind:big|unknown kind 'big'"; do
    run --find "${bad%%|*}"
    expect "--find ${bad%%|*}" 2
    grep -qF "${bad#*|}" "$work/err" || fail "--find ${bad%%|*}: the problem not named: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "--find ${bad%%|*} printed: $(cat "$work/out")"
done

run --help
for field in sysop: system: location: phone: flag: zone: net: kind:; do
    grep -q -- "$field" "$work/out" || fail "--help does not name the field $field"
done

# A template: one line per entry.
run --find flag:IBN --format '{address}\t{host}:{port}\t{network}|{issue}'
expect "--find --format" 0
printf '%s\n' "2:5020/443@fidonet	:	fidonet|2026-12-18" \
    "2:5020/444@fidonet	sib.example.net:24555	fidonet|2026-12-18" \
    "2:5020/445@fidonet	bbs.example.org:24554	fidonet|2026-12-18" \
    "2:5020/447.8@fidonet	point.example.net:24560	fidonet|2026-12-18" \
    "3:712/1	syd.example.au:24554	|" > "$work/wanted"
diff "$work/wanted" "$work/out" > /dev/null || fail "--find --format: $(diff "$work/wanted" "$work/out")"
run --format='{sysop} ({location}, {country}) {phone} {speed} {flags}' --lookup 2:5020/444
expect "--lookup --format" 0
[ "$(cat "$work/out")" = "Ivan Sibirsky (Novosibirsk, ) -Unpublished- 9600 IBN:24555,INA:sib.example.net" ] \
    || fail "--lookup --format: $(cat "$work/out")"
for bad in "{nmae}|unknown field '{nmae}'" "{address|'{address' is not closed"; do
    run --find kracht --format "${bad%%|*}"
    expect "--format ${bad%%|*}" 2
    grep -qF "${bad#*|}" "$work/err" || fail "--format ${bad%%|*}: the problem not named: $(cat "$work/err")"
done

# The mailer's node lines: every entry reachable by binkp, Pvt and Hold
# too, not the down one nor the one whose IBN names no host.
run --export binkd
expect "--export binkd" 0
printf '%s\n' "node 2:5020/444@fidonet sib.example.net:24555 -" "node 2:5020/445@fidonet bbs.example.org -" \
    "node 2:5020/447.8@fidonet point.example.net:24560 -" "node 3:712/1 syd.example.au -" > "$work/wanted"
diff "$work/wanted" "$work/out" > /dev/null || fail "--export binkd: $(diff "$work/wanted" "$work/out")"
run --export=binkd zone:3
expect "--export binkd zone:3" 0
[ "$(cat "$work/out")" = "node 3:712/1 syd.example.au -" ] || fail "--export binkd zone:3: $(cat "$work/out")"
run --export binkd kind:down
expect "--export binkd of nothing" 1
[ ! -s "$work/out" ] || fail "--export binkd kind:down printed: $(cat "$work/out")"
run --export xml
expect "--export xml" 2
grep -qF "unknown export 'xml'" "$work/err" || fail "--export xml: $(cat "$work/err")"
run --export csv colour:red
expect "--export csv colour:red" 2
# CSV: read back by python's csv module, every entry with its fields.
run --export csv
expect "--export csv" 0
python3 -c '
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8")))
assert rows[0] == ["address", "network", "issue", "kind", "number", "system", "location", "country", "sysop",
                   "phone", "speed", "flags", "nodelist", "line"], rows[0]
assert len(rows) == 13, len(rows)   # the header and twelve entries (a Boss line is none)
by = {r[0]: r for r in rows[1:]}
assert by["3:712/1"][5] == "\"Quoted\" System", by["3:712/1"]
assert by["2:5020/444@fidonet"][11] == "IBN:24555,INA:sib.example.net", by["2:5020/444@fidonet"]
assert by["2:5020/444@fidonet"][3] == "Pvt" and by["2:5020/444@fidonet"][13] == "6"
assert all(len(r) == 14 for r in rows)
assert open(sys.argv[1], "rb").read().count(b"\r\n") == 13
' "$work/out" || fail "--export csv: $(cat "$work/out")"
run --export csv kind:hub
[ "$(wc -l < "$work/out")" = 2 ] || fail "--export csv kind:hub: $(cat "$work/out")"

# Nothing found: exit 1 and nothing on standard output, not even the header.
for args in "--find zzqqxx" "--find --json zzqqxx"; do
    # shellcheck disable=SC2086
    run $args
    expect "orblex $args" 1
    [ ! -s "$work/out" ] || fail "orblex $args printed: $(cat "$work/out")"
done
run --find Kracht
[ "$(head -n 1 "$work/out" | cut -c1-7)" = "Address" ] || fail "no header above the rows: $(cat "$work/out")"

echo "PASS"
