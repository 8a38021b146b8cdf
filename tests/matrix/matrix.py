#!/usr/bin/env python3
"""The run matrix: the programs run on their examples with the options a user gives them,
every triple of values of three of the options where faults have met, and every pair of values
of any two options, in at least one case.

  matrix.py table                  prints the table of cases (cases.txt is this, committed)
  matrix.py check-table            fails when the table made again differs from cases.txt
  matrix.py run BUILD [--jobs N] [--only ID,ID]
                                   runs every case against the programs of the build BUILD

A case is a model, a Command file made from its example by adding option statements, and
these invariants: the run ends with status 0 or 1 (never 4, never a signal) within the time
bound; a completed run's outputs all exist and the independent header-array reader reads
them; no run leaves a file it made for itself; a failed run leaves no part of a new output and
every earlier file as it was; where an option promises the same results the Solution file's
variables equal those of the run without the option (bit for bit where the top README says
so); a run with subtotals gives the warnings, their counts and the accuracy lines of the same
run without them; a file a run saves is read by a second run, which gives the results of the first
bit for bit.
open.txt names the cases that fail for a known fault, with the failure expected: such a case
must fail exactly so (a varying one may also hold).
"""
import hashlib
import itertools
import os
import random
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

SEED = 20261231
TIME_BOUND = 120  # seconds for one run

# The factors and their values; the first value is the plain run's.
FACTORS = {
    "lu": ["default", "korvine_no", "m28"],
    "method": ["johansen", "euler123", "midpoint", "gragg246", "rk4", "newton",
               "rk2", "rk6", "bosha32", "tsipa54", "dopri54", "tsipa87", "gragg246rk"],
    "subintervals": ["1", "3"],
    "auto": ["no", "yes"],
    "share": ["no", "yes", "yes_no_coeff"],
    "servants": ["0", "2"],
    "nrp": ["no", "yes"],
    "hav3": ["no", "always"],
    "subtotals": ["no", "yes"],
    "ssl": ["no", "all"],
    "scale": ["no", "yes"],
    "threads": ["default", "2"],
    "extra": ["none", "xset"],
    "nosim": ["no", "yes"],
    "compl": ["approx", "exact"],
    "files": ["none", "environment", "equations", "lu", "closure"],
    "store": ["ample", "small"],
    "transpose": ["no", "yes"],
    "nud": ["no", "yes"],
    "singular": ["no", "modified"],
}

STATEMENTS = {
    ("lu", "korvine_no"): "KorvineLU = no ;\n",
    ("lu", "m28"): "KorvineLU = no ;\nM28 = yes ;\n",
    ("auto", "yes"): "automatic accuracy = yes ;\n",
    ("share", "yes"): "share_memory yes ;\n",
    ("share", "yes_no_coeff"): "share_memory yes no_coeff ;\n",
    ("servants", "2"): "servants = 2 ;\n",
    ("nrp", "yes"): "NRP = yes ;\n",
    ("hav3", "always"): "WriteHAV3 = always ;\n",
    ("ssl", "all"): "SSL = all ;\n",
    ("scale", "yes"): "scale equations = yes ;\n",
    ("threads", "2"): "threads = 2 ;\n",
    ("compl", "exact"): "complementarity do_approx_run = no ;\n",
    ("store", "small"): "start with MMNZ = 60 ;\nstart with MMNZ1 = 60 ;\n",
    ("transpose", "yes"): "LU decompose transpose = yes ;\n",
    ("nud", "yes"): "NUD = yes ;\n",
    ("singular", "modified"): "structurally singular solve modified equations = yes ;\n",
}

METHODS = {
    "johansen": "method = johansen ;\nsteps = 1 ;\n",
    "euler123": "method = euler ;\nsteps = 1 2 3 ;\n",
    "midpoint": "method = midpoint ;\nsteps = 2 4 6 ;\n",
    "gragg246": "method = gragg ;\nsteps = 2 4 6 ;\n",
    "newton": "method = newton ;\nsteps = 4 ;\n",
    "euler48": "method = euler ;\nsteps = 4 8 ;\n",  # the bound model's example
}
RK_FLAVORS = {"rk4": "RK4", "rk2": "RK2", "rk6": "RK6", "bosha32": "BoSha32", "tsipa54": "TsiPa54",
              "dopri54": "DoPri54", "tsipa87": "TsiPa87", "gragg246rk": "Gragg246"}

