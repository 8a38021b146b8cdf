"""The stored expressions (the description source's "tokens") of the routines whose arithmetic
the run can refuse, written from their table bodies: a formula as its statement
(quantifiers over its loops, its left-hand side, ":=", its right-hand side), a submatrix as the
equation's term (quantifiers over its rows, the coefficient times the variable, summed over the
loops inside a row). The arithmetic-error report prints them and names what they read."""

import ormasim_body


class Untranslatable(Exception):
    pass


OPERATORS = {"+": "R+", "-": "R-", "*": "*", "/": "/"}
COMPARISONS = {"==": "EQ", "!=": "NE", "<": "LT", "<=": "LE", ">": "GT", ">=": "GE"}
LOGIC = {"&&": "AND", "||": "OR"}
DIVISIONS = {"div_zz", "div_nz", "div_none", "div_both", "div"}
TRANSPARENT = {"float", "dble"}
# Binding strength: a sum or difference 4, a product or quotient 5, a negation 6, an operand 7;
# comparisons and logic below them.
STRENGTH = {"||": 1, "&&": 2, "cmp": 3, "+": 4, "-": 4, "*": 5, "/": 5}


def real_text(text):
    v = float(text)
    return str(int(v)) if v == int(v) and abs(v) < 1e15 else text


class Model:
    """What the tokens name: sets by number (their SET statements in order), coefficients and
    variables by number, and their argument sets."""

    def __init__(self, data):
        self.sets = [s["set"] for s in data.get("statements", []) if "set" in s]
        self.coefficients = data.get("coefficients", [])
        self.variables = data.get("variables", [])

    def set_name(self, number):
        if number < 1 or number > len(self.sets):
            raise Untranslatable("set s%d is not in the source" % number)
        return self.sets[number - 1]["name"]

    def element(self, set_name, position):
        for s in self.sets:
            if s["name"].lower() == set_name.lower() and isinstance(s.get("elements"), list):
                elements = s["elements"]
                if 1 <= position <= len(elements):
                    e = elements[position - 1]
                    return e["name"] if isinstance(e, dict) else e
        raise Untranslatable("element %d of set %s is not listed" % (position, set_name))

    def array(self, letter, number):
        table = self.coefficients if letter == "c" else self.variables
        if letter not in ("c", "v") or number < 1 or number > len(table):
            raise Untranslatable("%s%05d is not in the source" % (letter, number))
        return table[number - 1]


class Writer:
    def __init__(self, model):
        self.model = model
        self.loop_sets = {}  # index name -> set name of the loops and sums open
        self.indices = []    # every index name used, in order of use

    def index(self, name):
        if name not in self.indices:
            self.indices.append(name)
        return {"index": name}

    def arguments(self, entry, args):
        """The tokens of an array's arguments: an index (a subset's position map is the
        index itself), a listed element by its position, a mapping applied to an index."""
        sets = entry.get("args", [])
        if len(args) != len(sets):
            raise Untranslatable("%s takes %d arguments" % (entry["name"], len(sets)))
        out = []
        for a, set_name in zip(args, sets):
            while a.kind == "map":
                a = a.args[1]
            if a.kind == "name":
                out.append(self.index(a.args[0]))
            elif a.kind == "num":
                out.append({"element": self.model.element(set_name, int(a.args[0])), "set": set_name})
            elif a.kind == "array" and a.args[0].startswith("c"):
                mapping = self.model.array("c", int(a.args[0][1:]))
                out.append({"mapping": mapping["name"]})
                out += self.arguments(mapping, a.args[1])
            else:
                raise Untranslatable("an argument of %s" % entry["name"])
        return out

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
            letter, number = n.args[0][0], int(n.args[0][1:])
            entry = self.model.array(letter, number)
            key = "coefficient" if letter == "c" else "variable"
            return [{key: entry["name"]}] + self.arguments(entry, n.args[1]), 7
        if n.kind == "name":
            # an index as a value: its position in its set
            if n.args[0] not in self.loop_sets:
                raise Untranslatable("name %s" % n.args[0])
            return [{"position": True}, self.index(n.args[0]), {"set": self.loop_sets[n.args[0]]}], 7
        if n.kind == "neg":
            return [{"op": "RN"}] + self.operand(n.args[0], 6), 6
        if n.kind == "bin":
            return self.binary(n.args[0], n.args[1], n.args[2])
        if n.kind == "cmp":
            return self.binary(n.args[0], n.args[1], n.args[2])[0], 3
        if n.kind == "logic":
            return self.binary(n.args[0], n.args[1], n.args[2])
        if n.kind == "not":
            return [{"op": "NOT"}] + self.operand(n.args[0], 3), 3
        if n.kind == "sum" and not n.kw.get("count"):
            index, setno, cond, body = n.args
            return self.summed("RSUM", index, setno, cond, lambda: self.value(body)[0]), 7
        if n.kind == "call":
            name, args = n.args
            if name in DIVISIONS:
                return self.binary("/", args[0], args[1])
            if name in TRANSPARENT:
                return self.value(args[0])
            if name in ("log", "abs"):
                function = "LOGE" if name == "log" else "ABS"
                return ([{"function": function}, {"op": "("}, {"op": "BFARG"}] + self.value(args[0])[0] +
                        [{"op": "EFARG"}, {"op": ")"}]), 7
        raise Untranslatable("a %s" % (n.args[0] if n.kind == "call" else n.kind))

    def summed(self, op, index, setno, cond, body):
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


