#!/usr/bin/env python3
"""The claims that a branch is not reached, weighed against the program runs of the coverage build.

coverage_claims.py PROGRAMS.json              the claims whose code the program runs reach
coverage_claims.py PROGRAMS.json --unchecked  and then the claims that name no code it can find

A claim is a bullet of a "Not reached by the programs" section of a README (lib/,
the programs, models/, tools/), a sentence elsewhere in such a README that says "not reached",
"unreachable" or "no run reaches", or a "none: " row of a stops table
(tests/<folder>/data/internal_stops.txt). The code a claim names:

- FILE:LINE or FILE:FIRST-LAST anywhere in it (FILE relative to the README's folder, to lib/, or
  a file name found once under lib/);
- in its subject (a bullet's text before its first colon outside brackets, quotes and code; a
  whole sentence elsewhere): a quoted message of two words or more, at the lines of the
  folder's code whose string literals hold it (every piece of it between "..."s, the first at
  a literal's start), but not as the text of an assertion, which runs whether or not it stops;
  only within the routines the subject names as `routine`'s and the files it names, when it
  names any;
- the routines of a subject that is only a list of `routine`s (remarks in brackets aside; a
  remark that names files holds the routines before it to those files), each whole;
- for a stops-table row, the calls of the stop (tools/internal_stops.py) that always stop: of
  the fatal exit or of a routine declared [[noreturn]] (a check that stops on some values only,
  an assertion or a capacity check, runs whether or not it stops, and is not weighed); a row of
  text "?", a text the run makes, is not weighed: its line gives other texts too.

The claims on a file changed since the build (scripts/coverage keeps the sources' hashes as
built) are not weighed. A line counts as reached when the program runs executed its first block
(the cleanup of an exception that passes through counts on lines whose code never ran); a
condition line (if, else, for, while, switch, case) only when it also holds the statement it
guards and every branch of it was taken, a condition line that opens a block counts for nothing,
and a case label counts when a statement follows it on its line. Exit status 1 when a claim's
code is reached.
"""
import collections
import hashlib
import json
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "scripts"))
sys.path.insert(0, str(ROOT / "tools"))
import call_sites  # noqa: E402
import coverage_report  # noqa: E402
import internal_stops  # noqa: E402

SECTION = "## Not reached by the programs"
PHRASE = re.compile(r"not reached|unreachable|no run reaches", re.I)
README_FOLDERS = ("lib", "ormasim", "ormaview", "ormapar", "models", "tools")
CODE_REF = re.compile(r"((?:[\w.-]+/)*[\w.-]+\.(?:cpp|h)):(\d+)(?:-(\d+))?")
CONDITION = re.compile(r"^\s*(?:\}\s*)?(?:else\b\s*)?(?:(?:if|while|for|switch)\s*\(|case\b|default\b|else\b)")
ROUTINE = re.compile(r"`(\w+)`(?!'s)")
OWNER = re.compile(r"`(\w+)`'s")
QUOTED = re.compile(r'"([^"]*[^"\s]\s+[^"\s][^"]*)"')  # a message of two words or more, not a word of the code
# an assertion runs whether or not it stops, so the line of its message says nothing
ASSERTION_CALL = re.compile(r"\b(?:%s)\s*\(" % "|".join(a.lower() for a in internal_stops.ASSERTIONS))
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')  # a string literal of a line of C++


BLOCK = re.compile(r"^\s*(\S+):\s*(\d+)-block\s+(\d+)\s*$")
SOURCE = re.compile(r"^\s*-:\s*0:Source:(.*)$")


def first_blocks(counts_dir, rel):
    """For each line of lib source `rel` (a .cpp), whether its first block ran in the program runs,
    from gcov's listing of the blocks of the file's counts under `counts_dir`; empty when the file
    has no counts of its own there (a header, or no program run reached the file)."""
    if not rel.endswith(".cpp"):
        return {}
    found = list(counts_dir.glob("lib/CMakeFiles/*/" + rel[len("lib/"):] + ".gcda"))
    if len(found) != 1:
        return {}
    # The notes name the sources relative to the build folder, where gcov must run.
    listing = subprocess.run(["gcov", "-a", "-b", "-t", "-o", str(found[0].resolve()), str(ROOT / rel)],
                             cwd=counts_dir.parent, capture_output=True, text=True, errors="replace", check=False)
    first, own = {}, False
    for line in listing.stdout.splitlines():
        source = SOURCE.match(line)
        if source:
            own = source.group(1).endswith(rel)
            continue
        m = BLOCK.match(line)
        if own and m and m.group(3) == "0":
            first[int(m.group(2))] = m.group(1).isdigit() and int(m.group(1)) > 0
    return first


