#!/usr/bin/env bash
# The browser's keys as a person meets them in a real terminal: the key row
# names F1 and the order the list is sorted in; typing a number moves the
# bar to the entry of that number at each level (no box opens); S sorts by
# sysop and the bar stays on its node, the key row saying "by sysop"; a
# digit after another key starts a new number, one that no number goes on
# with is not taken; F1 lists the digits.
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"

e2e_start browser-keys 80 25

home="$E2E_DIR/home"
mkdir -p "$home"
nodelist="$E2E_DIR/NODELIST.122"
printf '%s\r\n' \
    ';A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 00000' \
    'Zone,1,North_Zone,Boston_MA,Nora_North,1-617-555-0100,9600,CM' \
    'Zone,2,Euro_Zone,Amsterdam,Erik_Euro,31-20-5550000,9600,CM' \
    'Host,291,Low_Net,Gent,Gert_Host,32-9-5550000,9600,CM' \
    'Host,292,Mid_Net,Antwerpen,Anna_Host,32-3-5550000,9600,CM' \
    ',1,First_Box,Antwerpen,Bob_First,32-3-5550001,9600,CM' \
    'Hub,800,Hub_Box,Antwerpen,Hanna_Hub,32-3-5550002,9600,CM' \
    ',854,Glacier_Box,Mortsel,Aaron_Glacier,32-3-5550003,9600,CM' \
    ',855,Last_Box,Mortsel,Jan_Last,32-3-5550004,9600,CM' \
    'Zone,3,Oz_Zone,Sydney,Olivia_Oz,61-2-5550000,9600,CM' > "$nodelist"
printf 'NODELIST %s\r\n' "$nodelist" > "$home/orblex.cfg"

# The text of the address box, and of the key row on the bottom frame.
key_row() { e2e_line 24; }

e2e_run "ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex'"
if e2e_wait_for "Totals" 20; then e2e_keys Space; fi
e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "the browser did not open"
e2e_wait_address "1:1/0" "the zone list"
key_row | grep -qF "F1 Help" || e2e_fail "the key row does not name F1"
key_row | grep -qF "S Sort: by number" || e2e_fail "the key row does not say the list is sorted by number"
key_row | grep -qF "0-9 Go to number" || e2e_fail "the key row does not name the digits"

# ---- a number typed at each level -------------------------------------------
e2e_type 2
e2e_wait_address "2:2/0" "2 typed at the zones"
e2e_keys Right
e2e_wait_for "(NC292)" 10 || e2e_fail "the nets of zone 2 did not appear"
e2e_type 292
e2e_wait_address "2:292/0" "292 typed at the nets"
e2e_keys Right
e2e_wait_address "2:292/0.0" "the nodes of net 292"
e2e_type 854
e2e_wait_address "2:292/854.0" "854 typed at the nodes"
e2e_check '! e2e_capture | grep -qF "Go to address"' "typing a number opened the address box"

# ---- S: by sysop, the bar still on node 854, now the first row ----------------
e2e_keys S
e2e_wait_for "S Sort: by sysop" 10 || e2e_fail "the key row does not say the list is sorted by sysop"
e2e_wait_address "2:292/854.0" "the bar stays on node 854"
e2e_line 6 | grep -qF "Aaron Glacier" || e2e_fail "node 854's sysop does not head the list sorted by sysop"

# ---- after another key, a digit starts a new number ---------------------------
e2e_type 1
e2e_wait_address "2:292/1.0" "1 typed after S"
# No node's number begins with 15: the 5 is not taken, and Down goes on
# from node 1 to the next sysop's, Hanna's hub 800.
e2e_type 5
e2e_keys Down
e2e_wait_address "2:292/800.0" "Down after 1 and 5"

# ---- F1 lists the digits -------------------------------------------------------
e2e_keys F1
e2e_wait_for "0-9              the entry of that number" 10 || e2e_fail "F1 does not list the digits"
e2e_keys Escape
e2e_wait_gone " Keys " 10 || e2e_fail "the help did not close"
e2e_keys Escape
e2e_wait_gone "Morvane nodelist lookup" 10 || e2e_fail "Esc did not end the browser"
status="$(e2e_exit_status 10)" || e2e_fail "the program did not end"
[ "$status" = 0 ] || e2e_fail "exit status $status after Esc"
echo "PASS"
