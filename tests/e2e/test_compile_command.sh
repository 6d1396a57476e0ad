#!/usr/bin/env bash
# The command line: --help and --version on standard output with exit code
# 0 (1 with a message when it cannot be written); --compile without a
# terminal, printing the compile window's lines as plain UTF-8 text, exit
# code 0, 3 or 1; an unknown option: one line on
# standard error and exit code 2.
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
bin="$ORBLEX_BIN/orblex"
[ -x "$bin" ] || { echo "SKIP: no orblex binary"; exit 77; }
work="$(mktemp -d "${TMPDIR:-/tmp}/e2e-cmd.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# --help and --version.
"$bin" --help > "$work/out" 2> "$work/err" </dev/null
[ $? = 0 ] || fail "--help exit code"
grep -q "^Usage: orblex" "$work/out" || fail "--help text: $(cat "$work/out")"
grep -q -- "--compile" "$work/out" || fail "--help does not name --compile"
[ ! -s "$work/err" ] || fail "--help wrote to stderr"
"$bin" --version > "$work/out" 2> "$work/err" </dev/null
[ $? = 0 ] || fail "--version exit code"
[[ "$(cat "$work/out")" =~ ^orblex\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version text: $(cat "$work/out")"
# --help names every exit code of --compile.
"$bin" --help > "$work/out" </dev/null
for code in 0 3 1; do
    grep -qE "^  $code  [a-z]" "$work/out" || fail "--help does not explain exit code $code of --compile"
done
grep -qF "the index was built, but a nodelist could not be opened or was" "$work/out" || fail "--help: code 3"
# Standard output that cannot be written: a message on stderr, exit code 1.
if [ -w /dev/full ]; then
    for option in --help --version; do
        "$bin" "$option" > /dev/full 2> "$work/err" </dev/null
        status=$?
        [ "$status" = 1 ] || fail "$option > /dev/full: exit code $status"
        [ "$(cat "$work/err")" = "orblex: cannot write to standard output: No space left on device" ] ||
            fail "$option > /dev/full: stderr: $(cat "$work/err")"
    done
fi

# Unknown options and extra arguments: one line on stderr, exit code 2.
for args in "--frobnicate" "-x" "extra" "--compile --help"; do
    # shellcheck disable=SC2086
    "$bin" $args > "$work/out" 2> "$work/err" </dev/null
    status=$?
    [ "$status" = 2 ] || fail "'$args': exit code $status"
    [ "$(wc -l < "$work/err")" = 1 ] || fail "'$args': stderr is not one line: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "'$args': stdout is not empty"
done
# A control character in the option comes out as its glyph, not raw.
"$bin" $'--\e[2J' > "$work/out" 2> "$work/err" </dev/null
grep -q $'\e' "$work/err" && fail "an escape character reached stderr"
grep -qF -- "--←[2J" "$work/err" || fail "the option is not shown: $(cat "$work/err")"

# --compile over the sample: the window's lines, no control characters.
home="$work/home"
nl="$work/nl"
mkdir -p "$home" "$nl"
e2e_sample_nodelists "$nl"
printf 'NODELIST %s/SAMPLE.*\r\nNODELIST %s/SAMPLE.100\r\nNODELIST %s/GONE.1\r\n' "$nl" "$nl" "$nl" > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out" 2> "$work/err" </dev/null
status=$?
# Built without GONE.1: exit code 3, the file named on stderr with the reason.
[ "$status" = 3 ] || fail "--compile exit code $status: $(cat "$work/err")"
[ "$(cat "$work/err")" = "orblex: $nl/GONE.1: No such file or directory" ] || fail "--compile stderr: $(cat "$work/err")"
grep -q $'[\r\e]' "$work/out" && fail "the output holds carriage returns or escapes"
mapfile -t lines < "$work/out"
expected=(
    ""
    " ■ Compiling: $nl/SAMPLE.107"
    ""
    ""
    " Zone:   1   Region:   12   Net:    120"
    " Zone:   2   Region:   28   Net:    280"
    ""
    " ■ Compiling: $nl/SAMPLE.100"
    ""
    ""
    " Zone:   1   Region:   12   Net:    120"
    " Zone:   2   Region:   28   Net:    280"
    ""
    " ■ Cannot open $nl/GONE.1"
    ""
    " Totals: Zones: 4  Regions: 12  Nets: 20  Nodes: 39"
    ""
)
for i in "${!expected[@]}"; do
    [ "${lines[$i]-}" = "${expected[$i]}" ] || fail "line $((i + 1)): '${lines[$i]-}', expected '${expected[$i]}'"
done
[[ "${lines[${#expected[@]}]-}" =~ ^\ [0-9]+\ seconds\ used\.\ [0-9]+\ lines/second$ ]] ||
    fail "seconds line: '${lines[${#expected[@]}]-}'"
[ "${#lines[@]}" = $((${#expected[@]} + 1)) ] || fail "more lines than expected"
[ "$(stat -c %s "$home/orblex.idx")" = $((2 * (2 * 2 + 6 + 8) * 10)) ] || fail "orblex.idx size"
[ "$(stat -c %s "$home/orblex.inc")" = 34 ] || fail "orblex.inc size"
left="$(ls -A "$home" | grep -v -x -e orblex.cfg -e orblex.idx -e orblex.inc -e orblex.lin -e orblex.lck -e orblex.his)"
[ -z "$left" ] || fail "files left beside the index: $left"

# --compile always compiles, also when the index is current.
ino="$(stat -c %i "$home/orblex.inc")"
printf 'NODELIST %s/SAMPLE.*\r\n' "$nl" > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out" 2>&1 </dev/null || fail "second --compile"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out2" 2>&1 </dev/null || fail "third --compile: exit code $?"
grep -qF " Compiling: $nl/SAMPLE.107" "$work/out2" || fail "a current index was not compiled by --compile"

# No nodelist can be opened: exit code 1, the lines still printed.
printf 'NODELIST %s/GONE.1\r\nNODELIST %s/GONE.2\r\n' "$nl" "$nl" > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out" 2>&1 </dev/null
status=$?
[ "$status" = 1 ] || fail "no nodelist opened: exit code $status"
grep -qF " ■ Cannot open $nl/GONE.2" "$work/out" || fail "no Cannot open line"
grep -qF " Totals: Zones: 0  Regions: 0  Nets: 0  Nodes: 0" "$work/out" || fail "no totals line"

# An index file that cannot be put in place (a folder holds its name): the
# reason, exit code 1, the include file before it untouched, no temporary
# file left.
printf 'NODELIST %s/SAMPLE.*\r\n' "$nl" > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$bin" --compile > /dev/null 2>&1 </dev/null || fail "compile before the folder"
cp "$home/orblex.inc" "$work/inc.before"
rm "$home/orblex.idx"
mkdir "$home/orblex.idx"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out" 2>&1 </dev/null
status=$?
[ "$status" = 1 ] || fail "index not created: exit code $status"
grep -qF " ■ Cannot create $home/orblex.idx: Is a directory" "$work/out" || fail "no Cannot create line: $(cat "$work/out")"
cmp -s "$home/orblex.inc" "$work/inc.before" || fail "orblex.inc changed by the failed compile"
ls -A "$home" | grep -q -E '^orblex\.i..\.' && fail "temporary files left: $(ls -A "$home")"
rmdir "$home/orblex.idx"

# Exit codes and the lines of the edge cases: a nodelist of 2 GiB (sparse)
# is skipped on a line of its own (3), a zone number above 65535 is
# reported with the file and the line, still compiled (0).
truncate -s 2G "$nl/HUGE.001"
printf 'NODELIST %s/HUGE.001\r\nNODELIST %s/SAMPLE.100\r\n' "$nl" "$nl" > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out" 2> "$work/err" </dev/null
status=$?
[ "$status" = 3 ] || fail "2 GiB nodelist: exit code $status"
grep -qxF " ■ Skipped $nl/HUGE.001: 2 GiB or more, too large to index" "$work/out" || fail "no Skipped line: $(cat "$work/out")"
grep -qxF "orblex: $nl/HUGE.001: 2 GiB or more, too large to index" "$work/err" || fail "2 GiB: stderr $(cat "$work/err")"
grep -qF " Compiling: $nl/SAMPLE.100" "$work/out" || fail "the other nodelist was not compiled"
od -An -v -tx1 -w10 "$home/orblex.idx" | grep -q 'ff ff ff ff$' && fail "an offset of -1 in orblex.idx"
[ "$(od -An -v -tx1 -w10 "$home/orblex.idx" | awk '{print $6}' | sort -u)" = 02 ] || fail "records of the skipped nodelist"
rm "$nl/HUGE.001"
printf ';A a comment\r\n\r\nZone,70000,Far_Zone\r\n,1,Node\r\n' > "$nl/WIDE.001"
printf 'NODELIST %s/WIDE.001\r\n' "$nl" > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out" 2> "$work/err" </dev/null
status=$?
[ "$status" = 0 ] || fail "zone 70000: exit code $status"
grep -qxF " ■ $nl/WIDE.001 line 3: Zone 70000 above 65535, stored as 4464" "$work/out" || fail "no report of zone 70000: $(cat "$work/out")"
grep -qF " Zone: 4464   Region:    0   Net:      0" "$work/out" || fail "zone 70000 not stored as 4464"

# A write error on standard output: a message on stderr, exit code 1, and
# the index complete all the same.
printf 'NODELIST %s/SAMPLE.*\r\n' "$nl" > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$bin" --compile > /dev/null 2>&1 </dev/null || fail "compile for the reference index"
cp "$home/orblex.idx" "$work/idx.ref"
cp "$home/orblex.inc" "$work/inc.ref"
rm "$home/orblex.idx" "$home/orblex.inc"
ORBLEX_HOME="$home" "$bin" --compile > /dev/full 2> "$work/err" </dev/null
status=$?
[ "$status" = 1 ] || fail "--compile > /dev/full: exit code $status"
grep -qxF "orblex: cannot write standard output: No space left on device" "$work/err" || fail "/dev/full: stderr $(cat "$work/err")"
cmp -s "$home/orblex.idx" "$work/idx.ref" && cmp -s "$home/orblex.inc" "$work/inc.ref" || fail "/dev/full: the index is not complete"

# A configuration without any nodelist: exit code 1 with a message.
printf '%% nothing\r\n' > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out" 2> "$work/err" </dev/null
[ $? = 1 ] || fail "no nodelist configured: exit code"
[ -s "$work/err" ] || fail "no nodelist configured: no message"

# A name with an escape sequence shows it as glyphs.
evil=$'EVIL\e]2;pwned\a.001'
cp "$ORBLEX_SRC/examples/SAMPLE.100" "$nl/$evil"
printf 'NODELIST %s/%s\r\n' "$nl" "$evil" > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out" 2>&1 </dev/null || fail "escape name: exit code"
grep -q $'[\e\a]' "$work/out" && fail "control characters of a name reached stdout"
grep -qF " Compiling: $nl/EVIL←]2;pwned•.001" "$work/out" || fail "the name is not shown as glyphs: $(cat "$work/out")"
rm "$nl/$evil"

# Names are UTF-8 text from the file system: shown as themselves, a byte
# that is no UTF-8 as U+FFFD, a C1 control (U+009B) as U+FFFD too.
for name in "Пётр_é.001" $'bad\xff\xc3.001' $'c1\xc2\x9b[2J.001'; do
    cp "$ORBLEX_SRC/examples/SAMPLE.100" "$nl/$name"
    printf 'NODELIST %s/%s\r\n' "$nl" "$name" > "$home/orblex.cfg"
    ORBLEX_HOME="$home" "$bin" --compile > "$work/out" 2>&1 </dev/null || fail "name $name: exit code $?"
    case "$name" in
        Пётр*) want="Пётр_é.001" ;;
        bad*) want="bad��.001" ;;
        *) want="c1�[2J.001" ;;
    esac
    grep -qxF " ■ Compiling: $nl/$want" "$work/out" || fail "the name $want is not shown: $(cat "$work/out")"
    iconv -f UTF-8 -t UTF-8 "$work/out" > /dev/null 2>&1 || fail "the output for $want is not UTF-8"
    rm "$nl/$name"
done
echo "PASS"
