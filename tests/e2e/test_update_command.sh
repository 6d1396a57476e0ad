#!/usr/bin/env bash
# orblex --update [DIR]: three weeks of invented issues arrive as a zip, an
# ARC and an ARJ archive (made here with Debian's archivers) under their
# real names; --update applies them in order, says one line per step,
# compiles once, changes nothing in the inbound, and says so when run
# again. A gap takes the full list; a diff that fails its CRC is named and
# the other network is still updated; keep=2 removes only what it made.
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
bin="$ORBLEX_BIN/orblex"
[ -x "$bin" ] || { echo "SKIP: no orblex binary"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: no python3 to make the lists"; exit 77; }
for tool in arc arj unar lsar; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool (scripts/install-deps.sh installs it)"; exit 77; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/e2e-update.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

made="$work/made"
mkdir -p "$made"
# Invented weekly issues of two networks and the diffs between them, CR LF,
# every first line with the CRC-16 of the lines after it.
python3 - "$made" <<'PY' || fail "the lists could not be made"
import sys, zipfile
out = sys.argv[1]
def crc16(data):
    crc = 0
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc
crlf = lambda lines: "".join(l + "\r\n" for l in lines).encode()
def issue(net, day, date, body, adjust=0):
    stem = ";A %s Nodelist for %s -- Day number %03d" % (net, date, day)
    return [stem + " : %d" % ((crc16(crlf(body)) + adjust) & 0xFFFF)] + body
node = lambda n: ",%d,Node_%d,Here,Sysop_%d,-Unpublished-,300,XA" % (n, n, n)
days = [(61, "Friday, March 1, 2024"), (68, "Friday, March 8, 2024"), (75, "Friday, March 15, 2024"),
        (82, "Friday, March 22, 2024")]
for net in ("Testnet", "Othernet"):
    bodies = [["Zone,9,Zone_Nine,Nowhere,Ann_Zee,-Unpublished-,300,XA", "Host,100,North,Here,Bob,-Unpublished-,300,XA"]
              + [node(n) for n in range(1, 4 + w)] + [";E end"] for w in range(4)]
    lists = [issue(net, d, t, b) for (d, t), b in zip(days, bodies)]
    for (d, _), l in zip(days, lists):
        open("%s/%s.%03d" % (out, net, d), "wb").write(crlf(l))
    for w in range(1, 4):
        old, new = lists[w - 1], lists[w]
        diff = [old[0], "D1", "A1", new[0], "C%d" % (len(old) - 2), "A1", node(w + 3), "C1"]
        open("%s/%s.diff%03d" % (out, net, days[w][0]), "wb").write(crlf(diff))
    bad = issue(net, 68, days[1][1], bodies[1], 1)
    diff = [lists[0][0], "D1", "A1", bad[0], "C%d" % (len(lists[0]) - 2), "A1", node(4), "C1"]
    open("%s/%s.bad068" % (out, net), "wb").write(crlf(diff))
PY

# A home with the first issue of each network held and an inbound.
setup() {
    home="$work/$1/home"; nl="$work/$1/nl"; other="$work/$1/other"; inbound="$work/$1/inbound"
    mkdir -p "$home" "$nl" "$other" "$inbound"
    cp "$made/Testnet.061" "$nl/NODELIST.061"
    cp "$made/Othernet.061" "$other/OTHER.061"
    printf 'NODELIST %s/NODELIST.* testnet %s\r\nNODELIST %s/OTHER.* othernet\r\nINBOUND %s\r\n' \
        "$nl" "${2:-}" "$other" "$inbound" > "$home/orblex.cfg"
}
# Puts the diff of that day in the inbound, in an archive of the kind.
arrive() {   # net day kind name
    local tmp="$work/pack"
    rm -rf "$tmp"; mkdir -p "$tmp"
    cp "$made/$1.diff$2" "$tmp/NODEDIFF.$2"
    case "$3" in
        zip) (cd "$tmp" && python3 -c "import zipfile,sys; z=zipfile.ZipFile('a', 'w', zipfile.ZIP_DEFLATED); z.write('NODEDIFF.$2'); z.close()") ;;
        arc) (cd "$tmp" && arc a a.arc "NODEDIFF.$2" >/dev/null 2>&1 && mv a.arc a) ;;
        arj) (cd "$tmp" && arj a -e a.arj "NODEDIFF.$2" >/dev/null 2>&1 && mv a.arj a) ;;
        plain) cp "$tmp/NODEDIFF.$2" "$tmp/a" ;;
    esac
    [ -s "$tmp/a" ] || fail "cannot pack $1 $2 as $3"
    cp "$tmp/a" "$inbound/$4"
}
run() {
    ORBLEX_HOME="$home" "$bin" --update "$@" > "$work/out" 2> "$work/err" </dev/null
    status=$?
}
inbound_state() { (cd "$inbound" && ls -l --time-style=+%s . && md5sum -- *) 2>/dev/null; }

