#!/usr/bin/env bash
# The manual page's examples, run: every command line of its EXAMPLES that
# begins with "orblex" is taken from the page's source and run against an
# invented nodelist, and must end with status 0. The browser's (orblex
# alone) and --pick's lines run in a terminal, where Enter picks. (The
# crontab line's --update has a test of its own.) An example that does not
# work fails here.
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"
[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"
command -v python3 > /dev/null || e2e_skip "no python3"

e2e_start manex 80 25
work="$E2E_DIR/work"
home="$E2E_DIR/home"
mkdir -p "$work" "$home" "$E2E_DIR/bin"
ln -s "$ORBLEX_BIN/orblex" "$E2E_DIR/bin/orblex"
printf '%s\r\n' \
    ';A FidoNet Nodelist for Friday, December 18, 2026 -- Day number 352' \
    'Zone,2,Europe_Zone,Somewhere,Zone_Coordinator,49-30-000000,9600,CM' \
    'Host,5020,Moscow_Net,Moscow,Host_Sysop,7-095-111111,9600,CM' \
    ',443,Kracht_Station,Moscow,Dmitry_Kracht,7-095-333333,9600,CM,IBN:kracht.example.net' \
    'Pvt,444,SibNet_BBS,Novosibirsk,Ivan_Sibirsky,-Unpublished-,9600,IBN:24555,INA:sib.example.net' \
    > "$home/NODELIST.352"
# The week after: the sysop of 443 has changed (for the history examples).
sed 's/Dmitry_Kracht/Anna_Kracht/; s/December 18/December 25/; s/Day number 352/Day number 359/' "$home/NODELIST.352" > "$home/NODELIST.359"
printf 'NODELIST %s/NODELIST.3?? fidonet\r\n' "$home" > "$home/orblex.cfg"

# The example lines, unescaped from man(7).
python3 - "$ORBLEX_SRC/man/orblex.1.in" > "$E2E_DIR/examples" <<'PY'
import sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
start = lines.index(".SH EXAMPLES")
inside = False
for line in lines[start + 1:]:
    if line.startswith(".SH "):
        break
    if line == ".EX":
        inside = True
    elif line == ".EE":
        inside = False
    elif inside:
        for escape, text in (("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\(rs", "\\"), ("\\(ti", "~")):
            line = line.replace(escape, text)
        if line == "orblex" or line.startswith("orblex ") or "$(orblex" in line:
            print(line)
PY
[ "$(grep -c . "$E2E_DIR/examples")" -ge 8 ] || e2e_fail "too few examples found: $(cat "$E2E_DIR/examples")"

# The editor of the set-up example: one that changes nothing.
export EDITOR=true
ran=0
while IFS= read -r example; do
    case $example in
        "orblex --init")
            # In a home of its own: it writes a configuration there.
            mkdir -p "$E2E_DIR/fresh"
            (cd "$work" && ORBLEX_HOME="$E2E_DIR/fresh/" PATH="$E2E_DIR/bin:$PATH" sh -c "$example") \
                > "$E2E_DIR/out" 2>&1 || e2e_fail "example '$example': $(cat "$E2E_DIR/out")"
            ;;
        orblex | *--pick*)
            # In the terminal: the browser opens, Enter picks, the line ends with 0.
            e2e_keys C-l
            e2e_run "(cd '$work' && export ORBLEX_HOME='$home/' PATH='$E2E_DIR/bin':\"\$PATH\" && $example)"
            e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "example '$example': no browser"
            e2e_wait_for "Europe Zone" 10 || e2e_fail "example '$example': no zones"
            e2e_keys Enter
            [ "$(e2e_exit_status 10)" = 0 ] || e2e_fail "example '$example' did not end with 0"
            case $example in
                *'echo "picked $addr"'*)
                    e2e_capture | grep -q "^picked Zone Coordinator" || e2e_fail "example '$example': no pick printed"
                    ;;
            esac
            ;;
        *)
            (cd "$work" && ORBLEX_HOME="$home/" PATH="$E2E_DIR/bin:$PATH" sh -c "$example") \
                > "$E2E_DIR/out" 2>&1 || e2e_fail "example '$example' ended with $?: $(cat "$E2E_DIR/out")"
            ;;
    esac
    ran=$((ran + 1))
done < "$E2E_DIR/examples"
# What the examples wrote holds what they promise.
grep -qx "node 2:5020/443@fidonet kracht.example.net -" "$work/binkd-nodes.inc" || e2e_fail "binkd-nodes.inc: $(cat "$work/binkd-nodes.inc")"
head -n 1 "$work/zone2.csv" | grep -q "^address,network," || e2e_fail "zone2.csv: $(cat "$work/zone2.csv")"
[ -s "$E2E_DIR/fresh/orblex.cfg" ] || e2e_fail "orblex --init wrote no configuration"
echo "PASS: $ran examples"
