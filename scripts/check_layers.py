#!/usr/bin/env python3
"""Checks the include edges of the program's folders against the layer table.

Fails (exit 1) when a file includes a header of a layer above its own or of
a peer folder, when a product file includes a header outside the table, and
when units (a unit: name.h with name.cpp) or folders include each other in
a circle. Edges named in the allowance file ("file header" a line) are
reported and left out; one that no longer matches an edge is reported as
stale, to be removed.

The unit tests are held to the layers as well: a file tests/unit/test_<folder>_*
may reach, through its includes and those of the test headers it includes
(tests/unit, tests/support), only headers of its folder and of the layers
below it; so a fixture used by the tests of a layer lives at or below it.

Usage: check_layers.py SOURCE_ROOT [LAYER_TABLE [ALLOWANCES]]
       check_layers.py --graph SOURCE_ROOT   (prints the folder edges)
       check_layers.py --self-test           (the check on small trees)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.M)


def read_table(path):
    rank = {}
    level = 0
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            for folder in line:
                rank[folder] = level
            level += 1
    return rank


def read_allowances(path):
    allowed = set()
    if not path or not os.path.exists(path):
        return allowed
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if len(line) == 2:
                allowed.add((line[0], line[1]))
    return allowed


def source_files(root, folders):
    for folder in sorted(folders):
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            continue
        for dirpath, _, names in os.walk(top):
            for name in sorted(names):
                if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    full = os.path.join(dirpath, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def includes(root, rel, rank):
    """The files rel includes, as paths from the root, resolved the way the
    compiler does: a quoted name first beside the including file (so
    "b.h", "./b.h" and "../other/b.h" name what they reach from there),
    then from the root (the include path holds the folders of the table).
    A name that climbs out of the root is given as it climbs ("../x.h").
    An angle include counts when it names a folder of the table."""
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        text = f.read()
    here = os.path.dirname(rel)
    for quoted, angled in INCLUDE.findall(text):
        if angled:
            target = os.path.normpath(angled).replace(os.sep, "/")
            if target.split("/", 1)[0] in rank:
                yield target
            continue
        beside = os.path.normpath(os.path.join(here, quoted)).replace(os.sep, "/")
        relative = quoted.startswith(("./", "../")) or "/" not in quoted
        if relative or os.path.exists(os.path.join(root, beside)):
            yield beside
        else:
            yield os.path.normpath(quoted).replace(os.sep, "/")


def test_layer(rel, rank):
    """The folder whose layer a unit test file belongs to: the longest
    folder name that follows "test_" in its name."""
    name = os.path.basename(rel)
    found = None
    for folder in rank:
        if name.startswith("test_" + folder + "_") and (found is None or len(folder) > len(found)):
            found = folder
    return found


def test_faults(root, rank):
    """Each unit test file that reaches, through the test headers, a header
    of a peer or of a higher layer than its own."""
    tests_dir = os.path.join(root, "tests")
    if not os.path.isdir(tests_dir):
        return []
    reached = {}

    def reach(rel, seen):
        # The product headers rel reaches, each with the test header it
        # comes through.
        if rel in reached:
            return reached[rel]
        out = {}
        seen = seen | {rel}
        for target in includes(root, rel, rank):
            folder = target.split("/", 1)[0]
            if folder in rank:
                out.setdefault(target, rel)
            elif folder == "tests" and target not in seen and os.path.exists(os.path.join(root, target)):
                for header, through in reach(target, seen).items():
                    out.setdefault(header, through)
        reached[rel] = out
        return out

    faults = []
    for sub in ("unit",):
        top = os.path.join(tests_dir, sub)
        if not os.path.isdir(top):
            continue
        for name in sorted(os.listdir(top)):
            rel = "tests/" + sub + "/" + name
            layer = test_layer(rel, rank)
            if not layer or not name.endswith((".cpp", ".h")):
                continue
            for header, through in sorted(reach(rel, set()).items()):
                folder = header.split("/", 1)[0]
                if folder == layer or rank[folder] < rank[layer]:
                    continue
                how = "a layer above" if rank[folder] > rank[layer] else "a peer of"
                via = "" if through == rel else f" (through {through})"
                faults.append(f"{rel} reaches {header}{via}: {how} the tests' own ({layer})")
    return faults


def unit(path):
    return os.path.splitext(path)[0]


def cycles(graph):
    """Strongly connected components of more than one node (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def self_test():
    """The check on small trees: each fault found, a clean tree passing."""
    import tempfile

    def tree(files, table="platform\ntext\nscreen\n", allow=""):
        root = tempfile.mkdtemp(prefix="layers_")
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        with open(os.path.join(root, "layers.txt"), "w", encoding="utf-8") as f:
            f.write(table)
        with open(os.path.join(root, "allowed.txt"), "w", encoding="utf-8") as f:
            f.write(allow)
        return root

    clean = {"platform/a.h": "", "platform/a.cpp": '#include "platform/a.h"\n',
             "text/b.cpp": '#include "platform/a.h"\n#include <vector>\n'}
    cases = [
        ("clean tree, a folder of the table missing", clean, "", 0),
        ("upward include", dict(clean, **{"platform/c.cpp": '#include "text/b.h"\n', "text/b.h": ""}), "", 1),
        ("two units of a folder in a circle",
         dict(clean, **{"text/b.h": "", "text/d.h": "", "text/d.cpp": '#include "text/b.h"\n',
                        "text/b.cpp": '#include "text/d.h"\n'}), "", 1),
        ("circle without a folder name", dict(clean, **{"text/b.h": '#include "d.h"\n', "text/d.h": '#include "b.h"\n'}),
         "", 1),
        ("header outside the layers", dict(clean, **{"tests/t.h": "", "text/e.cpp": '#include "tests/t.h"\n'}), "", 1),
        ("upward include written with ../", dict(clean, **{"platform/c.cpp": '#include "../text/b.h"\n', "text/b.h": ""}),
         "", 1),
        ("upward include through ./ and ../", dict(clean, **{"platform/c.cpp": '#include "./../text/./b.h"\n',
                                                             "text/b.h": ""}), "", 1),
        ("upward include in angle brackets", dict(clean, **{"platform/c.cpp": '#include <text/b.h>\n', "text/b.h": ""}),
         "", 1),
        ("include climbing out of the tree", dict(clean, **{"platform/c.cpp": '#include "../../b.h"\n'}), "", 1),
        ("downward include written with ../", dict(clean, **{"text/e.cpp": '#include "../platform/a.h"\n'}), "", 0),
        ("header of a folder below the including one, by its own folder",
         dict(clean, **{"text/sub/f.cpp": '#include "../b.h"\n', "text/b.h": ""}), "", 0),
        ("a test reaching a higher layer through a fixture",
         dict(clean, **{"screen/w.h": "", "tests/unit/test_text_fix.h": '#include "screen/w.h"\n',
                        "tests/unit/test_text_b.cpp": '#include "tests/unit/test_text_fix.h"\n'}), "", 1),
        ("a test reaching a higher layer through a support header",
         dict(clean, **{"screen/w.h": "", "tests/support/s.h": '#include "screen/w.h"\n',
                        "tests/unit/test_platform_a.cpp": '#include "tests/support/s.h"\n'}), "", 1),
        ("a test of a higher layer using a lower one's fixture",
         dict(clean, **{"tests/unit/test_platform_fix.h": '#include "platform/a.h"\n',
                        "tests/unit/test_screen_b.cpp": '#include "tests/unit/test_platform_fix.h"\n'}), "", 0),
        ("allowed upward include", dict(clean, **{"platform/c.cpp": '#include "text/b.h"\n', "text/b.h": ""}),
         "platform/c.cpp text/b.h\n", 0),
    ]
    peer_table = "platform\ntext screen\n"
    failed = 0
    for name, files, allow, want in cases:
        root = tree(files, allow=allow)
        got = main(["check", root, os.path.join(root, "layers.txt"), os.path.join(root, "allowed.txt")])
        if got != want:
            print(f"SELF-TEST FAILED: {name}: exit {got}, wanted {want}")
            failed += 1
    root = tree({"text/a.h": "", "screen/b.cpp": '#include "text/a.h"\n'}, table=peer_table)
    if main(["check", root, os.path.join(root, "layers.txt"), os.path.join(root, "allowed.txt")]) != 1:
        print("SELF-TEST FAILED: peer include")
        failed += 1
    print("self-test", "failed" if failed else "passed")
    return 1 if failed else 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test()
    graph_only = len(argv) > 1 and argv[1] == "--graph"
    if graph_only:
        argv = argv[1:]
    if len(argv) < 2:
        print(__doc__)
        return 2
    root = argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    table = argv[2] if len(argv) > 2 else os.path.join(here, "layers.txt")
    allow_path = argv[3] if len(argv) > 3 else os.path.join(here, "layers_allowed.txt")
    rank = read_table(table)
    allowed = read_allowances(allow_path)

    faults = []
    used_allowances = set()
    unit_graph = {}
    folder_graph = {}
    for rel in source_files(root, rank):
        folder = rel.split("/", 1)[0]
        for target in includes(root, rel, rank):
            tfolder = target.split("/", 1)[0]
            if tfolder == "..":
                faults.append(f"{rel} includes {target}: a header outside the source tree")
                continue
            if (rel, target) in allowed:
                # Left out of the graphs too, so that a circle made by it
                # alone is not reported twice.
                used_allowances.add((rel, target))
                print(f"allowed for now: {rel} includes {target}")
                continue
            if unit(rel) != unit(target):
                unit_graph.setdefault(unit(rel), set()).add(unit(target))
            if tfolder == folder:
                continue
            if tfolder not in rank:
                if os.path.exists(os.path.join(root, target)):
                    faults.append(f"{rel} includes {target}: a header outside the layers")
                continue   # a system or generated header
            folder_graph.setdefault(folder, set()).add(tfolder)
            if rank[tfolder] > rank[folder]:
                faults.append(f"{rel} includes {target}: a layer above")
            elif rank[tfolder] == rank[folder]:
                faults.append(f"{rel} includes {target}: a peer layer")

    if graph_only:
        for folder in sorted(folder_graph):
            print(folder, "->", " ".join(sorted(folder_graph[folder])))
        return 0

    faults.extend(test_faults(root, rank))
    for comp in cycles(unit_graph):
        faults.append("units include each other in a circle: " + " ".join(comp))
    for comp in cycles(folder_graph):
        faults.append("folders include each other in a circle: " + " ".join(comp))
    for stale in sorted(allowed - used_allowances):
        print(f"stale allowance (no such edge now; remove it): {stale[0]} {stale[1]}")

    for f in faults:
        print("LAYER FAULT:", f)
    if faults:
        return 1
    print("layers hold")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
