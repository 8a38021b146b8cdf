"""The stored expressions (the description source's "tokens") of the statement routines, written
from their table bodies: a formula, set formula or assertion as its statement (quantifiers over
its loops, its left-hand side -- an assertion's or set formula's condition array, which is 1
where the condition holds --, ":=", its right-hand side), an update as the source states it (a product update the product of its
variables, a change update the change), a backsolve as its variable := its formula, a submatrix
as the equation's term (quantifiers over its rows, the coefficient times the variable, summed
over the loops inside a row). Quantifiers end with one EALL each before the end operator. The
arithmetic-error report prints them and names what they read.

What the body notation has and the token form has not is written in the form's own terms:
a local (`let`) is its expression; `map(N, t)` as an argument is t (an index over the subset),
as a value the position of t in the big set ($POS); `first(N)` the first element of subset N;
`only` and `if` a conditional expression (IF); `count` a sum of 1 over the elements where its
condition holds; `each` the sum of its terms; `id01` the function ID01; a loop index as a value
its position in its set."""

import ormasim_body


class Untranslatable(Exception):
    pass


OPERATORS = {"+": "R+", "-": "R-", "*": "*", "/": "/"}
COMPARISONS = {"==": "EQ", "!=": "NE", "<": "LT", "<=": "LE", ">": "GT", ">=": "GE"}
LOGIC = {"&&": "AND", "||": "OR"}
DIVISIONS = {"div_zz", "div_nz", "div_none", "div_both", "div"}
TRANSPARENT = {"float", "dble"}
FUNCTIONS = {"log": "LOGE", "abs": "ABS", "id01": "ID01"}
# Binding strength: a sum or difference 4, a product or quotient 5, a negation 6, an operand 7;
# comparisons and logic below them.
STRENGTH = {"||": 1, "&&": 2, "cmp": 3, "+": 4, "-": 4, "*": 5, "/": 5}


def real_text(text):
    v = float(text)
    return str(int(v)) if v == int(v) and abs(v) < 1e15 else text


class Model:
    """What the tokens name: sets by number (their SET statements in order), subsets by number
    (their SUBSET statements in order), coefficients and variables by number, and their
    argument sets."""

    def __init__(self, data):
        statements = data.get("statements", [])
        self.sets = [s["set"] for s in statements if "set" in s]
        self.subsets = [s["subset"] for s in statements if "subset" in s]
        self.coefficients = data.get("coefficients", [])
        self.variables = data.get("variables", [])

    def set_name(self, number):
        if number < 1 or number > len(self.sets):
            raise Untranslatable("set s%d is not in the source" % number)
        return self.sets[number - 1]["name"]

    def subset(self, number):
        """(small, big) set names of subset N."""
        if number < 1 or number > len(self.subsets):
            raise Untranslatable("subset %d is not in the source" % number)
        s = self.subsets[number - 1]
        return s["small"], s["big"]

    def element(self, set_name, position):
        """The token of element `position` of a set: by its name where the source lists the
        set's elements, else by its position."""
        for s in self.sets:
            if s["name"].lower() != set_name.lower():
                continue
            elements = s.get("elements")
            if not isinstance(elements, list):
                return {"element": position, "set": set_name}
            if 1 <= position <= len(elements):
                e = elements[position - 1]
                return {"element": e["name"] if isinstance(e, dict) else e, "set": set_name}
        raise Untranslatable("set %s has no element %d" % (set_name, position))

    def array(self, letter, number):
        table = self.coefficients if letter == "c" else self.variables
        if letter not in ("c", "v") or number < 1 or number > len(table):
            raise Untranslatable("%s%05d is not in the source" % (letter, number))
        return table[number - 1]


