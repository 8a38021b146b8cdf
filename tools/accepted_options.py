#!/usr/bin/env python3
"""Lists every Command-file statement and every command-line key the programs accept.

    accepted_options.py ROOT

Reads the statement table of lib/cmdfile (the leading words of each prototype, up to its
"=", "..." or ";") and the keys the command-line readers compare a word with, and writes
one line each,

    statement|KorvineLU
    key|shm

A key given by its first letters (the servants' "-servant1=" and the like) is written with
them alone. A form these patterns cannot read ends the listing with exit status 1 and names
the line, so that no accepted word escapes the comparison.
"""

import pathlib
import re
import sys

STATEMENTS = 'lib/cmdfile/statement_table.cpp'
# The files whose comparisons of a command-line word make the keys, and the forms they use.
KEY_FILES = {
    'lib/cmdfile/command_line.cpp': [re.compile(r'key == "([a-z=]+) ?"')],
    'lib/driver/run_startup_words.cpp': [
        re.compile(r'\bk == "(\w+)"'),
        re.compile(r'\bk\.starts_with\("(\w+)"\)'),
        re.compile(r'w\.key == "(\w+)"'),
        re.compile(r'^\s*\{"(\w+)", "\w+", &'),  # the accuracy faces' table
    ],
}
# Comparisons of the second file that read no key of their own.
NOT_KEYS = re.compile(r'starts_with\("-servant"\)|"p" &&|k\[0\] == \'p\'')


def statements(root):
    text = (root / STATEMENTS).read_text()
    start = text.index('table = {')
    body = re.sub(r'//[^\n]*', '', text[start:text.index('};', start)])
    body = re.sub(r'"\s*\n\s*"', '', body)  # a prototype written over two lines
    return [re.split(r'\s*(?:=|\.\.\.|;)', p, maxsplit=1)[0].strip() for p in re.findall(r'"([^"]*)"', body)]


def keys(root):
    found, faults = [], []
    for name, forms in KEY_FILES.items():
        for number, line in enumerate((root / name).read_text().splitlines(), 1):
            matched = [m.group(1) for form in forms for m in form.finditer(line)]
            found += [k.rstrip('=') for k in matched if k.rstrip('=') not in found]
            if not matched and re.search(r'\bk(ey)? ==|starts_with\(|w\.key ==', line) and not NOT_KEYS.search(line):
                faults.append(f'{name}:{number}: a key comparison this listing cannot read')
    if re.search(r"k\[0\] == 'p' && k\[1\] >= '0' && k\[1\] <= '9'", (root / 'lib/driver/run_startup_words.cpp').read_text()):
        found.append('p0-p9')
    return found, faults


def main(argv):
    if len(argv) != 2:
        print('usage: accepted_options.py ROOT', file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    found, faults = keys(root)
    for fault in faults:
        print(fault, file=sys.stderr)
    for s in statements(root):
        print(f'statement|{s}')
    for k in found:
        print(f'key|{k}')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