SIMULATION_FACTORS = ["lu", "method", "subintervals", "auto", "share", "servants", "nrp", "hav3", "subtotals",
                      "ssl", "scale", "threads", "extra", "nosim", "files", "store", "transpose"]
RK_METHODS = list(RK_FLAVORS)

# The factors where faults have met: every triple of their values is in a case (of the
# model's triple factors); any two values of any two factors are.
TRIPLE_FACTORS = ("lu", "method", "subintervals", "auto", "share", "servants", "nrp", "scale", "subtotals", "files")

# Per model: the factors that apply, the values of the method factor, the example Command
# file, the data it starts from, its shocked variable for a subtotal and a coefficient for
# the extra statements.
MODELS = {
    "power": dict(factors=SIMULATION_FACTORS, methods=["gragg246", "johansen", "euler123", "midpoint", "rk4"],
                  program="power", cmf="models/power/gragg.cmf", subtotal="c_u", coefficient="V",
                  bit_for_bit_sharing=True),
    "trade": dict(factors=SIMULATION_FACTORS + ["nud", "singular"], triples=TRIPLE_FACTORS + ("singular",),
                  methods=["gragg246", "johansen", "euler123", "midpoint", "rk4"],
                  program="trade", cmf="models/trade/gragg.cmf", subtotal='supf("toil","dale")',
                  coefficient="SIGW", bit_for_bit_sharing=True),
    "bound": dict(factors=SIMULATION_FACTORS + ["compl"],
                  methods=["euler48", "johansen", "euler123", "midpoint", "gragg246", "rk4"],
                  program="bound_model", cmf="models/test_bound/fall.cmf", subtotal="p_mrk", coefficient="PMRK"),
    "newton": dict(factors=SIMULATION_FACTORS + ["nud"], methods=["gragg246", "newton", "euler123"],
                   program="newton_test_model", cmf="models/power/gragg.cmf", subtotal="c_u", coefficient="V"),
    "rungekutta": dict(factors=["lu", "method", "share", "servants", "nrp", "hav3", "subtotals",
                                "threads", "files", "store", "transpose"],
                       triples=[f for f in TRIPLE_FACTORS if f != "files"],
                       methods=RK_METHODS, program="rk_abort_test_model", cmf="models/power/gragg.cmf",
                       subtotal="c_u", coefficient="V"),
    "ormasim": dict(factors=SIMULATION_FACTORS, triples=(), methods=["gragg246", "johansen", "euler123"], program="ormasim",
                    cmf="models/ormasim/example.cmf", subtotal='qe("hands","amber")', coefficient="ENDOWFLAG"),
    "ormaview": dict(factors=["hav3"], methods=[], program="ormaview", cmf="models/ormaview/example.cmf"),
    "ormapar": dict(factors=["hav3"], methods=[], program="ormapar", cmf="models/ormapar/example.cmf"),
}


def values_of(model, factor):
    if factor == "method":
        return MODELS[model]["methods"]
    return FACTORS[factor]


# ---------------------------------------------------------------------------------------
# The covering array


def strength_sets(model):
    """The sets of factors whose every combination of values a case must hold: each pair of
    the model's factors, and each triple of its triple factors."""
    fs = MODELS[model]["factors"]
    ts = [f for f in fs if f in MODELS[model].get("triples", TRIPLE_FACTORS)]
    out = list(itertools.combinations(fs, 2))
    return out + list(itertools.combinations(ts, 3))


def interactions_of(model):
    out = set()
    for group in strength_sets(model):
        for values in itertools.product(*(values_of(model, f) for f in group)):
            out.add(tuple(zip(group, values)))
    return out


def covered(case, groups):
    return {tuple((f, case[f]) for f in g) for g in groups}


# The option values the program refuses together at set-up (with the message of each), or that
# end the run for a reason of the model, left out of the combinations; each value still has its
# run alone against the plain run.
SINGLE_CALCULATION = {"johansen", "newton", "euler48"} | set(RK_FLAVORS)  # fewer than three step counts


