#!/usr/bin/env python3
"""The sweep of the shock statements: every form of a shock's values (a list, "uniform", a text
file, a header-array file, a coefficient with and without arguments, "select from" a list, a
file and a coefficient, ashock alone and on an earlier shock, tshock on an earlier shock, a
final level) on variables exogenous whole and in part, on the trade model and on ormasim.

  shock_sweep.py run BUILD [--jobs N] [--only ID,ID] [--keep]

Each run is the extra sweep's one-step Command file of the model with the case's closure and
statements on one variable. It must end with status 0, and its Solution file, read back by the independent
header-array reader, must hold that variable's shocked components (SHCK, SHCL) and values
(SHOC) as worked out here from the statements' sources: the values the statement gives, the
file written for it, the coefficient read from the model's data file (trade's VSUP summed from
VFAC), picked at the components the closure makes exogenous, and combined with an earlier
shock or turned from a final level into a percentage change as a user would by hand. Values
are compared bit for bit: each is the same single-precision number, or the same arithmetic in
double precision rounded once.
"""
import os
import shutil
import struct
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "har"))
import har_oracle  # noqa: E402
from extra_readers import har_headers, har_values  # noqa: E402
from extra_sweep import TRADE_CMF, first_error, ormasim_cmf, prepare, run_command_file, select, sweep  # noqa: E402


def f32(x):
    """x rounded to single precision, as a stored value."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def bits(x):
    return "%08x" % struct.unpack("<I", struct.pack("<f", x))[0]


def dims_of(h):
    return [int(x) for x in h["dims"].split(",")] if h["dims"] else []


# ---------------------------------------------------------------------------------------
# The models and their variables

def trade_base():
    """The extra sweep's Command file without its closure and its shock."""
    left_out = ("exogenous ", "rest ", "shock ")
    return "".join(line + "\n" for line in TRADE_CMF.splitlines() if not line.startswith(left_out))


def ormasim_base():
    """The extra sweep's Command file (the example's, one step), its closure kept and its shock
    left out."""
    return "".join(line + "\n" for line in ormasim_cmf().splitlines() if not line.startswith("shock "))


def data(d, file, header, selection=None):
    h = har_headers(os.path.join(d, file))[header]
    return select(har_values(h), dims_of(h), selection)


def trade_vsup(d, selection=None):
    """VSUP(f,s) = SUM(i, VFAC(f,i,s)); the data are whole numbers, so any order of the sum
    gives the program's single-precision values."""
    vfac = data(d, "trade.har", "VFAC")
    full = [f32(sum(vfac[f + 2 * i + 6 * s] for i in range(3))) for s in range(2) for f in range(2)]
    return select(full, [2, 2], selection)


# A variable: its model, size and dims, its closures (the Command-file lines and the components
# they make exogenous), the coefficient a plain "coefficient" statement names and the one it
# names with arguments (statement text, values over the variable's components), a form with
# the variable written with arguments (its text, the components, a coefficient matched with
# them and its values there), and its levels values (None: no levels, no final level).
VARIABLES = {
    "supf": dict(
        model="trade", dims=[2, 2],
        closures={"whole": ("exogenous supf pnum ;\nrest endogenous ;\n", [1, 2, 3, 4]),
                  "part": ('exogenous supf("toil",AREA) wfac("plant",AREA) pnum ;\nrest endogenous ;\n',
                           [1, 3])},
        coefficient=("VSUP", trade_vsup),
        with_arguments=('VFAC(INPUT,"cloth",AREA)', lambda d: data(d, "trade.har", "VFAC", [None, [1], None])),
        written_with_arguments=('supf("toil",AREA)', [1, 3], 'VSUP("toil",AREA)',
                                lambda d: trade_vsup(d, [[0], None])),
        levels=None),
    "wfac": dict(
        model="trade", dims=[2, 2],
        closures={"whole": ('exogenous wfac supf("toil","dale") ;\nrest endogenous ;\n', [1, 2, 3, 4]),
                  "part": ('exogenous supf("toil",AREA) wfac("plant",AREA) pnum ;\nrest endogenous ;\n', [2, 4])},
        coefficient=("VSUP", trade_vsup),
        with_arguments=('VFAC(INPUT,"tools",AREA)', lambda d: data(d, "trade.har", "VFAC", [None, [2], None])),
        written_with_arguments=('wfac("plant",AREA)', [2, 4], 'VSUP("plant",AREA)',
                                lambda d: trade_vsup(d, [[1], None])),
        levels=lambda d: data(d, "trade.har", "WLEV")),
    "tm": dict(
        model="ormasim", dims=[7, 3],
        closures={"whole": ("", list(range(1, 22))),
                  "part": ('swap tm("peat",LANDS) = pms("peat",LANDS) ;\n',
                           [k for k in range(1, 22) if (k - 1) % 7 != 0])},
        coefficient=("VDGB", lambda d: data(d, "data.har", "D021")),
        with_arguments=('VDFB(GOODS,"naphtha",LANDS)', lambda d: data(d, "data.har", "D010", [None, [1], None])),
        written_with_arguments=('tm("naphtha",LANDS)', [2, 9, 16], 'VDGB("naphtha",LANDS)',
                                lambda d: data(d, "data.har", "D021", [[1], None])),
        levels=None),
    "svqty": dict(
        model="ormasim", dims=[3],
        closures={"whole": ("swap dpsave = svqty ;\n", [1, 2, 3]),
                  "part": ('swap dpsave("amber") = svqty("amber") ;\nswap dpsave("cedar") = svqty("cedar") ;\n',
                           [1, 3])},
        coefficient=("VDEP", lambda d: data(d, "data.har", "D040")),
        with_arguments=("VDEP(LANDS)", lambda d: data(d, "data.har", "D040")),
        written_with_arguments=None,
        levels=lambda d: data(d, "data.har", "D039")),
}


