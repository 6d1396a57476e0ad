#!/usr/bin/env bash
# The nodelist browser in a real terminal on the FidoNet nodelist of
# 27 December 1996: the six zones with their coordinators, the way down into
# zone 2 and net 5020 and back up with the bar on the entry that was left,
# S cycling the sort (the key row naming the order, the bar kept on its
# zone), the details of a node after the pause, and Enter and
# Esc ending the browser; then a nodelist replaced under its index by one of
# the same name and time (compiled again, the new names shown) and the 1986
# list, whose regions and nets come before any zone (reached through zone
# 0). What the screen should show is read from the nodelists themselves.
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"
command -v perl >/dev/null || e2e_skip "perl is needed to read the pane's colours"

# The walk runs on a list made by the nodelist generator in the shape the
# checks below need (six zones; net 5020, the last of zone 2, whose first
# node has a Russian telephone number), then on the 1996 list itself when
# the shared nodelists are here.
if [ -z "${BROWSER_NODELIST:-}" ]; then
    lists="$(mktemp -d "${TMPDIR:-/tmp}/e2e-browser-lists.XXXXXX")"
    trap 'rm -rf "$lists"' EXIT
    "$ORBLEX_BIN/tests/gen_nodelist" "$lists/generated" 3.5 1996 || e2e_fail "the nodelist generator failed"
    last_host="$(tr -d '\r' < "$lists/generated" | awk -F, '
        toupper($1) == "ZONE" { zone = $2 + 0 } zone == 2 && $1 == "Host" { n = NR } END { print n }')"
    awk -F, -v OFS=, -v host="$last_host" '
        NR == host { $2 = 5020 }
        NR > host && !done && $0 !~ /^;/ { $6 = "7-" substr($6, index($6, "-") + 1); done = 1 }
        { print }' "$lists/generated" > "$lists/NODELIST.362"
    status=0
    echo "== on the generated nodelist"
    BROWSER_NODELIST="$lists/NODELIST.362" bash "$0" || status=$?
    real="${ORBLEX_SHARED:-}/nodelists/fidonet-1996/NODELIST.362"
    if [ "$status" = 0 ] && [ -r "$real" ]; then
        echo "== on the nodelist of 27 December 1996"
        BROWSER_NODELIST="$real" bash "$0" || status=$?
    fi
    exit "$status"
fi
nodelist="$BROWSER_NODELIST"

e2e_start browser 80 25

home="$E2E_DIR/home"
mkdir -p "$home"
printf 'NODELIST %s\r\n' "$nodelist" > "$home/orblex.cfg"

# ---- what the nodelist says -------------------------------------------------

# Lines without their CR, Ctrl-Z ends the file.
plain() { tr -d '\r' < "$nodelist" | sed -n '/\x1a/q;p'; }
# Field N of a line, with blanks for underscores, cut to W characters.
field() { printf '%s' "$1" | awk -F, -v n="$2" -v w="$3" '{ s = $n; gsub(/_/, " ", s); print substr(s, 1, w) }'; }

mapfile -t zone_lines < <(plain | grep -i '^zone,')
[ "${#zone_lines[@]}" -eq 6 ] || e2e_fail "expected six zones in the nodelist, found ${#zone_lines[@]}"

# The nets of zone 2 as the browser lists them by number: the zone's own
# net, then every region, host and boss (numbered by the net of its
# e2e_address) up to the next zone.
mapfile -t zone2_nets < <(plain | awk -F, '
    toupper($1) == "ZONE" { zone = $2 + 0; if (zone == 2) print 2; next }
    zone == 2 && (toupper($1) == "REGION" || toupper($1) == "HOST") { print $2 + 0 }
    zone == 2 && toupper($1) == "BOSS" && index($2, "/") { a = $2; if (index(a, ":")) a = substr(a, index(a, ":") + 1); print substr(a, 1, index(a, "/") - 1) + 0 }' | sort -n)
net_index=-1
for i in "${!zone2_nets[@]}"; do
    if [ "${zone2_nets[$i]}" = 5020 ]; then net_index=$i; break; fi
done
[ "$net_index" -ge 18 ] || e2e_fail "net 5020 should lie beyond the first page of zone 2 (index $net_index)"

# The host line of net 5020 and the first node after it.
host_line="$(plain | grep -m1 '^Host,5020,')"
node_line="$(plain | sed -n '/^Host,5020,/,/^Host,/p' | grep -v '^Host,' | grep -v '^;' | grep -m1 .)"
node_number="$(field "$node_line" 2 6)"
node_place="$(field "$node_line" 4 45)"
node_phone="$(field "$node_line" 6 45)"
case "$node_phone" in 7-*) ;; *) e2e_fail "the first node of net 5020 should have a telephone number of code 7" ;; esac

