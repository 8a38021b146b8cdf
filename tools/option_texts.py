#!/usr/bin/env python3
"""Lists the codes and texts of the option screens and their help, as lib/startup holds them.

    option_texts.py ROOT

Reads the lines of the program options screen (`mgdop`) and of the display options screen
(`mgdxo1`), the confirmations their codes leave (`apply_code`, `mgcxo1`), the basic option
codes and the six lines of the basic options menu (`kvdbop`), and the help topics of the
three help routines (`mghop`, `mghxo1`, `kvbhop`), and writes one line each, fields
separated by " | ", texts in double quotes with their inner double quotes as \\":

    screen line | 2 | " EAA " | "Echo all activity    " | "   SVX " | "Select variables on XAC file (later)"
    screen select | eaa | "Echoing all activity"
    display deselect | dpw | "Resetting display page width to its default value of " + number
    basic code | 1 | bat
    basic menu | BAT | "Run in batch"
    help topic | "EAA" | "Echo all activity" | eaa | none
    basic help | BAT | "Run in batch" | 15 | kvd1.5.3 | yes

A confirmation in a form this listing cannot read ends it with exit status 1 and names the
code, and a table of another shape ends it with an error, so that no text escapes the
comparison.
"""

import pathlib
import re
import sys

import listing as listing_command

SCREEN = 'lib/startup/program_options_screen.cpp'
DISPLAY = 'lib/startup/program_options_display.cpp'
HELP = 'lib/startup/program_options_help.cpp'
BASIC = 'lib/startup/basic_options.cpp'
BASIC_HELP = 'lib/startup/basic_options_help.cpp'

TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])\'|\w+|::|==|!=|&&|\|\||\S', re.S)


class literal(str):
    """A string literal of the code, its text as stored."""


def tokens(text):
    """The tokens of C++ source, comments dropped and adjacent string literals joined."""
    out = []
    for t in TOKEN.findall(text):
        if t.startswith('//') or t.startswith('/*'):
            continue
        if t.startswith('"'):
            value = literal(re.sub(r'\\(.)', r'\1', t[1:-1]))
            if out and isinstance(out[-1], literal):
                value = literal(out.pop() + value)
            out.append(value)
        else:
            out.append(t)
    return out


def quoted(text):
    return '"' + text.replace('"', '\\"') + '"'


def opens(t):
    return type(t) is str and t in ('(', '{', '[')


def shuts(t):
    return type(t) is str and t in (')', '}', ']')


def closing(toks, at):
    """The position of the bracket that closes the one at `at`."""
    depth = 0
    for k in range(at, len(toks)):
        if opens(toks[k]):
            depth += 1
        elif shuts(toks[k]):
            depth -= 1
            if depth == 0:
                return k
    raise ValueError('unbalanced brackets')


def after(toks, *words):
    """The position just after the first run of `words` in the tokens."""
    n = len(words)
    for k in range(len(toks) - n + 1):
        if tuple(toks[k:k + n]) == words:
            return k + n
    raise ValueError('not found: ' + ' '.join(words))


def body(toks, *head):
    """The tokens of the block that follows `head` (a function or a table's name)."""
    start = after(toks, *head)
    while not (opens(toks[start]) and toks[start] == '{'):
        start += 1
    return toks[start + 1:closing(toks, start)]


def elements(toks):
    """The elements of a braced list (the tokens inside its braces), split at top-level commas;
    a braced element is a list of its own elements."""
    items, current, k = [], [], 0
    while k < len(toks):
        t = toks[k]
        if opens(t):
            end = closing(toks, k)
            if t == '{':
                current.append(elements(toks[k + 1:end]))
            else:
                current += toks[k:end + 1]
            k = end + 1
            continue
        if t == ',' and type(t) is str:
            items.append(current)
            current = []
        else:
            current.append(t)
        k += 1
    if current:
        items.append(current)
    return [i[0] if len(i) == 1 and isinstance(i[0], list) else i for i in items]


def flat(item):
    """The tokens of an element, nested brackets included."""
    out = []
    for t in item if isinstance(item, list) else [item]:
        out += flat(t) if isinstance(t, list) else [t]
    return out


def literals(item):
    return [t for t in flat(item) if isinstance(t, literal)]


