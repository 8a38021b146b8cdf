"""The body notation of routine blocks: its statements and expressions, their checks and C++."""

import re
import struct

from ormasim_tables import TableError


class BodyError(Exception):
    def __init__(self, path, line, message):
        super().__init__("%s:%d: %s" % (path, line, message))
        self.path = path
        self.line = line
        self.message = message


# ---- Expressions ------------------------------------------------------------------------------

TOKEN = re.compile(r"\s*(?:(?P<num>\d+\.\d*(?:[eE][-+]?\d+)?|\d+[eE][-+]?\d+|\.\d+(?:[eE][-+]?\d+)?|\d+)"
                   r"|(?P<name>[A-Za-z_][A-Za-z0-9_]*)|(?P<op>==|!=|<=|>=|[-+*/(),<>=|]))")


def lex(text, path, line):
    out = []
    pos = 0
    text = text.rstrip()
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m or m.end() == pos:
            raise BodyError(path, line, "cannot read %r" % text[pos:].strip()[:20])
        pos = m.end()
        if m.group("num"):
            out.append(("num", m.group("num")))
        elif m.group("name"):
            out.append(("name", m.group("name")))
        else:
            out.append(("op", m.group("op")))
    out.append(("end", ""))
    return out


class Node:
    def __init__(self, kind, *args, **kw):
        self.kind = kind
        self.args = list(args)
        self.kw = kw


FUNCTIONS = {"sum", "count", "if", "only", "div_both", "div_zz", "div_nz", "div_none", "div", "log", "map", "first",
             "abs", "float", "dble", "comp", "each", "id01"}
REFUSING = {"div_zz", "div_nz", "div_none", "log"}
ARRAY = re.compile(r"([cvu])(\d{5})$")
SETNAME = re.compile(r"s(\d+)$")


class Parser:
    def __init__(self, text, path, line):
        self.toks = lex(text, path, line)
        self.i = 0
        self.path = path
        self.line = line

    def err(self, msg):
        raise BodyError(self.path, self.line, msg)

    def peek(self, k=0):
        return self.toks[min(self.i + k, len(self.toks) - 1)]

    def take(self, kind=None, value=None):
        t = self.peek()
        if (kind and t[0] != kind) or (value is not None and t[1] != value):
            want = value or kind
            self.err("expected %s, found %s" % (want, t[1] or "the end of the line"))
        self.i += 1
        return t

    def at(self, value):
        t = self.peek()
        return t[0] in ("op", "name") and t[1] == value

    def done(self):
        if self.peek()[0] != "end":
            self.err("unexpected %r" % self.peek()[1])

    def expr(self):
        return self.or_()

    def or_(self):
        n = self.and_()
        while self.at("or"):
            self.take()
            n = Node("logic", "||", n, self.and_())
        return n

    def and_(self):
        n = self.not_()
        while self.at("and"):
            self.take()
            n = Node("logic", "&&", n, self.not_())
        return n

    def not_(self):
        if self.at("not"):
            self.take()
            return Node("not", self.not_())
        return self.cmp()

    def cmp(self):
        n = self.add()
        if self.peek()[0] == "op" and self.peek()[1] in ("==", "!=", "<", "<=", ">", ">="):
            op = self.take()[1]
            n = Node("cmp", op, n, self.add())
            if self.peek()[0] == "op" and self.peek()[1] in ("==", "!=", "<", "<=", ">", ">="):
                self.err("one comparison at a time: use and")
        return n

    def add(self):
        n = self.mul()
        while self.peek()[0] == "op" and self.peek()[1] in ("+", "-"):
            op = self.take()[1]
            n = Node("bin", op, n, self.mul())
        return n

    def mul(self):
        n = self.unary()
        while self.peek()[0] == "op" and self.peek()[1] in ("*", "/"):
            op = self.take()[1]
            n = Node("bin", op, n, self.unary())
        return n

    def unary(self):
        if self.peek() == ("op", "-"):
            self.take()
            return Node("neg", self.unary())
        return self.primary()

    def primary(self):
        t = self.peek()
        if t[0] == "num":
            self.take()
            return Node("num", t[1])
        if t == ("op", "("):
            self.take()
            n = self.expr()
            self.take("op", ")")
            return Node("paren", n)
        if t[0] != "name":
            self.err("expected a value, found %s" % (t[1] or "the end of the line"))
        name = self.take()[1]
        if name in FUNCTIONS and self.at("("):
            return self.call(name)
        if ARRAY.match(name):
            idx = []
            if self.at("("):
                self.take()
                idx.append(self.expr())
                while self.at(","):
                    self.take()
                    idx.append(self.expr())
                self.take("op", ")")
            return Node("array", name, idx)
        if name in ("and", "or", "not", "in"):
            self.err("%r where a value is expected" % name)
        return Node("name", name)

    def setref(self):
        t = self.take("name")
        m = SETNAME.match(t[1])
        if not m:
            self.err("%r is not a set sN" % t[1])
        return int(m.group(1))

    def call(self, name):
        self.take("op", "(")
        if name in ("sum", "count"):
            index = self.take("name")[1]
            self.take("name", "in")
            setno = self.setref()
            cond = None
            if self.at("if"):
                self.take()
                cond = self.expr()
            self.take("op", ",")
            body = self.expr()
            self.take("op", ")")
            if name == "count":
                if cond is not None:
                    self.err("count takes its condition as its second argument")
                return Node("sum", index, setno, None, body, count=True)
            return Node("sum", index, setno, cond, body, count=False)
        if name in ("map",):
            ss = int(self.take("num")[1])
            self.take("op", ",")
            k = self.expr()
            self.take("op", ")")
            return Node("map", ss, k)
        if name == "first":
            ss = int(self.take("num")[1])
            self.take("op", ")")
            return Node("first", ss)
        args = [self.expr()]
        while self.at(","):
            self.take()
            args.append(self.expr())
        self.take("op", ")")
        want = {"if": 2, "only": 2, "div_both": 2, "div_zz": 2, "div_nz": 2, "div_none": 2, "div": 2, "log": 1,
                "abs": 1, "float": 1, "dble": 1, "id01": 1}
        if name not in ("comp", "each") and len(args) != want[name]:
            self.err("%s takes %d argument(s)" % (name, want[name]))
        return Node("call", name, args)


