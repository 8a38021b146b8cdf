#!/usr/bin/env python3
"""The sweep of the extra statements: every form of the extra WRITE, DISPLAY and TRANSFER
statements with every kind of object on every kind of file, on the trade model and on ormasim.

  extra_sweep.py run BUILD [--jobs N] [--only ID,ID] [--keep]

Each run is the model's one-step Command file with extra statements added. A run that writes
ends with status 0, and every array it writes is read back by a reader of its own (the
independent header-array reader for header-array files; those of extra_readers.py, written
from the descriptions of the text, GAMS, spreadsheet and Display forms, for the others) and
compared with the same object read from the run's own files: the data file for values written
in the first pass, the updated data file for coefficients after the simulation and for the
updated values written again at its end, the Solution file for variables, the set labels of the
data file for sets. A form the program refuses is refused at set-up, with status 1 and no
output. No run ends with status 4. Neither model has a coefficient of strings.
"""
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "har"))
import har_oracle  # noqa: E402
from extra_readers import display_arrays, gams_items, har_headers, har_values, text_items  # noqa: E402

TIME_BOUND = 120  # seconds for one run
SET_UP_REFUSAL = '(E-Errors found in "extra" statements on Command file)'

# ---------------------------------------------------------------------------------------
# The models

TRADE_CMF = """file TRADATA = trade.har ;
updated file TRADATA = {name}-upd.har ;
solution file = {name} ;
log file = {name}.log ;
method = euler ;
steps = 1 ;
exogenous supf pnum ;
rest endogenous ;
shock supf("toil","dale") = 20 ;
verbal description = extra sweep ;
"""


def ormasim_cmf():
    text = open(os.path.join(ROOT, "models", "ormasim", "example.cmf")).read()
    text = "\n".join(l for l in text.splitlines() if not l.startswith("!")) + "\n"
    text = re.sub(r"^method = .*$", "method = johansen ;", text, flags=re.M)
    text = re.sub(r"^steps = .*$", "steps = 1 ;", text, flags=re.M)
    return re.sub(r"\bexample\b", "{name}", text)


# An object: how a statement names it, whether it is written after the simulation, and
# where its values come from: ("data", file, header, selection), ("updated", header,
# selection) or ("solution", variable[, selection, sizes]); a selection gives per argument the
# positions kept (None: all). A set: ("set", file, header, argument), the labels of that
# argument there. `sets` are the argument sets a GAMS file declares. A GAMS file takes no
# quantifier (gams False) and declares a part under the whole coefficient's or variable's sets
# (`whole`: its source and sets), listing the part's values only. `by_elements`: a set mapping written as the names of its elements
# ("by_elements", the source of its positions, the codomain set). `last`: the last array of
# that heading on the terminal.
def obj(text, kind, source, post=False, sets=(), gams=True, name=None, whole=None, by_elements=False, last=False):
    return dict(text=text, kind=kind, source=source, post=post, sets=list(sets), gams=gams,
                name=name or re.match(r"\w+", text).group(0), whole=whole, by_elements=by_elements, last=last)


VFAC_SETS = ["INPUT", "WARE", "AREA"]
VFAC_WHOLE = (("data", "trade.har", "VFAC", None), VFAC_SETS)
XPROD_SIZES = [3, 2]  # WARE, AREA


