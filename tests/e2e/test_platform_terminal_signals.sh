#!/usr/bin/env bash
# The terminal layer's ways out as a person sees them: Ctrl-C, a fatal
# stop, SIGTERM and SIGHUP, waiting or busy, each give the terminal back as
# it was with the exit status of the way out; Ctrl-Z suspends with the
# terminal given back, fg and a resize draw the screen again.
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
source "$ORBLEX_SRC/tests/e2e/platform_demo.sh"
demo_session platform-signals

# --- Ctrl-C: at once, "^C", exit 255, terminal restored ---
demo_start
e2e_keys C-c
status=$(e2e_exit_status 10) || e2e_fail "Ctrl-C did not end the demo"
[ "$status" = 255 ] || e2e_fail "Ctrl-C gave exit status $status"
e2e_capture | grep -qx '\^C' || e2e_fail "no ^C line after Ctrl-C"
e2e_capture | grep -qF "platform demo" && e2e_fail "the screen was kept after Ctrl-C"
[ "$(e2e_stty)" = "$stty_before" ] || e2e_fail "terminal modes changed after Ctrl-C"

# --- a fatal stop: terminal restored, its one line, its exit code ---
demo_start
e2e_type "f"
status=$(e2e_exit_status 10) || e2e_fail "the fatal stop did not end the demo"
[ "$status" = 101 ] || e2e_fail "the fatal stop gave exit status $status"
e2e_capture | grep -qx "Runtime error 101 at DemoWrite." || e2e_fail "no runtime error line"
e2e_capture | grep -qF "platform demo" && e2e_fail "the screen was kept after a fatal stop"
[ "$(e2e_stty)" = "$stty_before" ] || e2e_fail "terminal modes changed after a fatal stop"

# --- SIGTERM while waiting ---
demo_start
pid=$(e2e_command_pid) || e2e_fail "the demo has no process"
kill -TERM "$pid"
status=$(e2e_exit_status 10) || e2e_fail "SIGTERM did not end the demo"
[ "$status" = 143 ] || e2e_fail "SIGTERM gave exit status $status"
[ "$(e2e_stty)" = "$stty_before" ] || e2e_fail "terminal modes changed after SIGTERM"
e2e_tmux display-message -p '#{alternate_on}' | grep -qx 0 || e2e_fail "still on the alternate screen after SIGTERM"

# --- Ctrl-C and SIGHUP while the program is busy (not waiting) ---
demo_busy
e2e_keys C-c
status=$(e2e_exit_status 10) || e2e_fail "Ctrl-C did not end the busy demo"
[ "$status" = 255 ] || e2e_fail "Ctrl-C while busy gave exit status $status"
e2e_capture | grep -qx '\^C' || e2e_fail "no ^C line after Ctrl-C while busy"
[ "$(e2e_stty)" = "$stty_before" ] || e2e_fail "terminal modes changed after Ctrl-C while busy"
demo_busy
pid=$(e2e_command_pid) || e2e_fail "the demo has no process"
kill -HUP "$pid"
status=$(e2e_exit_status 10) || e2e_fail "SIGHUP did not end the busy demo"
[ "$status" = 129 ] || e2e_fail "SIGHUP while busy gave exit status $status"
[ "$(e2e_stty)" = "$stty_before" ] || e2e_fail "terminal modes changed after SIGHUP"
e2e_tmux display-message -p '#{alternate_on}' | grep -qx 0 || e2e_fail "still on the alternate screen after SIGHUP"

# --- Ctrl-Z suspends with the terminal restored; fg repaints ---
e2e_type "clear"; e2e_keys Enter
e2e_type "$DEMO"; e2e_keys Enter
e2e_wait_for "platform demo" 10 || e2e_fail "the demo did not start"
e2e_keys Up
e2e_wait_for "keys: 4800" 5 || e2e_fail "Up did not give 4800"
e2e_keys C-z
e2e_wait_for "Stopped" 10 || e2e_fail "Ctrl-Z did not suspend the demo"
[ "$(e2e_stty)" = "$stty_before" ] || e2e_fail "terminal modes not restored while suspended"
e2e_run "fg"
e2e_wait_for "keys: 4800" 10 || e2e_fail "the screen was not drawn again after fg"
e2e_keys Down
e2e_wait_for "4800 5000" 5 || e2e_fail "keys lost after fg"

# --- a terminal too small for the screen shows one centred line asking for
# more, and the screen comes back when it grows ---
e2e_tmux resize-window -x 60 -y 20
e2e_wait_for "Please make the terminal at least 80 x 24" 5 || e2e_fail "no request for a larger terminal"
[ "$(e2e_line 9)" = "         Please make the terminal at least 80 x 24" ] || e2e_fail "the request is not centred"
e2e_capture | grep -qF "platform demo" && e2e_fail "the screen is shown in a terminal too small for it"
e2e_tmux resize-window -x 80 -y 25
e2e_wait_for "4800 5000" 5 || e2e_fail "not drawn again after growing"
e2e_keys Escape
status=$(e2e_exit_status 10) || e2e_fail "the demo did not end after fg"
[ "$status" = 0 ] || e2e_fail "exit status $status after fg"
[ "$(e2e_stty)" = "$stty_before" ] || e2e_fail "terminal modes changed after suspend and resume"

echo "platform terminal, signals and restore: all checks passed"
