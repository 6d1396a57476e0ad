#!/usr/bin/env bash
# The history of the issues in the browser, on seven weekly issues this
# test writes of one net: node 3 is listed, its sysop changes, it gets IBN,
# goes Down, is removed and listed again; in the last week node 1 moves to
# another town and net 200 appears with a node. Tab on 1:100/3 shows the
# card with every issue in which the node changed; W lists what changed
# from the week before (title with the issues and the counts, a heading per
# net), Right opens the entry's net with the bar on it, Left comes back,
# Left again to where W was pressed; W in the level opens the box of two
# issues, which compares any two.
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"

e2e_start browser-history 80 25

home="$E2E_DIR/home"
mkdir -p "$home"
dates=("January 5" "January 12" "January 19" "January 26" "February 2" "February 9" "February 16")
zone='Zone,1,Test_Zone,Somewhere,Zed_Coordinator,1-555-0000,9600,CM'
host='Host,100,Test_Net,Town,Nell_Host,1-555-1000,9600,CM'
one=',1,First_BBS,Town,Ann_One,1-555-1001,9600,CM,XA'
# week N LINE...: the issue of week N (0 to 6), day number 5 + 7 N.
week() {
    local w=$1 day=$((5 + 7 * $1))
    shift
    printf '%s\r\n' ";A Test Network Nodelist for Friday, ${dates[$w]}, 1990 -- Day number $day" "$@" \
        > "$home/$(printf 'NODELIST.%03d' "$day")"
}
week 0 "$zone" "$host" "$one"
week 1 "$zone" "$host" "$one" ',3,Third_BBS,Town,Cy_Three,1-555-1003,9600,CM'
week 2 "$zone" "$host" "$one" ',3,Third_BBS,Town,Dee_Three,1-555-1003,9600,CM'
week 3 "$zone" "$host" "$one" ',3,Third_BBS,Town,Dee_Three,1-555-1003,9600,CM,IBN'
week 4 "$zone" "$host" "$one" 'Down,3,Third_BBS,Town,Dee_Three,1-555-1003,9600,CM,IBN'
week 5 "$zone" "$host" "$one"
week 6 "$zone" "$host" ',1,First_BBS,City,Ann_One,1-555-1001,9600,CM,XA' \
    ',3,Third_BBS,Town,Dee_Three,1-555-1003,9600,CM,IBN' \
    'Host,200,Other_Net,Elsewhere,Olga_Host,1-555-2000,9600,CM' \
    ',7,Seventh_BBS,Elsewhere,Sam_Seven,-Unpublished-,300,CM'
printf 'NODELIST %s/NODELIST.* testnet\r\n' "$home" > "$home/orblex.cfg"

e2e_run "ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex' 1:100/3"
if e2e_wait_for "Totals" 60; then e2e_keys Space; fi
e2e_wait_for "Morvane nodelist lookup" 30 || e2e_fail "the browser did not open"
e2e_wait_address "1:100/3.0@testnet"

# ---- the card's history ------------------------------------------------------

e2e_keys Tab
e2e_wait_for "History" 10 || e2e_fail "the card shows no history: $(e2e_capture)"
e2e_keys End
e2e_wait_for "1990-02-16, day 47  relisted: Node, Third BBS, Town, Dee Three" 5 ||
    e2e_fail "the card's last row is not the node listed again: $(e2e_capture)"
card="$(e2e_capture)"
# Oldest first, each issue named by its date and day number.
expected='1990-01-12, day 12  listed: Node, Third BBS, Town, Cy Three
1990-01-19, day 19  sysop: Cy Three -> Dee Three
1990-01-26, day 26  flags: +IBN
1990-02-02, day 33  kind: Node -> Down
1990-02-09, day 40  removed
1990-02-16, day 47  relisted: Node, Third BBS, Town, Dee Three
kind: Down -> Node'
got="$(printf '%s\n' "$card" | sed -n '/│History  *│/,/Esc Close/p' | sed '1d;$d' |
    sed 's/^│ │//; s/ *│ │$//; s/^ *//')"
[ "$got" = "$expected" ] || e2e_fail "the card's history is not the node's weeks:
$got"
e2e_keys Escape
e2e_wait_gone "Esc Close" 5 || e2e_fail "Esc did not close the card"

# An unchanged node says so in one line.
e2e_keys Up
e2e_wait_address "1:100/1.0@testnet"
e2e_keys Up
e2e_wait_address "1:100/0.0@testnet"
e2e_keys Tab
e2e_wait_for "unchanged in all 7 issues held" 10 || e2e_fail "the host's card does not say it never changed: $(e2e_capture)"
e2e_keys Escape
e2e_wait_gone "unchanged in all" 5 || e2e_fail "Esc did not close the host's card"
e2e_keys Down Down
e2e_wait_address "1:100/3.0@testnet"

# ---- W: what changed from the week before -------------------------------------

