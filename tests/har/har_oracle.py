#!/usr/bin/env python3
"""An independent reader and writer of header-array files, written from the description of
the file format alone, for cross-checks of the library's reader and writer.

  har_oracle.py dump FILE          prints every header of FILE (see dump_header)
  har_oracle.py write FILE < JSON  writes the headers described by a JSON list

Reals travel as the hexadecimal bit patterns of their file values, so that every value
(a NaN, a -0.0) compares exactly. Any departure from the format ends with status 2 and a
line naming it.
"""
import json
import struct
import sys


class Damaged(Exception):
    pass


def need(cond, what):
    if not cond:
        raise Damaged(what)


# ---------------------------------------------------------------------------------------
# Records

def split_records(data):
    """The bodies of the length-framed records of a file."""
    out, pos = [], 0
    while pos < len(data):
        need(pos + 4 <= len(data), "length word cut at %d" % pos)
        (n,) = struct.unpack_from("<i", data, pos)
        need(n >= 0, "negative length at %d" % pos)
        need(pos + 8 + n <= len(data), "record at %d runs past the end" % pos)
        (m,) = struct.unpack_from("<i", data, pos + 4 + n)
        need(m == n, "length words %d and %d differ at %d" % (n, m, pos))
        out.append(data[pos + 4:pos + 4 + n])
        pos += 8 + n
    return out


class Body:
    def __init__(self, body):
        self.b, self.at = body, 0

    def take(self, n):
        need(self.at + n <= len(self.b), "field beyond the record")
        v = self.b[self.at:self.at + n]
        self.at += n
        return v

    def blanks(self, n):
        need(self.take(n) == b" " * n, "blank field not blank")

    def i4(self):
        return struct.unpack("<i", self.take(4))[0]

    def i8(self):
        return struct.unpack("<q", self.take(8))[0]

    def text(self, n):
        return self.take(n).decode("latin-1")

    def done(self):
        need(self.at == len(self.b), "record longer than its fields")


def countdown(counters):
    need(counters and counters[-1] == 1, "last counter is not 1")
    for a, b in zip(counters, counters[1:]):
        need(b == a - 1, "counters %d then %d" % (a, b))


def product(dims):
    p = 1
    for d in dims:
        p *= d
    return p


WIDTH = {"r": 4, "i": 4, "l": 4, "d": 8, "q": 8}
PACK = {"r": "<I", "i": "<i", "l": "<i", "d": "<Q", "q": "<q"}


def value_text(t, raw):
    if t == "r":
        return "%08x" % struct.unpack("<I", raw)[0]
    if t == "d":
        return "%016x" % struct.unpack("<Q", raw)[0]
    return str(struct.unpack(PACK[t], raw)[0])


def zero_text(t):
    return {"r": "00000000", "d": "0000000000000000"}.get(t, "0")


# ---------------------------------------------------------------------------------------
# Reading

def read_1c(recs, total_strings, length):
    strings, counters = [], []
    while True:
        b = Body(recs.pop(0))
        b.blanks(4)
        counters.append(b.i4())
        need(b.i4() == total_strings, "1C total differs")
        c = b.i4()
        for _ in range(c):
            strings.append(b.text(length).rstrip(" "))
        b.done()
        if counters[-1] == 1:
            break
    countdown(counters)
    need(len(strings) == total_strings, "1C holds %d strings, not %d" % (len(strings), total_strings))
    return strings


def read_v1_full_real(recs, dims):
    b = Body(recs.pop(0))
    b.blanks(4)
    counters = [b.i4()]
    need(b.i4() == 7, "RE/RL head without 7 extents")
    need([b.i4() for _ in range(7)] == dims, "RE/RL head extents differ")
    b.done()
    values = []
    while counters[-1] != 1:
        s = Body(recs.pop(0))
        s.blanks(4)
        counters.append(s.i4())
        pairs = [(s.i4(), s.i4()) for _ in range(7)]
        s.done()
        n = product(max(0, e - f + 1) for f, e in pairs)
        v = Body(recs.pop(0))
        v.blanks(4)
        counters.append(v.i4())
        values += [value_text("r", v.take(4)) for _ in range(n)]
        v.done()
    countdown(counters)
    return values


