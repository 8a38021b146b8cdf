#!/usr/bin/env python3
"""The qualifiers of the READ, WRITE and DISPLAY statements (data/statement_qualifiers.txt)
against those the parser compares a token with, as tools/statement_qualifiers.py lists them."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(ROOT, "tools", "statement_qualifiers.py")
TABLE = os.path.join(HERE, "data", "statement_qualifiers.txt")


def read_table(path):
    with open(path) as f:
        return [tuple(line.rstrip("\n").split(" | ")[:2]) for line in f if line.strip() and not line.startswith("#")]


def differences(table, code):
    """The qualifiers of one side only, each named with its side."""
    return ([f"{s}({q}): in the table, taken by no parser" for s, q in table if (s, q) not in code] +
            [f"{s}({q}): taken by the parser, not in the table" for s, q in code if (s, q) not in table])


class statement_qualifiers(unittest.TestCase):
    def test_the_parser_takes_the_qualifiers_of_the_table(self):
        r = subprocess.run([sys.executable, TOOL, ROOT], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        code = [tuple(line.split("|")[:2]) for line in r.stdout.splitlines()]
        found = differences(read_table(TABLE), code)
        if found:
            self.fail("\n" + "\n".join(found))

    def test_the_comparison_names_each_side(self):
        self.assertEqual(differences([("WRITE", "SET"), ("READ", "GONE")], [("WRITE", "SET"), ("DISPLAY", "NEW")]),
                         ["READ(GONE): in the table, taken by no parser", "DISPLAY(NEW): taken by the parser, not in the table"])


if __name__ == "__main__":
    unittest.main()
