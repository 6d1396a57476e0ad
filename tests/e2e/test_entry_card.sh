#!/usr/bin/env bash
# The entry card and the clipboard in a real terminal: on the FidoNet
# nodelist of 2 May 2014 (or, without the shared nodelists, a list this
# test writes in its shape) Tab on 2:292/854 opens its card, which shows
# the node's whole INA host and, scrolled to its end, the binkp way in on
# that host; Esc closes it, and C puts the address into the clipboard of
# tmux (set-clipboard on, so the OSC 52 sequence reaches tmux's buffer).
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"

e2e_start entry-card 80 25
e2e_tmux set-option -s set-clipboard on >/dev/null

home="$E2E_DIR/home"
mkdir -p "$home"
nodelist="${ORBLEX_SHARED:-}/nodelists/fidonet-2014/NODELIST.122"
if [ ! -r "$nodelist" ]; then
    nodelist="$E2E_DIR/NODELIST.122"
    host="a-rather-long-host-name-for-a-node.binkp.example.org"
    printf '%s\r\n' \
        ';A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 00000' \
        'Zone,1,North_Zone,Boston_MA,Nora_North,1-617-555-0100,9600,CM' \
        'Zone,2,Euro_Zone,Amsterdam,Erik_Euro,31-20-5550000,9600,CM' \
        'Host,291,Low_Net,Gent,Gert_Host,32-9-5550000,9600,CM' \
        'Host,292,Mid_Net,Antwerpen,Anna_Host,32-3-5550000,9600,CM' \
        ',1,First_Box,Antwerpen,Bob_First,32-3-5550001,9600,CM' \
        "Hub,800,Hub_Box,Antwerpen,Hanna_Hub,32-3-5550002,9600,CM" \
        ",854,Glacier_Box,Mortsel,Ivo_Glacier,32-3-5550003,33600,V34,MO,ICM,XX,IEM:sysop@mail.example.org,INA:$host,IBN,IFT,IMI,PING,TXH" \
        ',855,Last_Box,Mortsel,Jan_Last,32-3-5550004,9600,CM' \
        'Zone,3,Oz_Zone,Sydney,Olivia_Oz,61-2-5550000,9600,CM' > "$nodelist"
fi
printf 'NODELIST %s\r\n' "$nodelist" > "$home/orblex.cfg"

# ---- what the nodelist says -------------------------------------------------

plain() { tr -d '\r' < "$nodelist" | sed -n '/\x1a/q;p'; }
# The zones by number; the nets of zone 2 (its own first) by number; the
# nodes of net 292 (its own line first) by number.
zone_index="$(plain | awk -F, 'toupper($1) == "ZONE" { print $2 + 0 }' | sort -n | grep -n -x 2 | cut -d: -f1)"
net_index="$(plain | awk -F, '
    toupper($1) == "ZONE" { zone = $2 + 0; if (zone == 2) print 2; next }
    zone == 2 && (toupper($1) == "REGION" || toupper($1) == "HOST") { print $2 + 0 }' | sort -n | grep -n -x 292 | head -1 | cut -d: -f1)"
node_index="$(plain | awk -F, '
    toupper($1) == "ZONE" { zone = $2 + 0; innet = 0; next }
    toupper($1) == "REGION" || toupper($1) == "BOSS" { innet = 0; next }
    toupper($1) == "HOST" { innet = (zone == 2 && $2 + 0 == 292 && !seen); if (innet) { seen = 1; print 0 }; next }
    innet && $0 !~ /^;/ && $0 != "" { print $2 + 0 }' | sort -n | grep -n -x 854 | head -1 | cut -d: -f1)"
[ -n "$zone_index" ] && [ -n "$net_index" ] && [ -n "$node_index" ] || e2e_fail "2:292/854 is not in $nodelist"
node_line="$(plain | awk -F, '
    toupper($1) == "ZONE" { zone = $2 + 0; net = zone; next }
    toupper($1) == "REGION" || toupper($1) == "HOST" { net = $2 + 0; next }
    zone == 2 && net == 292 && $2 + 0 == 854 { print; exit }')"
# The hub the node belongs to: the last Hub line before it in its net.
hub="$(plain | awk -F, '
    toupper($1) == "ZONE" { zone = $2 + 0; net = zone; hub = ""; next }
    toupper($1) == "REGION" || toupper($1) == "HOST" { net = $2 + 0; hub = ""; next }
    toupper($1) == "HUB" { hub = $2 + 0 }
    zone == 2 && net == 292 && $2 + 0 == 854 { print hub; exit }')"
ina_host="$(printf '%s\n' "$node_line" | tr ',' '\n' | sed -n 's/^INA://p' | head -1)"
[ -n "$ina_host" ] || e2e_fail "2:292/854 carries no INA host: $node_line"
case "$node_line" in *,IBN,*|*,IBN) ;; *) e2e_fail "2:292/854 should carry IBN without a value: $node_line" ;; esac

