#!/usr/bin/env bash
# --lookup and --find check what they read against the index's records, as
# the browser does: a nodelist replaced by another of the same name and
# time stamp is compiled again (standard error says so) and then answered
# from. An index that cannot be compiled again (every write fails: a file
# size limit of 0) is answered from while its lines match its records, and
# ends the query with exit 4 and the reason once they do not.
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"
bin="$ORBLEX_BIN/orblex"
[ -x "$bin" ] || { echo "SKIP: no orblex binary"; exit 77; }
work="$(mktemp -d "${TMPDIR:-/tmp}/e2e-query-stale.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

home="$work/home"
mkdir -p "$home"
export ORBLEX_HOME="$home/"
list="$work/NODELIST.100"
printf 'NODELIST %s\r\n' "$list" > "$home/orblex.cfg"
write_a() {
    printf '%s\r\n' \
        ';A The first list' \
        'Zone,2,Europe_Zone,Somewhere,Zone_Coordinator,49-30-000000,9600,CM' \
        'Host,280,Net_280_Host,Big_City,Host_Sysop,49-40-111111,9600,CM' \
        ',1,First_Node,Big_City,Node_One,49-40-222222,2400,' > "$list"
}
# The same name and size of a different list: other nets at other offsets.
write_b() {
    printf '%s\r\n' \
        ';A The other list, padded to make it longer here ..............' \
        'Zone,2,Europe_Zone,Somewhere,Zone_Coordinator,49-30-000000,9600,CM' \
        'Host,281,Net_281_Host,Far_Town,Far_Sysop,49-41-111111,9600,CM' \
        ',7,Seventh_Node,Far_Town,Node_Seven,49-41-222222,2400,' > "$list"
}
stamp() { touch -d '2024-03-01 12:00:00' "$list"; }
run() {   # args...: sets status; out and err in files
    "$bin" "$@" > "$work/out" 2> "$work/err" < /dev/null
    status=$?
}
limited() {   # the same with every write of a file failing (ours through pipes)
    { bash -c 'ulimit -f 0; exec "$0" "$@"' "$bin" "$@" < /dev/null 2>&1 >&3 3>&- | cat > "$work/err"
      echo "${PIPESTATUS[0]}" > "$work/status"; } 3>&1 | cat > "$work/out"
    status=$(cat "$work/status")
}

write_a; stamp
run --lookup 2:280/1
[ "$status" = 0 ] || fail "first lookup: exit $status: $(cat "$work/err")"

# ---- replaced under the index, the same name and time stamp -------------------
write_b; stamp
run --lookup 2:281/7
[ "$status" = 0 ] || fail "lookup after the list was replaced: exit $status: $(cat "$work/err")"
grep -q "out of date" "$work/err" || fail "no word that the index was out of date: $(cat "$work/err")"
grep -q "Node Seven" "$work/out" || fail "the answer is not from the new list: $(cat "$work/out")"
write_a; stamp
run --find node_one
[ "$status" = 0 ] || fail "find after the list was replaced: exit $status: $(cat "$work/err")"
grep -q "out of date" "$work/err" || fail "--find gave no word that the index was out of date"
grep -q "2:280/1 " "$work/out" || fail "--find's answer is not from the new list: $(cat "$work/out")"
run --find node_one
[ "$status" = 0 ] && [ ! -s "$work/err" ] || fail "a current index was compiled again: $(cat "$work/err")"

# ---- an index that cannot be compiled again -------------------------------------
# Stale by its time stamp only: answered from, with a word on stderr.
touch -d '2024-03-02 12:00:00' "$list"
limited --lookup 2:280/1
[ "$status" = 0 ] || fail "lookup with an old but matching index: exit $status: $(cat "$work/err")"
grep -q "answering from it" "$work/err" || fail "no word that the old index was used: $(cat "$work/err")"
grep -q "Node One" "$work/out" || fail "no answer from the old index: $(cat "$work/out")"
# Replaced: its lines no longer match, and the index cannot be rebuilt.
write_b; stamp
for query in "--lookup 2:281/7" "--find node_seven"; do
    # shellcheck disable=SC2086
    limited $query
    [ "$status" = 4 ] || fail "$query with an unbuildable stale index: exit $status, expected 4: $(cat "$work/err")"
    grep -q "out of date" "$work/err" || fail "$query: no reason on stderr: $(cat "$work/err")"
    [ ! -s "$work/out" ] || [ "$query" = "--find node_seven" ] || fail "$query printed an answer: $(cat "$work/out")"
done
grep -q "Node Seven\|Seventh" "$work/out" && fail "--find answered from a stale index: $(cat "$work/out")"
echo "PASS"
