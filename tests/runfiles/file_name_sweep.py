#!/usr/bin/env python3
"""The sweep of file names: every pair of the files ormasim, power and trade read and write
(the table tests/runfiles/data/file_names.txt), made one file.

  file_name_sweep.py check-table
  file_name_sweep.py run BUILD [--jobs N] [--sample K] [--only PROGRAM] [--keep]

A pair with a file the run writes ends with status 1 before the simulation begins, with
"E-File name conflict" and the words that name each of the two files, every file that was in
the folder as it was (a checksum of each) and nothing new but the log. Two files made from one
root by different suffixes cannot share a name: they are made one file by a link at the first
name to an earlier file at the second, as a link or an earlier run would leave. Two
header-array inputs made one file (both files' headers in it) is a pair the design allows:
status 0, every result there and readable. A Command file cannot also be a header-array file,
and two files whose statements cannot be in one run (a Runge-Kutta run has no Gragg work file)
never meet: such pairs are passed over and counted.

Each file alone: a folder at its name is refused as a pair is; a work file refuses a file of
the user's at its name (the file stays as it was), the files kept under debug switch 124 do so
under the switch and leave it alone without it; and a run that writes each result (with the
switch, which keeps the work files that it keeps) ends with status 0 and the file there and
readable. The cases of the table's "case" lines (pairs known to have ended badly) are run in every build and
named. "--sample K" runs every K-th pair besides them.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TABLE = os.path.join(HERE, "data", "file_names.txt")
sys.path.insert(0, os.path.join(ROOT, "tests", "har"))
import har_oracle  # noqa: E402

TIME_BOUND = 120  # seconds for one run
CONFLICT = "(E-File name conflict)"
WORK_FILE_TAKEN = "(E-Work file already exists)"
COMPLETED = "(The program has completed without error.)"
SIMULATION_BEGUN = "--->  Beginning"
KEEP_WORK_FILES = "debug options = 124 ;"


def ormasim_closure():
    text = open(os.path.join(ROOT, "models", "ormasim", "example.cmf")).read()
    lines = [l for l in text.splitlines() if not l.startswith("!")]
    start = next(i for i, l in enumerate(lines) if l.startswith("exogenous"))
    return "\n".join(l for l in lines[start:] if not l.startswith("verbal description")) + "\n"


# Each program's Command file: the statements naming its files (with the table's defaults),
# the method, and the closure and shocks.
PROGRAMS = {
    "ormasim": dict(path="ormasim/ormasim", example="ormasim/example",
                    inputs={"sets.har": "sets.har", "data.har": "data.har", "par.har": "par.har"},
                    statements=["file ORMASETS = sets.har ;", "file ORMADATA = data.har ;", "file ORMAPARM = par.har ;",
                                "file ORMAOUT = o-out.har ;", "updated file ORMADATA = o-upd.har ;",
                                "solution file = osol ;", "log file = o.log ;", "method = gragg ;",
                                "steps = 2 4 6 ;"],
                    closure=ormasim_closure()),
    "power": dict(path="models/power/power", example="models/power/example", inputs={"power.har": "power.har"},
                  statements=["file POWDATA = power.har ;", "updated file POWDATA = p-upd.har ;",
                              "file POWGAP = p-gap.har ;", "solution file = psol ;", "log file = p.log ;",
                              "method = gragg ;", "steps = 2 4 6 ;"],
                  closure="exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = 100 ;\n"),
    "trade": dict(path="models/trade/trade", example="models/trade/example", inputs={"trade.har": "trade.har"},
                  statements=["file TRADATA = trade.har ;", "updated file TRADATA = t-upd.har ;",
                              "solution file = tsol ;", "log file = t.log ;", "method = gragg ;", "steps = 2 4 6 ;"],
                  closure='exogenous supf pnum ;\nrest endogenous ;\nshock supf("toil","dale") = 20 ;\n'),
}

# ---------------------------------------------------------------------------------------
# The table


class Entry:
    def __init__(self, fields):
        (self.program, self.file, self.role, self.statement, self.suffix, self.default, needs,
         self.named_as) = fields
        self.needs = [s.strip() + " ;" for s in needs.split(";") if s.strip()]

    def name(self, value):
        return value + self.suffix

    def free(self):
        return self.suffix == ""

    def on_command_line(self):
        return self.statement.startswith("-cmf")


def keyword(statement):
    return statement[:statement.index("=") + 1] if "=" in statement else statement


def read_table():
    entries, cases = {}, []
    for number, line in enumerate(open(TABLE), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        fields = [f.strip() for f in line.split("|")]
        if fields[0] == "file" and len(fields) == 9:
            e = Entry(fields[1:])
            if e.program not in PROGRAMS or e.role not in (
                    "input", "result", "log", "work", "kept124", "replaced", "temporary"):
                raise SystemExit("%s:%d: unknown program or role" % (TABLE, number))
            entries.setdefault(e.program, {})[e.file] = e
        elif fields[0] == "case" and len(fields) == 5:
            cases.append(dict(item=fields[1], program=fields[2], file=fields[3], other=fields[4]))
        else:
            raise SystemExit("%s:%d: not a line of the table" % (TABLE, number))
    return entries, cases


def check_table(entries, cases):
    """The defaults agree with the programs' Command files, and the cases name files of the table."""
    problems = []
    for program, files in entries.items():
        base = {keyword(s): s for s in PROGRAMS[program]["statements"]}
        for e in files.values():
            if e.on_command_line() or "{}" not in e.statement:
                continue
            given = base.get(keyword(e.statement))
            if given is not None and given != e.statement.format(e.default):
                problems.append("%s %s: default %s, but the Command file has %s" % (program, e.file, e.default, given))
            if e.role == "input" and e.default not in PROGRAMS[program]["inputs"]:
                problems.append("%s %s: no example file %s" % (program, e.file, e.default))
    for c in cases:
        files = entries.get(c["program"], {})
        if c["file"] not in files or (c["other"] not in ("folder", "existing") and c["other"] not in files):
            problems.append("case %s: %s and %s are not in the table" % (c["item"], c["file"], c["other"]))
    return problems


