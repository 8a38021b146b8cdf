#!/usr/bin/env python3
"""Lists every message a run can end with: the routine the fatal-error exit names, the
message and its error type.

    stop_messages.py ROOT

Reads the calls of the fatal-error exit (`termination::error_stop`,
`termination::error_stop_may_return`, `error_text::stop_with_errmes`) under lib/, followed
through the routines that pass a message of their own on (tools/call_sites.py), and writes one
line per message,

    MRRWOV2|E-Expected :=|15300|lib/extra/statement_walker_operators.cpp:40

the message being its leading literal (a value joined to it is left out). A message, routine
or type this listing cannot follow is written to standard error with its line, and the listing
ends with exit status 1.
"""

import pathlib
import re
import sys

import call_sites
import listing as listing_command

STOPS = {
    'termination::error_stop': {'text': ('arg', 1), 'routine': ('arg', 0), 'type': ('arg', 2)},
    'termination::error_stop_may_return': {'text': ('arg', 1), 'routine': ('arg', 0), 'type': ('arg', 2)},
    'error_text::stop_with_errmes': {'text': ('arg', 1), 'routine': ('arg', 0), 'type': ('arg', 2)},
}
TYPES = 'lib/base/termination.h'


def type_names(root):
    """The error types by the names the code gives them, a name given as another name by its
    number."""
    text = (root / TYPES).read_text()
    names = {}
    for name, value in re.findall(r'constexpr int32_t (\w+) = (\w+);', text):
        number = names.get(value, value)
        names[name] = names[f'termination::{name}'] = number
    return names


def stops(root):
    found = call_sites.listing(root, STOPS, 'text', type_names(root), skip=('error_stop', 'error_stop_may_return',
                                                                           'stop_with_errmes', 'end_run')).run()
    rows = []
    for fields, where in found.found:
        row = (fields['routine'].strip(), fields['text'], str(fields['type']), where)
        if row not in rows:
            rows.append(row)
    return rows, found.faults


if __name__ == '__main__':
    sys.exit(listing_command.main(sys.argv, stops))
