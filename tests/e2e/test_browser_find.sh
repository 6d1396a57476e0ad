#!/usr/bin/env bash
# Finding entries in the browser in a real terminal: G to an address (and
# Left up from there), / and its results as a level (Right into a result's
# net, Left back to the results, Left back to where the search began),
# `orblex ADDRESS`, and `orblex --pick` run by a script whose standard
# output is a pipe or a file: the screen on the terminal, the picked entry
# in the script's variable, nothing and exit 1 after Esc, the terminal given
# back. The nodelist is invented here.
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"
command -v perl >/dev/null || e2e_skip "perl is needed to read the pane's colours"

e2e_start find 80 25

home="$E2E_DIR/home"
mkdir -p "$home"
printf '%s\r\n' \
    ";A Nodelist for Friday" \
    "Zone,1,North_Zone,Boston_MA,Nora_North,1-617-555-0100,9600,CM" \
    "Host,100,Net_100,Boston_MA,Harry_Host,1-617-555-0101,9600,CM" \
    ",1,Node_One,Boston_MA,Olga_Kracht,1-617-555-0102,2400," \
    "Zone,2,Euro_Zone,Amsterdam,Erik_Euro,31-20-5550000,9600,CM" \
    "Host,280,Hamburg_Net,Hamburg,Karl_Host,49-40-5550000,9600,CM,UBOSS:2:280/1027" \
    ",1,Alster_BBS,Hamburg,Yvonne_Alster,49-40-5550001,14400,CM,V32B" \
    ",5,Secret_Box,Hamburg,Moritz_Pvt,-Unpublished-,9600," \
    "Host,281,Kiel_Net,Kiel,Bernd_Kracht,49-431-5550000,9600,CM" \
    $',2,Kiel_Node,Kiel,J\x81rgen_Kiel,49-431-5550001,9600,' \
    "Hub,100,KRACHT_Hub,Kiel,Hans_Hub,49-431-5550002,9600,CM" > "$home/NODELIST.001"
# (the sysop of 2:281/2 has a u-umlaut, code page 437 byte 81h, in his name)
printf 'NODELIST %s\r\n' "$home/NODELIST.001" > "$home/orblex.cfg"
ORBLEX_HOME="$home/" "$ORBLEX_BIN/orblex" --compile > /dev/null || e2e_fail "the compile failed"
orblex="ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex'"

# ---- reading the screen ------------------------------------------------------

