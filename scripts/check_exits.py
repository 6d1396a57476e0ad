#!/usr/bin/env python3
"""Checks that only main and the signal path end the process.

Everything else throws a stop (platform/fatal.h) that main catches. Fails
(exit 1) and names file and line of every call of exit, _exit, _Exit,
quick_exit, abort, std::terminate or raise in a product folder outside the
files allowed below. Comments and string literals are not read.

Usage: check_exits.py SOURCE_ROOT
       check_exits.py --self-test   (the check on small trees)
"""
import os
import re
import sys
import tempfile

# The program's folders: those of the layers table, and these when a tree
# (the self-test's) has no table.
FOLDERS = ["platform", "text", "screen", "input", "nodelist", "compiler", "compile_window", "browser", "driver"]


def folders(root):
    table = os.path.join(root, "scripts", "layers.txt")
    listed = []
    if os.path.exists(table):
        with open(table, encoding="utf-8") as f:
            for line in f:
                if line[:1].isalpha():
                    listed += line.split()
    return listed + [folder for folder in FOLDERS if folder not in listed]
# main ends the program; the signal handlers end it from the handler, where
# nothing may be thrown.
ALLOWED = {"driver/main.cpp", "platform/signals.cpp", "platform/temporary_files.cpp"}
CALL = re.compile(r"(?<![\w.>])(?:std\s*::\s*|::\s*)?(exit|_exit|_Exit|quick_exit|abort|terminate|raise)\s*\(")
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def blanked(text):
    # Comments and literals become spaces, line ends kept, so that line
    # numbers stay right.
    return COMMENT_OR_TEXT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def findings(root):
    found = []
    for folder in folders(root):
        top = os.path.join(root, folder)
        for dirpath, _, names in os.walk(top):
            for name in sorted(names):
                if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                if rel in ALLOWED:
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    text = blanked(f.read())
                for m in CALL.finditer(text):
                    line = text.count("\n", 0, m.start()) + 1
                    found.append(f"{rel}:{line}: {m.group(1)}() ends the process outside main and the signal path")
    return found


def check(root):
    found = findings(root)
    for f in found:
        print(f)
    return 1 if found else 0


def self_test():
    cases = [
        # (file, text, fails)
        ("text/a.cpp", "void F() { std::exit(1); }\n", True),
        ("browser/a.cpp", "void F() {\n  _exit(2);\n}\n", True),
        ("compiler/a.cpp", "void F() { abort(); }\n", True),
        ("screen/a.cpp", "void F() { ::quick_exit(3); }\n", True),
        ("input/a.h", "inline void F() { std::terminate(); }\n", True),
        ("nodelist/a.cpp", "void F() { raise(15); }\n", True),
        ("driver/startup.cpp", "void F() { exit (1); }\n", True),
        ("driver/main.cpp", "int main() { std::exit(0); }\n", False),
        ("platform/signals.cpp", "void H(int) { _exit(255); }\n", False),
        ("text/a.cpp", "// exit(1) ends here\nconst char* t = \"abort()\";\n", False),
        ("text/a.cpp", "void F() { std::atexit(G); ProgramExit(0); s.exit(); p->abort(); }\n", False),
        ("tests/a.cpp", "void F() { std::exit(1); }\n", False),
    ]
    failures = 0
    for rel, text, fails in cases:
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            got = bool(findings(root))
        if got != fails:
            print(f"self-test: {rel}: {text!r} {'passed' if fails else 'failed'} the check")
            failures += 1
    # The line of a finding is the line of the call.
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "text"))
        with open(os.path.join(root, "text/b.cpp"), "w", encoding="utf-8") as f:
            f.write("/* a\ncomment */\nvoid F() {\n    std::exit(1);\n}\n")
        got = findings(root)
        if len(got) != 1 or not got[0].startswith("text/b.cpp:4:"):
            print(f"self-test: wrong place {got}")
            failures += 1
    # A folder named only in the layers table is checked too.
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "scripts"))
        os.makedirs(os.path.join(root, "newlayer"))
        with open(os.path.join(root, "scripts/layers.txt"), "w", encoding="utf-8") as f:
            f.write("# lowest first\nplatform\ncompiler newlayer\n")
        with open(os.path.join(root, "newlayer/a.cpp"), "w", encoding="utf-8") as f:
            f.write("void F() { exit(1); }\n")
        if len(findings(root)) != 1:
            print("self-test: a folder of the layers table was not checked")
            failures += 1
    print("self-test:", "failed" if failures else "passed")
    return 1 if failures else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-2].strip(), file=sys.stderr)
        return 2
    return check(argv[1])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