# ---------------------------------------------------------------------------------------
# The forms: the statements of a case and its shocks worked out from their sources

def dyadic(n, start):
    """n different values, each exact in single precision and in the Command file's text."""
    return [start + 0.25 * k for k in range(n)]


def text(values):
    return " ".join(repr(v) for v in values)


def write_text_file(d, name, values):
    with open(os.path.join(d, name), "w") as f:
        f.write("%d real ;\n%s\n" % (len(values), text(values)))


def write_header_file(d, name, values, dims):
    h = dict(name="SHK1", layout="2R", type="r", dims=(dims + [1])[:2], longname="Shock values",
             values=[bits(v) for v in values])
    har_oracle.write(os.path.join(d, name), [h])


def percent_combined(before, added):
    """An additional percentage shock on an earlier one: the two growth factors compounded."""
    return f32(((1.0 + before / 100.0) * (1.0 + added / 100.0) - 1.0) * 100.0)


def from_final_level(level, final):
    return f32(100.0 * (final - level) / level)


def from_rate(level, x):
    """A "rate%" shock of x on a power: the rate (level - 1) moved by x percent."""
    new_rate = (level - 1.0) * 100.0 * (1.0 + x / 100.0)
    return f32(100.0 * (1.0 + new_rate / 100.0 - level) / level)


def forms(v, chosen):
    """Per form: (id, statements, the files to write, values at the chosen components, the
    components shocked when they are not the chosen ones)."""
    n = len(chosen)
    size = 1
    for x in v["dims"]:
        size *= x
    coefficient, coefficient_values = v["coefficient"]
    argument_text, argument_values = v["with_arguments"]
    at = lambda full: [full[c - 1] for c in chosen]  # noqa: E731
    plain, given = dyadic(n, 1.5), dyadic(size, 0.75)
    out = [
        ("list", "shock {v} = %s 1*%r ;" % (text(plain[:-1]), plain[-1]), {}, lambda d: plain),
        ("list-copies", "shock {v} = %d*1.25 %r ;" % (n - 1, plain[-1]), {}, lambda d: [1.25] * (n - 1) + plain[-1:]),
        ("uniform", "shock {v} = uniform 3.25 ;", {}, lambda d: [3.25] * n),
        ("text-file", "shock {v} = file s.txt ;", {"s.txt": ("text", plain)}, lambda d: plain),
        ("header-file", 'shock {v} = file s.har header "SHK1" ;', {"s.har": ("har", plain, [n])}, lambda d: plain),
        ("coefficient", "shock {v} = coefficient %s ;" % coefficient, {}, lambda d: at(coefficient_values(d))),
        ("coefficient-arguments", "shock {v} = coefficient %s ;" % argument_text, {},
         lambda d: at(argument_values(d))),
        ("select-list", "shock {v} = select from %s ;" % text(given), {}, lambda d: at(given)),
        ("select-text-file", "shock {v} = select from file s.txt ;", {"s.txt": ("text", given)}, lambda d: at(given)),
        ("select-header-file", 'shock {v} = select from file s.har header "SHK1" ;',
         {"s.har": ("har", given, v["dims"])}, lambda d: at(given)),
        ("select-coefficient", "shock {v} = select from coefficient %s ;" % coefficient, {},
         lambda d: at(coefficient_values(d))),
        ("ashock", "ashock {v} = coefficient %s ;" % coefficient, {}, lambda d: at(coefficient_values(d))),
        ("ashock-on-shock", "shock {v} = uniform 2 ;\nashock {v} = coefficient %s ;" % coefficient, {},
         lambda d: [percent_combined(2.0, x) for x in at(coefficient_values(d))]),
        ("tshock-on-shock", "shock {v} = uniform 2 ;\ntshock {v} = coefficient %s ;" % coefficient, {},
         lambda d: at(coefficient_values(d))),
        # An earlier shock on the last chosen component only: the others are new columns.
        ("ashock-on-one-shock", "shock {v} %d = 2 ;\nashock {v} = coefficient %s ;" % (chosen[-1], coefficient), {},
         lambda d: at(coefficient_values(d))[:-1] + [percent_combined(2.0, at(coefficient_values(d))[-1])]),
        ("tshock-on-one-shock", "shock {v} %d = 2 ;\ntshock {v} = coefficient %s ;" % (chosen[-1], coefficient), {},
         lambda d: at(coefficient_values(d))),
    ]
    if v["levels"]:
        levels = v["levels"]
        finals = [f32(x) for x in dyadic(size, 1.125)]
        out += [
            ("final-level-coefficient", "final_level {v} = coefficient %s ;" % coefficient, {},
             lambda d: [from_final_level(l, x) for l, x in zip(at(levels(d)), at(coefficient_values(d)))]),
            ("final-level-select", "final_level {v} = select from %s ;" % text(finals), {},
             lambda d: [from_final_level(l, x) for l, x in zip(at(levels(d)), at(finals))]),
            ("rate", "shock {v} = rate% 12.5 ;", {}, lambda d: [from_rate(l, 12.5) for l in at(levels(d))]),
        ]
    cases = [(i, s, files, values, None) for i, s, files, values in out]
    if v["written_with_arguments"]:
        written, components, matched, values = v["written_with_arguments"]
        if set(components) <= set(chosen):
            cases.append(("written-with-arguments", "shock %s = coefficient %s ;" % (written, matched), {},
                          values, components))
    return cases