def read_v1_sparse_real(recs, size):
    b = Body(recs.pop(0))
    b.blanks(4)
    z = b.i4()
    need((b.i4(), b.i4()) == (4, 4), "sparse head words")
    b.blanks(80)
    b.done()
    values, counters, last, seen = [zero_text("r")] * size, [], 0, 0
    while not counters or counters[-1] != 1:
        e = Body(recs.pop(0))
        e.blanks(4)
        counters.append(e.i4())
        need(e.i4() == z, "sparse count differs")
        c = e.i4()
        positions = [e.i4() for _ in range(c)]
        for p in positions:
            need(last < p <= size, "sparse position %d out of order or range" % p)
            last = p
            values[p - 1] = value_text("r", e.take(4))
        e.done()
        seen += c
    countdown(counters)
    need(seen == z, "sparse entries %d, head says %d" % (seen, z))
    return values


def read_matrix(recs, t, d1, d2):
    values, counters, expected_start = [], [], 0
    while True:
        b = Body(recs.pop(0))
        b.blanks(4)
        counters.append(b.i4())
        need((b.i4(), b.i4()) == (d1, d2), "matrix dimensions differ")
        r1, r2, c1, c2 = b.i4(), b.i4(), b.i4(), b.i4()
        n = max(0, r2 - r1 + 1) * max(0, c2 - c1 + 1)
        if n:
            need((c1 - 1) * d1 + (r1 - 1) == expected_start, "slices not consecutive")
            expected_start += n
        values += [value_text(t, b.take(4)) for _ in range(n)]
        b.done()
        if counters[-1] == 1:
            break
    countdown(counters)
    return values


def read_set_element(recs, dims):
    b = Body(recs.pop(0))
    b.blanks(4)
    nblocks = b.i4()
    b.i4()
    n = b.i4()
    coefficient = b.text(12).rstrip(" ")
    known = b.i4() != 0
    setnames = [b.text(12).rstrip(" ") for _ in range(n)]
    statuses = b.text(n)
    numbers = [b.i4() for _ in range(n)]
    m = b.i4()
    elements = [b.text(12).rstrip(" ") for _ in range(m)]
    b.done()
    sets, names_of, e = [], {}, 0
    for i in range(n if known else 0):
        s, st = setnames[i], statuses[i]
        if st == "k":
            if s not in names_of:
                names_of[s] = read_1c(recs, dims[i], 12)
            sets.append("%s k %s" % (s, ",".join(names_of[s])))
        elif st == "u":
            sets.append("%s u" % s)
        else:
            need(st == "e", "status %r" % st)
            sets.append("%s e %s#%d" % (s, elements[e], numbers[i]))
            e += 1
    need(len(names_of) == nblocks, "element-name blocks %d, record says %d" % (len(names_of), nblocks))
    return coefficient, sets, (n if known else None)


def read_blocks(recs, t, storage, size, clen):
    counters, values, last = [], None, 0
    values = ['""' if t == "c" else zero_text(t)] * size if storage == "SPSE" else []
    while True:
        b = Body(recs.pop(0))
        b.blanks(8)
        counters.append(b.i8())
        c = b.i8()
        b.i8()
        positions = [b.i8() for _ in range(c)] if storage == "SPSE" else None
        items = []
        for _ in range(c):
            if t == "c":
                n = b.i4()
                need(0 <= n <= clen, "string of %d characters, more than %d" % (n, clen))
                items.append('"%s"' % b.text(n).rstrip(" "))
            else:
                items.append(value_text(t, b.take(WIDTH[t])))
        b.done()
        if positions is None:
            values += items
        else:
            for p, v in zip(positions, items):
                need(last < p <= size, "sparse position %d out of order or range" % p)
                last = p
                values[p - 1] = v
        if counters[-1] == 1:
            break
    countdown(counters)
    need(len(values) == size, "%d values for %d elements" % (len(values), size))
    return values


