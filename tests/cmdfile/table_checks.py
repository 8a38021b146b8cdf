"""What the checks of the option table and the debug-switch table share: the files of the tree,
each read once, and the check of an entry's program test."""

import os
import pathlib
import re

TEST = re.compile(r"^TEST(?:_F|_P)?\((\w+),\s*(\w+)\)", re.M)
SOURCES = {}


def text_of(root, name):
    """The text of a file of the tree, None when there is none."""
    path = os.path.join(root, name)
    if path not in SOURCES:
        SOURCES[path] = pathlib.Path(path).read_text() if os.path.isfile(path) else None
    return SOURCES[path]


def gives_a_reason(field):
    """A "none: reason" field that gives its reason."""
    return field.startswith("none: ") and len(field) > 10


def test_fault(root, name, test, gives):
    """What is wrong with the entry `name`'s test "FILE Suite.name": no such file, no such test
    in it, or a file that does not give the entry (`gives` of its text); None when nothing is."""
    path, _, case = test.partition(" ")
    source = text_of(root, path)
    if source is None:
        return f"{name}: no test file {path}"
    if case not in {f"{m.group(1)}.{m.group(2)}" for m in TEST.finditer(source)}:
        return f"{name}: no test {case} in {path}"
    if not gives(source):
        return f"{name}: {path} does not give it"
    return None
