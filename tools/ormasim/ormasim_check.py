"""The checker: the tables against the counts, numbers, orders and shapes they must keep."""

import re

from ormasim_tables import TableError, model_of, number_of

# Sequencer numbers by kind; the statement range holds both statement and condensation sequencers.
KIND_RANGES = [
    (("statements", "condensation"), 1, 45),
    (("equations",), 46, 75),
    (("backsolves",), 76, 81),
    (("updates",), 82, 93),
    (("empty",), 94, 98),
]
LAST_SEQUENCER = 98

# The routine kinds each sequencer kind calls.
CALLS = {
    "statements": ("assertion", "set_formula", "formula"),
    "condensation": ("condensation", "formula"),
    "equations": ("submatrix",),
    "backsolves": ("backsolve",),
    "updates": ("update",),
    "empty": (),
}

# Counts the model fixes, whatever the tables' comments say.
FIXED_CALL_COUNTS = {32: 25, 33: 25, 34: 25, 35: 25, 36: 25, 37: 25, 38: 25,
                     39: 25, 40: 25, 41: 25, 42: 25, 43: 25, 44: 25, 45: 13,
                     76: 17, 77: 17, 78: 17, 79: 17, 80: 17, 81: 12, 92: 0, 93: 0}
UPDATES = 65        # update routines in m00082-m00093
RANGE_CHECKS = 44   # range checks among them

STEP_KEYWORDS = {
    "statements": ("rw", "set", "subset", "postsim_alloc", "call", "membership", "mapping_check", "zerodivide",
                   "range_check_initial"),
    "condensation": ("call", "rw", "set", "subset", "zerodivide"),
    "equations": ("call", "library"),
    "backsolves": ("call",),
    "updates": ("call", "range_check", "return_unless_contsi"),
    "empty": (),
}


class Report:
    def __init__(self):
        self.errors = []
        self.gaps = []
        self.notes = []

    def error(self, where, text):
        self.errors.append("%s: error: %s" % (where, text))

    def gap(self, text):
        self.gaps.append("not yet transcribed: %s" % text)

    def note(self, where, text):
        self.notes.append("%s: note: %s" % (where, text))

    def lines(self):
        out = list(self.errors) + list(self.gaps) + list(self.notes)
        out.append("%d error(s), %d gap(s), %d note(s)" % (len(self.errors), len(self.gaps), len(self.notes)))
        return out


def load_shapes(path):
    """`c N real|integer IDX...` and `v N IDX...` rows; IDX is sN (over set N) or fN (fixed extent N)."""
    shapes = {"c": {}, "v": {}}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, start=1):
            text = raw.split("#", 1)[0].split()
            if not text:
                continue
            kind = text[0]
            if kind not in ("c", "v") or len(text) < 2 or not text[1].isdigit():
                raise TableError(path, number, "bad shape row")
            rest = text[2:]
            etype = "real"
            if kind == "c":
                etype, rest = rest[0], rest[1:]
            idx = []
            for t in rest:
                m = re.fullmatch(r"([sf])(\d+)", t)
                if not m:
                    raise TableError(path, number, "bad index %r" % t)
                idx.append((m.group(1), int(m.group(2))))
            shapes[kind][int(text[1])] = (etype, idx)
    return shapes


def ranges_text(numbers, prefix):
    """1,2,3,7 -> "s00001-s00003, s00007"."""
    out = []
    numbers = sorted(numbers)
    i = 0
    while i < len(numbers):
        j = i
        while j + 1 < len(numbers) and numbers[j + 1] == numbers[j] + 1:
            j += 1
        a, b = numbers[i], numbers[j]
        out.append("%s%05d" % (prefix, a) if a == b else "%s%05d-%s%05d" % (prefix, a, prefix, b))
        i = j + 1
    return ", ".join(out)


# ---- `# total:` comments -------------------------------------------------------------------

def _norm(word):
    w = word.lower().replace("_", " ").replace("-", " ").strip()
    w = re.sub(r"\s+", " ", w)
    w = re.sub(r"\(.*?\)", "", w).strip()
    if w.endswith("ces"):
        w = w[:-3] + "x"          # submatrices
    elif w.endswith("s") and not w.endswith("ss"):
        w = w[:-1]
    return w


