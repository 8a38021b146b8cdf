#!/usr/bin/env python3
"""Lists the qualifiers the READ, WRITE and DISPLAY statement parser accepts.

    statement_qualifiers.py ROOT

Reads the qualifier words that each statement's qualifier routine of
lib/extra/rwd_statement_parser.cpp compares a token with (`is_word("...")`) and writes one
line per word,

    WRITE|ALLSETS|lib/extra/rwd_statement_parser.cpp:162

A qualifier routine that is not there, or that names no word, ends the listing with exit
status 1.
"""

import pathlib
import re
import sys

import call_sites
import listing as listing_command

PARSER = 'lib/extra/rwd_statement_parser.cpp'
ROUTINES = {'READ': 'read_qualifier', 'WRITE': 'write_qualifier_word', 'DISPLAY': 'display_qualifier'}


def qualifiers(root):
    text = call_sites.without_comments((root / PARSER).read_text())
    rows, faults = [], []
    for statement, routine in ROUTINES.items():
        bodies = [d for d in call_sites.functions(text) if d[0] == routine]
        if not bodies:
            faults.append(f'{PARSER}: no routine {routine}')
            continue
        _, _, start, end, *_ = bodies[0]
        words = [(m.group(1), text.count('\n', 0, m.start()) + 1)
                 for m in re.finditer(r'\bis_word\("([^"]+)"\)', text[:end]) if m.start() > start]
        if not words:
            faults.append(f'{PARSER}: {routine} names no qualifier')
        rows += [(statement, word, f'{PARSER}:{line}') for word, line in words]
    return rows, faults


if __name__ == '__main__':
    sys.exit(listing_command.main(sys.argv, qualifiers))
