#!/usr/bin/env python3
"""The headers of each kind of file the programs write, as tools/file_headers.py lists them
from the files of a few power runs and from every auxiliary table file of the build, against
the lists of data/file_headers.txt: a header missing, added, misspelt or of another type
fails.

    file_headers_test.py BUILD_DIR NAME=PROGRAM...

with the programs power, power_database, trade, trade_database, bound_model and
test_bound_database.
"""

import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(ROOT, "tools", "file_headers.py")
TABLE = os.path.join(HERE, "data", "file_headers.txt")
BUILD, PROGRAMS = None, {}

COMMON = """file POWDATA = power.har ;
file POWGAP = {0}-gap.har ;
log file = {0}.log ;
exogenous c_u p_x ;
rest endogenous ;
"""
SIMULATION = COMMON + """updated file POWDATA = {0}-upd.har ;
solution file = {0} ;
method = gragg ;
steps = 2 4 6 ;
shock c_u = 1 ;
shock p_x = 100 ;
verbal description = Every file a run saves ;
save environment file {0}-env ;
save LU file {0}-lu ;
equations file = {0}-eq ;
"""
# The power runs, their Command files and the files of each kind they write: every output of
# the default road, subtotals and the unextrapolated solutions; the same outputs with every
# header of the newer layout; the classic road's LU28 factors, scaled, and the nonzeros file;
# the CVL file of a run without simulation; a closure study; the files of the "4b" style
# (debug switch 184).
RUNS = [
    ("all", SIMULATION + "udc file = yes ;\navc file = yes ;\nsubtotal c_u = the U shock ;\nSSL = all ;\n"
     "SVI file = all-svi ;\nclosure information file = all-cli ;\n",
     {"closure-information": "all-cli", "svi": "all-svi", "solution": "all.sl4", "slc": "all.slc", "udc": "all.udc", "avc": "all.avc", "equations": "all-eq.eq4",
      "environment": "all-env.en4", "lu": "all-lu.lu4"}),
    ("v3", SIMULATION + "udc file = yes ;\navc file = yes ;\nWriteHAV3 = always ;\n",
     {"solution": "v3.sl4", "slc": "v3.slc", "udc": "v3.udc", "avc": "v3.avc", "equations": "v3-eq.eq4",
      "environment": "v3-env.en4", "lu": "v3-lu.lu4"}),
    ("classic", SIMULATION + "KorvineLU = no ;\nM28 = yes ;\nscale equations = yes ;\n"
     "submatrix nonzeros information file = classic-nz ;\n",
     {"solution": "classic.sl4", "slc": "classic.slc", "equations": "classic-eq.eq4", "lu": "classic-lu.lu4",
      "nonzeros": "classic-nz-CEQNZ.har"}),
    ("values", COMMON + "simulation = no ;\nCVL file = values ;\n", {"cvl": "values.cvl"}),
    ("all4b", SIMULATION + "subtotal c_u = the U shock ;\nSSL = all ;\ndebug options = 184 ;\n",
     {"solution-4b": "all4b.sl4", "equations-4b": "all4b-eq.eq4", "environment-4b": "all4b-env.en4",
      "lu-4b": "all4b-lu.lu4"}),
    ("classic4b", SIMULATION + "KorvineLU = no ;\nM28 = yes ;\nscale equations = yes ;\ndebug options = 184 ;\n",
     {"lu-4b": "classic4b-lu.lu4"}),
    ("study", COMMON + "updated file POWDATA = study-upd.har ;\nsolution file = study ;\nmethod = euler ;\n"
     "steps = 1 ;\nshock c_u = 1 ;\nverbal description = A closure study ;\nsimulation = analyse-closure ;\n",
     {"solution": "study.sl4"}),
]


def example_run(model, stem, name, outputs):
    """A model's example Command file, its outputs renamed from stem to name."""
    with open(os.path.join(ROOT, "models", model, stem + ".cmf")) as f:
        text = f.read()
    for old, new in (("%s-", "%s-"), ("%s.log", "%s.log"), ("file = %s ;", "file = %s ;")):
        text = text.replace(old % stem, new % name)
    return name, text, outputs


TEXT_REPORTS = ("closure-information", "svi")
# The files a master writes for its servants and the CND Work file live only while a run
# runs: their writers' code.
SERVANT_FILES = os.path.join(ROOT, "lib", "multistep", "servant_job_files.cpp")
CODE_KINDS = {"servant-job": ["--code", SERVANT_FILES, "write_job_file"],
              "servant-set": ["--code", SERVANT_FILES, "write_set_file"],
              "servant-swk": ["--code", SERVANT_FILES, "write_servant_work_file"],
              "servant-output": ["--code", os.path.join(ROOT, "lib", "multistep", "servant_results.cpp"), "mgwslo"],
              "cnd-work": ["--code", os.path.join(ROOT, "lib", "simfiles", "result_variables.cpp"),
                           "write_cnd_work_file"]}