e2e_keys w
e2e_wait_for "┤ day 40 to 47: 3 listed, 1 changed ├" 10 || e2e_fail "W shows no changes titled by the issues and counts: $(e2e_capture)"
rows="$(e2e_capture | sed -n '7,12p' | sed 's/^│ //; s/ *│$//')"
expected='Net 1:100
  1:100/1             changed   location: Town -> City
  1:100/3             relisted  Node, Third BBS, Town, Dee Three
Net 1:200
  1:200/0             listed    Net, Other Net, Elsewhere, Olga Host
  1:200/7             listed    Node, Seventh BBS, Elsewhere, Sam Seven'
[ "$rows" = "$expected" ] || e2e_fail "the changes are not grouped by net:
$rows"
e2e_wait_address "1:100/0@testnet"
# The details name the change and the two issues.
e2e_wait_for "Net 1:100: 2 changes from 1990-02-09, day 40 to 1990-02-16, day 47" 5 ||
    e2e_fail "the details of a net's heading: $(e2e_capture)"
# A wider screen names both issues whole.
e2e_tmux resize-window -x 132 -y 25
e2e_wait_for "┤ 1990-02-09, day 40 to 1990-02-16, day 47: 2 listed, 1 listed again, 1 changed ├" 10 ||
    e2e_fail "at 132 columns the title does not name the issues whole: $(e2e_capture)"
e2e_tmux resize-window -x 80 -y 25
e2e_wait_for "┤ day 40 to 47: 3 listed, 1 changed ├" 10 || e2e_fail "the title after the resize: $(e2e_capture)"

# Right on node 7 of the new net: that net, the bar on it; Left: the changes.
e2e_keys End
e2e_wait_address "1:200/7.0@testnet"
e2e_wait_for "1:200/7 listed from 1990-02-09, day 40 to 1990-02-16, day 47" 5 || e2e_fail "the details of a row: $(e2e_capture)"
e2e_keys Right
e2e_wait_for "testnet, NODELIST.047 of 1990-02-16" 10 || e2e_fail "Right opened no net: $(e2e_capture)"
e2e_wait_address "1:200/7.0@testnet"
e2e_capture | grep -F "Sam Seven" >/dev/null || e2e_fail "the net of 1:200/7 does not show its node"
e2e_keys Left
e2e_wait_for "┤ day 40 to 47: 3 listed, 1 changed ├" 10 || e2e_fail "Left did not come back to the changes"
e2e_wait_address "1:200/7.0@testnet"

# ---- the box of two issues -----------------------------------------------------

e2e_keys w
e2e_wait_for "Compare two issues" 10 || e2e_fail "W in the changes opened no box: $(e2e_capture)"
e2e_wait_for "Enter Compare from" 5 || e2e_fail "the box does not say what Enter takes"
e2e_capture | grep -F "1990-01-05, day 5    NODELIST.005" >/dev/null || e2e_fail "the box does not list the issues: $(e2e_capture)"
# The bar starts on the older issue (day 40): three up is day 19.
e2e_keys Up Up Up Enter
e2e_wait_for "Enter Compare with" 5 || e2e_fail "Enter took no issue to compare from"
e2e_capture | grep -E "1990-01-19, day 19 +NODELIST.019 +from" >/dev/null || e2e_fail "day 19 is not marked: $(e2e_capture)"
# The bar is on the newer issue (day 47) now.
e2e_keys Enter
e2e_wait_for "┤ day 19 to 47: 2 listed, 2 changed ├" 10 || e2e_fail "the box did not compare day 19 with day 47: $(e2e_capture)"
e2e_capture | grep -F "1:100/3             changed   flags: +IBN" >/dev/null || e2e_fail "day 19 to 47: node 3 got IBN"
# Esc in the box changes nothing.
e2e_keys w
e2e_wait_for "Compare two issues" 10 || e2e_fail "no box the second time"
e2e_keys Escape
e2e_wait_gone "Compare two issues" 5 || e2e_fail "Esc did not close the box"
e2e_capture | grep -F "┤ day 19 to 47: 2 listed, 2 changed ├" >/dev/null || e2e_fail "Esc in the box changed the level"

# Left: where W was first pressed, the nodes of net 100.
e2e_keys Left
e2e_wait_for "testnet, NODELIST.047 of 1990-02-16" 10 || e2e_fail "Left did not leave the changes"
e2e_wait_address "1:100/3.0@testnet"

# ---- F1 names the key ---------------------------------------------------------------
e2e_capture | grep -F "W Diff" >/dev/null || e2e_fail "the key row does not name W"
e2e_keys F1
e2e_wait_for "The browser" 10 || e2e_fail "F1 opened no help"
e2e_keys PgDn
e2e_wait_for "what changed from the issue before the one in" 10 || e2e_fail "F1 does not list W: $(e2e_capture)"
e2e_keys Escape
e2e_keys Escape
[ "$(e2e_exit_status 10)" = 0 ] || e2e_fail "the browser did not end with exit code 0"
echo "PASS"