def one_literal(item):
    found = literals(item)
    return found[0] if len(found) == 1 else None


# Screen lines.

def screen_lines(toks):
    rows = []
    for number, row in enumerate(table(toks, 'mgdop', 'lines'), 1):
        fields = []
        for side in row:
            if flat(side) == ['none']:
                fields.append('none')
            else:
                fields += [quoted(t) for t in literals(side) if t]
        rows.append(['screen line', str(number)] + fields)
    return rows


def table(toks, function, name):
    """The elements of the braced table `name[] = {...}` in `function`."""
    inside = body(toks, function, '(')
    start = after(inside, name, '[', ']', '=')
    return elements(inside[start + 1:closing(inside, start)])


def display_lines(toks):
    return [['display line', str(n)] + [quoted(t) for t in literals(row)]
            for n, row in enumerate(table(toks, 'mgdxo1', 'lines'), 1)]


# Confirmations.

def string_form(expr):
    """A confirmation's text as the data give it: a literal, or a literal and a number."""
    if len(expr) == 1 and isinstance(expr[0], literal):
        return quoted(expr[0])
    text = ' '.join(str(t) for t in flat(expr))
    if re.fullmatch(r'm_str :: str \( .* \) \+ m_str :: str_from_int \( .* \)', text) and one_literal(expr) is not None:
        return quoted(one_literal(expr)) + ' + number'
    return None


def split_top(expr, mark):
    """`expr` split at its first top-level `mark` token."""
    depth = 0
    for k, t in enumerate(expr):
        if opens(t):
            depth += 1
        elif shuts(t):
            depth -= 1
        elif t == mark and type(t) is str and depth == 0:
            return expr[:k], expr[k + 1:]
    return None


def by_code(expr, codes):
    """`code == "a" ? A : code == "b" ? B : C` as {code: text}."""
    found = {}
    while (parts := split_top(expr, '?')) is not None:
        cond, rest = parts
        m = re.fullmatch(r'code == (.*)', ' '.join(str(t) for t in cond))
        chosen, expr = split_top(rest, ':') or (None, None)
        if not m or chosen is None or string_form(chosen) is None:
            return None
        found[m.group(1).strip('"')] = string_form(chosen)
    last = [c for c in codes if c not in found]
    if len(last) != 1 or string_form(expr) is None:
        return None
    found[last[0]] = string_form(expr)
    return found


def messages(expr, side, codes):
    """(code, select or deselect, text) of one confirmation's expression, None if unread."""
    if (parts := split_top(expr, '?')) is not None and parts[0] == ['select']:
        chosen = split_top(parts[1], ':')
        if chosen and string_form(chosen[0]) and string_form(chosen[1]):
            return [(c, s, string_form(e)) for c in codes for s, e in (('select', chosen[0]), ('deselect', chosen[1]))]
        return None
    if side is None:
        return None
    if (each := by_code(expr, codes)) is not None:
        return [(c, side, t) for c, t in each.items()]
    text = string_form(expr)
    return None if text is None else [(c, side, text) for c in codes]


# What a confirmation is given by: the setting helper's last argument, the text kept in mes,
# or the one the display screen prints.
SITES = [('set', '(', 'st', ','), ('fixed', '::', 'assign', '(', 'st', '.', 'mes', ','), ('confirmation', '=')]


def branch_sides(block):
    """The side (select, deselect or None) at each token of a branch: inside `if (select) {`
    or its `else {`, after `if (select) return ...;`."""
    sides, k, current = [None] * len(block), 0, None
    while k < len(block):
        if block[k:k + 4] == ['if', '(', 'select', ')']:
            if block[k + 4] == '{':
                end = closing(block, k + 4)
                sides[k:end + 1] = ['select'] * (end + 1 - k)
                if block[end + 1:end + 3] == ['else', '{']:
                    other = closing(block, end + 2)
                    sides[end + 1:other + 1] = ['deselect'] * (other - end)
                    k = other + 1
                else:
                    k = end + 1
                continue
            if block[k + 4] == 'return':
                current = 'deselect'
        sides[k] = sides[k] or current
        k += 1
    return sides