def dump_v3(name, recs):
    b = Body(recs.pop(0))
    b.blanks(4)
    need(b.text(2) in ("V3", "V4"), "version record")
    subs = {}
    while True:
        k = Body(recs.pop(0))
        k.blanks(4)
        key = k.text(4)
        k.done()
        if key == "END ":
            break
        m = Body(recs.pop(0))
        m.blanks(8)
        t, _, storage, role = m.text(1), m.text(1), m.text(4), m.text(10).rstrip(" ")
        words = [m.i4() for _ in range(m.i4())]
        m.done()
        f = Body(recs.pop(0))
        f.blanks(8)
        friends = [f.text(4) for _ in range(f.i4())]
        f.done()
        clen, dims = (words[0], words[1:]) if t == "c" else (0, words)
        values = [] if t == "v" else read_blocks(recs, t, storage, product(dims), clen)
        subs[key] = dict(t=t, storage=storage, role=role, dims=dims, friends=friends, values=values)
    need(not recs, "records after the END record")
    data = subs["DATA"]
    full_name = subs["HNAM"]["values"][0].strip('"') if "HNAM" in subs else name
    lines = ["header %s layout=V3 type=%s storage=%s dims=%s" % (
        full_name, data["t"], data["storage"], ",".join(map(str, data["dims"])))]
    by_role = {subs[k]["role"]: subs[k] for k in data["friends"]}
    if "LongName" in by_role:
        lines.append("longname %s" % by_role["LongName"]["values"][0].strip('"'))
    if "SymName" in by_role:
        lines.append("coefficient %s" % by_role["SymName"]["values"][0].strip('"'))
    if "SetElStruc" in by_role:
        pairs = [v.strip('"') for v in by_role["SetElStruc"]["values"]]
        for s, key in zip(pairs[0::2], pairs[1::2]):
            sub = subs[key]
            if sub["role"] == "ElementSet":
                lines.append("set %s k %s" % (s, ",".join(v.strip('"') for v in sub["values"])))
            elif sub["role"] == "IntegerSet":
                lines.append("set %s u" % s)
            else:
                number = subs[sub["friends"][0]]["values"][0]
                lines.append("set %s e %s#%s" % (s, sub["values"][0].strip('"'), number))
    lines.append(" ".join(["values"] + data["values"]))
    return lines


def dump_header(name, recs):
    b = Body(recs[0])
    b.blanks(4)
    code = b.text(2)
    if code in ("V3", "V4"):
        return dump_v3(name, recs)
    recs.pop(0)
    storage, longname = b.text(4), b.text(70).rstrip(" ")
    dims = [b.i4() for _ in range(b.i4())]
    b.done()
    lines, shown = [], dims
    if code == "1C":
        need(dims and len(dims) == 2 and storage == "FULL", "1C type record")
        values = ['"%s"' % s for s in read_1c(recs, dims[0], dims[1])]
        t, shown = "c", dims[:1]
    elif code in ("2I", "2R"):
        need(len(dims) == 2 and storage == "FULL", "matrix type record")
        t = "i" if code == "2I" else "r"
        values = read_matrix(recs, t, dims[0], dims[1])
    else:
        need(code in ("RE", "RL") and len(dims) == 7, "type code %r" % code)
        t = "r"
        if code == "RE":
            coefficient, sets, n = read_set_element(recs, dims)
            if n is not None:
                shown = dims[:n]
            lines.append("coefficient %s" % coefficient)
            lines += ["set " + s for s in sets]
        if storage == "SPSE":
            values = read_v1_sparse_real(recs, product(dims))
        else:
            need(storage == "FULL", "storage %r" % storage)
            values = read_v1_full_real(recs, dims)
    need(not recs, "records left after the data of %s" % name)
    head = "header %s layout=%s type=%s storage=%s dims=%s" % (name, code, t, storage, ",".join(map(str, shown)))
    return [head, "longname %s" % longname] + lines + [" ".join(["values"] + values)]


