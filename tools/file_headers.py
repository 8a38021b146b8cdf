#!/usr/bin/env python3
"""Lists the headers of header-array files, as the programs wrote them.

    file_headers.py FILE...

Writes one line per header of each file, in the order of the file: the file, the header's
name without its trailing blanks ("SSZ " reads "SSZ") and the type of its data (c strings,
i integers, r reals, d doubles, l logicals, q 8-byte integers, v none),

    run.sl4 SSZ i

The files are read with the independent reader of tests/har (har_oracle.py). A file that
reader cannot read ends the listing with exit status 1 and a line naming the file and the
damage, so that no header escapes a comparison.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "har"))
import har_oracle  # noqa: E402

HEAD = re.compile(r"^header (.*?) layout=\S+ type=(\S)")


def headers(path):
    """(name, type) of every header of the file, in file order."""
    found = []
    for line in har_oracle.dump(path):
        if m := HEAD.match(line):
            found.append((m.group(1), m.group(2)))
    return found


def main(argv):
    if len(argv) < 2:
        print("usage: file_headers.py FILE...", file=sys.stderr)
        return 2
    for path in argv[1:]:
        try:
            rows = headers(path)
        except (har_oracle.Damaged, IndexError, KeyError, OSError) as e:
            print("%s: not a header-array file this listing can read: %s" % (path, e), file=sys.stderr)
            return 1
        for name, kind in rows:
            print(path, name, kind)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
