#!/usr/bin/env python3
"""Lists what the header-array library does with a header's type code, read from its code.

    header_type_codes.py HAR_SOURCE_DIR

Reads header_type_codes.cpp and har_data_read.cpp of the folder and writes

    test FUNCTION CODE...        the codes each test function is true for
    describe FUNCTION LENGTH TEXT  the description of the codes of the first test that holds,
                                 in the order descdatatype tries them
    letter CODE LETTER           the data type letter of a V1 type code ("*" for every code
                                 not named before it)
    reads TYPE ARRAY...          the arrays a header of that file type can be read into
                                 (TYPE a V1 code such as 1C, or a data type letter; ARRAY c
                                 characters, s strings, r 4-byte reals, d 8-byte reals,
                                 i 4-byte integers, l logicals, q 8-byte integers)

A test function, a description or a read written in a form not read here ends the listing
with exit status 1 and names the line, so that nothing escapes the comparison.
"""

import pathlib
import re
import sys

from file_headers import function_body

ONE_OF = re.compile(r'^bool (datatp\w+)\(std::string_view d\) \{ return one_of\(d, \{([^}]*)\}\); \}$')
UNION = re.compile(r'^bool (datatp\w+)\(std::string_view d\) \{ return (datatp\w+)\(d\) \|\| (datatp\w+)\(d\); \}$')
DESCRIBE_TEST = re.compile(r'^\s*(?:\} else )?if \((datatp\w+)\(dtype\)\) \{$')
DESCRIBE_TEXT = re.compile(r'^\s*text = "([^"]*)";$')
V1_CODES = re.compile(r'^\s*(?:\} else )?if \((code == "\w\w"(?: \|\| code == "\w\w")*)\) \{$')
V3_CASE = re.compile(r"^\s*case '(\w)':(?: return;)?$")
V1_LETTER = re.compile(r"""^\s*(?:if \(code == "(\w\w)"\) )?return '(\w)';$""")
MEMORY = re.compile(r"^\s*if \(mem == '(\w)'\) return ")


def tests(path, faults):
    rows = {}
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if not line.startswith("bool datatp"):
            continue
        if m := ONE_OF.match(line):
            rows[m.group(1)] = [c.strip().strip('"') for c in m.group(2).split(",")]
        elif (m := UNION.match(line)) and m.group(2) in rows and m.group(3) in rows:
            rows[m.group(1)] = rows[m.group(2)] + [c for c in rows[m.group(3)] if c not in rows[m.group(2)]]
        else:
            faults.append(f"{path.name}:{number}: a test function this listing cannot read")
    return rows


def descriptions(path, faults):
    rows, test = [], None
    body = function_body(path.read_text().splitlines(), "descdatatype")
    if body is None:
        faults.append(f"{path.name}: no descdatatype")
        return rows
    for number, line in body:
        if m := DESCRIBE_TEST.match(line):
            test = m.group(1)
        elif m := DESCRIBE_TEXT.match(line):
            if test is None:
                faults.append(f"{path.name}:{number}: a description without its test")
                continue
            rows.append((test, len(m.group(1)), m.group(1)))
            test = None
        elif "datatp" in line or "text =" in line:
            faults.append(f"{path.name}:{number}: a description this listing cannot read")
    return rows


def letters(path, faults):
    rows = []
    body = function_body(path.read_text().splitlines(), "v1_file_type")
    if body is None:
        faults.append(f"{path.name}: no v1_file_type")
        return rows
    for number, line in body:
        if m := V1_LETTER.match(line):
            rows.append((m.group(1) or "*", m.group(2)))
        elif line.strip():
            faults.append(f"{path.name}:{number}: a type letter this listing cannot read")
    return rows


def reads(path, faults):
    rows = {}
    for function, opener in (("read_data_v1", V1_CODES), ("read_data_v3", V3_CASE)):
        body = function_body(path.read_text().splitlines(), function)
        if body is None:
            faults.append(f"{path.name}: no {function}")
            continue
        types = []
        for number, line in body:
            if m := opener.match(line):
                types = re.findall(r'"(\w\w)"', m.group(1)) if opener is V1_CODES else [m.group(1)]
                for t in types:
                    rows.setdefault(t, [])
            elif m := MEMORY.match(line):
                if not types:
                    faults.append(f"{path.name}:{number}: a read outside a file type")
                for t in types:
                    rows[t].append(m.group(1))
            elif "code ==" in line or "case '" in line or "mem ==" in line:
                faults.append(f"{path.name}:{number}: a read this listing cannot read")
    return rows


def main(argv):
    if len(argv) != 2:
        print("usage: header_type_codes.py HAR_SOURCE_DIR", file=sys.stderr)
        return 2
    folder = pathlib.Path(argv[1])
    faults = []
    test_rows = tests(folder / "header_type_codes.cpp", faults)
    describe_rows = descriptions(folder / "header_type_codes.cpp", faults)
    letter_rows = letters(folder / "har_data_read.cpp", faults)
    read_rows = reads(folder / "har_data_read.cpp", faults)
    for fault in faults:
        print(fault, file=sys.stderr)
    for name, codes in test_rows.items():
        print("test", name, *codes)
    for name, length, text in describe_rows:
        print("describe", name, length, text)
    for code, letter in letter_rows:
        print("letter", code, letter)
    for file_type, arrays in read_rows.items():
        print("reads", file_type, *arrays)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
