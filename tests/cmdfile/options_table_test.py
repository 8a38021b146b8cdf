#!/usr/bin/env python3
"""The table of every Command-file statement, command-line key and code of the options screens
(data/options.txt) against the code: tools/accepted_options.py lists what the programs accept,
and each entry of the table names the routine that reads it and a program test that gives it."""

import os
import re
import subprocess
import sys
import unittest

from table_checks import gives_a_reason, test_fault, text_of

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(ROOT, "tools", "accepted_options.py")
TABLE = os.path.join(HERE, "data", "options.txt")


def read_table(path):
    rows = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split(" | ")
            if len(fields) != 6:
                raise ValueError(f"{path}:{number}: six fields wanted: {line}")
            rows.append(fields)
    return rows


def token(kind, word):
    """The text a reader's literal begins with: a statement's first word, a key or code itself."""
    if kind in CODES:
        return word
    if kind == "key":
        return "p" if word == "p0-p9" else word
    return word.split("|")[0].split()[0]


def given(kind, word):
    """How a test gives the word: a key after its "-", a code as an answer of its own (chosen or,
    after "-", dropped), a statement's first word anywhere."""
    if kind in CODES:
        return re.compile('"-?' + re.escape(word) + '"', re.I)
    if kind == "key":
        return re.compile('"-' + ("p[0-9]" if word == "p0-p9" else re.escape(word)), re.I)
    return re.compile(r"(?:\\n|\b)" + re.escape(token(kind, word)), re.I)  # "\n" in a C++ text too


CODES = ("basic", "screen", "display")  # the options screens' codes
# Tests that show only that a statement is taken or refused as a statement (its confirmation
# or the reader's message), never what it changes in a run: no entry may name them as its test.
ACCEPTANCE_ONLY = (
    "tests/ormaview/ormaview_option_statements_test.cpp ormaview_option_statements.accepted_statements_are_confirmed_in_the_log",
    "tests/ormaview/ormaview_option_statements_test.cpp ormaview_option_statements.the_reader_reports_every_statement_it_cannot_take",
)


def faults_of(root, rows, accepted):
    """The lines that name each entry the code does not bear out."""
    found = []
    table = {(kind, word) for kind, word, *_ in rows}
    for kind, word in sorted(set(accepted) - table):
        found.append(f"{kind} \"{word}\": accepted by the code, not in the table")
    for kind, word in sorted(table - set(accepted)):
        found.append(f"{kind} \"{word}\": in the table, accepted by no reader")
    for kind, word, reader, routine, test, what in rows:
        name = f"{kind} \"{word}\""
        if not what.strip():
            found.append(f"{name}: says not what it does")
        literal = re.compile("[\"']" + re.escape(token(kind, word)) if word else "$^", re.I)
        if reader == "none":
            if not routine.startswith("none: ") or len(routine) < 10:
                found.append(f"{name}: read nowhere, and the table gives no reason")
        elif (source := text_of(root, reader)) is None:
            found.append(f"{name}: no file {reader}")
        elif not re.search(r"\b" + re.escape(routine) + r"\(", source):
            found.append(f"{name}: no routine {routine} in {reader}")
        elif not literal.search(source):
            found.append(f"{name}: {reader} does not name it")
        if gives_a_reason(test):
            continue
        if test in ACCEPTANCE_ONLY:
            found.append(f"{name}: {test.partition(' ')[2]} shows only that it is taken, not its effect")
            continue
        if fault := test_fault(root, name, test, given(kind, word).search):
            found.append(fault)
    return found


class options_table(unittest.TestCase):
    def test_every_accepted_statement_and_key_is_in_the_table_read_and_tested(self):
        r = subprocess.run([sys.executable, TOOL, ROOT], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        accepted = [tuple(line.split("|", 1)) for line in r.stdout.splitlines()]
        self.assertGreater(len(accepted), 150)  # the listing reads the whole statement table
        found = faults_of(ROOT, read_table(TABLE), accepted)
        if found:
            self.fail("\n" + "\n".join(found))

    def test_the_comparison_names_each_kind_of_fault(self):
        test = "tests/cmdfile/options_table_test.py"  # not a C++ test file: no TEST macro in it
        rows = [
            ["statement", "KorvineLU", "lib/startup/program_options_solver.cpp", "solver_statements",
             "none: a reason", "x"],
            ["statement", "NRP", "lib/startup/program_options_solver.cpp", "no_such_routine", "none: a reason", "x"],
            ["key", "gone", "lib/nowhere.cpp", "match", test + " a.b", ""],
            ["statement", "", "none", "none:", "none: a reason", "x"],
            ["statement", "KorvineLU", "lib/startup/program_options_solver.cpp", "solver_statements",
             ACCEPTANCE_ONLY[0], "x"],
        ]
        accepted = [("statement", "KorvineLU"), ("statement", "NRP"), ("statement", ""), ("key", "new"),
                    ("screen", "zzz"), ("display", "zzz")]
        self.assertEqual(
            faults_of(ROOT, rows, accepted),
            ['display "zzz": accepted by the code, not in the table',
             'key "new": accepted by the code, not in the table',
             'screen "zzz": accepted by the code, not in the table',
             'key "gone": in the table, accepted by no reader',
             'statement "NRP": no routine no_such_routine in lib/startup/program_options_solver.cpp',
             'key "gone": says not what it does',
             'key "gone": no file lib/nowhere.cpp',
             f'key "gone": no test a.b in {test}',
             'statement "": read nowhere, and the table gives no reason',
             'statement "KorvineLU": ormaview_option_statements.accepted_statements_are_confirmed_in_the_log shows '
             'only that it is taken, not its effect'])


if __name__ == "__main__":
    unittest.main()
