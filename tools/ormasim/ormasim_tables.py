"""The table files: lines, blocks and the model of sequencers and routines they describe."""

import os
import re


class TableError(Exception):
    def __init__(self, path, line, message):
        super().__init__("%s:%d: %s" % (path, line, message))
        self.path = path
        self.line = line
        self.message = message


class Line:
    """`keyword positional... key=value...` with where it stands."""

    def __init__(self, keyword, args, keys, path, line, comment):
        self.keyword = keyword
        self.args = args
        self.keys = keys
        self.path = path
        self.line = line
        self.comment = comment

    def where(self):
        return "%s:%d" % (self.path, self.line)


class Block:
    def __init__(self, head, indent):
        self.head = head          # the opening Line: keyword is the block kind, args[0] its name
        self.indent = indent
        self.items = []           # Lines and Blocks in order
        self.totals = []          # (text, Line) of `# total:` comments inside the block
        self.body_lines = None    # for a body block: [(indent, text, path, line)]

    @property
    def kind(self):
        return self.head.keyword

    @property
    def name(self):
        return self.head.args[0] if self.head.args else ""

    def where(self):
        return self.head.where()


class Table:
    def __init__(self, path, blocks):
        self.path = path
        self.name = os.path.splitext(os.path.basename(path))[0]
        self.blocks = blocks


def _split_comment(text):
    """The text before a `#` outside a quoted text, and the comment after it."""
    quoted = False
    for i, ch in enumerate(text):
        if ch == '"':
            quoted = not quoted
        elif ch == "#" and not quoted:
            return text[:i], text[i + 1:]
    return text, None