class Code:
    """The library's sources, their routines and the program runs' counts of their lines."""

    def __init__(self, report):
        with open(report) as f:
            files = json.load(f)["files"]
        self.counts, self.branches = collections.Counter(), collections.defaultdict(list)
        for entry in files:
            name = coverage_report.library_path(entry["file"])
            if name is None:
                continue
            for line in entry["lines"]:
                if line["gcovr/noncode"]:
                    continue
                key = (name, line["line_number"])
                self.counts[key] += line["count"]
                self.branches[key].append([b["count"] for b in line["branches"] if not b.get("throw")])
        self.executable = {key[0] for key in self.counts}
        # The sources as built (scripts/coverage writes them beside the report): a file changed
        # since has counts for other lines, and the claims on it are not weighed.
        built = pathlib.Path(report).parent / "sources.txt"
        self.built = dict(reversed(l.split(" ", 1)) for l in built.read_text().splitlines()) if built.exists() else {}
        self.stale = set()
        self.program_counts = pathlib.Path(report).parent / "program-counts"
        self.blocks = {}
        self.texts, self.bare, self.defs = {}, {}, {}
        self.by_name = collections.defaultdict(list)
        for path in sorted((ROOT / "lib").rglob("*")):
            if path.suffix in (".cpp", ".h"):
                rel = path.relative_to(ROOT).as_posix()
                self.by_name[path.name].append(rel)

    def text(self, rel):
        if rel not in self.texts:
            raw = (ROOT / rel).read_text(errors="replace")
            self.texts[rel] = raw.splitlines()
            self.bare[rel] = call_sites.without_comments(raw)
            self.defs[rel] = call_sites.functions(self.bare[rel])
        return self.texts[rel]

    def current(self, rel):
        """Whether the counts were taken of the file as it is."""
        if rel not in self.built:
            return True
        data = (ROOT / rel).read_bytes()
        if hashlib.sha1(b"blob %d\0" % len(data) + data).hexdigest() == self.built[rel]:
            return True
        self.stale.add(rel)
        return False

    def resolve(self, name, folder):
        for candidate in (f"{folder}/{name}", f"lib/{name}", name):
            if (ROOT / candidate).is_file():
                return candidate
        found = self.by_name.get(name.split("/")[-1], [])
        return found[0] if len(found) == 1 else None

    def reached(self, rel, number):
        """Whether the program runs executed the line, as the module's text says."""
        key = (rel, number)
        if not self.counts[key]:
            return False
        source = self.text(rel)[number - 1] if number <= len(self.text(rel)) else ""
        if re.match(r"^\s*(case|default)\b", source):
            return bool(re.search(r":\s*\S", source))  # a label line counts the entries of its case
        if CONDITION.match(source):
            guarded = re.sub(r"\s*(\{|\)|\{\s*\}|:)\s*$", "", source.strip()) != source.strip() and \
                not re.search(r"\)\s*\S.*;", source)
            if guarded or re.match(r"^\s*\}?\s*else\s*\{?\s*$", source):
                return False
            return all(all(b) for b in self.branches[key])
        return self.first_block_ran(rel, number)

    def first_block_ran(self, rel, number):
        """Whether the first block of the line ran: a line's count is that of any of its blocks, and
        the cleanup of an exception that passes through a routine counts on lines whose own code
        never ran (gcov's -a listing tells the blocks apart)."""
        if rel not in self.blocks:
            self.blocks[rel] = first_blocks(self.program_counts, rel)
        return self.blocks[rel].get(number, True)

    def first_reached(self, rel, lines):
        return next((n for n in lines if self.reached(rel, n)), None)

    def routines(self, rel, name):
        """The line ranges of the routines of a file with that name (any case)."""
        self.text(rel)
        bare = self.bare[rel]
        return [(bare.count("\n", 0, d[2]) + 1, bare.count("\n", 0, d[3]) + 1)
                for d in self.defs[rel] if d[0].lower() == name.lower()]

    def folder_files(self, folder):
        base = ROOT / folder
        if not base.is_dir():
            return []
        return [p.relative_to(ROOT).as_posix() for p in sorted(base.rglob("*")) if p.suffix in (".cpp", ".h")]