def parse_expr(text, path, line):
    p = Parser(text, path, line)
    n = p.expr()
    p.done()
    return n


# ---- Statements -------------------------------------------------------------------------------

class Stmt:
    def __init__(self, kind, path, line, **kw):
        self.kind = kind
        self.path = path
        self.line = line
        self.kw = kw


def _keys_tail(text):
    """Splits `... key=value key=value` keys off the end of a statement."""
    keys = {}
    while True:
        m = re.search(r"\s+([a-z_]+)=(\S+)\s*$", text)
        if not m or m.group(1) not in ("refused", "sign", "constant", "merge", "col", "value"):
            return text, keys
        keys[m.group(1)] = m.group(2)
        text = text[:m.start()]


def parse_body(block):
    """The statements of a body block, nested by loops."""
    lines = block.body_lines
    base = block.indent + 2
    pos = 0

    def parse_level(indent):
        nonlocal pos
        out = []
        while pos < len(lines):
            ind, text, path, line = lines[pos]
            if ind < indent:
                return out
            if ind != indent:
                raise BodyError(path, line, "indented %d blanks, expected %d" % (ind, indent))
            pos += 1
            word, _, rest = text.strip().partition(" ")
            rest = rest.strip()
            if word == "end":
                if rest:
                    raise BodyError(path, line, "end takes nothing")
                pos -= 1
                return out
            if word == "loop":
                m = re.fullmatch(r"([A-Za-z_][A-Za-z0-9_]*)\s+over\s+s(\d+)", rest)
                if not m:
                    raise BodyError(path, line, "loop INDEX over sN")
                inner = parse_level(indent + 2)
                if pos >= len(lines) or lines[pos][1].strip() != "end" or lines[pos][0] != indent:
                    raise BodyError(path, line, "loop without its end")
                pos += 1
                out.append(Stmt("loop", path, line, index=m.group(1), setno=int(m.group(2)), body=inner))
            elif word == "when":
                if not rest:
                    raise BodyError(path, line, "when COND")
                cond = parse_expr(rest, path, line)
                inner = parse_level(indent + 2)
                if pos >= len(lines) or lines[pos][1].strip() != "end" or lines[pos][0] != indent:
                    raise BodyError(path, line, "when without its end")
                pos += 1
                out.append(Stmt("when", path, line, cond=cond, body=inner))
            elif word == "store":
                text2, keys = _keys_tail(rest)
                m = re.fullmatch(r"(.+?)\s*=\s*(.+)", text2)
                if not m or "=" in m.group(1):
                    raise BodyError(path, line, "store ARRAY(i,...) = EXPR")
                target = parse_expr(m.group(1), path, line)
                if target.kind != "array":
                    raise BodyError(path, line, "a store needs an array element on the left")
                refused = keys.pop("refused", "1.0")
                if keys:
                    raise BodyError(path, line, "store takes only refused=")
                out.append(Stmt("store", path, line, target=target, value=parse_expr(m.group(2), path, line),
                                refused=refused))
            elif word == "let":
                m = re.fullmatch(r"([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(.+)", rest)
                if not m:
                    raise BodyError(path, line, "let NAME = EXPR")
                out.append(Stmt("let", path, line, name=m.group(1), value=parse_expr(m.group(2), path, line)))
            elif word == "assert":
                out.append(Stmt("assert", path, line, cond=parse_expr(rest, path, line)))
            elif word == "flag":
                m = re.fullmatch(r"(.+?)\s*=\s*(.+)", rest)
                if not m:
                    raise BodyError(path, line, "flag K = COND")
                out.append(Stmt("flag", path, line, k=parse_expr(m.group(1), path, line),
                                cond=parse_expr(m.group(2), path, line)))
            elif word == "term":
                m = re.fullmatch(r"col=(.+?)\s+value=(.+?)((?:\s+(?:sign|constant|merge|refused)=\S+)*)", rest)
                if not m:
                    raise BodyError(path, line, "term col=EXPR value=EXPR [sign=-] [constant=yes] [merge=yes]")
                keys = dict(kv.split("=", 1) for kv in m.group(3).split())
                sign = keys.pop("sign", "+")
                constant = keys.pop("constant", "no")
                merge = keys.pop("merge", "no")
                refused = keys.pop("refused", "1.0")
                if sign not in ("+", "-") or constant not in ("yes", "no") or merge not in ("yes", "no", "first"):
                    raise BodyError(path, line, "sign=- , constant=yes|no, merge=yes|no|first")
                out.append(Stmt("term", path, line, col=parse_expr(m.group(1), path, line),
                                value=parse_expr(m.group(2), path, line), sign=sign, constant=constant == "yes",
                                merge=merge, refused=refused))
            elif word == "row":
                if rest:
                    raise BodyError(path, line, "row takes nothing")
                out.append(Stmt("row", path, line))
            else:
                raise BodyError(path, line, "unknown body statement %r" % word)
        return out

    stmts = parse_level(base)
    if pos < len(lines):
        _, _, path, line = lines[pos]
        raise BodyError(path, line, "end without a loop")
    return stmts


