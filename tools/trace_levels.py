#!/usr/bin/env python3
"""Lists the call-trace label and level of every routine of the library.

    trace_levels.py SOURCE_DIR...

Reads every .cpp and .h under the folders and writes one line per label a routine pushes:
the label (trailing blanks removed), its level and where it is declared,

    GICFD 3 lib/base/memory_checks.cpp:223

A label object built at run time (a statement's "Coef formula NAME" and the like) is
written as "(member)", its level 1 unless its initialiser gives one. Every mention of
`routine_name` must be one of the forms read here: any other ends the listing with exit
status 1 and names the line, so that no push escapes the comparison.
"""

import pathlib
import re
import sys

# static const routine_name name{"LABEL"} or {"LABEL", 2}
CONSTANT = re.compile(r'routine_name\s+(\w+)\s*\{\s*"([^"]*)"\s*(?:,\s*(\d+)\s*)?\}\s*;')
# A member filled at run time: `kv_callinfo::routine_name label_;`
MEMBER = re.compile(r'routine_name\s+(\w+)\s*;')
# Mentions that declare no label: the using-declaration and a parameter passing one on.
NOT_A_LABEL = re.compile(r'using kv_callinfo::routine_name;|const (?:kv_callinfo::)?routine_name&')


def member_initialisers(folder, member):
    """The initialisers `member{...}` of a run-time label in the folder's sources."""
    found = []
    pattern = re.compile(r'\b' + re.escape(member) + r'\{([^{}]*)\}')
    for path in sorted(folder.glob('*.cpp')):
        for number, line in enumerate(path.read_text().splitlines(), 1):
            for m in pattern.finditer(line):
                found.append((m.group(1), path, number))
    return found


def labels(root, folders):
    rows, faults, seen = [], [], set()
    for folder in folders:
        for path in sorted(folder.rglob('*')):
            if path.suffix not in ('.cpp', '.h') or path.name.startswith('kv_callinfo.'):
                continue
            where = path.relative_to(root)
            for number, line in enumerate(path.read_text().splitlines(), 1):
                if 'routine_name' not in line or NOT_A_LABEL.search(line):
                    continue
                if m := CONSTANT.search(line):
                    rows.append((m.group(2).rstrip(), int(m.group(3) or 1), f'{where}:{number}'))
                elif m := MEMBER.search(line):
                    inits = member_initialisers(path.parent, m.group(1))
                    if not inits:
                        faults.append(f'{where}:{number}: label member {m.group(1)} is never initialised')
                    for text, init_path, init_line in inits:
                        if (init_path, init_line) in seen:
                            continue  # a member name two classes of the folder share
                        seen.add((init_path, init_line))
                        at = f'{init_path.relative_to(root)}:{init_line}'
                        parts = [p.strip() for p in text.split(',')]
                        if len(parts) > 1 and not parts[1].isdigit():
                            faults.append(f'{at}: a level this listing cannot read')
                            continue
                        rows.append(('(member)', int(parts[1]) if len(parts) > 1 else 1, at))
                else:
                    faults.append(f'{where}:{number}: a routine_name this listing cannot read')
    return rows, faults


def main(argv):
    if len(argv) < 2:
        print('usage: trace_levels.py SOURCE_DIR...', file=sys.stderr)
        return 2
    folders = [pathlib.Path(a).resolve() for a in argv[1:]]
    root = folders[0].parent
    rows, faults = labels(root, folders)
    for fault in faults:
        print(fault, file=sys.stderr)
    for name, level, where in rows:
        print(name, level, where)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
