"""The C++ of the tables: one .cpp per table file and the header of every sequencer."""

import os
import re

from ormasim_tables import TableError, model_of, number_of, as_bool

WIDTH = 120


def cxx_text(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def wrap(line, width=WIDTH):
    """Breaks a line longer than width at a blank outside texts, preferring the blank least deep
    in brackets in the right half of the line; continuations get 8 more blanks."""
    if len(line) <= width:
        return [line]
    indent = len(line) - len(line.lstrip(" "))
    out = []
    rest = line
    first = True
    while len(rest) > width:
        lead = indent + (0 if first else 8)
        candidates = []  # (depth, position)
        depth = 0
        quoted = False
        for i, ch in enumerate(rest[:width + 1]):
            if ch == '"' and (i == 0 or rest[i - 1] != "\\"):
                quoted = not quoted
            elif not quoted and ch in "([{":
                depth += 1
            elif not quoted and ch in ")]}":
                depth -= 1
            elif ch == " " and not quoted and i > lead:
                candidates.append((depth, i))
        if not candidates:
            break
        half = [c for c in candidates if c[1] >= width // 2] or candidates
        least = min(d for d, _ in half)
        cut = max(i for d, i in half if d == least)
        out.append(rest[:cut].rstrip())
        rest = " " * (indent + 8) + rest[cut + 1:].lstrip()
        first = False
    out.append(rest)
    return out


def _int(r, key, default=0):
    v = r.int_key(key)
    return default if v is None else v


def _csno(r, key="coefficient"):
    v = r.keys.get(key)
    if v is None:
        return 0
    return number_of(v, "c", r.block.head.path, r.block.head.line, key)


def _bool(r, key):
    return "true" if as_bool(r.keys.get(key), r.block.head.path, r.block.head.line, key) else "false"


STATEMENT_KINDS = {"assertion": "assertion", "set_formula": "set_formula", "formula": "formula",
                   "condensation": "condensation"}


def header_of(r):
    """The constant that gives the frame the routine's values."""
    k = r.kind
    h = "r_" + r.name
    if k in STATEMENT_KINDS:
        forbid = r.keys.get("forbid", "none")
        if forbid not in ("none", "zero_by_zero", "nonzero_by_zero"):
            raise TableError(r.block.head.path, r.block.head.line, "forbid=%r" % forbid)
        name = r.keys.get("name") or r.keys.get("set") or ""
        return ("constexpr gen::statement_routine %s{gen::statement_kind::%s, %d, %d, %d, %d, %s, %s, %d, %d, %s, "
                "%s, gen::forbidden::%s};" % (h, STATEMENT_KINDS[k], r.number, _int(r, "ig"), _int(r, "line"),
                                              _csno(r), cxx_text(name), cxx_text(r.keys.get("label", "")),
                                              _int(r, "subset"), _int(r, "big"), _bool(r, "start_only"),
                                              _bool(r, "defaults"), forbid))
    if k == "submatrix":
        eq = getattr(r, "equation_block", None)
        eqkeys = eq.keys if eq is not None else {}

        def ek(key):
            v = eqkeys.get(key, "0")
            return int(v) if re.fullmatch(r"-?\d+", v) else 0
        # A merging routine clears the merge vectors over its variable's columns first.
        merging = "SV3" in (r.keys.get("variations") or "").split(",") or r.keys.get("merges") == "yes"
        return ("constexpr gen::submatrix_routine %s{%d, %s, %s, %d, %d, %d, %d, %d, %s};"
                % (h, r.number, cxx_text(r.keys.get("variable", "")),
                   cxx_text(r.keys.get("equation", eq.name if eq is not None else "")), ek("ig"), ek("eqno"),
                   _int(r, "vcno"), ek("ceqno"), _int(r, "cvno"), "true" if merging else "false"))
    if k == "backsolve":
        return ("constexpr gen::backsolve_routine %s{%s, %s, %d, %d, %d};"
                % (h, cxx_text(r.keys.get("variable", "")), cxx_text(r.keys.get("equation", "")), _int(r, "ig"),
                   _int(r, "eqno"), _int(r, "vcno")))
    if k == "update":
        kind = r.keys.get("update", "p")
        return ("constexpr gen::update_routine %s{%d, %d, %d, %d, '%s'};"
                % (h, _csno(r), _int(r, "ig"), _int(r, "number"), _int(r, "line"), kind))
    raise TableError(r.block.head.path, r.block.head.line, "no frame for kind %s" % k)


def routine_lines(r, shapes):
    from ormasim_body import emit_body
    out = []
    desc = "%s: %s" % (r.name, r.kind.replace("_", " "))
    for key in ("name", "set", "coefficient", "equation", "variable", "ig", "line"):
        if key in r.keys:
            desc += ", %s %s" % (key, r.keys[key])
    out.append("// " + desc)
    out.append(header_of(r))
    if r.body is not None:
        out.extend(emit_body(r, shapes))
        uses = getattr(r, "position_uses", [])
        if uses:
            # what the body's positions rely on, checked before it runs
            out.append("constexpr gen::position_use p_%s[] = {%s};"
                       % (r.name, ", ".join("{%d, %d, %d, %d}" % u for u in uses)))
        out.append("void %s(generated_program::sequencer_args& a) {" % r.name)
        if uses:
            out.append("    gen::run(r_%s, a, [](auto& x) {" % r.name)
            out.append("        gen::check_positions(p_%s);" % r.name)
            out.append("        body_%s(x);" % r.name)
            out.append("    });")
        else:
            out.append("    gen::run(r_%s, a, [](auto& x) { body_%s(x); });" % (r.name, r.name))
    else:
        out.append("void %s(generated_program::sequencer_args& a) { gen::run(r_%s, a); }" % (r.name, r.name))
        return out
    out.append("}")
    return out


def _value(text, ln):
    if re.fullmatch(r"c\d{5}", text):
        return "gen::scalar(%d)" % int(text[1:])
    if re.fullmatch(r"-?\d+(\.\d*)?([eE][-+]?\d+)?", text):
        v = text if ("." in text or "e" in text.lower()) else text + ".0"
        if "e" in v.lower() and "." not in v.split("e")[0].split("E")[0]:
            v = v.replace("e", ".0e").replace("E", ".0E")
        return v + "f"
    raise TableError(ln.path, ln.line, "value %r is no number nor cNNNNN" % text)


def step_lines(seq, st, routines):
    ln = st.line
    k = st.keyword
    a0 = ln.args[0] if ln.args else ""
    if k == "rw":
        return ["statement_frame::read_write_step(%s, a);" % a0]
    if k == "set":
        return ["statement_frame::set_step(%s, a);" % a0]
    if k == "subset":
        return ["statement_frame::subset_step(%s, a);" % a0]
    if k == "membership":
        return ["statement_frame::membership_step(%s, a);" % a0]
    late = as_bool(ln.keys.get("postsim_only"), ln.path, ln.line, "postsim_only")
    if k == "mapping_check":
        if late:
            return ["statement_frame::post_simulation_mapping_check_step(%d, a);" % int(a0[1:])]
        return ["statement_frame::mapping_check_step(%d, a);" % int(a0[1:])]
    if k == "postsim_alloc":
        return ["gen::post_simulation_allocation(%d, a);" % int(a0[1:])]
    if k == "range_check":
        return ["gen::range_check(%d, a);" % int(a0[1:])]
    if k == "return_unless_contsi":
        return ["if (!a.contsi) return;"]
    if k == "range_check_initial":
        return ["statement_frame::range_check_step(a);"]
    if k == "zerodivide":
        guard = ", statement_frame::zero_divide_guard::only_late_post_simulation" if late else ""
        return ["statement_frame::zero_divide_step(statement_frame::zero_divide_kind::%s, %s%s);"
                % (a0, _value(ln.keys.get("value", ""), ln), guard)]
    if k == "library":
        what = ln.keys.get("variable", "")
        return ["simulation_frame::library_submatrix(a);%s" % (("  // " + what) if what else "")]
    if k == "call":
        n = number_of(a0, "s", ln.path, ln.line, "routine")
        r = routines.get(n)
        if r is None:
            raise TableError(ln.path, ln.line, "call of s%05d, which has no routine block" % n)
        if r.kind == "submatrix":
            return ["%s(a);" % r.name]
        return ["gen::step(r_%s, a, %s);" % (r.name, r.name)]
    raise TableError(ln.path, ln.line, "no C++ for the step %r" % k)


def sequencer_lines(seq, routines):
    out = ["void %s(generated_program::sequencer_args& a) {" % seq.name]
    if not seq.items:
        out.append("    static_cast<void>(a);  // nothing to do")
    for it in seq.items:
        if it.__class__.__name__ == "Equation":
            out.append("    gen::equation(a, %s, [&] {" % cxx_text(it.name))
            for st in it.steps:
                out.extend("        " + s for s in step_lines(seq, st, routines))
            out.append("    });")
        else:
            out.extend("    " + s for s in step_lines(seq, it, routines))
    out.append("}")
    return out


def table_cpp(table, seqs, routines, source, shapes, namespace, include_dir):
    out = ["// Generated by tools/ormasim/generate from %s: do not edit." % source,
           '#include "%s/sequencers.h"' % include_dir,
           '#include "ormasim/routine_support.h"',
           "",
           "namespace %s {" % namespace,
           ""]
    if namespace != "ormasim":
        out.extend(["namespace gen = ormasim::gen;", ""])
    mine = [r for r in sorted(routines.values(), key=lambda r: r.number) if r.table is table]
    if mine:
        out.append("namespace {")
        out.append("")
        for r in mine:
            out.extend(routine_lines(r, shapes))
            out.append("")
        out.append("}  // namespace")
        out.append("")
    for s in sorted(seqs, key=lambda s: s.number):
        out.extend(sequencer_lines(s, routines))
        out.append("")
    out.append("}  // namespace %s" % namespace)
    lines = []
    for line in out:
        lines.extend(wrap(line))
    return "\n".join(lines) + "\n"


KIND_LISTS = [("statement_sequencers", ("statements", "condensation"), "the reads-and-formulas phase"),
              ("submatrix_sequencers", ("equations",), "the equations"),
              ("backsolve_sequencers", ("backsolves",), "the backsolves"),
              ("update_sequencers", ("updates", "empty"), "the updates (the empty ones last)")]


def header_h(seqs, namespace, sources):
    out = ["// Generated by tools/ormasim/generate from %s: do not edit." % sources,
           "// ormasim's sequencers, and those of each phase in number order.",
           "#pragma once",
           "",
           "#include <vector>",
           "",
           '#include "driver/program_description.h"',
           "",
           "namespace %s {" % namespace,
           ""]
    for s in sorted(seqs, key=lambda s: s.number):
        out.append("void %s(generated_program::sequencer_args& a);  // %s" % (s.name, s.kind))
    out.append("")
    for fn, kinds, what in KIND_LISTS:
        names = [s.name for s in sorted(seqs, key=lambda s: s.number) if s.kind in kinds]
        out.append("// The sequencers of %s." % what)
        out.append("inline std::vector<generated_program::sequencer> %s() {" % fn)
        out.append("    return {%s};" % ", ".join(names))
        out.append("}")
        out.append("")
    terms = ["{%s, %s}" % (cxx_text(eq.name), cxx_text(st.line.keys.get("variable", "")))
             for s in sorted(seqs, key=lambda s: s.number) if s.kind == "equations"
             for eq in s.equations() for st in eq.steps if st.keyword == "library"]
    out.append("// The library-written submatrices the equations' sequencers ask for, in order: each by its")
    out.append("// equation, and by its variable where the tables name it.")
    out.append("inline std::vector<generated_program::description::library_term> library_terms() {")
    out.append("    return {%s};" % ", ".join(terms))
    out.append("}")
    out.append("")
    out.append("}  // namespace %s" % namespace)
    lines = []
    for line in out:
        lines.extend(wrap(line))
    return "\n".join(lines) + "\n"


ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def source_name(path):
    """How a generated file names its table: the model's tables by their place in the
    repository wherever the copy read lies, other tables relative to the repository."""
    full = os.path.abspath(path)
    if os.path.basename(os.path.dirname(full)) == "tables":
        return "tools/ormasim/tables/" + os.path.basename(full)
    if full.startswith(ROOT + os.sep):
        return os.path.relpath(full, ROOT)
    return os.path.basename(full)


def emit_all(tables, outdir, shapes=None, namespace="ormasim", include_dir="ormasim/generated", source_dir=None):
    seqs, routine_list = model_of(tables)
    routines = {r.number: r for r in routine_list}
    for s in seqs:
        for eq in s.equations():
            for st in eq.steps:
                if st.keyword == "call" and st.line.args:
                    r = routines.get(number_of(st.line.args[0], "s", st.line.path, st.line.line, "routine"))
                    if r is not None:
                        r.equation_block = eq
    os.makedirs(outdir, exist_ok=True)
    files = {}
    def named(path):
        return source_dir + "/" + os.path.basename(path) if source_dir else source_name(path)
    for t in tables:
        files[t.name + ".cpp"] = table_cpp(t, [s for s in seqs if s.table is t], routines, named(t.path),
                                           shapes, namespace, include_dir)
    folders = sorted(set(os.path.dirname(named(t.path)) for t in tables))
    files["sequencers.h"] = header_h(seqs, namespace, ", ".join(f + "/*.txt" for f in folders))
    for name, text in files.items():
        with open(os.path.join(outdir, name), "w", encoding="utf-8") as f:
            f.write(text)
    return files
