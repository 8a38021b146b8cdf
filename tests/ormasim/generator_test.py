#!/usr/bin/env python3
"""The table checker and the generator of tools/ormasim: a fault planted in a small valid table
is found, with its place; the representative routines' C++ is the expected one."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GENERATE = os.path.join(ROOT, "tools", "ormasim", "generate")
FIXTURES = os.path.join(HERE, "fixtures")
SHAPES = os.path.join(FIXTURES, "representative", "shapes.txt")


def run(*args):
    p = subprocess.run([sys.executable, GENERATE] + list(args), capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def planted(base, old, new):
    text = read(os.path.join(FIXTURES, "faults", base))
    if old not in text:
        raise AssertionError("the fault's place %r is not in %s" % (old, base))
    return text.replace(old, new)


def check_text(text, *extra):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "planted.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return run("--check", "--shapes", SHAPES, *extra, path)


# (what, base file, text planted over, planted text, model rules on, expected line, expected text)
FAULTS = [
    ("routine defined twice", "base.txt", "routine s00002 kind=formula",
     "routine s00001 kind=formula ig=6 line=20 coefficient=c00002\nend\nroutine s00002 kind=formula", False, 0,
     "s00001 defined twice"),
    ("routine called by no sequencer", "base.txt", "  call s00002\n", "", False, 0, "s00002 is called by no sequencer"),
    ("routine called twice", "base.txt", "  call s00002\n", "  call s00002\n  call s00002\n", False, 9,
     "s00002 used again"),
    ("routine called by a sequencer of another kind", "base.txt", "  call s00006\n", "", False, 0,
     "s00006 is called by no sequencer"),
    ("call of a backsolve from a statement sequencer", "base.txt", "  call s00002\n",
     "  call s00002\n  call s00099\n", False, 9, "s00099, which has no routine block"),
    ("sequencer out of its kind's range", "base.txt", "sequencer m00001 kind=statements",
     "sequencer m00050 kind=statements", False, 4, "m00046-m00075 are equations"),
    ("sequencer defined twice", "base.txt", "sequencer m00076 kind=backsolves",
     "sequencer m00046 kind=equations\nend\n\nsequencer m00076 kind=backsolves", False, 0, "m00046 defined twice"),
    ("step of another kind", "base.txt", "  set 5\n", "  set 5\n  library s00007\n", False, 7,
     "step 'library' in a sequencer of kind statements"),
    ("count against its total", "base.txt", "# total: 2 formulas, 1 set", "# total: 3 formulas, 1 set", False, 5,
     "total says 3 formulas, the block has 2"),
    ("library count against its total", "base.txt", "# total: 1 library, 2 compiled",
     "# total: 2 library, 2 compiled", False, 25, "total says 2 library, the block has 1"),
    ("statements out of their order", "base.txt", "  set 5\n  call s00001\n", "  call s00001\n  set 5\n", False,
     7, "statement 5 after statement 6"),
    ("equations out of the model's order", "base.txt", "equation E_one eqno=1 ig=30 ceqno=1",
     "equation E_zero eqno=2 ig=29 ceqno=1\n  end\n  equation E_one eqno=1 ig=30 ceqno=1", False, 28,
     "equation E_one: eqno=1 after eqno=2"),
    ("calls out of the routines' order", "base.txt", "  call s00001\n  call s00002\n", "  call s00002\n  call s00001\n",
     False, 8, "s00001 called after s00002"),
    ("formula inputs not ascending", "base.txt", "inputs c00001,c00004", "inputs c00004,c00001", False, 21,
     "s00002: inputs must be in ascending coefficient number"),
    ("backsolve inputs: a variable before a coefficient", "base.txt", "inputs c00001,v00001,v00002",
     "inputs v00001,c00001,v00002", False, 46, "backsolve inputs in ascending array name"),
    ("coefficient the storage lacks", "base.txt", "inputs c00001,c00004", "inputs c00001,c00009", False, 21,
     "no coefficient c00009 in the storage"),
    ("variable without a solution array", "base.txt", "inputs c00001,v00001,v00002", "inputs c00001,v00001,v00008",
     False, 46, "variable v00008 has no solution array"),
    ("body: an index too few", "base.txt", "sum(j in s2, c00001(i,j))", "sum(j in s2, c00001(i))", False, 15,
     "c00001 has 1 indices; its array has 2"),
    ("body: an index over another set", "base.txt", "sum(j in s2, c00001(i,j))", "sum(j in s2, c00001(j,i))",
     False, 15, "index 1 of c00001 runs over s2; the array's index 1 is over s1"),
    ("body: an array that is no input", "base.txt", "inputs c00001,c00002\n", "inputs c00002\n", False, 15,
     "c00001 is not among the routine's inputs"),
    ("body: an unknown name", "base.txt", "sum(j in s2, c00001(i,j))", "sum(j in s2, c00001(i,k))", False, 15,
     "unknown name 'k'"),
    ("library submatrix not between its neighbours", "base.txt", "library s00004 variable=v2 vcno=2",
     "library s00004 variable=v2 vcno=5", False, 29, "s00005 with vcno 3 after vcno 5"),
    ("compiled submatrices out of order", "base.txt", "variable=v3 vcno=3 cvno=3", "variable=v3 vcno=1 cvno=3",
     False, 29, "vcno 1 after vcno 2"),
    ("routine number missing among transcribed ones", "base.txt", "s00005", "s00007", False, 0,
     "routine numbers missing: s00005"),
    ("merging body in a routine not marked merging", "base.txt",
     "variable=v3 vcno=3 cvno=3\n  inputs c00002\nend",
     "variable=v3 vcno=3 cvno=3\n  inputs c00002\n  body\n    loop i over s1\n"
     "      term col=1 value=c00002(i) merge=yes\n      row\n    end\n  end\nend", False, 37,
     "s00005: its body merges terms but the routine is not marked merges=yes"),
    ("range check not after its coefficient's update", "updates.txt", "range_check c00002", "range_check c00001",
     True, 7, "the range check of c00001 does not follow the update of c00001"),
    ("range check carried to the next sequencer for another update", "updates.txt", "range_check c00004",
     "range_check c00002", True, 13, "the range check of c00002 does not follow"),
    ("continue test missing after a range check", "updates.txt", "  return_unless_contsi\n  call s02030",
     "  call s02030", True, 7, "a range check inside m00082 is followed by return_unless_contsi"),
    ("continue test without a range check", "updates.txt", "  call s02030\n", "  call s02030\n  return_unless_contsi\n",
     True, 10, "return_unless_contsi follows a range check"),
    ("condensation sequencer without its 25 routines", "condensation.txt", "", "", True, 4,
     "m00032 calls 1 routines; it must call 25"),
    ("condensation routine computing another coefficient", "condensation.txt", "coefficient=c00002 name",
     "coefficient=c00003 name", True, 8, "routine K computes coefficient K-51 (c00002)"),
    ("condensation routine of another statement number", "condensation.txt", "ig=1367", "ig=1369", True, 8,
     "IG is 2*(K-51)+1363 = 1367"),
    ("condensation routine: own coefficient not last", "condensation.txt", "inputs c00001,c00002",
     "inputs c00002,c00001", True, 9, "the own coefficient c00002 must come last"),
    ("each outside a sum", "base.txt", "sum(j in s2, c00001(i,j))", "each(c00001(i,1), c00001(i,2))", False, 15,
     "each(...) is the whole term of a sum"),
    ("each of an integer term", "base.txt", "sum(j in s2, c00001(i,j))", "float(sum(j in s2, each(j)))", False, 15,
     "each takes real terms"),
    ("error_index naming no loop", "base.txt", "name=ROWS\n  inputs c00001,c00002\n  body\n    loop i over s1\n      store c00002(i) = sum(j in s2, c00001(i,j))",
     "name=ROWS defaults=yes error_index=j\n  inputs c00001,c00002\n  body\n    loop i over s1\n      store c00002(i) = div_zz(c00001(i,1), sum(j in s2, c00001(i,j)))", False, 15,
     "error_index j is not an order of the loops' indices i"),
    ("error_index_sets against the loops' sets", "base.txt", "name=ROWS\n  inputs c00001,c00002\n  body\n    loop i over s1\n      store c00002(i) = sum(j in s2, c00001(i,j))",
     "name=ROWS defaults=yes error_index=i error_index_sets=2\n  inputs c00001,c00002\n  body\n    loop i over s1\n      store c00002(i) = div_zz(c00001(i,1), sum(j in s2, c00001(i,j)))", False, 15,
     "error_index_sets 2: the loops run over 1"),
    ("unguarded division without zero_test=no", "base.txt", "sum(j in s2, c00001(i,j))", "div(c00001(i,1), c00001(i,2))",
     False, 15, "an unguarded div(x, y) needs zero_test=no"),
    ("guarded division under zero_test=no", "base.txt", "name=ROWS\n  inputs c00001,c00002\n  body\n    loop i over s1\n      store c00002(i) = sum(j in s2, c00001(i,j))",
     "name=ROWS defaults=yes zero_test=no\n  inputs c00001,c00002\n  body\n    loop i over s1\n      store c00002(i) = div_both(c00001(i,1), sum(j in s2, c00001(i,j)))", False, 15,
     "zero_test=no: the divisions are unguarded"),
    ("a quotient going on without a division", "base.txt", "sum(j in s2, c00001(i,j))",
     "sum(j in s2, c00001(i,j)) refused=quotient", False, 15, "refused=quotient without a guarded division"),
    ("a logarithm going on", "base.txt", "sum(j in s2, c00001(i,j))", "log(c00001(i,1)) refused=quotient", False, 15,
     "refused=quotient: a logarithm cannot go on"),
    ("a conditional store on a refusing condition", "base.txt",
     "      store c00002(i) = sum(j in s2, c00001(i,j))\n",
     "      when div_none(c00001(i,1), c00001(i,2)) > 0\n        store c00002(i) = 1.0\n      end\n", False, 15,
     "when takes a condition without refusing operations"),
    ("error_index without a division or assertion", "base.txt", "name=ROWS\n", "name=ROWS error_index=i\n", False, 11,
     "error_index= but no guarded division or assertion records indices"),
    ("a conditional store in a submatrix", "base.txt", "variable=v3 vcno=3 cvno=3\n  inputs c00002\nend",
     "variable=v3 vcno=3 cvno=3\n  inputs c00002\n  body\n    loop i over s1\n      when c00002(i) > 0\n"
     "        term col=1 value=c00002(i)\n      end\n      row\n    end\n  end\nend", False, 41,
     "when holds stores: a submatrix stores nothing"),
    ("id01 of an integer", "base.txt", "sum(j in s2, c00001(i,j))", "float(id01(i))", False, 15, "id01 takes a real value"),
]


class PlantedFaults(unittest.TestCase):
    def test_the_fixtures_are_clean(self):
        for base, rules in (("base.txt", False), ("condensation.txt", False), ("updates.txt", True)):
            code, out = check_text(read(os.path.join(FIXTURES, "faults", base)),
                                   *([] if rules else ["--no-model-rules"]))
            self.assertEqual(code, 0, out)
            self.assertIn("0 error(s)", out)

    def test_each_fault_is_found_at_its_place(self):
        for what, base, old, new, rules, line, text in FAULTS:
            with self.subTest(what):
                source = planted(base, old, new) if old else read(os.path.join(FIXTURES, "faults", base))
                code, out = check_text(source, *([] if rules else ["--no-model-rules"]))
                self.assertEqual(code, 1, out)
                hits = [ln for ln in out.splitlines() if text in ln]
                self.assertTrue(hits, out)
                if line:
                    self.assertTrue(any(":%d: error:" % line in h for h in hits), out)

    def test_routines_of_an_untranscribed_sequencer_are_a_gap(self):
        text = read(os.path.join(FIXTURES, "faults", "base.txt"))
        start = text.index("sequencer m00046")
        end = text.index("sequencer m00076")
        code, out = check_text(text[:start] + text[end:], "--no-model-rules")
        self.assertEqual(code, 0, out)
        self.assertIn("not yet transcribed: routines s00003-s00005", out)

    def test_a_missing_sequencer_range_is_a_gap_not_an_error(self):
        code, out = check_text(read(os.path.join(FIXTURES, "faults", "base.txt")), "--no-model-rules")
        self.assertEqual(code, 0, out)
        self.assertIn("not yet transcribed: sequencers m00002-m00045, m00047-m00075, m00077-m00098", out)
        code, out = check_text(read(os.path.join(FIXTURES, "faults", "base.txt")), "--no-model-rules",
                               "--complete")
        self.assertEqual(code, 1, out)
        self.assertIn("missing sequencers m00002-m00045", out)


# (what, text, expected line, expected message)
SYNTAX = [
    ("indentation", "sequencer m00001 kind=statements\n   set 5\nend\n", 2, "indented 3 blanks, expected 2"),
    ("unterminated text", 'routine s00001 kind=assertion ig=1 line=2 label="open\nend\n', 1, "unterminated text"),
    ("block without end", "sequencer m00001 kind=statements\n  set 5\n", 1, "m00001 has no end"),
    ("end without a block", "end\n", 1, "end without a block"),
    ("key twice", "sequencer m00001 kind=statements kind=empty\nend\n", 1, "key kind given twice"),
    ("sequencer kind", "sequencer m00001 kind=formulas\nend\n", 1, "sequencer kind 'formulas'"),
    ("body statement", "routine s00001 kind=formula ig=1 line=2 coefficient=c00002\n  body\n    stor c00002 = 1\n"
     "  end\nend\n", 3, "unknown body statement 'stor'"),
    ("body expression", "routine s00001 kind=formula ig=1 line=2 coefficient=c00002\n  body\n    store c00002 = 1 +\n"
     "  end\nend\n", 3, "expected a value"),
]


class Syntax(unittest.TestCase):
    def test_errors_name_file_and_line(self):
        for what, text, line, message in SYNTAX:
            with self.subTest(what):
                code, out = check_text(text, "--no-model-rules")
                self.assertEqual(code, 1, out)
                self.assertRegex(out, r"planted\.txt:%d: .*%s" % (line, __import__("re").escape(message)))


sys.path.insert(0, os.path.join(ROOT, "tools", "ormasim"))


def stored(expression, precision):
    """The C++ lines of `store c00002(i) = expression` inside `loop i over s1`."""
    import ormasim_body
    import ormasim_check
    import ormasim_tables
    text = ("routine s00001 kind=formula ig=1 line=1 coefficient=c00002 name=T\n"
            "  inputs c00001,c00002,c00003,c00004,c00005\n"
            "  body precision=%s\n    loop i over s1\n      store c00002(i) = %s\n    end\n  end\nend\n"
            % (precision, expression))
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "t.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        table = ormasim_tables.parse_file(path)
    routine = ormasim_tables.model_of([table])[1][0]
    lines = ormasim_body.emit_body(routine, ormasim_check.load_shapes(SHAPES))
    return [ln.strip() for ln in lines[3:-2]]  # inside the loop


# (what, precision, expression, the store's C++ lines)
PRECISION = [
    ("after a sum every later operation is double", "after_sum",
     "c00005 * c00005 + sum(j in s2, c00001(i,j)) - c00005 * c00005",
     ["double sum1 = 0.0;", "for (int32_t j = 1; j <= x.size(2); ++j) sum1 += static_cast<double>(x.c(1, {i, j}));",
      "x.c(2, {i}) = static_cast<float>(static_cast<double>(x.c(5) * x.c(5)) + sum1 - "
      "static_cast<double>(x.c(5)) * static_cast<double>(x.c(5)));"]),
    ("only operations with a double operand are double", "operand",
     "c00005 * c00005 + sum(j in s2, c00001(i,j)) - c00005 * c00005",
     ["double sum1 = 0.0;", "for (int32_t j = 1; j <= x.size(2); ++j) sum1 += static_cast<double>(x.c(1, {i, j}));",
      "x.c(2, {i}) = static_cast<float>(static_cast<double>(x.c(5) * x.c(5)) + sum1 - "
      "static_cast<double>(x.c(5) * x.c(5)));"]),
    ("a single constant widened: exact or through its single value", "operand",
     "sum(j in s2, c00001(i,j)) * 2.0 + sum(j in s2, c00001(i,j)) * 0.1",
     ["double sum1 = 0.0;", "for (int32_t j = 1; j <= x.size(2); ++j) sum1 += static_cast<double>(x.c(1, {i, j}));",
      "double sum2 = 0.0;", "for (int32_t j = 1; j <= x.size(2); ++j) sum2 += static_cast<double>(x.c(1, {i, j}));",
      "x.c(2, {i}) = static_cast<float>(sum1 * 2.0 + sum2 * static_cast<double>(0.1f));"]),
    ("a quotient is double; the division widens what follows", "after_sum",
     "div_both(c00005, sum(j in s2, c00001(i,j))) + c00005 * c00005",
     ["double sum1 = 0.0;", "for (int32_t j = 1; j <= x.size(2); ++j) sum1 += static_cast<double>(x.c(1, {i, j}));",
      'const double q1 = x.divide(static_cast<double>(x.c(5)), sum1, gen::allow::both, 1, {{"i", 1, i}});',
      "x.c(2, {i}) = static_cast<float>(q1 + static_cast<double>(x.c(5)) * static_cast<double>(x.c(5)));"]),
    ("if: zero times the value", "after_sum", "if(c00005 > 0, c00005) + 2",
     ["x.c(2, {i}) = (std::isgreater(x.c(5), 0.0f) ? 1.0f : 0.0f) * x.c(5) + 2.0f;"]),
    ("only: the value not evaluated", "after_sum", "only(c00005 > 0, sum(j in s2, c00001(i,j)))",
     ["double sum1 = 0.0;", "if (std::isgreater(x.c(5), 0.0f)) {",
      "for (int32_t j = 1; j <= x.size(2); ++j) sum1 += static_cast<double>(x.c(1, {i, j}));", "}",
      "x.c(2, {i}) = static_cast<float>((std::isgreater(x.c(5), 0.0f) ? sum1 : 0.0));"]),
    ("integer differences through the checked operation", "after_sum", "float(c00003(i) - 1) * c00005",
     ["x.c(2, {i}) = static_cast<float>(x.subtract(x.ci(3, {i}), 1)) * x.c(5);"]),
    ("left to right as written", "after_sum", "c00005 - (c00005 - c00005) + (c00005 - c00005) - c00005",
     ["x.c(2, {i}) = x.c(5) - (x.c(5) - x.c(5)) + (x.c(5) - x.c(5)) - x.c(5);"]),
    ("a refusing division: the element's fallback", "after_sum", "div_none(c00005, c00004(1))",
     ["try {", 'const double q1 = x.divide(static_cast<double>(x.c(5)), static_cast<double>(x.c(4, {1})), '
      'gen::allow::none, 1, {{"i", 1, i}});', "x.c(2, {i}) = static_cast<float>(q1);",
      "} catch (const gen::refused&) {", "x.c(2, {i}) = 1.0f;", "}"]),
    ("a name the C++ uses itself", "after_sum", "sum(x in s2, c00001(i,x)) + sum(q1 in s2, c00004(q1))",
     ["double sum1 = 0.0;", "for (int32_t x_ = 1; x_ <= x.size(2); ++x_) sum1 += static_cast<double>(x.c(1, {i, x_}));",
      "double sum2 = 0.0;", "for (int32_t q1_ = 1; q1_ <= x.size(2); ++q1_) sum2 += static_cast<double>(x.c(4, {q1_}));",
      "x.c(2, {i}) = static_cast<float>(sum1 + sum2);"]),
    ("dble widens exactly", "after_sum", "dble(c00005) + c00005",
     ["x.c(2, {i}) = static_cast<float>(static_cast<double>(x.c(5)) + static_cast<double>(x.c(5)));"]),
]


def emitted(header, body):
    """The C++ lines of a routine's body (without its template head and closing brace)."""
    import ormasim_body
    import ormasim_check
    import ormasim_tables
    text = (header + "\n  inputs c00001,c00002,c00003,c00004,c00005\n  body\n"
            + "".join("    %s\n" % ln for ln in body.split("\n")) + "  end\nend\n")
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "t.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        table = ormasim_tables.parse_file(path)
    routine = ormasim_tables.model_of([table])[1][0]
    return [ln.strip() for ln in ormasim_body.emit_body(routine, ormasim_check.load_shapes(SHAPES))[2:-1]]


