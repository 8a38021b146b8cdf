#!/usr/bin/env python3
"""The call-trace level of every routine of lib/, as tools/trace_levels.py reads it from the
code, against the table of levels in data/trace_levels.txt: a routine of the table pushes at
its level, every other one at level 1, but for the differences the table allows."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(ROOT, "tools", "trace_levels.py")
TABLE = os.path.join(HERE, "data", "trace_levels.txt")


def listing(*folders):
    return subprocess.run([sys.executable, TOOL, *folders], capture_output=True, text=True)


def read_table(path):
    """(levels by label, allowed (label, level) pairs) from the table file."""
    levels, renamed, allowed = {}, {}, set()
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "label":
                renamed[words[1].lower()] = words[2].upper()
            elif words[0] == "allow":
                if len(words) < 4:
                    raise ValueError("an allowed difference needs its reason: " + line)
                allowed.add((words[1].upper(), int(words[2])))
            else:
                levels[words[0].lower()] = int(words[1])
    return {renamed.get(r, r.upper()): level for r, level in levels.items()}, allowed


def differences(rows, levels, allowed):
    """The lines that name each difference between the code's rows and the table."""
    found, used, pushed = [], set(), set()
    for label, level, where in rows:
        key = label.upper()
        pushed.add(key)
        wanted = levels.get(key, 1)
        if level == wanted:
            continue
        if (key, level) in allowed:
            used.add((key, level))
            continue
        found.append(f"{where}: {label} pushes at level {level}, the table gives {wanted}")
    for label in sorted(set(levels) - pushed):
        found.append(f"{label}: in the table, pushed by no routine")
    for label, level in sorted(allowed - used):
        found.append(f"{label} {level}: an allowed difference the code no longer has")
    return found


class trace_levels(unittest.TestCase):
    def test_every_push_of_the_library_has_the_level_of_the_table(self):
        r = listing(os.path.join(ROOT, "lib"))
        self.assertEqual(r.returncode, 0, r.stderr)
        rows = [line.split() for line in r.stdout.splitlines()]
        rows = [(name, int(level), where) for name, level, where in rows]
        self.assertGreater(len(rows), 500)  # the listing reads the whole library
        levels, allowed = read_table(TABLE)
        found = differences(rows, levels, allowed)
        if found:
            self.fail("\n" + "\n".join(found))

    def test_the_comparison_names_each_kind_of_difference(self):
        levels = {"GICFD": 3, "KVSIDG": 4}
        rows = [("GICFD", 1, "a.cpp:1"), ("POSFIL", 2, "b.cpp:2"), ("RPTRD", 2, "c.cpp:3")]
        self.assertEqual(
            differences(rows, levels, {("RPTRD", 2), ("WMODEL", 2)}),
            ["a.cpp:1: GICFD pushes at level 1, the table gives 3",
             "b.cpp:2: POSFIL pushes at level 2, the table gives 1",
             "KVSIDG: in the table, pushed by no routine",
             "WMODEL 2: an allowed difference the code no longer has"])

    def test_the_listing_reads_each_form_of_label_and_refuses_any_other(self):
        with tempfile.TemporaryDirectory() as d:
            src = os.path.join(d, "lib")
            os.mkdir(src)
            with open(os.path.join(src, "a.cpp"), "w") as f:
                f.write('using kv_callinfo::routine_name;\n'
                        'void f(const kv_callinfo::routine_name& name);\n'
                        '    static const kv_callinfo::routine_name name{"ROUTA "};\n'
                        '    static const routine_name label{"ROUTB", 3};\n'
                        'x::x() : label_{label_text_}, frame_(label_) {}\n')
            with open(os.path.join(src, "a.h"), "w") as f:
                f.write('    kv_callinfo::routine_name label_;\n')
            r = listing(src)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout, "ROUTA 1 lib/a.cpp:3\nROUTB 3 lib/a.cpp:4\n(member) 1 lib/a.cpp:5\n")
            with open(os.path.join(src, "b.cpp"), "w") as f:
                f.write('    static const routine_name name = make_name();\n')
            r = listing(src)
            self.assertEqual(r.returncode, 1)
            self.assertIn("lib/b.cpp:1: a routine_name this listing cannot read", r.stderr)


if __name__ == "__main__":
    unittest.main()