def tokens(text, path, line):
    """Blank-separated tokens; a double-quoted text (with "" for a quote) is one token."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        if text[i] == " ":
            i += 1
            continue
        start = i
        buf = []
        while i < n and text[i] != " ":
            if text[i] == '"':
                i += 1
                while True:
                    if i >= n:
                        raise TableError(path, line, "unterminated text")
                    if text[i] == '"':
                        if i + 1 < n and text[i + 1] == '"':
                            buf.append('"')
                            i += 2
                            continue
                        i += 1
                        break
                    buf.append(text[i])
                    i += 1
                buf.append("\0")  # marks a quoted part, stripped below
            else:
                buf.append(text[i])
                i += 1
        out.append(("".join(buf), text[start:i]))
    return out


def parse_line(text, path, line, comment):
    toks = tokens(text, path, line)
    keyword = toks[0][0]
    args = []
    keys = {}
    for value, raw in toks[1:]:
        if "=" in raw and not raw.startswith('"'):
            k, _, v = value.partition("=")
            if not re.fullmatch(r"[a-z_][a-z0-9_]*", k):
                raise TableError(path, line, "bad key %r" % k)
            if k in keys:
                raise TableError(path, line, "key %s given twice" % k)
            keys[k] = v.replace("\0", "")
        else:
            args.append(value.replace("\0", ""))
    return Line(keyword, args, keys, path, line, comment)


def parse_file(path):
    """The blocks of one table file; blocks nest by `end` at the same indentation."""
    with open(path, encoding="utf-8") as f:
        raw_lines = f.read().split("\n")
    top = []
    stack = []
    for number, raw in enumerate(raw_lines, start=1):
        if raw.rstrip() == "" and not (stack and stack[-1].body_lines is not None):
            continue
        if "\t" in raw:
            raise TableError(path, number, "tab character (indent with two blanks per level)")
        if stack and stack[-1].body_lines is not None:
            body = stack[-1]
            indent = len(raw) - len(raw.lstrip(" "))
            text, comment = _split_comment(raw.strip())
            if text.strip() == "end" and indent == body.indent:
                stack.pop()
                continue
            if text.strip():
                body.body_lines.append((indent, text.rstrip(), path, number))
            continue
        text, comment = _split_comment(raw)
        indent = len(text) - len(text.lstrip(" "))
        if text.strip() == "":
            c = (comment or "").strip()
            if stack and c.startswith("total:"):
                stack[-1].totals.append((c[len("total:"):].strip(), Line("total", [], {}, path, number, c)))
            continue
        expected = 2 * len(stack)
        if text.strip() == "end" and stack:
            expected = stack[-1].indent
        if indent != expected:
            raise TableError(path, number, "indented %d blanks, expected %d" % (indent, expected))
        ln = parse_line(text.strip(), path, number, comment)
        if ln.keyword == "end":
            if not stack:
                raise TableError(path, number, "end without a block")
            if ln.args or ln.keys:
                raise TableError(path, number, "end takes nothing")
            stack.pop()
            continue
        if ln.keyword in ("sequencer", "routine", "equation", "body"):
            b = Block(ln, indent)
            if ln.keyword == "body":
                b.body_lines = []
            if stack:
                stack[-1].items.append(b)
            else:
                top.append(b)
            if ln.keyword in ("sequencer", "routine") and stack:
                raise TableError(path, number, "a %s block inside a block" % ln.keyword)
            if ln.keyword == "equation" and (not stack or stack[-1].kind != "sequencer"):
                raise TableError(path, number, "an equation block outside a sequencer")
            if ln.keyword == "body" and (not stack or stack[-1].kind != "routine"):
                raise TableError(path, number, "a body block outside a routine")
            stack.append(b)
            continue
        if not stack:
            raise TableError(path, number, "%r outside a block" % ln.keyword)
        c = (comment or "").strip()
        if c.startswith("total:"):
            stack[-1].totals.append((c[len("total:"):].strip(), ln))
        stack[-1].items.append(ln)
    if stack:
        b = stack[-1]
        raise TableError(path, b.head.line, "%s %s has no end" % (b.kind, b.name))
    return Table(path, top)


# ---- The model the blocks describe --------------------------------------------------------

SEQUENCER_KINDS = ("statements", "condensation", "equations", "backsolves", "updates", "empty")
ROUTINE_KINDS = ("assertion", "set_formula", "formula", "condensation", "submatrix", "backsolve", "update")


def number_of(text, prefix, path, line, what):
    m = re.fullmatch(prefix + r"(\d{5})", text or "")
    if not m:
        raise TableError(path, line, "%s %r is not %sNNNNN" % (what, text, prefix))
    return int(m.group(1))


def as_int(text, path, line, what):
    if text is None or not re.fullmatch(r"-?\d+", text):
        raise TableError(path, line, "%s %r is not an integer" % (what, text))
    return int(text)


def as_bool(text, path, line, what):
    if text in (None, "no"):
        return False
    if text == "yes":
        return True
    raise TableError(path, line, "%s %r is not yes or no" % (what, text))


def as_list(text):
    return [t for t in (text or "").split(",") if t]


class Step:
    """One line of a sequencer (or of an equation in it)."""

    def __init__(self, line, equation=None):
        self.line = line
        self.keyword = line.keyword
        self.equation = equation


class Equation:
    def __init__(self, block):
        h = block.head
        self.block = block
        self.name = block.name
        self.keys = h.keys
        self.steps = [Step(ln, self) for ln in block.items if isinstance(ln, Line)]
        for it in block.items:
            if isinstance(it, Block):
                raise TableError(it.head.path, it.head.line, "a block inside an equation")


class Sequencer:
    def __init__(self, block, table):
        h = block.head
        self.block = block
        self.table = table
        self.number = number_of(block.name, "m", h.path, h.line, "sequencer")
        self.kind = h.keys.get("kind")
        if self.kind not in SEQUENCER_KINDS:
            raise TableError(h.path, h.line, "sequencer kind %r (one of %s)" % (self.kind, ", ".join(SEQUENCER_KINDS)))
        self.items = []  # Steps and Equations in order
        for it in block.items:
            if isinstance(it, Block):
                if it.kind != "equation":
                    raise TableError(it.head.path, it.head.line, "a %s block inside a sequencer" % it.kind)
                self.items.append(Equation(it))
            else:
                self.items.append(Step(it))

    @property
    def name(self):
        return "m%05d" % self.number

    def steps(self):
        """Every step, those of the equations included, in call order."""
        for it in self.items:
            if isinstance(it, Equation):
                yield from it.steps
            else:
                yield it

    def equations(self):
        return [it for it in self.items if isinstance(it, Equation)]


class Routine:
    def __init__(self, block, table):
        h = block.head
        self.block = block
        self.table = table
        self.number = number_of(block.name, "s", h.path, h.line, "routine")
        self.kind = h.keys.get("kind")
        if self.kind not in ROUTINE_KINDS:
            raise TableError(h.path, h.line, "routine kind %r (one of %s)" % (self.kind, ", ".join(ROUTINE_KINDS)))
        self.keys = dict(h.keys)
        self.inputs = as_list(h.keys.get("inputs"))
        self.inputs_line = h
        self.body = None
        self.other = []
        for it in block.items:
            if isinstance(it, Block):
                if it.kind != "body":
                    raise TableError(it.head.path, it.head.line, "a %s block inside a routine" % it.kind)
                if self.body is not None:
                    raise TableError(it.head.path, it.head.line, "a second body")
                self.body = it
            elif it.keyword == "inputs":
                if "inputs" in h.keys or self.inputs_line is not h:
                    raise TableError(it.path, it.line, "inputs given twice")
                self.inputs = [x for a in it.args for x in as_list(a)]
                self.inputs_line = it
            else:
                self.other.append(it)

    @property
    def name(self):
        return "s%05d" % self.number

    def where(self):
        return self.block.where()

    def int_key(self, key, default=None):
        v = self.keys.get(key)
        if v is None:
            return default
        return as_int(v, self.block.head.path, self.block.head.line, key)


def model_of(tables):
    """Sequencers and routines of all tables, each with its table."""
    sequencers = []
    routines = []
    for t in tables:
        for b in t.blocks:
            if b.kind == "sequencer":
                sequencers.append(Sequencer(b, t))
            elif b.kind == "routine":
                routines.append(Routine(b, t))
            else:
                raise TableError(b.head.path, b.head.line, "a %s block at the top" % b.kind)
    return sequencers, routines
