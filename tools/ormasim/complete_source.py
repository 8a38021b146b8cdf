#!/usr/bin/env python3
"""complete_source.py SOURCE TABLES_DIR OUT: the description source of ormasim with the lists
that the routine tables fix and the run-time planner reads.

From the tables (tools/ormasim/tables/*.txt) and the source's own equation terms:
  - every formula, condensation formula, set formula and assertion: `uses`, the coefficients
    its body reads, ascending, each once, without its own left-hand coefficient (the writer
    puts that first);
  - every condensation formula: `"kind": "e"`;
  - every update: `uses`, the coefficients its body reads (ascending; its own coefficient only
    for a change update, a product update multiplies by it implicitly), then {"variable": v}
    for the variables it reads (ascending);
  - every variable: `submatrix_coefficients`, the coefficients of its compiled submatrices'
    bodies and of the equations' library-written `terms`, and for a condensed variable those
    of every backsolve formula that rests on it (reads it, or reads a backsolved variable
    whose formula rests on it) (ascending, each once; left out when there are none);
  - `post_sim` on the coefficients the second post-simulation pass allocates (`postsim_alloc`)
    and on the statements of the post-simulation part (below);
  - the stored expressions (`tokens`) that the arithmetic-error report prints, of every
    statement routine (ormasim_tokens.py): a formula, condensation formula, set formula,
    assertion or update its statement's `tokens` (where the source has none), a submatrix or
    backsolve its equation's `expressions`, and the index names they use in `indices`.

The post-simulation part is the run of statements from the first to the last of: a formula or
WRITE of a post-simulation coefficient, a zero-divide step the tables run in the
post-simulation passes only (`postsim_only=yes`; the source's ZERODIVIDE after the statement
the step follows). The sets the part's coefficients range over stay outside it: a set of the
part would be unknown to an ordinary coefficient over it.

Everything else in the source stays as it is. A statement number, routine kind or name of the
tables that the source does not match (also a SET, SUBSET, READ/WRITE, membership step, an
equation block or a backsolve at a statement of another kind, name or equation number) is
refused with one line on standard error, exit 1.
"""

import glob
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ormasim_tables  # noqa: E402
import ormasim_body  # noqa: E402
import ormasim_tokens  # noqa: E402

COEFFICIENT = re.compile(r"\bc(\d{5})\b")
VARIABLE = re.compile(r"\bv(\d{5})\b")


class Refused(Exception):
    pass


def statement_kind(s):
    for k in ("formula", "assertion", "set_formula", "update", "equation", "set", "subset", "read",
              "write", "display", "transfer", "loop", "membership", "zerodivide"):
        if k in s:
            return k
    return None


def body_text(routine):
    if routine.body is None:
        return ""
    return "\n".join(text for _, text, _, _ in routine.body.body_lines)


def numbers(pattern, text):
    return sorted({int(m) for m in pattern.findall(text)})


class Source:
    def __init__(self, data):
        self.data = data
        self.statements = data.get("statements", [])
        if any("loop" in s for s in self.statements):
            raise Refused("the source's statements hold a loop; ormasim's are flat")
        self.coefficients = data.get("coefficients", [])
        self.variables = data.get("variables", [])
        self.coefficient_number = {c["name"].lower(): i + 1 for i, c in enumerate(self.coefficients)}

    def coefficient_name(self, number, where):
        if number < 1 or number > len(self.coefficients):
            raise Refused("%s: coefficient c%05d is not in the source (%d coefficients)" %
                          (where, number, len(self.coefficients)))
        return self.coefficients[number - 1]["name"]

    def variable_name(self, number, where):
        if number < 1 or number > len(self.variables):
            raise Refused("%s: variable v%05d is not in the source (%d variables)" %
                          (where, number, len(self.variables)))
        return self.variables[number - 1]["name"]

    def statement(self, ig, where):
        if ig is None or ig < 1 or ig > len(self.statements):
            raise Refused("%s: statement %s is not in the source (%d statements)" %
                          (where, ig, len(self.statements)))
        return self.statements[ig - 1]