FORMULA = "routine s00001 kind=formula ig=1 line=1 coefficient=c00002 name=T"
# (what, routine header, body, its C++ lines)
STATEMENTS = [
    ("each term widened and added on its own, a -term subtracted", FORMULA,
     "loop i over s1\n  store c00002(i) = sum(j in s2, each(c00001(i,j) * c00005, -c00001(i,j)))\nend",
     ["for (int32_t i = 1; i <= x.size(1); ++i) {", "double sum1 = 0.0;",
      "for (int32_t j = 1; j <= x.size(2); ++j) {", "sum1 += static_cast<double>(x.c(1, {i, j}) * x.c(5));",
      "sum1 -= static_cast<double>(x.c(1, {i, j}));", "}", "x.c(2, {i}) = static_cast<float>(sum1);", "}"]),
    ("a product of two single values formed in double and subtracted", FORMULA,
     "loop i over s1\n  store c00002(i) = sum(j in s2, each(-(dble(c00001(i,j) * c00005) * (c00005 - c00001(i,j)))))\nend",
     ["for (int32_t i = 1; i <= x.size(1); ++i) {", "double sum1 = 0.0;",
      "for (int32_t j = 1; j <= x.size(2); ++j) {",
      "sum1 -= static_cast<double>(x.c(1, {i, j}) * x.c(5)) * static_cast<double>(x.c(5) - x.c(1, {i, j}));", "}",
      "x.c(2, {i}) = static_cast<float>(sum1);", "}"]),
    ("a refused quotient is 1 and the expression goes on", FORMULA + " defaults=yes forbid=zero_by_zero error_index=i",
     "loop i over s1\n  store c00002(i) = div_nz(c00005, c00004(1)) * c00005 refused=quotient\nend",
     ["for (int32_t i = 1; i <= x.size(1); ++i) {",
      'const double q1 = x.divide_or_one(static_cast<double>(x.c(5)), static_cast<double>(x.c(4, {1})), '
      'gen::allow::nonzero_by_zero, 1, {{"i", 1, i}});',
      "x.c(2, {i}) = static_cast<float>(q1 * static_cast<double>(x.c(5)));", "}"]),
    ("a refused division records the coefficient's index order",
     "routine s00001 kind=formula ig=1 line=1 coefficient=c00001 name=T defaults=yes forbid=zero_by_zero "
     "error_index=i,j", "loop j over s2\n  loop i over s1\n    store c00001(i,j) = div_nz(c00005, c00004(j))\n  end\nend",
     ["for (int32_t j = 1; j <= x.size(2); ++j) {", "for (int32_t i = 1; i <= x.size(1); ++i) {", "try {",
      'const double q1 = x.divide(static_cast<double>(x.c(5)), static_cast<double>(x.c(4, {j})), '
      'gen::allow::nonzero_by_zero, 1, {{"i", 1, i}, {"j", 2, j}});',
      "x.c(1, {i, j}) = static_cast<float>(q1);", "} catch (const gen::refused&) {", "x.c(1, {i, j}) = 1.0f;", "}", "}",
      "}"]),
    ("a failed assertion reports the coefficient's index order; the comparison is quiet",
     "routine s00001 kind=assertion ig=1 line=1 error_index=i,j",
     "loop j over s2\n  loop i over s1\n    assert c00001(i,j) >= 0\n  end\nend",
     ["for (int32_t j = 1; j <= x.size(2); ++j) {", "for (int32_t i = 1; i <= x.size(1); ++i) {",
      "if (!(std::isgreaterequal(x.c(1, {i, j}), 0.0f))) x.assertion_fails({{i, 1}, {j, 2}});", "}", "}"]),
    ("a divisor guarded by id01; an integer negated through the checked difference", FORMULA,
     "loop i over s1\n  store c00002(i) = -1.0 / id01(c00005) + float(-c00003(i))\nend",
     ["for (int32_t i = 1; i <= x.size(1); ++i) {",
      "x.c(2, {i}) = -1.0f / gen::id01(x.c(5)) + static_cast<float>(x.subtract(0, x.ci(3, {i})));", "}"]),
    ("a conditional store; an unguarded division where the condition excludes zero",
     FORMULA + " defaults=yes zero_test=no",
     "loop i over s1\n  when c00004(1) > 0\n    store c00002(i) = div(c00005, c00004(1))\n  end\nend",
     ["for (int32_t i = 1; i <= x.size(1); ++i) {", "if (std::isgreater(x.c(4, {1}), 0.0f)) {",
      "x.c(2, {i}) = static_cast<float>(static_cast<double>(x.c(5)) / static_cast<double>(x.c(4, {1})));", "}", "}"]),
    ("integer comparisons stay plain", FORMULA,
     "loop i over s1\n  store c00002(i) = only(c00003(i) < 2, 1.0)\nend",
     ["for (int32_t i = 1; i <= x.size(1); ++i) {", "x.c(2, {i}) = (x.ci(3, {i}) < 2 ? 1.0f : 0.0f);", "}"]),
]


