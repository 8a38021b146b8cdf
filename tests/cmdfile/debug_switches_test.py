#!/usr/bin/env python3
"""The table of every debug switch (data/debug_switches.txt) and the lists of switches with
their meaning (data/debug_switch_lists.txt) against the code: tools/debug_switches.py lists each
switch the code reads and the routine that reads it; each entry of the table names one of those
routines and a program test that gives the switch, and each switch of a list is read in the
files of the routine the list belongs to."""

import fnmatch
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import debug_switches  # noqa: E402
from table_checks import gives_a_reason, test_fault, text_of  # noqa: E402

TOOL = os.path.join(ROOT, "tools", "debug_switches.py")
TABLE = os.path.join(HERE, "data", "debug_switches.txt")
LISTS = os.path.join(HERE, "data", "debug_switch_lists.txt")
# A test that builds the statement from a text of numbers ("debug options = " + c.switches).
COMPOSED = re.compile(r'debug options = " *(?:\+|<<)|"-deb=" *\+')
# The lines whose texts of numbers are a run's other arguments (its steps, a database's sizes).
RUN_ARGUMENTS = re.compile(r'command_file\(|run_child\(|"(?:gragg|euler|midpoint|johansen)"')


def read_table(path):
    rows = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split(" | ")
            if len(fields) != 5 or not fields[0].isdigit():
                raise ValueError(f"{path}:{number}: five fields wanted: {line}")
            rows.append([int(fields[0])] + fields[1:])
    return rows


def read_lists(path):
    """[(title, files, [(number, set?, meaning, recorded reason or None)])] of the lists file."""
    lists = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("#") or not line.strip():
                continue
            if line.startswith("list "):
                title, _, files = line[5:].partition(" | ")
                lists.append((title, files.split(), []))
                continue
            m = re.fullmatch(r"(\d+)( set)? \| ([^|]+?)(?: \| differs: (.{10,}))?", line)
            if not m or not lists:
                raise ValueError(f"{path}:{number}: a switch of a list wanted: {line}")
            lists[-1][2].append((int(m.group(1)), bool(m.group(2)), m.group(3), m.group(4)))
    return lists


def gives(source, number):
    """The test file gives the switch: in a "debug options" statement, after "-deb=", as the
    number the screen's "deb" reads, or in a text of numbers a composed statement takes."""
    n = rf"(?<!\d){number}(?!\d)"
    if re.search(r"debug options = [0-9 ]*" + n, source) or re.search(r"-deb=" + n, source):
        return True
    if re.search(r"deb\\n\d+\\n(?:\d+(?: |\\n))*" + n, source):
        return True
    if not COMPOSED.search(source):
        return False
    return any(not RUN_ARGUMENTS.search(line) for line in source.splitlines()
               if re.search(r'"[0-9 ]*' + n + r'[0-9 ]*"', line))


def has_routine(root, name, routine):
    source = text_of(root, name)
    spans = debug_switches.routines(debug_switches.blanked(source))
    return any(r == routine for _, _, r in spans)


def faults_of(root, rows, listing):
    """The lines that name each entry the code does not bear out; listing holds the tool's
    (number, file, routine, set?) rows."""
    found = []
    read = {(n, f, r) for n, f, r, s in listing if not s}
    read_numbers = {n for n, *_ in read}
    table = {n for n, *_ in rows}
    for n in sorted(read_numbers - table):
        found.append(f"switch {n}: read by the code, not in the table")
    for n, reader, routine, test, what in rows:
        name = f"switch {n}"
        if not what.strip():
            found.append(f"{name}: says not what it does")
        if reader == "none":
            if not routine.startswith("none: ") or len(routine) < 10:
                found.append(f"{name}: read nowhere, and the table gives no reason")
            if n in read_numbers:
                found.append(f"{name}: the table says read nowhere, the code reads it")
        elif n not in read_numbers:
            found.append(f"{name}: in the table, read by no code")
        elif text_of(root, reader) is None:
            found.append(f"{name}: no file {reader}")
        elif not has_routine(root, reader, routine):
            found.append(f"{name}: no routine {routine} in {reader}")
        elif (n, reader, routine) not in read:
            found.append(f"{name}: {routine} in {reader} does not read it")
        if gives_a_reason(test):
            continue
        if fault := test_fault(root, name, test, lambda source: gives(source, n)):
            found.append(fault)
    return found


