#!/usr/bin/env bash
# A nodelist that changes after it was compiled: it vanishes, shrinks, grows
# or is replaced by one of another layout; or it cannot be read. The
# browser's loaders then show the names of a line at a stored offset only
# when it is the line its record names (its keyword and number), blank names
# otherwise (past the end, without the file, another line), nothing
# crashes, and the next start compiles again. The interactive browser is also driven through
# such a change in tmux.
set -euo pipefail
BIN="${ORBLEX_BIN:?}/orblex"
HELPER="$ORBLEX_BIN/tests/faults_prog"
[ -x "$BIN" ] && [ -x "$HELPER" ] || { echo "orblex or faults_prog not built"; exit 1; }
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
e2e_start faults-nodelist 80 25
e2e_type "unset HISTFILE"; e2e_keys Enter
home="$E2E_DIR/home"
lists="$E2E_DIR/lists"
list="$lists/NODELIST.001"
mkdir -p "$home" "$lists"
printf 'NODELIST %s\r\n' "$lists/NODELIST.*" >"$home/orblex.cfg"
export ORBLEX_HOME="$home/"

# Names as the loaders take them from the line at an offset: the line cut at
# 255 characters (and at a Ctrl-Z), field 5 (sysop, 33 characters) and field
# 3 (system, 28), underscores shown as blanks; blank without the file, past
# its end, and when the line's keyword (upper-cased) is not one of those the
# record allows or its number is not the record's.
names_at() {
  local f="$1" off="$2" keys="$3" number="$4"
  if [ ! -f "$f" ] || [ "$off" -lt 0 ] || [ "$off" -ge "$(stat -c %s "$f")" ]; then echo "|"; return; fi
  dd if="$f" iflag=skip_bytes,count_bytes skip="$off" count=4096 bs=4096 2>/dev/null |
    LC_ALL=C awk -v keys="$keys" -v number="$number" 'BEGIN { RS = "\r\n|\r|\n" }
    NR == 1 { l = substr($0, 1, 255); sub(/\032.*/, "", l); split(l, F, ",")
              if (index(" " keys " ", " " toupper(F[1]) " ") == 0 || F[2] !~ /^[0-9]+$/ || (F[2] % 65536) != number) { print "|"; next }
              s = substr(F[5], 1, 33); y = substr(F[3], 1, 28); gsub(/_/, " ", s); gsub(/_/, " ", y)
              print s "|" y }
    END { if (NR == 0) print "|" }'
}

# Every zone and net entry that the helper lists shows the names of the
# line that now stands at its offset when that line is its record's.
CHECKED=0
check_entries() {
  local what="$1" file="$2" out="$3" line off shown want keys number
  CHECKED=0
  while IFS= read -r line; do
    case "$line" in
      zone\ *) keys="ZONE" ;;
      net\ *\ kind\ 2\ *) keys="REGION" ;;
      net\ *) keys="HOST ZONE" ;;
      *) continue ;;
    esac
    number=$(awk '{ print $2 }' <<<"$line")
    off=$(sed -E 's/.* offset (-?[0-9]+) .*/\1/' <<<"$line")
    shown=${line#* offset "$off" }
    want=$(names_at "$file" "$off" "$keys" "$number")
    [ "$shown" = "$want" ] || e2e_fail "$what: entry '$line' should show '$want'"
    CHECKED=$((CHECKED + 1))
  done <"$out"
}

fresh_list() {
  "$HELPER" generate "$list" 3 2 3 4
  touch -d '2024-01-01 10:00:00' "$list"
  [ "$("$HELPER" start)" = compiled ] || e2e_fail "the first start did not compile"
}

# The stamp of a changed nodelist: an hour later than the compiled one, so
# that the two-second resolution of the stored time can always tell them.
changed_stamp() { touch -d '2024-01-01 11:00:00' "$list"; }

browse_all() {
  local what="$1"
  out="$E2E_DIR/$1.out"
  "$HELPER" zones >"$out" || e2e_fail "$what: the zone loader failed"
  for z in 1 2 3; do
    "$HELPER" nets "$z" >>"$out" || e2e_fail "$what: the net loader failed"
    "$HELPER" nodes "$z" 10101 >>"$out" || e2e_fail "$what: the node loader failed"
    "$HELPER" nodes "$z" "$((z * 100 + 1))" >>"$out" || e2e_fail "$what: the node loader failed"
  done
  grep -q '^windows open 0$' "$out" || e2e_fail "$what: a window was left open"
}

next_start_compiles() {
  [ "$("$HELPER" start)" = compiled ] || e2e_fail "$1: the next start did not compile"
  [ "$("$HELPER" start)" = current ] || e2e_fail "$1: the start after it did not find the index current"
}