# ---- Types, checks and C++ ---------------------------------------------------------------------

QUIET = {"<": "isless", "<=": "islessequal", ">": "isgreater", ">=": "isgreaterequal"}
PREC = {"||": 1, "&&": 2, "cmp": 3, "+": 4, "-": 4, "*": 5, "/": 5, "unary": 6, "primary": 7}


def float32_exact(text):
    v = float(text)
    return struct.unpack("f", struct.pack("f", v))[0] == v


def float_literal(text):
    """A single-precision constant as C++."""
    t = text
    if t.startswith("."):
        t = "0" + t
    if "." not in t and "e" not in t.lower():
        t += ".0"
    mant, e, exp = re.split(r"([eE])", t)[0], "", ""
    if "e" in t.lower():
        mant, exp = re.split(r"[eE]", t)
        e = "e"
    if "." not in mant:
        mant += ".0"
    if mant.endswith("."):
        mant += "0"
    return mant + e + exp + "f"


# Names the generated C++ uses itself, and its keywords: a notation name among them gets a
# trailing underscore in the C++ (a notation name may not end with one).
CXX_WORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield
decltype default delete do double dynamic_cast else enum explicit export extern false float for friend goto if
inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public
register reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch
template this thread_local throw true try typedef typeid typename union unsigned using virtual void volatile
wchar_t while xor xor_eq x a X gen std int32_t int64_t""".split())
TEMPORARY = re.compile(r"(sum|n|q|lg)\d+$")


def cname(name):
    if name in CXX_WORDS or TEMPORARY.match(name):
        return name + "_"
    return name


class Level:
    """Lines that compute sums and guarded operations ahead of a statement; in a conditional
    level (a value evaluated only under a condition) the names are declared before the test."""

    def __init__(self, conditional):
        self.conditional = conditional
        self.decls = []
        self.lines = []


class Value:
    """C++ text of a value, its type (f single, d double, i integer, b logical), precedence and
    whether it is a sum (for the widening rule)."""

    def __init__(self, code, type_, prec=7, is_sum=False, literal=None):
        self.code = code
        self.type = type_
        self.prec = prec
        self.is_sum = is_sum
        self.literal = literal


class Emitter:
    def __init__(self, routine, shapes, report=None):
        self.r = routine
        self.shapes = shapes
        self.report = report
        kind = routine.kind
        mode = routine.body.head.keys.get("precision")
        if mode is None:
            mode = "after_sum" if kind in ("assertion", "set_formula", "formula") else "operand"
        if mode not in ("after_sum", "operand"):
            raise BodyError(routine.body.head.path, routine.body.head.line, "precision=after_sum or operand")
        self.mode = mode
        self.widened = False
        # Guarded divisions and logarithms are numbered from the routine's divno= / logno= on.
        self.divno = (routine.int_key("divno") or 1) - 1
        self.logno = (routine.int_key("logno") or 1) - 1
        self.sums = 0
        self.scope = []     # (index name, set number) of the loops and sums around
        self.locals = {}
        self.refusing = False
        self.preludes = [Level(False)]  # where sums and guarded operations are computed ahead
        self.no_hoist = False
        self.path = routine.body.head.path
        self.line = routine.body.head.line
        # The indices a refused division or a failed assertion records, in the coefficient's
        # order (left out: the loops', outermost first).
        order = routine.keys.get("error_index") or routine.keys.get("error_indices")
        self.error_index = order.split(",") if order else None
        sets = routine.keys.get("error_index_sets")
        self.error_index_sets = [int(t) for t in sets.split(",")] if sets else None
        if self.error_index_sets is not None and (self.error_index is None
                                                  or len(self.error_index_sets) != len(self.error_index)):
            self.err("error_index_sets= gives a set for each name of error_index(es)=")
        self.zero_test = routine.keys.get("zero_test", "yes") != "no"
        self.error_index_used = False
        # Subset maps used as positions and loops that walk a fixed storage extent: the checks
        # the routine makes before its body, (subset, set indexing it, set of the dimension,
        # fixed extent), in the order first met.
        self.position_uses = []
        self.local_maps = {}
        self.quotient_one = False   # a refused quotient is 1 and the expression goes on
        self.loops = []             # the statement loops' index names, outermost first

    def err(self, msg):
        raise BodyError(self.path, self.line, msg)

    # -- conversions

    def as_type(self, v, t):
        if v.type == t:
            return v.code
        if v.type == "b" or t == "b":
            self.err("a logical value where a number is expected" if v.type == "b" else "a number as a condition")
        if t == "d":
            if v.literal is not None and v.type == "f" and float32_exact(v.literal):
                return float_literal(v.literal)[:-1]
            if v.type == "i" and v.literal is not None:
                return v.literal + ".0"
            inner = v.code if v.type == "f" else "static_cast<float>(%s)" % v.code
            return "static_cast<double>(%s)" % inner
        if t == "f":
            if v.type == "i":
                if v.literal is not None:
                    return float_literal(v.literal)
                return "static_cast<float>(%s)" % v.code
            return "static_cast<float>(%s)" % v.code
        if t == "i":
            self.err("a real value where an integer is expected")
        self.err("no conversion")

    @staticmethod
    def wrap(v, prec, right=False):
        if v.prec < prec or (right and v.prec == prec):
            return "(" + v.code + ")"
        return v.code

    def ordered_indices(self):
        """(name, set) of the indices a failure records: the error_index order where given."""
        if self.error_index is None:
            return list(self.scope)
        self.error_index_used = True
        loops = [(n, s) for n, s in self.scope if n in self.loops]
        if sorted(self.error_index) != sorted(n for n, _ in loops):
            self.err("error_index %s is not an order of the loops' indices %s"
                     % (",".join(self.error_index), ",".join(n for n, _ in loops) or "(none)"))
        setof = dict(loops)
        out = [(n, setof[n]) for n in self.error_index]
        if self.error_index_sets is not None and [s for _, s in out] != self.error_index_sets:
            self.err("error_index_sets %s: the loops run over %s" % (
                ",".join(map(str, self.error_index_sets)), ",".join(str(s) for _, s in out)))
        return out

    def where(self):
        return "{" + ", ".join('{"%s", %d, %s}' % (n, s, cname(n)) for n, s in self.ordered_indices()) + "}"

    # -- expressions

    def value(self, n):
        k = n.kind
        if k == "num":
            if re.fullmatch(r"\d+", n.args[0]):
                return Value(n.args[0], "i", literal=n.args[0])
            return Value(float_literal(n.args[0]), "f", literal=n.args[0])
        if k == "paren":
            v = self.value(n.args[0])
            return Value(v.code, v.type, v.prec, v.is_sum, v.literal)
        if k == "name":
            name = n.args[0]
            for idx, _ in reversed(self.scope):
                if idx == name:
                    return Value(cname(name), "i")
            if name in self.locals:
                return Value(cname(name), self.locals[name])
            self.err("unknown name %r (no loop index, sum index or local)" % name)
        if k == "array":
            return self.array(n)
        if k == "neg":
            v = self.value(n.args[0])
            if v.type == "b":
                self.err("minus of a condition")
            if v.type == "i":
                # -INT_MIN has no value: through the overflow-checking difference
                return Value("x.subtract(0, %s)" % v.code, "i")
            t = v.type
            if t == "f" and self.mode == "after_sum" and self.widened:
                t = "d"
            code = self.as_type(v, t) if t != v.type else v.code
            inner = Value(code, t, 7 if code != v.code else v.prec)
            return Value("-" + self.wrap(inner, PREC["unary"]), t, PREC["unary"])
        if k == "bin":
            return self.binary(n)
        if k == "cmp":
            op, a, b = n.args
            va, vb = self.value(a), self.value(b)
            if "b" in (va.type, vb.type):
                self.err("a comparison of conditions")
            t = "i" if va.type == vb.type == "i" else ("d" if "d" in (va.type, vb.type) else "f")
            ca, cb = self.as_type(va, t), self.as_type(vb, t)
            if t != "i" and op in QUIET:
                # the ordered comparisons of reals raise no invalid-operation flag on a NaN
                return Value("std::%s(%s, %s)" % (QUIET[op], ca, cb), "b")
            la = Value(ca, t, va.prec if ca == va.code else 7)
            lb = Value(cb, t, vb.prec if cb == vb.code else 7)
            return Value("%s %s %s" % (self.wrap(la, PREC["cmp"] + 1), op, self.wrap(lb, PREC["cmp"] + 1)), "b",
                         PREC["cmp"])
        if k == "logic":
            op, a, b = n.args
            va = self.value(a)
            self.preludes.append(Level(True))
            vb = self.value(b)
            self.under(va.code if op == "&&" else "!(%s)" % va.code, self.preludes.pop())
            if va.type != "b" or vb.type != "b":
                self.err("%s joins conditions" % ("and" if op == "&&" else "or"))
            p = PREC[op]
            return Value("%s %s %s" % (self.wrap(va, p), op, self.wrap(vb, p + 1)), "b", p)
        if k == "not":
            v = self.value(n.args[0])
            if v.type != "b":
                self.err("not of a number")
            return Value("!" + self.wrap(v, PREC["unary"]), "b", PREC["unary"])
        if k == "sum":
            return self.sum(n)
        if k == "map":
            kv = self.value(n.args[1])
            return Value("x.map(%d, %s)" % (n.args[0], self.as_type(kv, "i")), "i")
        if k == "first":
            return Value("x.first(%d)" % n.args[0], "i")
        if k == "call":
            return self.call(n)
        self.err("cannot evaluate %s" % k)

    def index_set(self, e):
        """The set a loop or sum index runs over (0: not a plain index)."""
        if e.kind == "name":
            for iname, setno in reversed(self.scope):
                if iname == e.args[0]:
                    return setno
        return 0

    def note_positions(self, letter, num, idx):
        """What the indices of an array element rely on: a subset's positions within the
        dimension's extent, a loop over a set as long as a fixed extent."""
        if not self.shapes:
            return
        table = self.shapes["v" if letter == "v" else "c"]
        if num not in table:
            return
        for e, (kind, n) in zip(idx, table[num][1]):
            setno, fixed = (n, 0) if kind == "s" else (0, n)
            use = None
            if e.kind == "map":
                use = (e.args[0], self.index_set(e.args[1]), setno, fixed)
            elif e.kind == "first":
                use = (e.args[0], -1, setno, fixed)
            elif e.kind == "name" and e.args[0] in self.local_maps and not self.index_set(e):
                use = self.local_maps[e.args[0]] + (setno, fixed)
            elif fixed and self.index_set(e):
                use = (0, self.index_set(e), 0, fixed)
            if use is not None and use not in self.position_uses:
                self.position_uses.append(use)

    def array(self, n):
        name, idx = n.args
        m = ARRAY.match(name)
        letter, num = m.group(1), int(m.group(2))
        self.note_positions(letter, num, idx)
        codes = []
        for e in idx:
            v = self.value(e)
            if v.type != "i":
                self.err("index %d of %s is not an integer" % (len(codes) + 1, name))
            codes.append(v.code)
        self.check_shape(letter, num, name, idx)
        if name not in self.r.inputs and not (letter == "u" and self.r.kind == "update"):
            self.err("%s is not among the routine's inputs" % name)
        at = (", {" + ", ".join(codes) + "}") if codes else ""
        if letter == "c":
            if self.is_integer(num):
                return Value("x.ci(%d%s)" % (num, at), "i")
            return Value("x.c(%d%s)" % (num, at), "f")
        if letter == "v":
            return Value("x.v(%d%s)" % (num, at), "f")
        return Value("x.u(%d%s)" % (num, at), "f")

    def is_integer(self, csno):
        if self.shapes and csno in self.shapes["c"]:
            return self.shapes["c"][csno][0] == "integer"
        return False

    def check_shape(self, letter, num, name, idx):
        if not self.shapes:
            return
        table = self.shapes["v" if letter == "v" else "c"]
        if num not in table:
            self.err("%s: no such %s in the storage" % (name, "variable" if letter == "v" else "coefficient"))
        dims = table[num][1]
        if len(dims) != len(idx):
            self.err("%s has %d indices; its array has %d" % (name, len(idx), len(dims)))
        for pos, (e, (kind, n)) in enumerate(zip(idx, dims), start=1):
            if kind != "s" or e.kind != "name":
                continue
            for iname, setno in reversed(self.scope):
                if iname == e.args[0]:
                    if setno != n:
                        self.err("index %d of %s runs over s%d; the array's index %d is over s%d"
                                 % (pos, name, setno, pos, n))
                    break

    def binary(self, n):
        op, a, b = n.args
        va = self.value(a)
        vb = self.value(b)
        if "b" in (va.type, vb.type):
            self.err("arithmetic on a condition")
        if va.type == vb.type == "i":
            if op == "/":
                self.err("integer division: write float(i) / ...")
            if op == "*":
                return Value("%s * %s" % (self.wrap(va, 5), self.wrap(vb, 5, right=True)), "i", 5)
            # Sums and differences directly within +-1e9, else through the overflow-checking operation.
            return Value("x.%s(%s, %s)" % ("add" if op == "+" else "subtract", va.code, vb.code), "i")
        has_sum = va.is_sum or vb.is_sum
        if self.mode == "after_sum" and has_sum:
            self.widened = True
        double = "d" in (va.type, vb.type) or (self.mode == "after_sum" and self.widened)
        t = "d" if double else "f"
        ca, cb = self.as_type(va, t), self.as_type(vb, t)
        la = Value(ca, t, va.prec if ca == va.code else 7)
        lb = Value(cb, t, vb.prec if cb == vb.code else 7)
        p = PREC[op]
        return Value("%s %s %s" % (self.wrap(la, p), op, self.wrap(lb, p, right=True)), t, p)

    def sum(self, n):
        index, setno, cond, body = n.args[0], n.args[1], n.args[2], n.args[3]
        count = n.kw["count"]
        if any(index == i for i, _ in self.scope):
            self.err("sum index %r is already an index here" % index)
        if index.endswith("_"):
            self.err("a name may not end with an underscore")
        self.sums += 1
        acc = ("n%d" if count else "sum%d") % self.sums
        self.scope.append((index, setno))
        saved = self.widened
        self.widened = False
        self.preludes.append(Level(False))
        vcond = self.value(cond) if cond is not None else None
        cond_lines = self.preludes.pop().lines
        steps = None
        if body.kind == "call" and body.args[0] == "each":
            if count:
                self.err("count takes a condition, not each(...)")
            # each term widened and added to the running value on its own; a term written
            # -t is subtracted
            steps = []
            body_lines = []
            for term in body.args[1]:
                minus = term.kind == "neg"
                self.widened = False
                self.preludes.append(Level(False))
                vt = self.value(term.args[0] if minus else term)
                body_lines.extend(self.preludes.pop().lines)
                if vt.type not in ("f", "d"):
                    self.err("each takes real terms")
                steps.append("%s %s= %s;" % (acc, "-" if minus else "+", self.as_type(vt, "d")))
                body_lines.extend(steps[-1:])
            vbody = Value("", "d")
        else:
            self.preludes.append(Level(False))
            vbody = self.value(body)
            body_lines = self.preludes.pop().lines
        self.widened = saved
        self.scope.pop()
        if count:
            if vbody.type != "b":
                self.err("count takes a condition")
            vcond, vbody = vbody, None
            add = "%s = x.add(%s, 1);" % (acc, acc)
            zero, ctype, type_ = "0", "int32_t", "i"
        else:
            if vcond is not None and vcond.type != "b":
                self.err("the if of a sum takes a condition")
            if steps is not None:
                add = body_lines.pop()
                zero, ctype, type_ = "0.0", "double", "d"
            elif vbody.type == "i":
                add = "%s = x.add(%s, %s);" % (acc, acc, vbody.code)
                zero, ctype, type_ = "0", "int32_t", "i"
            else:
                add = "%s += %s;" % (acc, self.as_type(vbody, "d"))
                zero, ctype, type_ = "0.0", "double", "d"
        ci = cname(index)
        head = "for (int32_t %s = 1; %s <= x.size(%d); ++%s)" % (ci, ci, setno, ci)
        level = self.preludes[-1]
        if level.conditional:
            level.decls.append("%s %s = %s;" % (ctype, acc, zero))
            lines = []
        else:
            lines = ["%s %s = %s;" % (ctype, acc, zero)]
        if vcond is None and not body_lines and len(head) + len(add) < 96:
            lines.append("%s %s" % (head, add))
        else:
            lines.append(head + " {")
            lines.extend("    " + ln for ln in cond_lines)
            if vcond is not None:
                if body_lines:
                    lines.append("    if (%s) {" % vcond.code)
                    lines.extend("        " + ln for ln in body_lines)
                    lines.append("        " + add)
                    lines.append("    }")
                else:
                    lines.append("    if (%s) %s" % (vcond.code, add))
            else:
                lines.extend("    " + ln for ln in body_lines)
                lines.append("    " + add)
            lines.append("}")
        level.lines.extend(lines)
        return Value(acc, type_, is_sum=True)

    def computed_ahead(self, name, code):
        """A guarded operation, computed ahead in the order of evaluation: a refusal stops what
        follows."""
        level = self.preludes[-1]
        if level.conditional:
            level.decls.append("double %s = 0.0;" % name)
            level.lines.append("%s = %s;" % (name, code))
        else:
            level.lines.append("const double %s = %s;" % (name, code))
        return Value(name, "d")

    def under(self, cond, level):
        """What a value computes ahead where it is evaluated only when cond holds."""
        parent = self.preludes[-1]
        parent.lines.extend(level.decls)
        if level.lines:
            parent.lines.append("if (%s) {" % cond)
            parent.lines.extend("    " + ln for ln in level.lines)
            parent.lines.append("}")

    def call(self, n):
        name, args = n.args
        if name == "each":
            self.err("each(...) is the whole term of a sum")
        if name in REFUSING:
            self.refusing = True
            if name == "log" and self.quotient_one:
                self.err("refused=quotient: a logarithm cannot go on")
        if name == "div":
            if self.zero_test:
                self.err("an unguarded div(x, y) needs zero_test=no (a condition excludes a zero divisor)")
            va, vb = self.value(args[0]), self.value(args[1])
            if self.mode == "after_sum" and (va.is_sum or vb.is_sum):
                self.widened = True
            ca, cb = self.as_type(va, "d"), self.as_type(vb, "d")
            la = Value(ca, "d", va.prec if ca == va.code else 7)
            lb = Value(cb, "d", vb.prec if cb == vb.code else 7)
            return Value("%s / %s" % (self.wrap(la, PREC["/"]), self.wrap(lb, PREC["/"], right=True)), "d", PREC["/"])
        if name == "id01":
            v = self.value(args[0])
            if v.type not in ("f", "d"):
                self.err("id01 takes a real value")
            return Value("gen::id01(%s)" % v.code, v.type)
        if name in ("div_both", "div_zz", "div_nz", "div_none"):
            if not self.zero_test:
                self.err("zero_test=no: the divisions are unguarded, div(x, y)")
            va, vb = self.value(args[0]), self.value(args[1])
            if self.mode == "after_sum" and (va.is_sum or vb.is_sum):
                self.widened = True  # a division is an operation: later ones are double
            self.divno += 1
            rule = {"div_both": "both", "div_zz": "zero_by_zero", "div_nz": "nonzero_by_zero", "div_none": "none"}
            code = "x.%s(%s, %s, gen::allow::%s, %d, %s)" % (
                "divide_or_one" if self.quotient_one else "divide", self.as_type(va, "d"), self.as_type(vb, "d"),
                rule[name], self.divno, self.where())
            return self.computed_ahead("q%d" % self.divno, code)
        if name == "log":
            va = self.value(args[0])
            self.logno += 1
            code = "x.log(%s, %d, %s)" % (self.as_type(va, "d"), self.logno, self.where())
            return self.computed_ahead("lg%d" % self.logno, code)
        if name in ("if", "only"):
            vc = self.value(args[0])
            if vc.type != "b":
                self.err("%s takes a condition first" % name)
            if name == "only":
                self.preludes.append(Level(True))
            vx = self.value(args[1])
            if name == "only":
                self.under(vc.code, self.preludes.pop())
            if vx.type == "b":
                self.err("%s takes a number second" % name)
            t = vx.type
            one, zero = {"f": ("1.0f", "0.0f"), "d": ("1.0", "0.0"), "i": ("1", "0")}[t]
            if name == "if":
                return Value("(%s ? %s : %s) * %s" % (vc.code, one, zero, self.wrap(vx, PREC["*"], right=True)), t,
                             PREC["*"])
            return Value("(%s ? %s : %s)" % (vc.code, vx.code, zero), t)
        if name == "abs":
            v = self.value(args[0])
            return Value("std::abs(%s)" % v.code, v.type)
        if name == "float":
            v = self.value(args[0])
            return Value(self.as_type(v, "f"), "f")
        if name == "dble":
            v = self.value(args[0])
            if v.type == "b":
                self.err("dble of a condition")
            return Value(self.as_type(v, "d"), "d")
        if name == "comp":
            codes = []
            for e in args:
                v = self.value(e)
                codes.append(self.as_type(v, "i"))
            return Value("x.component({%s})" % ", ".join(codes), "i")
        self.err("unknown function %s" % name)

    # -- statements

    def start_expression(self, line, *nodes):
        self.widened = False
        self.refusing = False
        self.line = line
        self.no_hoist = any(_refuses(nd) for nd in nodes)
        self.preludes = [Level(False)]

    def prelude(self, pad):
        return [pad + ln for ln in self.preludes[-1].lines]

    def statements(self, stmts, indent):
        out = []
        pad = " " * indent
        kind = self.r.kind
        for s in stmts:
            self.path, self.line = s.path, s.line
            if s.kind in ("loop", "let") and (s.kw.get("index") or s.kw.get("name")).endswith("_"):
                self.err("a name may not end with an underscore")
            if s.kind == "loop":
                if any(s.kw["index"] == i for i, _ in self.scope) or s.kw["index"] in self.locals:
                    self.err("index %r is already in use" % s.kw["index"])
                i, n = s.kw["index"], s.kw["setno"]
                ci = cname(i)
                out.append("%sfor (int32_t %s = 1; %s <= x.size(%d); ++%s) {" % (pad, ci, ci, n, ci))
                self.scope.append((i, n))
                self.loops.append(i)
                saved = dict(self.locals)
                out.extend(self.statements(s.kw["body"], indent + 4))
                self.locals = saved
                self.loops.pop()
                self.scope.pop()
                out.append(pad + "}")
            elif s.kind == "when":
                # a conditional store: where the condition fails nothing is written
                if kind in ("assertion", "set_formula", "submatrix"):
                    self.err("when holds stores: a %s stores nothing" % kind)
                self.start_expression(s.line, s.kw["cond"])
                c = self.value(s.kw["cond"])
                if c.type != "b" or self.refusing:
                    self.err("when takes a condition without refusing operations")
                out.extend(self.prelude(pad))
                out.append("%sif (%s) {" % (pad, c.code))
                saved = dict(self.locals)
                out.extend(self.statements(s.kw["body"], indent + 4))
                self.locals = saved
                out.append(pad + "}")
            elif s.kind == "store":
                if kind in ("assertion", "set_formula", "submatrix"):
                    self.err("a %s stores nothing: use %s" % (kind, {"assertion": "assert", "set_formula": "flag",
                                                                    "submatrix": "term"}[kind]))
                self.start_expression(s.line, s.kw["target"], s.kw["value"])
                self.quotient_one = s.kw["refused"] == "quotient"
                target = self.array(s.kw["target"])
                v = self.value(s.kw["value"])
                self.quotient_one = False
                t = target.type
                if t == "i" and v.type != "i":
                    self.err("a real value stored into an integer array")
                code = self.as_type(v, t) if v.type != t else v.code
                stmt = "%s = %s;" % (target.code, code)
                if s.kw["refused"] == "quotient" and not self.refusing:
                    self.err("refused=quotient without a guarded division")
                if self.refusing and s.kw["refused"] != "quotient":
                    fallback = Value(s.kw["refused"], "f", literal=s.kw["refused"])
                    if not re.fullmatch(r"-?\d+(\.\d*)?([eE][-+]?\d+)?", s.kw["refused"]):
                        self.err("refused= takes a number")
                    fb = self.as_type(fallback, t) if t != "f" else float_literal(s.kw["refused"].lstrip("-"))
                    if s.kw["refused"].startswith("-"):
                        fb = "-" + fb
                    out.append(pad + "try {")
                    out.extend(self.prelude(pad + "    "))
                    out.append(pad + "    " + stmt)
                    out.append(pad + "} catch (const gen::refused&) {")
                    out.append(pad + "    %s = %s;" % (target.code, fb))
                    out.append(pad + "}")
                else:
                    out.extend(self.prelude(pad))
                    out.append(pad + stmt)
            elif s.kind == "let":
                self.start_expression(s.line, s.kw["value"])
                name = s.kw["name"]
                if name in self.locals or any(name == i for i, _ in self.scope) or name in FUNCTIONS:
                    self.err("%r is already a name here" % name)
                v = self.value(s.kw["value"])
                if self.refusing:
                    self.err("a refusing division or logarithm belongs in a store or term, not in a let")
                ctype = {"f": "float", "d": "double", "i": "int32_t", "b": "bool"}[v.type]
                out.extend(self.prelude(pad))
                out.append("%sconst %s %s = %s;" % (pad, ctype, cname(name), v.code))
                self.locals[name] = v.type
                if s.kw["value"].kind == "map":
                    mp = s.kw["value"]
                    self.local_maps[name] = (mp.args[0], self.index_set(mp.args[1]))
            elif s.kind == "assert":
                if kind != "assertion":
                    self.err("assert in a %s" % kind)
                self.start_expression(s.line, s.kw["cond"])
                v = self.value(s.kw["cond"])
                if v.type != "b" or self.refusing:
                    self.err("assert takes a condition without refusing operations")
                element = ", ".join("{%s, %d}" % (cname(i), n) for i, n in self.ordered_indices())
                out.extend(self.prelude(pad))
                out.append("%sif (!(%s)) x.assertion_fails({%s});" % (pad, v.code, element))
            elif s.kind == "flag":
                if kind != "set_formula":
                    self.err("flag in a %s" % kind)
                self.start_expression(s.line, s.kw["k"], s.kw["cond"])
                k = self.value(s.kw["k"])
                c = self.value(s.kw["cond"])
                if c.type != "b" or self.refusing:
                    self.err("flag takes a condition without refusing operations")
                out.extend(self.prelude(pad))
                out.append("%sx.flag(%s, %s);" % (pad, self.as_type(k, "i"), c.code))
            elif s.kind == "term":
                if kind != "submatrix":
                    self.err("term in a %s" % kind)
                self.start_expression(s.line, s.kw["col"], s.kw["value"])
                self.quotient_one = s.kw["refused"] == "quotient"
                col = self.as_type(self.value(s.kw["col"]), "i")
                v = self.value(s.kw["value"])
                self.quotient_one = False
                code = self.as_type(v, "f") if v.type != "f" else v.code
                if s.kw["sign"] == "-":
                    code = "-" + self.wrap(Value(code, "f", 7 if code != v.code else v.prec), PREC["unary"])
                fn = "constant" if s.kw["constant"] else {"no": "term", "yes": "merge", "first": "append"}[s.kw["merge"]]
                stmt = "x.%s(%s, %s);" % (fn, col, code)
                if s.kw["refused"] == "quotient" and not self.refusing:
                    self.err("refused=quotient without a guarded division")
                if self.refusing and s.kw["refused"] != "quotient":
                    fb = float_literal(s.kw["refused"].lstrip("-"))
                    if s.kw["refused"].startswith("-"):
                        fb = "-" + fb
                    out.append(pad + "try {")
                    out.extend(self.prelude(pad + "    "))
                    out.append(pad + "    " + stmt)
                    out.append(pad + "} catch (const gen::refused&) {")
                    out.append(pad + "    x.%s(%s, %s);" % (fn, col, fb))
                    out.append(pad + "}")
                else:
                    out.extend(self.prelude(pad))
                    out.append(pad + stmt)
            elif s.kind == "row":
                if kind != "submatrix":
                    self.err("row in a %s" % kind)
                out.append(pad + "x.end_row();")
        return out