def cases():
    out = []
    for name, v in VARIABLES.items():
        for closure, (lines, chosen) in v["closures"].items():
            for form, statements, files, values, shocked in forms(v, chosen):
                out.append(dict(id="%s-%s-%s" % (name, closure, form), variable=name, model=v["model"],
                                closure=lines, statements=statements.format(v=name) + "\n", files=files,
                                values=values, components=shocked or chosen))
    return out


# ---------------------------------------------------------------------------------------
# Running and checking

def command_file(case):
    base = trade_base() if case["model"] == "trade" else ormasim_base()
    return base.format(name="s") + case["closure"] + case["statements"]


def run_program(build, case, d):
    for file, (kind, values, *dims) in case["files"].items():
        if kind == "text":
            write_text_file(d, file, values)
        else:
            write_header_file(d, file, values, dims[0])
    program = "trade" if case["model"] == "trade" else "ormasim"
    return run_command_file(build, program, d, "s", command_file(case))


def check_shocks(d, case):
    """The variable's shocked components and values in the Solution file against the case's."""
    h = har_headers(os.path.join(d, "s.sl4"))
    names = [n.strip() for n in har_values(h["VARS"])]
    counts = [int(x) for x in h["SHCK"]["values"]]
    sizes = [int(x) for x in h["VNCP"]["values"]]
    listed = [int(x) for x in h["SHCL"]["values"]]
    k = names.index(case["variable"])
    components = case["components"]
    problems = []
    want_counts = [len(components) if j == k else 0 for j in range(len(names))]
    if counts != want_counts:
        problems.append("SHCK counts %s" % {names[j]: c for j, c in enumerate(counts) if c})
    partial = len(components) < sizes[k]
    if partial and listed != components:
        problems.append("SHCL %s, not %s" % (listed, components))
    if not partial and listed:
        problems.append("SHCL %s for a variable shocked whole" % listed)
    want = [bits(f32(x)) for x in case["values"](d)]
    got = h["SHOC"]["values"]
    if got != want:
        problems.append("SHOC %s, not %s" % (" ".join(got), " ".join(want)))
    return problems


def run_case(build, case, keep):
    d = tempfile.mkdtemp(prefix="shock-%s-" % case["id"])
    try:
        prepare(build, case["model"], d)
        status, out = run_program(build, case, d)
        if status != 0:
            return "status %s: %s" % (status, first_error(out))
        try:
            return "; ".join(check_shocks(d, case))
        except (ValueError, KeyError, IndexError, har_oracle.Damaged) as e:
            return "unreadable: %s: %s" % (type(e).__name__, e)
    finally:
        if not keep:
            shutil.rmtree(d, ignore_errors=True)


def main():
    return sweep(__doc__, "shock_sweep.py", cases, run_case)


if __name__ == "__main__":
    sys.exit(main())