def dump(path):
    recs = split_records(open(path, "rb").read())
    out = []
    while recs:
        need(len(recs[0]) == 4, "a header does not start with a name record")
        name = recs.pop(0).decode("latin-1").rstrip(" ")
        mine = []
        while recs and len(recs[0]) != 4:
            mine.append(recs.pop(0))
        out += dump_header(name, mine)
    return out


# ---------------------------------------------------------------------------------------
# Writing

class Out:
    def __init__(self):
        self.parts = []

    def record(self, body):
        n = struct.pack("<i", len(body))
        self.parts.append(n + body + n)


def pad(text, n):
    return text.encode("latin-1")[:n].ljust(n, b" ")


def file_values(t, values):
    if t == "r":
        return [struct.pack("<I", int(v, 16)) for v in values]
    if t == "d":
        return [struct.pack("<Q", int(v, 16)) for v in values]
    return [struct.pack(PACK[t], int(v)) for v in values]


def nonzero(t, raw):
    if t == "r":
        return struct.unpack("<f", raw)[0] != 0.0 or struct.unpack("<f", raw)[0] != struct.unpack("<f", raw)[0]
    if t == "d":
        return struct.unpack("<d", raw)[0] != 0.0 or struct.unpack("<d", raw)[0] != struct.unpack("<d", raw)[0]
    return struct.unpack(PACK[t], raw)[0] != 0


def slices(dims, limit):
    """(first, last) pairs per dimension and value count of each slice: the cut dimension
    is the first whose running product reaches the limit."""
    running, p = [], 1
    for d in dims:
        p *= d
        running.append(p)
    k = next(i for i, r in enumerate(running) if r >= limit) if running[-1] >= limit else len(dims) - 1
    g = running[k - 1] if k > 0 else 1
    m = limit // g
    chunks = [(j, min(j + m - 1, dims[k])) for j in range(1, dims[k] + 1, m)]
    outer = [[]]
    for d in dims[k + 1:]:
        outer = [o + [i] for i in range(1, d + 1) for o in outer]
    result = []
    for o in outer:
        for f, e in chunks:
            pairs = [(1, d) for d in dims[:k]] + [(f, e)] + [(i, i) for i in o]
            result.append((pairs, g * (e - f + 1)))
    return result