MODELS = {
    "trade": dict(
        program="trade", cmf=TRADE_CMF,
        prologue='xset SOME # some wares # (grain, tools) ;\nxsubset SOME is subset of WARE ;\n',
        objects=[
            obj("VFAC", "real coefficient", ("data", "trade.har", "VFAC", None), sets=VFAC_SETS),
            obj("GAPL", "real scalar", ("data", "trade.har", "GAPL", None)),
            obj("SIGW", "real coefficient", ("data", "trade.har", "SIGW", None), sets=["WARE"]),
            obj('VFAC("toil",WARE,"dale")', "part", ("data", "trade.har", "VFAC", [[0], None, [0]]),
                whole=VFAC_WHOLE),
            obj("VFAC(INPUT,SOME,AREA)", "part over a subset", ("data", "trade.har", "VFAC", [None, [0, 2], None]),
                whole=VFAC_WHOLE),
            obj("(all,i,WARE) VFAC(\"plant\",i,\"fen\")", "part over a quantifier",
                ("data", "trade.har", "VFAC", [[1], None, [1]]), gams=False, name="VFAC"),
            obj("VFAC", "updated coefficient", ("updated", "VFAC", None), post=True, sets=VFAC_SETS),
            obj("xprod", "linear variable", ("solution", "xprod"), post=True, sets=["WARE", "AREA"]),
            obj("wfac", "levels variable", ("solution", "wfac"), post=True, sets=["INPUT", "AREA"]),
            obj('xprod("cloth",AREA)', "part of a variable", ("solution", "xprod", [[1], None], XPROD_SIZES), post=True,
                whole=(("solution", "xprod"), ["WARE", "AREA"])),
            obj("xprod(SOME,AREA)", "part of a variable over a subset", ("solution", "xprod", [[0, 2], None], XPROD_SIZES),
                post=True, whole=(("solution", "xprod"), ["WARE", "AREA"])),
            # The last variable, whose number is beyond every coefficient's: exogenous and not
            # shocked, so its result is 0.
            obj("pnum", "scalar variable", ("zero", 1), post=True),
            obj("WARE", "set", ("set", "trade.har", "VFAC", 1)),
        ],
        tables=[dict(text="PLEV", post=False, columns=[("data", "trade.har", "PLEV", None)]),
                dict(text="xprod : PLEV", post=True, columns=[("solution", "xprod"), ("updated", "PLEV", None)])],
        transfer=("trade.har", "TRADATA", "SIGW"),
        # The updated values the end of the simulation writes again to the terminal.
        rewritten=[("VFAC(INPUT,WARE,AREA)", ("updated", "VFAC", None)),
                   ('VFAC("toil",WARE,"dale")', ("updated", "VFAC", [[0], None, [0]]))],
    ),
    "ormasim": dict(
        program="ormasim", cmf=ormasim_cmf(), prologue="",
        objects=[
            obj("SAVE", "real coefficient", ("data", "data.har", "D039", None), sets=["LANDS"]),
            obj("ENDOWFLAG", "real coefficient", ("data", "par.har", "P27", None), sets=["FACTORS", "FACTKIND"]),
            obj("AUX00272", "integer scalar", ("data", "par.har", "P06", None)),
            obj("MAPB", "mapping", ("data", "par.har", "P28", None), sets=["LANDS"]),
            obj("FUELMAP", "mapping", ("data", "data.har", "D003", None), sets=["FUELKINDS"]),
            obj('SAVE("basalt")', "part", ("data", "data.har", "D039", [[1]]),
                whole=(("data", "data.har", "D039", None), ["LANDS"])),
            obj("MAPB", "mapping by elements", ("by_elements", ("data", "par.har", "P28", None), "BLOCS"),
                sets=["LANDS"], by_elements=True),
            obj("SAVE", "updated coefficient", ("updated", "D039", None), post=True, sets=["LANDS"]),
            obj("psave", "linear variable", ("solution", "psave"), post=True, sets=["LANDS"]),
            obj("svqty", "levels variable", ("solution", "svqty"), post=True, sets=["LANDS"]),
            obj("pop", "exogenous variable", ("zero", 3), post=True, sets=["LANDS"]),
            obj("LANDS", "set", ("set", "data.har", "D039", 0)),
        ],
        tables=[dict(text="SAVE : VDEP", post=False,
                     columns=[("data", "data.har", "D039", None), ("data", "data.har", "D040", None)]),
                dict(text="psave : SAVE", post=True, columns=[("solution", "psave"), ("updated", "D039", None)])],
        transfer=("data.har", "ORMADATA", "D039"),
        transfer_unwritten=("data.har", "ORMADATA"),
        rewritten=[("SAVE(LANDS)", ("updated", "D039", None)), ('SAVE("basalt")', ("updated", "D039", [[1]]))],
    ),
}