def same(a, b):
    return str(a).lower() == str(b).lower()


def routine_variable(r, src, where):
    """The number and source name of the variable a submatrix or backsolve routine is of."""
    vc = r.int_key("vcno")
    if vc is None:
        raise Refused("%s: no vcno=" % where)
    name = src.variable_name(vc, where)
    if "variable" in r.keys and not same(r.keys["variable"], name):
        raise Refused("%s: variable=%s, but variable %d of the source is %s" % (where, r.keys["variable"], vc, name))
    return vc, name


def check_coefficient_key(src, routine, where):
    """The routine's coefficient= and name= name the same source coefficient; its number."""
    text = routine.keys.get("coefficient")
    m = re.fullmatch(r"c(\d{5})", text or "")
    if not m:
        raise Refused("%s: no coefficient=cNNNNN" % where)
    cs = int(m.group(1))
    name = src.coefficient_name(cs, where)
    if "name" in routine.keys and not same(routine.keys["name"], name):
        raise Refused("%s: name=%s, but coefficient %d of the source is %s" % (where, routine.keys["name"], cs, name))
    return cs, name


def load_tables(tables_dir):
    paths = sorted(glob.glob(os.path.join(tables_dir, "*.txt")))
    if not paths:
        raise Refused("%s: no table files" % tables_dir)
    try:
        tables = [ormasim_tables.parse_file(p) for p in paths]
        return ormasim_tables.model_of(tables)
    except ormasim_tables.TableError as e:
        raise Refused(str(e))


def check_steps(src, sequencers, routines):
    """The statements the sequencers' steps and the equation and backsolve routines stand at
    are of their kinds in the source, an equation of its name and number."""
    step_kinds = {"set": ("set",), "subset": ("subset",), "rw": ("read", "write", "display", "transfer"),
                  "membership": ("membership",)}
    for q in sequencers:
        for item in q.items:
            if isinstance(item, ormasim_tables.Equation):
                check_equation(src, item.keys.get("ig"), item.name, item.keys.get("eqno"), item.block.where())
                continue
            step = item
            if step.keyword not in step_kinds or not step.line.args:
                continue
            ig = step_statement(step, {})
            s = src.statement(ig, step.line.where())
            if statement_kind(s) not in step_kinds[step.keyword]:
                raise Refused("%s: statement %d of the source is a %s, not a %s statement" %
                              (step.line.where(), ig, statement_kind(s), step.keyword))
    for r in routines:
        if r.kind == "backsolve":
            check_equation(src, r.keys.get("ig"), r.keys.get("equation"), r.keys.get("eqno"), r.where())


def check_equation(src, ig, name, eqno, where):
    if ig is None:
        return
    try:
        ig = int(ig)
    except ValueError:
        raise Refused("%s: ig=%r is not a statement number" % (where, ig))
    s = src.statement(ig, where)
    if "equation" not in s:
        raise Refused("%s: statement %d of the source is a %s, not an equation" % (where, ig, statement_kind(s)))
    e = s["equation"]
    if not same(e.get("name"), name):
        raise Refused("%s: statement %d of the source is equation %s, not %s" % (where, ig, e.get("name"), name))
    if eqno is not None and "number" in e and str(e["number"]) != str(eqno):
        raise Refused("%s: equation %s is number %s in the source, not %s" % (where, name, e["number"], eqno))


def statement_routines(routines):
    """(routine, statement number) of every routine that stands for a statement of its own."""
    out = []
    for r in routines:
        if r.kind in ("formula", "condensation", "assertion", "set_formula", "update"):
            where = "%s (%s)" % (r.name, r.kind)
            ig = r.int_key("ig")
            if ig is None:
                raise Refused("%s: no ig=" % where)
            out.append((r, ig, where))
    return out