# ---------------------------------------------------------------------------------------
# One run


class Run:
    """A Command file and the folder it runs in: values given to files, links and earlier files."""

    def __init__(self, build, program, entries):
        self.build, self.program, self.entries = build, program, entries
        self.values = {}       # file -> the name (or root) given
        self.active = []       # files whose statement and needs the run takes
        self.extra = []        # further statements
        self.links = {}        # name -> the name it links to
        self.earlier = set()   # names holding an earlier file
        self.folders = set()   # names holding a folder
        self.own = {}          # name -> text of a file of the user's
        self.merged = None     # a name holding the headers of every input given it

    def value(self, e):
        return self.values.get(e.file, e.default)

    def statements(self):
        """The Command file's statements, or None when two of them cannot be in one run: each
        active file's needs and naming statement replace the base statement of their keyword."""
        chosen = {keyword(s): s for s in PROGRAMS[self.program]["statements"]}
        taken = {}
        for e in self.active:
            naming = [] if e.on_command_line() else [e.statement.format(self.value(e))]
            for s in e.needs + naming:
                if taken.setdefault(keyword(s), s) != s:
                    return None
                chosen[keyword(s)] = s
        for s in self.extra:
            chosen[keyword(s)] = s
        return list(chosen.values())

    def cmf_name(self):
        return self.value(self.entries["Command file"])

    def log_name(self):
        return self.value(self.entries["log file"])

    def set_up(self, d):
        p = PROGRAMS[self.program]
        example = os.path.join(self.build, p["example"])
        inputs = [e for e in self.entries.values() if e.role == "input" and not e.on_command_line()]
        for e in inputs:
            target = os.path.join(d, self.value(e))
            if self.value(e) == self.merged:
                with open(target, "ab") as out:
                    out.write(open(os.path.join(example, p["inputs"][e.default]), "rb").read())
            else:
                shutil.copyfile(os.path.join(example, p["inputs"][e.default]), target)
        statements = self.statements()
        with open(os.path.join(d, self.cmf_name()), "w") as f:
            f.write("\n".join(statements) + "\n" + p["closure"] + "verbal description = file name sweep ;\n")
        some_input = os.path.join(example, p["inputs"][inputs[0].default])
        for name in self.earlier:
            shutil.copyfile(some_input, os.path.join(d, name))
        for name, target in self.links.items():
            os.symlink(target, os.path.join(d, name))
        for name in self.folders:
            os.mkdir(os.path.join(d, name))
        for name, text in self.own.items():
            with open(os.path.join(d, name), "w") as f:
                f.write(text)
        os.mkdir(os.path.join(d, "tmp"))

    def run(self, keep, check):
        """What check(got) finds of the run (status, output, the folder's listing before and
        after, the folder); None when the run cannot be."""
        if self.statements() is None:
            return None
        d = tempfile.mkdtemp(prefix="names-%s-" % self.program)
        try:
            self.set_up(d)
            before = listing(d)
            env = dict(os.environ, TEMP=os.path.join(d, "tmp"))
            try:
                r = subprocess.run([os.path.join(self.build, PROGRAMS[self.program]["path"]), "-cmf", self.cmf_name()],
                                   cwd=d, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                   errors="replace", timeout=TIME_BOUND)
                status, out = r.returncode, r.stdout + r.stderr
            except subprocess.TimeoutExpired:
                status, out = "timeout", ""
            return check(dict(status=status, out=out, before=before, after=listing(d), dir=d))
        finally:
            if not keep:
                shutil.rmtree(d, ignore_errors=True)


