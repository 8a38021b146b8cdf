#!/usr/bin/env python3
"""The codes and texts of the option screens and their help, as tools/option_texts.py reads
them from lib/startup, against the tables of data/option_texts.txt: every line the same, the
screens, code lists and help topics in the same order as well."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(ROOT, "tools", "option_texts.py")
TABLE = os.path.join(HERE, "data", "option_texts.txt")
# The tables whose order is no part of what they say: a text for each code.
UNORDERED = {"screen select", "screen deselect", "display select", "display deselect", "basic menu"}


def tables(lines):
    """The rows of each table, by table name, each row the tuple of its fields."""
    found = {}
    for line in lines:
        if not line.strip() or line.startswith("#"):
            continue
        name, *fields = line.rstrip("\n").split(" | ")
        found.setdefault(name, []).append(tuple(fields))
    return found


def differences(code, wanted):
    """The lines that name each row the code and the data do not share, and each order that
    differs."""
    found = []
    for name in sorted(set(code) | set(wanted)):
        have, want = code.get(name, []), wanted.get(name, [])
        for row in want:
            if row not in have:
                found.append(f"{name}: {' | '.join(row)}: not in the code")
        for row in have:
            if row not in want:
                found.append(f"{name}: {' | '.join(row)}: in the code, not in the table")
        if name not in UNORDERED and sorted(have) == sorted(want) and have != want:
            found.append(f"{name}: the rows stand in another order in the code")
    return found


class option_texts(unittest.TestCase):
    def test_the_codes_and_texts_of_the_screens_and_their_help_are_those_of_the_table(self):
        r = subprocess.run([sys.executable, TOOL, ROOT], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        code = tables(r.stdout.splitlines())
        self.assertEqual(len(code.get("screen line", [])), 14)  # the listing reads the whole screen
        with open(TABLE) as f:
            found = differences(code, tables(f))
        if found:
            self.fail("\n" + "\n".join(found))

    def test_the_comparison_names_each_kind_of_difference(self):
        code = tables(["screen select | eaa | \"Echoing\"", "screen deselect | eaa | \"Not\"",
                       "basic code | 1 | bpr", "help topic | \"B\" | \"b\" | b | none",
                       "help topic | \"A\" | \"a\" | a | none", "display help | \"X\" | \"x\" | x | none"])
        wanted = tables(["screen select | eaa | \"Echoing all\"", "screen deselect | eaa | \"Not\"",
                         "basic code | 1 | bat", "help topic | \"A\" | \"a\" | a | none",
                         "help topic | \"B\" | \"b\" | b | none", "basic menu | BAT | \"Run\""])
        self.assertEqual(
            differences(code, wanted),
            ["basic code: 1 | bat: not in the code",
             "basic code: 1 | bpr: in the code, not in the table",
             "basic menu: BAT | \"Run\": not in the code",
             "display help: \"X\" | \"x\" | x | none: in the code, not in the table",
             "help topic: the rows stand in another order in the code",
             "screen select: eaa | \"Echoing all\": not in the code",
             "screen select: eaa | \"Echoing\": in the code, not in the table"])

    def test_a_confirmation_the_listing_cannot_read_ends_it_with_status_1(self):
        sys.path.insert(0, os.path.dirname(TOOL))
        import option_texts as tool
        # A text given whatever the sign is no form of the screens: it is refused, not guessed at.
        source = ('void mgcxo1() {\n if (code == "dws") {\n confirmation = select ? "A" : "B";\n'
                  ' } else if (code == "twc") {\n confirmation = "C";\n }\n}\n')
        rows, faults = tool.confirmations(tool.tokens(source), "mgcxo1", "display")
        self.assertEqual(rows, [["display select", "dws", '"A"'], ["display deselect", "dws", '"B"']])
        self.assertEqual(faults, ["mgcxo1: code twc: a confirmation this listing cannot read"])


if __name__ == "__main__":
    unittest.main()