def counted(seq, routines, word):
    """The number of things in `seq` that the word of a total names, or None when not understood."""
    w = _norm(word)
    steps = list(seq.steps())
    calls = [s for s in steps if s.keyword == "call"]

    def kind_of(step):
        r = routines.get(_routine_number(step))
        return r.kind if r else None

    by_keyword = {"set": "set", "subset": "subset", "rw": "rw", "read write display": "rw",
                  "postsim alloc": "postsim_alloc", "post simulation allocation": "postsim_alloc",
                  "membership": "membership", "membership function": "membership",
                  "mapping check": "mapping_check", "zerodivide": "zerodivide", "range check": "range_check"}
    if w in by_keyword:
        return sum(1 for s in steps if s.keyword == by_keyword[w])
    kinds = {"assertion": ("assertion",), "set formula": ("set_formula",), "formula": ("formula", "condensation"),
             "condensation formula": ("condensation",), "condensation routine": ("condensation",),
             "backsolve": ("backsolve",), "update": ("update",), "compiled submatrix": ("submatrix",),
             "compiled": ("submatrix",), "compiled submatrix routine": ("submatrix",)}
    if w in kinds:
        return sum(1 for s in calls if kind_of(s) in kinds[w])
    if w in ("routine", "call", "statement routine", "compiled routine", "compiled statement", "routine call",
             "statement", "compiled call", "backsolve routine", "update routine", "condensation routine",
             "compiled submatrix", "compiled"):
        return len(calls)
    if w in ("library", "library call", "library submatrix", "library written", "library written submatrix",
             "mgcsm2w call", "library written call"):
        return sum(1 for s in steps if s.keyword == "library")
    if w in ("submatrix", "submatrix call", "term"):
        return sum(1 for s in steps if s.keyword in ("call", "library"))
    if w == "equation":
        return len(seq.equations())
    if w in ("step", "line"):
        return len(steps)
    return None


def _routine_number(step):
    try:
        return number_of(step.line.args[0] if step.line.args else "", "s", step.line.path, step.line.line, "routine")
    except TableError:
        return None


def check_totals(seq, routines, report):
    blocks = [(seq.block, seq)] + [(e.block, e) for e in seq.equations()]
    for block, owner in blocks:
        for text, ln in block.totals:
            for part in re.split(r"[,;]", text):
                m = re.match(r"\s*(\d+)\s+(.*)$", part)
                if not m:
                    continue
                n = int(m.group(1))
                words = re.findall(r"[A-Za-z_\-]+|\S+", m.group(2))
                got = None
                phrase = ""
                for k in (3, 2, 1):
                    if len(words) < k or not all(re.fullmatch(r"[A-Za-z_\-]+", w) for w in words[:k]):
                        continue
                    phrase = " ".join(words[:k])
                    got = counted(seq, routines, phrase) if owner is seq else _counted_equation(owner, phrase)
                    if got is not None:
                        break
                if got is None:
                    report.note(ln.where(), "total not understood: %r" % part.strip())
                elif got != n:
                    report.error(ln.where(), "%s%s: total says %d %s, the block has %d"
                                 % (seq.name, "" if owner is seq else " equation " + owner.name, n, phrase, got))


def _counted_equation(eq, word):
    w = _norm(word)
    if w in ("library", "library call", "library submatrix", "library written", "library written submatrix"):
        return sum(1 for s in eq.steps if s.keyword == "library")
    if w in ("compiled", "compiled submatrix", "call", "routine", "compiled routine"):
        return sum(1 for s in eq.steps if s.keyword == "call")
    if w in ("submatrix", "term", "submatrix call"):
        return sum(1 for s in eq.steps if s.keyword in ("call", "library"))
    return None


# ---- The checks ------------------------------------------------------------------------------