def trade_run():
    """The trade example's Command file, its outputs renamed."""
    with open(TRADE_EXAMPLE) as f:
        text = f.read()
    for old, new in (("gragg-", "levels-"), ("gragg.log", "levels.log"), ("file = gragg ;", "file = levels ;")):
        text = text.replace(old, new)
    return "levels", text, {"solution": "levels.sl4"}


def read_table(path):
    """{kind: {"listed": {name: type}, "patterns": [(regex, name, type)], "written_as": {name:
    (written name, reason)}, "unwritten": {name: reason}, "order": [name], "ordered": bool}} from
    the table file."""
    kinds, kind = {}, None
    with open(path) as f:
        for number, line in enumerate(f, 1):
            text = line.rstrip("\n")
            if not text.strip() or text == "#" or text.startswith("# "):
                continue
            words = text.split()
            if words[0] == "kind":
                kind = kinds.setdefault(words[1], {"listed": {}, "patterns": [], "written_as": {}, "unwritten": {},
                                                   "order": [], "ordered": False})
                continue
            if words == ["ordered"] and kind is not None:
                kind["ordered"] = True
                continue
            if kind is None:
                raise ValueError("line %d: a header before the first kind" % number)
            if words[0] in ("written-as", "unwritten"):
                need = 4 if words[0] == "written-as" else 3
                if len(words) < need:
                    raise ValueError("line %d: %s needs its reason" % (number, words[0]))
                if words[0] == "written-as":
                    kind["written_as"][words[1]] = (words[2], " ".join(words[3:]))
                else:
                    kind["unwritten"][words[1]] = " ".join(words[2:])
                continue
            m = re.match(r'^(?:"([^"]+)"|(\S+))\s+(\S)$', text)
            if not m:
                raise ValueError("line %d: not a header and its type: %s" % (number, text))
            name, kind_of = (m.group(1) or m.group(2)).rstrip(" "), m.group(3)
            if m.group(2) and ("#" in name or "<n>" in name):
                regex = re.escape(name).replace("\\#", "#").replace("\\<n\\>", "<n>")
                regex = "^" + regex.replace("#", "[0-9]").replace("<n>", "[0-9]+") + "$"
                kind["patterns"].append((re.compile(regex), name, kind_of))
            else:
                kind["listed"][name] = kind_of
            kind["order"].append(name)
    return kinds


def differences(kind_name, kind, files):
    """The lines that name each difference between the headers of the files of one kind
    ({file: [(name, type)]}) and the kind's list."""
    found, seen = [], set()
    written_as = {written: listed for listed, (written, _) in kind["written_as"].items()}
    position = {name: k for k, name in reversed(list(enumerate(kind["order"])))}
    for path, rows in sorted(files.items()):
        last = None
        for name, kind_of in rows:
            listed = written_as.get(name, name)
            wanted = kind["listed"].get(listed, "-" if name in written_as else None)
            if wanted is None and listed not in kind["unwritten"]:
                for regex, pattern, pattern_type in kind["patterns"]:
                    if regex.match(listed):
                        listed, wanted = pattern, pattern_type
                        break
            if listed in kind["unwritten"]:
                found.append("%s: %s is listed as written by no run of ours, and the file holds it" % (path, name))
            elif wanted is None:
                found.append("%s: %s is not in the list of the %s file" % (path, name, kind_name))
            elif wanted != "-" and wanted != kind_of:
                found.append("%s: %s holds type %s, the list gives %s" % (path, name, kind_of, wanted))
            if kind["ordered"] and listed in position:
                if last is not None and position[listed] < position[last[1]]:
                    found.append("%s: %s comes after %s, the list has it before" % (path, name, last[0]))
                last = (name, listed)
            seen.add(listed)
    names = list(kind["listed"]) + [pattern for _, pattern, _ in kind["patterns"]]
    for name in dict.fromkeys(names + list(kind["written_as"])):
        if name in seen or name in kind["unwritten"]:
            continue
        if name in kind["written_as"]:
            found.append("%s: %s, of the list written as %s, is in no file of its kind"
                         % (kind_name, name, kind["written_as"][name][0]))
        else:
            found.append("%s: %s of the list is in no file of its kind" % (kind_name, name))
    return found


def listing(*paths):
    return subprocess.run([sys.executable, TOOL, *paths], capture_output=True, text=True)


def headers_of(arguments):
    """{file: [(name, type)]} of the listing tool's lines for its arguments."""
    r = listing(*arguments)
    if r.returncode != 0:
        raise AssertionError(r.stderr)
    files = {}
    for line in r.stdout.splitlines():
        path, name, kind_of = line.split(" ")
        files.setdefault(os.path.basename(path), []).append((name, kind_of))
    return files


