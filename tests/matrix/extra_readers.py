"""Readers of the files the extra statements write, each written from the description of its
form alone: text data files (rows, columns, spreadsheet rows, spreadsheet lines with element
labels, the terminal's text), GAMS files, the Display file; and the header-array files through
the independent reader tests/har/har_oracle.py. extra_sweep.py compares what they read with
the run's own files.
"""
import math
import os
import re
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "har"))
import har_oracle  # noqa: E402


def is_number(t):
    try:
        float(t.rstrip("*"))
        return True
    except ValueError:
        return False


def number(t):
    return float(t.rstrip("*"))


def strip_comments(text):
    return [l.split("!", 1)[0] for l in text.splitlines()]


def text_arrays(text, limit=None):
    """The arrays (at most `limit`) of a text data file (rows, columns, spreadsheet rows): each
    a "how much data" line (sizes, type, order, then optional header, long name and
    coefficient, ended by ";") and its values, returned as dict(dims, type, values) with the
    values first index fastest."""
    lines = strip_comments(text)
    out, k = [], 0
    while k < len(lines) and len(out) != limit:
        line = lines[k].strip()
        k += 1
        if not line:
            continue
        words = re.findall(r'"[^"]*"|;|[^\s,;]+', line)
        while ";" not in words and k < len(lines):  # a long name may follow on the next line
            words += re.findall(r'"[^"]*"|;|[^\s,;]+', lines[k])
            k += 1
        dims = []
        while words and words[0].isdigit():
            dims.append(int(words.pop(0)))
        if not dims or ";" not in words:
            raise ValueError("not a how-much-data line: %r" % line)
        kind = "real"
        if words and words[0] in ("real", "integer"):
            kind = words.pop(0)
        elif words and words[0] in ("strings", "string"):
            kind = "strings"
        order = next((w for w in words if w in ("row_order", "col_order", "spreadsheet")), "row_order")
        if kind == "strings":
            values = []
            while len(values) < dims[0]:
                values.append(lines[k].strip())
                k += 1
            out.append(dict(dims=dims[:1], type=kind, values=values))
            continue
        total = math.prod(dims)
        flat = []
        while len(flat) < total:
            flat += [number(t) for t in re.split(r"[\s,]+", lines[k]) if t]
            k += 1
        if len(flat) != total:
            raise ValueError("%d values for sizes %s" % (len(flat), dims))
        if order != "col_order" and len(dims) > 1:
            # Matrix by matrix, each row by row: the first index of a row fixed.
            rows, cols = dims[0], dims[1]
            size = rows * cols
            flat = [flat[m + r * cols + c] for m in range(0, total, size) for c in range(cols) for r in range(rows)]
        out.append(dict(dims=dims, type=kind, values=flat))
    return out


def sse_array(body):
    """One array of a spreadsheet file with element labels, which has no "how much data"
    line: its matrices each start at a heading row of labels, and each row starts with its
    label (a scalar or a one-element part is its value alone)."""
    matrices = [[]]
    for line in strip_comments(body):
        cells = [c.strip() for c in line.split(",")]
        if not line.strip():
            continue
        if not any(is_number(c) for c in cells):
            if matrices[-1]:
                matrices.append([])
            continue
        if not is_number(cells[0]):
            cells = cells[1:]
        matrices[-1].append([number(c) for c in cells if c])
    flat = []
    for m in matrices:
        for c in range(len(m[0]) if m else 0):
            flat += [row[c] for row in m]
    return dict(dims=[len(flat)], type="real", values=flat)


def table(body):
    """A WRITE(TABLE): a heading row of the column names after the row sets, then one row per
    position, its label and a value per column, each cell ended by the separator."""
    rows = [[c.strip() for c in l.split(",")] for l in strip_comments(body) if l.strip()]
    names = [c for c in rows[0][1:] if c]
    columns = [[number(r[1 + k]) for r in rows[1:]] for k in range(len(names))]
    return dict(type="table", names=names, columns=columns)


