#!/usr/bin/env python3
"""The sweep of failing calls: each set-up's run again with its Nth write, close, rename, fsync,
ftruncate, opening for writing or read failing (libwrite_failures.so preloaded), for every N up
to the count of its clean run.

  sweep.py run BUILD [--jobs N] [--short] [--only SETUP,SETUP] [--keep]
  sweep.py one BUILD SETUP KIND N  runs one, prints its output and verdict and keeps its folder

--short takes at most SHORT_RUNS values of N per set-up and kind (every kth, and the last few).
Each run must end within the time bound with status 0 and the clean run's outputs, or with
status 1 and an "E-" line that names the file of the failed call; never another status or a
signal. No file that was there before changes; a failed run leaves nothing new but its log,
the new Command file of "-newcmf=" and the files the top README lists as kept; no run leaves
a staged or temporary file. expected.txt names the failures of known faults: a run that fails
so is counted apart.
"""
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "matrix"))
import matrix  # noqa: E402

KINDS = ("write", "close", "rename", "fsync", "ftruncate", "open", "read")
SHORT_RUNS = 6
TIME_BOUND = 120
KEPT = "(The results of this run were complete before the error and are kept.)"

EXTRA_VIEW = ('xfile (new) XH ;\nfile XH = x-view.har ;\nxwrite IMPHOME to file XH header "XIMP" ;\n'
              'xfile (new, text) XT ;\nfile XT = x-rows.txt ;\nxwrite FACTOWN to file XT ;\n'
              'xfile (new, gams) XG ;\nfile XG = x-view.gms ;\nxwrite SAVING to file XG ;\n')
EXTRA_PAR = ('xfile (new) XH ;\nfile XH = x-par.har ;\nxwrite ESUBD to file XH header "XSBD" ;\n'
             'xfile (new, text) XT ;\nfile XT = x-rows.txt ;\nxwrite RORFLEX to file XT ;\n'
             'xfile (new, gams) XG ;\nfile XG = x-par.gms ;\nxwrite ESUBVA to file XG ;\n')

# Per set-up: the model (matrix.MODELS: its program, example and database), the statements
# added to its example, the program's further arguments, the further files it names and
# whether it has servants.
SETUPS = {
    "gragg": dict(model="power"),
    "subtotals": dict(model="trade", cmf="models/trade/subtotals.cmf"),
    "newcmf": dict(model="power", args=["-newcmf=renewed"], kept=["renewed.cmf"]),
    "automatic": dict(model="power", extra="automatic accuracy = yes ;\n"),
    "servants": dict(model="power", extra="servants = 2 ;\n", servants=True),
    "classic": dict(model="ormasim", extra="KorvineLU = no ;\n"),
    "view": dict(model="ormaview", extra=EXTRA_VIEW),
    "par": dict(model="ormapar", extra=EXTRA_PAR),
    "saved": dict(model="power", extra="equations file = saved-eq ;\nsave LU file saved-lu ;\n"
                                       "save environment file saved-env ;\n"),
}


# Calls failed on one file (KORVINE_FAIL_FILE), in the short sweep as in the full one: the
# staged condensation work file's writes (the first one's data are written again by the next
# flush; the second stops the run, whose clean-up once ended as an internal error) and close,
# and the new Command file's staged copy's close (its first close is of an earlier copy, removed).
TARGETED = [("gragg", "write", ".cdk", 1), ("gragg", "write", ".cdk", 2), ("gragg", "close", ".cdk", 1),
            ("newcmf", "write", ".cdk", 2), ("subtotals", "write", ".cdk", 2), ("newcmf", "close", "renewed", 2)]


def command_file(setup):
    s = SETUPS[setup]
    text = open(os.path.join(matrix.ROOT, s.get("cmf", matrix.MODELS[s["model"]]["cmf"]))).read()
    return text + s.get("extra", "")


def outputs(d, before):
    """The digest of each file a run made, with what differs between two clean runs made the
    same: the times and dates of the run and the folder it ran in (a Solution file holds it)."""
    out = {}
    for n in sorted(set(os.listdir(d)) - set(before)):
        p = os.path.join(d, n)
        if os.path.isfile(p):
            data = re.sub(rb"%s *" % re.escape(d.encode()), b"<folder>", open(p, "rb").read())
            data = re.sub(rb"\d\d:\d\d:\d\d|\d\d-[A-Z]{3}-\d{4}", b"<time>", data)
            out[n] = hashlib.sha256(data).hexdigest()
    return out