def list_faults(lists, listing):
    """A switch a list gives that the code does not read (or set) in the list's files, and a
    difference recorded that the code no longer has."""
    found = []
    for title, files, entries in lists:
        for n, setting, meaning, recorded in entries:
            where = {f for m, f, _, s in listing if m == n and s == setting}
            here = any(fnmatch.fnmatch(f, pattern) for f in where for pattern in files)
            verb = "set" if setting else "read"
            if recorded is not None:
                if here:
                    found.append(f"{title}: switch {n} is {verb} there now: drop its recorded difference")
                continue
            if not here:
                elsewhere = ", ".join(sorted(where)) or "nowhere"
                found.append(f"{title}: switch {n} ({meaning}) is {verb} {'in ' if where else ''}{elsewhere}")
    return found


def tool_listing():
    r = subprocess.run([sys.executable, TOOL, ROOT], capture_output=True, text=True)
    rows = []
    for line in r.stdout.splitlines():
        fields = line.split("|")
        rows.append((int(fields[0]), fields[1], fields[2], len(fields) == 4))
    return r, rows


class debug_switch_table(unittest.TestCase):
    def test_every_switch_read_is_in_the_table_read_where_it_says_and_tested(self):
        r, listing = tool_listing()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertGreater(len(listing), 200)  # the listing reads the whole library
        found = faults_of(ROOT, read_table(TABLE), listing)
        if found:
            self.fail("\n" + "\n".join(found))

    def test_every_listed_switch_is_read_where_its_list_says(self):
        r, listing = tool_listing()
        self.assertEqual(r.returncode, 0, r.stderr)
        lists = read_lists(LISTS)
        self.assertTrue(lists)
        found = list_faults(lists, listing)
        if found:
            self.fail("\n" + "\n".join(found))

    def test_the_comparisons_name_each_kind_of_fault(self):
        reader = "lib/stepsolve/classic_diagnostics.cpp"
        test = "tests/cmdfile/debug_switches_test.py"  # not a C++ test file: no TEST macro in it
        listing = [(39, reader, "omitted_entries", False), (20, reader, "omitted_entries", True),
                   (5, reader, "omitted_entries", False), (6, "lib/x.cpp", "f", False), (41, "lib/x.cpp", "f", False)]
        rows = [
            [39, reader, "omitted_entries", "none: a reason", "x"],
            [6, reader, "no_such_routine", "none: a reason", "x"],
            [7, "none", "none:", "none: a reason", "x"],
            [5, "none", "none: a reason", test + " a.b", ""],
            [39, reader, "lu_alternatives_set_up", "none: a reason", "x"],
            [8, reader, "omitted_entries", "none: a reason", "x"],
        ]
        self.assertEqual(
            faults_of(ROOT, rows, listing),
            ["switch 41: read by the code, not in the table",
             f"switch 6: no routine no_such_routine in {reader}",
             "switch 7: read nowhere, and the table gives no reason",
             "switch 5: says not what it does",
             "switch 5: the table says read nowhere, the code reads it",
             f"switch 5: no test a.b in {test}",
             f"switch 39: lu_alternatives_set_up in {reader} does not read it",
             "switch 8: in the table, read by no code"])
        lists = [("frame", [reader], [(39, False, "omits", None), (20, True, "set", None), (6, False, "a", None),
                                      (8, False, "b", None), (5, False, "c", "a reason given")])]
        self.assertEqual(list_faults(lists, listing),
                         ["frame: switch 6 (a) is read in lib/x.cpp", "frame: switch 8 (b) is read nowhere",
                          "frame: switch 5 is read there now: drop its recorded difference"])

    def test_a_read_the_listing_cannot_follow_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            path = pathlib.Path(root) / "f.cpp"
            path.write_text("int f(int k) {\n  mgdebg::debg(k) = 1;\n  return mgdebg::debg(k + 1) + mgdebg::debg(3);\n}\n")
            found, faults = debug_switches.reads(pathlib.Path(root), path)
        self.assertEqual(found, [(3, "f", False)])
        self.assertEqual(faults, ["f.cpp:3: a switch this listing cannot read"])

    def test_a_test_gives_a_switch_in_each_form(self):
        given = {'"debug options = 3 17 ;\\n"': 17, '"-deb=240"': 240, '"deb\\n2\\n5 9\\n"': 9,
                 'debug options = " + c.s ... {"x", "12 48"}': 48}
        for source, number in given.items():
            self.assertTrue(gives(source, number), source)
            self.assertFalse(gives(source, number + 1000), source)

if __name__ == "__main__":
    unittest.main()
