#!/usr/bin/env bash
# A compile started with standard output, error or input closed (a cron job
# with >&-, a daemon that closed its streams) writes the same index files as
# one with its output sent to /dev/null: the streams' numbers must not be
# taken by the index files, or the progress text ends up inside them.
set -u
export LC_ALL=C.UTF-8
bin="$ORBLEX_BIN/orblex"
[ -x "$bin" ] || { echo "SKIP: no orblex binary"; exit 77; }
work="$(mktemp -d "${TMPDIR:-/tmp}/e2e-closed-streams.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/ref" "$work/test"
for home in "$work/ref" "$work/test"; do
    printf 'NODELIST %s/examples/SAMPLE.*\n' "$ORBLEX_SRC" > "$home/orblex.cfg"
done
ORBLEX_HOME="$work/ref" "$bin" --compile > /dev/null 2>&1 < /dev/null
[ $? = 0 ] || fail "reference compile failed"
[ -s "$work/ref/orblex.idx" ] || fail "reference index is empty"

for closed in ">&-" "2>&-" "<&-" ">&- 2>&- <&-"; do
    rm -f "$work/test/orblex.idx" "$work/test/orblex.inc"
    eval "ORBLEX_HOME='$work/test' '$bin' --compile $closed"
    status=$?
    [ "$status" = 0 ] || fail "compile with $closed: exit code $status"
    cmp -s "$work/ref/orblex.inc" "$work/test/orblex.inc" \
        || fail "compile with $closed: orblex.inc differs ($(head -c 60 "$work/test/orblex.inc" | od -c | head -2))"
    cmp -s "$work/ref/orblex.idx" "$work/test/orblex.idx" \
        || fail "compile with $closed: orblex.idx differs"
done
echo "PASS"
