#!/usr/bin/env bash
# The screen mark mode in the browser, in a real terminal: Alt-K shows the
# block in blue on light grey, the arrows move and size it, Esc ends it with
# the browser's screen exactly as before, and the next key reaches the
# browser. The block is where it was left when Alt-K is pressed again.
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"
command -v perl >/dev/null || e2e_skip "perl is needed to read the pane's colours"

e2e_start markmode 80 25

home="$E2E_DIR/home"
mkdir -p "$home"
printf 'NODELIST %s/examples/SAMPLE.*\r\n' "$ORBLEX_SRC" > "$home/orblex.cfg"
# Compile beforehand, so the browser opens at once.
ORBLEX_HOME="$home/" "$ORBLEX_BIN/orblex" --compile >/dev/null 2>&1 || e2e_fail "the compile failed"

# The lines (0-based) of one capture of the pane that show light grey cells
# (SGR 47), as "line:runs" words, each run "first-last" of 0-based columns
# and the runs of a line joined by ","; empty when there are none.
grey_lines() {
    e2e_backgrounds | awk '
        {
            runs = ""; first = -1
            for (i = 1; i <= NF + 1; i++) {
                if (i <= NF && $i == "47") { if (first < 0) first = i - 1; last = i - 1 }
                else if (first >= 0) { runs = runs (runs == "" ? "" : ",") first "-" last; first = -1 }
            }
            if (runs != "") out = out (out == "" ? "" : " ") (NR - 1) ":" runs
        }
        END { print out }'
}

# Waits until the pane shows the block as described by grey_lines.
expect_block() {
    local want="$1" what="$2" tries=0 got
    while :; do
        got="$(grey_lines)"
        [ "$got" = "$want" ] && return 0
        tries=$((tries + 1))
        [ "$tries" -gt 40 ] && e2e_fail "$what: block shown as '$got', expected '$want'"
        sleep 0.05
    done
}

# Waits until the pane stays the same for half a second.
settle() {
    local a b tries=0
    a="$(e2e_capture_colours)"
    while :; do
        sleep 0.5
        b="$(e2e_capture_colours)"
        [ "$a" = "$b" ] && return 0
        a="$b"
        tries=$((tries + 1))
        [ "$tries" -gt 20 ] && e2e_fail "the screen does not settle"
    done
}

e2e_run "ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex'"
e2e_wait_for "Morvane nodelist lookup" 15 || e2e_fail "the browser did not open"
e2e_wait_for "1-416-555-0100" 10 || e2e_fail "the details of zone 1 were not shown"
settle
before="$(e2e_capture_colours)"
plain_before="$(e2e_capture)"
[ -z "$(grey_lines)" ] || e2e_fail "the browser already shows light grey cells"

# Alt-K: the block starts at the top left, one row of 20 cells.
e2e_keys M-k
expect_block "0:0-19" "Alt-K"
e2e_check '[ "$(e2e_capture)" = "$plain_before" ]' "the mark mode changed characters"
e2e_check '[ "$(e2e_cursor)" = "0 0" ]' "the cursor is not on the block's first cell"

e2e_keys Down
expect_block "1:0-19" "Down"
e2e_keys S-Right S-Right
expect_block "1:0-21" "Shift+Right twice"
e2e_keys S-Down
expect_block "1:0-21 2:0-21" "Shift+Down"
e2e_keys Right
expect_block "1:1-22 2:1-22" "Right"
e2e_keys Up Up
expect_block "23:1-22 24:1-22" "Up twice (wrapping to the bottom)"
e2e_keys Down
expect_block "0:1-22 1:1-22" "Down (wrapping to the top)"
e2e_keys End
expect_block "0:58-79 1:58-79" "End"
e2e_keys Home Home
expect_block "0:0-21 1:0-21" "Home twice"
e2e_keys Tab
expect_block "0:10-31 1:10-31" "Tab"
e2e_keys BTab Down
expect_block "1:0-21 2:0-21" "Shift+Tab, Down"
# Alt-K inside the mode is one more key the mode ignores.
e2e_keys M-k
sleep 0.3
expect_block "1:0-21 2:0-21" "Alt-K inside the mode"
e2e_check '[ "$(e2e_capture)" = "$plain_before" ]' "the mark mode changed characters"

# Esc: the browser's screen exactly as it was, colours included.
e2e_keys Escape
tries=0
until [ "$(e2e_capture_colours)" = "$before" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 40 ] && e2e_fail "the screen differs from the browser's after Esc"
    sleep 0.05
done

# The next key goes to the browser: Down moves the bar to zone 2.
e2e_keys Down
e2e_wait_for "2:2/0" 5 || e2e_fail "Down after the mark mode did not reach the browser"
settle

# The block is where it was left.
e2e_keys M-k
expect_block "1:0-21 2:0-21" "Alt-K again"
e2e_keys Enter
expect_block "" "Enter"
e2e_wait_for "2:2/0" 2 || e2e_fail "the browser's screen did not come back after Enter"

e2e_keys Escape
status="$(e2e_exit_status 10)" || e2e_fail "orblex did not end after Esc"
[ "$status" = 0 ] || e2e_fail "exit code $status"

# The pane's shell may still be writing into the scratch folder as the
# server goes, so the folder is removed here, with retries.
e2e_tmux kill-server >/dev/null 2>&1
for _ in $(seq 40); do
    rm -rf "$E2E_DIR" 2>/dev/null
    [ -e "$E2E_DIR" ] || break
    sleep 0.05
done
echo "PASS"
