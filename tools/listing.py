"""The command of the tools that list what the code holds: `TOOL ROOT` writes one line per row
of the listing, its faults on standard error; exit status 1 on a fault, 2 on a wrong command."""

import pathlib
import sys


def main(argv, listing, line='|'.join):
    """Runs listing(root) -> (rows, faults) and writes each row with `line`."""
    if len(argv) != 2:
        print(f'usage: {pathlib.Path(argv[0]).name} ROOT', file=sys.stderr)
        return 2
    rows, faults = listing(pathlib.Path(argv[1]).resolve())
    for fault in faults:
        print(fault, file=sys.stderr)
    for row in rows:
        print(line(row))
    return 1 if faults else 0