def write_1c(out, strings, length):
    per = min(29996 // length, max(len(strings), 1))
    groups = [strings[i:i + per] for i in range(0, len(strings), per)] or [[]]
    for j, g in enumerate(groups):
        out.record(b"    " + struct.pack("<iii", len(groups) - j, len(strings), len(g)) +
                   b"".join(pad(s, length) for s in g))


def damaged_positions(h, entries):
    """The sparse entries with the positions of "positions" in their place, for a damaged file."""
    if "positions" not in h:
        return entries
    need(len(h["positions"]) == len(entries), "one position per sparse entry")
    return [(p, v) for p, (_, v) in zip(h["positions"], entries)]


def write_v1(out, h):
    code, dims, t = h["layout"], h["dims"], h.get("type", "r")
    out.record(pad(h["name"], 4))
    storage = h.get("storage", "FULL")
    if code == "1C":
        # "claim": a count of strings other than the values given, for a damaged file
        type_dims = [h.get("claim", len(h["values"])), h["strlen"]]
    elif code in ("2I", "2R"):
        type_dims = (dims + [1, 1])[:2]
    else:
        type_dims = (dims + [1] * 7)[:7]
    out.record(b"    " + pad(code, 2) + pad(storage, 4) + pad(h.get("longname", ""), 70) +
               struct.pack("<i", len(type_dims)) + b"".join(struct.pack("<i", d) for d in type_dims))
    if code == "1C":
        return write_1c(out, h["values"], h["strlen"])
    if code == "RE":
        sets = h.get("sets", [])
        blocks, seen = [], set()
        for s in sets:
            if s["status"] == "k" and s["name"] not in seen:
                seen.add(s["name"])
                blocks.append(s["elements"])
        es = [s for s in sets if s["status"] == "e"]
        body = b"    " + struct.pack("<iii", len(blocks), 1 if sets else 0, len(sets))
        body += pad(h.get("coefficient", ""), 12) + struct.pack("<i", 1 if sets else 0)
        body += b"".join(pad(s["name"], 12) for s in sets) + b"".join(pad(s["status"], 1) for s in sets)
        body += b"".join(struct.pack("<i", s.get("number", 0)) for s in sets)
        body += struct.pack("<i", len(es)) + b"".join(pad(s["element"], 12) for s in es)
        out.record(body)
        for b in blocks:
            write_1c(out, b, 12)
    raw = file_values(t, h["values"])
    if code in ("2I", "2R"):
        d1, d2 = type_dims
        if d1 * d2 == 0:
            return out.record(b"    " + struct.pack("<iiiiiii", 1, d1, d2, 1, d1, 1, d2))
        cut = slices([d1, d2], min(d1 * d2, 3996))
        at = 0
        for j, (pairs, n) in enumerate(cut):
            out.record(b"    " + struct.pack("<iiiiiii", len(cut) - j, d1, d2, pairs[0][0], pairs[0][1],
                                             pairs[1][0], pairs[1][1]) + b"".join(raw[at:at + n]))
            at += n
        return
    size = product(type_dims)
    if storage == "SPSE":
        entries = damaged_positions(h, [(i + 1, v) for i, v in enumerate(raw) if nonzero("r", v)])
        out.record(b"    " + struct.pack("<iii", len(entries), 4, 4) + b" " * 80)
        groups = [entries[i:i + 3996] for i in range(0, len(entries), 3996)] or [[]]
        for j, g in enumerate(groups):
            out.record(b"    " + struct.pack("<iii", len(groups) - j, len(entries), len(g)) +
                       b"".join(struct.pack("<i", p) for p, _ in g) + b"".join(v for _, v in g))
        return
    if size == 0:
        out.record(b"    " + struct.pack("<ii", 3, 7) + b"".join(struct.pack("<i", d) for d in type_dims))
        out.record(b"    " + struct.pack("<i", 2) + b"".join(struct.pack("<ii", 1, d) for d in type_dims))
        return out.record(b"    " + struct.pack("<i", 1))
    used = len(dims) if dims else 1
    cut = slices(type_dims[:used], min(size, 7996))
    out.record(b"    " + struct.pack("<ii", 2 * len(cut) + 1, 7) + b"".join(struct.pack("<i", d) for d in type_dims))
    at = 0
    for j, (pairs, n) in enumerate(cut):
        pairs = pairs + [(1, 1)] * (7 - len(pairs))
        out.record(b"    " + struct.pack("<i", 2 * (len(cut) - j)) + b"".join(struct.pack("<ii", f, e) for f, e in pairs))
        out.record(b"    " + struct.pack("<i", 2 * (len(cut) - j) - 1) + b"".join(raw[at:at + n]))
        at += n


def blocks_v3(out, t, storage, values, clen, positions=None):
    if t == "c":
        items = [pad(v, len(v.encode("latin-1"))) for v in values]
        keep = [len(i) > 0 for i in items]
        per = 29996 // (clen + (12 if storage == "SPSE" else 4))
        encode = [struct.pack("<i", len(i)) + i for i in items]
    else:
        items = file_values(t, values)
        keep = [nonzero(t, i) for i in items]
        per = 3996 if storage == "SPSE" else 7996
        encode = items
    entries = [(p + 1, e) for p, (e, k) in enumerate(zip(encode, keep)) if k or storage != "SPSE"]
    if positions is not None:
        entries = damaged_positions({"positions": positions}, entries)
    groups = [entries[i:i + per] for i in range(0, len(entries), per)] or [[]]
    first = 1
    for j, g in enumerate(groups):
        body = b" " * 8 + struct.pack("<qqq", len(groups) - j, len(g), first)
        if storage == "SPSE":
            body += b"".join(struct.pack("<q", p) for p, _ in g)
        out.record(body + b"".join(e for _, e in g))
        first += len(g)


def strings_sub(key, role, strings, friends=()):
    return (key, "c", "FULL", role, [max([len(v) for v in strings] + [0]), len(strings)], list(friends), strings)


def set_subheaders(sets, first):
    """The set and element description of a new-style header: the structure (pairs of set
    name and the key of the argument's subheader), then the arguments' subheaders. An argument
    whose set repeats an earlier one's, with the same status and elements, shares its
    subheader; anything else gets its own, as the JSON says (so a JSON that disagrees with
    itself or with the dimensions gives a damaged file)."""
    keys = iter("%04d" % k for k in range(first, 10000))
    structure = next(keys)
    pairs, subs, seen = [], [], {}
    for s in sets:
        status = s["status"]
        same = (s["name"].lower(), status, tuple(s.get("elements", [])))
        if status != "e" and same in seen:
            pairs += [s["name"], seen[same]]
            continue
        key = next(keys)
        if status == "k":
            subs.append(strings_sub(key, "ElementSet", s["elements"]))
            seen[same] = key
        elif status == "u":
            subs.append((key, "v", "FULL", "IntegerSet", [0], [], []))
            seen[same] = key
        else:
            address = []
            if "number" in s:  # an element without its number has no address subheader
                address = [next(keys)]
                subs.append((address[0], "i", "FULL", "ElAddress", [1], [], [s["number"]]))
            subs.append(strings_sub(key, "ElementInd", [s["element"]], address))
        pairs += [s["name"], key]
    return [strings_sub(structure, "SetElStruc", pairs)] + subs


def write_v3(out, h, count):
    name = h["name"]
    short = name if len(name) <= 4 else "X" + "".join(chr(128 + x) for x in ((count // 10000) % 100, (count // 100) % 100, count % 100))
    out.record(pad(short, 4))
    out.record(b"    " + b"V4" + b"Ver4" + pad("independent writer", 70) + struct.pack("<i", 0))
    t, dims, storage = h["type"], h["dims"], h.get("storage", "FULL")
    subs = []  # written DATA first, then the others: readers take any order
    friends = ["0001"] + (["0002"] if "coefficient" in h else [])
    labelling = set_subheaders(h["sets"], 3 if "coefficient" in h else 2) if "sets" in h else []
    friends += [key for key, _, _, role, _, _, _ in labelling if role == "SetElStruc"]
    clen = max([len(v) for v in h["values"]] + [0]) if t == "c" else 0
    subs.append(("DATA", t, storage, "DATA", ([clen] if t == "c" else []) + dims, friends, h["values"]))
    subs.append(("0001", "c", "FULL", "LongName", [len(h.get("longname", "")), 1], [], [h.get("longname", "")]))
    if "coefficient" in h:
        subs.append(("0002", "c", "FULL", "SymName", [len(h["coefficient"]), 1], [], [h["coefficient"]]))
    subs += labelling
    subs.append(("HNAM", "c", "FULL", "HeaderName", [len(name), 1], [], [name]))
    for key, st, sto, role, words, fr, values in subs:
        out.record(b"    " + pad(key, 4))
        out.record(b" " * 8 + pad(st, 1) + b"t" + pad(sto, 4) + pad(role, 10) + struct.pack("<i", len(words)) +
                   b"".join(struct.pack("<i", w) for w in words))
        out.record(b" " * 8 + struct.pack("<i", len(fr)) + b"".join(pad(f, 4) for f in fr))
        if st != "v":  # a subheader without data has no blocks
            blocks_v3(out, st, sto, values, words[0] if st == "c" else 0, h.get("positions") if key == "DATA" else None)
    out.record(b"    END ")


def write(path, headers):
    out = Out()
    for count, h in enumerate(headers):
        if h["layout"] == "V3":
            write_v3(out, h, count)
        else:
            write_v1(out, h)
    open(path, "wb").write(b"".join(out.parts))


def main():
    try:
        if sys.argv[1] == "dump":
            print("\n".join(dump(sys.argv[2])))
        else:
            write(sys.argv[2], json.load(sys.stdin))
    except (Damaged, IndexError, KeyError, StopIteration, struct.error) as e:
        print("damaged: %s %s" % (type(e).__name__, e))
        sys.exit(2)


if __name__ == "__main__":
    main()
