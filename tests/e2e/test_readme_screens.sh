#!/usr/bin/env bash
# The screens README.md shows near its top are the program's own: the
# browser at 80 x 25 on the bundled sample nodelist, started at node
# 2:2401/101, and that node's card (Tab). Each capture is compared with
# README's block after its marker line; a difference fails and prints the
# capture. With ORBLEX_UPDATE_README=1 the blocks are written into
# README.md instead (after a change of what the screens show).
set -u
source "$ORBLEX_SRC/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"
command -v python3 >/dev/null || e2e_skip "no python3 to read README.md"
e2e_start readme-screens 80 25

home="$E2E_DIR/home"
mkdir -p "$home"
e2e_sample_nodelists "$home"
# Named from the folder the program starts in, so that the card's file
# name is the same in every checkout.
printf 'NODELIST SAMPLE.*\r\n' > "$home/orblex.cfg"

e2e_run "cd '$home' && ORBLEX_HOME='$home/' '$ORBLEX_BIN/orblex' 2:2401/101"
e2e_wait_for "Lilienhude, Germany" 20 || e2e_fail "the browser did not open at 2:2401/101: $(e2e_capture)"
e2e_wait_for "2:2401/101" 5 || e2e_fail "the address is not shown: $(e2e_capture)"
e2e_capture > "$E2E_DIR/browser.txt"
e2e_keys Tab
e2e_wait_for "Moorlicht" 5 && e2e_wait_for "IBN" 0 >/dev/null
e2e_wait_for "Line" 5 || e2e_fail "the card did not open: $(e2e_capture)"
e2e_capture > "$E2E_DIR/card.txt"
e2e_keys Escape
e2e_keys Escape
[ "$(e2e_exit_status 10)" = 0 ] || e2e_fail "the browser did not end with exit code 0"

# The card names the nodelist's file by its whole path: the test's folder
# is shown as a user's (the rest of the row moved to keep its width).
python3 - "$ORBLEX_SRC/README.md" "$E2E_DIR/browser.txt" "$E2E_DIR/card.txt" "${ORBLEX_UPDATE_README:-}" "$home/" <<'PY'
import re
import sys
readme, browser, card, update, home = sys.argv[1:6]
text = open(readme, encoding='utf-8').read()


def shown(path):
    rows = []
    for row in open(path, encoding='utf-8').read().rstrip('\n').split('\n'):
        if home in row:
            width = len(row)
            row = row.replace(home, '/home/fido/nodelist/')
            cut = len(row.rstrip(' │'))
            edge = row[cut:].lstrip(' ')
            row = row[:cut].ljust(width - len(edge)) + edge
        rows.append(row)
    return '\n'.join(rows)


screens = {'browser': shown(browser), 'card': shown(card)}
faults = []
for name, shot in screens.items():
    marker = '<!-- %s screen: made by tests/e2e/test_readme_screens.sh -->\n```text\n' % name
    block = re.compile(re.escape(marker) + r'(.*?)^```$', re.S | re.M).search(text)
    if block is None:
        faults.append('README.md has no block after the marker for the %s screen' % name)
        continue
    if block.group(1) != shot + '\n':
        if update == '1':
            text = text[:block.start(1)] + shot + '\n' + text[block.end(1):]
        else:
            faults.append('README.md shows another %s screen than the program does; the program shows:\n%s'
                          % (name, shot))
if update == '1':
    open(readme, 'w', encoding='utf-8').write(text)
for fault in faults:
    print('FAIL: ' + fault)
sys.exit(1 if faults else 0)
PY