backgrounds() { e2e_backgrounds | awk '{ print $2 }'; }
bar_row() {
    local n=0 row=0 bg
    while read -r bg; do
        if [ "$n" -ge 6 ] && [ "$n" -le 23 ] && [ "$bg" != 44 ]; then row=$((n - 5)); break; fi
        n=$((n + 1))
    done < <(backgrounds)
    echo "$row"
}
row_text() { local l; l="$(e2e_line $(($1 + 5)))"; l="${l:2:76}"; echo "${l%"${l##*[! ]}"}"; }
expect() { [ "$1" = "$2" ] || e2e_fail "$3: '$1', expected '$2'"; }

stty_before="$(e2e_stty)" || e2e_fail "cannot read the terminal settings"

# ---- G ---------------------------------------------------------------------

e2e_run "$orblex"
e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "the browser did not open"
e2e_wait_address "1:1/0" "the zone list"
e2e_keys G
e2e_wait_for "Go to address" 10 || e2e_fail "G did not open the address box"
e2e_type "2:281/2"
e2e_wait_for "Address: 2:281/2" 10 || e2e_fail "the typed address is not shown in the box"
e2e_keys Enter
e2e_wait_address "2:281/2.0" "G to 2:281/2"
expect "$(bar_row)" 2 "the bar on node 2 of net 281"
e2e_wait_for "Kiel, Germany" 5 || e2e_fail "the details of 2:281/2 did not appear"
e2e_keys Left
e2e_wait_address "2:281/0" "Left from the net reached by G"
e2e_keys Left
e2e_wait_address "2:2/0" "Left again: the zones"
expect "$(bar_row)" 2 "the bar on zone 2"
# An address the index does not hold: a message, and the view stays.
e2e_keys G
e2e_wait_for "Go to address" 10 || e2e_fail "G did not open the box again"
e2e_type "2:9999/1"
e2e_keys Enter
e2e_wait_for "2:9999/1 is not in the nodelists." 10 || e2e_fail "no message for an address not held"
e2e_keys Space
e2e_wait_gone "is not in the nodelists" 10 || e2e_fail "the message did not close"
e2e_wait_address "2:2/0" "the view after the message"

# ---- / ------------------------------------------------------------------------

e2e_keys /
e2e_wait_for "Search every nodelist" 10 || e2e_fail "/ did not open the search box"
e2e_type "KRACHT"
e2e_keys Enter
e2e_wait_for "Search: KRACHT (3)" 10 || e2e_fail "the search results' title did not appear"
e2e_wait_address "1:100/1" "the first result"
expect "$(row_text 1)" "1:100/1   Olga Kracht  Node One" "result row 1"
expect "$(row_text 2)" "2:281/0   Bernd Kracht Kiel Net   (NC281)" "result row 2"
expect "$(row_text 3)" "2:281/100 Hans Hub     KRACHT Hub (Hub)" "result row 3"
expect "$(row_text 4)" "" "after the last result"
e2e_keys Down Down
e2e_wait_address "2:281/100" "the hub among the results"
e2e_keys Right
e2e_wait_address "2:281/100.0" "Right: the hub's net"
expect "$(bar_row)" 3 "the bar on the hub in its net"
e2e_wait_gone "Search: KRACHT" 5 || e2e_fail "the search title stayed on the net"
e2e_keys Left
e2e_wait_address "2:281/100" "Left: back at the results"
expect "$(bar_row)" 3 "the bar on the hub's result"
e2e_wait_for "Search: KRACHT (3)" 5 || e2e_fail "the results' title did not come back"
e2e_keys Left
e2e_wait_address "2:2/0" "Left: back where the search began"
expect "$(bar_row)" 2 "the bar where it was before the search"
e2e_wait_gone "Search: KRACHT" 5 || e2e_fail "the search title stayed on the zones"

# Fields in /: all must hold; an unknown field is named.
e2e_keys /
e2e_wait_for "Search every nodelist" 10 || e2e_fail "/ did not open the search box for fields"
e2e_type "system:kracht kind:hub"
e2e_keys Enter
e2e_wait_for "(1)" 10 || e2e_fail "the search by fields did not give one result: $(e2e_capture)"
e2e_wait_address "2:281/100" "the hub found by its fields"
e2e_keys Left
e2e_wait_address "2:2/0" "Left after the search by fields"
e2e_keys /
e2e_wait_for "Search every nodelist" 10 || e2e_fail "/ did not open the search box again"
e2e_type "colour:red"
e2e_keys Enter
e2e_wait_for "unknown search field 'colour:'" 10 || e2e_fail "no message for an unknown field: $(e2e_capture)"
e2e_keys Space
e2e_wait_gone "unknown search field" 10 || e2e_fail "the message did not close"
e2e_wait_address "2:2/0" "the view after the message"
e2e_keys Escape
e2e_wait_gone "Morvane nodelist lookup" 10 || e2e_fail "Esc did not end the browser"
expect "$(e2e_exit_status 10)" 0 "the browser's exit status"

# ---- orblex ADDRESS -------------------------------------------------------------

e2e_keys C-l
e2e_run "$orblex 2:280/1027.5"
e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "orblex ADDRESS did not open the browser"
e2e_wait_address "2:280/1027.5" "opened at a point"
expect "$(bar_row)" 3 "the bar on point 5"
e2e_keys Escape
expect "$(e2e_exit_status 10)" 0 "exit status of orblex ADDRESS"
e2e_keys C-l
e2e_run "$orblex 2:28x/1 2> '$E2E_DIR/err'"
expect "$(e2e_exit_status 10)" 2 "exit status for an address with a letter"
grep -q "'2:28x/1' is not a node address" "$E2E_DIR/err" || e2e_fail "no message for an address with a letter"

# ---- --pick ----------------------------------------------------------------------

# Through a pipe: the command's output is read by the shell.
e2e_keys C-l
rm -f "$E2E_DIR/picked"
e2e_type "addr=\$($orblex --pick 2:281/2); printf '%s|%s\\n' \"\$?\" \"\$addr\" > '$E2E_DIR/picked'"
e2e_keys Enter
e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "--pick did not show the browser on the terminal"
e2e_wait_address "2:281/2.0" "--pick at an address"
e2e_keys Enter
waited=0
until [ -s "$E2E_DIR/picked" ]; do
    waited=$((waited + 1))
    [ "$waited" -gt 200 ] && e2e_fail "the script did not get the picked entry"
    sleep 0.05
done
# The address as C copies it and --lookup prints it: a node without ".0".
expect "$(cat "$E2E_DIR/picked")" "0|$(printf 'J\xc3\xbcrgen Kiel\t2:281/2')" "the picked sysop and address"
e2e_wait_gone "Morvane nodelist lookup" 5 || e2e_fail "the browser stayed on the screen"
e2e_capture | grep -q "freeware" && e2e_fail "--pick showed the exit screen"
e2e_terminal_restored "after --pick" "$stty_before"

# --format: the picked entry's line by the template.
e2e_keys C-l
rm -f "$E2E_DIR/picked"
e2e_type "addr=\$($orblex 2:281/100 --pick --format '{address} {system} {phone}'); printf '%s|%s\\n' \"\$?\" \"\$addr\" > '$E2E_DIR/picked'"
e2e_keys Enter
e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "--pick --format did not show the browser"
e2e_wait_address "2:281/100.0" "--pick --format at an address"
e2e_keys Enter
waited=0
until [ -s "$E2E_DIR/picked" ]; do
    waited=$((waited + 1))
    [ "$waited" -gt 200 ] && e2e_fail "the script did not get the formatted pick"
    sleep 0.05
done
expect "$(cat "$E2E_DIR/picked")" "0|2:281/100 KRACHT Hub 49-431-5550002" "the picked entry by the template"
e2e_wait_gone "Morvane nodelist lookup" 5 || e2e_fail "the browser stayed on the screen after --pick --format"

# Esc: nothing printed, exit 1.
e2e_keys C-l
rm -f "$E2E_DIR/picked"
e2e_type "addr=\$($orblex --pick); printf '%s|%s\\n' \"\$?\" \"\$addr\" > '$E2E_DIR/picked'"
e2e_keys Enter
e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "--pick did not open the second time"
e2e_wait_address "1:1/0" "--pick at the zones"
e2e_keys Escape
waited=0
until [ -s "$E2E_DIR/picked" ]; do
    waited=$((waited + 1))
    [ "$waited" -gt 200 ] && e2e_fail "the script did not end after Esc"
    sleep 0.05
done
expect "$(cat "$E2E_DIR/picked")" "1|" "Esc in --pick"

# Ctrl-C: exit 255, and the "^C" goes to the terminal, not into the answer.
e2e_keys C-l
e2e_run "$orblex --pick > '$E2E_DIR/out'"
e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "--pick did not open for Ctrl-C"
e2e_wait_address "1:1/0" "--pick before Ctrl-C"
e2e_keys C-c
expect "$(e2e_exit_status 10)" 255 "exit status of --pick after Ctrl-C"
[ -s "$E2E_DIR/out" ] && e2e_fail "--pick wrote '$(cat "$E2E_DIR/out")' to its answer after Ctrl-C"

# Into a file, after a walk down from the zones.
e2e_keys C-l
e2e_run "$orblex --pick > '$E2E_DIR/out'"
e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "--pick into a file did not show the browser"
e2e_wait_address "1:1/0" "--pick into a file"
e2e_keys Down
e2e_wait_address "2:2/0" "zone 2"
e2e_keys Enter
expect "$(e2e_exit_status 10)" 0 "exit status of --pick after Enter"
expect "$(cat "$E2E_DIR/out")" "$(printf 'Erik Euro\t2:2/0')" "the picked zone in the file"
e2e_terminal_restored "after --pick into a file" "$stty_before"

# Without a controlling terminal there is no screen to show: a message, exit 1.
if command -v setsid >/dev/null; then
    e2e_keys C-l
    e2e_run "setsid -w env ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex' --pick > '$E2E_DIR/out' 2> '$E2E_DIR/err' < /dev/null"
    expect "$(e2e_exit_status 10)" 1 "exit status of --pick without a terminal"
    grep -q "/dev/tty cannot be opened" "$E2E_DIR/err" || e2e_fail "no message for --pick without a terminal"
    [ -s "$E2E_DIR/out" ] && e2e_fail "--pick without a terminal printed something"
fi
echo "PASS"