def refused(case):
    g = case.get
    method = g("method", "")
    return any((
        g("subintervals") == "3" and method in SINGLE_CALCULATION - {"euler48"},  # E-Subinterval/steps problem
        g("auto") == "yes" and method in SINGLE_CALCULATION,  # E-Unexpected number of steps specified
        g("ssl") == "all" and (g("auto") == "yes" or g("subintervals") == "3"),  # E-Aut acc and SUP,SSL ...
        g("share", "no") != "no" and (g("nosim") == "yes" or g("files") in ("equations", "lu")),  # Do sim or save Eq
        g("compl") == "exact",  # E-Need to do approx and accurate runs: the bound is crossed
        g("transpose") == "yes" and g("files") == "lu",  # E-Cannot save LU file when LU decompose transpose
        g("transpose") == "yes" and g("lu") == "m28",  # E-Cannot LU decomp tranpose if using LU28
        g("nud") == "yes" and g("auto") == "yes",  # E-Aut acc and NUD incompatible
        g("singular") == "modified" and g("lu", "korvine_no") != "korvine_no",  # E-LHS structurally singular
    ))


def covering_array(model, rng):
    """Cases that hold every combination of interactions_of(model): greedily, each new case the
    best of a few random candidates, each built around a combination not yet covered, its
    other factors given in random order the value that completes the most combinations left."""
    fs = MODELS[model]["factors"]
    groups = strength_sets(model)
    groups_with = {f: [g for g in groups if f in g] for f in fs}
    left = {t for t in interactions_of(model) if not refused(dict(t))}
    cases = []
    while left:
        best, best_gain, dead = None, -1, set()
        seeds = sorted(left)
        for _ in range(12):
            seed = rng.choice(seeds)
            case = dict(seed)
            for f in rng.sample(fs, len(fs)):
                if f in case:
                    continue
                gains = []
                for v in values_of(model, f):
                    trial = dict(case, **{f: v})
                    if refused(trial):
                        continue
                    gain = sum(1 for g in groups_with[f] if all(h in trial for h in g)
                               and tuple((h, trial[h]) for h in g) in left)
                    gains.append((gain, rng.random(), v))
                if not gains:
                    case = None
                    break
                case[f] = max(gains)[2]
            if case is None:  # no case holds this combination without a refusal
                dead.add(seed)
                continue
            gain = len(covered(case, groups) & left)
            if gain > best_gain:
                best, best_gain = case, gain
        if best is None:
            left -= dead
            continue
        left -= covered(best, groups)
        cases.append(best)
    return cases


def plain(model):
    return {f: values_of(model, f)[0] for f in MODELS[model]["factors"]}


def table():
    """Every case: the plain run, each value of each factor alone, then the covering array."""
    rng = random.Random(SEED)
    rows = []
    for model in MODELS:
        fs = MODELS[model]["factors"]
        base = plain(model)
        rows.append(("plain", model, base))
        for f in fs:
            for v in values_of(model, f)[1:]:
                rows.append(("alone", model, dict(base, **{f: v})))
        if len(fs) > 1:
            for case in covering_array(model, rng):
                rows.append(("cover", model, {f: case[f] for f in fs}))
    lines = []
    for n, (kind, model, case) in enumerate(rows, 1):
        words = " ".join("%s=%s" % (f, case[f]) for f in MODELS[model]["factors"])
        lines.append("m%03d %-5s %-10s %s" % (n, kind, model, words))
    return "\n".join(lines) + "\n"


def read_table(text):
    cases = []
    for line in text.splitlines():
        words = line.split()
        cases.append(dict(id=words[0], kind=words[1], model=words[2],
                          options=dict(w.split("=", 1) for w in words[3:])))
    return cases


# ---------------------------------------------------------------------------------------
# Command files

def rename(text, old, new):
    """The example's own output names (its solution file's stem) made the run's."""
    return re.sub(r"\b%s\b" % re.escape(old), new, text)


# On trade: a closure that leaves one equation unusable (the maker of grain in fen has its input
# prices, its output price and its output exogenous), solved with the modified equations for one
# step; the run keeps its results and ends with the error that says so.
SINGULAR_CLOSURE = ('exogenous wfac("toil","fen") wfac("plant","fen") pprod("grain","fen") xprod("grain","fen")'
                    ' supf("toil","dale") ;\nrest endogenous ;\n')


