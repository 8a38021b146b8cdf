#!/usr/bin/env python3
"""The completion of ormasim's description source (tools/ormasim/complete_source.py): the
lists it adds on a small model of our own, its refusals, and on the real tables the lists
against the coefficient accesses of the generated C++ (ormasim/generated/), read
independently of the tables.

Usage: complete_source_test.py [DESCRIBE]: with the writer's path, the completed sources are
also written into description files."""

import collections
import copy
import glob
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
COMPLETE = os.path.join(ROOT, "tools", "ormasim", "complete_source.py")
FIXTURE = os.path.join(HERE, "fixtures", "completion")
FIXTURE_SOURCE = os.path.join(FIXTURE, "source.json")
FIXTURE_TABLES = os.path.join(FIXTURE, "tables")
REAL_SOURCE = os.path.join(ROOT, "models", "ormasim", "ormasim.json")
REAL_TABLES = os.path.join(ROOT, "tools", "ormasim", "tables")
GENERATED = os.path.join(ROOT, "ormasim", "generated")
DESCRIBE = None


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def run_completion(source_data, tables, d):
    """(exit status, stderr, completed source or None) of a run on source_data."""
    source = os.path.join(d, "source.json")
    out = os.path.join(d, "completed.json")
    with open(source, "w", encoding="utf-8") as f:
        json.dump(source_data, f)
    if os.path.exists(out):
        os.remove(out)
    p = subprocess.run([sys.executable, COMPLETE, source, tables, out], capture_output=True, text=True)
    data = read_json(out) if os.path.exists(out) else None
    return p.returncode, p.stderr, data


