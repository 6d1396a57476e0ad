#!/usr/bin/env bash
# Esc in the browser leaves the exit screen on the terminal: the logo in
# rows 1 to 8 (centred on a wide terminal), the closing text at its fixed
# columns, and the shell prompt in row 23; the exit code is 0.
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"

# Runs the browser in a terminal of $1 columns, leaves it with Esc and
# checks what stays on the screen; $2 is the logo's first column (0-based).
check_exit_screen() {
    local cols="$1" left="$2"
    e2e_start "exitscreen$cols" "$cols" 25
    local home="$E2E_DIR/home"
    mkdir -p "$home"
    printf 'NODELIST %s/examples/SAMPLE.*\r\n' "$ORBLEX_SRC" > "$home/orblex.cfg"
    ORBLEX_HOME="$home/" "$ORBLEX_BIN/orblex" --compile >/dev/null 2>&1 || e2e_fail "the compile failed"

    e2e_run "ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex'"
    e2e_wait_for "Morvane nodelist lookup" 15 || e2e_fail "the browser did not open"
    e2e_keys Escape
    local status
    status="$(e2e_exit_status 10)" || e2e_fail "orblex did not end after Esc"
    [ "$status" = 0 ] || e2e_fail "exit code $status at $cols columns"
    e2e_wait_for "Download Morvane" 5 || e2e_fail "the closing text is not on the screen"

    local pad
    pad="$(printf '%*s' "$left" '')"
    # The logo: its rows, as drawn, from the logo's first column; nothing
    # before it and, at 80 columns, nothing in column 80.
    local want_rows=(
        "                    ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"
        "       ▄▄▄▄██████▀▀▀███████   ███████   ██        ████████ ▀███▀▀███▄▄▄▄"
        "  ▄▄▀▀▀   ██░░░░██  ██░░░░██  ██░░░░██  ██░       ██░░░░░░░  ██░ ██░░   ▀▀▀▄▄"
        "▄▀        ██░   ██░ ███████░░ ███████░░ ██░       ██████      ████░░         ▀▄"
        "▀▄        ██░   ██░ ██░░██░░  ██░░░░██  ██░       ██░░░░░    ██░░██          ▄▀"
        "  ▀▀▄▄▄    ▓▓▓▓▓▓░░ ▓▓░  ▓▓▓  ▓▓▓▓▓▓▓░░ ▓▓▓▓▓▓▓▓  ▓▓▓▓▓▓▓▓  ▓▓▓░ ▓▓▓    ▄▄▄▀▀"
        "       ▀▀▀▀▀▄▄▄▄▄▄▄▄ ░░   ░░░  ░░░░░░░   ░░░░░░░░  ░░░░░░░░▄▄▄▄▄▄▄▄▀▀▀▀▀"
        "                    ▒▒▒▒▒▒▒▒▒▒░░░░░░░░░░░░░░░░░░░▒▒▒▒▒▒▒▒▒▒"
    )
    local k line
    for k in 0 1 2 3 4 5 6 7; do
        line="$(e2e_line "$k" | sed 's/ *$//')"
        if [ -n "${want_rows[$k]// /}" ]; then
            [ "$line" = "$pad${want_rows[$k]}" ] || e2e_fail "logo row $((k + 1)) at $cols columns: '$line'"
        fi
    done

    # The closing text at its columns, whatever the width.
    e2e_check '[ "$(e2e_line 8 | sed "s/ *$//")" = "            This nodelist browser is freeware: share it with friends." ]' \
        "row 9 at $cols columns"
    e2e_check '[ "$(e2e_line 10 | sed "s/ *$//")" = "    It is one of the many features built into Morvane - the line is yours." ]' \
        "row 11 at $cols columns"
    e2e_check 'e2e_line 12 | grep -q "^    Morvane'"'"'s a lean, modern data-communication program\. Features include:"' \
        "row 13 at $cols columns"
    for k in 14 15 16 17 18; do
        line="$(e2e_line "$k")"
        [ "${line:4:1}" = "■" ] && [ "${line:40:1}" = "■" ] || e2e_fail "bullets of row $((k + 1)) at $cols columns: '$line'"
    done
    e2e_check 'e2e_line 20 | grep -q "^      ■  Download Morvane from your favorite bulletin board today!  ■ *$"' \
        "row 21 at $cols columns"

    # Colours: the notice in cyan, the name in yellow, the bullets in light
    # cyan, the logo's front ring in dark grey on light grey.
    local colours
    colours="$(e2e_capture_colours)"
    echo "$colours" | sed -n 9p | grep -q $'\e\[36mThis nodelist' || e2e_fail "row 9 is not cyan"
    echo "$colours" | sed -n 11p | grep -q $'\e\[93m Morvane \e\[37m' || e2e_fail "the name in row 11 is not yellow"
    echo "$colours" | sed -n 15p | grep -q $'\e\[96m■\e\[36m ANSI' || e2e_fail "the bullets are not light cyan"
    echo "$colours" | sed -n 8p | grep -q $'\e\[90m\e\[47m▒' || e2e_fail "the ring is not dark grey on light grey"

    # The prompt stands in row 23, the cursor after it.
    e2e_check '[ "$(e2e_line 22)" = "\$ " ] || [ "$(e2e_line 22)" = "\$" ]' "the prompt is not in row 23"
    e2e_check '[ "$(e2e_cursor)" = "2 22" ]' "the cursor is not after the prompt in row 23"
    end_session
}

# Ends the tmux server and removes the scratch folder; the pane's shell may
# still be writing into it as it goes, so the removal is retried.
end_session() {
    e2e_tmux kill-server >/dev/null 2>&1
    local tries=0
    while [ -e "$E2E_DIR" ] && [ "$tries" -lt 40 ]; do
        rm -rf "$E2E_DIR" 2>/dev/null
        tries=$((tries + 1))
        [ -e "$E2E_DIR" ] && sleep 0.05
    done
    E2E_SOCK=""
    E2E_DIR=""
}

check_exit_screen 80 0
check_exit_screen 132 26
echo "PASS"
