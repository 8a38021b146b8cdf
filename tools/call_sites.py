"""The calls of a family of routines in the C++ sources of lib/, with the literal value of
each argument that matters, followed through the routines that pass an argument of their own
on (a wrapper, a lambda, a member called through its base class).

A family is a table of routines, each with its form: for every field, the argument that holds
it ('arg', position) or a fixed value ('lit', value). The field `follow` names is the one
followed to callers: when a routine passes its own parameter on as that field, the routine
becomes a member of the family and its calls are read in turn. An argument is read as a
literal, the leading literal of a concatenation ("E-x " + name), a named constant of the
routine or of its file, the last text assigned to a variable before the call, the literals of
a range-for over a list or of a brace list passed on, or a table's field that the family
names; anything else is a fault that names the line.
"""

import functools
import re

DECLARATION = re.compile(r'\s*(?:[\w:<>,&*\[\]]+\s+)+')
NOT_A_TYPE = {'return', 'else', 'do', 'case', 'throw'}
NOT_A_FUNCTION = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'defined'}
DEFINITION = re.compile(r'\b(\w+)\s*\(((?:[^()]|\([^()]*\))*)\)\s*(?:const\s*)?(?:noexcept\s*)?\{')
LAMBDA = re.compile(r'\b(\w+)\s*=\s*\[[^\]]*\]\s*\(([^()]*)\)\s*(?:->\s*[\w:]+\s*)?\{')
STRING = re.compile(r'"(?:[^"\\]|\\.)*"')
LITERAL = re.compile(r'R"([^(]*)\((?:.|\n)*?\)\1"|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)+\'')
COMMENT = re.compile(r'//[^\n]*|/\*(?:.|\n)*?\*/')
# A text argument whose value begins with a literal: "E-x", "E-x " + name, std::string("E-x") + ...
LEADING = re.compile(r'(?:(?:std::string|m_str::str|std::string_view)\s*\(\s*)?("(?:[^"\\]|\\.)*")(?:\s*\)?\s*\+.*)?\)?',
                     re.S)

# Calls that pass a text on unchanged in its words: a trim, a copy, a blank-filled copy.
PASSED_THROUGH = re.compile(r'(?:fixed::trim|fixed::make|std::string|std::string_view|m_str::str)\((.*?)(?:,\s*[\w:]+)?\)',
                            re.S)

# A choice between two literals: cond ? "a" : "b".
CHOICE = re.compile(r'[^?"]*\?\s*("(?:[^"\\]|\\.)*")\s*:\s*("(?:[^"\\]|\\.)*")')
# A choice between two named values: cond ? termination::a : termination::b.
NAMED_CHOICE = re.compile(r'[^?"]*\?\s*([\w:]+)\s*:\s*([\w:]+)')


def unquote(text):
    return bytes(text[1:-1], 'utf-8').decode('unicode_escape')


def without_comments(text):
    """The text with its comments blanked (lines kept), literals untouched."""
    out, i = [], 0
    for m in re.finditer(LITERAL.pattern + '|' + COMMENT.pattern, text):
        out.append(text[i:m.start()])
        piece = m.group(0)
        out.append(re.sub(r'[^\n]', ' ', piece) if piece.startswith('/') else piece)
        i = m.end()
    return ''.join(out) + text[i:]


def closing(text, start, opening='(', ending=')'):
    """The position behind the bracket that closes the one at `start`."""
    depth, i = 0, start
    while i < len(text):
        c = text[i]
        if c in '"\'R' and (m := LITERAL.match(text, i)):
            i = m.end() - 1
        elif c == opening:
            depth += 1
        elif c == ending:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    raise ValueError('unbalanced')


def arguments(text, start):
    """The argument texts of the call whose "(" stands at `start`."""
    end = closing(text, start)
    args, depth, begin, i = [], 0, start + 1, start + 1
    while i < end - 1:
        c = text[i]
        if c in '"\'R' and (m := LITERAL.match(text, i)):
            i = m.end() - 1
        elif c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        elif c == ',' and depth == 0:
            args.append(text[begin:i].strip())
            begin = i + 1
        i += 1
    args.append(text[begin:end - 1].strip())
    return [a for a in args if a]


def parameters(text):
    """(names, default argument texts) of a parameter list, in order."""
    names, defaults = [], []
    for p in arguments('(' + text + ')', 0):
        declared, _, default = p.partition('=')
        m = re.search(r'(\w+)\s*(?:\[\])?$', declared.strip())
        names.append(m.group(1) if m else '')
        defaults.append(default.strip() or None)
    return names, defaults