def describe(test, data, d):
    """The writer accepts the completed source (when its path is given)."""
    if DESCRIBE is None:
        return
    path = os.path.join(d, "for_writer.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f)
    p = subprocess.run([DESCRIBE, path, os.path.join(d, "written")], capture_output=True, text=True)
    test.assertEqual(p.returncode, 0, p.stderr)


def without(data, *keys):
    """The source with the completion's keys taken out again."""
    data = copy.deepcopy(data)
    for s in data["statements"]:
        for k in keys:
            s.pop(k, None)
    for v in data["variables"]:
        v.pop("submatrix_coefficients", None)
    for c in data["coefficients"]:
        c.pop("post_sim", None)
    return data


def expressions_set_aside(testcase, done, source):
    """The completed source without the stored expressions and index names the completion
    added (the source's own stay); the source's index names lead the completed list."""
    done = copy.deepcopy(done)
    for s, before in zip(done["statements"], source["statements"]):
        if "tokens" not in before:
            s.pop("tokens", None)
        if "equation" in s:
            s["equation"].pop("expressions", None)
    own = source.get("indices", [])
    testcase.assertEqual(done.get("indices", [])[:len(own)], own)
    if "indices" in source:
        done["indices"] = own
    else:
        done.pop("indices", None)
    return done


def expression_text(tokens):
    """Tokens as one line of words: an operator, a name, an index, an element "e/SET", a set
    "SET:", a real constant or function name, $POS."""
    words = []
    for t in tokens:
        if "element" in t:
            words.append("%s/%s" % (t["element"], t["set"]))
        elif "set" in t:
            words.append(t["set"] + ":")
        elif "position" in t:
            words.append("$POS")
        else:
            words.append(str(next(iter(t.values()))))
    return " ".join(words)


class SmallModel(unittest.TestCase):
    """The fixture's model: every list written out by hand from its table bodies."""

    @classmethod
    def setUpClass(cls):
        cls.source = read_json(FIXTURE_SOURCE)
        cls.dir = tempfile.TemporaryDirectory()
        cls.rc, cls.err, cls.done = run_completion(cls.source, FIXTURE_TABLES, cls.dir.name)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def statement(self, ig):
        return self.done["statements"][ig - 1]

    def test_runs_and_the_writer_takes_it(self):
        self.assertEqual((self.rc, self.err), (0, ""))
        describe(self, self.done, self.dir.name)

    def test_statement_lists(self):
        # (statement number, uses): ascending coefficient numbers, each once, never the formula's
        # own left-hand coefficient (KELP reads itself; EBB reads GLOW twice).
        cases = [
            (4, ["DRIFT"]),            # set formula
            (8, ["DRIFT"]),            # assertion
            (9, ["GLOW", "DRIFT"]),
            (10, ["EBB"]),
            (15, ["DRIFT", "EBB"]),    # condensation formula
            (17, ["GLOW"]),
            (21, ["GLOW"]),            # reads a variable too: not a coefficient
            (23, ["TALLY"]),
            # a product update multiplies by its coefficient without naming it; a change update
            # names what it reads, its own coefficient included
            (11, [{"variable": "wv1"}, {"variable": "wv2"}]),
            (12, ["EBB", "KELP", {"variable": "wv3"}]),
        ]
        for ig, uses in cases:
            with self.subTest(statement=ig):
                self.assertEqual(self.statement(ig).get("uses"), uses)
        for ig in (1, 2, 3, 5, 6, 7, 13, 14, 16, 18, 19, 20, 22, 24, 25):
            with self.subTest(statement=ig):
                self.assertNotIn("uses", self.statement(ig))

    def test_condensation_kind(self):
        kinds = {ig: s.get("kind") for ig, s in enumerate(self.done["statements"], 1) if "formula" in s}
        self.assertEqual(kinds, {9: None, 10: None, 15: "e", 17: None, 21: None, 23: None})

    def test_submatrix_coefficients_without_terms(self):
        # the submatrices' reads (wv1: DRIFT, EBB, MOSS; wv2: MOSS), then the backsolves': wv4's
        # KELP and EBB rest on wv1 and wv3; wv5's DRIFT on wv2 and, through wv4, on wv1 and wv3;
        # the backsolved variables themselves get none
        got = [(v["name"], v.get("submatrix_coefficients")) for v in self.done["variables"]]
        self.assertEqual(got, [("wv1", ["DRIFT", "EBB", "KELP", "MOSS"]), ("wv2", ["DRIFT", "MOSS"]),
                               ("wv3", ["DRIFT", "EBB", "KELP"]), ("wv4", None), ("wv5", None)])

    def test_submatrix_coefficients_without_backsolves(self):
        with open(os.path.join(FIXTURE_TABLES, "m00001-m00003.txt"), encoding="utf-8") as f:
            text = f.read()
        start, end = text.index("sequencer m00004 kind=backsolves"), text.index("sequencer m00003 kind=updates")
        with tempfile.TemporaryDirectory() as d:
            tables = os.path.join(d, "tables")
            os.mkdir(tables)
            with open(os.path.join(tables, "m00001-m00003.txt"), "w", encoding="utf-8") as f:
                f.write(text[:start] + text[end:])
            rc, err, done = run_completion(self.source, tables, d)
        self.assertEqual((rc, err), (0, ""))
        got = [(v["name"], v.get("submatrix_coefficients")) for v in done["variables"]]
        self.assertEqual(got, [("wv1", ["DRIFT", "EBB", "MOSS"]), ("wv2", ["MOSS"]), ("wv3", None),
                               ("wv4", None), ("wv5", None)])

    def test_post_simulation_part(self):
        # the part: from the zero-divide the tables run in the post-simulation passes only to
        # the last WRITE of a post-simulation coefficient; the set before it stays out
        marked = [ig for ig, s in enumerate(self.done["statements"], 1) if s.get("post_sim")]
        self.assertEqual(marked, [20, 21, 22, 23, 24])
        self.assertEqual([c["name"] for c in self.done["coefficients"] if c.get("post_sim")], ["TALLY", "CREST"])

    def test_stored_expressions(self):
        # each kind of statement routine, as its statement: quantifiers closed by EALL, a set
        # formula's and an assertion's condition array 1 where the condition holds (IF), a
        # product update the product of its variables, a change update its change, a backsolve
        # its variable := its formula, a submatrix the coefficient times the variable
        statements = self.done["statements"]
        expressions = {ig: expression_text(s["tokens"]) for ig, s in enumerate(statements, 1) if "tokens" in s}
        self.assertEqual(expressions, {
            4: "BFM ALL k WARES: 1 k := BCE BCOND RSUM r ISLES: DRIFT k r ESUM GT 0 ECOND 1 ECE EALL EFM",
            8: "BFM ALL r ISLES: ALL k WARES: 2 r k := BCE BCOND DRIFT k r GE 0 ECOND 1 ECE EALL EALL EFM",
            9: "BFM ALL r ISLES: EBB r := GLOW r / ( RSUM k WARES: DRIFT k r ESUM R+ GLOW r ) EALL EFM",
            10: "BFM ALL r ISLES: KELP r := KELP r * EBB r EALL EFM",
            11: "BUD ALL r ISLES: GLOW r := wv2 r * wv1 r EALL EUD",
            12: "BUD ALL r ISLES: KELP r := KELP r * EBB r * wv3 r / 100 EALL EUD",
            15: "BFM ALL r ISLES: MOSS r := EBB r * RSUM k WARES: DRIFT k r ESUM EALL EFM",
            17: "BFM ALL r ISLES: BRINE r := 2 * GLOW r EALL EFM",
            21: "BFM ALL r ISLES: TALLY r := GLOW r * wv1 r EALL EFM",
            23: "BFM ALL r ISLES: CREST r := TALLY r R+ 1 EALL EFM",
        })
        equations = {(s["equation"]["name"], kind, e[kind]): expression_text(e["tokens"])
                     for s in statements if "equation" in s for e in s["equation"].get("expressions", [])
                     for kind in ("submatrix", "backsolve") if kind in e}
        self.assertEqual(equations, {
            ("E_one", "submatrix", "wv1"): "BEQ ALL r ISLES: MOSS r * DRIFT nets/WARES r * wv1 r EALL EEQ",
            ("E_one", "submatrix", "wv2"): "BEQ ALL r ISLES: MOSS r * wv2 r EALL EEQ",
            ("E_two", "submatrix", "wv1"): "BEQ ALL r ISLES: VN ( EBB r * wv1 r ) EALL EEQ",
            ("E_wv4", "backsolve", "wv4"): "BEQ ALL r ISLES: wv4 r := KELP r * wv1 r R+ EBB r * wv3 r EALL EEQ",
            ("E_wv5", "backsolve", "wv5"): "BEQ ALL r ISLES: wv5 r := DRIFT nets/WARES r * ( wv4 r R- wv2 r ) EALL EEQ",
        })
        self.assertEqual(self.done["indices"], ["k", "r"])

    def test_the_rest_unchanged(self):
        done = expressions_set_aside(self, self.done, self.source)
        self.assertEqual(without(done, "uses", "kind", "post_sim"), without(self.source, "uses", "kind", "post_sim"))
        kinds = [s.get("kind") for s in self.done["statements"] if "update" in s]
        self.assertEqual(kinds, ["p", "c"])

    def test_again_on_its_own_output(self):
        rc, err, again = run_completion(self.done, FIXTURE_TABLES, self.dir.name)
        self.assertEqual((rc, err), (0, ""))
        self.assertEqual(again, self.done)

    def test_equation_terms(self):
        source = copy.deepcopy(self.source)
        two = source["statements"][13]["equation"]
        self.assertEqual(two["name"], "E_two")
        two["indices"] = ["r"]
        two["terms"] = [{"variable": "wv3", "args": ["r"], "coefficient": "BRINE", "coefficient_args": ["r"]},
                        {"variable": "wv2", "args": ["r"], "constant": "1", "sign": "-"},
                        {"variable": "wv1", "args": ["r"], "coefficient": "GLOW", "coefficient_args": ["r"]}]
        with tempfile.TemporaryDirectory() as d:
            rc, err, done = run_completion(source, FIXTURE_TABLES, d)
            self.assertEqual((rc, err), (0, ""))
            got = [(v["name"], v.get("submatrix_coefficients")) for v in done["variables"]]
            self.assertEqual(got, [("wv1", ["GLOW", "DRIFT", "EBB", "KELP", "MOSS"]), ("wv2", ["DRIFT", "MOSS"]),
                                   ("wv3", ["DRIFT", "EBB", "KELP", "BRINE"]), ("wv4", None), ("wv5", None)])
            self.assertEqual(done["statements"][13]["equation"]["terms"], two["terms"])
            describe(self, done, d)


class Refusals(unittest.TestCase):
    """A table that does not match the source: one line, exit status 1, no file."""

    def planted_tables(self, d, old, new):
        with open(os.path.join(FIXTURE_TABLES, "m00001-m00003.txt"), encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        tables = os.path.join(d, "tables")
        os.mkdir(tables)
        with open(os.path.join(tables, "m00001-m00003.txt"), "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))
        return tables

    def test_mismatches(self):
        source = read_json(FIXTURE_SOURCE)
        extra_formula = copy.deepcopy(source)
        extra_formula["statements"].append({"formula": "EBB"})
        renamed = copy.deepcopy(source)
        renamed["statements"][8]["formula"] = "KELP"
        set_in_part = copy.deepcopy(source)
        set_in_part["statements"][21] = {"set": {"name": "LATE", "elements": ["one"]}}
        wv4_condensed = copy.deepcopy(source)
        wv4_condensed["variables"][3]["status"] = "c"
        wv3_backsolved = copy.deepcopy(source)
        wv3_backsolved["variables"][2]["status"] = "b"
        cases = [
            # (what, table text replaced, source, words of the message)
            ("formula at a WRITE", ("ig=17 coefficient=c00008", "ig=22 coefficient=c00008"), source,
             "statement 22 of the source is a write, not a formula"),
            ("name of another coefficient", ("coefficient=c00003 name=EBB", "coefficient=c00003 name=KELP"), source,
             "name=KELP, but coefficient 3 of the source is EBB"),
            ("coefficient beyond the source", ("coefficient=c00008 name=BRINE", "coefficient=c00009 name=BRINE"),
             source, "coefficient c00009 is not in the source"),
            ("statement beyond the source", ("ig=23 coefficient=c00007", "ig=99 coefficient=c00007"), source,
             "statement 99 is not in the source"),
            ("source formula of another coefficient", None, renamed,
             "statement 9 of the source computes KELP, not EBB"),
            ("formula without a routine", None, extra_formula,
             "statement 28 (formula) of the source has no routine in the tables"),
            ("variable of another number", ("variable=wv2 vcno=2", "variable=wv2 vcno=3"), source,
             "variable=wv2, but variable 3 of the source is wv3"),
            ("update of another kind", ("name=GLOW ig=11 number=1 update=p", "name=GLOW ig=11 number=1 update=c"),
             source, "update of kind p, not c"),
            ("set formula of another set", ("set=BIGWARES", "set=WARES"), source,
             "set formula of BIGWARES, not of WARES"),
            ("post-simulation zero-divide of another value", ("both value=0 postsim_only", "both value=1 postsim_only"),
             source, "the ZERODIVIDE of the source at statement 20 sets both 0, not both 1"),
            ("post-simulation zero-divide of another case", ("both value=0 postsim_only", "zero_by_zero value=0 postsim_only"),
             source, "sets both 0, not zero_by_zero 0"),
            ("a set in the post-simulation part", ("  rw 22\n", ""), set_in_part,
             "statement 22 (set) lies in the post-simulation part (statements 20 to 24)"),
            ("two routines, one statement", ("ig=10 coefficient=c00004", "ig=9 coefficient=c00004"), source,
             "statement 9 is also that of s00003"),
        ]
        cases += [
            # the steps' statements
            ("SET step at a formula", ("  set 19\n", "  set 17\n"), source,
             "statement 17 of the source is a formula, not a set statement"),
            ("READ/WRITE step at a set", ("  rw 6\n", "  rw 5\n"), source,
             "statement 5 of the source is a subset, not a rw statement"),
            ("equation of another name", ("equation E_two eqno=2", "equation E_three eqno=2"), source,
             "equation E_two, not E_three"),
        ]
        cases += [
            # the backsolves' variables
            ("backsolve of another variable", ("variable=wv5 vcno=5", "variable=wv5 vcno=3"), source,
             "s00015 (backsolve): variable=wv5, but variable 3 of the source is wv3"),
            ("backsolve of a condensed variable", None, wv4_condensed,
             "s00016 (backsolve): variable wv4 has status c in the source, not b"),
            ("backsolved variable without a backsolve", None, wv3_backsolved,
             "s00016 (backsolve): it reads wv3, which no routine backsolves"),
            ("backsolves reading each other", ("c00004(r) * v00001(r)", "c00004(r) * v00005(r)"), source,
             "the backsolves of wv4, wv5 read each other in a circle"),
            ("two backsolves of one variable", ("variable=wv4 vcno=4", "variable=wv5 vcno=5"), source,
             "s00016 (backsolve): variable wv5 is also backsolved by s00015"),
        ]
        for what, planted, data, words in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as d:
                tables = self.planted_tables(d, *planted) if planted else FIXTURE_TABLES
                rc, err, done = run_completion(data, tables, d)
                self.assertEqual(rc, 1, err)
                self.assertEqual(err.count("\n"), 1, err)
                self.assertIn(words, err)
                self.assertIsNone(done)

    def test_command_line(self):
        p = subprocess.run([sys.executable, COMPLETE, FIXTURE_SOURCE], capture_output=True, text=True)
        self.assertEqual(p.returncode, 2)


# ---- The real tables against the generated C++ ------------------------------------------------

HEADER = re.compile(r"^// (s\d{5}): (set formula|formula|condensation|assertion|submatrix|update|backsolve),(.*)$")
BODY = re.compile(r"^void body_(s\d{5})\(X& x\) \{$")
COEFFICIENT_ACCESS = re.compile(r"\bx\.ci?\((\d+)[,)]")
VARIABLE_ACCESS = re.compile(r"\bx\.v\((\d+)[,)]")


def generated_routines():
    """Routine name -> (kind, header fields, coefficient numbers read, variable numbers read)
    from the C++: every x.c / x.ci / x.v access in its body function."""
    out = {}
    for path in sorted(glob.glob(os.path.join(GENERATED, "*.cpp"))):
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        current = None
        for line in lines:
            m = HEADER.match(line)
            if m:
                fields = {}
                for part in m.group(3).split(","):
                    words = part.split()
                    if len(words) >= 2:
                        fields[words[0]] = words[1]
                out[m.group(1)] = [m.group(2), fields, set(), set()]
                continue
            m = BODY.match(line)
            if m:
                current = out[m.group(1)]
                continue
            if current is not None:
                if line == "}":
                    current = None
                    continue
                current[2].update(int(n) for n in COEFFICIENT_ACCESS.findall(line))
                current[3].update(int(n) for n in VARIABLE_ACCESS.findall(line))
    return out


class RealTables(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.source = read_json(REAL_SOURCE)
        cls.dir = tempfile.TemporaryDirectory()
        cls.rc, cls.err, cls.done = run_completion(cls.source, REAL_TABLES, cls.dir.name)
        cls.generated = generated_routines()
        cls.coefficient = {c["name"].lower(): i for i, c in enumerate(cls.source["coefficients"], 1)}
        cls.variable = {v["name"].lower(): i for i, v in enumerate(cls.source["variables"], 1)}

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def numbers(self, names):
        return sorted(self.coefficient[n.lower()] for n in names)

    def test_runs(self):
        self.assertEqual((self.rc, self.err), (0, ""))

    def test_statement_uses_match_the_generated_code(self):
        statements = self.done["statements"]
        counted = {"formula": 0, "condensation": 0, "assertion": 0, "set formula": 0, "update": 0}
        for name, (kind, fields, cs_read, vc_read) in sorted(self.generated.items()):
            if kind not in counted:
                continue
            counted[kind] += 1
            s = statements[int(fields["ig"]) - 1]
            with self.subTest(routine=name):
                own = int(fields["coefficient"][1:]) if "coefficient" in fields else None
                uses = s.get("uses")
                self.assertIsInstance(uses, list)
                coefficient_uses = [u for u in uses if isinstance(u, str)]
                # ascending and each once: the list is the sorted set
                self.assertEqual([self.coefficient[u.lower()] for u in coefficient_uses], self.numbers(coefficient_uses))
                self.assertEqual(len(set(coefficient_uses)), len(coefficient_uses))
                if kind == "update":
                    self.assertEqual(s["update"].lower(), fields["name"].lower())
                    expected = set(cs_read)
                    if s.get("kind", "p") == "p":
                        expected.discard(own)
                    variables = [self.variable[u["variable"].lower()] for u in uses if isinstance(u, dict)]
                    self.assertEqual(variables, sorted(vc_read))
                else:
                    expected = cs_read - {own}
                    self.assertEqual([u for u in uses if not isinstance(u, str)], [])
                self.assertEqual(self.numbers(coefficient_uses), sorted(expected))
                self.assertEqual(s.get("kind") == "e", kind == "condensation")
        self.assertEqual(counted, {"formula": 451, "condensation": 338, "assertion": 9, "set formula": 6, "update": 65})
        self.assertEqual(sum(1 for s in statements if s.get("kind") == "e"), 338)

    def test_submatrix_coefficients_match_the_generated_code(self):
        # a variable's list: its submatrices' and terms' reads, and for a condensed variable the
        # reads of every backsolve that rests on it (reads it, or a backsolved variable whose
        # backsolve rests on it; the chains closed here by repeating until nothing changes)
        expected = {}
        for kind, fields, cs_read, _ in self.generated.values():
            if kind == "submatrix":
                expected.setdefault(fields["variable"].lower(), set()).update(cs_read)
        status = {v["name"].lower(): v["status"] for v in self.source["variables"]}
        name_of = {i: v["name"].lower() for i, v in enumerate(self.source["variables"], 1)}
        backsolves = {}
        for kind, fields, cs_read, vc_read in self.generated.values():
            if kind == "backsolve":
                own = fields["variable"].lower()
                self.assertEqual(status[own], "b")
                self.assertNotIn(own, backsolves)
                backsolves[own] = (cs_read, {name_of[v] for v in vc_read} - {own})
        self.assertEqual(len(backsolves), sum(1 for s in status.values() if s == "b"))
        rests = {b: {v for v in reads if status[v] == "c"} for b, (_, reads) in backsolves.items()}
        changed = True
        while changed:
            changed = False
            for b, (_, reads) in backsolves.items():
                for v in reads:
                    if status[v] == "b" and not rests[v] <= rests[b]:
                        rests[b] |= rests[v]
                        changed = True
        chained = 0
        for b, (cs_read, reads) in backsolves.items():
            self.assertTrue(rests[b], b)
            chained += any(status[v] == "b" for v in reads)
            for v in rests[b]:
                expected.setdefault(v, set()).update(cs_read)
        self.assertGreater(chained, 0)
        for s in self.source["statements"]:
            for term in s.get("equation", {}).get("terms", []) or []:
                entry = expected.setdefault(term["variable"].lower(), set())
                if "coefficient" in term:
                    entry.add(self.coefficient[term["coefficient"].lower()])
        got = {v["name"].lower(): self.numbers(v["submatrix_coefficients"])
               for v in self.done["variables"] if "submatrix_coefficients" in v}
        self.assertEqual(got, {v: sorted(c) for v, c in expected.items() if c})
        for v in self.done["variables"]:
            if "submatrix_coefficients" in v:
                names = v["submatrix_coefficients"]
                self.assertEqual([self.coefficient[n.lower()] for n in names], self.numbers(names))

    def test_post_simulation_part(self):
        marked = [ig for ig, s in enumerate(self.done["statements"], 1) if s.get("post_sim")]
        first, last = marked[0], marked[-1]
        self.assertEqual(marked, list(range(first, last + 1)))
        post_sim = {i for i, c in enumerate(self.done["coefficients"], 1) if c.get("post_sim")}
        # the coefficients that the second post-simulation pass allocates, read from the C++
        allocated = set()
        for path in glob.glob(os.path.join(GENERATED, "*.cpp")):
            with open(path, encoding="utf-8") as f:
                allocated.update(int(n) for n in re.findall(r"gen::post_simulation_allocation\((\d+), a\)", f.read()))
        self.assertEqual(post_sim, allocated)
        self.assertEqual(post_sim, set(range(366, 407)))
        # every formula of those coefficients, and nothing else that computes, lies in the part
        for name, (kind, fields, _, _) in self.generated.items():
            if "ig" not in fields:
                continue
            ig = int(fields["ig"])
            own = int(fields["coefficient"][1:]) if "coefficient" in fields else None
            with self.subTest(routine=name):
                self.assertEqual(first <= ig <= last, own in post_sim, (ig, kind, own))
        kinds = {next(k for k in s if k not in ("post_sim", "line", "column", "uses")) for s in
                 self.done["statements"][first - 1:last]}
        self.assertEqual(kinds, {"zerodivide", "formula", "write"})
        # it opens with the zero-divide step the tables run in those passes only
        self.assertEqual(self.done["statements"][first - 1]["zerodivide"], {"case": "both", "value": "RNREG"})
        late = []
        for path in sorted(glob.glob(os.path.join(REAL_TABLES, "*.txt"))):
            with open(path, encoding="utf-8") as f:
                late += [ln.strip() for ln in f.read().split("\n")
                         if ln.strip().startswith("zerodivide") and "postsim_only=yes" in ln]
        self.assertEqual(len(late), 1)
        self.assertTrue(late[0].startswith("zerodivide both value=c00009"), late[0])

    def test_stored_expressions(self):
        # every statement routine of the C++ has its expression (a formula, condensation
        # formula, set formula, assertion or update its statement's tokens, a submatrix or
        # backsolve its equation's expressions), and the expression names exactly the
        # coefficients and variables that the routine's body reads, besides its own
        statements = self.done["statements"]
        coefficient = {i: c["name"].lower() for i, c in enumerate(self.done["coefficients"], 1)}
        variable = {i: v["name"].lower() for i, v in enumerate(self.done["variables"], 1)}
        expressions = {(s["equation"]["name"].lower(), kind, e[kind].lower()): e["tokens"]
                       for s in statements if "equation" in s for e in s["equation"].get("expressions", [])
                       for kind in ("submatrix", "backsolve") if kind in e}
        kinds = collections.Counter()
        for name, (kind, fields, read_c, read_v) in sorted(generated_routines().items()):
            kinds[kind] += 1
            if kind in ("submatrix", "backsolve"):
                own = fields["variable"].lower()
                tokens = expressions.pop((fields["equation"].lower(), kind, own), None)
            else:
                own = fields.get("name", "").lower()
                tokens = statements[int(fields["ig"]) - 1].get("tokens")
            self.assertIsNotNone(tokens, name)
            named = {t[k].lower() for t in tokens for k in ("coefficient", "mapping", "variable") if k in t}
            read = {coefficient[c] for c in read_c} | {variable[v] for v in read_v}
            self.assertEqual(named - {own}, read - {own}, name)
        self.assertEqual(expressions, {})
        self.assertEqual(dict(kinds), {"assertion": 9, "set formula": 6, "formula": 451, "condensation": 338,
                                       "submatrix": 624, "backsolve": 97, "update": 65})
        self.assertEqual(sum("tokens" in s for s in statements), 9 + 6 + 451 + 338 + 65)
        names = {i.lower() for i in self.done["indices"]}
        for s in statements:
            for tokens in [s.get("tokens", [])] + [e["tokens"] for e in s.get("equation", {}).get("expressions", [])]:
                self.assertLessEqual({t["index"].lower() for t in tokens if "index" in t}, names)
        # the two the source holds by hand are what the completion writes from their bodies
        source = copy.deepcopy(self.source)
        hand = {}
        for ig, s in enumerate(source["statements"], 1):
            if "tokens" in s:
                hand[ig] = s.pop("tokens")
        self.assertEqual(sorted(s["formula"] for s in self.source["statements"] if "tokens" in s), ["CONSHR", "RNREG"])
        with tempfile.TemporaryDirectory() as d:
            rc, err, done = run_completion(source, REAL_TABLES, d)
        self.assertEqual((rc, err), (0, ""))
        self.assertEqual({ig: done["statements"][ig - 1]["tokens"] for ig in hand}, hand)

    def test_the_rest_unchanged(self):
        done = expressions_set_aside(self, self.done, self.source)
        self.assertEqual(without(done, "uses", "kind", "post_sim"), without(self.source, "uses", "kind", "post_sim"))


if __name__ == "__main__":
    if len(sys.argv) > 1:
        DESCRIBE = sys.argv.pop(1)
    unittest.main()
