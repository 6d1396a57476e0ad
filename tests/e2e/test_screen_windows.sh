#!/usr/bin/env bash
# The window stack on a real terminal: nested windows with frames, titles,
# shadows and colours as a person sees them, keys read and shown by their
# codes, the screen behind the windows restored when they close, and the
# terminal's mode left as it was after a normal end, Ctrl-C and SIGTERM.
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"
export LC_ALL=C.UTF-8

DEMO="$ORBLEX_BIN/tests/screen_demo_prog"
[ -x "$DEMO" ] || DEMO="$ORBLEX_BIN/screen_demo_prog"
[ -x "$DEMO" ] || e2e_fail "screen_demo_prog is not built"

# Attributes of the pane as PC attribute bytes: one line per pane line, two
# hex digits per column, read from capture-pane -e. Terminal colours are in
# curses order; the PC order swaps blue and red, cyan and yellow.
pane_attributes() {
    e2e_capture_colours | LC_ALL=C awk '
    BEGIN {
        for (n = 128; n < 192; n++) cont[sprintf("%c", n)] = 1
        split("0 4 2 6 1 5 3 7", m, " ")
        for (k = 0; k < 8; k++) pc[k] = m[k + 1]
    }
    function reset() { fg = -1; bg = -1; bold = 0; blink = 0; rev = 0 }
    function sgr(params,    a, n, k, p) {
        if (params == "") { reset(); return }
        n = split(params, a, ";")
        for (k = 1; k <= n; k++) {
            p = a[k] + 0
            if (p == 0) reset()
            else if (p == 1) bold = 1
            else if (p == 5) blink = 1
            else if (p == 7) rev = 1
            else if (p == 22) bold = 0
            else if (p == 25) blink = 0
            else if (p == 27) rev = 0
            else if (p >= 30 && p <= 37) fg = p - 30
            else if (p == 39) fg = -1
            else if (p >= 40 && p <= 47) bg = p - 40
            else if (p == 49) bg = -1
            else if (p >= 90 && p <= 97) fg = p - 90 + 8
            else if (p >= 100 && p <= 107) bg = p - 100 + 8
            else if ((p == 38 || p == 48) && a[k + 1] == 5) {
                if (p == 38) fg = a[k + 2] + 0; else bg = a[k + 2] + 0
                k += 2
            }
        }
    }
    function attr(    f, b, v) {
        f = fg < 0 ? 7 : fg; b = bg < 0 ? 0 : bg
        if (rev) { v = f; f = b; b = v }
        v = pc[f % 8] + ((f >= 8 || bold) ? 8 : 0) + pc[b % 8] * 16 + (blink ? 128 : 0)
        return sprintf("%02X", v)
    }
    BEGIN { reset() }
    {
        line = $0; out = ""; L = length(line); i = 1
        while (i <= L) {
            c = substr(line, i, 1)
            if (c == "\033" && substr(line, i + 1, 1) == "[") {
                j = i + 2; params = ""
                while (j <= L && substr(line, j, 1) !~ /[A-Za-z]/) { params = params substr(line, j, 1); j++ }
                if (substr(line, j, 1) == "m") sgr(params)
                i = j + 1; continue
            }
            if (!(c in cont)) out = out attr()
            i++
        }
        print out
    }'
}

# Attribute of screen column X, row Y (1-based) from a pane_attributes dump.
attr_at() {
    local dump="$1" x="$2" y="$3"
    local line
    line=$(sed -n "${y}p" <<<"$dump")
    echo "${line:$(((x - 1) * 2)):2}"
}

# Character of screen column X, row Y (1-based) from a plain capture.
char_at() {
    local text="$1" x="$2" y="$3"
    local line
    line=$(sed -n "${y}p" <<<"$text")
    echo "${line:$((x - 1)):1}"
}

check_char() {
    local got
    got=$(char_at "$SCREEN" "$1" "$2")
    [ "$got" = "$3" ] || e2e_fail "$4: column $1 row $2 shows '$got', expected '$3'"
}

