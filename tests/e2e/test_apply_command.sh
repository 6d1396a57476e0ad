#!/usr/bin/env bash
# orblex --apply DIFF [BASE]: the week's NODEDIFF (or a zip holding one)
# turns the configured list it fits into the next issue: exit code 0 and
# one line on standard output saying what was written; exit code 1 and one
# line on standard error for every fault, the folder as it was. --compile
# afterwards takes the new issue through the wildcard.
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
bin="$ORBLEX_BIN/orblex"
[ -x "$bin" ] || { echo "SKIP: no orblex binary"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: no python3 to make the lists"; exit 77; }
work="$(mktemp -d "${TMPDIR:-/tmp}/e2e-apply.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

home="$work/home"
nl="$work/nodelist"
inbound="$work/inbound"
mkdir -p "$home" "$nl" "$inbound"
printf 'NODELIST %s/NODELIST.*\r\n' "$nl" > "$home/orblex.cfg"

# Invented lists of three weeks and the diffs between them; every first
# line carries the CRC-16 (CCITT, bitwise here) of the lines after it.
python3 - "$nl" "$inbound" <<'EOF'
import sys, zipfile
nl, inbound = sys.argv[1], sys.argv[2]

def crc16(data):
    crc = 0
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc

def crlf(lines):
    return "".join(l + "\r\n" for l in lines).encode()

def issue(day, body, crc_adjust=0):
    stem = ";A Testnet Nodelist for a Friday -- Day number %03d" % day
    return [stem + " : %d" % ((crc16(crlf(body)) + crc_adjust) & 0xFFFF)] + body

node = lambda n, name: ",%d,%s,Here,Sysop_%d,-Unpublished-,300,XA" % (n, name, n)
week1 = ["Zone,9,Testnet_Zone,Nowhere,Ann_Zee,-Unpublished-,300,XA",
         "Host,100,Testnet_North,Here,Bob_Bee,-Unpublished-,300,XA",
         node(1, "One"), node(2, "Two"), node(3, "Three"), ";E end"]
week2 = week1[:3] + [node(3, "Three")] + [node(4, "Four"), node(5, "Five")] + [";E end"]
week3 = week2[:-1] + [node(6, "Six"), ";E end"]
list1, list2, list3 = issue(61, week1), issue(68, week2), issue(75, week3)
open(nl + "/NODELIST.061", "wb").write(crlf(list1))

def write(name, lines):
    open(inbound + "/" + name, "wb").write(crlf(lines))

# 061 -> 068: the first line, a node deleted in the middle, two added.
diff68 = [list1[0], "D1", "A1", list2[0], "C3", "D1", "C1", "A2", node(4, "Four"), node(5, "Five"), "C1"]
write("NODEDIFF.068", diff68)
# 068 -> 075, in a zip beside a text: one node added before the end.
diff75 = [list2[0], "D1", "A1", list3[0], "C6", "A1", node(6, "Six"), "C1"]
with zipfile.ZipFile(inbound + "/NODEDIFF.Z75", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("README.TXT", "this week's diff\r\n")
    z.writestr("NODEDIFF.075", crlf(diff75))
# Faults, each against the list of 061.
write("NOMATCH.068", [";A Othernet Nodelist -- Day number 068 : 1"] + diff68[1:])
write("BADCMD.068", diff68[:4] + ["X3"] + diff68[5:])
write("PAST.068", diff68[:-1] + ["C2"])
bad = issue(68, week2, 1)
write("BADCRC.068", diff68[:3] + [bad[0]] + diff68[4:])
write("EXPECT.068", list2)
write("EXPECT.075", list3)
EOF
[ $? = 0 ] || fail "the lists could not be made"
touch -d "2024-03-01 12:00:00" "$nl/NODELIST.061"
base_sum="$(md5sum < "$nl/NODELIST.061")"

# Runs orblex with the home; stdout, stderr and the exit code kept.
run() {
    ORBLEX_HOME="$home" "$bin" "$@" > "$work/out" 2> "$work/err" </dev/null
    status=$?
}
listing() { ls -A "$nl"; }

# 1. The week's diff without a base: the configured list it fits is found.
# A plain diff is applied without loading the archive library (the loader
# names every library it opens).
LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/loaded" run --apply "$inbound/NODEDIFF.068"
! grep -q "libarchive" "$work"/loaded.* || fail "a plain diff loaded the archive library"
[ "$status" = 0 ] || fail "apply 068: exit code $status: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "apply 068 wrote to stderr: $(cat "$work/err")"
[ "$(wc -l < "$work/out")" = 1 ] || fail "apply 068: not one line: $(cat "$work/out")"
grep -qxE "Wrote $nl/NODELIST\.068 from $nl/NODELIST\.061 and $inbound/NODEDIFF\.068: 8 lines, CRC [0-9]+ as its first line gives" \
    "$work/out" || fail "apply 068 says: $(cat "$work/out")"
cmp -s "$nl/NODELIST.068" "$inbound/EXPECT.068" || fail "NODELIST.068 is not the next issue"
[ "$(md5sum < "$nl/NODELIST.061")" = "$base_sum" ] || fail "the base changed"
[ "$(listing | tr '\n' ' ')" = "NODELIST.061 NODELIST.068 " ] || fail "files beside the lists: $(listing)"

# 2. --compile takes the new issue through the wildcard.
run --compile
[ "$status" = 0 ] || fail "--compile after apply: exit code $status: $(cat "$work/err")"
grep -qxF " ■ Compiling: $nl/NODELIST.068" "$work/out" || fail "--compile did not take NODELIST.068: $(cat "$work/out")"
grep -qF " Totals: Zones: 1  Regions: 0  Nets: 2  Nodes: 4" "$work/out" || fail "--compile totals: $(cat "$work/out")"

# 3. Applying the same diff again, with or without the base: nothing
# written, exit code 0, and it says so.
for base in "" "$nl/NODELIST.061"; do
    before="$(stat -c %i.%Y "$nl/NODELIST.068")"
    run --apply "$inbound/NODEDIFF.068" ${base:+"$base"}
    [ "$status" = 0 ] || fail "apply again ($base): exit code $status: $(cat "$work/err")"
    [ "$(cat "$work/out")" = "$nl/NODELIST.068 already holds the list $inbound/NODEDIFF.068 makes from $nl/NODELIST.061; nothing written" ] ||
        fail "apply again says: $(cat "$work/out")"
    [ "$(stat -c %i.%Y "$nl/NODELIST.068")" = "$before" ] || fail "NODELIST.068 was written again"
done

# 4. The next week's diff in a zip: the base is now the list of 068. The
# zip loads the library (so the look in 1. sees it when it is loaded).
rm -f "$work"/loaded.*
LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/loaded" run --apply "$inbound/NODEDIFF.Z75"
grep -q "libarchive" "$work"/loaded.* || fail "the loader's report does not name the archive library"
[ "$status" = 0 ] || fail "apply Z75: exit code $status: $(cat "$work/err")"
grep -qxE "Wrote $nl/NODELIST\.075 from $nl/NODELIST\.068 and $inbound/NODEDIFF\.Z75 \(NODEDIFF\.075\): 9 lines, CRC [0-9]+ as its first line gives" \
    "$work/out" || fail "apply Z75 says: $(cat "$work/out")"
cmp -s "$nl/NODELIST.075" "$inbound/EXPECT.075" || fail "NODELIST.075 is not the issue after"
touch -d "2024-03-08 12:00:00" "$nl/NODELIST.068"
run --compile
grep -qxF " ■ Compiling: $nl/NODELIST.075" "$work/out" || fail "--compile did not take NODELIST.075: $(cat "$work/out")"
rm "$nl/NODELIST.075" "$nl/NODELIST.068"

# 5. Faults: exit code 1, one line on stderr, nothing on stdout, the
# folder and the base as they were.
expect_fault() {
    local what="$1" says="$2"
    shift 2
    local before
    before="$(listing)"
    run "$@"
    [ "$status" = 1 ] || fail "$what: exit code $status: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$what: stdout: $(cat "$work/out")"
    [ "$(wc -l < "$work/err")" = 1 ] || fail "$what: stderr is not one line: $(cat "$work/err")"
    grep -qF -- "$says" "$work/err" || fail "$what: stderr: $(cat "$work/err")"
    [ "$(listing)" = "$before" ] || fail "$what: the folder changed: $(listing)"
    [ "$(md5sum < "$nl/NODELIST.061")" = "$base_sum" ] || fail "$what: the base changed"
}
expect_fault "no base" "orblex: none of the configured nodelists begins with the first line of $inbound/NOMATCH.068" \
    --apply "$inbound/NOMATCH.068"
expect_fault "a base given that does not fit" "does not begin with the first line of $inbound/NOMATCH.068" \
    --apply "$inbound/NOMATCH.068" "$nl/NODELIST.061"
expect_fault "a malformed command" "$inbound/BADCMD.068 is damaged: line 5 of the diff is not a command" \
    --apply "$inbound/BADCMD.068"
expect_fault "past the base" "runs past the end of the base, which has 7 lines" --apply "$inbound/PAST.068"
expect_fault "a CRC that does not match" "but its first line gives" --apply "$inbound/BADCRC.068"
expect_fault "a missing diff" "cannot read $inbound/GONE.068: No such file or directory" --apply "$inbound/GONE.068"
before="$(listing)"
# (Standard error through a pipe: the limit would stop its file too.)
err="$( (ulimit -f 0; ORBLEX_HOME="$home" exec "$bin" --apply "$inbound/NODEDIFF.068") 2>&1 >/dev/null </dev/null)"
status=$?
[ "$status" = 1 ] || fail "file size limit: exit code $status: $err"
[ "$err" = "orblex: cannot write $nl/NODELIST.068: File too large; nothing written" ] ||
    fail "file size limit: stderr: $err"
[ "$(listing)" = "$before" ] || fail "file size limit: the folder changed: $(listing)"
printf 'another list\r\n' > "$nl/NODELIST.068"
expect_fault "a different file of the name" "$nl/NODELIST.068 exists and differs from the list" \
    --apply "$inbound/NODEDIFF.068"
[ "$(cat "$nl/NODELIST.068")" = $'another list\r' ] || fail "the different file was replaced"
rm "$nl/NODELIST.068"

# 6. The command line: --apply needs its diff and takes one base at most.
for args in "--apply" "--apply D B C" "--apply D --compile"; do
    # shellcheck disable=SC2086
    run $args
    [ "$status" = 2 ] || fail "'$args': exit code $status"
    [ "$(wc -l < "$work/err")" = 1 ] || fail "'$args': stderr is not one line: $(cat "$work/err")"
done
run --help
grep -qF -- "--apply DIFF [BASE]" "$work/out" || fail "--help does not name --apply"
grep -qxF -- "--apply ends with" "$work/out" || fail "--help does not give the exit codes of --apply"
echo "PASS"
