#!/usr/bin/env python3
"""Checks that every ctest name is readable and stable: no parameter
printed as raw bytes or as "# GetParam() = ...", no bare index of a
parameterised test ("/0"), nothing past 150 characters.

  check_test_names.py BUILD_DIR     checks the names `ctest -N` lists
  check_test_names.py --self-test   checks the rule on invented names
"""
import os
import re
import subprocess
import sys
import tempfile

LIMIT = 150


def faults(names):
    out = []
    for name in names:
        if 'GetParam' in name or 'byte object' in name or '#' in name:
            out.append('%s: carries its parameter\'s value' % name)
        elif re.search(r'/\d+$', name):
            out.append('%s: a bare index for a name' % name)
        elif len(name) > LIMIT:
            out.append('%s: longer than %d characters' % (name, LIMIT))
    return out


def self_test():
    bad = ['S/T.U/Empty  # GetParam() = 24-byte object <F4-95 03-B4>', 'S/T.U/0', 'x' * 151]
    good = ['S/T.U/Empty', 'T.U', 'e2e_test_browser', 'S/T.U/Buffer8192']
    if len(faults(bad)) != len(bad) or faults(good):
        print('check_test_names self-test failed: %r %r' % (faults(bad), faults(good)))
        return 1
    return 0


def main(argv):
    if len(argv) == 2 and argv[1] == '--self-test':
        return self_test()
    if len(argv) != 3:
        print(__doc__.strip())
        return 2
    # ctest -N writes a log of its own: run it from a folder of its own,
    # whose test file takes in the build's, so that the log of the run
    # under way (which report_skipped.py reads) stays whole.
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, 'CTestTestfile.cmake'), 'w', encoding='utf-8') as f:
            f.write('subdirs("%s")\n' % os.path.abspath(argv[1]).replace('\\', '/'))
        listing = subprocess.run([argv[2], '-N'], cwd=folder, capture_output=True, text=True, check=True).stdout
    names = [m.group(1) for m in re.finditer(r'^\s*Test\s+#\d+: (.*)$', listing, re.M)]
    if not names:
        print('ctest -N listed no test')
        return 1
    found = faults(names)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