check_attr() {
    local got
    got=$(attr_at "$ATTRS" "$1" "$2")
    [ "$got" = "$3" ] || e2e_fail "$4: column $1 row $2 has attribute $got, expected $3"
}

start_demo() {
    local cols="$1" rows="$2"
    e2e_run "$DEMO"
    e2e_wait_for "Press keys" 10 || e2e_fail "the demo did not draw its windows at ${cols}x${rows}"
}

# One run at the given size: frames, title, shadows, colours, keys, the
# restored screen and the terminal mode after a normal end.
normal_run() {
    local W="$1" H="$2"
    e2e_start "h3-windows-$W" "$W" "$H"
    local before
    before=$(e2e_stty) || e2e_fail "cannot read the terminal mode"
    start_demo "$W" "$H"

    SCREEN=$(e2e_capture)
    ATTRS=$(pane_attributes)
    local x2=$((W - 4)) y2=$((H - 3))
    local half=$((W / 2))
    local ix1=$((half - 20)) ix2=$((half + 20))

    grep -qF "Screen demo ${W}x${H}" <<<"$SCREEN" || e2e_fail "the header does not name the size ${W}x${H}"
    # Outer window: double frame on (3,3)-(x2,y2).
    check_char 3 3 "╔" "outer top-left corner"
    check_char "$x2" 3 "╗" "outer top-right corner"
    check_char 3 "$y2" "╚" "outer bottom-left corner"
    check_char "$x2" "$y2" "╝" "outer bottom-right corner"
    check_char 3 10 "╠" "separator from the left frame column"
    check_char "$x2" 10 "╣" "separator to the right frame column"
    check_char $((x2 + 1)) 10 "." "nothing right of the separator"
    # Its title ends two columns left of the corner, between junctions.
    local top
    top=$(sed -n 3p <<<"$SCREEN")
    [ "${top:$((x2 - 17)):17}" = "╣ Outer window ╠╗" ] || e2e_fail "outer title: '${top:$((x2 - 17)):17}'"
    check_attr $((x2 - 15)) 3 1E "outer title colour"
    check_attr "$x2" 3 1B "outer frame colour"
    check_attr 4 5 17 "outer interior"
    check_attr 5 6 1E "yellow on blue text"
    check_attr 5 7 4F "white on red text"
    check_attr 5 8 2F "white on green text"
    # Shadow type 2 over 1Fh gives 07h; the dots stay.
    check_char $((x2 + 1)) 4 "." "outer shadow keeps its characters"
    check_attr $((x2 + 1)) 4 07 "outer shadow column"
    check_attr $((x2 + 1)) "$y2" 07 "outer shadow column, bottom"
    check_attr 4 $((y2 + 1)) 07 "outer shadow row"
    check_attr $((x2 + 1)) $((y2 + 1)) 07 "outer shadow corner"
    check_attr $((x2 + 1)) 3 1F "no shadow beside the top row"
    check_attr 3 $((y2 + 1)) 1F "no shadow below the left column"
    check_attr $((x2 + 2)) 8 1F "background right of the shadow"
    # Inner window: single frame on (ix1,12)-(ix2,19), grey shadow.
    check_char "$ix1" 12 "┌" "inner top-left corner"
    check_char "$ix2" 19 "┘" "inner bottom-right corner"
    local itop
    itop=$(sed -n 12p <<<"$SCREEN")
    [ "${itop:$((ix2 - 9)):9}" = "┤ Keys ├┐" ] || e2e_fail "inner title: '${itop:$((ix2 - 9)):9}'"
    check_attr $((ix1 + 1)) 13 4E "inner interior"
    check_attr $((ix2 + 1)) 13 08 "inner shadow column"
    check_attr $((ix1 + 1)) 20 08 "inner shadow row"
    check_attr $((ix2 + 1)) 20 08 "inner shadow corner"
    check_attr $((ix2 + 1)) 12 17 "no shadow beside the inner top row"

    # Keys: each code appears in the inner window as it is read; the window
    # scrolls inside its frame, so the last six stay in order.
    local pair
    for pair in "a 97" "Up 328" "F1 315" "BTab 271" "Enter 13" "PPage 329" "Home 327" "Z 90"; do
        set -- $pair
        if [ ${#1} = 1 ]; then e2e_type "$1"; else e2e_keys "$1"; fi
        e2e_wait_for "Key $2 " 10 || e2e_fail "key $1 did not arrive as code $2"
    done
    SCREEN=$(e2e_capture)
    local row=13 k line
    for k in 271 13 329 327 90; do
        line=$(sed -n "${row}p" <<<"$SCREEN")
        [[ "${line:$((ix1 - 1)):8}" == "│Key $k"* ]] || e2e_fail "row $row of the inner window: '${line:$((ix1 - 1)):12}'"
        row=$((row + 1))
    done
    check_char "$ix1" 12 "┌" "inner frame after scrolling"
    check_char "$ix2" 18 "│" "inner frame after scrolling"
    check_char "$ix1" 19 "└" "inner frame after scrolling"

    e2e_keys Escape
    local status
    status=$(e2e_exit_status 10) || e2e_fail "the demo did not end on Esc"
    [ "$status" = 0 ] || e2e_fail "exit status $status after Esc, expected 0"
    # The final screen stays: the header, the last line, and the background
    # that the outer window's top row covered, restored.
    SCREEN=$(e2e_capture)
    grep -qF "Screen demo ${W}x${H}" <<<"$SCREEN" || e2e_fail "the final screen was not kept"
    grep -qF "Windows closed." <<<"$SCREEN" || e2e_fail "the last line is missing"
    grep -q "^\.\{$W\}\$" <<<"$SCREEN" || e2e_fail "the restored background row is missing"
    grep -qF "═" <<<"$SCREEN" && e2e_fail "a frame was left on the final screen"
    local after
    after=$(e2e_stty) || e2e_fail "cannot read the terminal mode after the end"
    [ "$before" = "$after" ] || e2e_fail "terminal mode changed after a normal end: $before / $after"
    e2e_cleanup
    E2E_SOCK=""
}

# Ctrl-C and SIGTERM while the windows are open: the terminal mode comes
# back; Ctrl-C ends with "^C" and exit code 255.
stop_run() {
    e2e_start "h3-stop" 80 25
    local before after status
    before=$(e2e_stty) || e2e_fail "cannot read the terminal mode"

    start_demo 80 25
    e2e_keys C-c
    status=$(e2e_exit_status 10) || e2e_fail "Ctrl-C did not end the demo"
    [ "$status" = 255 ] || e2e_fail "exit status $status after Ctrl-C, expected 255"
    e2e_capture | grep -qF "^C" || e2e_fail "no ^C line after Ctrl-C"
    after=$(e2e_stty) || e2e_fail "cannot read the terminal mode after Ctrl-C"
    [ "$before" = "$after" ] || e2e_fail "terminal mode changed after Ctrl-C: $before / $after"

    e2e_keys C-l
    rm -f "$E2E_DIR/pid"
    e2e_run "sh -c 'echo \$\$ > $E2E_DIR/pid; exec $DEMO'"
    e2e_wait_for "Press keys" 10 || e2e_fail "the demo did not start again"
    [ -s "$E2E_DIR/pid" ] || e2e_fail "no process id of the demo"
    kill -TERM "$(cat "$E2E_DIR/pid")"
    status=$(e2e_exit_status 10) || e2e_fail "SIGTERM did not end the demo"
    [ "$status" != 0 ] || e2e_fail "exit status 0 after SIGTERM"
    after=$(e2e_stty) || e2e_fail "cannot read the terminal mode after SIGTERM"
    [ "$before" = "$after" ] || e2e_fail "terminal mode changed after SIGTERM: $before / $after"
    e2e_cleanup
    E2E_SOCK=""
}

normal_run 80 25
normal_run 132 43
stop_run
echo "PASS"