def command_file(model, options, name, files_role=None):
    m = MODELS[model]
    text = open(os.path.join(ROOT, m["cmf"])).read()
    text = "\n".join(l for l in text.splitlines() if not l.startswith("!")) + "\n"
    stem = re.search(r"^solution file = (\S+) ;", text, re.M)
    if stem:
        text = rename(text, stem.group(1), name)
    elif model in ("ormaview", "ormapar"):
        text = re.sub(r"= (view\.har|par\.har|ormaview\.log|ormapar\.log) ;", r"= %s-\1 ;" % name, text)
    if model == "newton":
        text = text.replace("exogenous c_u p_x ;", "exogenous c_u p_x $del_Newton ;")
        text = re.sub(r"^file POWGAP.*\n", "", text, flags=re.M)
    if options.get("singular") == "modified":
        text = re.sub(r"^(exogenous|rest|endogenous)\b[^;]*;\n", "", text, flags=re.M | re.S)
        text += SINGULAR_CLOSURE
    extra = ""
    method = options.get("method")
    if method:
        text = re.sub(r"^(method|steps) = .*\n", "", text, flags=re.M)
        extra += METHODS.get(method, "method = RungeKutta ;\nsteps = 2 ;\n")
        if method in RK_FLAVORS:
            extra += "RK flavor = %s ;\n" % RK_FLAVORS[method]
    if options.get("subintervals", "1") != "1":
        extra += "subintervals = %s ;\n" % options["subintervals"]
    for (f, v), s in STATEMENTS.items():
        if options.get(f) == v:
            extra += s
    if options.get("subtotals") == "yes":
        extra += "subtotal %s = the shock ;\n" % m["subtotal"]
    if options.get("extra") == "xset":
        extra += ("xset XALL # extra all # (xa, xb, xc) ;\nxset XTWO # extra two # (xa, xb) ;\n"
                  "xsubset XTWO is subset of XALL ;\nxfile (new) XOUT ;\nfile XOUT = %s-x.har ;\n"
                  "xwrite %s to file XOUT header \"XWR\" ;\nxdisplay %s ;\n" % (name, m["coefficient"], m["coefficient"]))
    if options.get("nosim") == "yes":
        extra += "simulation = no ;\nequations file = %s-eq ;\n" % name
    files = options.get("files", "none")
    if files_role == "save" and files != "none":
        extra += {"environment": "save environment file %s-env ;\n" % name,
                  "equations": "equations file = %s-eq ;\n" % name,
                  "lu": "save LU file %s-lu ;\nequations file = %s-eq ;\n" % (name, name),
                  "closure": ""}[files]
    elif files_role == "use":
        first = name[:-1]
        reading = {"environment": "use environment file %s-env ;\n" % first,
                        "equations": "use equations file %s-eq ;\nuse slc file %s ;\n" % (first, first),
                        "lu": "use LU file %s-lu ;\nuse equations file %s-eq ;\nuse slc file %s ;\n"
                              % (first, first, first),
                        "closure": "take closure from solution file %s ;\n" % first}[files]
        if files in ("environment", "closure", "lu"):  # these files hold the closure
            text = re.sub(r"^(exogenous|rest|endogenous)\b[^;]*;\n", "", text, flags=re.M | re.S)
        extra += reading
    seen = set()
    extra = "".join(l + "\n" for l in extra.splitlines() if not (l in seen or seen.add(l)))
    return text + extra


# ---------------------------------------------------------------------------------------
# Running

class Build:
    def __init__(self, path):
        self.path = path

    def program(self, name):
        for sub in ("test_programs", "models/power", "models/trade", "ormasim", "ormaview", "ormapar", "tests"):
            p = os.path.join(self.path, sub, name)
            if os.path.isfile(p):
                return p
        raise SystemExit("matrix.py: no program %s in %s" % (name, self.path))


def prepare(build, model, d):
    run = lambda *a: subprocess.run(list(a), cwd=d, check=True, stdout=subprocess.DEVNULL)
    if model in ("power", "newton", "rungekutta"):
        run(build.program("power_database"), "power.har")
    elif model == "trade":
        run(build.program("trade_database"), "trade.har")
    elif model == "bound":
        run(build.program("test_bound_database"), "test_bound.har")
    elif model == "ormasim":
        run(build.program("ormasim_example_database"), "sets.har", "data.har")
        with open(os.path.join(d, "par.cmf"), "w") as f:
            f.write("file SETDATA = sets.har ;\nfile PAROUT = par.har ;\nlog file = par.log ;\n")
        run(build.program("ormapar"), "-cmf", "par.cmf")
    elif model == "ormaview":
        run(build.program("ormaview_example_database"), "sets.har", "data.har")
    elif model == "ormapar":
        run(build.program("ormapar_example_database"), "sets.har")