def check_tables(tables, shapes=None, complete=False, model_rules=True):
    report = Report()
    try:
        sequencers, routine_list = model_of(tables)
    except TableError as e:
        report.errors.append(str(e))
        return report

    # Sequencers: each number once, in its kind's range.
    seq_by_number = {}
    for s in sequencers:
        if s.number in seq_by_number:
            report.error(s.block.where(), "%s defined twice (first at %s)" % (s.name, seq_by_number[s.number].block.where()))
            continue
        seq_by_number[s.number] = s
        if not 1 <= s.number <= LAST_SEQUENCER:
            report.error(s.block.where(), "%s beyond m%05d" % (s.name, LAST_SEQUENCER))
            continue
        for kinds, lo, hi in KIND_RANGES:
            if lo <= s.number <= hi and s.kind not in kinds:
                report.error(s.block.where(), "%s is of kind %s; m%05d-m%05d are %s"
                             % (s.name, s.kind, lo, hi, " or ".join(kinds)))
    missing_seq = [n for n in range(1, LAST_SEQUENCER + 1) if n not in seq_by_number]
    if missing_seq:
        (report.gap if not complete else lambda t: report.errors.append("error: missing " + t))(
            "sequencers " + ranges_text(missing_seq, "m"))

    # Routines: each number once.
    routines = {}
    for r in routine_list:
        if r.number in routines:
            report.error(r.where(), "%s defined twice (first at %s)" % (r.name, routines[r.number].where()))
            continue
        routines[r.number] = r

    # Calls: every routine called once, by its kind's sequencer; library numbers have no routine.
    used = {}  # routine number -> (sequencer, step)
    for s in sorted(seq_by_number.values(), key=lambda x: x.number):
        allowed = STEP_KEYWORDS[s.kind]
        for st in s.steps():
            ln = st.line
            if st.keyword not in allowed:
                report.error(ln.where(), "step %r in a sequencer of kind %s" % (st.keyword, s.kind))
                continue
            if st.keyword in ("call", "library"):
                if st.keyword == "library" and st.equation is None:
                    report.error(ln.where(), "a library submatrix outside an equation")
                if len(ln.args) != 1:
                    report.error(ln.where(), "%s takes one routine number" % st.keyword)
                    continue
                n = _routine_number(st)
                if n is None:
                    report.error(ln.where(), "%r is not a routine number sNNNNN" % ln.args[0])
                    continue
                if n in used:
                    report.error(ln.where(), "s%05d used again (first at %s)" % (n, used[n][1].line.where()))
                    continue
                used[n] = (s, st)
                r = routines.get(n)
                if st.keyword == "library":
                    if r is not None:
                        report.error(ln.where(), "s%05d is library-written but has a routine block at %s"
                                     % (n, r.where()))
                    continue
                if r is None:
                    report.error(ln.where(), "call of s%05d, which has no routine block" % n)
                    continue
                if r.kind not in CALLS[s.kind]:
                    report.error(ln.where(), "%s (%s) called by %s, a sequencer of kind %s"
                                 % (r.name, r.kind, s.name, s.kind))
                if r.table is not s.table:
                    report.note(r.where(), "%s is in another file than its sequencer %s" % (r.name, s.name))
        check_totals(s, routines, report)
        fixed = FIXED_CALL_COUNTS.get(s.number) if model_rules else None
        if fixed is not None:
            n = sum(1 for st in s.steps() if st.keyword == "call")
            if n != fixed:
                report.error(s.block.where(), "%s calls %d routines; it must call %d" % (s.name, n, fixed))
        check_steps(s, report, shapes)
        if s.kind == "equations":
            check_equations(s, routines, report)

    check_update_phase(seq_by_number, routines, report, model_rules)
    check_statement_order(seq_by_number, routines, report)
    check_equation_order(seq_by_number, report)
    check_call_order(seq_by_number, report)

    for n, r in sorted(routines.items()):
        if n not in used:
            report.error(r.where(), "%s is called by no sequencer" % r.name)
        check_routine(r, report, shapes, model_rules)

    # Routine numbers s00001..last: a number missing inside the span of transcribed sequencers
    # with nothing untranscribed between them is an error, else a gap.
    # Update routines are numbered by their coefficient (2026 + CSNO), so they have gaps.
    present = set(n for n in routines if routines[n].kind != "update") | \
        set(n for n in used if n not in routines or routines[n].kind != "update")
    if present:
        last = max(present)
        spans = []  # (first, last, sequencer number)
        for s in seq_by_number.values():
            ns = [_routine_number(st) for st in s.steps() if st.keyword in ("call", "library")]
            ns = [n for n in ns if n is not None]
            if ns:
                spans.append((min(ns), max(ns), s.number))
        spans.sort()
        missing = [n for n in range(1, last + 1) if n not in present]
        errors, gaps = [], []
        for n in missing:
            before = [sp for sp in spans if sp[1] < n]
            after = [sp for sp in spans if sp[0] > n]
            inside = [sp for sp in spans if sp[0] < n < sp[1]]
            if inside:
                errors.append(n)
                continue
            lo = before[-1][2] if before else 0
            hi = after[0][2] if after else LAST_SEQUENCER + 1
            if any(m not in seq_by_number for m in range(lo + 1, hi)) or not after:
                gaps.append(n)
            else:
                errors.append(n)
        if errors:
            report.errors.append("error: routine numbers missing: %s" % ranges_text(errors, "s"))
        if gaps:
            if complete:
                report.errors.append("error: routine numbers missing: %s" % ranges_text(gaps, "s"))
            else:
                report.gap("routines " + ranges_text(gaps, "s"))
    return report