def listing(d):
    out = {}
    for top, dirs, files in os.walk(d):
        for n in dirs + files:
            path = os.path.join(top, n)
            rel = os.path.relpath(path, d)
            if os.path.islink(path):
                out[rel] = "-> " + os.readlink(path)
            elif os.path.isdir(path):
                out[rel] = "folder"
            else:
                out[rel] = hashlib.sha256(open(path, "rb").read()).hexdigest()
    return out


def readable(path):
    """A header-array file the independent reader reads whole, or text."""
    data = open(path, "rb").read()
    if not data:
        return False
    try:
        har_oracle.dump(path)
        return True
    except (har_oracle.Damaged, ValueError, KeyError, IndexError, UnicodeDecodeError):
        return b"\0" not in data


def first_error(out):
    errors = [l.strip() for l in out.splitlines() if "(E-" in l]
    return errors[-1] if errors else (out.strip().splitlines() or [""])[-1]


# ---------------------------------------------------------------------------------------
# What each kind of run must show


def refused(got, run, named, text=CONFLICT):
    """Status 1 before the simulation, `text` and every name in `named`, the folder as it was but the log."""
    if got["status"] != 1 or text not in got["out"]:
        return "status %s, %s" % (got["status"], first_error(got["out"]))
    problems = []
    for words in named:
        if words not in got["out"]:
            problems.append("the refusal does not name %s" % words)
    if SIMULATION_BEGUN in got["out"]:
        problems.append("refused after the run began its passes")
    for name, sum_ in got["before"].items():
        if got["after"].get(name) != sum_:
            problems.append("%s changed" % name)
    new = set(got["after"]) - set(got["before"]) - {run.log_name()}
    if new:
        problems.append("left %s" % " ".join(sorted(new)))
    return "; ".join(problems)


def completed(got, run, results, read=True):
    if got["status"] != 0 or COMPLETED not in got["out"]:
        return "status %s, %s" % (got["status"], first_error(got["out"]))
    problems = []
    for name in results:
        path = os.path.join(got["dir"], name)
        if not os.path.isfile(path):
            problems.append("no %s" % name)
        elif read and not readable(path):
            problems.append("%s unreadable" % name)
    for name, sum_ in got["before"].items():
        if got["after"].get(name) != sum_:
            problems.append("%s changed" % name)
    if os.listdir(os.path.join(got["dir"], "tmp")):
        problems.append("left files in TEMP")
    return "; ".join(problems)


def named_as(e, run):
    return e.named_as.replace("{}", run.value(e))


