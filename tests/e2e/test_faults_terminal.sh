#!/usr/bin/env bash
# Control bytes in a nodelist's fields (escape sequences that would set the
# window title, clear the screen, leave the alternate screen, hide the
# cursor, reset the terminal or ask it for a report) are shown as their code
# page 437 glyphs in the zone, net and node lists and in the detail rows,
# and the terminal's state (title, settings, modes) is the same afterwards.
set -euo pipefail
BIN="${ORBLEX_BIN:?}/orblex"
[ -x "$BIN" ] || { echo "orblex not built"; exit 1; }
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
e2e_start faults-terminal 80 25
e2e_type "unset HISTFILE"; e2e_keys Enter
home="$E2E_DIR/home"
mkdir -p "$home"
list="$home/HOSTILE.001"
{
  printf 'Zone,1,\033]2;pwned\007,Here,\033[2J\033[?1049l,1-555-0100,9600,CM\r\n'
  printf 'Host,100,\033[31mRed\033[0m,\033c,\007\010\177_Bell,1-555-0101,9600,\033]0;flag\007\r\n'
  printf ',1,\016\017Shift,\033[?25l,\033[6n_Query,49-30-5550000,9600,\033P+q\033\\,\033[?1000h\r\n'
  printf ',2,Plain_BBS,Town,Polly_Plain,49-30-5550001,2400,CM\r\n'
} >"$list"
printf 'NODELIST %s\r\n' "$list" >"$home/orblex.cfg"
ORBLEX_HOME="$home/" "$BIN" --compile >/dev/null

modes() { e2e_tmux display -p '#{pane_title}|#{alternate_on}|#{cursor_flag}|#{insert_flag}|#{keypad_cursor_flag}|#{keypad_flag}|#{mouse_any_flag}|#{wrap_flag}|#{origin_flag}'; }
title_before=$(e2e_tmux display -p '#{pane_title}')
modes_before=$(modes)
stty_before=$(e2e_stty) || e2e_fail "cannot read the terminal settings"

# Without the mouse, so that a mode a field might switch on stays visible
# (the browser switches mouse reporting on itself where the terminal has it).
e2e_run "ORBLEX_NO_MOUSE=1 ORBLEX_HOME='$home/' '$BIN'"
e2e_wait_for "Morvane nodelist lookup" 10 || e2e_fail "the browser did not open"
# ESC shows as ←, BEL as •, BS as ◘, DEL as ⌂, SO as ♫, SI as ☼.
e2e_wait_for "←]2;pwned•" 5 || e2e_fail "the zone's system name is not shown as glyphs"
e2e_wait_for "←[2J←[?1049l" 5 || e2e_fail "the zone's sysop name is not shown as glyphs"
sleep 1   # the detail rows of the zone
e2e_wait_for "Morvane nodelist lookup" 1 || e2e_fail "the screen was cleared by a name"
[ "$(e2e_tmux display -p '#{pane_title}')" = "$title_before" ] || e2e_fail "a name set the window title"
[ "$(e2e_tmux display -p '#{alternate_on}')" = 1 ] || e2e_fail "a name left the alternate screen"

e2e_keys Right
e2e_wait_for "←[31mRed←[0m" 5 || e2e_fail "the net's system name is not shown as glyphs"
e2e_wait_for "•◘⌂ Bell" 5 || e2e_fail "the net's sysop name is not shown as glyphs"
e2e_keys Down
sleep 1
e2e_keys Right
e2e_wait_for "♫☼Shift" 5 || e2e_fail "the node's system name is not shown as glyphs"
e2e_wait_for "←[6n Query" 5 || e2e_fail "the node's sysop name is not shown as glyphs"
e2e_keys Down
sleep 1   # the detail rows: location ←[?25l, flags ←P+q←\ and ←[?1000h
e2e_wait_for "←[?25l" 5 || e2e_fail "the node's location is not shown as glyphs"
e2e_wait_for "←P+q←\\" 5 || e2e_fail "the node's flags are not shown as glyphs"
e2e_capture >"$E2E_DIR/screen"
[ "$(e2e_tmux display -p '#{pane_title}')" = "$title_before" ] || e2e_fail "a field set the window title"
[ "$(e2e_tmux display -p '#{mouse_any_flag}')" = 0 ] || e2e_fail "a field turned mouse reporting on"
grep -qF "Morvane nodelist lookup" "$E2E_DIR/screen" || e2e_fail "a field cleared the screen"

e2e_keys Left Left Escape
status=$(e2e_exit_status 10) || e2e_fail "the browser did not end"
[ "$status" -eq 0 ] || e2e_fail "exit code $status"
stty_after=$(e2e_stty) || e2e_fail "cannot read the terminal settings afterwards"
[ "$stty_before" = "$stty_after" ] || e2e_fail "terminal settings differ: $stty_before / $stty_after"
modes_after=$(modes)
[ "$modes_before" = "$modes_after" ] || e2e_fail "terminal modes differ: $modes_before / $modes_after"
# No report request reached the terminal: nothing was typed back into the shell.
e2e_type "echo typed-back:"; e2e_keys Enter
sleep 0.3
! e2e_capture | grep -E 'typed-back:.+' >/dev/null || e2e_fail "the terminal answered a request from a name"
echo "control bytes in names, system names, locations and flags shown as glyphs; title, settings and modes unchanged"