def functions(text):
    """(name, parameter names, body start, body end, defaults, is a lambda) of each function and
    lambda."""
    found = []
    for form in (DEFINITION, LAMBDA):
        for m in form.finditer(text):
            if m.group(1) in NOT_A_FUNCTION:
                continue
            try:
                names, defaults = parameters(m.group(2))
                found.append((m.group(1), names, m.end() - 1, closing(text, m.end() - 1, '{', '}'), defaults,
                              form is LAMBDA))
            except ValueError:
                continue
    return found


def enclosing(defs, pos):
    inside = [d for d in defs if d[2] < pos < d[3]]
    return max(inside, key=lambda d: d[2]) if inside else None


class listing:
    def __init__(self, root, family, follow, values=None, tables=None, skip=(), folders=('lib',), unread=None):
        self.root = root
        self.unread = unread  # the value of a field no call site gives literally, or None: a fault
        self.family, self.follow = family, follow
        self.values = values or {}  # argument texts with a fixed meaning ('c' -> text, a constant's name)
        self.tables = tables or {}  # argument texts naming a table: [(pattern, file)] of its literals
        self.skip = set(skip)  # the routines whose own calls of the family are not read
        self.files = {p.relative_to(root).as_posix(): without_comments(p.read_text())
                      for folder in folders for p in sorted((root / folder).rglob('*')) if p.suffix in ('.cpp', '.h')}
        self.defs = {name: functions(text) for name, text in self.files.items()}
        self.found, self.faults = [], []

    def line(self, name, pos):
        return f'{name}:{self.files[name].count(chr(10), 0, pos) + 1}'

    def value(self, field, args, defaults):
        """A field of a call: a literal, or ('name', the argument's text)."""
        how, what = field
        if how == 'lit':
            return what
        if how == 'list':  # a brace list of literals
            return [unquote(s) for s in STRING.findall(args[what])] if what < len(args) else None
        if what < len(args):
            arg = args[what]
        elif what < len(defaults) and defaults[what] is not None:
            arg = defaults[what]  # the called routine's default argument
        else:
            return None
        if arg in self.values:
            return self.values[arg]
        while m := PASSED_THROUGH.fullmatch(arg):
            arg = m.group(1).strip()
        if m := LEADING.fullmatch(arg):
            return unquote(m.group(1))
        if m := CHOICE.fullmatch(arg):
            return [unquote(m.group(1)), unquote(m.group(2))]
        if (m := NAMED_CHOICE.fullmatch(arg)) and m.group(1) in self.values and m.group(2) in self.values:
            return [self.values[m.group(1)], self.values[m.group(2)]]
        if arg.isdigit():
            return arg
        return ('name', arg)

    def sources(self, name, pos, ident, d, since=0):
        """What an identifier stands for at a call: literals, or ('arg', i) / ('list', i) of
        the enclosing routine's parameters; None when this listing cannot tell."""
        text = self.files[name]
        if ident in self.tables:
            return [('lit', p) for form, source in self.tables[ident]
                    for p in re.findall(form, self.files.get(source, ''), re.M)]
        if ident.endswith('.text'):  # the text of a routine's call-trace label
            label = list(re.finditer(r'routine_name\s+' + re.escape(ident[:-len('.text')]) + r'\s*\{\s*("[^"]*")',
                                     text[d[2] if d else 0:pos]))
            return [('lit', unquote(label[-1].group(1)))] if label else None
        params, body = (d[1], d[2]) if d else ([], 0)
        before = text[body:pos]
        loop = list(re.finditer(r'for\s*\((?:[^:;()]|::)*\b' + re.escape(ident) + r'\s*:\s*(\{[^}]*\}|\w+)\s*\)', before))
        if loop:
            source = loop[-1].group(1)
            if source.startswith('{'):
                return [('lit', unquote(s)) for s in STRING.findall(source)]
            return [('list', params.index(source))] if source in params else None
        name_ = re.escape(ident)
        # The texts assigned since the routine's previous call: each may be the one it stops with.
        region = text[max(body, since):pos]
        stops = list(re.finditer(r'\b(?:' + '|'.join(re.escape(r.split('::')[-1]) for r in self.family) + r')\s*\(', region))
        if stops:  # a text assigned before the family's last call there was taken by that call
            region = region[stops[-1].end():]
        assigned = list(re.finditer(r'(?:\b' + name_ + r'\s*=(?!=)|\bassign\(\s*' + name_ + r'\s*,)\s*([^;]*?)\)?\s*;',
                                    region))
        if assigned:
            given = [a.group(1).strip() for a in assigned]
            if all(LEADING.fullmatch(g) for g in given):
                return [('lit', unquote(LEADING.fullmatch(g).group(1))) for g in given]
            if len(given) == 1 and (m := CHOICE.fullmatch(given[0])):
                return [('lit', unquote(m.group(1))), ('lit', unquote(m.group(2)))]
            if given[-1] in params:
                return [('arg', params.index(given[-1]))]
            return None
        if ident in params:
            return [('arg', params.index(ident))]
        constant = list(re.finditer(r'\b' + name_ + r'\s*=\s*("(?:[^"\\]|\\.)*")\s*;', text[:pos]))
        if constant:
            return [('lit', unquote(constant[-1].group(1)))]
        for header in re.findall(r'#include "([^"]+)"', text):  # a constant of a header of its own folder
            if header.split('/')[0] == name.split('/')[-2]:
                found = re.findall(r'\b' + name_ + r'\s*=\s*("(?:[^"\\]|\\.)*")\s*;', self.files.get('lib/' + header, ''))
                if found:
                    return [('lit', unquote(found[-1]))]
        return None

    def visit(self, routine, forms, scope, home=None):
        """Each call of `routine` in the files of `scope`, read by each of its forms (with the
        routine's default arguments); the wrappers found are returned."""
        wrappers = []
        base = routine in self.family
        short = routine.split('::')[-1]
        call = re.compile(r'(?<![\w:~])' + re.escape(routine) + r'\s*\(' if base else
                          r'(?:(?<=[.>])|(?<=\w::)|(?<![\w:.>~]))' + short + r'\s*\(')
        for place in scope:
            name, (lo, hi) = place if isinstance(place, tuple) else (place, (0, None))
            text = self.files[name]
            if not base and name != home and any(d[0] == short for d in self.defs[name]):
                continue  # the file's own routine of that name
            since = 0
            for m in call.finditer(text, lo, hi if hi is not None else len(text)):
                d = enclosing(self.defs[name], m.start())
                prefix = re.sub(r'(?:\w+::)+$', '', text[text.rfind('\n', 0, m.start()) + 1:m.start()])
                if DECLARATION.fullmatch(prefix) and prefix.split()[-1] not in NOT_A_TYPE:
                    continue  # a declaration or definition, not a call
                if d is not None and (d[0] in self.skip or d[0] == short):
                    continue  # the family's own calls of each other
                args = arguments(text, m.end() - 1)
                for form, defaults in forms:
                    fields = {k: self.value(v, args, defaults) for k, v in form.items()}
                    self.read_call(name, m.start(), d, base, fields, wrappers, since)
                since = m.end()
        return wrappers

    def read_call(self, name, pos, d, base, fields, wrappers, since):
        where = self.line(name, pos)
        resolved = {}
        for k, v in fields.items():
            if isinstance(v, tuple):
                s = self.sources(name, pos, v[1], d, since)
                if s is None and k == self.follow and not base:
                    return  # another routine of the same name
                if s is None and self.unread is not None:
                    s = [('lit', self.unread)]
                if s is None:
                    self.faults.append(f'{where}: a {k} this listing cannot follow')
                    return
                resolved[k] = s
            elif v is None:
                if base:
                    self.faults.append(f'{where}: a call without its {k}')
                return
            else:
                resolved[k] = [('lit', p) for p in (v if isinstance(v, list) else [v])]
        if not base and not all(how == 'lit' or (how in ('arg', 'list') and d) for how, _ in resolved[self.follow]):
            return
        passed = [k for k, s in resolved.items() if any(how != 'lit' for how, _ in s)]
        if not passed:
            for combo in self.combinations(resolved):
                self.found.append((combo, where))
            return
        if any(len(s) != 1 for s in resolved.values()) and self.unread is None:
            self.faults.append(f'{where}: several values passed on with the {self.follow}')
            return
        home = self.home(name, d)
        for combo in self.combinations({k: [(how, what) for how, what in s] for k, s in resolved.items()},
                                       keep_form=True):
            wrappers.append((d[0], combo, home, self.declared_defaults(name, d)))

    def declared_defaults(self, name, d):
        """The default arguments of routine `d` of file `name`: its definition's, and where that
        gives none, those of its declaration in the file or its header (a member defined
        outside its class)."""
        defaults = list(d[4])
        if all(x is not None for x in defaults):
            return tuple(defaults)
        declaration = re.compile(r'\b' + re.escape(d[0]) + r'\s*\(((?:[^()]|\([^()]*\))*)\)\s*(?:const\s*)?(?:noexcept\s*)?;')
        for text in (self.files[name], self.files.get(name.rsplit('.', 1)[0] + '.h', '')):
            for m in declaration.finditer(text):
                prefix = re.sub(r'\[\[\w+\]\]\s*', '', text[text.rfind('\n', 0, m.start()) + 1:m.start()])
                if not DECLARATION.fullmatch(prefix) or prefix.split()[-1] in NOT_A_TYPE:
                    continue  # a call, not a declaration
                try:
                    _, declared = parameters(m.group(1))
                except ValueError:
                    continue
                if len(declared) == len(defaults):
                    defaults = [a if a is not None else b for a, b in zip(defaults, declared)]
        return tuple(defaults)

    @staticmethod
    def combinations(resolved, keep_form=False):
        out = [{}]
        for k, s in resolved.items():
            out = [c | {k: (how, what) if keep_form else what} for c in out for how, what in s]
        return out

    @functools.cache
    def anonymous_namespaces(self, name):
        """The (start, end) of each unnamed namespace of a file."""
        text = self.files[name]
        return [(m.end() - 1, closing(text, m.end() - 1, '{', '}')) for m in re.finditer(r'\bnamespace\s*\{', text)]

    def home(self, name, d):
        """Where the calls of the routine `d` of file `name` stand: the file for a routine seen
        only there (in an unnamed namespace, or static), as (file, (start, end)), the routine
        around it for a lambda, else the file name (its callers are those of its header)."""
        text, body = self.files[name], d[2]
        if d[5]:
            around = enclosing([e for e in self.defs[name] if e is not d], body)
            return (name, (around[2], around[3]) if around else (0, len(text)))
        head = text[text.rfind('\n', 0, text.rfind(')', 0, body)) + 1:body]
        if any(a < body < b for a, b in self.anonymous_namespaces(name)) or re.match(r'\s*static\b', head):
            return (name, (0, len(text)))
        return name

    @functools.cache
    def callers_scope(self, home, routine=None):
        """The files that may call `routine` of `home`: those that include its header (the file's
        own, or the header of its folder that declares the routine when its own does not), or the
        header of a base class its header derives from (a caller holding the base)."""
        headers = [home.rsplit('.', 1)[0] + '.h']
        declares = re.compile(r'\b' + re.escape(routine or '') + r'\s*\(')
        if routine and not declares.search(self.files.get(headers[0], '')):
            folder = home.rsplit('/', 1)[0] + '/'
            headers += [n for n, t in self.files.items() if n.endswith('.h') and n.startswith(folder)
                        and '/' not in n[len(folder):] and declares.search(t)]
        for base in re.findall(r'\bclass\s+\w+\s*(?:final\s*)?:\s*public\s+(?:\w+::)*(\w+)', self.files.get(headers[0], '')):
            headers += [n for n, t in self.files.items() if n.endswith('.h') and re.search(r'\bclass\s+' + base + r'\b\s*\{', t)]
        includes = {'"' + h.removeprefix('lib/') + '"' for h in headers}
        def reaches(n, t):  # the file or its own header includes one of them
            return any(i in t or i in self.files.get(n.rsplit('.', 1)[0] + '.h', '') for i in includes)
        return [n for n, t in self.files.items() if n == home or reaches(n, t)]

    def run(self):
        """The calls found, as ({field: value}, file:line), and the faults."""
        # The forms of each routine to read, by (routine, file that defines it), a round at a time.
        # A family routine's form may give its default arguments ('defaults': texts by position).
        work = {(r, None): [({k: v for k, v in f.items() if k != 'defaults'}, tuple(f.get('defaults', ())))]
                for r, f in self.family.items()}
        done = set()
        while work:
            found = {}
            for (routine, home), forms in work.items():
                if home is None:
                    scope = list(self.files)
                elif isinstance(home, tuple):  # a routine of one file, or of one routine's body
                    scope = [home]
                else:
                    scope = self.callers_scope(home, routine)
                home_file = home[0] if isinstance(home, tuple) else home
                for wrapper, derived, defined, defaults in self.visit(routine, forms, scope, home_file):
                    key = (wrapper, defined, tuple(sorted(derived.items())))
                    if key not in done:
                        done.add(key)
                        found.setdefault((wrapper, defined), []).append((derived, defaults))
            work = found
        return self