class Writer:
    def __init__(self, model):
        self.model = model
        self.loop_sets = {}  # index name -> set name of the loops and sums open
        self.locals = {}     # local name -> its expression
        self.indices = []    # every index name used, in order of use

    def index(self, name):
        if name not in self.indices:
            self.indices.append(name)
        return {"index": name}

    def argument(self, a, set_name):
        """The tokens of one argument over set `set_name`: an index (a subset's position map is
        the index itself), an element by its position, the first element of a subset, a mapping
        applied to an index."""
        if a.kind == "map":
            return self.argument(a.args[1], set_name)
        if a.kind == "name" and a.args[0] in self.loop_sets:
            return [self.index(a.args[0])]
        if a.kind == "name" and a.args[0] in self.locals:
            return self.argument(self.locals[a.args[0]], set_name)
        if a.kind == "num":
            return [self.model.element(set_name, int(a.args[0]))]
        if a.kind == "first":
            return [self.model.element(self.model.subset(a.args[0])[0], 1)]
        if a.kind == "array" and a.args[0].startswith("c"):
            mapping = self.model.array("c", int(a.args[0][1:]))
            return [{"mapping": mapping["name"]}] + self.arguments(mapping, a.args[1])
        raise Untranslatable("an argument (%s) over %s" % (a.kind, set_name))

    def arguments(self, entry, args):
        sets = entry.get("args", [])
        if len(args) != len(sets):
            raise Untranslatable("%s takes %d arguments" % (entry["name"], len(sets)))
        out = []
        for a, set_name in zip(args, sets):
            out += self.argument(a, set_name)
        return out

    def reference(self, letter, number, args):
        entry = self.model.array(letter, number)
        key = "coefficient" if letter == "c" else "variable"
        return [{key: entry["name"]}] + self.arguments(entry, args)

    def position(self, n):
        """$POS of an integer index value: a loop index in its set, a subset's map or first
        element in the big set."""
        if n.kind == "name" and n.args[0] in self.loop_sets:
            return [{"position": True}, self.index(n.args[0]), {"set": self.loop_sets[n.args[0]]}]
        if n.kind == "name" and n.args[0] in self.locals:
            return self.position(self.locals[n.args[0]])
        if n.kind == "map":
            small, big = self.model.subset(n.args[0])
            return [{"position": True}] + self.argument(n.args[1], small) + [{"set": big}]
        if n.kind == "first":
            small, big = self.model.subset(n.args[0])
            return [{"position": True}, self.model.element(small, 1), {"set": big}]
        raise Untranslatable("a %s as a value" % n.kind)

    def operand(self, node, strength):
        tokens, own = self.value(node)
        return [{"op": "("}] + tokens + [{"op": ")"}] if own < strength else tokens

    def binary(self, op, left, right):
        s = STRENGTH.get(op, STRENGTH["cmp"])
        code = OPERATORS.get(op) or COMPARISONS.get(op) or LOGIC[op]
        return self.operand(left, s) + [{"op": code}] + self.operand(right, s + 1), s

    def value(self, n):
        """(tokens, binding strength) of an expression."""
        if n.kind == "num":
            return [{"real": real_text(n.args[0])}], 7
        if n.kind == "paren":
            return self.value(n.args[0])
        if n.kind == "array":
            return self.reference(n.args[0][0], int(n.args[0][1:]), n.args[1]), 7
        if n.kind == "name" and n.args[0] in self.locals and n.args[0] not in self.loop_sets:
            return self.value(self.locals[n.args[0]])
        if n.kind in ("name", "map", "first"):
            return self.position(n), 7
        if n.kind == "neg":
            return [{"op": "RN"}] + self.operand(n.args[0], 6), 6
        if n.kind in ("bin", "logic"):
            return self.binary(n.args[0], n.args[1], n.args[2])
        if n.kind == "cmp":
            return self.binary(n.args[0], n.args[1], n.args[2])[0], 3
        if n.kind == "not":
            return [{"op": "NOT"}] + self.operand(n.args[0], 3), 3
        if n.kind == "sum":
            index, setno, cond, body = n.args
            if n.kw.get("count"):
                # the number of elements where the condition holds
                cond, body = body, ormasim_body.Node("num", "1")
            return self.summed("RSUM", index, setno, cond, lambda: self.summand(body)), 7
        if n.kind == "call":
            name, args = n.args
            if name in DIVISIONS:
                return self.binary("/", args[0], args[1])
            if name in TRANSPARENT:
                return self.value(args[0])
            if name in FUNCTIONS:
                return ([{"function": FUNCTIONS[name]}, {"op": "("}, {"op": "BFARG"}] + self.value(args[0])[0] +
                        [{"op": "EFARG"}, {"op": ")"}]), 7
            if name in ("if", "only"):
                # the value where the condition holds, else 0
                return ([{"op": "BCE"}, {"op": "BCOND"}] + self.value(args[0])[0] + [{"op": "ECOND"}] +
                        self.value(args[1])[0] + [{"op": "ECE"}]), 7
        raise Untranslatable("a %s" % (n.args[0] if n.kind == "call" else n.kind))

    def summand(self, body):
        """A sum's body; `each(t1, -t2, ...)` is its terms added and subtracted in turn."""
        if not (body.kind == "call" and body.args[0] == "each"):
            return self.value(body)[0]
        out = []
        for term in body.args[1]:
            minus = term.kind == "neg"
            inner = term.args[0] if minus else term
            if out:
                out += [{"op": "R-" if minus else "R+"}] + self.operand(inner, 5 if minus else 4)
            else:
                out += ([{"op": "RN"}] + self.operand(inner, 6)) if minus else self.operand(inner, 4)
        return out

    def summed(self, op, index, setno, cond, body):
        if index in self.loop_sets:
            raise Untranslatable("index %s is already in use" % index)
        set_name = self.model.set_name(setno)
        out = [{"op": op}, self.index(index), {"set": set_name}]
        self.loop_sets[index] = set_name
        if cond is not None:
            out += [{"op": "BCOND"}] + self.value(cond)[0] + [{"op": "ECOND"}]
        out += body()
        del self.loop_sets[index]
        return out + [{"op": "ESUM"}]

    def quantifiers(self, loops):
        out = []
        for index, setno in loops:
            set_name = self.model.set_name(setno)
            self.loop_sets[index] = set_name
            out += [{"op": "ALL"}, self.index(index), {"set": set_name}]
        return out

    def enter_let(self, s):
        self.locals[s.kw["name"]] = s.kw["value"]


