#!/usr/bin/env python3
"""Lists every lookup of a Command-file statement in the library: the keyword phrase, how the
value is read and where.

    statement_lookups.py ROOT

Reads the calls of the lookup routines of lib/cmdfile (`cmpsc`, `cmpsoc`, `cmpyn`, `cmgnck`,
`warn_no_effect`) under lib/ and writes one line per phrase looked up,

    method =|letters|3|jemgrpn|lib/runfiles/simulation_settings.cpp:233
    KorvineLU|yes/no|||lib/startup/program_options_solver.cpp:201

the kinds being text, integer, real (the value word of `cmpsc`), letters (`cmpsoc`, with its
letters), yes/no, statements (a walk with `cmgnck`, or over the whole store comparing first
words) and no-effect. A routine that passes its
own argument on as the phrase (a wrapper such as `statement_reader::yes_no`, a lambda) is
followed to its callers, as are a phrase taken from a list of literals and a named constant.
A phrase this listing cannot follow ends it with exit status 1 and names the line, so that
no lookup escapes a comparison.
"""

import pathlib
import re
import sys

READERS = {  # the routines of lib/cmdfile that look a phrase up, and what each argument says
    'cmpsc': {'phrase': ('arg', 0), 'kind': ('arg', 1), 'word': ('arg', 2)},
    'cmpsoc': {'phrase': ('arg', 0), 'kind': ('lit', 'letters'), 'word': ('arg', 1), 'letters': ('arg', 2)},
    'cmpyn': {'phrase': ('arg', 0), 'kind': ('lit', 'yes/no')},
    'cmgnck': {'phrase': ('arg', 0), 'kind': ('lit', 'statements')},
    'warn_no_effect': {'phrase': ('arg', 0), 'kind': ('lit', 'no-effect')},
}
VALUE_KINDS = {"'c'": 'text', "'i'": 'integer', "'r'": 'real'}
# Lookups whose phrase is a field of a table of forms: the routine whose literals give the phrases.
TABLE_PHRASES = {
    'forms()[f].keyword': [(r'^\s*\{"([^"]+)",', 'lib/shocks/shock_statements.cpp')],  # shock_steps::forms()
    'a_.newdes': [(r'\.newdes = "([^"]+)"', 'lib/shocks/subtotal_statements.cpp'),  # cmchss's callers
                  (r'\bchoose\("[^"]*", "([^"]+)"', 'lib/driver/run_sim_top.cpp')],
}
# The text before a name that makes it a declaration: a type and perhaps a class.
DECLARATION = re.compile(r'\s*(?:[\w:<>,&*\[\]]+\s+)+(?:\w+::)*|\s*(?:\w+::)+')
NOT_A_TYPE = {'return', 'else', 'do', 'case', 'throw'}
# Statements read by walking the whole store and comparing each one's first word.
WALKS = {'lib/extra/extra_statements.cpp': r'\bfirst == "([\w-]+)"'}
NOT_A_FUNCTION = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'defined'}
DEFINITION = re.compile(r'\b(\w+)\s*\(((?:[^()]|\([^()]*\))*)\)\s*(?:const\s*)?(?:noexcept\s*)?\{')
LAMBDA = re.compile(r'\b(\w+)\s*=\s*\[[^\]]*\]\s*\(([^()]*)\)\s*(?:->\s*[\w:]+\s*)?\{')
STRING = re.compile(r'"(?:[^"\\]|\\.)*"')


def unquote(text):
    return bytes(text[1:-1], 'utf-8').decode('unicode_escape')


LITERAL = re.compile(r'R"([^(]*)\((?:.|\n)*?\)\1"|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)+\'')
COMMENT = re.compile(r'//[^\n]*|/\*(?:.|\n)*?\*/')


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
    """The names of a parameter list, in order."""
    names = []
    for p in arguments('(' + text + ')', 0):
        p = p.split('=')[0].strip()
        m = re.search(r'(\w+)\s*(?:\[\])?$', p)
        names.append(m.group(1) if m else '')
    return names


def functions(text):
    """(name, parameter names, body start, body end) of each function and lambda of a file."""
    found = []
    for form in (DEFINITION, LAMBDA):
        for m in form.finditer(text):
            if m.group(1) in NOT_A_FUNCTION:
                continue
            try:
                found.append((m.group(1), parameters(m.group(2)), m.end() - 1, closing(text, m.end() - 1, '{', '}')))
            except ValueError:
                continue
    return found


def enclosing(defs, pos):
    inside = [d for d in defs if d[2] < pos < d[3]]
    return max(inside, key=lambda d: d[2]) if inside else None