# 1. Three weeks missed: applied in order, one compile, the inbound untouched.
setup weeks
arrive Testnet 068 zip NODEDIFF.Z68
arrive Testnet 075 arc NODEDIFF.A75
arrive Testnet 082 arj NODEDIFF.J82
before="$(inbound_state)"
run
[ "$status" = 0 ] || fail "three weeks: exit code $status: $(cat "$work/err")"
expected="NODELIST.068 made from NODELIST.061 and NODEDIFF.Z68
NODELIST.075 made from NODELIST.068 and NODEDIFF.A75
NODELIST.082 made from NODELIST.075 and NODEDIFF.J82
OTHER.061 is the newest issue: nothing to do
Index compiled"
[ "$(cat "$work/out")" = "$expected" ] || fail "three weeks say: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "three weeks wrote to stderr: $(cat "$work/err")"
for d in 068 075 082; do
    cmp -s "$nl/NODELIST.$d" "$made/Testnet.$d" || fail "NODELIST.$d is not the issue of day $d"
done
[ "$(inbound_state)" = "$before" ] || fail "the inbound changed"
ORBLEX_HOME="$home" "$bin" --lookup 9:100/6 > /dev/null 2>&1 || fail "the index does not hold the node of the last week"
# The history follows the compile: in place and current, so the question
# after it finds the new issues without writing it again.
[ -s "$home/orblex.his" ] || fail "--update wrote no history"
his_before="$(md5sum < "$home/orblex.his")"
ORBLEX_HOME="$home" "$bin" --changes --json > "$work/changes" 2> "$work/err" </dev/null ||
    fail "--changes after --update: $(cat "$work/err")"
grep -q '"nodelist":"[^"]*NODELIST.082"' "$work/changes" || fail "the history lacks the last week: $(head -3 "$work/changes")"
[ "$(md5sum < "$home/orblex.his")" = "$his_before" ] || fail "the history was not current after --update"