class Sweep:
    def __init__(self, build, entries, keep):
        self.build, self.entries, self.keep = build, entries, keep

    def new_run(self, program):
        return Run(self.build, program, self.entries[program])

    def pair(self, program, a, b):
        """A and B made one file; None when they cannot be."""
        files = self.entries[program]
        ea, eb = files[a], files[b]
        run = self.new_run(program)
        run.active = [ea, eb]
        if ea.role == "input" and eb.role == "input":
            if ea.on_command_line() or eb.on_command_line():
                return None  # a Command file is not a header-array file
            run.values[a] = run.values[b] = run.merged = "same.har"
            results = [f.name(run.value(f)) for f in files.values()
                       if f.role == "result" and not f.needs and keyword(f.statement) in
                       {keyword(s) for s in PROGRAMS[program]["statements"]}]
            return run.run(self.keep, lambda got: completed(got, run, results))
        if ea.free() and eb.free():
            run.values[a] = run.values[b] = "same.har"
        elif ea.free() or eb.free():
            free, rooted = (ea, eb) if ea.free() else (eb, ea)
            run.values[free.file] = rooted.name(rooted.default)
        else:
            first, second = ea.name(ea.default), eb.name(eb.default)
            run.earlier.add(second)
            run.links[first] = second
        return run.run(self.keep, lambda got: refused(got, run, [named_as(ea, run), named_as(eb, run)]))

    def folder(self, program, f):
        e = self.entries[program][f]
        run = self.new_run(program)
        run.active = [e]
        run.folders.add(e.name(e.default))
        return run.run(self.keep, lambda got: refused(got, run, [named_as(e, run)]))

    def existing(self, program, f, switch):
        """A file of the user's at the file's name, with debug switch 124 or without."""
        e = self.entries[program][f]
        run = self.new_run(program)
        run.active = [e]
        name = e.name(e.default)
        run.own[name] = "the user's own %s\n" % name
        if switch:
            run.extra.append(KEEP_WORK_FILES)
        if e.role == "work" or (e.role == "kept124" and switch):
            return run.run(self.keep, lambda got: refused(got, run, ["'%s' already exists" % name], WORK_FILE_TAKEN))
        return run.run(self.keep, lambda got: completed(got, run, []))

    def written(self, program, f):
        """A run that writes the file: status 0, the file there and readable."""
        e = self.entries[program][f]
        run = self.new_run(program)
        run.active = [e]
        run.extra.append(KEEP_WORK_FILES)
        # A work file the switch keeps is the run's own, in a form of its own.
        return run.run(self.keep, lambda got: completed(got, run, [e.name(e.default)], e.role != "kept124"))

    def jobs(self, sample, only):
        """(label, function) of every run, and the cases."""
        out = []
        for program, files in self.entries.items():
            if only and program != only:
                continue
            names = list(files)
            k = 0
            for i, a in enumerate(names):
                for b in names[i + 1:]:
                    k += 1
                    if sample and k % sample:
                        continue
                    out.append(("%s: %s and %s" % (program, a, b), lambda p=program, a=a, b=b: self.pair(p, a, b)))
            for f, e in files.items():
                if e.role == "input":
                    continue
                out.append(("%s: a folder at the %s" % (program, f), lambda p=program, f=f: self.folder(p, f)))
                if e.role in ("work", "kept124", "temporary"):
                    out.append(("%s: the user's file at the %s" % (program, f),
                                lambda p=program, f=f: self.existing(p, f, False)))
                if e.role == "kept124":
                    out.append(("%s: the user's file at the %s, debug switch 124" % (program, f),
                                lambda p=program, f=f: self.existing(p, f, True)))
                if e.role in ("result", "kept124", "log"):
                    out.append(("%s: the %s written" % (program, f), lambda p=program, f=f: self.written(p, f)))
        return out

    def case(self, c):
        p, f, other = c["program"], c["file"], c["other"]
        if other == "folder":
            return self.folder(p, f)
        if other == "existing":
            return self.existing(p, f, True)
        return self.pair(p, f, other)


def main():
    args = sys.argv[1:]
    entries, cases = read_table()
    if args == ["check-table"]:
        problems = check_table(entries, cases)
        for p in problems:
            print(p)
        print("file_name_sweep.py: %d files, %d cases, %d problems" %
              (sum(len(f) for f in entries.values()), len(cases), len(problems)))
        return 1 if problems else 0
    if len(args) < 2 or args[0] != "run":
        print(__doc__)
        return 2
    problems = check_table(entries, cases)
    if problems:
        print("\n".join(problems))
        return 1
    sweep = Sweep(os.path.abspath(args[1]), entries, "--keep" in args)
    jobs = int(args[args.index("--jobs") + 1]) if "--jobs" in args else 4
    sample = int(args[args.index("--sample") + 1]) if "--sample" in args else 0
    only = args[args.index("--only") + 1] if "--only" in args else None
    chosen = [("item %s, %s: %s and %s" % (c["item"], c["program"], c["file"], c["other"]),
               lambda c=c: sweep.case(c)) for c in cases if not only or c["program"] == only]
    chosen += sweep.jobs(sample, only)
    bad = passed_over = 0
    with ThreadPoolExecutor(jobs) as pool:
        futures = [(label, pool.submit(f)) for label, f in chosen]
        for label, future in futures:
            got = future.result()
            if got is None:
                passed_over += 1
            elif got:
                bad += 1
                print("FAILED %s: %s" % (label, got))
            elif label.startswith("item "):
                print("ok %s" % label)
    print("file_name_sweep.py: %d runs, %d failed, %d pairs passed over (never in one run)" %
          (len(chosen) - passed_over, bad, passed_over))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