def check_statement_order(seq_by_number, routines, report):
    """The reads-and-formulas sequencers run their statements in ascending statement number, but
    for the SET of a set formula's set, which follows that formula (its number one less)."""
    previous = None  # (ig, step, routine kind)
    for n in sorted(seq_by_number):
        s = seq_by_number[n]
        if s.kind not in ("statements", "condensation"):
            continue
        for st in s.steps():
            ln = st.line
            ig, kind = None, st.keyword
            if st.keyword in ("rw", "set", "subset", "membership") and ln.args and ln.args[0].isdigit():
                ig = int(ln.args[0])
            elif st.keyword == "call":
                r = routines.get(_routine_number(st))
                if r is not None:
                    ig, kind = r.int_key("ig"), r.kind
            if ig is None:
                continue
            if previous is not None and ig <= previous[0]:
                after_set_formula = st.keyword == "set" and previous[2] == "set_formula" and ig == previous[0] - 1
                if not after_set_formula:
                    report.error(ln.where(), "statement %d after statement %d (%s): the statements run in ascending "
                                 "number" % (ig, previous[0], previous[1].line.where()))
            previous = (ig, st, kind)


def check_call_order(seq_by_number, report):
    """Routine numbers are given in call order: outside the update phase (numbered by their
    coefficients) every call and library line takes a higher number than the one before."""
    last = None
    for n in sorted(seq_by_number):
        s = seq_by_number[n]
        if s.kind == "updates":
            continue
        for st in s.steps():
            if st.keyword not in ("call", "library"):
                continue
            k = _routine_number(st)
            if k is None:
                continue
            if last is not None and k <= last[0]:
                report.error(st.line.where(), "s%05d called after s%05d (%s): routine numbers follow the call order"
                             % (k, last[0], last[1]))
            last = (k, st.line.where())


def check_equation_order(seq_by_number, report):
    """Equations come in the model's order: their numbers, statement numbers and condensed
    numbers, where given, ascend over the equation sequencers."""
    last = {}
    for n in sorted(seq_by_number):
        for eq in seq_by_number[n].equations():
            for key in ("eqno", "ig", "ceqno"):
                v = eq.keys.get(key)
                if v is None or not re.fullmatch(r"\d+", v):
                    continue
                v = int(v)
                if key in last and v <= last[key][0]:
                    report.error(eq.block.where(), "equation %s: %s=%d after %s=%d (%s)"
                                 % (eq.name, key, v, key, last[key][0], last[key][1]))
                last[key] = (v, eq.block.where())


def check_update_phase(seq_by_number, routines, report, model_rules):
    """A range check follows the update of its coefficient at once, also across a sequencer
    boundary; within a sequencer the continue test follows it unless it is the last action."""
    updates = [seq_by_number[n] for n in sorted(seq_by_number) if seq_by_number[n].kind == "updates"]
    previous = None  # the last call or range check of the phase, with its sequencer
    calls = checks = 0
    for s in updates:
        steps = list(s.steps())
        for k, st in enumerate(steps):
            ln = st.line
            if st.keyword == "call":
                calls += 1
                previous = (st, s)
            elif st.keyword == "range_check" and ln.args:
                checks += 1
                want = ln.args[0]
                r = routines.get(_routine_number(previous[0])) if previous and previous[0].keyword == "call" else None
                if r is None or r.keys.get("coefficient") != want:
                    report.error(ln.where(), "the range check of %s does not follow the update of %s" % (want, want))
                nxt = steps[k + 1].keyword if k + 1 < len(steps) else None
                if nxt is not None and nxt != "return_unless_contsi":
                    report.error(ln.where(), "a range check inside %s is followed by return_unless_contsi" % s.name)
                previous = (st, s)
            elif st.keyword == "return_unless_contsi":
                if k == 0 or steps[k - 1].keyword != "range_check":
                    report.error(ln.where(), "return_unless_contsi follows a range check")
    if model_rules and len(updates) == 12:
        if calls != UPDATES:
            report.error(updates[0].block.where(), "the update sequencers call %d routines; the model has %d"
                         % (calls, UPDATES))
        if checks != RANGE_CHECKS:
            report.error(updates[0].block.where(), "the update sequencers make %d range checks; the model has %d"
                         % (checks, RANGE_CHECKS))


