#!/usr/bin/env python3
"""The Command file's statement table and the tables of option statements (data/) against the
code: tools/accepted_options.py reads the prototypes of lib/cmdfile, tools/statement_lookups.py
every lookup of a keyword phrase in lib/; a difference fails unless an "allow" line of the
data gives it with its reason."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import accepted_options  # noqa: E402

LOOKUPS = os.path.join(ROOT, "tools", "statement_lookups.py")
DATA = os.path.join(HERE, "data")
# The files whose lookups make the option statements applied at the start of a run.
OPTION_FILES = ("lib/startup/program_options_statements.cpp", "lib/startup/program_options_solver.cpp")


def key(phrase):
    return " ".join(phrase.lower().split())


def read_allowed(line, allowed):
    if not line.startswith("allow "):
        return False
    difference, _, reason = line[len("allow "):].partition(" -- ")
    if not reason.strip():
        raise ValueError("an allowed difference needs its reason: " + line)
    allowed.add(difference.strip())
    return True


def read_statement_table(path):
    """(prototypes by entry, the form with switch 130, lookups [(entry, phrase, how)],
    entries read by none, allowed differences)."""
    entries, switched, lookups, none, allowed = {}, None, [], set(), set()
    entry = None
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#") or read_allowed(line, allowed):
                continue
            if m := re.fullmatch(r'(\d+) switch 130 "(.*)"', line):
                switched = m.group(2)
            elif m := re.fullmatch(r'(\d+) "(.*)"', line):
                entry = int(m.group(1))
                entries[entry] = m.group(2)
            elif m := re.fullmatch(r'  "([^"]+)" (text|integer|real|letters \w+|yes/no|statements)', line):
                lookups.append((entry, m.group(1), m.group(2)))
            elif line == "  read by none":
                none.add(entry)
            else:
                raise ValueError(f"{path}:{number}: a line this test cannot read: {line}")
    return entries, switched, lookups, none, allowed


def read_rows(path):
    """(rows [(row, phrase, how, word, (yes text, no text) or None)], allowed differences) of an
    option-statement table."""
    rows, allowed = [], set()
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#") or read_allowed(line, allowed):
                continue
            m = re.fullmatch(r'(\w+(?:-\w+)?) \| "([^"]+)" \| (text|integer|real|letters \w+|yes/no|statements) \|(?: (\d+))?'
                             r'(?: \| yes "(.*?)" \| no "(.*)")?', line)
            if not m:
                raise ValueError(f"{path}:{number}: a line this test cannot read: {line}")
            said = (m.group(5), m.group(6)) if m.group(5) is not None else None
            rows.append((m.group(1), m.group(2), m.group(3), m.group(4) or "", said))
    return rows, allowed


def how(kind, letters):
    return f"letters {letters}" if kind == "letters" else kind


def listing(root):
    return subprocess.run([sys.executable, LOOKUPS, root], capture_output=True, text=True)


def code_lookups():
    r = listing(ROOT)
    if r.returncode != 0:
        raise AssertionError(r.stderr)
    rows = []
    for line in r.stdout.splitlines():
        phrase, kind, word, letters, yes, no, where = line.split("|")
        rows.append((phrase, how(kind, letters), word, where, (yes, no)))
    return rows


def table_differences(entries, switched, lookups, code, code_switched, found):
    """The differences between the statement table of the data and the code's, as
    {difference: where in the code} (the difference is what an "allow" line names)."""
    out = {}
    if len(code) != len(entries):
        out[f"the code holds {len(code)} prototypes, the table {len(entries)}"] = ""
    for n, proto in sorted(entries.items()):
        if n <= len(code) and code[n - 1] != proto:
            out[f'entry {n}: the code holds "{code[n - 1]}"'] = ""
    if switched != code_switched:
        out[f'entry 15 with switch 130: the code holds "{code_switched}"'] = ""
    by_phrase = {}
    for phrase, kind, _, where, _ in found:
        by_phrase.setdefault(key(phrase), {}).setdefault(kind, where)
    for n, phrase, kind in lookups:
        kinds = by_phrase.get(key(phrase), {})
        if not kinds:
            out[f'entry {n} "{phrase}" {kind}: looked up by no code'] = ""
        elif kind not in kinds:
            out[f'entry {n} "{phrase}" {kind}: the code reads {" and ".join(sorted(kinds))}'] = \
                ", ".join(kinds.values())
    table = {(key(phrase), kind) for _, phrase, kind in lookups}
    for phrase, kind, _, where, _ in found:
        if (key(phrase), kind) not in table:
            out.setdefault(f'"{phrase}" {kind}: looked up by the code, in no entry', where)
    return out


def row_differences(rows, found, files=None):
    """The differences between a table of option statements and the code's lookups; with
    `files`, also every lookup of those files the table does not hold."""
    out = {}
    by_phrase = {}
    for phrase, kind, word, where, said in found:
        by_phrase.setdefault(key(phrase), []).append((kind, word, where, said))
    for row, phrase, kind, word, said in rows:
        seen = by_phrase.get(key(phrase), [])
        if not seen:
            out[f'row {row} "{phrase}": looked up by no code'] = ""
        elif not any(k == kind and (not word or w == word) for k, w, _, _ in seen):
            code = " and ".join(sorted({f"{k} word {w}" if w else k for k, w, _, _ in seen}))
            out[f'row {row} "{phrase}" {kind}{" word " + word if word else ""}: the code reads {code}'] = \
                ", ".join(w for _, _, w, _ in seen)
        elif said and not any(k == kind and s == said for k, _, _, s in seen):
            code = " or ".join(sorted({f'yes "{s[0]}", no "{s[1]}"' for k, _, _, s in seen if k == kind}))
            out[f'row {row} "{phrase}" yes "{said[0]}", no "{said[1]}": the code says {code}'] = \
                ", ".join(w for k, _, w, _ in seen if k == kind)
    if files:
        table = {(key(phrase), kind) for _, phrase, kind, _, _ in rows}
        for phrase, kind, _, where, _ in found:
            if where.rsplit(":", 1)[0] in files and (key(phrase), kind) not in table:
                out.setdefault(f'"{phrase}" {kind}: looked up by the code, in no row', where)
    return out


def unexplained(found, allowed):
    lines = [f"{d}  [{where}]" if where else d for d, where in sorted(found.items()) if d not in allowed]
    lines += [f"allowed, no longer found: {d}" for d in sorted(allowed - set(found))]
    return lines


def fits(phrase, prototype):
    """A phrase's first word is one of the prototype's first alternatives."""
    first = phrase.split()[0].lower()
    return first in prototype.split()[0].lower().split("|")


class statement_table(unittest.TestCase):
    def test_the_prototypes_and_their_lookups_are_those_of_the_table(self):
        entries, switched, lookups, none, allowed = read_statement_table(os.path.join(DATA, "statement_table.txt"))
        self.assertEqual(sorted(entries), list(range(1, 130)))
        self.assertEqual(set(entries) - {n for n, _, _ in lookups}, none, "entries without lookups: read by none")
        misfits = [f"entry {n}: {phrase}" for n, phrase, _ in lookups if not fits(phrase, entries[n])]
        self.assertEqual(misfits, [], "lookups whose phrase is not of their entry")
        code, code_switched = accepted_options.prototypes(accepted_options.pathlib.Path(ROOT))
        found = table_differences(entries, switched, lookups, code, code_switched, code_lookups())
        faults = unexplained(found, allowed)
        if faults:
            self.fail("\n" + "\n".join(faults))

    def test_the_option_statements_are_looked_up_as_their_tables_give(self):
        found = code_lookups()
        for name, files in (("option_statements.txt", OPTION_FILES), ("complementarity_statements.txt", None),
                            ("data_file_statements.txt", None), ("simulation_statements.txt", None),
                            ("new_file_statements.txt", None)):
            with self.subTest(name):
                rows, allowed = read_rows(os.path.join(DATA, name))
                faults = unexplained(row_differences(rows, found, files), allowed)
                if faults:
                    self.fail("\n" + "\n".join(faults))

    def test_the_comparison_names_each_kind_of_difference(self):
        entries = {1: "alpha = * ;", 2: "beta yes|NO ;"}
        lookups = [(1, "alpha =", "text"), (2, "beta", "yes/no"), (2, "beta gone", "statements")]
        code = ["alpha = * ;", "beta YES|no ;", "gamma ;"]
        found = [("Alpha  =", "integer", "3", "a.cpp:1", ("", "")), ("beta", "yes/no", "", "b.cpp:2", ("On", "Off")),
                 ("gamma", "statements", "", "c.cpp:3", ("", ""))]
        self.assertEqual(table_differences(entries, "m path", lookups, code, "m", found), {
            "the code holds 3 prototypes, the table 2": "",
            'entry 2: the code holds "beta YES|no ;"': "",
            'entry 15 with switch 130: the code holds "m"': "",
            'entry 1 "alpha =" text: the code reads integer': "a.cpp:1",
            'entry 2 "beta gone" statements: looked up by no code': "",
            '"Alpha  =" integer: looked up by the code, in no entry': "a.cpp:1",
            '"gamma" statements: looked up by the code, in no entry': "c.cpp:3"})
        rows = [("1", "alpha =", "integer", "4", None), ("2", "delta", "yes/no", "", None),
                ("3", "beta", "yes/no", "", ("On", "Off")), ("4", "beta", "yes/no", "", ("On", "Not on"))]
        self.assertEqual(row_differences(rows, found, ("c.cpp",)), {
            'row 1 "alpha =" integer word 4: the code reads integer word 3': "a.cpp:1",
            'row 2 "delta": looked up by no code': "",
            'row 4 "beta" yes "On", no "Not on": the code says yes "On", no "Off"': "b.cpp:2",
            '"gamma" statements: looked up by the code, in no row': "c.cpp:3"})
        self.assertEqual(unexplained({"x": "", "y": "a.cpp:1"}, {"x", "z"}),
                         ["y  [a.cpp:1]", "allowed, no longer found: z"])

    def test_the_listing_follows_each_form_of_phrase_and_refuses_any_other(self):
        with tempfile.TemporaryDirectory() as d:
            os.mkdir(os.path.join(d, "lib"))
            with open(os.path.join(d, "lib", "a.cpp"), "w") as f:
                f.write('void cmpyn(std::string_view keywd, bool& log);\n'
                        'bool text(std::string_view keyword, int32_t wrdno) {\n'
                        '    cmpsc(keyword, \'c\', wrdno, found, value, i, r, store, errmes);\n'
                        '}\n'
                        'void f() {\n'
                        '    text("alpha =", 4);  // a wrapper\n'
                        '    for (const std::string_view k : {"beta", "gamma"}) cmgnck(k, n, store, errmes);\n'
                        '    constexpr std::string_view phrase = "delta =";\n'
                        '    cmpsoc(phrase, 3, "yn", found, c, store, errmes);\n'
                        '    const auto first = [&](std::string_view keyword) { cmpyn(keyword, b, "On", "Off", store, errmes); };\n'
                        '    first("eps");\n'
                        '}\n')
            r = listing(d)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout.splitlines(), [
                "delta =|letters|3|yn|||lib/a.cpp:9", "beta|statements|||||lib/a.cpp:7",
                "gamma|statements|||||lib/a.cpp:7", "alpha =|text|4||||lib/a.cpp:6", "eps|yes/no|||On|Off|lib/a.cpp:11"])
            with open(os.path.join(d, "lib", "b.cpp"), "w") as f:
                f.write('void g() { cmgnck(make_phrase(), n, store, errmes); }\n')
            r = listing(d)
            self.assertEqual(r.returncode, 1)
            self.assertIn("lib/b.cpp:1: a phrase this listing cannot follow", r.stderr)


if __name__ == "__main__":
    unittest.main()
