#!/usr/bin/env python3
"""Every stop that ends a run as an internal error, or that input reaches and that therefore
ends as the user's error, as tools/internal_stops.py reads them from the code, against the
tables `tests/<folder>/data/internal_stops.txt` (one per folder of lib/, models and the three
programs).

A table line is `file | routine | "text" | verdict`, the file relative to the folder of the
code (lib/<folder>/, models/, <program>/). The verdict of a stop that stays internal is
"none: " and why no input can reach it; the verdict of a stop that input reaches is "input: "
and what reaches it, then " | " and the program test that shows it ("FILE Suite.name", a test
whose file holds the stop's text). A text that input reaches at one site of a routine and not
at another has the one line of the stop that input reaches. A stop that already ends as the
user's error but that no input reaches (a shared check whose other calls input does reach) may
have "none: " and why, like an internal one. A stop not weighed yet has "open: "
and what is known of it; the test counts them. Every stop has its line, and every line its
stop."""

import os
import pathlib
import re
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "cmdfile"))
import table_checks  # noqa: E402

TOOL = os.path.join(ROOT, "tools", "internal_stops.py")
ROW = re.compile(r'([^|]+?) \| ([^|]+?) \| "(.*)" \| (none: .*|open: .*|input: [^|]*\| .*)')
PROGRAMS = ("ormasim", "ormaview", "ormapar")


def table_of(code_file):
    """(table path, the code file relative to its folder) of a file of the code."""
    parts = code_file.split("/")
    if parts[0] == "lib":
        return os.path.join("tests", parts[1], "data", "internal_stops.txt"), "/".join(parts[2:])
    if parts[0] == "models":
        return os.path.join("tests", "models", "data", "internal_stops.txt"), "/".join(parts[1:])
    return os.path.join("tests", parts[0], "data", "internal_stops.txt"), "/".join(parts[1:])


def code_folder(table):
    """The folder of the code whose stops a table holds."""
    folder = pathlib.Path(table).parts[1]
    if folder == "models" or folder in PROGRAMS:
        return folder
    return "lib/" + folder


def tables():
    return sorted(str(p.relative_to(ROOT)) for p in pathlib.Path(ROOT, "tests").glob("*/data/internal_stops.txt"))


def read_table(table):
    """{(code file, routine, text): (verdict, line number)} of a table; its unreadable lines."""
    rows, faults = {}, []
    folder = code_folder(table)
    for number, line in enumerate(pathlib.Path(ROOT, table).read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        m = ROW.fullmatch(line)
        if not m:
            faults.append(f"{table}:{number}: a line this test cannot read: {line}")
            continue
        key = (f"{folder}/{m.group(1)}", m.group(2), m.group(3))
        if key in rows:
            faults.append(f"{table}:{number}: the stop stands twice: {line}")
        rows[key] = (m.group(4), number)
    return rows, faults


def verdict_fault(where, kind, text, verdict):
    """What is wrong with a stop's verdict, None when nothing is."""
    if verdict.startswith("open: "):
        return None
    if kind == "internal" or verdict.startswith("none: "):
        if not table_checks.gives_a_reason(verdict):
            return f'{where}: an internal stop needs "none: " and why no input reaches it'
        return None
    what, _, test = verdict.partition(" | ")
    if not what.startswith("input: ") or len(what) < 12:
        return f'{where}: a stop that input reaches needs "input: " and what reaches it'
    gives = (lambda source: text in source) if len(text) >= 8 and text != "?" else (lambda source: True)
    fault = table_checks.test_fault(ROOT, where, test.strip(), gives)
    return fault and fault.replace("does not give it", "does not hold the stop's text")


class InternalStopsTest(unittest.TestCase):
    def test_every_stop_has_its_line_and_every_line_its_stop(self):
        out = subprocess.run([sys.executable, TOOL, ROOT], capture_output=True, text=True)
        self.assertEqual(out.returncode, 0, out.stderr)
        stops = {}
        for line in out.stdout.splitlines():
            code_file, routine, text, kind = line.split("|")
            if stops.get((code_file, routine, text)) != "input":
                stops[(code_file, routine, text)] = kind
        rows, faults = {}, []
        for table in tables():
            found, unread = read_table(table)
            rows.update({key: (table, verdict, number) for key, (verdict, number) in found.items()})
            faults += unread
        for key, kind in sorted(stops.items()):
            table, relative = table_of(key[0])
            if key not in rows:
                faults.append(f'{table}: no line for {relative} | {key[1]} | "{key[2]}" ({kind})')
                continue
            table, verdict, number = rows[key]
            if fault := verdict_fault(f"{table}:{number}", kind, key[2], verdict):
                faults.append(fault)
        for key, (table, _, number) in sorted(rows.items()):
            if key not in stops:
                faults.append(f'{table}:{number}: no code stops with {key[1]} "{key[2]}" in {key[0]}')
        self.assertEqual(faults, [], f"{len(faults)} differences:\n" + "\n".join(faults[:200]))
        still_open = sum(1 for _, verdict, _ in rows.values() if verdict.startswith("open: "))
        print(f"{len(stops)} stops, {still_open} not weighed yet", file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
