#!/usr/bin/env python3
"""Runs of the programs with a damaged table file (.axt) beside them: each header of a
program's own table file damaged in one way at a time, and the program run on its example
Command file.

  damaged_tables.py run BUILD [--sample N] [--seed S] [--jobs J] [--programs a,b] [--keep DIR]

Without --sample every damage of every header runs (the whole sweep, long: of a header of
more than 16 entries, 16 of its entries); with it a seeded sample of N damages per program. The damages of a header: its data cut short (fewer strings
or values than its type record counts), a header of one entry fewer or more, the header left
out, an integer (a count, size or position) set to 0, -1, 1, one more, one fewer and
2147483647, a string's first letter (a type or kind letter) changed, a string blanked, two
entries swapped.

Each run must end with status 0 and the clean run's results, or with status 1 and a line
naming the table file and a header of it; never another status, a signal, no end within the
time bound, an input changed or a file of its own left.
"""
import hashlib
import os
import random
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import matrix  # noqa: E402
from matrix import har_oracle  # noqa: E402

TIME_BOUND = 60
MEMORY_BOUND = 4 << 30
PROGRAMS = ["power", "trade", "ormaview", "ormapar", "ormasim"]
INT_VALUES = ["0", "-1", "1", "+1", "-1d", "2147483647"]


# ---------------------------------------------------------------------------------------
# The table file as a list of headers

def split_headers(path):
    """(name, records) per header: its name record, then its own records."""
    recs = har_oracle.split_records(open(path, "rb").read())
    out = []
    while recs:
        name = recs.pop(0)
        mine = []
        while recs and len(recs[0]) != 4:
            mine.append(recs.pop(0))
        out.append((name.decode("latin-1"), mine))
    return out


def framed(body):
    n = struct.pack("<i", len(body))
    return n + body + n


def parse(name, recs):
    """The header as har_oracle.write_v1 takes it, or None for a kind this sweep keeps whole."""
    b = har_oracle.Body(recs[0])
    b.blanks(4)
    code, storage, longname = b.text(2), b.text(4), b.text(70).rstrip(" ")
    dims = [b.i4() for _ in range(b.i4())]
    rest = list(recs[1:])
    if code == "1C":
        return dict(name=name, layout="1C", storage=storage, longname=longname, strlen=dims[1], dims=dims,
                    values=har_oracle.read_1c(rest, dims[0], dims[1]))
    if code == "2I":
        return dict(name=name, layout="2I", type="i", longname=longname, dims=dims,
                    values=har_oracle.read_matrix(rest, "i", dims[0], dims[1]))
    return None


def encode(h):
    out = har_oracle.Out()
    har_oracle.write_v1(out, h)
    return b"".join(out.parts)


def positions(n, rng, full):
    """The entries damaged one at a time: every entry of a short header in the whole sweep,
    else the first, the last and some between."""
    if full and n <= 16:
        return range(n)
    return sorted(set([0, n - 1] + rng.sample(range(n), min(n, 14 if full else 1)))) if n else []


def damages(h, rng, full):
    """(label, new header or None for 'left out') of one header."""
    out = [("left out", None)]
    values = h["values"]
    n = len(values)
    if h["layout"] == "1C":
        if n:
            out.append(("cut short", dict(h, values=values[:-1], claim=n)))
            out.append(("one fewer", dict(h, values=values[:-1])))
        out.append(("one more", dict(h, values=values + [values[-1] if n else "X"])))
        picks = positions(n, rng, full)
        for i in picks:
            s = values[i]
            first = s[:1] or " "
            other = "x" if first.lower() != "x" else "y"
            out.append(("string %d blanked" % (i + 1), dict(h, values=values[:i] + [""] + values[i + 1:])))
            out.append(("string %d letter %r" % (i + 1, other),
                        dict(h, values=values[:i] + [other + s[1:]] + values[i + 1:])))
    else:
        d1, d2 = h["dims"]
        if n:
            if d2 > 1:
                out.append(("one column fewer", dict(h, dims=[d1, d2 - 1], values=values[:d1 * (d2 - 1)])))
            else:
                out.append(("one fewer", dict(h, dims=[d1 - 1, d2], values=values[:-1])))
        if d2 <= 1:
            out.append(("one more", dict(h, dims=[d1 + 1, 1], values=values + [values[-1] if n else "1"])))
        picks = positions(n, rng, full)
        for i in picks:
            v = int(values[i])
            for t in INT_VALUES:
                w = {"+1": v + 1, "-1d": v - 1}.get(t, None)
                w = int(t) if w is None else w
                if w != v and -2147483648 <= w <= 2147483647:
                    out.append(("value %d set to %d" % (i + 1, w),
                                dict(h, values=values[:i] + [str(w)] + values[i + 1:])))
    if n >= 2:
        i, j = (0, n - 1) if not full else (0, 1)
        if values[i] != values[j]:
            v = list(values)
            v[i], v[j] = v[j], v[i]
            out.append(("entries %d and %d swapped" % (i + 1, j + 1), dict(h, values=v)))
    return out


