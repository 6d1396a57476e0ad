#!/usr/bin/env bash
# A nodelist written in UTF-8, as present-day lists are, in a real
# terminal: the nodes of a net show "Hans Müller" and "Jürgen Weiß", and a
# system name in Cyrillic (no glyph of code page 437) as its own letters;
# --find takes a Cyrillic text and --lookup prints the names as written.
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"

e2e_start charsets 80 25

home="$E2E_DIR/home"
mkdir -p "$home"
printf '%s\r\n' \
    ';A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 00000' \
    'Zone,2,Europe,Berlin,Zone_Coordinator,49-30-000000,9600,CM' \
    'Host,280,Bayern_Net,München,Hans_Müller,49-89-111111,9600,CM' \
    ',1,Café_BBS,München,Jürgen_Weiß,49-89-222222,9600,CM' \
    ',2,Москва_BBS,Moskva,Ivan_Petrov,7-495-1111111,9600,CM' > "$home/NODELIST.122"
printf 'NODELIST %s\r\n' "$home/NODELIST.122" > "$home/orblex.cfg"

# ---- the command line ---------------------------------------------------------

out="$(ORBLEX_HOME="$home/" "$ORBLEX_BIN/orblex" --lookup 2:280/1 2>/dev/null)" || e2e_fail "--lookup 2:280/1 failed"
printf '%s\n' "$out" | grep -qx 'Sysop:     Jürgen Weiß' || e2e_fail "--lookup does not print the sysop as written: $out"
printf '%s\n' "$out" | grep -qx 'Location:  München, Germany' || e2e_fail "--lookup does not print München: $out"
out="$(ORBLEX_HOME="$home/" "$ORBLEX_BIN/orblex" --find 'МОСКВА' 2>/dev/null)" || e2e_fail "--find МОСКВА found nothing"
printf '%s\n' "$out" | grep -q 'Ivan Petrov  *Москва BBS  *Moskva' || e2e_fail "--find does not show the Cyrillic system: $out"
out="$(ORBLEX_HOME="$home/" "$ORBLEX_BIN/orblex" --find 'münchen' --json 2>/dev/null)" || e2e_fail "--find münchen found nothing"
[ "$(printf '%s\n' "$out" | grep -c '"location":"München"')" = 2 ] || e2e_fail "--find münchen should give the host and node 1: $out"

# ---- the browser -------------------------------------------------------------

# The index is current: the queries above compiled it.
e2e_run "ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex'"
e2e_wait_for "Zone Coordinator" 30 || e2e_fail "the browser did not open"
e2e_keys Right
e2e_wait_for "Bayern Net" 10 || e2e_fail "Right did not show the nets of zone 2"
e2e_keys Down
e2e_keys Right
e2e_wait_for "Jürgen Weiß" 10 || e2e_fail "the node's sysop does not read Jürgen Weiß"
e2e_wait_for "Hans Müller" 1 || e2e_fail "the host's sysop does not read Hans Müller"
e2e_wait_for "Café BBS" 1 || e2e_fail "the system does not read Café BBS"
e2e_wait_for "Москва BBS" 1 || e2e_fail "the Cyrillic system name is not shown in its letters"
# The details of the host under the bar.
e2e_wait_for "München, Germany" 10 || e2e_fail "the details do not show München"
e2e_keys Escape
e2e_keys Escape
status="$(e2e_exit_status 10)"
[ "$status" = 0 ] || e2e_fail "the browser ended with $status"
echo "ok"
