#!/usr/bin/env python3
"""Lists every lookup of a Command-file statement in the library: the keyword phrase, how the
value is read and where.

    statement_lookups.py ROOT

Reads the calls of the lookup routines of lib/cmdfile (`cmpsc`, `cmpsoc`, `cmpyn`, `cmgnck`,
`warn_no_effect`) under lib/ and writes one line per phrase looked up,

    method =|letters|3|jemgrpn|||lib/runfiles/simulation_settings.cpp:233
    NRP|yes/no|||Not reusing pivots|Reusing pivots|lib/startup/program_options_statements.cpp:225

(phrase, kind, word, letters, the confirmations of yes and of no, where), the kinds being
text, integer, real (the value word of `cmpsc`), letters (`cmpsoc`, with its letters), yes/no,
statements (a walk with `cmgnck`, or over the whole store comparing first words) and no-effect.
A routine that passes its own argument on as the phrase (a wrapper such as
`statement_reader::yes_no`, a lambda) is followed to its callers (tools/call_sites.py), as are
a phrase taken from a list of literals and a named constant. A phrase this listing cannot
follow ends it with exit status 1 and names the line, so that
no lookup escapes a comparison.
"""

import pathlib
import re
import sys

import call_sites
import listing as listing_command

READERS = {  # the routines of lib/cmdfile that look a phrase up, and what each argument says
    'cmpsc': {'phrase': ('arg', 0), 'kind': ('arg', 1), 'word': ('arg', 2)},
    'cmpsoc': {'phrase': ('arg', 0), 'kind': ('lit', 'letters'), 'word': ('arg', 1), 'letters': ('arg', 2)},
    'cmpyn': {'phrase': ('arg', 0), 'kind': ('lit', 'yes/no'), 'yes': ('arg', 2), 'no': ('arg', 3)},
    'cmgnck': {'phrase': ('arg', 0), 'kind': ('lit', 'statements')},
    'warn_no_effect': {'phrase': ('arg', 0), 'kind': ('lit', 'no-effect')},
}
VALUE_KINDS = {"'c'": 'text', "'i'": 'integer', "'r'": 'real'}
KINDS = ('text', 'integer', 'real', 'letters', 'yes/no', 'statements', 'no-effect')
# Lookups whose phrase is a field of a table of forms: the literals that give the phrases.
TABLE_PHRASES = {
    'forms()[f].keyword': [(r'^\s*\{"([^"]+)",', 'lib/shocks/shock_statements.cpp')],  # shock_steps::forms()
    'a_.newdes': [(r'\.newdes = "([^"]+)"', 'lib/shocks/subtotal_statements.cpp'),  # cmchss's callers
                  (r'\bchoose\("[^"]*", "([^"]+)"', 'lib/driver/run_sim_top.cpp')],
}
# Statements read by walking the whole store and comparing each one's first word.
WALKS = {'lib/extra/extra_statements.cpp': r'\bfirst == "([\w-]+)"'}


def lookups(root):
    """The rows (phrase, kind, word, letters, file:line) and the faults."""
    found = call_sites.listing(root, READERS, 'phrase', VALUE_KINDS, TABLE_PHRASES, skip=READERS).run()
    rows, faults = [], list(found.faults)
    for name, form in WALKS.items():
        text = found.files.get(name, '')
        for m in re.finditer(form, text):
            rows.append((m.group(1), 'statements', '', '', '', '', found.line(name, m.start())))
    for fields, where in found.found:
        if fields.get('kind') not in KINDS:
            faults.append(f'{where}: a value kind this listing cannot read')
            continue
        row = (fields['phrase'], fields['kind'], fields.get('word') or '', fields.get('letters') or '',
               fields.get('yes', ''), fields.get('no', ''), where)
        if row not in rows:
            rows.append(row)
    return rows, faults


if __name__ == '__main__':
    sys.exit(listing_command.main(sys.argv, lookups))
