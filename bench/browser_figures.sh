#!/usr/bin/env bash
# The browser's figures on the 1996 nodelist, measured on the real program
# in a pseudo-terminal of 80 x 25 (bench/pty_probe, which counts every byte
# the program sends to the terminal and times it):
#
#   bench/browser_figures.sh BUILD_DIR [RUNS]
#
# The index is compiled first, so every start finds it current. Each run
# starts orblex, waits for the first screen and the details, then moves
# the bar, pages, goes down into the nets of zone 1 and the nodes of a net
# and back up, resizes the terminal (a full repaint), idles 10 seconds (the
# first run only) and leaves with Esc. Times are medians of RUNS runs
# (default 3), from the key (or the launch) to the last byte of the
# program's answer: its output up to the first QUIET milliseconds without
# any (pty_probe --quiet; ORBLEX_PROBE_QUIET, default 250, below the
# browser's pause of 400 ms before the details, so those stay apart). A
# time whose answer went on past ORBLEX_PROBE_LIMIT ms (default 5000) in
# some run says so. Bytes are those of the first run. The runs are one
# series: the nodelist and the home's files are dropped from the page
# cache and read once before it (cache_warm, bench/lib.sh).
set -euo pipefail

build=$(cd "${1:?usage: browser_figures.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-3}
src=$(cd "$(dirname "$0")/.." && pwd)
shared=${ORBLEX_SHARED:-$src/../shared}
real="$shared/nodelists/fidonet-1996/NODELIST.362"
probe="$build/bench/pty_probe"
orblex="$build/orblex"
quiet=${ORBLEX_PROBE_QUIET:-250}
limit=${ORBLEX_PROBE_LIMIT:-5000}
. "$src/bench/lib.sh"
[ -x "$probe" ] && [ -x "$orblex" ] && [ -x "$build/bench/cache_state" ] ||
  { echo "browser_figures.sh: build first (make bench)" >&2; exit 1; }
if [ ! -r "$real" ]; then
  echo "browser_figures.sh: $real is not present; no browser figures" >&2
  exit 0
fi
real=$(readlink -f "$real")
home="$build/data/home-browser"
mkdir -p "$home"
printf '%% benchmark home\r\nNODELIST %s\r\n' "$real" > "$home/orblex.cfg"
ORBLEX_HOME="$home/" "$orblex" --compile > /dev/null

steps=(
  "settle 600"      # 1  the details of the first zone after the pause
  "key down"        # 2  bar move
  "key up"          # 3  bar move
  "key right"       # 4  zones -> nets of zone 1
  "key pgdn"        # 5  bar to the foot of the page
  "key pgdn"        # 6  the next page
  "key down"        # 7  bar move that scrolls one row
  "key up"          # 8  bar move within the page
  "key right"       # 9  nets -> nodes of the highlighted net
  "key left"        # 10 nodes -> nets
  "key left"        # 11 nets -> zones
  "resize 81x25"    # 12
  "resize 80x25"    # 13 full repaint of the 80 x 25 screen
)
out="$build/browser-probe"
mkdir -p "$out"
cache_begin browser
cache_warm browser "$real" "$home"
for r in $(seq "$runs"); do
  args=()
  for s in "${steps[@]}"; do args+=(--do "$s"); done
  [ "$r" = 1 ] && args+=(--do "idle 10")
  args+=(--do "key esc")
  env -i PATH="$PATH" HOME="${HOME:-/tmp}" "$probe" --size 80x25 --quiet "$quiet" --limit "$limit" --env "ORBLEX_HOME=$home/" \
    --env TERM=xterm-256color --env LANG=C.UTF-8 "${args[@]}" -- "$orblex" > "$out/run$r.txt"
done

# field: value of NAME= on step line N (0 = start) of a run file
field() { awk -v n="$2" -v name="$3" '/^STEP/ { if (k++ == n) for (i = 3; i <= NF; ++i) {
  split($i, kv, "="); if (kv[1] == name) print kv[2] } }' "$1"; }
median_of() {   # step name
  for r in $(seq "$runs"); do field "$out/run$r.txt" "$1" "$2"; done | median
}
# time_of STEP: the median time to the last byte of the step's answer, and
# how many runs' answers did not settle, if any did not
time_of() {
  local t open
  t=$(median_of "$1" t_end)
  open=$(for r in $(seq "$runs"); do field "$out/run$r.txt" "$1" settled; done | grep -vcx yes || true)
  if [ "$open" != 0 ]; then echo "$t ms, did not settle in $open of $runs runs"; else echo "$t ms"; fi
}
first="$out/run1.txt"
idle_step=$(( ${#steps[@]} + 1 ))

# A time that did not settle misses its target whatever its figure.
verdict() { case $1 in *settle*) echo missed ;; *) awk -v v="$1" -v lim="$2" 'BEGIN {print (v + 0 <= lim + 0 ? "met" : "missed")}' ;; esac; }
row() { printf '| %s | %s | %s |\n' "$1" "$2" "$3"; }

t_first=$(time_of 0)
t_l1=$(time_of 4); t_l2=$(time_of 9); t_l3=$(time_of 10); t_l4=$(time_of 11)
bar=$(field "$first" 2 answer); bar_all=$(field "$first" 2 bytes)
bar2=$(field "$first" 8 answer)
scroll=$(field "$first" 7 answer)
page=$(field "$first" 6 answer)
repaint=$(field "$first" 13 bytes)
details=$(field "$first" 1 bytes)
cpu=$(field "$first" "$idle_step" cpu_pct)
worst_level=$(printf '%s\n' "$t_l1" "$t_l2" "$t_l3" "$t_l4" | awk '{print $1}' | sort -g | tail -1)

{
  echo "| Browser figure (1996 list, 80 x 25 pty) | Value | Target |"
  echo "|---|---:|---|"
  row "first full screen, launch to last byte (current index)" "$t_first" "< 20 ms: $(verdict "$t_first" 20)"
  row "level change zones -> nets of zone 1, key to last byte" "$t_l1" "< 5 ms: $(verdict "$t_l1" 5)"
  row "level change nets -> nodes of a net" "$t_l2" "< 5 ms: $(verdict "$t_l2" 5)"
  row "level change nodes -> nets" "$t_l3" "< 5 ms: $(verdict "$t_l3" 5)"
  row "level change nets -> zones" "$t_l4" "< 5 ms: $(verdict "$t_l4" 5)"
  row "bar move one row (bar and address box: the answer)" "$bar bytes" "<= 400: $(verdict "$bar" 400)"
  row "bar move within a long page" "$bar2 bytes" "<= 400: $(verdict "$bar2" 400)"
  row "bar move with the details that follow the pause" "$bar_all bytes" ""
  row "bar move that scrolls the page one row" "$scroll bytes" ""
  row "the details rows after the pause (first screen)" "$details bytes" ""
  row "page down to the next page" "$page bytes" ""
  row "full repaint of the 80 x 25 screen (after a resize)" "$repaint bytes" "<= 12288: $(verdict "$repaint" 12288)"
  row "CPU while idle on a page, 10 s" "$cpu % of a core" "< 1 %: $(verdict "$cpu" 1)"
  echo
  echo "Times: median of $runs runs in one series, each to the last byte of the answer (its output up to"
  echo "the first $quiet ms without any; pty_probe --quiet $quiet --limit $limit); worst level change"
  echo "$worst_level ms. Raw steps: ${out#"$src"/}/run1.txt"
  cache_note browser
} | tee "$build/browser-table.md"

# The search (/) and G in the browser (their own table, find-table.md).
bash "$src/bench/find_figures.sh" "$build" "$runs"
