# Helpers of the end-to-end scripts that drive the platform demo program;
# source it after lib.sh.
#
# demo_session NAME           e2e_start NAME 80 25, a cleared pane, and
#                             stty_before: `stty -g` of the pane's terminal.
# demo_start [VAR=VALUE...]   Clears the pane, runs the demo (with the
#                             settings given) and waits for its first screen.
# demo_busy [VAR=VALUE...]    demo_start, then "w": the demo is busy and
#                             does not wait for keys.
DEMO="${ORBLEX_BIN:?}/tests/platform_demo_prog"
[ -x "$DEMO" ] || e2e_skip "no platform demo at $DEMO"

demo_start() {
    e2e_type "clear"; e2e_keys Enter
    e2e_run "${*:+$* }$DEMO"
    e2e_wait_for "platform demo" 10 || e2e_fail "the demo${*:+ ($*)} did not start"
}

demo_busy() {
    demo_start "$@"
    e2e_type "w"
    e2e_wait_for "working" 5 || e2e_fail "the demo${*:+ ($*)} did not start working"
}

demo_session() {
    e2e_start "$1" 80 25
    e2e_type "clear"; e2e_keys Enter
    sleep 0.2
    stty_before=$(e2e_stty) || e2e_fail "cannot read stty"
}