class Setup:
    """A set-up's prepared folder (its database and Command file), copied for each run."""

    def __init__(self, build, name, root):
        self.build, self.name = build, name
        self.options = SETUPS[name]
        self.template = os.path.join(root, name + "-template")
        os.makedirs(os.path.join(self.template, "tmp"))
        matrix.prepare(build, self.options["model"], self.template)
        self.cmf = command_file(name)
        with open(os.path.join(self.template, "run.cmf"), "w") as f:
            f.write(self.cmf)
        named, _ = matrix.outputs_of(self.cmf)
        self.named = named + self.options.get("kept", [])
        self.logs = re.findall(r"^log file = (\S+) ;", self.cmf, re.M)
        self.root = root

    def run(self, tag, kind=None, at=None, file=None):
        """One run in a fresh copy of the folder: its status (None: it did not end), output,
        report lines, the folder's listing before and after, and the new entries."""
        d = os.path.join(self.root, "%s-%s" % (self.name, tag))
        shutil.copytree(self.template, d)
        report = d + ".report"
        env = dict(os.environ, TEMP=os.path.join(d, "tmp"), KORVINE_FAIL_REPORT=report,
                   LD_PRELOAD=os.path.join(self.build.path, "tests", "libwrite_failures.so"))
        if kind:
            env.update(KORVINE_FAIL_CALL=kind, KORVINE_FAIL_AT=str(at))
        if file:
            env.update(KORVINE_FAIL_FILE=file)
        before, entries = matrix.listing(d), set(os.listdir(d))
        program = self.build.program(matrix.MODELS[self.options["model"]]["program"])
        p = subprocess.Popen([program, "-cmf", "run.cmf"] + self.options.get("args", []), cwd=d, env=env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             errors="replace", start_new_session=True)
        try:
            out, _ = p.communicate(timeout=TIME_BOUND)
            status = p.returncode
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)  # the program and its servants
            out, status = p.communicate()[0], None
        lines = open(report).read().splitlines() if os.path.exists(report) else []
        return dict(dir=d, status=status, out=out, report=lines, pid=p.pid, before=before,
                    after=matrix.listing(d), entries=entries, outputs=outputs(d, before))


def counts(report):
    """The count of each kind: the largest of the run's processes."""
    out = {k: 0 for k in KINDS}
    for line in report:
        for word in line.split()[1:]:
            if "=" in word:
                k, n = word.split("=")
                out[k] = max(out[k], int(n))
    return out


def failed_files(report, pid):
    """The files of the calls the program itself failed (a servant's failure is the servant's
    to report, and the program says that the servant failed)."""
    return [w[4] for w in (line.split(" ", 4) for line in report) if len(w) > 4 and w[:2] == [str(pid), "failed"]]


def names_file(out, paths):
    """The output names the file of the failed call: by its name, or by the final name of the
    staged file or the temporary name it was (".<name>.XXXXXX.part", "<name>.tmp")."""
    for p in paths:
        base = os.path.basename(p)
        if base.endswith(".lock"):
            continue  # the run's lock holds without its process id (lib/base/run_lock.cpp)
        staged = re.match(r"^\.(.+)\.\w{6}\.part$", base) or re.match(r"^(.+)\.tmp$", base)
        if (staged.group(1) if staged else base) not in out:
            return False
    return True


def verdict(setup, run, clean):
    """'' when the run holds the invariants, else what it broke."""
    if run["status"] is None:
        return "no end within %d s" % TIME_BOUND
    out, status = run["out"], run["status"]
    if status < 0:
        return "signal %d: %s" % (-status, matrix.first_error(out))
    if status not in (0, 1):
        return "status %d: %s" % (status, matrix.first_error(out))
    changed = sorted(n for n in run["before"] if n != "run.cmf" and run["after"].get(n) != run["before"][n])
    if changed:
        return "status %d changed inputs %s: %s" % (status, " ".join(changed), matrix.first_error(out))
    own = matrix.leftovers(run["dir"], run["entries"], setup.named + ["run.cmf"])
    if own:
        return "status %d left its own files %s: %s" % (status, " ".join(own), matrix.first_error(out))
    new = sorted(set(run["after"]) - set(run["before"]))
    # A run that fails after its results took their names keeps them and says so (top README).
    published = status == 0 or KEPT in out
    if published:
        for n in sorted(set(new) | set(clean)):
            if n in setup.logs:
                continue
            if run["outputs"].get(n) != clean.get(n):
                return "status %d with %s %s" % (status, n, "missing" if n not in run["outputs"] else
                                                 "other than the clean run's" if n in clean else "new")
        if status == 0:
            return ""
    if "E-" not in out:
        return "status 1 without an E- line: %s" % matrix.first_error(out)
    # An Equations file written in full stays after a later failure, named so, and is the clean
    # run's file.
    equations = [n for n in new if n.endswith(".eq4") and ("(Ran with error but new file %s is kept" % n) in out]
    for n in equations:
        if run["outputs"].get(n) != clean.get(n):
            return "status 1 kept %s other than the clean run's: %s" % (n, matrix.first_error(out))
    kept = [n for n in new if n not in setup.logs and n not in setup.options.get("kept", []) and n not in equations]
    if kept and not published:
        return "status 1 left new files %s: %s" % (" ".join(kept), matrix.first_error(out))
    for message in re.findall(r"not kept|kept[^\n]*", out):
        for n in re.findall(r"[\w./-]+\.\w+", message):
            if n in run["before"] or n in new:
                continue
            if not os.path.exists(os.path.join(run["dir"], n)):
                return "status 1 says %s is kept and it is not: %s" % (n, message.strip())
    # With servants each process fails its Nth call, and the run may stop for a servant's
    # failure first, which the master reports as the servant's.
    failed = failed_files(run["report"], run["pid"])
    if not setup.options.get("servants") and not names_file(out, failed):
        return "status 1 not naming %s: %s" % (" ".join(failed), matrix.first_error(out))
    return ""