def cases_of(axt, rng, full):
    headers = split_headers(axt)
    cases = []
    for k, (name, recs) in enumerate(headers):
        try:
            h = parse(name, recs)
        except (har_oracle.Damaged, IndexError, struct.error):
            h = None
        if h is None:
            cases.append((k, name, "left out", None))
            continue
        for label, d in damages(h, rng, full):
            cases.append((k, name, label, d))
    return headers, cases


def damaged_file(headers, k, new):
    parts = []
    for j, (name, recs) in enumerate(headers):
        if j != k:
            parts.append(framed(name.encode("latin-1")) + b"".join(framed(r) for r in recs))
        elif new is not None:
            parts.append(encode(new))
    return b"".join(parts)


# ---------------------------------------------------------------------------------------
# Runs

def limits():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_BOUND, MEMORY_BOUND))


def results(d, cmf):
    """The values of each header-array output by header: the numbers a run computed, not the
    names and texts it copies from its description (a damaged label is a label)."""
    named, _ = matrix.outputs_of(cmf)
    out = {}
    for n in sorted(os.listdir(d)):
        if any(n == o or n.startswith(o + ".") for o in named) and n.endswith(matrix.HAR_ENDINGS):
            header = None
            for line in har_oracle.dump(os.path.join(d, n)):
                if line.startswith("header "):
                    header = line.split()[1]
                    kind = line
                elif line.startswith("values") and "type=c" not in kind and header not in VARYING:
                    out[n + ":" + header] = hashlib.sha256(line.encode()).hexdigest()
    return out


# Headers whose values hold the moment of a run or its elapsed time.
VARYING = {"XXHS", "SIMT", "EXTM", "DTTM"}


class Program:
    def __init__(self, build, model, work):
        self.model = model
        # One copy of the binary and its description files that every run links to: a rebuild
        # meanwhile changes nothing.
        built = build.program(matrix.MODELS[model]["program"])
        self.binary = os.path.join(work, model + "-program", os.path.basename(built))
        os.makedirs(os.path.dirname(self.binary))
        self.axt, self.axs = self.binary + ".axt", self.binary + ".axs"
        for source, copy in ((built, self.binary), (built + ".axt", self.axt), (built + ".axs", self.axs)):
            shutil.copy2(source, copy)
        self.base = os.path.join(work, model + "-base")
        os.makedirs(self.base)
        matrix.prepare(build, model, self.base)
        # The simulations also run extra statements (a set, a subset, a write to a new file and
        # a display of a coefficient), which read the tables at their own moments.
        m = matrix.MODELS[model]
        options = dict(method=m["methods"][0], extra="xset") if m["methods"] else {}
        self.cmf = matrix.command_file(model, options, "run")
        self.headers = None
        status, out, d = self.run(open(self.axt, "rb").read(), os.path.join(work, model + "-clean"))
        if status != 0:
            raise SystemExit("damaged_tables.py: the clean run of %s ended with status %s:\n%s"
                             % (model, status, out[-2000:]))
        self.clean = results(d, self.cmf)
        shutil.rmtree(d)

    def run(self, axt_bytes, d):
        shutil.copytree(self.base, d)
        exe = os.path.join(d, "bin", os.path.basename(self.binary))
        os.makedirs(os.path.dirname(exe))
        try:
            os.link(self.binary, exe)
        except OSError:
            shutil.copy2(self.binary, exe)
        with open(exe + ".axt", "wb") as f:
            f.write(axt_bytes)
        shutil.copy2(self.axs, exe + ".axs")
        with open(os.path.join(d, "run.cmf"), "w") as f:
            f.write(self.cmf)
        os.makedirs(os.path.join(d, "tmp"))
        env = dict(os.environ, TEMP=os.path.join(d, "tmp"))
        try:
            r = subprocess.run([exe, "-cmf", "run.cmf"], cwd=d, env=env, stdin=subprocess.DEVNULL,
                               capture_output=True, text=True, errors="replace", timeout=TIME_BOUND,
                               preexec_fn=limits)
        except subprocess.TimeoutExpired:
            return "timeout", "", d
        return r.returncode, r.stdout + r.stderr, d