def listing(d):
    out = {}
    for n in sorted(os.listdir(d)):
        p = os.path.join(d, n)
        if os.path.isfile(p):
            out[n] = hashlib.sha256(open(p, "rb").read()).hexdigest()
    return out


def first_error(text):
    """The message a run stopped with: its last error line, else its first stop line that is
    not an information or a warning (with the line that follows, which often ends it)."""
    lines = [l.strip() for l in text.splitlines()]
    errors = [l for l in lines if "(E-" in l]
    if errors:
        return errors[-1]
    for pick in (lambda l: l.startswith("%%") and "INFORMATION" not in l and "WARNING" not in l,
                 lambda l: l.startswith("%%")):
        for k, line in enumerate(lines):
            if pick(line):
                follow = lines[k + 1] if k + 1 < len(lines) and "(E-" not in line else ""
                return (line + " " + follow).strip()
    return lines[-1] if lines else ""


HAR_ENDINGS = (".har", ".sl4", ".slc")


def outputs_of(cmf):
    """The outputs the Command file names (each name stands for its files of any ending), and
    those a completed run writes: a run without simulation writes no results, one without the
    final updates no updated files."""
    always = ["".join(o) for o in re.findall(r"^(?:log file|equations file) = (\S+) ;|"
                                             r"^save (?:environment|LU) file (\S+) ;", cmf, re.M)]
    results = re.findall(r"^solution file = (\S+) ;", cmf, re.M) + re.findall(r"^file \w+ = (\S+) ;", cmf, re.M)
    updated = re.findall(r"^updated file \w+ = (\S+) ;", cmf, re.M)
    simulates = not re.search(r"^simulation = no ;", cmf, re.M)
    updates = simulates and not re.search(r"^NUD = yes ;", cmf, re.M)
    return always + results + updated, always + (results if simulates else []) + (updated if updates else [])


def leftovers(d, entries_before, named):
    """What a run made for itself and left behind: the new files and folders of its folder that
    are none of its outputs, and whatever it left in its temporary folder."""
    new = set(os.listdir(d)) - entries_before
    own = [n for n in sorted(new) if not any(n == o or n.startswith(o + ".") for o in named)]
    return own + ["tmp/" + n for n in sorted(os.listdir(os.path.join(d, "tmp")))]


def run_once(build, model, d, name, cmf):
    """Runs the program: its status (None when it broke an invariant), '' when the run holds
    its invariants, else the failure, and what it printed."""
    with open(os.path.join(d, name + ".cmf"), "w") as f:
        f.write(cmf)
    env = dict(os.environ, TEMP=os.path.join(d, "tmp"))
    os.makedirs(env["TEMP"], exist_ok=True)
    before, entries_before = listing(d), set(os.listdir(d))
    try:
        r = subprocess.run([build.program(MODELS[model]["program"]), "-cmf", name + ".cmf"], cwd=d, env=env,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace",
                           timeout=TIME_BOUND)
    except subprocess.TimeoutExpired:
        return None, "no end within %d s" % TIME_BOUND, ""
    out = r.stdout + r.stderr
    status, failure = verdict(r, out, d, name, cmf, before, entries_before)
    return status, failure, out


def verdict(r, out, d, name, cmf, before, entries_before):
    """run_once's judgement of the finished run r in folder d, from its listings before."""
    after = listing(d)
    new = sorted(set(after) - set(before))
    if r.returncode < 0:
        return None, "signal %d: %s" % (-r.returncode, first_error(out))
    if r.returncode not in (0, 1):
        return None, "status %d: %s" % (r.returncode, first_error(out))
    named, required = outputs_of(cmf)
    own = leftovers(d, entries_before, named + [name + ".cmf"])
    if own:
        return None, "status %d left its own files %s%s" % (r.returncode, " ".join(own),
                                                            ": " + first_error(out) if r.returncode else "")
    changed = sorted(n for n in before if n != name + ".cmf" and after.get(n) != before[n])
    # A verdict of the whole run (too low an accuracy at the end, among others) comes once the
    # results are complete, and keeps them (the top README's file contract).
    if r.returncode == 1 and "(The results of this run were complete before the error and are kept.)" not in out:
        # An Equations file written in full stays, named so, whatever stops the run after it.
        eqs_kept = lambda n: n.endswith(".eq4") and ("(Ran with error but new file %s is kept" % n) in out
        kept = [n for n in new if not n.endswith(".log") and not eqs_kept(n)]
        if changed:
            return None, "status 1 changed earlier files %s: %s" % (" ".join(changed), first_error(out))
        if kept:
            return None, "status 1 left new files %s: %s" % (" ".join(kept), first_error(out))
        return 1, "status 1: " + first_error(out)
    for n in required:
        if not any(x == n or x.startswith(n + ".") for x in after):
            return None, "status 0 without its output %s" % n
    for n in new:
        if n.endswith(HAR_ENDINGS):
            try:
                har_oracle.dump(os.path.join(d, n))
            except Exception as e:  # the reader's report names the damage
                return None, "%s unreadable: %s" % (n, e)
    return 0, ""