def _refuses(node):
    """The expression holds a division or logarithm that can refuse (its order then matters)."""
    if node is None or not isinstance(node, Node):
        return False
    if node.kind == "call" and node.args[0] in REFUSING:
        return True
    for a in node.args:
        if isinstance(a, Node) and _refuses(a):
            return True
        if isinstance(a, list) and any(_refuses(b) for b in a):
            return True
    return False


def _parse(r):
    try:
        return parse_body(r.body)
    except BodyError:
        raise
    except TableError as e:
        raise BodyError(e.path, e.line, e.message)


def check_body(r, shapes, report):
    try:
        stmts = _parse(r)
        em = Emitter(r, shapes)
        em.statements(stmts, 4)
        if em.error_index is not None and not em.error_index_used:
            h = r.block.head
            raise BodyError(h.path, h.line, "error_index= but no guarded division or assertion records indices")
    except BodyError as e:
        report.errors.append("%s: error: %s: %s" % ("%s:%d" % (e.path, e.line), r.name, e.message))


def emit_body(r, shapes=None):
    try:
        stmts = _parse(r)
        em = Emitter(r, shapes)
        lines = em.statements(stmts, 4)
    except BodyError as e:
        raise TableError(e.path, e.line, "%s: %s" % (r.name, e.message))
    r.position_uses = em.position_uses
    out = ["template <class X>", "void body_%s(X& x) {" % r.name]
    out.extend(lines)
    out.append("}")
    return out
