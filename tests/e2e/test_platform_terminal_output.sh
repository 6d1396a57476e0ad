#!/usr/bin/env bash
# The terminal layer's output and the terminal's surroundings: what a bar
# move and a repaint send, a start in a terminal smaller than 80 x 24 (the
# request for a larger one, keys dropped, until it grows), a shell
# that exported LINES and COLUMNS before the window was resized, and a
# terminal description whose strings carry delay marks (vt100).
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
source "$ORBLEX_SRC/tests/e2e/platform_demo.sh"
demo_session platform-output

# --- bytes sent: a bar move and a full repaint ---
e2e_run "ORBLEX_DEMO_STATS='$E2E_DIR/stats' $DEMO --measure"
e2e_wait_for "platform demo" 10 || e2e_fail "the measuring demo did not start"
stats=$(cat "$E2E_DIR/stats")
echo "terminal output: $stats"
read -r bar full none <<<"$(sed -E 's/bar move ([0-9]+) bytes; full repaint ([0-9]+) bytes; no change ([0-9]+) bytes.*/\1 \2 \3/' "$E2E_DIR/stats")"
[ "$none" = 0 ] || e2e_fail "presenting an unchanged screen sent $none bytes"
[ "$bar" -gt 0 ] && [ "$bar" -lt $((full / 8)) ] || e2e_fail "a bar move cost $bar bytes against $full for the whole screen"
pid=$(e2e_command_pid) || e2e_fail "the demo has no process"
t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
sleep 2
t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
echo "idle processor time over 2 s: $((t1 - t0)) ticks"
e2e_keys Escape
e2e_exit_status 10 >/dev/null || e2e_fail "the measuring demo did not end"

# --- stale LINES and COLUMNS: the screen is the terminal's real size ---
demo_start LINES=20 COLUMNS=70
e2e_wait_for "keys:" 5 || e2e_fail "no key row"
row=$(e2e_line 3)
block="►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
[ "$row" = "$block    $block    $block    $block" ] || e2e_fail "row 4 is not the four glyph blocks of 80 columns: '$row'"
[ "$(e2e_line 19 | cut -c1-5)" = "keys:" ] || e2e_fail "the key row is not row 20"
[ "$(e2e_cursor)" = "6 19" ] || e2e_fail "cursor at $(e2e_cursor), not after 'keys:'"
e2e_keys Escape
status=$(e2e_exit_status 10) || e2e_fail "the demo did not end"
[ "$status" = 0 ] || e2e_fail "exit status $status"

# --- delay marks never reach the screen as text ---
if infocmp vt100 >/dev/null 2>&1; then
    demo_start TERM=vt100
    e2e_keys Escape
    status=$(e2e_exit_status 10) || e2e_fail "the vt100 demo did not end"
    [ "$status" = 0 ] || e2e_fail "vt100 exit status $status"
    e2e_capture | grep -qF '$<' && e2e_fail "delay marks shown in the final screen"
    [ "$(e2e_line 21)" = "bye" ] || e2e_fail "vt100 final screen: row 22 is '$(e2e_line 21)'"
    case "$(e2e_line 22)" in '$'*) ;; *) e2e_fail "vt100: the prompt is not on row 23" ;; esac

    # Ctrl-C while busy: the handler's prepared bytes, without the marks.
    demo_busy TERM=vt100
    e2e_keys C-c
    status=$(e2e_exit_status 10) || e2e_fail "Ctrl-C did not end the busy vt100 demo"
    [ "$status" = 255 ] || e2e_fail "Ctrl-C gave $status"
    e2e_capture | grep -qF '$<' && e2e_fail "delay marks shown after Ctrl-C"
    # (vt100 has no alternate screen: the program's screen stays, "^C" at its cursor.)
    e2e_capture | grep -qF '^C' || e2e_fail "no ^C after Ctrl-C on vt100"
fi

# --- a start in a terminal smaller than 80 x 24: the request until it grows ---
e2e_tmux resize-window -x 70 -y 20
sleep 0.2
e2e_type "clear"; e2e_keys Enter
e2e_run "$DEMO"
e2e_wait_for "Please make the terminal at least 80 x 24" 5 || e2e_fail "no request for a larger terminal at the start"
e2e_capture | grep -qF "platform demo" && e2e_fail "the screen is shown in a terminal too small for it"
# A key typed meanwhile is dropped.
e2e_type "x"
sleep 0.3
[ -f "$E2E_DIR/status" ] && e2e_fail "the demo ended in a small terminal"
e2e_tmux resize-window -x 80 -y 24
e2e_wait_for "platform demo" 5 || e2e_fail "the screen did not come once the terminal grew"
sleep 0.3
[ "$(e2e_line 19 | sed 's/ *$//')" = "keys:" ] || e2e_fail "the key typed while the terminal was too small was kept: '$(e2e_line 19)'"
e2e_keys Escape
status=$(e2e_exit_status 10) || e2e_fail "the demo did not end after a small start"
[ "$status" = 0 ] || e2e_fail "a small start gave exit status $status"
[ "$(e2e_stty)" = "$stty_before" ] || e2e_fail "terminal modes changed after a small start"

echo "platform terminal, output and surroundings: all checks passed"