class listing:
    def __init__(self, root):
        self.root = root
        self.files = {p.relative_to(root).as_posix(): without_comments(p.read_text())
                      for p in sorted((root / 'lib').rglob('*')) if p.suffix in ('.cpp', '.h')}
        self.defs = {name: functions(text) for name, text in self.files.items()}
        self.rows, self.faults = [], []

    def line(self, name, pos):
        return f'{name}:{self.files[name].count(chr(10), 0, pos) + 1}'

    def value(self, field, args, text):
        """A field of a call: a literal, or the argument it names."""
        how, what = field
        if how == 'lit':
            return what
        if how == 'list':  # a brace list of phrases
            return [unquote(s) for s in STRING.findall(args[what])] if what < len(args) else None
        if what >= len(args):
            return None
        arg = args[what]
        if arg in VALUE_KINDS:
            return VALUE_KINDS[arg]
        if STRING.fullmatch(arg):
            return unquote(arg)
        if arg.isdigit():
            return arg
        return ('name', arg)

    def phrases_of(self, name, pos, ident, params, body):
        """The phrases an identifier stands for at a call: a parameter (followed to the callers),
        the literals of a range-for over a list, a named constant, a table's field."""
        text = self.files[name]
        if ident in TABLE_PHRASES:
            return [('lit', p) for form, source in TABLE_PHRASES[ident]
                    for p in re.findall(form, self.files.get(source, ''), re.M)]
        before = text[body:pos]
        loop = list(re.finditer(r'for\s*\((?:[^:;()]|::)*\b' + re.escape(ident) + r'\s*:\s*(\{[^}]*\}|\w+)\s*\)', before))
        if loop:
            source = loop[-1].group(1)
            if source.startswith('{'):
                return [('lit', unquote(s)) for s in STRING.findall(source)]
            if source in params:
                return [('list', params.index(source))]
            return None
        constant = list(re.finditer(r'\b' + re.escape(ident) + r'\s*=\s*("(?:[^"\\]|\\.)*")\s*;', before))
        if constant:
            return [('lit', unquote(constant[-1].group(1)))]
        if ident in params:
            return [('arg', params.index(ident))]
        return None

    def visit(self, reader, form, scope):
        """Each call of `reader` in the files of `scope`; a wrapper found is returned."""
        wrappers = []
        call = re.compile(r'(?<![\w:~])' + reader + r'\s*\(' if reader in READERS else
                          r'(?:(?<=[.>])|(?<![\w:.>~]))' + reader + r'\s*\(')
        for name in scope:
            text = self.files[name]
            for m in call.finditer(text):
                start = m.end() - 1
                d = enclosing(self.defs[name], m.start())
                prefix = text[text.rfind('\n', 0, m.start()) + 1:m.start()]
                if DECLARATION.fullmatch(prefix) and prefix.split()[-1].split('::')[0] not in NOT_A_TYPE:
                    continue  # a declaration or definition, not a call
                if d is not None and d[0] in READERS:
                    continue  # the lookup routines' own calls of each other
                args = arguments(text, start)
                fields = {k: self.value(v, args, text) for k, v in form.items()}
                phrase = fields['phrase']
                if reader not in READERS and not (isinstance(phrase, (str, list)) or phrase and phrase[1] in (d or [None, []])[1]):
                    continue  # another routine of the same name
                if phrase is None:
                    self.faults.append(f'{self.line(name, m.start())}: a lookup without its phrase')
                    continue
                if isinstance(phrase, tuple):
                    params, body = (d[1], d[2]) if d else ([], 0)
                    sources = self.phrases_of(name, m.start(), phrase[1], params, body)
                    if sources is None:
                        if reader in READERS:
                            self.faults.append(f'{self.line(name, m.start())}: a phrase this listing cannot follow')
                        continue
                else:
                    sources = [('lit', p) for p in (phrase if isinstance(phrase, list) else [phrase])]
                for how, what in sources:
                    if how == 'lit':
                        self.emit(fields | {'phrase': what}, self.line(name, m.start()))
                        continue
                    # The phrase is the enclosing routine's own argument: follow its callers.
                    derived = {'phrase': (how, what)}
                    for k, v in fields.items():
                        if k == 'phrase':
                            continue
                        if isinstance(v, tuple) and v[1] in d[1]:
                            derived[k] = ('arg', d[1].index(v[1]))
                        elif isinstance(v, tuple):
                            self.faults.append(f'{self.line(name, m.start())}: a {k} this listing cannot follow')
                        else:
                            derived[k] = ('lit', v)
                    wrappers.append((d[0], derived, name))
        return wrappers

    def callers_scope(self, home):
        """The files that may call a routine of `home`: those that include its header, or the
        header of a base class its header derives from (a caller holding the base)."""
        headers = [home.rsplit('.', 1)[0] + '.h']
        for base in re.findall(r'\bclass\s+\w+\s*(?:final\s*)?:\s*public\s+(?:\w+::)*(\w+)', self.files.get(headers[0], '')):
            headers += [n for n, t in self.files.items() if n.endswith('.h') and re.search(r'\bclass\s+' + base + r'\b\s*\{', t)]
        includes = {'"' + h.removeprefix('lib/') + '"' for h in headers}
        return [n for n, t in self.files.items() if n == home or n.rsplit('.', 1)[0] + '.h' in headers[1:]
                or any(i in t for i in includes)]

    def emit(self, fields, where):
        kind = fields.get('kind')
        if kind not in ('text', 'integer', 'real', 'letters', 'yes/no', 'statements', 'no-effect'):
            self.faults.append(f'{where}: a value kind this listing cannot read')
            return
        row = (fields['phrase'], kind, fields.get('word') or '', fields.get('letters') or '', where)
        if row not in self.rows:
            self.rows.append(row)

    def run(self):
        for name, form in WALKS.items():
            for m in re.finditer(form, self.files.get(name, '')):
                self.emit({'phrase': m.group(1), 'kind': 'statements'}, self.line(name, m.start()))
        work = [(r, f, list(self.files)) for r, f in READERS.items()]
        done = set()
        while work:
            reader, form, scope = work.pop(0)
            for wrapper, derived, home in self.visit(reader, form, scope):
                key = (wrapper, home, tuple(sorted(derived.items())))
                if key in done:
                    continue
                done.add(key)
                scope = self.callers_scope(home)
                if any(r[0] == (wrapper, derived) for r in work):
                    continue
                work.append((wrapper, derived, scope))
        return self


def main(argv):
    if len(argv) != 2:
        print('usage: statement_lookups.py ROOT', file=sys.stderr)
        return 2
    found = listing(pathlib.Path(argv[1]).resolve()).run()
    for fault in found.faults:
        print(fault, file=sys.stderr)
    for row in found.rows:
        print('|'.join(row))
    return 1 if found.faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
