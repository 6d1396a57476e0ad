#!/usr/bin/env python3
"""Names every test of the last ctest run that was skipped, and why.

ctest runs this after the tests (CTestCustom.cmake in the build folder),
since its own summary lists a skipped test without the reason the test
gave. The reason is what the test printed: the text after Google Test's
"Skipped" mark, or an end-to-end script's "SKIP: ..." line.

  report_skipped.py BUILD_DIR      the report of BUILD_DIR's last run
  report_skipped.py --self-test    checks the reading on invented logs
"""
import glob
import os
import re
import sys
import tempfile

# One test's entry in the log: its name, its output, and what ctest wrote
# after it. ctest's log does not say "skipped" for a test that ended with
# its skip code (it says "Test Passed."): a script skips by printing
# "SKIP: why" and leaving with that code (tests/e2e/lib.sh), so such a line
# marks a skip too; Google Test's skips are marked by ctest's skip pattern.
BLOCK = re.compile(r'^\d+/\d+ Test: (?P<name>.*?)\n.*?^Output:\n-+\n(?P<output>.*?)^<end of output>\n'
                   r'(?P<after>.*?)(?=^\d+/\d+ Testing: |\Z)', re.M | re.S)


def is_skip(block):
    after = block.group('after')
    if 'Skip regular expression found' in after or re.search(r'^Test Skipped', after, re.M):
        return True
    return re.search(r'^SKIP: ', block.group('output'), re.M) is not None and 'Test Passed' in after


def reason_of(output):
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.startswith('SKIP: '):
            return line[len('SKIP: '):].strip()
        if line.endswith(': Skipped'):
            words = []
            for after in lines[i + 1:]:
                if after.startswith('[  SKIPPED ]') or not after.strip():
                    break
                words.append(after.strip())
            if words:
                return ' '.join(words)
    return 'no reason given'


def skipped(log_text):
    """(name, reason) of each skipped test in a LastTest.log text."""
    return [(m.group('name'), reason_of(m.group('output'))) for m in BLOCK.finditer(log_text) if is_skip(m)]


def self_test():
    log = ('Start testing\n'
           '1/3 Testing: A.B\n1/3 Test: A.B\nCommand: "x"\nOutput:\n----\n'
           '[ RUN      ] A.B\n/src/t.cpp:27: Skipped\nthe shared 1986 nodelist\nis not present\n\n'
           '[  SKIPPED ] A.B (0 ms)\n<end of output>\nTest time =   0.00 sec\n----\nTest Pass Reason:\n'
           'Skip regular expression found in output. Regex=[\\[  SKIPPED \\]]\n'
           '2/3 Testing: e2e_x\n2/3 Test: e2e_x\nCommand: "bash"\nOutput:\n----\n'
           'SKIP: no python3\n<end of output>\nTest time =   0.00 sec\n----\nTest Passed.\n'
           '3/3 Testing: C.D\n3/3 Test: C.D\nCommand: "y"\nOutput:\n----\n'
           '[ RUN      ] C.D\n[       OK ] C.D (0 ms)\n<end of output>\nTest time =   0.00 sec\n----\nTest Passed.\n')
    got = skipped(log)
    want = [('A.B', 'the shared 1986 nodelist is not present'), ('e2e_x', 'no python3')]
    if got != want:
        print('report_skipped self-test: got %r, want %r' % (got, want))
        return 1
    with tempfile.TemporaryDirectory() as build:
        folder = os.path.join(build, 'Testing', 'Temporary')
        os.makedirs(folder)
        for name in ('LastTest.log', 'LastTestsDisabled.log'):
            open(os.path.join(folder, name), 'w').close()
        if last_log(build) != os.path.join(folder, 'LastTest.log'):
            print('report_skipped self-test: read %r' % last_log(build))
            return 1
        open(os.path.join(folder, 'LastTest.log.tmp'), 'w').close()
        if last_log(build) != os.path.join(folder, 'LastTest.log.tmp'):
            print('report_skipped self-test: read %r during a run' % last_log(build))
            return 1
    return 0


def last_log(build):
    """The log of the run: while ctest runs its post-test command the log
    is still being written as LastTest.log.tmp (LastTest_<time>.log.tmp in
    a dashboard run), and LastTest.log is the run before's; after the run,
    the newest LastTest.log. Never the list of disabled tests beside it."""
    folder = os.path.join(build, 'Testing', 'Temporary')
    for pattern in (('LastTest.log.tmp', 'LastTest_*.log.tmp'), ('LastTest.log', 'LastTest_*.log')):
        logs = [path for name in pattern for path in glob.glob(os.path.join(folder, name))]
        if logs:
            return max(logs, key=os.path.getmtime)
    return None


def main(argv):
    if len(argv) == 2 and argv[1] == '--self-test':
        return self_test()
    if len(argv) != 2:
        print(__doc__.strip())
        return 2
    log = last_log(argv[1])
    if log is None:
        return 0
    with open(log, encoding='utf-8', errors='replace') as f:
        found = skipped(f.read())
    for name, reason in found:
        print('Skipped %s: %s' % (name, reason))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