# 2. Again: nothing to do, and it says so.
run
[ "$status" = 0 ] || fail "again: exit code $status: $(cat "$work/err")"
[ "$(cat "$work/out")" = "NODELIST.082 is the newest issue: nothing to do
OTHER.061 is the newest issue: nothing to do
Nothing to update: every newest issue is in place" ] || fail "again says: $(cat "$work/out")"
[ "$(ls "$nl" | tr '\n' ' ')" = "NODELIST.061 NODELIST.068 NODELIST.075 NODELIST.082 " ] || fail "again: $(ls "$nl")"

# 3. A gap: without the first week's diff, nothing for Testnet (exit 1);
# with the full list of the second week, it is taken and the rest applied.
setup gap
arrive Testnet 075 plain NODEDIFF.075
run
[ "$status" = 3 ] || fail "gap: exit code $status: $(cat "$work/err")"
grep -qF "orblex: NODEDIFF.075 skipped: it applies to day 68 of 2024, which is not held (the newest issue held is day 61 of 2024): a gap in the chain of diffs" \
    "$work/err" || fail "gap says: $(cat "$work/err")"
(cd "$work/pack" && cp "$made/Testnet.068" NODELIST.068 && rm -f a &&
    python3 -c "import zipfile; z=zipfile.ZipFile('a','w'); z.write('NODELIST.068'); z.close()" && cp a "$inbound/NODELIST.Z68")
run "$inbound"
[ "$status" = 0 ] || fail "gap and list: exit code $status: $(cat "$work/err")"
grep -qx "NODELIST.068 taken from NODELIST.Z68" "$work/out" || fail "gap and list say: $(cat "$work/out")"
grep -qx "NODELIST.075 made from NODELIST.068 and NODEDIFF.075" "$work/out" || fail "gap and list say: $(cat "$work/out")"
cmp -s "$nl/NODELIST.075" "$made/Testnet.075" || fail "the chain after the full list is not the issue of day 75"

# 4. A diff whose result fails its CRC: named, nothing written; the other
# network's diff still applies (exit 3).
setup crc
cp "$made/Testnet.bad068" "$inbound/NODEDIFF.068"
arrive Othernet 068 zip OTHER.Z68
run
[ "$status" = 3 ] || fail "CRC: exit code $status: $(cat "$work/err")"
grep -qF "orblex: NODEDIFF.068 skipped: the list $inbound/NODEDIFF.068 makes from $nl/NODELIST.061 has the CRC" "$work/err" ||
    fail "CRC says: $(cat "$work/err")"
grep -qx "OTHER.068 made from OTHER.061 and OTHER.Z68" "$work/out" || fail "CRC: the other network: $(cat "$work/out")"
[ "$(ls "$nl")" = "NODELIST.061" ] || fail "CRC: a list was written: $(ls "$nl")"

# 5. keep=2: the oldest issues it made go, never one it did not make.
setup keep keep=2
arrive Testnet 068 zip NODEDIFF.Z68
arrive Testnet 075 arc NODEDIFF.A75
arrive Testnet 082 arj NODEDIFF.J82
run
[ "$status" = 0 ] || fail "keep: exit code $status: $(cat "$work/err")"
grep -qx "NODELIST.068 removed (keep=2)" "$work/out" || fail "keep says: $(cat "$work/out")"
[ "$(ls "$nl" | tr '\n' ' ')" = "NODELIST.061 NODELIST.075 NODELIST.082 " ] || fail "keep left: $(ls "$nl")"

# 5b. The same over three runs, a week each: an issue made by an earlier
# run is still known as made (its record read back) and goes in its turn.
setup keepruns keep=2
arrive Testnet 068 zip NODEDIFF.Z68
run
[ "$status" = 0 ] || fail "keep, run 1: exit code $status: $(cat "$work/err")"
arrive Testnet 075 arc NODEDIFF.A75
run
[ "$status" = 0 ] || fail "keep, run 2: exit code $status: $(cat "$work/err")"
[ "$(ls "$nl" | tr '\n' ' ')" = "NODELIST.061 NODELIST.068 NODELIST.075 " ] || fail "keep, run 2 left: $(ls "$nl")"
arrive Testnet 082 arj NODEDIFF.J82
run
[ "$status" = 0 ] || fail "keep, run 3: exit code $status: $(cat "$work/err")"
grep -qx "NODELIST.068 removed (keep=2)" "$work/out" || fail "keep, run 3 says: $(cat "$work/out")"
[ "$(ls "$nl" | tr '\n' ' ')" = "NODELIST.061 NODELIST.075 NODELIST.082 " ] || fail "keep, run 3 left: $(ls "$nl")"

# 6. No inbound folder anywhere, and one that cannot be read: exit 1.
setup none
printf 'NODELIST %s/NODELIST.*\r\n' "$nl" > "$home/orblex.cfg"
run
[ "$status" = 1 ] || fail "no inbound: exit code $status"
grep -qF "no inbound folder" "$work/err" || fail "no inbound says: $(cat "$work/err")"
run "$work/none/missing"
[ "$status" = 1 ] || fail "a missing inbound: exit code $status"
grep -qF "cannot read the inbound folder $work/none/missing" "$work/err" || fail "missing inbound says: $(cat "$work/err")"
echo "PASS"
