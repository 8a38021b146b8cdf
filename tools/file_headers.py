#!/usr/bin/env python3
"""Lists the headers of the files the programs write: from the files, or from the code of a
writer.

    file_headers.py FILE...
    file_headers.py --tags FILE...
    file_headers.py --sections FILE...
    file_headers.py --code SOURCE.cpp FUNCTION...

The first form writes one line per header of each header-array file, in file order: the
file, the header's name without its trailing blanks ("SSZ " reads "SSZ") and the type of its
data (c strings, i integers, r reals, d doubles, l logicals, q 8-byte integers, v none),

    run.sl4 SSZ i

read with the independent reader of tests/har (har_oracle.py). A file that reader cannot read
ends the listing with exit status 1 and a line naming the file and the damage.

The second form lists the tag records of sequential files of length-framed records (the
auxiliary statement file): the records of exactly 4 characters that are not all blank, with
the type "-".

The third form lists the sections of text reports (the Closure and Set/Variable Information
files): the lines that hold only a tag, "#" and capital letters, with the type "-".

The fourth form writes the same lines for the headers the functions of a source file write
(the file named SOURCE.cpp:FUNCTION): a header is the 4-character text a put routine of the
header-array layer (or the writer's own tag record) is called with first, its type the
routine's. A put called with another
first argument, or a 4-character text of those functions in front of such a call or on a line
without one, ends the listing with exit status 1 and names the line, so that no header
escapes a comparison.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "har"))
import har_oracle  # noqa: E402

HEAD = re.compile(r"^header (.*?) layout=\S+ type=(\S)")
# The put routines and the type of the header each writes; put1 and put are a writer's own puts
# (one integer, a component list), tag its own tag record of a sequential file, and a component
# list (wrptr) has the file's style.
PUTS = {"putcv": "c", "putiv": "i", "putim": "i", "put1": "i", "putrs": "r", "putrm": "r", "putrv": "r",
        "putv3dv": "d", "wrptr": "-", "put": "-", "tag": "-"}
PUT = re.compile(r'\b(' + "|".join(PUTS) + r')\((?:unit, )?"([^"]{4})"')
# The body of a writer's own put passes its parameter on: no header of its own.
FORWARD = re.compile(r'^\s*(?:' + "|".join(PUTS) + r')\(unit, header, ')
CALL = re.compile(r'\b(?:' + "|".join(PUTS) + r')\(')
FOUR = re.compile(r'"(?! {4}")[^"]{4}"')
# Calls whose texts are no header written: positioning a file read, opening or closing a file.
NO_HEADER = re.compile(r'\b(?:posfil|opflpn|opflps|clseq|clnwhf)\(')


def headers(path):
    """(name, type) of every header of the file, in file order."""
    found = []
    for line in har_oracle.dump(path):
        if m := HEAD.match(line):
            found.append((m.group(1), m.group(2)))
    return found


def tags(path):
    """(tag, "-") of every tag record of a sequential file, in file order."""
    bodies = har_oracle.split_records(open(path, "rb").read())
    return [(b.decode("latin-1"), "-") for b in bodies if len(b) == 4 and b.strip(b" ")]


def sections(path):
    """(tag, "-") of every section line of a text report, in file order."""
    with open(path, encoding="latin-1") as f:
        return [(line.rstrip("\n"), "-") for line in f if re.fullmatch(r"#[A-Z]+", line.rstrip("\n"))]


def function_body(lines, function):
    """(number, line) of the body of a function defined at the start of a line."""
    start = next((i for i, l in enumerate(lines) if re.match(r"^\w[\w:<>, ]* " + function + r"\(", l)), None)
    if start is None:
        return None
    body = []
    for i in range(start + 1, len(lines)):
        if lines[i] == "}":
            break
        body.append((i + 1, lines[i]))
    return body


def written_by(source, functions, faults):
    """(name, type) of the headers the functions write, in source order."""
    lines = open(source).read().splitlines()
    found = []
    for function in functions:
        body = function_body(lines, function)
        if body is None:
            faults.append("%s: no function %s" % (source, function))
            continue
        for number, line in body:
            if FORWARD.match(line) or NO_HEADER.search(line):
                continue
            puts = list(PUT.finditer(line))
            found += [(m.group(2).rstrip(" "), PUTS[m.group(1)]) for m in puts]
            # A 4-character text after a put's header is one of its later arguments (a long name).
            if FOUR.search(line[:puts[0].start()] if puts else line) or len(CALL.findall(line)) != len(puts):
                faults.append("%s:%d: a header this listing cannot read" % (source, number))
    return found


def main(argv):
    if len(argv) < 2 or (argv[1] == "--code" and len(argv) < 4):
        print("usage: file_headers.py [--tags|--sections] FILE... | --code SOURCE.cpp FUNCTION...", file=sys.stderr)
        return 2
    if argv[1] == "--code":
        faults = []
        rows = written_by(argv[2], argv[3:], faults)
        for fault in faults:
            print(fault, file=sys.stderr)
        for name, kind in rows:
            print(os.path.basename(argv[2]), name, kind)
        return 1 if faults else 0
    forms = {"--tags": tags, "--sections": sections}
    read, paths = (forms[argv[1]], argv[2:]) if argv[1] in forms else (headers, argv[1:])
    for path in paths:
        try:
            rows = read(path)
        except (har_oracle.Damaged, IndexError, KeyError, OSError) as e:
            print("%s: not a header-array file this listing can read: %s" % (path, e), file=sys.stderr)
            return 1
        for name, kind in rows:
            print(path, name, kind)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