def step_statement(step, routine_ig):
    """The statement number a sequencer step stands at, or None (a step without one)."""
    if step.keyword in ("set", "subset", "rw", "membership") and step.line.args:
        try:
            return int(step.line.args[0])
        except ValueError:
            raise Refused("%s: %s %r is not a statement number" % (step.line.where(), step.keyword, step.line.args[0]))
    if step.keyword == "call" and step.line.args:
        return routine_ig.get(step.line.args[0])
    return None


def post_sim_zero_divides(src, sequencers, routines):
    """Statement numbers of the zero-divide steps that run in the post-simulation passes only:
    the first ZERODIVIDE with a case after the statement that the step follows, which must
    set the same case and value."""
    routine_ig = {r.name: r.int_key("ig") for r in routines if r.int_key("ig") is not None}
    out = []
    previous = 0
    for q in sorted(sequencers, key=lambda q: q.number):
        if q.kind not in ("statements", "condensation"):
            continue
        for step in q.steps():
            ig = step_statement(step, routine_ig)
            if ig is not None:
                previous = ig
                continue
            if step.keyword != "zerodivide" or step.line.keys.get("postsim_only") != "yes":
                continue
            where = step.line.where()
            at = next((k for k in range(previous + 1, len(src.statements) + 1)
                       if src.statements[k - 1].get("zerodivide")), None)
            if at is None:
                raise Refused("%s: no ZERODIVIDE of the source after statement %d" % (where, previous))
            z = src.statements[at - 1]["zerodivide"]
            case = step.line.args[0] if step.line.args else ""
            value = step.line.keys.get("value", "")
            m = re.fullmatch(r"c(\d{5})", value)
            if m:
                value = src.coefficient_name(int(m.group(1)), where)
            if not same(z.get("case"), case) or not same(z.get("value"), value):
                raise Refused("%s: the ZERODIVIDE of the source at statement %d sets %s %s, not %s %s" %
                              (where, at, z.get("case"), z.get("value"), case, value))
            out.append(at)
    return out


def add_backsolve_reads(src, routines, per_variable):
    """Condensation substitutes each backsolve's formula into the equations, so the condensed
    submatrices of the variables the formula rests on carry its coefficients: the later passes
    of a multi-step run recompute only what those lists name. A backsolve that reads another
    backsolved variable rests on the condensed variables that one rests on."""
    backsolves = {}
    for r in routines:
        if r.kind != "backsolve":
            continue
        where = "%s (backsolve)" % r.name
        vc, name = routine_variable(r, src, where)
        if src.variables[vc - 1].get("status") != "b":
            raise Refused("%s: variable %s has status %s in the source, not b" %
                          (where, name, src.variables[vc - 1].get("status")))
        if vc in backsolves:
            raise Refused("%s: variable %s is also backsolved by %s" % (where, name, backsolves[vc][0].name))
        text = body_text(r)
        for v in numbers(VARIABLE, text):
            src.variable_name(v, where)
        backsolves[vc] = (r, numbers(COEFFICIENT, text), [v for v in numbers(VARIABLE, text) if v != vc])

    rests_on = {}

    def resting(vc, path):
        if vc in rests_on:
            return rests_on[vc]
        r, _, reads = backsolves[vc]
        out = set()
        for v in reads:
            status = src.variables[v - 1].get("status")
            if status == "c":
                out.add(v)
            elif status == "b":
                if v not in backsolves:
                    raise Refused("%s (backsolve): it reads %s, which no routine backsolves" %
                                  (r.name, src.variables[v - 1]["name"]))
                if v in path:
                    raise Refused("%s (backsolve): the backsolves of %s read each other in a circle" %
                                  (r.name, ", ".join(src.variables[u - 1]["name"] for u in path)))
                out |= resting(v, path + [v])
        rests_on[vc] = out
        return out

    for vc in sorted(backsolves):
        for v in resting(vc, [vc]):
            per_variable.setdefault(v, set()).update(backsolves[vc][1])


