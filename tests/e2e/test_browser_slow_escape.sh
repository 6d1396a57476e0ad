#!/usr/bin/env bash
# An escape sequence that a slow link splits in time is one key: Esc, and
# "[B" a while after it (within the escape delay of ESCDELAY), move the bar
# down a row instead of ending the browser; so does the same split at the
# default delay. A bare Esc still ends the browser once the delay is over.
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"

e2e_start slow-escape 80 25

home="$E2E_DIR/home"
mkdir -p "$home"
nodelist="$E2E_DIR/NODELIST.122"
printf '%s\r\n' \
    ';A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 00000' \
    'Zone,1,North_Zone,Boston_MA,Nora_North,1-617-555-0100,9600,CM' \
    'Zone,2,Euro_Zone,Amsterdam,Erik_Euro,31-20-5550000,9600,CM' \
    'Zone,3,Oz_Zone,Sydney,Olivia_Oz,61-2-5550000,9600,CM' \
    'Zone,4,South_Zone,Lima,Sam_South,51-1-5550000,9600,CM' > "$nodelist"
printf 'NODELIST %s\r\n' "$nodelist" > "$home/orblex.cfg"

address() { local l; l="$(e2e_line 5)"; l="${l:52:24}"; echo "${l%"${l##*[! ]}"}"; }
wait_address() {
    local tries=0
    until [ "$(address)" = "$1" ]; do
        tries=$((tries + 1))
        [ "$tries" -gt 200 ] && e2e_fail "the address box shows '$(address)', expected '$1' ($2)"
        [ -s "$E2E_DIR/status" ] && e2e_fail "the browser ended ($2)"
        sleep 0.05
    done
}

# A delay long enough for any machine: the split lands well inside it.
e2e_run "ESCDELAY=2500 ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex'"
if e2e_wait_for "Totals" 20; then e2e_keys Space; fi
e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "the browser did not open"
wait_address "1:1/0" "the zone list"
for zone in 2 3; do
    e2e_keys Escape
    sleep 0.4
    e2e_type "[B"
    wait_address "$zone:$zone/0" "Esc, then [B 400 ms later, with ESCDELAY=2500"
done
e2e_keys Escape
e2e_wait_gone "Morvane nodelist lookup" 15 || e2e_fail "a bare Esc did not end the browser after the delay"
status="$(e2e_exit_status 10)" || e2e_fail "the program did not end after Esc"
[ "$status" = 0 ] || e2e_fail "the browser ended with $status"

# The default delay (100 ms) holds a split of 40 ms.
e2e_run "ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex'"
e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "the browser did not open again"
wait_address "1:1/0" "the zone list again"
e2e_keys Escape
sleep 0.04
e2e_type "[B"
wait_address "2:2/0" "Esc, then [B 40 ms later, at the default delay"
e2e_keys Escape
e2e_wait_gone "Morvane nodelist lookup" 10 || e2e_fail "Esc did not end the browser"
echo "PASS"