# Vanishes: every zone and net still listed, all with blank names; no nodes.
fresh_list
mv "$list" "$E2E_DIR/away"
browse_all vanished
check_entries vanished "$list" "$out"
n=$CHECKED
grep -q '^count 3$' "$out" || e2e_fail "vanished: the three zones are not listed"
[ "$(grep -c '|$' "$out")" -eq "$n" ] || e2e_fail "vanished: an entry shows a name"
! grep -q '^first ' "$out" || e2e_fail "vanished: nodes listed without a nodelist"
[ "$("$HELPER" start)" = compiled ] || e2e_fail "vanished: the next start did not compile"
[ "$("$HELPER" start)" = compiled ] || e2e_fail "vanished: a start without the nodelist must compile every time"
mv "$E2E_DIR/away" "$list"
echo "vanished: $n entries with blank names, no nodes; every start compiles until it is back"

# Shrinks to a third: entries past the end blank, the others what stands there.
fresh_list
truncate -s "$(( $(stat -c %s "$list") / 3 ))" "$list"
changed_stamp
browse_all shrunk
check_entries shrunk "$list" "$out"
n=$CHECKED
blank=$(grep -cE '^(zone|net) .*\|$' "$out" || true)
[ "$blank" -gt 0 ] || e2e_fail "shrunk: no entry past the new end"
next_start_compiles shrunk
echo "shrunk: $n entries checked, $blank past the end with blank names; the next start compiled"

# Grows: the old offsets still name the same lines.
fresh_list
"$HELPER" zones >"$E2E_DIR/before.out"
"$HELPER" generate "$E2E_DIR/more" 2 1 1 50
cat "$E2E_DIR/more" >>"$list"
changed_stamp
"$HELPER" zones >"$E2E_DIR/after.out"
cmp -s "$E2E_DIR/before.out" "$E2E_DIR/after.out" || e2e_fail "grown: the zone list changed"
browse_all grown
check_entries grown "$list" "$out"
n=$CHECKED
next_start_compiles grown
echo "grown: $n entries unchanged; the next start compiled"

# Replaced by another layout: long lines, line feeds only, no zone at 0.
fresh_list
awk 'BEGIN { for (i = 1; i <= 40; i++) printf ";%s\nHost,%d,Other_Layout_%d,Far,Oda_Other_%d,7-495-555-%04d\n", sprintf("%0" (i * 7) "d", 0), i, i, i, i }' >"$list"
changed_stamp
browse_all replaced
check_entries replaced "$list" "$out"
n=$CHECKED
next_start_compiles replaced
shown=$(grep -cvE '^(zone|net) .*\|$' <(grep -E '^(zone|net) ' "$out") || true)
[ "$shown" -eq 0 ] || e2e_fail "replaced: $shown entries show names of lines that are not theirs"
echo "replaced: $n entries checked, none shows a line of the other layout; the next start compiled"

# Cannot be read. Permissions do not stop root, so as root the name is
# made a directory: opening it for reading must count as cannot open.
fresh_list
if [ "$(id -u)" -ne 0 ]; then
  chmod 000 "$list"
  how="chmod 000"
else
  mv "$list" "$E2E_DIR/away"
  mkdir "$list"
  touch -d '2024-01-01 11:00:00' "$list"
  how="a directory in its place (permissions do not stop root)"
fi
browse_all unreadable
check_entries unreadable /nonexistent "$out"
n=$CHECKED
set +e
"$BIN" --compile >"$E2E_DIR/unreadable.txt" 2>&1
rc=$?
set -e
grep -q "Cannot open" "$E2E_DIR/unreadable.txt" || e2e_fail "unreadable: no 'Cannot open' line: $(cat "$E2E_DIR/unreadable.txt")"
[ "$rc" -eq 1 ] || e2e_fail "unreadable: --compile exit code $rc, expected 1"
[ "$("$HELPER" start)" = compiled ] || e2e_fail "unreadable: the next start did not compile"
if [ -d "$list" ]; then rmdir "$list"; mv "$E2E_DIR/away" "$list"; else chmod 644 "$list"; fi
echo "unreadable ($how): $n entries with blank names, 'Cannot open' and exit code 1; every start compiles"

# The interactive browser, its nodelist emptied while it shows the zones:
# down into a zone and a net and back, no crash, then a normal end.
fresh_list
before=$(e2e_stty) || e2e_fail "cannot read the terminal settings"
e2e_run "ORBLEX_HOME='$home/' '$BIN'"
e2e_wait_for "Morvane nodelist lookup" 10 || e2e_fail "the browser did not open"
e2e_wait_for "Zed Coordinator 1" 5 || e2e_fail "the zone list does not show zone 1"
: >"$list"
e2e_keys Right
sleep 0.5
e2e_keys Down Down Right
sleep 0.5
e2e_capture >"$E2E_DIR/empty.screen"
grep -qF "Morvane nodelist lookup" "$E2E_DIR/empty.screen" || e2e_fail "interactive: the browser is gone after the nodelist was emptied"
e2e_keys Left Left Escape
status=$(e2e_exit_status 10) || e2e_fail "interactive: the browser did not end"
[ "$status" -eq 0 ] || e2e_fail "interactive: exit code $status"
after=$(e2e_stty) || e2e_fail "cannot read the terminal settings afterwards"
[ "$before" = "$after" ] || e2e_fail "interactive: terminal settings differ"
echo "interactive: nodelist emptied while browsing, zone and net opened, normal end with code 0"
