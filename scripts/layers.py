#!/usr/bin/env python3
"""The layers of lib/ as declared in lib/layers.cmake, against the includes in the code.

  scripts/layers.py check         the declared uses match the includes; READMEs say the same
  scripts/layers.py readmes       rewrite each folder README's "Uses:" paragraph from lib/layers.cmake
  scripts/layers.py graph [DIR]   cross-folder include counts (with DIR: each include of that folder)
  scripts/layers.py links LIBDIR  no layer's archive (LIBDIR/libkorvine_<folder>.a) needs a symbol
                                  that only a layer it does not use defines
"""
import os
import subprocess
import re
import sys
import textwrap
from collections import Counter, defaultdict

LIB = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'lib')
INCLUDE = re.compile(r'\s*#\s*include\s+"([^/"]+)/([^"]+)"')
LAYER = re.compile(r'korvine_layer\((\w+)([^)]*)\)')


def declared_layers():
    """[(folder, uses)] in layer order."""
    text = open(os.path.join(LIB, 'layers.cmake')).read()
    return [(folder, args.split()[1:]) for folder, args in LAYER.findall(text)]


def folders():
    return sorted(d for d in os.listdir(LIB) if os.path.isdir(os.path.join(LIB, d)))


def cross_includes():
    """{(folder, used folder): [file -> header, ...]}"""
    found = defaultdict(list)
    for folder in folders():
        for name in sorted(os.listdir(os.path.join(LIB, folder))):
            if not name.endswith(('.h', '.cpp')):
                continue
            for line in open(os.path.join(LIB, folder, name), errors='replace'):
                m = INCLUDE.match(line)
                if m and m.group(1) != folder and os.path.isdir(os.path.join(LIB, m.group(1))):
                    found[(folder, m.group(1))].append(f'{name} -> {m.group(2)}')
    return found


def uses_paragraph(uses):
    return 'Uses: ' + (', '.join(f'`{u}`' for u in uses) if uses else 'nothing') + '.'


def readme_uses(folder):
    """The README's "Uses:" paragraph and the README text."""
    text = open(os.path.join(LIB, folder, 'README.md')).read()
    m = re.search(r'^Uses:.*?(?=\n\n|\n?\Z)', text, re.S | re.M)
    return (m.group(0).replace('\n', ' ') if m else None), text, m


def check():
    problems = []
    layers = declared_layers()
    order = [f for f, _ in layers]
    if sorted(order) != folders():
        problems.append(f'lib/layers.cmake declares {sorted(order)}, lib/ holds {folders()}')
    found = cross_includes()
    for folder, uses in layers:
        included = {b for (a, b) in found if a == folder}
        for used in sorted(included - set(uses)):
            problems.append(f'{folder} includes {used} without declaring it: {found[(folder, used)][0]}')
        for used in sorted(uses):
            if used not in included:
                problems.append(f'{folder} declares {used} but includes nothing of it')
        paragraph, _, _ = readme_uses(folder)
        if paragraph != uses_paragraph(uses):
            problems.append(f'lib/{folder}/README.md: "{paragraph}" should be "{uses_paragraph(uses)}"'
                            ' (run scripts/layers.py readmes)')
    for problem in problems:
        print(problem)
    return 1 if problems else 0


def readmes():
    for folder, uses in declared_layers():
        paragraph, text, m = readme_uses(folder)
        wanted = uses_paragraph(uses)
        wanted = textwrap.fill(wanted, width=95, break_on_hyphens=False)
        if m:
            text = text[:m.start()] + wanted + text[m.end():]
        else:
            text = text.rstrip('\n') + '\n\n' + wanted + '\n'
        open(os.path.join(LIB, folder, 'README.md'), 'w').write(text)
    return 0


def used_below(layers):
    """{folder: every folder it uses, directly or through the layers it uses}"""
    closure = {}
    for folder, uses in layers:
        closure[folder] = set(uses).union(*(closure[u] for u in uses))
    return closure


def symbols(archive, *options):
    """(type letter, name) of each symbol nm lists."""
    out = subprocess.run(['nm', '-C', *options, archive], capture_output=True, text=True, check=True).stdout
    rows = []
    for line in out.splitlines():
        m = re.match(r'\s*(?:[0-9a-f]+\s+)?([A-Za-z])\s+(.+)', line)
        if m:
            rows.append((m.group(1), m.group(2)))
    return rows


def links(libdir):
    layers = declared_layers()
    below = used_below(layers)
    defined_in = {}
    needed = {}
    for folder, _ in layers:
        archive = os.path.join(libdir, f'libkorvine_{folder}.a')
        if not os.path.exists(archive):
            continue
        for _, name in symbols(archive, '--defined-only', '-g'):
            defined_in.setdefault(name, folder)
        needed[folder] = {name for kind, name in symbols(archive, '-u') if kind == 'U'}
    problems = 0
    for folder, _ in layers:
        for symbol in sorted(needed.get(folder, ())):
            owner = defined_in.get(symbol)
            if owner and owner != folder and owner not in below[folder]:
                print(f'{folder} needs {symbol} from {owner}')
                problems += 1
    return 1 if problems else 0


def graph(folder=None):
    found = cross_includes()
    counts = Counter({k: len(v) for k, v in found.items()})
    for a in folders():
        row = [f'{b}({counts[(a, b)]})' for b in folders() if counts[(a, b)]]
        if row:
            print(a, '->', ' '.join(row))
    if folder:
        for (a, b), items in sorted(found.items()):
            if a == folder:
                for item in items:
                    print(f'   {b}: {item}')
    return 0


if __name__ == '__main__':
    command = sys.argv[1] if len(sys.argv) > 1 else 'check'
    if command == 'check':
        sys.exit(check())
    if command == 'readmes':
        sys.exit(readmes())
    if command == 'links' and len(sys.argv) > 2:
        sys.exit(links(sys.argv[2]))
    if command == 'graph':
        sys.exit(graph(sys.argv[2] if len(sys.argv) > 2 else None))
    print(__doc__)
    sys.exit(2)