def choices(count, short):
    if not short or count <= SHORT_RUNS:
        return list(range(1, count + 1))
    step = -(-count // (SHORT_RUNS - 2))
    return sorted(set(range(1, count + 1, step)) | {count - 1, count})


def read_expected():
    """expected.txt: `<set-up> <kind> <failure pattern>` per known fault (`*`: any set-up or kind)."""
    out = []
    for line in open(os.path.join(HERE, "expected.txt")):
        if line.strip() and not line.startswith("#"):
            setup, kind, pattern = line.rstrip("\n").split(" ", 2)
            out.append((setup, kind, re.compile(pattern), line.strip()))
    return out


def run_one(build, setup, kind, at):
    root = tempfile.mkdtemp(prefix="sweep-")
    s = Setup(build, setup, root)
    clean = s.run("clean")
    r = s.run("%s-%d" % (kind, at), kind, at)
    print(r["out"])
    print("\n".join(r["report"]))
    print("sweep.py: %s; the folder is %s" % (verdict(s, r, clean["outputs"]) or "holds", r["dir"]))
    return 0


def main():
    args = sys.argv[1:]
    if len(args) == 5 and args[0] == "one":
        return run_one(matrix.Build(os.path.abspath(args[1])), args[2], args[3], int(args[4]))
    if len(args) < 2 or args[0] != "run":
        print(__doc__)
        return 2
    build = matrix.Build(os.path.abspath(args[1]))
    jobs = int(args[args.index("--jobs") + 1]) if "--jobs" in args else 4
    short, keep = "--short" in args, "--keep" in args
    names = args[args.index("--only") + 1].split(",") if "--only" in args else list(SETUPS)
    expected = read_expected()
    root = tempfile.mkdtemp(prefix="sweep-")
    bad, known, used, total = 0, 0, set(), 0
    try:
        setups = {n: Setup(build, n, root) for n in names}
        with ThreadPoolExecutor(jobs) as pool:
            cleans = {n: pool.submit(s.run, "clean") for n, s in setups.items()}
            plan, clean_files = [], {}
            for n, f in cleans.items():
                c = f.result()
                why = verdict(setups[n], c, {}) if c["status"] != 0 else ""
                if c["status"] != 0 or why:
                    print("sweep.py: the clean run of %s fails: %s" % (n, why or matrix.first_error(c["out"])))
                    bad += 1
                    continue
                clean_files[n] = c["outputs"]
                for kind, count in counts(c["report"]).items():
                    plan += [(n, kind, at, None) for at in choices(count, short)]
                plan += [(t, kind, at, file) for t, kind, file, at in TARGETED if t == n]
                print("sweep.py: %s: %s" % (n, " ".join("%s=%d" % kv for kv in counts(c["report"]).items())))

            def one(n, kind, at, file):
                r = setups[n].run("%s-%d%s" % (kind, at, "-" + file.strip(".") if file else ""), kind, at, file)
                why = verdict(setups[n], r, clean_files[n])
                if not keep:
                    shutil.rmtree(r["dir"], ignore_errors=True)
                return why

            futures = [(p, pool.submit(one, *p)) for p in plan]
            for (n, kind, at, file), f in futures:
                total += 1
                why = f.result()
                if not why:
                    continue
                hit = [e for e in expected if e[0] in (n, "*") and e[1] in (kind, "*") and e[2].search(why)]
                if hit:
                    known += 1
                    used.add(hit[0][3])
                    continue
                bad += 1
                print("%s %s %d%s: %s" % (n, kind, at, " on " + file if file else "", why))
    finally:
        if not keep:
            shutil.rmtree(root, ignore_errors=True)
        else:
            print("sweep.py: the runs' folders are in %s" % root)
    for e in expected:
        if e[3] not in used and (e[0] in names or e[0] == "*"):
            print("sweep.py: no run failed as expected.txt says: %s" % e[3])
    print("sweep.py: %d runs, %d failed as expected.txt says, %d not as expected" % (total, known, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