def add_expressions(src, routines):
    """The tokens of every statement routine (formula, condensation formula, set formula,
    assertion, update, submatrix, backsolve), and the index names they use."""
    model = ormasim_tokens.Model(src.data)
    used = []
    for r in routines:
        if r.body is None:
            continue
        where = "%s (%s)" % (r.name, r.kind)
        try:
            if r.kind in ormasim_tokens.STATEMENT_TOKENS:
                s = src.statement(r.int_key("ig"), where)
                if "tokens" in s:
                    continue
                s["tokens"], names = ormasim_tokens.STATEMENT_TOKENS[r.kind](r, model)
            elif r.kind in ("submatrix", "backsolve"):
                vc, name = routine_variable(r, src, where)
                equation = next((s["equation"] for s in src.statements if "equation" in s and
                                 same(s["equation"].get("name"), r.keys.get("equation"))), None)
                if equation is None:
                    raise Refused("%s: no equation %s in the source" % (where, r.keys.get("equation")))
                expressions = equation.setdefault("expressions", [])
                if any(same(e.get(r.kind), name) for e in expressions):
                    continue
                if r.kind == "submatrix":
                    tokens, names = ormasim_tokens.submatrix_tokens(r, model, vc)
                else:
                    tokens, names = ormasim_tokens.backsolve_tokens(r, model)
                expressions.append({r.kind: name, "tokens": tokens})
            else:
                continue
        except (ormasim_tokens.Untranslatable, ormasim_body.BodyError) as e:
            raise Refused("%s: no stored expression: %s" % (where, e))
        used += [n for n in names if n not in used]
    known = {i.lower() for i in src.data.get("indices", [])}
    new = [n for n in used if n.lower() not in known]
    if new:
        src.data["indices"] = src.data.get("indices", []) + new