class Notation(unittest.TestCase):
    def test_precision_and_order(self):
        for what, precision, expression, lines in PRECISION:
            with self.subTest(what):
                self.assertEqual(stored(expression, precision), lines)

    def test_positions_the_body_relies_on(self):
        import ormasim_body
        import ormasim_check
        import ormasim_tables
        text = ("routine s00001 kind=formula ig=1 line=1 coefficient=c00002 name=T\n"
                "  inputs c00001,c00002\n  body\n    loop k over s3\n      let p = map(4, k)\n"
                "      store c00002(p) = c00001(map(4, k),2) + c00001(first(4),1) + c00001(p,1)\n"
                "    end\n  end\nend\n")
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "t.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            routine = ormasim_tables.model_of([ormasim_tables.parse_file(path)])[1][0]
        ormasim_body.emit_body(routine, ormasim_check.load_shapes(SHAPES))
        # (subset, set indexing it (-1: its first element), set of the dimension, fixed extent), first met first
        self.assertEqual(routine.position_uses, [(4, 3, 1, 0), (4, -1, 1, 0)])

    def test_statements(self):
        for what, header, body, lines in STATEMENTS:
            with self.subTest(what):
                self.assertEqual(emitted(header, body), lines)


class EquationSequencers(unittest.TestCase):
    def test_library_and_compiled_calls_per_sequencer_are_the_stated_counts(self):
        """The generated equation sequencers call as many library-computed and compiled
        submatrices, in each sequencer, as the sequencer's stated totals say."""
        import re
        tables = os.path.join(ROOT, "tools", "ormasim", "tables")
        generated = os.path.join(ROOT, "ormasim", "generated")
        stated = {}
        for name in sorted(os.listdir(tables)):
            seq = None
            for line in read(os.path.join(tables, name)).splitlines():
                m = re.match(r"sequencer (m\d{5}) kind=equations", line)
                if m:
                    seq = m.group(1)
                    continue
                m = re.match(r"  # total: \d+ submatri(?:ces|x calls).*?, (\d+) compiled, (\d+) library", line)
                if seq and m:
                    stated[seq] = (int(m.group(1)), int(m.group(2)))
                    seq = None
        self.assertEqual(len(stated), 30)
        for name in sorted(os.listdir(generated)):
            if not name.endswith(".cpp"):
                continue
            text = read(os.path.join(generated, name))
            for m in re.finditer(r"^void (m\d{5})\(generated_program::sequencer_args& a\) \{\n(.*?)^\}", text,
                                 re.S | re.M):
                if m.group(1) not in stated:
                    continue
                body = m.group(2)
                compiled = len(re.findall(r"^\s+s\d{5}\(a\);", body, re.M))
                library = body.count("simulation_frame::library_submatrix(a);")
                with self.subTest(m.group(1)):
                    self.assertEqual((compiled, library), stated.pop(m.group(1)))
        self.assertEqual(stated, {})