def confirmations(toks, function, kind):
    """The confirmations of the if-chain on `code` in `function`."""
    inside = body(toks, function, '(')
    rows, faults = [], []
    k = 0
    while k < len(inside):
        if inside[k] == 'if' and inside[k + 1] == '(' and inside[k + 2] == 'code':
            cond_end = closing(inside, k + 1)
            cond = inside[k + 2:cond_end]
            codes = [t.strip() for t in cond if isinstance(t, literal)]
            block_end = closing(inside, cond_end + 1)
            block = inside[cond_end + 2:block_end]
            sides = branch_sides(block)
            branch_side = 'select' if '&&' in cond and 'select' in cond else None
            for j in range(len(block)):
                for site in SITES:
                    if tuple(block[j:j + len(site)]) != site:
                        continue
                    start = j + len(site)
                    if site[0] == 'set':  # set(st, flag, value, text)
                        args = split_args(block, j + 1)
                        expr = args[3] if len(args) == 4 else []
                    elif site[0] == 'fixed':
                        expr = block[start:closing(block, j + 3)]
                    else:
                        expr = block[start:block.index(';', start)]
                    found = messages(expr, sides[j] or branch_side, codes)
                    if found is None:
                        faults.append(f'{function}: code {"/".join(codes)}: a confirmation this listing cannot read')
                    else:
                        rows += [[f'{kind} {side}', code, text] for code, side, text in found]
            k = block_end + 1
        else:
            k += 1
    return rows, faults


def split_args(toks, open_at):
    """The arguments of the call whose "(" is at `open_at`."""
    inner = toks[open_at + 1:closing(toks, open_at)]
    args, current, depth = [], [], 0
    for t in inner:
        if opens(t):
            depth += 1
        elif shuts(t):
            depth -= 1
        if t == ',' and type(t) is str and depth == 0:
            args.append(current)
            current = []
        else:
            current.append(t)
    return args + [current]


# Basic options.

def basic_rows(toks):
    codes = flat(elements(body(toks, 'codes', '=')))
    rows = [['basic code', str(n), c] for n, c in enumerate(codes, 1)]
    top = body(toks, 'if', '(', 'p', '==', literal('top'), ')')
    for t in top:
        if isinstance(t, literal) and (m := re.fullmatch(r' ([A-Z]{3}) (\S.*)', t)):
            rows.append(['basic menu', m.group(1), quoted(m.group(2).rstrip())])
    return rows


# Help topics.

def references(item):
    refs = [r for r in item if isinstance(r, list)] if item else []
    if not refs:
        return 'none'
    return '; '.join(f'{literals(r)[0]} {quoted(literals(r)[1])}' for r in refs)


def help_rows(toks, function, kind):
    rows = []
    for t in elements(body(toks, function, '(', ')', '{', 'static', 'const', 'std', '::', 'vector', '<', 'topic',
                           '>', 'topics', '=')):
        heading, title, codes, _text, refs = t
        rows.append([kind, quoted(one_literal(heading)), quoted(one_literal(title)),
                     ' '.join(literals(codes)), references(refs)])
    return rows


def basic_help_rows(toks):
    rows = []
    for t in elements(body(toks, 'std', '::', 'vector', '<', 'option_help', '>', 'table', '=')):
        code, title, nmes, _text, refid, _old, pause = t
        rows.append(['basic help', one_literal(code).upper(), quoted(one_literal(title)), flat(nmes)[0],
                     one_literal(refid) or 'none', 'yes' if flat(pause) == ['true'] else 'no'])
    return rows


def listing(root):
    read = {name: tokens((root / name).read_text()) for name in (SCREEN, DISPLAY, HELP, BASIC, BASIC_HELP)}
    screen, screen_faults = confirmations(read[SCREEN], 'apply_code', 'screen')
    display, display_faults = confirmations(read[DISPLAY], 'mgcxo1', 'display')
    rows = (screen_lines(read[SCREEN]) + screen + display_lines(read[DISPLAY]) + display + basic_rows(read[BASIC]) +
            help_rows(read[HELP], 'main_topics', 'help topic') +
            help_rows(read[HELP], 'display_topics', 'display help') + basic_help_rows(read[BASIC_HELP]))
    return rows, screen_faults + display_faults


if __name__ == '__main__':
    sys.exit(listing_command.main(sys.argv, listing, ' | '.join))
