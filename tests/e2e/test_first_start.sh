#!/usr/bin/env bash
# The first start after --init: the example configuration names nodelists
# that are not there, so after the compile's report the browser has no
# zone to show; it says which configuration file to edit (the one --where
# names) instead of an empty list.
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"
e2e_start first-start 100 25

# A copy of its own, so that no configuration beside the build's program
# is found; the shell's HOME is the test's folder, with no XDG variables.
mkdir -p "$E2E_DIR/bin"
cp "$ORBLEX_BIN/orblex" "$E2E_DIR/bin/orblex"
bin="$E2E_DIR/bin/orblex"
cfg="$E2E_DIR/.config/orblex/orblex.cfg"

e2e_run "'$bin' --init > /dev/null"
[ "$(e2e_exit_status 10)" = 0 ] || e2e_fail "--init failed"
[ -f "$cfg" ] || e2e_fail "--init wrote no $cfg"
e2e_run "'$bin' --where > '$E2E_DIR/where'"
[ "$(e2e_exit_status 10)" = 0 ] || e2e_fail "--where failed"
[ "$(head -1 "$E2E_DIR/where")" = "$cfg" ] || e2e_fail "--where names $(head -1 "$E2E_DIR/where"), not $cfg"

e2e_type "'$bin'"
e2e_keys Enter
e2e_wait_for "No nodelist could be opened. Name your nodelists (NODELIST lines) in" 30 ||
    e2e_fail "no word of the configuration to edit: $(e2e_capture)"
e2e_wait_for "$cfg" 5 || e2e_fail "the configuration file is not named: $(e2e_capture)"
e2e_wait_for "and start orblex again." 5 || e2e_fail "no word of starting again: $(e2e_capture)"
e2e_keys Escape
e2e_wait_for '$' 10 || e2e_fail "the browser did not end on Esc"
exit 0