def check_steps(s, report, shapes):
    for st in s.steps():
        ln = st.line
        k = st.keyword
        if k in ("rw", "set", "subset", "membership"):
            if len(ln.args) != 1 or not ln.args[0].isdigit():
                report.error(ln.where(), "%s takes one statement number" % k)
        elif k in ("range_check_initial", "return_unless_contsi"):
            if ln.args:
                report.error(ln.where(), "%s takes no argument" % k)
        elif k in ("postsim_alloc", "mapping_check", "range_check"):
            if len(ln.args) != 1 or not re.fullmatch(r"c\d{5}", ln.args[0]):
                report.error(ln.where(), "%s takes one coefficient cNNNNN" % k)
            elif shapes and int(ln.args[0][1:]) not in shapes["c"]:
                report.error(ln.where(), "%s: no coefficient %s in the storage" % (k, ln.args[0]))
        elif k == "zerodivide":
            if len(ln.args) != 1 or ln.args[0] not in ("both", "zero_by_zero", "nonzero_by_zero"):
                report.error(ln.where(), "zerodivide takes both, zero_by_zero or nonzero_by_zero")
            v = ln.keys.get("value")
            if v is None or not (re.fullmatch(r"-?\d+(\.\d*)?([eE][-+]?\d+)?", v) or re.fullmatch(r"c\d{5}", v)):
                report.error(ln.where(), "zerodivide needs value=<number> or value=cNNNNN")
            elif v.startswith("c") and shapes:
                sh = shapes["c"].get(int(v[1:]))
                if sh is None:
                    report.error(ln.where(), "zerodivide: no coefficient %s in the storage" % v)
                elif sh[1]:
                    report.error(ln.where(), "zerodivide: %s is not a scalar" % v)


def check_equations(s, routines, report):
    for it in s.items:
        if not hasattr(it, "steps") or it.__class__.__name__ != "Equation":
            if getattr(it, "keyword", None) in ("call", "library"):
                report.error(it.line.where(), "a submatrix outside an equation block")
            continue
        known = []  # (vcno, step)
        for st in it.steps:
            ln = st.line
            v = None
            if st.keyword == "call":
                r = routines.get(_routine_number(st))
                if r is not None:
                    v = r.int_key("vcno")
                    if r.keys.get("equation") not in (None, it.name):
                        report.error(ln.where(), "%s is a submatrix of %s, called in equation %s"
                                     % (r.name, r.keys.get("equation"), it.name))
            elif "vcno" in ln.keys:
                if not re.fullmatch(r"\d+", ln.keys["vcno"]):
                    report.error(ln.where(), "vcno %r is not a number" % ln.keys["vcno"])
                    continue
                v = int(ln.keys["vcno"])
            if v is not None:
                if known and v <= known[-1][0]:
                    prev = known[-1]
                    report.error(ln.where(), "equation %s: %s with vcno %d after vcno %d (%s): the submatrices "
                                 "must come in ascending variable number" % (it.name, ln.args[0] if ln.args else "?",
                                                                            v, prev[0], prev[1].line.where()))
                known.append((v, st))


def _ascending(nums):
    return all(a < b for a, b in zip(nums, nums[1:]))


# The header values each kind's frame takes; a missing one is noted (the tables leave out what
# the model's statement list does not give).
FRAME_KEYS = {
    "assertion": ("ig", "line"),
    "set_formula": ("ig", "line", "set", "subset", "big"),
    "formula": ("ig", "line", "coefficient", "name"),
    "condensation": ("ig", "coefficient", "name"),
    "submatrix": ("equation", "variable", "vcno", "cvno"),
    "backsolve": ("variable", "vcno", "equation", "eqno", "ig"),
    "update": ("coefficient", "name", "ig", "number", "line", "update"),
}