# ---- to the node --------------------------------------------------------------


e2e_run "ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex'"
if e2e_wait_for "Totals" 60; then e2e_keys Space; fi
e2e_wait_for "Morvane nodelist lookup" 30 || e2e_fail "the browser did not open"
e2e_wait_address "1:1/0"
[ "$zone_index" -gt 1 ] && e2e_tmux send-keys -N $((zone_index - 1)) Down
e2e_wait_address "2:2/0"
e2e_keys Right
e2e_wait_address "2:2/0"
[ "$net_index" -gt 1 ] && e2e_tmux send-keys -N $((net_index - 1)) Down
e2e_wait_address "2:292/0"
e2e_keys Right
e2e_tmux send-keys -N $((node_index - 1)) Down
e2e_wait_address "2:292/854.0"

# ---- the card -----------------------------------------------------------------

e2e_keys Tab
e2e_wait_for "Address" 10 || e2e_fail "Tab opened no card"
e2e_wait_for "2:292/854" 5 || e2e_fail "the card does not name its address"
e2e_wait_for "INA:$ina_host" 5 || e2e_fail "the card does not show the whole INA host $ina_host"
e2e_wait_for "online 23:00 to 07:00 UTC" 1 || e2e_keys End
e2e_keys End
# The binkp way in: the INA host, the default port (the row may wrap).
e2e_wait_for "(IBN, host of INA)" 5 || e2e_fail "the card's end shows no binkp way in from INA"
e2e_capture | grep -F "binkp" | grep -F "$ina_host" >/dev/null || e2e_fail "the binkp way in is not on $ina_host"
e2e_capture | grep -F "24554" >/dev/null || e2e_fail "the binkp way in has not the default port 24554"
if [ -n "$hub" ]; then
    e2e_capture | grep -E "^. .Hub +2:292/$hub( |$)" >/dev/null || e2e_fail "the card does not name the hub 2:292/$hub"
else
    e2e_capture | grep -E "^. .Hub " >/dev/null && e2e_fail "the card names a hub, but no Hub line stands before the node"
fi
e2e_keys Escape
e2e_wait_gone "host of INA" 5 || e2e_fail "Esc did not close the card"
e2e_wait_address "2:292/854.0"

# ---- the card across a change of size --------------------------------------
# Opened on 132 x 50, then the terminal shrinks to 80 x 25: the card is laid
# out again at the new width, its frame whole, from column 3 to 78.
char() { local l; l="$(e2e_line "$1")"; printf '%s' "${l:$2:1}"; }
e2e_tmux resize-window -x 132 -y 50
e2e_wait_for "Morvane nodelist lookup" 10 || e2e_fail "no browser at 132 x 50"
sleep 0.3
e2e_keys Tab
e2e_wait_for "2:292/854 ├" 10 || e2e_fail "Tab opened no card at 132 x 50"
e2e_tmux resize-window -x 80 -y 25
tries=0
until [ "$(char 24 0)" = "└" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 100 ] && e2e_fail "the screen did not follow the resize to 80 x 25"
    sleep 0.05
done
sleep 0.3
top=$(e2e_capture | grep -n -F "2:292/854 ├┐" | head -1 | cut -d: -f1)
[ -n "$top" ] || e2e_fail "no card title after the resize"
top=$((top - 1))
[ "$(char "$top" 2)" = "┌" ] && [ "$(char "$top" 77)" = "┐" ] || e2e_fail "the card's top frame is not from column 3 to 78"
row=$((top + 1))
while [ "$(char "$row" 2)" = "│" ]; do
    [ "$(char "$row" 77)" = "│" ] || e2e_fail "the card's right border is missing on row $((row + 1))"
    row=$((row + 1))
done
[ "$(char "$row" 2)" = "└" ] && [ "$(char "$row" 77)" = "┘" ] || e2e_fail "the card's bottom frame is not whole after the resize"
e2e_line "$row" | grep -qF "Esc Close" || e2e_fail "the card's key help is not on its bottom frame"
e2e_keys Escape
e2e_wait_gone "Esc Close" 5 || e2e_fail "Esc did not close the card after the resize"
e2e_wait_address "2:292/854.0"

# ---- the clipboard ------------------------------------------------------------

e2e_tmux delete-buffer >/dev/null 2>&1
e2e_keys c
e2e_wait_for "Copied 2:292/854" 5 || e2e_fail "no message says what was copied"
tries=0
until [ "$(e2e_tmux show-buffer 2>/dev/null)" = "2:292/854" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 100 ] && e2e_fail "tmux's buffer holds '$(e2e_tmux show-buffer 2>&1)', expected 2:292/854"
    sleep 0.05
done
# The next key takes the message away.
e2e_keys Up
e2e_wait_gone "Copied" 5 || e2e_fail "the message stayed after the next key"

e2e_keys Escape
[ "$(e2e_exit_status 10)" = 0 ] || e2e_fail "the program did not end with status 0"
echo "PASS"