def subject_of(text):
    """A bullet's text before its first colon outside brackets, quotes and code."""
    depth, quoted, code = 0, False, False
    for i, c in enumerate(text):
        if c == '"' and not code:
            quoted = not quoted
        elif c == "`" and not quoted:
            code = not code
        elif quoted or code:
            continue
        elif c in "([":
            depth += 1
        elif c in ")]":
            depth -= 1
        elif c == ":" and depth == 0 and (i + 1 == len(text) or text[i + 1] == " "):
            return text[:i]
    return text


def whole_routines(subject):
    """(routine, files) of the routines a subject names whole: a subject that is only a list of
    `routine`s (with remarks in brackets; the files a remark names hold the routines before it)."""
    bare, depth, remark, named = "", 0, "", []
    for c in re.sub(r'"[^"]*"', "word", subject):  # a quoted word outside brackets names a branch
        depth += (c in "([") - (c in ")]")
        if depth == 0 and c not in ")]":
            bare += c
        elif depth == 0:
            files = {m.group(1).split("/")[-1] for m in re.finditer(r"([\w./-]+\.(?:cpp|h))\b", remark)}
            names = ROUTINE.findall(bare)[len(named):]
            named += [(name, files) for name in names]
            remark = ""
        else:
            remark += c
    if re.fullmatch(r"\s*-?\s*`\w+`(?:\s*(?:,|and|, and)\s*`\w+`)*[\s.]*", bare):
        return named + [(name, set()) for name in ROUTINE.findall(bare)[len(named):]]
    return []


def claims_of_readme(path):
    """(line number, text, subject) of each claim of a README."""
    lines = path.read_text().splitlines()
    found, inside, block, start = [], False, [], 0

    def close():
        if block:
            text = " ".join(s.strip() for s in block)
            found.append((start, text, subject_of(text.lstrip("- "))))
        block.clear()

    for number, line in enumerate(lines, 1):
        if line.startswith("#"):
            close()
            inside = line.strip() == SECTION
            continue
        if inside and line.strip() and not line.startswith((" ", "- ")):
            close()
            inside = False  # a paragraph after the list ends the section's claims
        if inside:
            if not line.strip() or line.startswith("- "):
                close()
            # a bullet, or a paragraph of the section that says it
            if line.startswith("- ") or (block and line.strip()) or PHRASE.search(line):
                if not block:
                    start = number
                block.append(line)
        elif PHRASE.search(line):
            # the sentence around the phrase, with the lines of its paragraph
            first = number
            while first > 1 and lines[first - 2].strip() and not lines[first - 2].startswith(("#", "- ")) \
                    and not lines[first - 1].startswith("- "):
                first -= 1
            last = number
            while last < len(lines) and lines[last].strip() and not lines[last].startswith(("#", "- ")):
                last += 1
            paragraph = " ".join(s.strip() for s in lines[first - 1:last])
            for sentence in re.split(r"(?<=[.;])\s+(?=[A-Z(`\"])", paragraph):
                if PHRASE.search(sentence) and (number, sentence, sentence) not in found:
                    found.append((number, sentence, sentence))
    close()
    return found


def message_lines(code, folder, message, owners):
    """The lines of the folder's code that hold the message (within the owners' routines)."""
    pieces = [p.strip() for p in message.split("...") if len(p.strip()) >= 4]
    if not pieces:
        return []
    hits = []
    for rel in code.folder_files(folder):
        text = code.text(rel)
        spans = [span for owner in owners for span in code.routines(rel, owner)]
        for number, line in enumerate(text, 1):
            # every piece of the message inside the line's string literals, not quoted inside one,
            # the first at a literal's start (after blanks and line ends) unless the message
            # starts with "..."
            found = LITERAL.findall(line)
            literals = " ".join(found)
            starts = message.lstrip().startswith("...") or \
                any(re.sub(r"^(?:\s|\\+n)*", "", f).startswith(pieces[0]) for f in found)
            if starts and all(p in literals and '\\"' + p not in literals for p in pieces) and \
                    not ASSERTION_CALL.search(line) and \
                    (not owners or any(a <= number <= b for a, b in spans)):
                hits.append((rel, number))
    return hits