# ---- reading the screen ------------------------------------------------------

# The background colour (SGR code) of column 1 of every line, one per line.
backgrounds() { e2e_backgrounds | awk '{ print $2 }'; }
# The list row (1 to 18) that carries the bar: the one not on blue.
bar_row() {
    local n=0 row=0 bg
    while read -r bg; do
        if [ "$n" -ge 6 ] && [ "$n" -le 23 ] && [ "$bg" != 44 ]; then row=$((n - 5)); break; fi
        n=$((n + 1))
    done < <(backgrounds)
    echo "$row"
}
# The text of the address box.
# Number, sysop and tag of list row R (1 to 18).
row_number() { local l; l="$(e2e_line $(($1 + 5)))"; l="${l:2:6}"; echo "${l%% *}"; }
row_sysop() { local l; l="$(e2e_line $(($1 + 5)))"; l="${l:8:33}"; echo "${l%"${l##*[! ]}"}"; }
# A zone row: the number, the network and issue of its nodelist, then the names.
zone_issue() { local l; l="$(e2e_line $(($1 + 5)))"; l="${l:8:19}"; echo "${l%"${l##*[! ]}"}"; }
zone_sysop() { local l; l="$(e2e_line $(($1 + 5)))"; l="${l:28:23}"; echo "${l%"${l##*[! ]}"}"; }
row_tag() { local l; l="$(e2e_line $(($1 + 5)))"; l="${l:70:9}"; echo "${l%% *}"; }
detail() { local l; l="$(e2e_line "$1")"; l="${l:2:76}"; echo "${l%"${l##*[! ]}"}"; }

expect() { [ "$1" = "$2" ] || e2e_fail "$3: '$1', expected '$2'"; }

start_browser() {
    e2e_run "ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex'"
    # The compile window waits five seconds for a key after its totals.
    if e2e_wait_for "Totals" 20; then e2e_keys Space; fi
    e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "the browser did not open"
    e2e_wait_address "1:1/0" "the zone list"
}

# ---- the zone list -----------------------------------------------------------

rm -f "$home/orblex.idx" "$home/orblex.inc"
start_browser
for i in 1 2 3 4 5 6; do
    z="${zone_lines[$((i - 1))]}"
    expect "$(row_number "$i")" "$(field "$z" 2 6)" "zone row $i number"
    expect "$(zone_issue "$i")" "1996-12-27" "zone row $i issue"
    expect "$(zone_sysop "$i")" "$(field "$z" 5 23)" "zone row $i coordinator"
    expect "$(row_tag "$i")" "(ZC$i)" "zone row $i tag"
done
expect "$(row_number 7)" "" "the row after the last zone"
expect "$(bar_row)" 1 "the bar at the start"
e2e_wait_for "$(field "${zone_lines[0]}" 4 45), Canada" 5 || e2e_fail "the details of zone 1 did not appear"

# ---- down into zone 2 and net 5020 -------------------------------------------

e2e_keys Down
e2e_wait_address "2:2/0" "zone 2 highlighted"
e2e_keys Right
e2e_wait_for "(NC2)" 10 || e2e_fail "the nets of zone 2 did not appear"
e2e_line 0 | grep -q "NODELIST\.[0-9]* of 1996-12-27 " || e2e_fail "the frame does not name the issue: $(e2e_line 0)"
expect "$(row_number 1)" 2 "the zone's own net first"
expect "$(bar_row)" 1 "the bar on the first net"
e2e_tmux send-keys -N "$net_index" Down
e2e_wait_address "2:5020/0" "net 5020 highlighted"
expect "$(bar_row)" 18 "the bar on the bottom row after scrolling"
expect "$(row_number 18)" 5020 "net 5020 on the bottom row"
e2e_keys Right
e2e_wait_address "2:5020/0.0" "the nodes of net 5020"
expect "$(row_tag 1)" "(NC5020)" "the net's own line heads its nodes"
expect "$(row_sysop 1)" "$(field "$host_line" 5 33)" "the host's sysop"
e2e_keys Down
e2e_wait_address "2:5020/$node_number.0" "the first node of net 5020"
e2e_wait_for "$node_place, Russian Fed. etc. (former USSR)" 5 || e2e_fail "the node's location and country did not appear"
expect "$(detail 2)" "$node_phone" "the node's telephone row"
expect "$(detail 3)" "$(field "$node_line" 7 45)" "the node's speed row"

# ---- and back up -------------------------------------------------------------

e2e_keys Left
e2e_wait_address "2:5020/0" "back at the nets of zone 2"
expect "$(bar_row)" 1 "net 5020 heads the page"
expect "$(row_number 1)" 5020 "net 5020 heads the page"
e2e_keys Left
e2e_wait_address "2:2/0" "back at the zones"
expect "$(bar_row)" 2 "the bar on zone 2 in its own row"

# ---- S cycles the sort ---------------------------------------------------------

# The zones' keys in each order, upper-cased and compared byte by byte.
sorted_by() {
    for z in "${zone_lines[@]}"; do
        printf '%s\t%s\n' "$(field "$z" "$1" "$2" | tr '[:lower:]' '[:upper:]')" "$(field "$z" 2 6)"
    done | LC_ALL=C sort -t "$(printf '\t')" -k1,1 | cut -f2
}
mapfile -t by_sysop < <(sorted_by 5 33)
mapfile -t by_system < <(sorted_by 3 28)
# The row (1 to 6) of zone 2 in the order given.
zone2_row() {
    local i=1 z
    for z in "$@"; do [ "$z" = 2 ] && { echo "$i"; return; }; i=$((i + 1)); done
    echo 0
}
e2e_keys S
e2e_wait_for "S Sort: by sysop" 10 || e2e_fail "the key row does not say the list is sorted by sysop"
for i in 1 2 3 4 5 6; do expect "$(row_number "$i")" "${by_sysop[$((i - 1))]}" "by sysop, row $i"; done
expect "$(e2e_address)" "2:2/0" "the bar stays on zone 2 sorted by sysop"
expect "$(bar_row)" "$(zone2_row "${by_sysop[@]}")" "the bar on zone 2's row sorted by sysop"
e2e_keys s
e2e_wait_for "S Sort: by system" 10 || e2e_fail "the key row does not say the list is sorted by system"
for i in 1 2 3 4 5 6; do expect "$(row_number "$i")" "${by_system[$((i - 1))]}" "by system, row $i"; done
expect "$(e2e_address)" "2:2/0" "the bar stays on zone 2 sorted by system"
expect "$(bar_row)" "$(zone2_row "${by_system[@]}")" "the bar on zone 2's row sorted by system"
e2e_keys S
e2e_wait_for "S Sort: by number" 10 || e2e_fail "the key row does not say the list is sorted by number"
for i in 1 2 3 4 5 6; do expect "$(row_number "$i")" "$i" "by number, row $i"; done
expect "$(bar_row)" 2 "the bar back on zone 2's row"

# ---- Enter picks and ends the browser ------------------------------------------

e2e_keys Enter
e2e_wait_gone "Morvane nodelist lookup" 10 || e2e_fail "Enter did not end the browser"
status="$(e2e_exit_status 10)" || e2e_fail "the program did not end after Enter"
expect "$status" 0 "exit status after Enter"

# ---- Esc leaves at once (the index is current now: no compile window) ----------

e2e_keys C-l
e2e_run "ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex'"
e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "the browser did not open the second time"
e2e_wait_address "1:1/0" "the zone list the second time"
e2e_keys Escape
e2e_wait_gone "Morvane nodelist lookup" 10 || e2e_fail "Esc did not end the browser"
status="$(e2e_exit_status 10)" || e2e_fail "the program did not end after Esc"
expect "$status" 0 "exit status after Esc"

# ---- a nodelist replaced under the index: compiled again, the right names -------

# Two lists of one name and one time stamp, their lines at other offsets:
# the start finds the index current, the browser finds the lines are not
# the index's, compiles again in the compile window and shows the new names.
swap="$E2E_DIR/swap"
mkdir -p "$swap"
printf 'NODELIST %s\r\n' "$swap/SWAP.001" > "$swap/orblex.cfg"
printf 'Zone,1,North_Zone,Here,Nora_North,1-555-0100,9600,\r\nHost,100,Net_100,Here,Harry_Host,1-555-0101,9600,\r\n' > "$swap/SWAP.001"
touch -d '2024-01-01 10:00:00' "$swap/SWAP.001"
ORBLEX_HOME="$swap/" "$ORBLEX_BIN/orblex" --compile > /dev/null || e2e_fail "the compile of the first list failed"
printf ';A Another issue\r\n;A with its lines elsewhere\r\nZone,1,Quebec_Zone,There,Quinn_Quebec,1-418-0100,9600,\r\nHost,100,Net_Q,There,Hector_Quebec,1-418-0101,9600,\r\n' > "$swap/SWAP.001"
touch -d '2024-01-01 10:00:00' "$swap/SWAP.001"
e2e_keys C-l
e2e_run "ORBLEX_HOME='$swap/' '$ORBLEX_BIN/orblex'"
e2e_wait_for "Totals" 20 || e2e_fail "the browser did not compile the replaced list again"
e2e_keys Space
e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "the browser did not open on the replaced list"
e2e_wait_address "1:1/0" "the zone list of the replaced list"
expect "$(row_sysop 1)" "Quinn Quebec" "the zone of the replaced list"
e2e_capture | grep -q "Nora North\|Harry Host" && e2e_fail "a row shows a line of the old list"
e2e_keys Right
e2e_wait_address "1:1/0" "the nets of zone 1 of the replaced list"
e2e_wait_for "Hector Quebec" 10 || e2e_fail "the net of the replaced list does not show its host"
e2e_keys Escape
status="$(e2e_exit_status 10)" || e2e_fail "the program did not end after Esc"
expect "$status" 0 "exit status on the replaced list"

# ---- the 1986 list: regions and nets before any zone, through zone 0 ------------

early="${ORBLEX_SHARED:-}/nodelists/fidonet-1986/NODELIST.276"
if [ -r "$early" ]; then
    home86="$E2E_DIR/home86"
    mkdir -p "$home86"
    printf 'NODELIST %s\r\n' "$early" > "$home86/orblex.cfg"
    first_early="$(tr -d '\r' < "$early" | grep -m1 -iE '^(region|host),')"
    e2e_keys C-l
    e2e_run "ORBLEX_HOME='$home86/' '$ORBLEX_BIN/orblex'"
    if e2e_wait_for "Totals" 20; then e2e_keys Space; fi
    e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "the browser did not open on the 1986 list"
    e2e_wait_address "0:0/0" "the zone 0 entry of the 1986 list"
    expect "$(row_tag 1)" "(ZC0)" "the zone 0 entry"
    e2e_line 6 | grep -q "NODELIST.276" || e2e_fail "the zone 0 row does not name the nodelist: $(e2e_line 6)"
    e2e_keys Right
    e2e_wait_address "0:$(field "$first_early" 2 6)/0" "the first region of the 1986 list"
    expect "$(row_sysop 1)" "$(field "$first_early" 5 33)" "the first region's coordinator"
    e2e_keys Right
    e2e_wait_address "0:$(field "$first_early" 2 6)/0.0" "the nodes of the first region"
    e2e_keys Left Left
    e2e_wait_address "0:0/0" "back at the zone 0 entry"
    expect "$(bar_row)" 1 "the bar on zone 0"
    e2e_keys Escape
    status="$(e2e_exit_status 10)" || e2e_fail "the program did not end after Esc on the 1986 list"
    expect "$status" 0 "exit status on the 1986 list"
else
    echo "the 1986 list is not here: its walk is left out"
fi

echo "PASS"
