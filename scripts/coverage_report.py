#!/usr/bin/env python3
"""The library's lines and functions by who reaches them, from scripts/coverage's two gcovr reports.

coverage_report.py PROGRAMS.json TESTS.json            the table per library folder
coverage_report.py PROGRAMS.json TESTS.json TARGET     the lines and functions of lib/TARGET (a folder
                                                       or a file) that only unit tests, or nothing, reach
"""
import collections
import json
import re
import sys

PROGRAMS, TESTS, NOTHING = "program runs", "unit tests only", "nothing"
KINDS = (PROGRAMS, TESTS, NOTHING)


def library_path(name):
    """lib/<folder>/<file> for a source of the library: a header read through the layers' include
    roots (<build>/lib/include_roots/<folder>/<folder>/...) is the one in lib/<folder>."""
    through_root = re.search(r"/lib/include_roots/([^/]+)/\1/(.+)$", name)
    if through_root:
        return f"lib/{through_root.group(1)}/{through_root.group(2)}"
    return name if name.startswith("lib/") else None


# The standard library's spellings that make a demangled name long, and their short forms.
SHORT_TYPES = (
    ("std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string"),
    ("std::basic_string_view<char, std::char_traits<char> >", "std::string_view"),
    (", 18446744073709551615ul>", ">"),
)


def short_name(name):
    for long, short in SHORT_TYPES:
        name = name.replace(long, short)
    return name


def load(report):
    """Execution counts of the library's lines, {(file, line): count}, and functions,
    {(file, line): count}, summed over every object that holds them and over a template's
    instantiations; and a name for each function (its shortest instantiation's)."""
    lines, functions, names = collections.Counter(), collections.Counter(), {}
    with open(report) as f:
        files = json.load(f)["files"]
    for entry in files:
        name = library_path(entry["file"])
        if name is None:
            continue
        for line in entry["lines"]:
            if not line["gcovr/noncode"]:
                lines[(name, line["line_number"])] += line["count"]
        for function in entry["functions"]:
            key = (name, function["lineno"])
            functions[key] += function["execution_count"]
            shown = short_name(function["name"])
            if key not in names or len(shown) < len(names[key]):
                names[key] = shown
    return lines, functions, names


def classify(programs, tests):
    """Each line or function of either report with who reaches it."""
    return {key: PROGRAMS if programs[key] else TESTS if tests[key] else NOTHING
            for key in programs.keys() | tests.keys()}


def folder_of(key):
    return key[0].split("/")[1]


def print_table(lines, functions):
    by_folder = collections.defaultdict(lambda: (collections.Counter(), collections.Counter()))
    for key, kind in lines.items():
        by_folder[folder_of(key)][0][kind] += 1
    for key, kind in functions.items():
        by_folder[folder_of(key)][1][kind] += 1
    total = (collections.Counter(lines.values()), collections.Counter(functions.values()))
    print(f"{'folder':16} {'lines':>7} {'program runs':>13} {'unit tests only':>16} {'nothing':>8}"
          f"   {'functions':>9} {'program runs':>13} {'unit tests only':>16} {'nothing':>8}")

    def row(name, line_kinds, function_kinds):
        n = sum(line_kinds.values())
        shares = "".join(f" {100 * line_kinds[k] / n:{w - 2}.1f} %" for k, w in zip(KINDS, (13, 16, 8)))
        counts = "".join(f" {function_kinds[k]:{w}}" for k, w in zip(KINDS, (13, 16, 8)))
        print(f"{name:16} {n:7}{shares}   {sum(function_kinds.values()):9}{counts}")

    for folder in sorted(by_folder):
        row(folder, *by_folder[folder])
    row("library", *total)


def ranges(executable, chosen):
    """The chosen lines as ranges, "12-15, 40": lines next to each other among the file's
    executable lines (comments and blank lines between them do not part them) make one range."""
    place = {line: i for i, line in enumerate(executable)}
    runs = []
    for line in chosen:
        if runs and place[runs[-1][1]] == place[line] - 1:
            runs[-1][1] = line
        else:
            runs.append([line, line])
    return ", ".join(f"{a}" if a == b else f"{a}-{b}" for a, b in runs)


def print_listing(lines, functions, names, target):
    target = target.rstrip("/")
    if not target.startswith("lib/"):
        target = "lib/" + target
    files = sorted({name for name, _ in lines if name == target or name.startswith(target + "/")})
    if not files:
        sys.exit(f"coverage: no library lines in {target}")
    for name in files:
        listed = [f"  function, {kind}: {name}:{line} {names[(file, line)]}"
                  for kind in (TESTS, NOTHING)
                  for (file, line), k in sorted(functions.items()) if file == name and k == kind]
        executable = sorted(line for file, line in lines if file == name)
        for kind in (TESTS, NOTHING):
            chosen = [line for line in executable if lines[(name, line)] == kind]
            if chosen:
                listed.append(f"  lines, {kind}: {ranges(executable, chosen)}")
        if listed:
            print(name, *listed, sep="\n")


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    program_lines, program_functions, names = load(sys.argv[1])
    test_lines, test_functions, test_names = load(sys.argv[2])
    names = {**test_names, **names}
    lines = classify(program_lines, test_lines)
    functions = classify(program_functions, test_functions)
    if len(sys.argv) == 3:
        print_table(lines, functions)
    else:
        print_listing(lines, functions, names, sys.argv[3])


if __name__ == "__main__":
    main()