def check_routine(r, report, shapes, model_rules=True):
    missing = [k for k in FRAME_KEYS.get(r.kind, ()) if k not in r.keys]
    if missing:
        report.note(r.where(), "%s has no %s (its frame takes it)" % (r.name, ", ".join(missing)))
    where = r.inputs_line.where()
    names = r.inputs
    for t in names:
        if not re.fullmatch(r"[cv]\d{5}", t) and not (r.kind == "update" and re.fullmatch(r"u\d{5}", t)):
            report.error(where, "%s: input %r is not cNNNNN or vNNNNN" % (r.name, t))
            return
    cs = [int(t[1:]) for t in names if t[0] == "c"]
    vs = [int(t[1:]) for t in names if t[0] == "v"]
    if len(set(names)) != len(names):
        report.error(where, "%s: an input given twice" % r.name)
    kind = r.kind
    if kind in ("formula", "assertion", "set_formula"):
        kinds_order = [0 if t[0] == "c" else 1 for t in names]
        if not _ascending(cs) or not _ascending(vs) or kinds_order != sorted(kinds_order):
            report.error(where, "%s: inputs must be in ascending coefficient number (then any variables, "
                         "ascending)" % r.name)
    elif kind == "condensation":
        own = r.keys.get("coefficient")
        if vs:
            report.error(where, "%s: a condensation formula reads no variable" % r.name)
        if not cs or own is None or names[-1] != own:
            report.error(where, "%s: the own coefficient %s must come last" % (r.name, own))
        elif not _ascending(cs[:-1]) or any(c >= cs[-1] for c in cs[:-1]):
            report.error(where, "%s: inputs must be ascending, below the own coefficient" % r.name)
        k = r.number
        if model_rules and own is not None and re.fullmatch(r"c\d{5}", own) and int(own[1:]) != k - 51:
            report.error(r.where(), "%s computes %s; routine K computes coefficient K-51 (c%05d)" % (r.name, own, k - 51))
        ig = r.int_key("ig")
        if model_rules and ig is not None and ig != 2 * (k - 51) + 1363:
            report.error(r.where(), "%s has ig=%d; IG is 2*(K-51)+1363 = %d" % (r.name, ig, 2 * (k - 51) + 1363))
    elif kind == "backsolve":
        order = [(0, c) for c in cs] + [(1, v) for v in vs]
        kinds_order = [0 if t[0] == "c" else 1 for t in names]
        if kinds_order != sorted(kinds_order) or not _ascending(cs) or not _ascending(vs):
            report.error(where, "%s: backsolve inputs in ascending array name (coefficients, then variables)" % r.name)
        del order
    elif kind == "update":
        c = r.keys.get("coefficient")
        if model_rules and c and re.fullmatch(r"c\d{5}", c) and r.number != 2026 + int(c[1:]):
            report.error(r.where(), "%s updates %s; an update routine is numbered 2026 + its coefficient" % (r.name, c))
        us = [t for t in names if t[0] == "u"]
        if us and (not c or us != ["u" + c[1:]] or names[-1] != us[0]):
            report.error(where, "%s: the change array u%s must come last, once" % (r.name, (c or "c?????")[1:]))
        rest = [t for t in names if t[0] != "u"]
        if [t[0] for t in rest] != sorted(t[0] for t in rest) or not _ascending(cs) or not _ascending(vs):
            report.error(where, "%s: update inputs: coefficients ascending, then variables ascending" % r.name)
        if r.keys.get("update") not in ("p", "c"):
            report.error(r.where(), "%s: update=p or update=c" % r.name)
    if shapes:
        for c in cs:
            if c not in shapes["c"]:
                report.error(where, "%s: no coefficient c%05d in the storage" % (r.name, c))
        for v in vs:
            if v not in shapes["v"]:
                report.error(where, "%s: variable v%05d has no solution array" % (r.name, v))
        for key in ("coefficient",):
            c = r.keys.get(key)
            if c and re.fullmatch(r"c\d{5}", c) and int(c[1:]) not in shapes["c"]:
                report.error(r.where(), "%s: no coefficient %s in the storage" % (r.name, c))
    if kind == "submatrix" and r.body is not None:
        merging = "SV3" in (r.keys.get("variations") or "").split(",") or r.keys.get("merges") == "yes"
        merges = any(re.search(r"\bmerge=(yes|first)\b", text.split("#")[0]) for _, text, _, _ in r.body.body_lines)
        if merges and not merging:
            report.error(r.where(), "%s: its body merges terms but the routine is not marked merges=yes" % r.name)
    if r.body is not None:
        from ormasim_body import check_body  # noqa: E402 (the body notation's own checks)
        check_body(r, shapes, report)
