#!/usr/bin/env python3
"""The routine and error type the fatal-error exit names with each message, as
tools/stop_messages.py reads them from lib/, against the table of data/stop_messages.txt: every
message of the table is stopped with under its routine and type, and the routines of the table
stop with no other message, but for the differences the table allows."""

import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(ROOT, "tools", "stop_messages.py")
TABLE = os.path.join(HERE, "data", "stop_messages.txt")
ROW = re.compile(r'(\w+) \| (\d+) \| "(.*)"')


def read_table(path):
    """(rows [(routine, type, message)], allowed differences) of the table."""
    rows, allowed = [], set()
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("allow "):
                difference, _, reason = line[len("allow "):].partition(" -- ")
                if not reason.strip():
                    raise ValueError("an allowed difference needs its reason: " + line)
                allowed.add(difference.strip())
            elif m := ROW.fullmatch(line):
                rows.append(m.groups())
            else:
                raise ValueError(f"{path}:{number}: a line this test cannot read: {line}")
    return rows, allowed


def listing(root):
    return subprocess.run([sys.executable, TOOL, root], capture_output=True, text=True)


def differences(rows, stops):
    """{difference: where in the code} between the table and the code's stops
    [(routine, message, type, file:line)]."""
    out = {}
    by_message = {}
    for routine, message, kind, where in stops:
        by_message.setdefault(message, []).append((routine, kind, where))
    for routine, kind, message in rows:
        seen = by_message.get(message, [])
        mine = [(k, w) for r, k, w in seen if r == routine]
        if not seen:
            out[f'{routine} "{message}": no code stops with it'] = ""
        elif not mine:
            others = sorted({r for r, _, _ in seen})
            out[f'{routine} "{message}": the code stops with it under {" and ".join(others)}'] = \
                ", ".join(w for _, _, w in seen)
        elif kind not in {k for k, _ in mine}:
            out[f'{routine} "{message}" {kind}: the code gives type {" and ".join(sorted({k for k, _ in mine}))}'] = \
                ", ".join(w for _, w in mine)
    table = {(routine, message) for routine, _, message in rows}
    routines = {routine for routine, _, _ in rows}
    for routine, message, kind, where in stops:
        if routine in routines and (routine, message) not in table:
            out.setdefault(f'{routine} "{message}": stopped with by the code, not in the table', where)
    return out


class stop_messages(unittest.TestCase):
    def test_each_message_of_the_table_names_its_routine_and_type(self):
        r = listing(ROOT)
        stops = [(line.split("|", 1)[0], *line.split("|", 1)[1].rsplit("|", 2)) for line in r.stdout.splitlines()]
        self.assertGreater(len(stops), 1000)  # the listing reads the whole library
        rows, allowed = read_table(TABLE)
        routines = {routine for routine, _, _ in rows}
        # A stop this listing cannot follow in a file of a routine of the table may hide a message.
        faults = [f for f in r.stderr.splitlines()
                  if any(f'"{x}"' in pathlib.Path(ROOT, f.split(":")[0]).read_text() for x in routines)]
        found = differences(rows, stops)
        lines = faults + [f"{d}  [{w}]" if w else d for d, w in sorted(found.items()) if d not in allowed]
        lines += [f"allowed, no longer found: {d}" for d in sorted(allowed - set(found))]
        if lines:
            self.fail("\n" + "\n".join(lines))

    def test_the_comparison_names_each_kind_of_difference(self):
        rows = [("ROUTA", "15300", "E-one"), ("ROUTA", "15500", "E-two"), ("ROUTA", "15300", "E-three"),
                ("ROUTB", "15300", "E-four")]
        stops = [("ROUTA", "E-one", "15300", "a.cpp:1"), ("ROUTA", "E-two", "15300", "a.cpp:2"),
                 ("ROUTC", "E-three", "15300", "c.cpp:3"), ("ROUTA", "E-five", "15300", "a.cpp:5")]
        self.assertEqual(differences(rows, stops), {
            'ROUTA "E-two" 15500: the code gives type 15300': "a.cpp:2",
            'ROUTA "E-three": the code stops with it under ROUTC': "c.cpp:3",
            'ROUTB "E-four": no code stops with it': "",
            'ROUTA "E-five": stopped with by the code, not in the table': "a.cpp:5"})

    def test_the_listing_follows_a_message_through_its_wrappers(self):
        with tempfile.TemporaryDirectory() as d:
            os.makedirs(os.path.join(d, "lib", "base"))
            with open(os.path.join(d, "lib", "base", "termination.h"), "w") as f:
                f.write("constexpr int32_t internal_error = 15300;\nconstexpr int32_t ordinary_error = 15500;\n")
            with open(os.path.join(d, "lib", "base", "a.cpp"), "w") as f:
                f.write('constexpr std::string_view caller = "ROUTA";\n'
                        '[[noreturn]] void stop(std::string_view text, int32_t type = termination::internal_error) {\n'
                        '    fixed::assign(errmes, text);\n'
                        '    termination::error_stop(caller, errmes, type);\n'
                        '}\n'
                        'void f() {\n'
                        '    stop("E-one");\n'
                        '    stop("E-two " + name, termination::ordinary_error);\n'
                        '    error_text::stop_with_errmes("ROUTB", fixed::trim("E-three"), 24200, errmes);\n'
                        '}\n')
            r = listing(d)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout.splitlines(), ["ROUTB|E-three|24200|lib/base/a.cpp:9",
                                                     "ROUTA|E-one|15300|lib/base/a.cpp:7",
                                                     "ROUTA|E-two |15500|lib/base/a.cpp:8"])


if __name__ == "__main__":
    unittest.main()