# The kinds of file: the FILE statement's qualifiers (None: no file) and the run-wide options.
FILES = {
    "har": dict(qualifiers="new", ending="har"),
    "har3": dict(qualifiers="new", ending="har", options="WriteHAV3 = always ;\n"),
    "text": dict(qualifiers="new, text", ending="txt"),
    "text_col": dict(qualifiers="new, text, col_order", ending="txt"),
    "spreadsheet": dict(qualifiers="new, text, spreadsheet", ending="csv"),
    "sse": dict(qualifiers="new, text, sse", ending="csv"),
    "gams": dict(qualifiers="new, gams", ending="gms"),
    "terminal": dict(qualifiers=None),
    # Terminal writes at every step: the simulation's end writes them again, as updated values.
    "terminal_all_steps": dict(qualifiers=None, options="DWS = yes ;\n"),
    "display": dict(qualifiers=None),
}


# ---------------------------------------------------------------------------------------
# The references: the same object from the run's own files

def select(values, dims, selection):
    if selection is None:
        return values
    keep = [range(n) if s is None else s for n, s in zip(dims, selection)]
    strides = [math.prod(dims[:k]) for k in range(len(dims))]
    out = []

    def walk(k, at):
        if k < 0:
            out.append(values[at])
            return
        for p in keep[k]:
            walk(k - 1, at + p * strides[k])
    # first index fastest: the last index outermost
    walk(len(dims) - 1, 0)
    return out