def _lhs_indices(args):
    out = []
    for a in args:
        while a.kind == "map":
            a = a.args[1]
        if a.kind == "name":
            out.append(a.args[0])
    return out


def _one_statement(stmts, w, kinds):
    """The loops (outermost first), the condition of a `when` and the one statement of a body
    that is loops, locals and at most one `when` around one statement of `kinds`."""
    loops, condition = [], None
    while True:
        while stmts and stmts[0].kind == "let":
            w.enter_let(stmts[0])
            stmts = stmts[1:]
        if len(stmts) == 1 and stmts[0].kind == "loop":
            loops.append((stmts[0].kw["index"], stmts[0].kw["setno"]))
            stmts = stmts[0].kw["body"]
        elif len(stmts) == 1 and stmts[0].kind == "when" and condition is None and loops:
            condition = stmts[0].kw["cond"]
            stmts = stmts[0].kw["body"]
        else:
            break
    if len(stmts) != 1 or stmts[0].kind not in kinds:
        raise Untranslatable("the body is not loops around one %s" % " or ".join(kinds))
    return loops, condition, stmts[0]


def _statement(routine, model, begin, end, left, kinds, order=None):
    """BEGIN, the quantifiers (in the order of the left-hand side's indices where `order` gives
    them), the condition, the left-hand side, ":=", the right-hand side, one EALL per quantifier,
    END. `left(w, statement)` gives (left-hand tokens, right-hand node)."""
    w = Writer(model)
    loops, condition, s = _one_statement(ormasim_body.parse_body(routine.body), w, kinds)
    if order is not None:
        names = order(s)
        loops.sort(key=lambda lp: names.index(lp[0]) if lp[0] in names else len(names))
    tokens = [{"op": begin}] + w.quantifiers(loops)
    if condition is not None:
        tokens += [{"op": "BCOND"}] + w.value(condition)[0] + [{"op": "ECOND"}]
    lhs, rhs = left(w, s, loops)
    tokens += lhs + [{"op": ":="}] + (rhs if isinstance(rhs, list) else w.value(rhs)[0])
    return tokens + [{"op": "EALL"}] * len(loops) + [{"op": end}], w.indices


def _target_order(s):
    return _lhs_indices(s.kw["target"].args[1])


def formula_tokens(routine, model):
    """(tokens, index names) of a formula or condensation formula."""
    def left(w, s, loops):
        return w.value(s.kw["target"])[0], s.kw["value"]
    return _statement(routine, model, "BFM", "EFM", left, ("store",), _target_order)


def _flags(w, condition):
    """The value of a condition array: 1 where the condition holds (a condition is no real
    value, which the assignment needs)."""
    return [{"op": "BCE"}, {"op": "BCOND"}] + w.value(condition)[0] + [{"op": "ECOND"}, {"real": "1"}, {"op": "ECE"}]


def assertion_tokens(routine, model):
    """(tokens, index names) of an assertion: its condition array over its loops' indices."""
    def left(w, s, loops):
        return [{"condition": len(loops)}] + [w.index(i) for i, _ in loops], _flags(w, s.kw["cond"])
    return _statement(routine, model, "BFM", "EFM", left, ("assert",))


def set_formula_tokens(routine, model):
    """(tokens, index names) of a set formula: the flags of its big set's elements."""
    def left(w, s, loops):
        return [{"condition": 1}] + w.argument(s.kw["k"], ""), _flags(w, s.kw["cond"])
    return _statement(routine, model, "BFM", "EFM", left, ("flag",))


def backsolve_tokens(routine, model):
    """(tokens, index names) of a backsolve: the variable := its formula."""
    def left(w, s, loops):
        if not s.kw["target"].args[0].startswith("v"):
            raise Untranslatable("a backsolve stores a variable")
        return w.value(s.kw["target"])[0], s.kw["value"]
    return _statement(routine, model, "BEQ", "EEQ", left, ("store",), _target_order)