STRUCTURAL = ("left out", "cut short", "one fewer", "one more", "one column fewer")


def telling(program, k, label):
    """Whether other results from a run that ends well show a fault: a header whose count or
    length is wrong, or a code letter that no description holds, must be refused. A number
    within its range, a name or two entries swapped make another sound description, whose
    results differ (a label read as another header's name, a set as another set)."""
    if label.startswith(STRUCTURAL):
        return True
    if " letter " in label or label.endswith(" blanked"):
        h = parse(*program.headers[k])
        return h is not None and h["layout"] == "1C" and all(len(v) <= 1 for v in h["values"])
    return False


def verdict(program, case, work, keep):
    k, name, label, new = case
    what = "%s %s %s" % (program.model, name.strip() or repr(name), label)
    d = tempfile.mkdtemp(dir=work)
    os.rmdir(d)
    inputs = matrix.listing(program.base)
    status, out, d = program.run(damaged_file(program.headers, k, new), d)
    failure = None
    if status == "timeout":
        failure = "no end within %d s" % TIME_BOUND
    elif status < 0:
        failure = "signal %d: %s" % (-status, matrix.first_error(out))
    elif status not in (0, 1):
        failure = "status %d: %s" % (status, matrix.first_error(out))
    else:
        now = matrix.listing(d)
        changed = [n for n in inputs if now.get(n) != inputs[n]]
        left = sorted(os.listdir(os.path.join(d, "tmp")))
        if changed:
            failure = "status %d changed its inputs %s" % (status, " ".join(changed))
        elif left:
            failure = "status %d left %s in its temporary folder" % (status, " ".join(left))
        elif status == 0:
            mine = results(d, program.cmf)
            differ = sorted(k for k in set(mine) | set(program.clean) if mine.get(k) != program.clean.get(k))
            if differ and telling(program, k, label):
                failure = "status 0 with results other than the clean run's: %s" % " ".join(differ[:6])
        else:
            table = os.path.basename(program.axt)
            errors = [l for l in out.splitlines() if table in l]
            headers = {n.strip() for n, _ in program.headers if n.strip()}
            if not errors or not any(any(h in l for h in headers) for l in out.splitlines()):
                failure = "status 1 without a line naming %s and a header: %s" % (table, matrix.first_error(out))
    if failure and keep:
        dest = os.path.join(keep, "%s-%s-%d" % (program.model, name.strip() or "blank", abs(hash(label)) % 10000))
        shutil.copytree(d, dest, dirs_exist_ok=True)
        with open(os.path.join(dest, "screen.txt"), "w") as f:
            f.write(out)
    shutil.rmtree(d, ignore_errors=True)
    return what, failure


def main():
    args = sys.argv[1:]
    if len(args) < 2 or args[0] != "run":
        raise SystemExit(__doc__)
    build = matrix.Build(os.path.abspath(args[1]))

    def option(key, default):
        return args[args.index(key) + 1] if key in args else default
    sample = int(option("--sample", "0"))
    seed = int(option("--seed", "20270101"))
    jobs = int(option("--jobs", str(os.cpu_count() or 4)))
    keep = option("--keep", None)
    models = option("--programs", ",".join(PROGRAMS)).split(",")
    work = tempfile.mkdtemp(prefix="damaged-tables-")
    failures, count = [], 0
    try:
        for model in models:
            program = Program(build, model, work)
            rng = random.Random("%d-%s" % (seed, model))
            program.headers, cases = cases_of(program.axt, rng, full=not sample)
            if sample:
                cases = rng.sample(cases, min(sample, len(cases)))
            count += len(cases)
            with ThreadPoolExecutor(jobs) as pool:
                for what, failure in pool.map(lambda c: verdict(program, c, work, keep), cases):
                    if failure:
                        failures.append("%s: %s" % (what, failure))
                        print("FAIL %s: %s" % (what, failure), flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("damaged_tables.py: %d runs, %d failures" % (count, len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