def text_items(text, labelled):
    """The arrays, sets and tables of a text file or of the terminal, each from its heading
    comment on ("Values of", "Elements of the set", "Table with"); `labelled`: spreadsheet
    lines with element labels (the sse layout), but for the arrays that have a "how much data"
    line, ended by ";", even there (integers and strings)."""
    out = []
    for chunk in re.split(r"(?m)^.*!\s*(?=Values of |Elements of the set |Table with )", text)[1:]:
        head, body = chunk.split("\n", 1)
        if chunk.startswith("Table with"):
            item = table(body)
        elif labelled and not any(";" in l for l in strip_comments(body)):
            item = sse_array(body)
        else:
            item = text_arrays(body, 1)[0]
        named = re.match(r"Values of (\w+)|Elements of the set '(\w+)'", head)
        item["name"] = (named.group(1) or named.group(2)) if named else "table"
        item["head"] = re.sub(r"^Values of (\S+).*", r"\1", head.strip())
        out.append(item)
    return out


def gams_items(text):
    """The declarations of a GAMS file: ("set", name, elements) and ("parameter", name, sets,
    values by element tuple) (a SCALAR has no sets and the key ())."""
    out = []
    lines = [l.strip() for l in text.splitlines()]
    k = 0
    while k < len(lines):
        line = lines[k]
        k += 1
        m = re.match(r"(SET|PARAMETER|SCALAR) (\w+)(?:\(([\w,]*)\))? ?(.*)/$", line)
        if not m:
            continue
        body = []
        while lines[k] != "/;":
            if lines[k]:
                body.append(lines[k])
            k += 1
        if m.group(1) == "SET":
            out.append(("set", m.group(2), body))
            continue
        values = {}
        for b in body:
            if m.group(1) == "SCALAR":
                values[()] = float(b)
            else:
                labels, value = b.rsplit(None, 1)
                values[tuple(re.findall(r'"([^"]*)"', labels))] = float(value)
        out.append(("parameter", m.group(2), m.group(3).split(",") if m.group(3) else [], values,
                    m.group(4).strip()))
    return out


def display_arrays(text):
    """The arrays of a Display file: each "Display of" block, its submatrices each a table of
    rows (the first argument, or one row) by columns (the next argument, or the only one),
    with a total column after the values when there is more than one column; a line "NEXT n
    ROWS ARE IDENTICAL WITH ROW k" stands for n copies of the row above it."""
    out = []
    for block in re.split(r"(?m)^Display of ", text)[1:]:
        flat = []
        for sub in re.split(r"(?m)^\s+COLUMN\s+1\b", block)[1:]:
            head, rest = sub.split("\n", 1)
            cols = 1 + len(head.split()) - (1 if "ROW" in head else 0)
            rows = []
            for line in rest.splitlines():
                words = line.split()
                same = re.match(r"\s*NEXT (\d+) ROWS? (?:ARE|IS) IDENTICAL WITH ROW", line)
                if same and rows:
                    rows += [rows[-1]] * int(same.group(1))
                    continue
                if not words or words[0] == "COLUMN" or "Next" in words or words[0] == "Page":
                    if rows and words and words[0] in ("COLUMN", "Next", "Page"):
                        break
                    continue
                if not words[0].isdigit():
                    continue
                values = [w for w in words[1:] if is_number(w)]
                if len(values) >= cols:
                    rows.append([number(v) for v in values[:cols]])
            for c in range(cols):
                flat += [r[c] for r in rows]
        named = re.match(r"(?:\(all of\) '|the )(\w+)", block)
        out.append(dict(dims=[len(flat)], type="real", values=flat, name=named.group(1) if named else ""))
    return out


def har_headers(path):
    """Per header of a header-array file: its kind, sizes, set labels, long name and values."""
    out, cur = {}, None
    for line in har_oracle.dump(path):
        word, _, rest = line.partition(" ")
        if word == "header":
            name, *fields = rest.split()
            cur = dict(f.split("=", 1) for f in fields)
            cur["sets"], cur["longname"] = [], ""
            out[name] = cur
        elif word == "longname":
            cur["longname"] = rest
        elif word == "set":
            parts = rest.split()
            cur["sets"].append((parts[0], parts[2].split(",") if parts[1] == "k" else None))
        elif word == "values":
            cur["values"] = rest.split()
    return out


def har_values(h):
    """The values of a header as numbers (reals from their bit patterns) or texts."""
    if h["type"] == "r":
        return [struct.unpack("<f", struct.pack("<I", int(v, 16)))[0] for v in h["values"]]
    if h["type"] == "i":
        return [float(v) for v in h["values"]]
    return [v.strip('"').strip() for v in h["values"]]