def complete(data, sequencers, routines):
    src = Source(data)
    check_steps(src, sequencers, routines)
    expected = {"formula": "formula", "condensation": "formula", "assertion": "assertion",
                "set_formula": "set_formula", "update": "update"}
    seen = {}
    post_sim_coefficients = set()
    for q in sequencers:
        for step in q.steps():
            if step.keyword == "postsim_alloc":
                m = re.fullmatch(r"c(\d{5})", step.line.args[0] if step.line.args else "")
                if not m:
                    raise Refused("%s: postsim_alloc without a coefficient" % step.line.where())
                cs = int(m.group(1))
                src.coefficient_name(cs, step.line.where())
                post_sim_coefficients.add(cs)

    # Formulas, condensation formulas, set formulas, assertions and updates.
    post_sim_marks = []
    for r, ig, where in statement_routines(routines):
        s = src.statement(ig, where)
        kind = statement_kind(s)
        if kind != expected[r.kind]:
            raise Refused("%s: statement %d of the source is a %s, not a %s" % (where, ig, kind, expected[r.kind]))
        if ig in seen:
            raise Refused("%s: statement %d is also that of %s" % (where, ig, seen[ig]))
        seen[ig] = r.name
        text = body_text(r)
        read = numbers(COEFFICIENT, text)
        if r.kind in ("formula", "condensation"):
            cs, name = check_coefficient_key(src, r, where)
            if not same(s["formula"], name):
                raise Refused("%s: statement %d of the source computes %s, not %s" % (where, ig, s["formula"], name))
            s["uses"] = [src.coefficient_name(c, where) for c in read if c != cs]
            if r.kind == "condensation":
                s["kind"] = "e"
            if cs in post_sim_coefficients:
                post_sim_marks.append(ig)
        elif r.kind == "update":
            cs, name = check_coefficient_key(src, r, where)
            if not same(s["update"], name):
                raise Refused("%s: statement %d of the source updates %s, not %s" % (where, ig, s["update"], name))
            letter = r.keys.get("update", "p")
            if not same(s.get("kind", "p"), letter):
                raise Refused("%s: statement %d of the source is an update of kind %s, not %s" %
                              (where, ig, s.get("kind", "p"), letter))
            uses = [src.coefficient_name(c, where) for c in read if c != cs or letter == "c"]
            uses += [{"variable": src.variable_name(v, where)} for v in numbers(VARIABLE, text)]
            s["uses"] = uses
        else:
            if r.kind == "set_formula" and not same(s["set_formula"].get("set"), r.keys.get("set")):
                raise Refused("%s: statement %d of the source is the set formula of %s, not of %s" %
                              (where, ig, s["set_formula"].get("set"), r.keys.get("set")))
            s["uses"] = [src.coefficient_name(c, where) for c in read]
    for ig, s in enumerate(src.statements, start=1):
        kind = statement_kind(s)
        if kind in ("formula", "assertion", "set_formula", "update") and ig not in seen:
            raise Refused("statement %d (%s) of the source has no routine in the tables" % (ig, kind))

    # The variables' submatrix coefficients: compiled submatrices, then the library terms.
    per_variable = {}
    variable_number = {v["name"].lower(): i + 1 for i, v in enumerate(src.variables)}
    for r in routines:
        if r.kind != "submatrix":
            continue
        where = "%s (submatrix)" % r.name
        vc, _ = routine_variable(r, src, where)
        per_variable.setdefault(vc, set()).update(numbers(COEFFICIENT, body_text(r)))
    for ig, s in enumerate(src.statements, start=1):
        if "equation" not in s:
            continue
        for term in s["equation"].get("terms", []) or []:
            where = "statement %d (equation %s)" % (ig, s["equation"].get("name"))
            vc = variable_number.get(str(term.get("variable", "")).lower())
            if vc is None:
                raise Refused("%s: a term's variable %r is not in the source" % (where, term.get("variable")))
            coefficient = term.get("coefficient")
            if coefficient is None:
                per_variable.setdefault(vc, set())
                continue
            cs = src.coefficient_number.get(str(coefficient).lower())
            if cs is None:
                raise Refused("%s: a term's coefficient %r is not in the source" % (where, coefficient))
            per_variable.setdefault(vc, set()).add(cs)
    add_backsolve_reads(src, routines, per_variable)
    for vc, v in enumerate(src.variables, start=1):
        used = sorted(per_variable.get(vc, ()))
        if used:
            v["submatrix_coefficients"] = [src.coefficient_name(c, "variable %s" % v["name"]) for c in used]
        else:
            v.pop("submatrix_coefficients", None)

    # The post-simulation part.
    for cs in sorted(post_sim_coefficients):
        src.coefficients[cs - 1]["post_sim"] = True
    for ig, s in enumerate(src.statements, start=1):
        if "write" in s and isinstance(s["write"], str):
            cs = src.coefficient_number.get(s["write"].lower())
            if cs in post_sim_coefficients:
                post_sim_marks.append(ig)
    post_sim_marks += post_sim_zero_divides(src, sequencers, routines)
    if post_sim_marks:
        first, last = min(post_sim_marks), max(post_sim_marks)
        for ig in range(first, last + 1):
            s = src.statements[ig - 1]
            kind = statement_kind(s)
            if kind in ("equation", "update", "read", "membership", "set", "subset", "set_formula"):
                raise Refused("statement %d (%s) lies in the post-simulation part (statements %d to %d)" %
                              (ig, kind, first, last))
            s["post_sim"] = True
    add_expressions(src, routines)
    return data


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: complete_source.py SOURCE TABLES_DIR OUT\n")
        return 2
    source, tables_dir, out = argv[1:]
    try:
        with open(source, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        sys.stderr.write("%s: %s\n" % (source, e))
        return 1
    try:
        sequencers, routines = load_tables(tables_dir)
        complete(data, sequencers, routines)
    except Refused as e:
        sys.stderr.write("%s\n" % e)
        return 1
    except (KeyError, TypeError, AttributeError) as e:
        sys.stderr.write("%s: an entry lacks what the tables need (%s)\n" % (source, e))
        return 1
    text = json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    tmp = out + ".part"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
