#!/usr/bin/env python3
"""Lists every debug switch the code reads, with the file and routine that read it.

    debug_switches.py ROOT

Reads the .cpp and .h files of lib/, models/ and the three programs and writes one line per
switch and routine,

    123|lib/driver/run_sim_step.cpp|multistep_solutions_in

A switch is read through the run's accessor (`mgdebg::debg(N)`, `mgdebg::is_on(N)`), N a
number or a constant of the file, or, in the routines handed the run's array, through the
accessor of their file (LOCAL below). A switch set (`mgdebg::debg(N) = 1`) is written with
"set" as a fourth field. A form these patterns cannot read (an accessor given an expression,
a file that indexes the array without an accessor of its own) ends the listing with exit
status 1 and names the line, so that no switch escapes the comparison.
"""

import pathlib
import re
import sys

import listing as listing_command

FOLDERS = ('lib', 'models', 'ormasim', 'ormaview', 'ormapar')
GLOBAL = re.compile(r'mgdebg::(?:debg|is_on)\(\s*([^()]*?)\s*\)(\s*=(?!=))?')
# The files that take the run's array as an argument, and how each reads an element of it.
LOCAL = {
    'lib/sparselu/lu48_factorise.cpp': [re.compile(r'\bon\((\w+)\)')],
    'lib/sparselu/lu48_analyse.cpp': [re.compile(r'\bon\((\w+)\)')],
    'lib/sparselu/lu50_factorise.cpp': [re.compile(r'\bdebg\((\w+)\)')],
    'lib/sparselu/lu50_analyse.cpp': [re.compile(r'\bdebug\((\w+)\)'), re.compile(r'DEBG\[(\d+)\]')],
    'lib/equations/lhs_gather.cpp': [re.compile(r'\boption\((\w+)\)')],
    'lib/startup/startup_checks.cpp': [re.compile(r'debg\[(\w+) - 1\]')],
}
# An index of the array where no accessor is: a read this listing would miss (setting an
# element, as the readers of the switches do, reads none).
INDEXED = re.compile(r'\b(?:debg|DEBG|debg_loc)\[(?![^\]]*\]\s*=[^=])')
ACCESSOR_DEFINITION = re.compile(r'\bbool \w+\(int32_t k\) const|debg\[k - 1\]|DEBG\[k - 1\]')
CONSTANT = re.compile(r'constexpr int32_t (\w+) = (\d+);')
CLASS = re.compile(r'\b(?:struct|class)\s+(\w+)[^;{}]*$')
NOT_ROUTINES = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'defined'}
HEADER = re.compile(r'(?:^|[\s*&:~])(\w+)\s*\([^;{}]*\)\s*(?:const|noexcept|override|final|->[^{;]*|\s)*'
                    r'(?::[^;{}]*)?$', re.S)


def blanked(text):
    """The text with comments and literals blanked, lines and positions kept."""
    def blank(m):
        return re.sub(r'[^\n]', ' ', m.group(0))
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', blank, text, flags=re.S)


def routines(text):
    """(start, end, name) of every function body of the text (comments and literals blanked).
    A body inside another function (a lambda, a local block) belongs to the outer one."""
    found, stack, last = [], [], 0
    for at, ch in enumerate(text):
        if ch in ';':
            last = at + 1
        elif ch == '{':
            header = text[last:at]
            m = HEADER.search(header)
            inside = any(kind == 'routine' for kind, _, _ in stack)
            kind = name = None
            if m and not inside and m.group(1) not in NOT_ROUTINES:
                kind, name = 'routine', m.group(1)
            elif c := CLASS.search(header):
                kind, name = 'class', c.group(1)  # a member's initialiser reads in its class
            stack.append((kind, at, name))
            last = at + 1
        elif ch == '}':
            if stack:
                kind, start, name = stack.pop()
                if kind:
                    found.append((start, at, name))
            last = at + 1
    return found


def routine_at(spans, at):
    """The innermost routine (or class) around the position."""
    around = [(start, name) for start, end, name in spans if start <= at <= end]
    return max(around)[1] if around else None


def reads(root, path):
    """(number, routine, set) of each switch the file reads or sets, and the faults."""
    where = path.relative_to(root).as_posix()
    raw = path.read_text()
    text = blanked(raw)
    spans = routines(text)
    constants = {name: int(value) for name, value in CONSTANT.findall(text)}
    found, faults = [], []
    forms = [(GLOBAL, True)] + [(form, False) for form in LOCAL.get(where, [])]
    line_of = lambda at: text.count('\n', 0, at) + 1
    for form, global_form in forms:
        for m in form.finditer(text):
            arg = m.group(1)
            setting = global_form and m.group(2) is not None
            if arg.isdigit():
                number = int(arg)
            elif arg in constants:
                number = constants[arg]
            else:
                if not setting:
                    faults.append(f'{where}:{line_of(m.start())}: a switch this listing cannot read')
                continue
            if form.pattern.startswith('DEBG\\['):
                number += 1  # the array's element k holds switch k + 1
            routine = routine_at(spans, m.start())
            if routine is None:
                faults.append(f'{where}:{line_of(m.start())}: a switch read outside a routine')
                continue
            found.append((number, routine, setting))
    if where not in LOCAL:
        for number, line in enumerate(text.splitlines(), 1):
            if INDEXED.search(line) and not ACCESSOR_DEFINITION.search(line) and 'mgdebg' not in where:
                faults.append(f'{where}:{number}: the switch array indexed without an accessor')
    return found, faults


def listing(root):
    rows, faults = [], []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob('*')):
            if path.suffix not in ('.cpp', '.h'):
                continue
            found, file_faults = reads(root, path)
            faults += file_faults
            where = path.relative_to(root).as_posix()
            for number, routine, setting in found:
                row = (number, where, routine, setting)
                if row not in rows:
                    rows.append(row)
    return sorted(rows), faults


def row_line(row):
    number, where, routine, setting = row
    return f'{number}|{where}|{routine}' + ('|set' if setting else '')


if __name__ == '__main__':
    sys.exit(listing_command.main(sys.argv, listing, row_line))
