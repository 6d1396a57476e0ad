#!/usr/bin/env bash
# The browser in a terminal that changes its size and reports the mouse:
# a resize from 80 x 25 to 120 x 40 lays the window out again with its
# bottom frame on row 40; the wheel moves the bar three rows, a click puts it
# on a row, a double click goes down a level and a right click up again; a
# terminal below 80 x 24 shows one centred line and drops the keys pressed
# meanwhile, at the start as well (interactive and --pick), where the
# program waits for the terminal to grow; and leaving switches the
# terminal's mouse reporting off.
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"

e2e_start resizemouse 80 25

home="$E2E_DIR/home"
mkdir -p "$home"
printf 'NODELIST %s/examples/SAMPLE.*\r\n' "$ORBLEX_SRC" > "$home/orblex.cfg"
ORBLEX_HOME="$home/" "$ORBLEX_BIN/orblex" --compile >/dev/null 2>&1 || e2e_fail "the compile failed"

flag() { e2e_tmux display -p "#{$1}"; }
# The address box of a screen COLS wide (line 5, columns COLS - 27 to COLS - 4).
address() {
    local line
    line="$(e2e_line 5)"
    line="${line:$(($1 - 28)):24}"
    printf '%s' "${line%"${line##*[! ]}"}"
}
# Waits until the address box of a screen COLS wide shows TEXT.
wait_address() {
    local cols="$1" want="$2" what="$3" tries=0
    while [ "$(address "$cols")" != "$want" ]; do
        tries=$((tries + 1))
        [ "$tries" -gt 200 ] && e2e_fail "$what: the address shows '$(address "$cols")', expected '$want'"
        sleep 0.05
    done
}
# LEN characters of line N (0-based) from column FROM (0-based).
cells() {
    local line
    line="$(e2e_line "$1")"
    printf '%s' "${line:$2:$3}"
}
# Waits until line N (0-based) starts with TEXT.
wait_line() {
    local n="$1" want="$2" what="$3" tries=0
    while [ "$(cells "$n" 0 ${#want})" != "$want" ]; do
        tries=$((tries + 1))
        [ "$tries" -gt 200 ] && e2e_fail "$what"
        sleep 0.05
    done
}
# An SGR mouse report as the terminal sends it: button, column, row
# (1-based), M for a press or m for a release.
report() { printf '\033[<%s;%s;%s%s' "$1" "$2" "$3" "${4:-M}"; }
# A click (a press and its release) sent at once.
click() { e2e_tmux send-keys -l "$(report "$1" "$2" "$3")$(report "$1" "$2" "$3" m)"; }

stty_before=$(e2e_stty) || e2e_fail "cannot read the terminal settings"
e2e_run "ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex'"
e2e_wait_for "Morvane nodelist lookup" 10 || e2e_fail "the browser did not open"
wait_address 80 "1:1/0" "at the start"
[ "$(flag mouse_any_flag)" = 1 ] || e2e_fail "the browser did not switch mouse reporting on"
[ "$(flag mouse_sgr_flag)" = 1 ] || e2e_fail "the browser did not ask for SGR mouse reports"

# ---- a larger terminal: the window laid out again -------------------------
e2e_tmux resize-window -x 120 -y 40
wait_line 39 "└" "no bottom frame on row 40 after the resize"
e2e_line 39 | grep -qF "┤ ←→ Change level   S Sort: by number   0-9 Go to number   W Diff   F1 Help ├" || e2e_fail "no key help on row 40"
[ "$(cells 39 119 1)" = "┘" ] || e2e_fail "the bottom frame does not reach column 120"
[ "$(cells 0 92 28)" = "┤ Morvane nodelist lookup ├┐" ] || e2e_fail "the title is not at the top frame's right end"
[ "$(cells 24 0 2)" = "│ " ] || e2e_fail "row 25 still shows the old bottom frame"
[ "$(cells 5 119 1)" = "┤" ] || e2e_fail "the separator does not reach column 120"
wait_address 120 "1:1/0" "after the resize"

# ---- the mouse --------------------------------------------------------------
# A double click on zone 2 (page row 2, screen row 8), both clicks in one
# write so that they come well within the double click's time: its nets.
e2e_tmux send-keys -l "$(report 0 20 8)$(report 0 20 8 m)$(report 0 20 8)$(report 0 20 8 m)"
wait_address 120 "2:2/0" "a double click on zone 2"
# The wheel: three rows down.
e2e_tmux send-keys -l $'\e[<65;10;10M'
nets=$(awk -F, 'toupper($1) == "ZONE" { z = $2 } z == 2 && ($1 == "Region" || $1 == "Host") { print $2 }' \
    "$(ls "$ORBLEX_SRC"/examples/SAMPLE.* | sort | tail -1)" | sort -n | sed -n 3p)
[ -n "$nets" ] || e2e_fail "cannot read the nets of zone 2"
wait_address 120 "2:$nets/0" "the wheel"
# A click on page row 1: the zone's own net again.
click 0 30 7
wait_address 120 "2:2/0" "a click on the first row"
# A right click: the zones, the bar on zone 2.
click 2 30 12
wait_address 120 "2:2/0" "a right click"
e2e_wait_for "(ZC2)" 5 || e2e_fail "a right click did not go up to the zones"

# ---- a terminal too small ---------------------------------------------------
e2e_tmux resize-window -x 60 -y 20
e2e_wait_for "Please make the terminal at least 80 x 24" 5 || e2e_fail "no request for a larger terminal"
[ "$(e2e_line 9)" = "         Please make the terminal at least 80 x 24" ] || e2e_fail "the request is not centred"
e2e_keys Up
sleep 0.3
e2e_capture | grep -qF "Morvane" && e2e_fail "a key drew the browser in a terminal too small"
e2e_tmux resize-window -x 80 -y 25
wait_line 24 "└" "no bottom frame on row 25 after growing again"
# The Up pressed while it was small was dropped: the bar stays on zone 2.
wait_address 80 "2:2/0" "after growing again"
sleep 0.3
[ "$(address 80)" = "2:2/0" ] || e2e_fail "a key pressed while the terminal was too small moved the bar"

e2e_keys Escape
status=$(e2e_exit_status 10) || e2e_fail "the browser did not end"
[ "$status" = 0 ] || e2e_fail "exit status $status"
[ "$(flag mouse_any_flag)" = 0 ] || e2e_fail "mouse reporting is still on after the program"
[ "$(e2e_stty)" = "$stty_before" ] || e2e_fail "terminal modes changed"
# ---- a start in a terminal too small: the request, until it grows ---------
for pick in "" "--pick"; do
    e2e_tmux resize-window -x 60 -y 20
    sleep 0.2
    e2e_type "clear"; e2e_keys Enter
    if [ -n "$pick" ]; then
        e2e_run "picked=\$(ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex' --pick) && echo \"picked: \$picked\""
    else
        e2e_run "ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex'"
    fi
    e2e_wait_for "Please make the terminal at least 80 x 24" 5 || e2e_fail "start $pick: no request for a larger terminal"
    [ "$(e2e_line 9)" = "         Please make the terminal at least 80 x 24" ] || e2e_fail "start $pick: the request is not centred"
    # A key pressed while it is small is dropped.
    e2e_keys Right
    sleep 0.3
    e2e_capture | grep -qF "Morvane" && e2e_fail "start $pick: a key drew the browser in a terminal too small"
    [ -f "$E2E_DIR/status" ] && e2e_fail "start $pick: the program ended in a terminal too small"
    e2e_tmux resize-window -x 80 -y 25
    e2e_wait_for "Morvane nodelist lookup" 10 || e2e_fail "start $pick: the browser did not open once the terminal grew"
    wait_address 80 "1:1/0" "start $pick: the Right pressed while small"
    e2e_capture | grep -qF "(ZC1)" || e2e_fail "start $pick: not the zones"
    if [ -n "$pick" ]; then
        e2e_keys Enter
        status=$(e2e_exit_status 10) || e2e_fail "the picker did not end"
        [ "$status" = 0 ] || e2e_fail "--pick after a small start: exit status $status"
        e2e_wait_for "picked: " 5 || e2e_fail "--pick after a small start printed no pick"
        e2e_capture | grep -F "picked: " | grep -qF "1:1/0" || e2e_fail "--pick after a small start: not zone 1"
    else
        e2e_keys Escape
        status=$(e2e_exit_status 10) || e2e_fail "the browser did not end after a small start"
        [ "$status" = 0 ] || e2e_fail "after a small start: exit status $status"
    fi
    [ "$(e2e_stty)" = "$stty_before" ] || e2e_fail "start $pick: terminal modes changed"
done

# ---- a terminal description whose mouse sequence is the SGR one ----------
# (xterm's: ncurses would read the reports itself; they still come as keys.)
if infocmp xterm-256color 2>/dev/null | grep -qF 'kmous=\E[<'; then
    e2e_run "TERM=xterm-256color ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex'"
    e2e_wait_for "Morvane nodelist lookup" 10 || e2e_fail "the browser did not open as xterm"
    wait_address 80 "1:1/0" "at the start as xterm"
    e2e_tmux send-keys -l $'\e[<65;10;10M'
    wait_address 80 "2:2/0" "the wheel as xterm"
    e2e_keys Escape
    status=$(e2e_exit_status 10) || e2e_fail "the browser did not end as xterm"
    [ "$status" = 0 ] || e2e_fail "exit status $status as xterm"
    [ "$(flag mouse_any_flag)" = 0 ] || e2e_fail "mouse reporting is still on after the program as xterm"
fi
echo "resize and mouse: all checks passed"
