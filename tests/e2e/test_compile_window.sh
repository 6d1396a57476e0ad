#!/usr/bin/env bash
# The first start compiles: the compile window shows its title, the
# Compiling and Cannot open lines, a progress row per zone, the totals and
# the seconds line, the same lines that `orblex --compile` prints. A key
# ends the closing pause and reaches the browser. A nodelist that cannot be
# opened makes the next start compile again; once it is no longer
# configured the index is current and the browser opens without compiling.
# A name from the file system shows its characters: those of code page 437
# as themselves, others as '?', control characters as the code page's
# pictures, none of them reaching the terminal as a control.
set -u
export LC_ALL=C.UTF-8
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"

e2e_start cwin 80 25
home="$E2E_DIR/home"
nl="$E2E_DIR/nl"
mkdir -p "$home" "$nl"
e2e_sample_nodelists "$nl"
printf '%% test\r\nNODELIST %s/SAMPLE.*\r\nNODELIST %s/GONE.1\r\n' "$nl" "$nl" > "$home/orblex.cfg"

e2e_run "ORBLEX_HOME='$home' '$ORBLEX_BIN/orblex'"
e2e_wait_for "Compiling nodelists" 15 || e2e_fail "no compile window"
e2e_wait_for "lines/second" 10 || e2e_fail "no statistics line"
screen="$(e2e_capture)"
# The key of the pause: Down, which the browser then handles.
e2e_keys Down

# The window's frame: top row 2 with the title, bottom row 23.
top="$(sed -n 2p <<<"$screen")"
bottom="$(sed -n 23p <<<"$screen")"
[[ "$top" == "         ┌"*"┤ Compiling nodelists ├┐" ]] || e2e_fail "top row: '$top'"
[[ "$bottom" == "         └"*"┘" ]] || e2e_fail "bottom row: '$bottom'"
[ "${#top}" -eq 70 ] || e2e_fail "the window is not 61 columns wide: '$top'"

# The interior, rows 3 to 22, columns 11 to 69.
window=()
for y in $(seq 3 22); do
    row="$(sed -n "${y}p" <<<"$screen")"
    [ "${row:9:1}" = "│" ] && [ "${row:69:1}" = "│" ] || e2e_fail "frame sides of row $y: '$row'"
    inner="${row:10:59}"
    window+=("${inner%"${inner##*[! ]}"}")
done
while [ "${#window[@]}" -gt 0 ] && [ -z "${window[-1]}" ]; do unset 'window[-1]'; done

expected=(
    ""
    " ■ Compiling: $nl/SAMPLE.107"
    ""
    ""
    " Zone:   1   Region:   12   Net:    120"
    " Zone:   2   Region:   28   Net:    280"
    ""
    " ■ Cannot open $nl/GONE.1"
    ""
    " Totals: Zones: 2  Regions: 6  Nets: 10  Nodes: 21"
    ""
)
for i in "${!expected[@]}"; do
    [ "${window[$i]-}" = "${expected[$i]}" ] || e2e_fail "window row $((i + 1)): '${window[$i]-}', expected '${expected[$i]}'"
done
seconds="${window[${#expected[@]}]-}"
[[ "$seconds" =~ ^\ [0-9]+\ seconds\ used\.\ [0-9]+\ lines/second$ ]] || e2e_fail "seconds line: '$seconds'"
[ "${#window[@]}" -eq $((${#expected[@]} + 1)) ] || e2e_fail "more rows than expected in the window"

# The plain form prints the same lines.
plainhome="$E2E_DIR/plain"
mkdir -p "$plainhome"
cp "$home/orblex.cfg" "$plainhome/"
ORBLEX_HOME="$plainhome" "$ORBLEX_BIN/orblex" --compile > "$E2E_DIR/plain.txt" 2>&1
mapfile -t plain < "$E2E_DIR/plain.txt"
for i in "${!expected[@]}"; do
    [ "${plain[$i]-}" = "${window[$i]}" ] || e2e_fail "plain line $((i + 1)): '${plain[$i]-}' differs from the window"
done

# The Down key ended the pause and moved the browser's bar to zone 2.
e2e_wait_for "Morvane nodelist lookup" 15 || e2e_fail "the browser did not open"
e2e_wait_for "2:2/0" 5 || e2e_fail "the key of the pause did not reach the browser"
e2e_check '! e2e_capture | grep -qF "Compiling nodelists"' "the compile window is still shown"
e2e_keys Escape
status="$(e2e_exit_status 10)" || e2e_fail "orblex did not end"
[ "$status" = 0 ] || e2e_fail "exit code $status"
cmp -s "$home/orblex.idx" "$plainhome/orblex.idx" || e2e_fail "the index differs from the plain compile's"

# The index is stale while GONE.1 cannot be opened: the next start
# compiles again; Esc ends the pause and then the browser.
e2e_keys C-l
e2e_run "ORBLEX_HOME='$home' '$ORBLEX_BIN/orblex'"
e2e_wait_for "Compiling nodelists" 15 || e2e_fail "the second start did not compile"
e2e_wait_for "lines/second" 10 || e2e_fail "no statistics line on the second start"
e2e_keys Escape
status="$(e2e_exit_status 10)" || e2e_fail "orblex did not end after Esc in the pause"
[ "$status" = 0 ] || e2e_fail "exit code $status"

# Without GONE.1 the one record of orblex.inc matches: the index is current.
printf 'NODELIST %s/SAMPLE.*\r\n' "$nl" > "$home/orblex.cfg"
before="$(stat -c '%i %Y %s' "$home/orblex.idx" "$home/orblex.inc")"
e2e_keys C-l
e2e_run "ORBLEX_HOME='$home' '$ORBLEX_BIN/orblex'"
e2e_wait_for "Morvane nodelist lookup" 15 || e2e_fail "the browser did not open on the third start"
e2e_check '! e2e_capture | grep -qF "Compiling nodelists"' "a current index was compiled again"
e2e_keys Escape
status="$(e2e_exit_status 10)" || e2e_fail "orblex did not end"
after="$(stat -c '%i %Y %s' "$home/orblex.idx" "$home/orblex.inc")"
[ "$before" = "$after" ] || e2e_fail "a current index was written again"

# A folder named in Cyrillic with an e acute, a file with ESC and BEL in
# its name (a title sequence if it reached the terminal).
odd="$E2E_DIR/Пётр_é"
mkdir -p "$odd"
oddname=$'N\e]2;pwned\a.001'
cp "$ORBLEX_SRC/examples/SAMPLE.100" "$odd/$oddname"
printf 'NODELIST %s/%s\r\n' "$odd" "$oddname" > "$home/orblex.cfg"
title_before="$(e2e_tmux display -p '#{pane_title}')"
e2e_keys C-l
e2e_run "ORBLEX_HOME='$home' '$ORBLEX_BIN/orblex'"
e2e_wait_for "lines/second" 15 || e2e_fail "the start with the odd name did not compile"
screen="$(e2e_capture)"
e2e_keys Escape
status="$(e2e_exit_status 10)" || e2e_fail "orblex did not end"
# The interior rows one after another: a long name goes on in the next row.
joined=""
for y in $(seq 3 22); do
    row="$(sed -n "${y}p" <<<"$screen")"
    joined+="${row:10:59}"
done
[[ "$joined" == *" ■ Compiling: ${E2E_DIR}/????_é/N←]2;pwned•.001"* ]] || e2e_fail "the odd name is not shown as its characters: $joined"
[ "$(e2e_tmux display -p '#{pane_title}')" = "$title_before" ] || e2e_fail "a name set the terminal's title"
echo "PASS"