def weigh(code, folder, text, subject):
    """(references checked, the first reached "file:line" or None) of a claim."""
    refs, reached = 0, None

    def check(rel, lines):
        nonlocal refs, reached
        if not code.current(rel):
            return
        refs += 1
        n = code.first_reached(rel, lines)
        if n and not reached:
            reached = f"{rel}:{n}"

    for m in CODE_REF.finditer(text):
        rel = code.resolve(m.group(1), folder)
        if rel and rel in code.executable:
            first = int(m.group(2))
            check(rel, range(first, int(m.group(3) or first) + 1))
    owners = OWNER.findall(subject)
    files = {m.split("/")[-1] for m in re.findall(r"[\w./-]+\.(?:cpp|h)\b", subject)}
    for message in QUOTED.findall(subject):
        for rel, number in message_lines(code, folder, message, owners):
            if not files or rel.split("/")[-1] in files:
                check(rel, [number])
    for name, files in whole_routines(subject):
        for rel in code.folder_files(folder):
            if files and rel.split("/")[-1] not in files:
                continue
            for first, last in code.routines(rel, name):
                check(rel, range(first + 1, last + 1))
    return refs, reached


def readme_claims(code):
    for top in README_FOLDERS:
        for path in sorted((ROOT / top).rglob("README.md")):
            folder = path.parent.relative_to(ROOT).as_posix()
            for number, text, subject in claims_of_readme(path):
                yield f"{path.relative_to(ROOT).as_posix()}:{number}", text, weigh(code, folder, text, subject)


EXITS = ("error_stop", "error_stop_may_return", "stop_with_errmes", "stop_with_text")


def stopping_routines(code):
    """The names of the fatal exit and of the routines declared [[noreturn]] under lib/."""
    names = set(EXITS)
    for path in (ROOT / "lib").rglob("*"):
        if path.suffix in (".cpp", ".h"):
            names.update(re.findall(r"\[\[noreturn\]\][^(;{]*?(\w+)\s*\(", path.read_text(errors="replace")))
    return re.compile(r"\b(?:%s)\s*\(" % "|".join(sorted(names)))


def direct_stop(code, rel, number, calls):
    """Whether the call at the line always stops (the fatal exit, or a routine that does not
    return): a check that may stop (an assertion, a capacity check, a routine that stops on
    some values it is given) runs whether or not it stops."""
    return bool(calls.search(code.text(rel)[number - 1]))


def table_claims(code):
    stopping = stopping_routines(code)
    calls = collections.defaultdict(list)
    for row, where in internal_stops.sites(ROOT)[0]:
        file, number = where.rsplit(":", 1)
        calls[row[:3]].append((file, int(number)))
    for table in sorted(ROOT.glob("tests/*/data/internal_stops.txt")):
        folder = table.parts[-3]
        prefix = folder if folder in ("models", "ormasim", "ormaview", "ormapar") else f"lib/{folder}"
        for number, line in enumerate(table.read_text().splitlines(), 1):
            fields = line.split(" | ")
            if len(fields) < 4 or not fields[3].startswith("none: "):
                continue
            key = (f"{prefix}/{fields[0]}", fields[1], fields[2][1:-1])
            if key[2] == "?":
                # A text the run makes (an exception's, say): the line says nothing of which.
                yield f"{table.relative_to(ROOT).as_posix()}:{number}", line, (0, None)
                continue
            sites = [(f, n) for f, n in calls.get(key, []) if code.current(f) and direct_stop(code, f, n, stopping)]
            reached = next((f"{f}:{n}" for f, n in sites if code.reached(f, n)), None)
            yield f"{table.relative_to(ROOT).as_posix()}:{number}", line, (len(sites), reached)


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--unchecked"):
        sys.exit(__doc__)
    code = Code(sys.argv[1])
    hits, unchecked, total = [], [], 0
    for where, text, (refs, reached) in [*readme_claims(code), *table_claims(code)]:
        total += 1
        if reached:
            hits.append(f"{where}: reached at {reached}: {text[:160]}")
        elif not refs:
            unchecked.append(f"{where}: {text[:160]}")
    print(f"coverage_claims: {total} claims, {total - len(unchecked)} checked, {len(unchecked)} name no code"
          f" found; {len(hits)} reached by the program runs")
    if code.stale:
        print(f"changed since the counts were taken, not weighed: {' '.join(sorted(code.stale))}")
    print(*hits, sep="\n") if hits else None
    if len(sys.argv) == 3 and unchecked:
        print("unchecked:", *unchecked, sep="\n")
    return 1 if hits else 0


if __name__ == "__main__":
    sys.exit(main())