def _lhs_indices(target):
    out = []
    for a in target.args[1]:
        while a.kind == "map":
            a = a.args[1]
        if a.kind == "name":
            out.append(a.args[0])
    return out


def formula_tokens(routine, model):
    """(tokens, index names) of a formula whose body is loops around one store."""
    stmts = ormasim_body.parse_body(routine.body)
    loops = []
    while len(stmts) == 1 and stmts[0].kind == "loop":
        loops.append((stmts[0].kw["index"], stmts[0].kw["setno"]))
        stmts = stmts[0].kw["body"]
    # A condition around the store is that of the quantifiers, after the last of them.
    condition = None
    if len(stmts) == 1 and stmts[0].kind == "when" and loops:
        condition = stmts[0].kw["cond"]
        stmts = stmts[0].kw["body"]
    if len(stmts) != 1 or stmts[0].kind != "store":
        raise Untranslatable("the body is not loops around one store")
    store = stmts[0]
    # The quantifiers in the order of the left-hand side's indices, as the statement names them.
    order = _lhs_indices(store.kw["target"])
    loops.sort(key=lambda lp: order.index(lp[0]) if lp[0] in order else len(order))
    w = Writer(model)
    tokens = [{"op": "BFM"}] + w.quantifiers(loops)
    if condition is not None:
        tokens += [{"op": "BCOND"}] + w.value(condition)[0] + [{"op": "ECOND"}]
    tokens += w.value(store.kw["target"])[0] + [{"op": ":="}]
    return tokens + w.value(store.kw["value"])[0] + [{"op": "EFM"}], w.indices


def submatrix_tokens(routine, model, variable):
    """(tokens, index names) of a submatrix: rows inside loops, each row's terms (their column
    the variable's component) inside loops of their own, which sum."""
    w = Writer(model)
    entry = model.array("v", variable)

    def terms(stmts):
        out = []
        for s in stmts:
            if s.kind == "term":
                if s.kw["col"].kind != "call" or s.kw["col"].args[0] != "comp":
                    raise Untranslatable("a term's column is not comp(...)")
                value = s.kw["value"]
                tokens = w.operand(value, 5) + [{"op": "*"}, {"variable": entry["name"]}]
                tokens += w.arguments(entry, s.kw["col"].args[1])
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
    return head + terms(stmts[:-1]) + [{"op": "EEQ"}], w.indices


def _holds_row(s):
    return s.kind == "row" or (s.kind == "loop" and any(_holds_row(t) for t in s.kw["body"]))


def refusing(routine):
    """A routine whose arithmetic can be refused: a formula whose division has a forbidden
    case, a submatrix that divides without a default or takes a logarithm."""
    if routine.body is None:
        return False
    if routine.kind == "formula":
        return "forbid" in routine.keys
    if routine.kind == "submatrix":
        text = "\n".join(t for _, t, _, _ in routine.body.body_lines)
        return "div_none(" in text or "log(" in text
    return False
