#!/usr/bin/env python3
"""Lists every stop that ends a run as an internal error (exit status 4, the banner that asks
for a report) and every stop that such a design would type so but that input reaches and that
therefore ends as the user's error (`termination::reached_by_input`, status 1).

    internal_stops.py ROOT

Reads the calls of the fatal-error exit (`termination::error_stop`,
`termination::error_stop_may_return`, `error_text::stop_with_errmes`,
`termination::stop_with_text`) and of the assertions (`tsteqi`, `tstlei`, `tsteqc`, whose site
code "E ..." stops) and of the capacity check `incpar` (listed by the capacity's name) under lib/, models/ and the three programs, followed through
the routines that pass a message of their own on (tools/call_sites.py), and writes one line
per stop,

    lib/closure/initial_closure.cpp|CLINIT|E-MMCOMP too small|internal

the message being its leading literal, "?" where the call builds it (or its routine) from
something this listing cannot read. An error type must be written as a name or a choice
between two names at the call or in the routine that passes it on: one this listing cannot
read is taken for a routine of another family (a parameter of the same name).
"""

import re
import sys

import call_sites
import listing as listing_command

FOLDERS = ('lib', 'models', 'ormasim', 'ormaview', 'ormapar')
STOPS = {
    'termination::error_stop': {'text': ('arg', 1), 'routine': ('arg', 0), 'type': ('arg', 2)},
    'termination::error_stop_may_return': {'text': ('arg', 1), 'routine': ('arg', 0), 'type': ('arg', 2)},
    'error_text::stop_with_errmes': {'text': ('arg', 1), 'routine': ('arg', 0), 'type': ('arg', 2)},
    'termination::stop_with_text': {'text': ('arg', 1), 'routine': ('arg', 0), 'type': ('lit', 'internal')},
    # The assertions: a site code "E ..." stops as an internal error when they fail ("W ..." warns).
    'tsteqi': {'text': ('arg', 2), 'routine': ('lit', 'TSTEQI'), 'type': ('lit', 'internal')},
    'tstlei': {'text': ('arg', 2), 'routine': ('lit', 'TSTLEI'), 'type': ('lit', 'internal')},
    'tsteqc': {'text': ('arg', 2), 'routine': ('lit', 'TSTEQC'), 'type': ('lit', 'internal')},
    # A capacity too small: "E-Parameter value problem", listed by the capacity's name.
    'incpar': {'text': ('arg', 2), 'routine': ('lit', 'INCPAR'), 'type': ('arg', 4),
               'defaults': (None, None, None, None, 'termination::internal_error')},
}
ASSERTIONS = ('TSTEQI', 'TSTLEI', 'TSTEQC')
TYPES = 'lib/base/termination.h'
KINDS = {'internal_error': 'internal', 'reached_by_input': 'input'}


def type_names(root):
    """The error types by the names the code gives them: the two kinds listed here by name,
    the others by number."""
    text = (root / TYPES).read_text()
    names = {}
    for name, number in re.findall(r'constexpr int32_t (\w+) = (\w+);', text):
        value = KINDS.get(name, number)
        names[name] = names[f'termination::{name}'] = value
    return names


def sites(root):
    """(row, "file:line" of the call) of each stop, a row as `stops` gives it; a row once per call."""
    found = call_sites.listing(root, STOPS, 'text', type_names(root), folders=FOLDERS, unread='?',
                               skip=('error_stop', 'error_stop_may_return', 'stop_with_errmes', 'stop_with_text',
                                     'end_run', 'fail_at_site', 'tsteqi', 'tstlei', 'tsteqc', 'incpar')).run()
    called = []
    for fields, where in found.found:
        if fields['type'] not in KINDS.values():
            continue
        if fields['routine'] in ASSERTIONS and not fields['text'].startswith('E'):
            continue  # an assertion that warns
        called.append(((where.split(':')[0], fields['routine'].strip() or '?', fields['text'].strip(), fields['type']),
                       where))
    return called, found.faults


def stops(root):
    called, faults = sites(root)
    rows = []
    for row, _ in called:
        if row not in rows:
            rows.append(row)
    return sorted(rows), faults


if __name__ == '__main__':
    sys.exit(listing_command.main(sys.argv, stops))