class Representative(unittest.TestCase):
    def test_the_fixture_checks_clean(self):
        code, out = run("--check", "--no-model-rules", "--shapes", SHAPES,
                        os.path.join(FIXTURES, "representative", "representative.txt"))
        self.assertEqual(code, 0, out)
        self.assertIn("0 error(s)", out)

    def test_generated_code_is_the_expected(self):
        folder = os.path.join(FIXTURES, "representative")
        with tempfile.TemporaryDirectory() as d:
            code, out = run("--out", d, "--namespace", "ormasim_fixture", "--include-dir",
                            "ormasim/fixtures/representative/expected", "--shapes", SHAPES,
                            os.path.join(folder, "representative.txt"))
            self.assertEqual(code, 0, out)
            for name in ("representative.cpp", "sequencers.h"):
                with self.subTest(name):
                    self.assertEqual(read(os.path.join(d, name)), read(os.path.join(folder, "expected", name)))

    def test_generation_is_deterministic(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            self.assertEqual(run("--out", a)[0], 0)
            self.assertEqual(run("--out", b)[0], 0)
            self.assertEqual(sorted(os.listdir(a)), sorted(os.listdir(b)))
            for name in os.listdir(a):
                self.assertEqual(read(os.path.join(a, name)), read(os.path.join(b, name)), name)


if __name__ == "__main__":
    unittest.main()
