#!/usr/bin/env bash
# The command line: --help and --version on standard output with exit code
# 0 (1 with a message when it cannot be written); --compile without a terminal, printing the compile window's lines as
# plain UTF-8 text, exit code 0 or 1; an unknown option: one line on
# standard error and exit code 2.
set -u
export LC_ALL=C.UTF-8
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
cp "$ORBLEX_SRC/examples/SAMPLE.100" "$ORBLEX_SRC/examples/SAMPLE.107" "$nl/"
touch -d '2026-04-10 12:00' "$nl/SAMPLE.100"
touch -d '2026-04-17 12:00' "$nl/SAMPLE.107"
printf 'NODELIST %s/SAMPLE.*\r\nNODELIST %s/SAMPLE.100\r\nNODELIST %s/GONE.1\r\n' "$nl" "$nl" "$nl" > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out" 2> "$work/err" </dev/null
status=$?
[ "$status" = 0 ] || fail "--compile exit code $status: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "--compile wrote to stderr: $(cat "$work/err")"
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
[ ! -e "$home/orblex.idx.new" ] && [ ! -e "$home/orblex.inc.new" ] || fail "temporary files left"

# --compile always compiles, also when the index is current.
ino="$(stat -c %i "$home/orblex.inc")"
printf 'NODELIST %s/SAMPLE.*\r\n' "$nl" > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out" 2>&1 </dev/null || fail "second --compile"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out2" 2>&1 </dev/null || fail "third --compile"
grep -qF " Compiling: $nl/SAMPLE.107" "$work/out2" || fail "a current index was not compiled by --compile"

# No nodelist can be opened: exit code 1, the lines still printed.
printf 'NODELIST %s/GONE.1\r\nNODELIST %s/GONE.2\r\n' "$nl" "$nl" > "$home/orblex.cfg"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out" 2>&1 </dev/null
status=$?
[ "$status" = 1 ] || fail "no nodelist opened: exit code $status"
grep -qF " ■ Cannot open $nl/GONE.2" "$work/out" || fail "no Cannot open line"
grep -qF " Totals: Zones: 0  Regions: 0  Nets: 0  Nodes: 0" "$work/out" || fail "no totals line"

# An index file that cannot be created: the reason, exit code 1.
printf 'NODELIST %s/SAMPLE.*\r\n' "$nl" > "$home/orblex.cfg"
mkdir "$home/orblex.inc.new"
ORBLEX_HOME="$home" "$bin" --compile > "$work/out" 2>&1 </dev/null
status=$?
[ "$status" = 1 ] || fail "index not created: exit code $status"
grep -qF " ■ Cannot create $home/orblex.inc.new: Is a directory" "$work/out" || fail "no Cannot create line: $(cat "$work/out")"
rmdir "$home/orblex.inc.new"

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
echo "PASS"
