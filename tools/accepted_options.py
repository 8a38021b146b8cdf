#!/usr/bin/env python3
"""Lists every Command-file statement, command-line key and options-screen code the programs accept.

    accepted_options.py ROOT

Reads the statement table of lib/cmdfile (the leading words of each prototype, up to its
"=", "..." or ";"), the keys the command-line readers compare a word with, the codes of the
basic options menu (its table of codes) and those the program options screen and the display
options screen compare a selection with, and writes one line each,

    statement|KorvineLU
    key|shm
    basic|bat
    screen|eaa
    display|dws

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


def prototypes(root):
    """The prototypes of the statement table in order, and the method prototype's form with path."""
    text = (root / STATEMENTS).read_text()
    start = text.index('table = {')
    body = re.sub(r'//[^\n]*', '', text[start:text.index('};', start)])
    body = re.sub(r'"\s*\n\s*"', '', body)  # a prototype written over two lines
    path = re.search(r'method_with_path = "([^"]*)"', text)
    return re.findall(r'"([^"]*)"', body), path.group(1) if path else None


def statements(root):
    return [re.split(r'\s*(?:=|\.\.\.|;)', p, maxsplit=1)[0].strip() for p in prototypes(root)[0]]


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


BASIC = 'lib/startup/basic_options.cpp'
SCREEN = 'lib/startup/program_options_screen.cpp'
DISPLAY = 'lib/startup/program_options_display.cpp'
CODE = re.compile(r'code == "(\w+) ?"')


def basic_codes(root):
    """The menu's table of codes; a code its readers compare with outside the table is a fault."""
    text = (root / BASIC).read_text()
    table = re.search(r'codes = \{([^}]*)\}', text)
    found = re.findall(r'"(\w+)"', table.group(1)) if table else []
    faults = [] if table else [f'{BASIC}: no table of codes']
    faults += [f'{BASIC}: code "{c}" compared with but not in the table of codes'
               for c in CODE.findall(text) if c not in found]
    return found, faults


def compared_codes(root, name, routine):
    """The codes `routine` compares a selection with; a comparison of another form is a fault."""
    text = (root / name).read_text()
    start = text.index(routine + '(')
    body = text[start:text.index('\n}\n', start)]
    found, faults = [], []
    for number, line in enumerate(body.splitlines()):
        matched = CODE.findall(line)
        found += [c for c in matched if c not in found]
        if len(matched) != line.count('code =='):
            faults.append(f'{name}: {routine.split()[-1]} line {number + 1}: '
                          'a code comparison this listing cannot read')
    return found, faults


def main(argv):
    if len(argv) != 2:
        print('usage: accepted_options.py ROOT', file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    found, faults = keys(root)
    basic, basic_faults = basic_codes(root)
    screen, screen_faults = compared_codes(root, SCREEN, 'outcome apply_code')
    display, display_faults = compared_codes(root, DISPLAY, 'void mgcxo1')
    faults += basic_faults + screen_faults + display_faults
    for fault in faults:
        print(fault, file=sys.stderr)
    for s in statements(root):
        print(f'statement|{s}')
    for k in found:
        print(f'key|{k}')
    for c in basic:
        print(f'basic|{c}')
    for c in screen:
        print(f'screen|{c}')
    for c in display:
        print(f'display|{c}')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