def only_selected(values, dims, selection):
    """The values with every position outside the selection zero (first index fastest)."""
    if selection is None:
        return values
    strides = [math.prod(dims[:k]) for k in range(len(dims))]
    out = [0.0] * len(values)
    for at in range(len(values)):
        if all(s is None or (at // strides[k]) % dims[k] in s for k, s in enumerate(selection)):
            out[at] = values[at]
    return out


def part_of_whole(d, name, model, part, whole):
    """A part as a GAMS file lists it: the whole item's values, zero outside the part."""
    values = reference(d, name, model, whole)
    if part[0] == "solution":
        return only_selected(values, part[3], part[2])
    h = har_headers(os.path.join(d, part[1]))[part[2]]
    dims = [int(x) for x in h["dims"].split(",")] if h["dims"] else []
    return only_selected(values, dims, part[3])


def solution_values(d, name, variable):
    """A variable's cumulative results: per variable in the Solution file's order the count of
    its endogenous components (ORND), which for the variables swept is all of them."""
    h = har_headers(os.path.join(d, name + ".sl4"))
    names = [n.strip() for n in har_values(h["VARS"])]
    counts = [int(v) for v in h["ORND"]["values"]]
    cums = har_values(h["CUMS"])
    at = 0
    for n, c in zip(names, counts):
        if n == variable:
            return cums[at:at + c]
        at += c
    raise ValueError("variable %s not in the Solution file" % variable)


def reference(d, name, model, source):
    kind = source[0]
    if kind == "data":
        h = har_headers(os.path.join(d, source[1]))[source[2]]
        dims = [int(x) for x in h["dims"].split(",")] if h["dims"] else []
        return select(har_values(h), dims, source[3])
    if kind == "updated":
        h = har_headers(os.path.join(d, name + "-upd.har"))[source[1]]
        dims = [int(x) for x in h["dims"].split(",")] if h["dims"] else []
        return select(har_values(h), dims, source[2])
    if kind == "solution":
        values = solution_values(d, name, source[1])
        return select(values, source[3], source[2]) if len(source) > 2 else values
    if kind == "zero":
        return [0.0] * source[1]
    if kind == "set":
        path = os.path.join(d, source[1])
        return har_headers(path)[source[2]]["sets"][source[3]][1]
    raise ValueError(kind)


def close(got, want, rel):
    if len(got) != len(want):
        return "%d values for %d" % (len(got), len(want))
    for k, (a, b) in enumerate(zip(got, want)):
        if isinstance(a, str) or isinstance(b, str):
            if a != b:
                return "value %d %r against %r" % (k, a, b)
        elif not abs(a - b) <= rel * max(abs(b), 1.0):
            return "value %d %.9g against %.9g" % (k, a, b)
    return ""


# ---------------------------------------------------------------------------------------
# The cases

def statement(o, where, verb="xwrite"):
    qualifiers = ["postsim"] if o["post"] else []
    if o["kind"] == "set":
        qualifiers.append("set")
    if o["by_elements"]:
        qualifiers.append("by_elements")
    q = "(%s) " % ", ".join(qualifiers) if qualifiers else ""
    return "%s %s%s%s ;\n" % (verb, q, o["text"], where)


def writes_of(model, file_kind):
    """The statements of one run that writes every object to one kind of file, and the checks:
    (position among the file's arrays, or header, and the object)."""
    m = MODELS[model]
    f = FILES[file_kind]
    text = f.get("options", "") + m["prologue"]
    if f["qualifiers"]:
        text += "file XF = xf.%s ;\nxfile (%s) XF ;\n" % (f["ending"], f["qualifiers"])
    items = [o for o in m["objects"] if file_kind != "gams" or o["gams"]]
    if file_kind == "display":  # a DISPLAY shows values only, a mapping's as positions
        items = [o for o in items if o["kind"] != "set" and not o["by_elements"]]
    if file_kind in ("spreadsheet", "sse"):
        items += [dict(t, kind="table") for t in m["tables"]]
    # The first pass's writes before those after the simulation: the order the file gets them.
    items = [o for o in items if not o["post"]] + [o for o in items if o["post"]]
    checks = []
    for n, o in enumerate(items):
        header = "X%03d" % n
        if o["kind"] == "table":
            text += "xwrite (%stable) %s to file XF ;\n" % ("postsim, " if o["post"] else "", o["text"])
        elif file_kind == "display":
            text += statement(o, "", "xdisplay")
        elif file_kind.startswith("terminal"):
            text += statement(o, " to terminal")
        elif file_kind in ("har", "har3"):
            text += statement(o, ' to file XF header "%s"' % header)
        else:
            text += statement(o, " to file XF")
        checks.append((header if file_kind in ("har", "har3") else n, o))
    if file_kind in ("har", "har3"):
        # The long name of the statement, and the TRANSFER of a header of the data file.
        o = m["objects"][0]
        text += statement(o, ' to file XF header "XLNG" longname "Sweep long name"')
        checks.append(("XLNG", dict(o, longname="Sweep long name")))
        data, logical, header = m["transfer"]
        text += 'xtransfer "%s" from file %s to file XF ;\n' % (header, logical)
        checks.append((header, obj(header, "transfer", ("data", data, header, None))))
        if "transfer_unwritten" in m:
            data, logical = m["transfer_unwritten"]
            text += "xtransfer unwritten from file %s to file XF ;\n" % logical
            checks.append(("*", obj("unwritten", "transfer", ("data", data, "*", None))))
    if file_kind == "terminal_all_steps":
        checks += [(None, obj(t, "updated values rewritten", source, last=True)) for t, source in m["rewritten"]]
    return text, checks


def read_back(d, name, file_kind, out):
    path = lambda: os.path.join(d, "xf." + FILES[file_kind]["ending"])  # noqa: E731
    if file_kind in ("har", "har3"):
        return har_headers(path())
    if file_kind == "gams":
        return gams_items(open(path()).read())
    if file_kind == "display":
        return display_arrays(open(os.path.join(d, "run-" + name + ".dis")).read())
    if file_kind.startswith("terminal"):
        return text_items(out, False)
    return text_items(open(path()).read(), file_kind == "sse")


def mapping_names(d, model, source, codomain):
    positions = [int(v) for v in reference(d, None, model, source)]
    elements = set_elements(d, model, codomain)
    return [elements[p - 1] for p in positions]


def check_run(d, name, model, file_kind, checks, out):
    got = read_back(d, name, file_kind, out)
    problems = []
    if file_kind == "gams" and len(got) != len(checks):
        return ["%d declarations for %d writes" % (len(got), len(checks))]
    gams_objects = iter(got)
    at = 0  # the arrays of text files, the terminal and the Display file, matched by name in order
    for key, o in checks:
        if file_kind not in ("har", "har3", "gams"):
            want_name = "table" if o["kind"] == "table" else o["name"]
            if o.get("last"):  # the last array of that heading anywhere
                found = [k for k in range(len(got)) if got[k].get("head") == o["text"]][-1:]
            else:
                found = [k for k in range(at, len(got)) if got[k]["name"] == want_name][:1]
            if not found:
                problems.append("%s %s: not found" % (o["kind"], o["text"]))
                continue
            key = found[0]
            at = key + 1 if not o.get("last") else at
        what = "%s %s" % (o["kind"], o["text"])
        if o["kind"] == "transfer":
            problems += transferred(d, o["source"][1], key, got)
            continue
        if o["kind"] == "table":
            t = got[key]
            if t["type"] != "table" or len(t["columns"]) != len(o["columns"]):
                problems.append("%s: not the table written" % what)
                continue
            for column, source in zip(t["columns"], o["columns"]):
                why = close(column, reference(d, name, model, source), 1e-6)
                if why:
                    problems.append("%s, column %s: %s" % (what, source, why))
            continue
        if o["by_elements"]:
            want = mapping_names(d, model, *o["source"][1:])
        else:
            want = reference(d, name, model, o["source"])
        if file_kind in ("har", "har3"):
            h = got.get(key)
            if h is None:
                problems.append("%s: no header %s" % (what, key))
                continue
            if file_kind == "har3" and o["kind"] != "transfer" and not h["layout"].startswith("V3"):
                problems.append("%s: header %s is of layout %s" % (what, key, h["layout"]))
            if "longname" in o and h["longname"] != o["longname"]:
                problems.append("%s: long name %r" % (what, h["longname"]))
            why = close(har_values(h), want, 0.0)
        elif file_kind == "gams":
            item = next(gams_objects, None)
            if item is None:
                problems.append("%s: not in the GAMS file" % what)
                continue
            if o["kind"] == "set":
                why = "" if item[0] == "set" and item[1] == o["name"] else "declared %s %s" % item[:2]
                why = why or close(item[2], want, 0.0)
            else:
                if o["by_elements"]:  # a GAMS file gets a mapping's positions, as of any coefficient
                    want = reference(d, name, model, o["source"][1])
                if o["whole"]:
                    source, whole_sets = o["whole"]
                    want = part_of_whole(d, name, model, o["source"], source)
                    o = dict(o, sets=whole_sets)
                _, declared, sets, values, description = item if item[0] == "parameter" else (None, item[1], [], {}, "")
                if declared != o["name"][:10] or sets != o["sets"]:
                    problems.append("%s: declared as %s(%s)" % (what, declared, ",".join(sets)))
                    continue
                if description != label_of(model, o["name"]):
                    problems.append("%s: described as %r" % (what, description))
                why = close(gams_values(d, model, o, values), want, 1e-9)
        else:
            a = got[key]
            if a["type"] == "table":
                problems.append("%s: a table where its values belong" % what)
                continue
            rel = 5e-6 if file_kind == "display" else 1e-6
            why = close(a["values"], want, 0.0 if a["type"] == "strings" else rel)
        if why:
            problems.append("%s: %s" % (what, why))
    return problems


def transferred(d, data, header, got):
    """A header of the data file (every one whose name does not begin with "XX" for "*") in
    the written file as it stands in the data file, once."""
    source = har_headers(os.path.join(d, data))
    names = [l.split()[1] for l in har_oracle.dump(os.path.join(d, "xf.har")) if l.startswith("header ")]
    problems = []
    for h in [header] if header != "*" else [h for h in source if not h.upper().startswith("XX")]:
        if names.count(h) != 1:
            problems.append("transfer of %s: %d headers %s" % (header, names.count(h), h))
        elif got[h]["values"] != source[h]["values"] or got[h]["sets"] != source[h]["sets"]:
            problems.append("transfer of %s: header %s is not the data file's" % (header, h))
    return problems


def gams_values(d, model, o, values):
    """The values of a GAMS PARAMETER in the order first index fastest: a position it does not
    list is zero."""
    if not o["sets"]:
        return [values.get((), 0.0)]
    labels = [set_elements(d, model, s) for s in o["sets"]]
    out = []

    def walk(k, key):
        if k < 0:
            out.append(values.get(tuple(key), 0.0))
            return
        for e in labels[k]:
            walk(k - 1, [e] + key)
    walk(len(labels) - 1, [])
    for key in values:
        if any(e not in l for e, l in zip(key, labels)):
            out.append(float("nan"))  # a label that is none of the set's
    return out


def label_of(model, name):
    """The label the model's source gives a coefficient or variable."""
    source = json.load(open(os.path.join(ROOT, "models", model, model + ".json")))
    for o in source["coefficients"] + source["variables"]:
        if o["name"] == name:
            return o.get("label", "")
    raise ValueError("%s is not of model %s" % (name, model))


def set_elements(d, model, s):
    """A set's elements, from the labels of the data file's headers."""
    for f in ("trade.har", "data.har", "par.har"):
        p = os.path.join(d, f)
        if not os.path.exists(p):
            continue
        for h in har_headers(p).values():
            for n, e in h["sets"]:
                if n == s and e:
                    return e
    p = os.path.join(d, "sets.har")
    for h in har_headers(p).values():
        if h.get("longname", "").split()[:2] == ["Set", s]:
            return har_values(h)
    raise ValueError("set %s not labelled in the data" % s)


# The forms the program refuses at set-up (status 1, no output), one run each.
REFUSED = {
    "trade": [
        ("a variable in a statement of the first pass", "xwrite xprod to terminal ;\n"),
        ("a variable displayed in the first pass", "xdisplay xprod ;\n"),
        ("a long name on a text file", 'file XT = xt.txt ;\nxfile (new, text) XT ;\n'
                                      'xwrite VFAC to file XT header "VFAC" longname "text" ;\n'),
        ("a TABLE to a header-array file", 'file XH = xh.har ;\nxfile (new) XH ;\n'
                                           'xwrite (table) PLEV : VOUT to file XH header "TABL" ;\n'),
        ("a TABLE to a text file in rows", "file XT = xt.txt ;\nxfile (new, text) XT ;\n"
                                           "xwrite (table) PLEV : VOUT to file XT ;\n"),
        ("a TABLE to the terminal", "xwrite (table) PLEV : VOUT to terminal ;\n"),
        ("a TABLE of a coefficient of three arguments", "file XE = xe.csv ;\nxfile (new, text, sse) XE ;\n"
                                                       "xwrite (table) VFAC : VFAC to file XE ;\n"),
        ("all sets to a text file", "file XT = xt.txt ;\nxfile (new, text) XT ;\nxwrite (allsets) to file XT ;\n"),
        ("all sets to a GAMS file", "file XG = xg.gms ;\nxfile (new, gams) XG ;\nxwrite (allsets) to file XG ;\n"),
        ("BY_ELEMENTS of a coefficient that is no mapping",
         'file XH = xh.har ;\nxfile (new) XH ;\nxwrite (by_elements) SIGW to file XH header "SIGW" ;\n'),
        ("a quantifier in a write to a GAMS file", "file XG = xg.gms ;\nxfile (new, gams) XG ;\n"
                                                   "xwrite (all,i,WARE) SIGW(i) to file XG ;\n"),
        ("a TRANSFER to a text file", "file XT = xt.txt ;\nxfile (new, text) XT ;\n"
                                      "xtransfer \"SIGW\" from file TRADATA to file XT ;\n"),
        ("a long name on a GAMS file", "file XG = xg.gms ;\nxfile (new, gams) XG ;\n"
                                       'xwrite SIGW to file XG header "SIGW" longname "gams" ;\n'),
        ("a TABLE to a GAMS file", "file XG = xg.gms ;\nxfile (new, gams) XG ;\nxwrite (table) PLEV : VOUT to file XG ;\n"),
        ("all sets to the terminal", "xwrite (allsets) to terminal ;\n"),
        ("BY_ELEMENTS on a DISPLAY", "xdisplay (by_elements) SIGW ;\n"),
        ("a header-array file written without a header", "file XH = xh.har ;\nxfile (new) XH ;\nxwrite SIGW to file XH ;\n"),
        ("a header written twice", 'file XH = xh.har ;\nxfile (new) XH ;\nxwrite SIGW to file XH header "SIGW" ;\n'
                                   'xwrite VFAC to file XH header "SIGW" ;\n'),
    ],
    "ormasim": [
        ("BY_ELEMENTS of an integer coefficient that is no mapping",
         'file XH = xh.har ;\nxfile (new) XH ;\nxwrite (by_elements) AUX00272 to file XH header "AUXB" ;\n'),
        ("a post-simulation mapping in a statement of the first pass",
         'file XH = xh.har ;\nxfile (new) XH ;\nxwrite (by_elements) UCOM2COMM to file XH header "UCOM" ;\n'),
        ("a variable displayed in the first pass", "xdisplay (all,r,LANDS) psave(r) ;\n"),
    ],
}

# The statements that run and are checked in every run of a kind of file besides those above:
# all sets to a header-array file (each set under its own header).
ALLSETS = {"trade": ["AREA", "WARE", "INPUT"], "ormasim": ["LANDS", "BLOCS"]}


def cases():
    out = []
    for model in MODELS:
        for file_kind in FILES:
            out.append(dict(id="%s-%s" % (model, file_kind), model=model, file_kind=file_kind))
        out.append(dict(id="%s-allsets" % model, model=model, file_kind="allsets"))
        for k, (what, text) in enumerate(REFUSED[model]):
            out.append(dict(id="%s-refused%02d" % (model, k + 1), model=model, refused=what, text=text))
    return out


# ---------------------------------------------------------------------------------------
# Running

class Build:
    def __init__(self, path):
        self.path = path

    def program(self, name):
        for sub in ("models/trade", "ormasim", "ormapar", "test_programs"):
            p = os.path.join(self.path, sub, name)
            if os.path.isfile(p):
                return p
        raise SystemExit("extra_sweep.py: no program %s in %s" % (name, self.path))


def prepare(build, model, d):
    run = lambda *a: subprocess.run(list(a), cwd=d, check=True, stdout=subprocess.DEVNULL)  # noqa: E731
    if model == "trade":
        run(build.program("trade_database"), "trade.har")
    else:
        run(build.program("ormasim_example_database"), "sets.har", "data.har")
        with open(os.path.join(d, "par.cmf"), "w") as f:
            f.write("file SETDATA = sets.har ;\nfile PAROUT = par.har ;\nlog file = par.log ;\n")
        run(build.program("ormapar"), "-cmf", "par.cmf")


def run_command_file(build, program, d, name, cmf):
    """Runs the program in d on the Command file run-NAME.cmf holding cmf: (status, screen)."""
    with open(os.path.join(d, "run-" + name + ".cmf"), "w") as f:
        f.write(cmf)
    env = dict(os.environ, TEMP=os.path.join(d, "tmp"))
    os.makedirs(env["TEMP"], exist_ok=True)
    try:
        r = subprocess.run([build.program(program), "-cmf", "run-" + name + ".cmf"], cwd=d, env=env,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace",
                           timeout=TIME_BOUND)
    except subprocess.TimeoutExpired:
        return None, ""
    return r.returncode, r.stdout + r.stderr


def run_program(build, model, d, name, extra):
    return run_command_file(build, MODELS[model]["program"], d, name, MODELS[model]["cmf"].format(name=name) + extra)


def first_error(out):
    errors = [l.strip() for l in out.splitlines() if "(E-" in l]
    return errors[-1] if errors else out.strip().splitlines()[-1] if out.strip() else ""


def allsets_run(build, model, d, name):
    text = "file XF = xf.har ;\nxfile (new) XF ;\nxwrite (allsets) to file XF ;\n"
    status, out = run_program(build, model, d, name, text)
    if status != 0:
        return "status %s: %s" % (status, first_error(out))
    got = har_headers(os.path.join(d, "xf.har"))
    problems = []
    for s in ALLSETS[model]:
        found = [h for h in got.values() if h["longname"].split()[:2] == ["Set", s]]
        if not found:
            problems.append("set %s: no header" % s)
            continue
        why = close(har_values(found[0]), set_elements(d, model, s), 0.0)
        if why:
            problems.append("set %s: %s" % (s, why))
    return "; ".join(problems)


def run_case(build, case, keep):
    model = case["model"]
    d = tempfile.mkdtemp(prefix="extra-%s-" % case["id"])
    name = "s"
    try:
        prepare(build, model, d)
        if "refused" in case:
            before = set(os.listdir(d))
            status, out = run_program(build, model, d, name, case["text"])
            new = sorted(set(os.listdir(d)) - before - {"run-s.cmf", "s.log", "tmp"})
            if status != 1 or SET_UP_REFUSAL not in out:
                return "%s: status %s, %s" % (case["refused"], status, first_error(out))
            if new:
                return "%s: refused, but left %s" % (case["refused"], " ".join(new))
            return ""
        if case["file_kind"] == "allsets":
            return allsets_run(build, model, d, name)
        text, checks = writes_of(model, case["file_kind"])
        status, out = run_program(build, model, d, name, text)
        if status != 0:
            return "status %s: %s" % (status, first_error(out))
        try:
            return "; ".join(check_run(d, name, model, case["file_kind"], checks, out))
        except (ValueError, KeyError, IndexError, har_oracle.Damaged) as e:
            return "unreadable: %s: %s" % (type(e).__name__, e)
    finally:
        if not keep:
            shutil.rmtree(d, ignore_errors=True)


def sweep(doc, script, cases_of, run_one):
    """The command line of a sweep: runs the cases (or those of --only), --jobs at a time, and
    prints each failure; status 1 when one failed."""
    args = sys.argv[1:]
    if not args or args[0] != "run" or len(args) < 2:
        print(doc)
        return 2
    build = Build(os.path.abspath(args[1]))
    jobs = int(args[args.index("--jobs") + 1]) if "--jobs" in args else 4
    keep = "--keep" in args
    chosen = cases_of()
    if "--only" in args:
        only = set(args[args.index("--only") + 1].split(","))
        chosen = [c for c in chosen if c["id"] in only]
    with ThreadPoolExecutor(jobs) as pool:
        futures = [(c, pool.submit(run_one, build, c, keep)) for c in chosen]
        bad = 0
        for c, f in futures:
            got = f.result()
            if got:
                bad += 1
                print("%s: %s" % (c["id"], got))
    print("%s: %d runs, %d failed" % (script, len(chosen), bad))
    return 1 if bad else 0


def main():
    return sweep(__doc__, "extra_sweep.py", cases, run_case)


if __name__ == "__main__":
    sys.exit(main())