def variables(d, name):
    """The Solution file's cumulative results, as their bit patterns."""
    lines = har_oracle.dump(os.path.join(d, name + ".sl4"))
    for i, line in enumerate(lines):
        if line.startswith("header CUMS "):
            for v in lines[i + 1:]:
                if v.startswith("values"):
                    return v.split()[1:]
    return None


def to_float(bits):
    import struct
    return struct.unpack("<f", struct.pack("<I", int(bits, 16)))[0]


def compare(mine, theirs, bit_for_bit):
    if mine is None or theirs is None:
        return "no CUMS header"
    if len(mine) != len(theirs):
        return "%d results for %d" % (len(mine), len(theirs))
    # Within single precision: each result within 2e-5 of its own size or within 4e-6 of the
    # largest (an extrapolation from step solutions in single precision magnifies their last bits).
    largest = max([1.0] + [abs(to_float(b)) for b in theirs])
    for k, (a, b) in enumerate(zip(mine, theirs)):
        if bit_for_bit:
            if a != b:
                return "result %d not bit for bit" % k
        else:
            x, y = to_float(a), to_float(b)
            if abs(x - y) > max(2e-5 * max(abs(x), abs(y)), 4e-6 * largest):
                return "result %d %.7g against %.7g" % (k, x, y)
    return ""


# The factors whose values may change the results; the others promise the results of the run
# without them.
RESULT_FACTORS = ("lu", "method", "subintervals", "auto", "compl", "nosim", "singular")

# The factors that change no arithmetic of the simulation (what it writes, what it saves, what
# it reports besides): these promise the results of the run without them bit for bit.
SAME_ARITHMETIC = {"hav3", "extra", "ssl", "subtotals", "files"}


def result_factors(opts):
    """The factors whose values may change the results; with the modified equations the
    transposed decomposition also chooses which equations it modifies."""
    return RESULT_FACTORS + (("transpose",) if opts.get("singular") == "modified" else ())


def reference_key(case):
    return tuple((f, case["options"].get(f)) for f in result_factors(case["options"]))


def run_case(build, case, references, keep):
    model, opts = case["model"], case["options"]
    d = tempfile.mkdtemp(prefix="matrix-%s-" % case["id"])
    try:
        prepare(build, model, d)
        name = case["id"]
        files = opts.get("files", "none")
        status, failure, out = run_once(build, model, d, name, command_file(model, opts, name, "save"))
        if status != 0:
            return failure
        if opts.get("subtotals") == "yes":
            why = against_no_subtotals(build, model, opts, name, out)
            if why:
                return "against the run without subtotals: %s" % why
        if opts.get("nosim") == "yes" or model in ("ormaview", "ormapar"):
            return ""
        mine = variables(d, name)
        ref = references.get(reference_key(case))
        if ref is not None:
            differing = {f for f in opts if f not in result_factors(opts) and opts[f] != plain(model)[f]}
            same = SAME_ARITHMETIC | ({"share"} if MODELS[model].get("bit_for_bit_sharing", False) else set())
            bit = differing <= same
            why = compare(mine, ref, bit)
            if why:
                return "against the run without its options: %s" % why
        if files != "none":
            second = name + "b"
            status, failure, _ = run_once(build, model, d, second, command_file(model, opts, second, "use"))
            if status != 0:
                return "second run: " + failure
            why = compare(variables(d, second), mine, True)  # the same arithmetic from the saved file
            if why:
                return "second run against the first: %s" % why
        return ""
    finally:
        if not keep:
            shutil.rmtree(d, ignore_errors=True)