class file_headers(unittest.TestCase):
    def test_every_kind_of_file_holds_the_headers_of_its_list(self):
        kinds = read_table(TABLE)
        described = lambda suffix: sorted(glob.glob(os.path.join(BUILD, "**", "*." + suffix), recursive=True))
        by_kind = dict(CODE_KINDS, axt=described("axt"), axs=["--tags"] + described("axs"))
        with tempfile.TemporaryDirectory() as d:
            for writer, database in (("power_database", "power.har"), ("trade_database", "trade.har"),
                                     ("test_bound_database", "test_bound.har")):
                subprocess.run([PROGRAMS[writer], database], cwd=d, check=True, stdout=subprocess.DEVNULL)
            runs = [(PROGRAMS["power"], name, text.format(name), outputs) for name, text, outputs in RUNS]
            # The trade model's levels results; the complementarity's table on the SLC file.
            runs.append((PROGRAMS["trade"],) + example_run("trade", "gragg", "levels", {"solution": "levels.sl4"}))
            levels = example_run("trade", "gragg", "levels4b", {"solution-4b": "levels4b.sl4",
                                                                "equations-4b": "levels4b-eq.eq4"})
            runs.append((PROGRAMS["trade"], levels[0],
                         levels[1] + "debug options = 184 ;\nequations file = levels4b-eq ;\n", levels[2]))
            runs.append((PROGRAMS["bound_model"],)
                        + example_run("test_bound", "fall", "bound", {"solution": "bound.sl4", "slc": "bound.slc"}))
            for program, name, text, outputs in runs:
                with open(os.path.join(d, name + ".cmf"), "w") as f:
                    f.write(text)
                r = subprocess.run([program, "-cmf", name + ".cmf"], cwd=d, stdin=subprocess.DEVNULL,
                                   capture_output=True, text=True, errors="replace", timeout=120)
                # A closure study ends with an error once its Solution file is kept.
                self.assertEqual(r.returncode, 1 if name == "study" else 0, r.stdout[-3000:])
                for kind, file in outputs.items():
                    by_kind.setdefault(kind, []).append(os.path.join(d, file))
            self.assertEqual(sorted(by_kind), sorted(kinds))
            found = []
            for kind, arguments in sorted(by_kind.items()):
                # A file of the "4b" style: its tag records; a text report: its sections.
                form = ["--tags"] if kind.endswith("-4b") else ["--sections"] if kind in TEXT_REPORTS else []
                found += differences(kind, kinds[kind], headers_of(form + arguments))
        if found:
            self.fail("\n" + "\n".join(found))

    def test_the_comparison_names_each_kind_of_difference(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "t.txt")
            with open(path, "w") as f:
                f.write('kind k a file\nordered\nVRNO i\n"SSZ " i\nCSNM c\n#### -\nEQNM c\n'
                        'written-as SSSM SSMS a reason\nwritten-as SSMX SSMY a reason\nunwritten TREF a reason\n')
            kind = read_table(path)["k"]
        files = {"a.slc": [("VRNO", "r"), ("SSZ", "i"), ("CSNN", "c"), ("EQNM", "c"), ("0001", "r"), ("SSMS", "i"),
                           ("TREF", "c")]}
        self.assertEqual(differences("k", kind, files), [
            "a.slc: VRNO holds type r, the list gives i",
            "a.slc: CSNN is not in the list of the k file",
            "a.slc: 0001 comes after EQNM, the list has it before",
            "a.slc: TREF is listed as written by no run of ours, and the file holds it",
            "k: CSNM of the list is in no file of its kind",
            "k: SSMX, of the list written as SSMY, is in no file of its kind"])

    def test_the_listing_refuses_a_file_or_a_writer_it_cannot_read(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "x.cli")
            with open(path, "w") as f:
                f.write("#SETS\n    0\n")
            r = listing(path)
            self.assertEqual(r.returncode, 1)
            self.assertIn(path + ": not a header-array file this listing can read", r.stderr)
            source = os.path.join(d, "w.cpp")
            with open(source, "w") as f:
                f.write('void write_it(int unit) {\n    putiv(unit, "ELAD", a, n, 1, n, 1, "ELAD", errmes);\n'
                        '    put1("US48", flag(u), "USE48");\n    const char* h = "SSZ ";\n'
                        '    putrs(unit, h, r, 1, 1, "RVAL", errmes);\n    constexpr std::string_view blank = "    ";\n'
                        '    posfil(swkun, "SHOC", tempch, errmes);\n    tag("UVAL");\n    clseq(unit, "keep", errmes);\n}\n')
            r = listing("--code", source, "write_it")
            self.assertEqual(r.returncode, 1)
            self.assertEqual(r.stderr, "".join("%s:%d: a header this listing cannot read\n" % (source, n) for n in (4, 5)))
            self.assertEqual(r.stdout, "w.cpp ELAD i\nw.cpp US48 i\nw.cpp UVAL -\n")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: file_headers_test.py BUILD_DIR NAME=PROGRAM...")
    BUILD = sys.argv[1]
    PROGRAMS = dict(a.split("=", 1) for a in sys.argv[2:] if "=" in a)
    unittest.main(argv=sys.argv[:1] + [a for a in sys.argv[2:] if "=" not in a])