def _product_variables(value, own):
    """The variables of a product update's change, `C * (v1 / 100 + v2 / 100 ...)` or
    `(C * v) / 100` with C the updated coefficient; None for another form."""
    def bare(n):
        while n.kind == "paren":
            n = n.args[0]
        return n

    def is_own(n):
        return n.kind == "array" and n.args[0] == own

    def percents(n):
        n = bare(n)
        if n.kind == "bin" and n.args[0] == "+":
            left, right = percents(n.args[1]), percents(n.args[2])
            return None if left is None or right is None else left + right
        if n.kind == "bin" and n.args[0] == "/" and bare(n.args[2]).kind == "num" and float(bare(n.args[2]).args[0]) == 100:
            v = bare(n.args[1])
            return [v] if v.kind == "array" and v.args[0].startswith("v") else None
        return None

    n = bare(value)
    if n.kind == "bin" and n.args[0] == "*" and is_own(bare(n.args[1])):
        return percents(n.args[2])
    if n.kind == "bin" and n.args[0] == "/":
        product = bare(n.args[1])
        if product.kind == "bin" and product.args[0] == "*" and is_own(bare(product.args[1])):
            return percents(ormasim_body.Node("bin", "/", product.args[2], n.args[2]))
    return None


def update_tokens(routine, model):
    """(tokens, index names) of an update as the source states it: a product update
    C = v1 * v2 ... (the percentage changes it multiplies), a change update C = its change."""
    number = routine.keys["coefficient"][1:]

    def left(w, s, loops):
        target = s.kw["target"]
        if target.args[0] != "u" + number:
            raise Untranslatable("an update stores its own change array")
        lhs = w.reference("c", int(number), target.args[1])
        if routine.keys.get("update", "p") != "p":
            return lhs, s.kw["value"]
        variables = _product_variables(s.kw["value"], "c" + number)
        if not variables:
            raise Untranslatable("a product update that is not C * (v / 100 + ...)")
        rhs = []
        for v in variables:
            rhs += ([{"op": "*"}] if rhs else []) + w.value(v)[0]
        return lhs, rhs

    return _statement(routine, model, "BUD", "EUD", left, ("store",), _target_order)


def submatrix_tokens(routine, model, variable):
    """(tokens, index names) of a submatrix: rows inside loops, each row's terms (their column
    the variable's component) inside loops of their own, which sum."""
    w = Writer(model)
    entry = model.array("v", variable)

    def column(col):
        if col.kind == "call" and col.args[0] == "comp":
            return w.arguments(entry, col.args[1])
        if col.kind == "num" and int(col.args[0]) == 1 and not entry.get("args"):
            return []
        raise Untranslatable("a term's column is not comp(...)")

    def terms(stmts):
        out = []
        for s in stmts:
            if s.kind == "let":
                w.enter_let(s)
                continue
            if s.kind == "term":
                tokens = w.operand(s.kw["value"], 5) + [{"op": "*"}, {"variable": entry["name"]}]
                tokens += column(s.kw["col"])
                if s.kw["sign"] == "-":
                    tokens = [{"op": "VN"}, {"op": "("}] + tokens + [{"op": ")"}]
            elif s.kind == "loop":
                inner = s.kw["body"]
                tokens = w.summed("VSUM", s.kw["index"], s.kw["setno"], None, lambda: terms(inner))
            else:
                raise Untranslatable("a %s among a row's terms" % s.kind)
            out += ([{"op": "V+"}] if out else []) + tokens
        return out

    stmts = ormasim_body.parse_body(routine.body)
    quantifiers = []
    while len(stmts) == 1 and stmts[0].kind == "loop" and any(_holds_row(s) for s in stmts[0].kw["body"]):
        quantifiers.append((stmts[0].kw["index"], stmts[0].kw["setno"]))
        stmts = stmts[0].kw["body"]
    if not stmts or stmts[-1].kind != "row" or any(s.kind == "row" for s in stmts[:-1]):
        raise Untranslatable("the body is not loops around one row")
    head = [{"op": "BEQ"}] + w.quantifiers(quantifiers)
    return head + terms(stmts[:-1]) + [{"op": "EALL"}] * len(quantifiers) + [{"op": "EEQ"}], w.indices


def _holds_row(s):
    return s.kind == "row" or (s.kind == "loop" and any(_holds_row(t) for t in s.kw["body"]))


STATEMENT_TOKENS = {"formula": formula_tokens, "condensation": formula_tokens, "assertion": assertion_tokens,
                    "set_formula": set_formula_tokens, "update": update_tokens}
