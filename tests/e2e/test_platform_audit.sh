#!/usr/bin/env bash
# The terminal layer where the terminal's surroundings are less tidy: a
# shell that exported LINES and COLUMNS before the window was resized, and a
# terminal description whose strings carry delay marks (vt100).
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
DEMO="${ORBLEX_BIN:?}/tests/platform_demo_prog"
[ -x "$DEMO" ] || e2e_skip "no platform demo at $DEMO"

e2e_start platform-audit 80 25
e2e_type "clear"; e2e_keys Enter
sleep 0.2

# --- stale LINES and COLUMNS: the screen is the terminal's real size ---
e2e_run "LINES=20 COLUMNS=70 $DEMO"
e2e_wait_for "platform demo" 10 || e2e_fail "the demo did not start"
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
    e2e_type "clear"; e2e_keys Enter
    e2e_run "TERM=vt100 $DEMO"
    e2e_wait_for "platform demo" 10 || e2e_fail "the demo did not start on vt100"
    e2e_keys Escape
    status=$(e2e_exit_status 10) || e2e_fail "the vt100 demo did not end"
    [ "$status" = 0 ] || e2e_fail "vt100 exit status $status"
    e2e_capture | grep -qF '$<' && e2e_fail "delay marks shown in the final screen"
    [ "$(e2e_line 21)" = "bye" ] || e2e_fail "vt100 final screen: row 22 is '$(e2e_line 21)'"
    case "$(e2e_line 22)" in '$'*) ;; *) e2e_fail "vt100: the prompt is not on row 23" ;; esac

    # Ctrl-C while busy: the handler's prepared bytes, without the marks.
    e2e_type "clear"; e2e_keys Enter
    e2e_run "TERM=vt100 $DEMO"
    e2e_wait_for "platform demo" 10 || e2e_fail "the demo did not start on vt100"
    e2e_type "w"
    e2e_wait_for "working" 5 || e2e_fail "the demo did not start working"
    e2e_keys C-c
    status=$(e2e_exit_status 10) || e2e_fail "Ctrl-C did not end the busy vt100 demo"
    [ "$status" = 255 ] || e2e_fail "Ctrl-C gave $status"
    e2e_capture | grep -qF '$<' && e2e_fail "delay marks shown after Ctrl-C"
    # (vt100 has no alternate screen: the program's screen stays, "^C" at its cursor.)
    e2e_capture | grep -qF '^C' || e2e_fail "no ^C after Ctrl-C on vt100"
fi

echo "platform audit: all checks passed"