# The lines of a run's verdict on itself: its warnings with the values they give, the counts
# of them at its end, and the accuracy of its results. Subtotals add results, never a
# warning, a count or an accuracy: their own lines are left out.
VERDICT_LINE = re.compile(r"%%W|WARNING|[Ww]arnings?\.\)|Sum of absolute values|while this sum was"
                          r"|judged accurate|\"face\" number|accuracy|^ +[A-Z?]{3}  +\S")


def verdict_lines(out):
    lines = (l.strip() for l in out.splitlines())
    return sorted(l for l in lines if VERDICT_LINE.search(l) and "ubtotal" not in l and "CPU" not in l)


def against_no_subtotals(build, model, opts, name, out):
    """The run of the same case without its subtotals, under the same name in a folder of its
    own: '' when it completes with the verdict lines of the run with them, else the difference."""
    d = tempfile.mkdtemp(prefix="matrix-nosub-")
    try:
        prepare(build, model, d)
        status, failure, plain_out = run_once(build, model, d, name,
                                              command_file(model, dict(opts, subtotals="no"), name, "save"))
        if status != 0:
            return "the run without them: " + (failure or "status %s" % status)
        mine, theirs = verdict_lines(out), verdict_lines(plain_out)
        if mine == theirs:
            return ""
        extra = [l for l in mine if l not in theirs]
        missing = [l for l in theirs if l not in mine]
        return "lines %s not in the run without, %s only there" % (extra[:3], missing[:3])
    finally:
        shutil.rmtree(d, ignore_errors=True)


def run_reference(build, model, opts):
    """The results of the run with the options that change results and none of the others."""
    o = dict(plain(model), **{f: opts[f] for f in result_factors(opts) if f in opts})
    d = tempfile.mkdtemp(prefix="matrix-ref-")
    try:
        prepare(build, model, d)
        status, failure, _ = run_once(build, model, d, "ref", command_file(model, o, "ref"))
        return variables(d, "ref") if status == 0 and not failure else None
    finally:
        shutil.rmtree(d, ignore_errors=True)


def read_open():
    """open.txt: per case that does not complete, `<case> open|varies|refused|stops <the failure>`
    (varies: an open fault whose run may also hold, as the timing of its processes falls)."""
    out = {}
    for line in open(os.path.join(HERE, "open.txt")):
        if line.strip() and not line.startswith("#"):
            cid, kind, failure = line.rstrip("\n").split(" ", 2)
            assert kind in ("open", "varies", "refused", "stops"), line
            out[cid] = (kind, failure)
    return out


def main():
    args = sys.argv[1:]
    if args == ["table"]:
        sys.stdout.write(table())
        return 0
    if args == ["check-table"]:
        if table() != open(os.path.join(HERE, "cases.txt")).read():
            print("matrix.py: cases.txt is not the table the generator makes (matrix.py table > cases.txt)")
            return 1
        return 0
    if not args or args[0] != "run":
        print(__doc__)
        return 2
    build = Build(os.path.abspath(args[1]))
    jobs = int(args[args.index("--jobs") + 1]) if "--jobs" in args else 4
    keep = "--keep" in args
    cases = read_table(open(os.path.join(HERE, "cases.txt")).read())
    if "--only" in args:
        only = set(args[args.index("--only") + 1].split(","))
        cases = [c for c in cases if c["id"] in only]
    expected = read_open()
    with ThreadPoolExecutor(jobs) as pool:
        keys = {}
        for c in cases:
            if c["model"] not in ("ormaview", "ormapar") and c["options"].get("nosim") != "yes":
                keys.setdefault((c["model"], reference_key(c)), c)
        refs = {k: pool.submit(run_reference, build, k[0], c["options"]) for k, c in keys.items()}
        refs = {k: f.result() for k, f in refs.items()}
        futures = [(c, pool.submit(run_case, build, c, {k[1]: v for k, v in refs.items() if k[0] == c["model"]},
                                   keep)) for c in cases]
        bad = 0
        for c, f in futures:
            got = f.result()
            kind, want = expected.get(c["id"], ("", ""))
            if got != want and not (kind == "varies" and got == ""):
                bad += 1
                print("%s %s %s: %s (expected: %s)" % (c["id"], c["model"],
                      " ".join("%s=%s" % kv for kv in c["options"].items()), got or "holds", want or "holds"))
    print("matrix.py: %d cases, %d open or refused, %d not as expected" % (len(cases), len(expected), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
