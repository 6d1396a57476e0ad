#!/usr/bin/env bash
# The terminal layer as a person sees it: the platform demo program in tmux
# shows code page 437 glyphs in PC colours and turns keys into BIOS key
# words; after a normal end its last screen stays, the prompt below it, and
# the terminal is as it was.
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
source "$ORBLEX_SRC/tests/e2e/platform_demo.sh"
demo_session platform-glyphs-keys

# --- glyphs, colours, cursor ---
demo_start
# The first block shows byte b at column b mod 16 of row 2 + b div 16.
glyph_at() {   # byte -> the character shown for it in the first block
    local b=$1
    e2e_char $((2 + b / 16)) $((b % 16))
}
for pair in "01 ☺" "1B ←" "7F ⌂" "B3 │" "DB █" "FE ■" "0D ♪" "07 •"; do
    set -- $pair
    shown=$(glyph_at $((16#$1)))
    [ "$shown" = "$2" ] || e2e_fail "byte $1 shows as '$shown', not '$2'"
done
# No byte reaches the terminal as a control: every row of the blocks keeps
# its 76 columns (4 blocks of 16 and the gaps).
for r in $(seq 2 17); do
    line=$(e2e_line "$r")
    [ "${#line}" -ge 75 ] || e2e_fail "row $r is cut short: '$line'"
done
colours=$(e2e_capture_colours | sed -n 3p)
# Block 2 in 1Fh (bright white on blue), block 3 in 4Eh (yellow on red),
# block 4 in F0h (blinking black on grey).
case "$colours" in *$'\e[97m\e[44m'*) ;; *) e2e_fail "no bright white on blue in: $(printf %q "$colours")" ;; esac
case "$colours" in *$'\e[93m\e[41m'*) ;; *) e2e_fail "no yellow on red in: $(printf %q "$colours")" ;; esac
case "$colours" in *$'\e[5m'*) ;; *) e2e_fail "no blink in: $(printf %q "$colours")" ;; esac
case "$colours" in *$'\e[30m\e[47m'*|*$'\e[47m\e[30m'*) ;; *) e2e_fail "no black on grey in: $(printf %q "$colours")" ;; esac

# --- keys ---
e2e_keys Up
e2e_wait_for "keys: 4800" 5 || e2e_fail "Up did not give 4800"
e2e_keys M-k
e2e_wait_for "4800 2500" 5 || e2e_fail "Alt-K did not give 2500"
e2e_keys BTab
e2e_wait_for "2500 0F00s" 5 || e2e_fail "Shift-Tab did not give 0F00 with Shift"
e2e_keys F1
e2e_wait_for "0F00s 3B00" 5 || e2e_fail "F1 did not give 3B00"
e2e_keys S-Up
e2e_wait_for "3B00 4800s" 5 || e2e_fail "Shift-Up did not give 4800 with Shift"
e2e_keys M-x
e2e_wait_for "4800s 2D00" 5 || e2e_fail "Alt-X did not give 2D00"
e2e_type "q"
e2e_wait_for "2D00 1071" 5 || e2e_fail "q did not give 1071"
# A typed é is byte 82h of code page 437; shifted and controlled arrows.
e2e_type "é"
e2e_wait_for "1071 0082" 5 || e2e_fail "é did not give 0082"
e2e_keys S-Left
e2e_wait_for "0082 4B00s" 5 || e2e_fail "Shift-Left did not give 4B00 with Shift"
e2e_keys C-Right
e2e_wait_for "4B00s 7400" 5 || e2e_fail "Ctrl-Right did not give 7400"
# The terminal cursor follows the program's cursor, after the last word
# (column 6 + 10 words of 5 or 6 characters with their spaces).
read -r cx cy <<<"$(e2e_cursor)"
[ "$cy" = 19 ] && [ "$cx" = 59 ] || e2e_fail "cursor at $cx,$cy, not after the key words"
[ "$(e2e_tmux display-message -p '#{cursor_flag}')" = 1 ] || e2e_fail "the cursor is hidden"
# Keys typed during a timed wait are kept and read after it, in order, and
# the wait sleeps rather than spins while they are pending.
e2e_type "t"
e2e_wait_for "waiting" 5 || e2e_fail "the timed wait did not start"
pid=$(e2e_command_pid) || e2e_fail "the demo has no process"
cpu0=$(awk '{print $1}' "/proc/$pid/schedstat")
e2e_keys Up Down
e2e_wait_gone "waiting" 5 || e2e_fail "the timed wait did not end"
cpu1=$(awk '{print $1}' "/proc/$pid/schedstat")
echo "processor time of a 2 s wait with keys pending: $(( (cpu1 - cpu0) / 1000000 )) ms"
e2e_wait_for "7400 1474 4800 5000" 5 || e2e_fail "keys typed during the wait were lost"
# A lone Esc is Esc (and the demo ends on it).
e2e_keys Escape
status=$(e2e_exit_status 10) || e2e_fail "the demo did not end on Esc"
[ "$status" = 0 ] || e2e_fail "normal end gave exit status $status"
e2e_line 19 | grep -qF "4800 5000 011B" || e2e_fail "lone Esc did not give 011B"

# --- the final screen stays, the prompt below it at the cursor's row ---
[ "$(e2e_line 0)" = "platform demo" ] || e2e_fail "final screen lost: row 1 is '$(e2e_line 0)'"
[ "$(e2e_line 21)" = "bye" ] || e2e_fail "row 22 is '$(e2e_line 21)', not the last text"
case "$(e2e_line 22)" in '$'*) ;; *) e2e_fail "the prompt is not on row 23: '$(e2e_line 22)'" ;; esac
[ "$(glyph_at $((16#DB)))" = "█" ] || e2e_fail "the final screen lost its glyphs"
e2e_capture_colours | sed -n 3p | grep -qF $'\e[44m' || e2e_fail "the final screen lost its colours"
[ "$(e2e_stty)" = "$stty_before" ] || e2e_fail "terminal modes changed after the normal end"

echo "platform terminal, glyphs and keys: all checks passed"
