#!/usr/bin/env python3
"""The type codes of headers as tools/header_type_codes.py reads them from lib/har (the codes
each test function is true for, the descriptions, the arrays each file type is read into)
against the table of data/header_type_codes.txt."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(ROOT, "tools", "header_type_codes.py")
TABLE = os.path.join(HERE, "data", "header_type_codes.txt")


def listing(folder):
    return subprocess.run([sys.executable, TOOL, folder], capture_output=True, text=True)


def parse(lines):
    """{"test": {function: set}, "describe": [(function, length, text)], "reads": {type: set},
    "also": {(type, array)}, "letters": set, "v1": set} from table or listing lines."""
    t = {"test": {}, "describe": [], "reads": {}, "also": set(), "letters": set(), "v1": set(), "letter": {}}
    for line in lines:
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "test":
            t["test"][words[1]] = set(words[2:])
        elif words[0] == "describe":
            t["describe"].append((words[1], int(words[2]), " ".join(words[3:])))
        elif words[0] == "reads":
            t["reads"][words[1]] = set(words[2:])
        elif words[0] == "also-reads":
            if len(words) < 4:
                raise ValueError("a read beyond the table needs its reason: " + line)
            t["also"].add((words[1], words[2]))
        elif words[0] == "letter":
            t["letter"][words[1]] = words[2]
        elif words[0] == "letters":
            t["letters"] = set(words[1:])
        elif words[0] == "v1-codes":
            t["v1"] = set(words[1:])
        else:
            raise ValueError("a line of no known kind: " + line)
    return t


def differences(code, table):
    found = []
    for name in sorted(set(code["test"]) | set(table["test"])):
        mine, theirs = code["test"].get(name), table["test"].get(name)
        if mine is None:
            found.append(f"test {name}: in the table, not in the code")
        elif theirs is None:
            found.append(f"test {name}: in the code, not in the table")
        elif mine != theirs:
            found.append(f"test {name}: true for {' '.join(sorted(mine))}, the table gives {' '.join(sorted(theirs))}")
    if code["describe"] != table["describe"]:
        found.append(f"descdatatype: the code describes {code['describe']}, the table {table['describe']}")
    for v1 in sorted(table["v1"]):
        mine = code["letter"].get(v1, code["letter"].get("*"))
        if mine != table["letter"].get(v1):
            found.append(f"letter {v1}: {mine} in the code, the table gives {table['letter'].get(v1)}")
    used = set()
    for file_type in sorted(set(code["reads"]) | set(table["reads"])):
        mine, theirs = code["reads"].get(file_type), table["reads"].get(file_type)
        if mine is None or theirs is None:
            found.append(f"reads {file_type}: {'not read by the code' if mine is None else 'not in the table'}")
            continue
        extra = {a for a in mine - theirs if (file_type, a) in table["also"]}
        used |= {(file_type, a) for a in extra}
        if mine - extra != theirs:
            found.append(f"reads {file_type}: into {' '.join(sorted(mine))}, the table gives {' '.join(sorted(theirs))}")
    for file_type, array in sorted(table["also"] - used):
        found.append(f"also-reads {file_type} {array}: a read beyond the table the code no longer does")
    types = set(code["reads"])
    if types - table["v1"] != table["letters"]:
        found.append(f"data type letters read: {' '.join(sorted(types - table['v1']))}, "
                     f"the table gives {' '.join(sorted(table['letters']))}")
    return found


class header_type_codes(unittest.TestCase):
    def test_the_library_handles_each_type_code_as_the_table_says(self):
        r = listing(os.path.join(ROOT, "lib", "har"))
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(TABLE) as f:
            table = parse(f)
        found = differences(parse(r.stdout.splitlines()), table)
        if found:
            self.fail("\n" + "\n".join(found))

    def test_the_comparison_names_each_kind_of_difference(self):
        table = parse(["letters c v", "v1-codes 2I 2R", "letter 2I i", "letter 2R r", "test datatpisint 2I il ie",
                       "test datatpis2dim 2I 2R",
                       "describe datatpisint 7 integer", "reads 2I i", "reads 2R r", "reads c c s", "reads v",
                       "also-reads c q a reason"])
        code = parse(["letter 2I r", "letter * r", "test datatpisint 2I il", "test datatpisv3 rl", "describe datatpisint 7 integers",
                      "reads 2I i", "reads 2R r", "reads c c s l", "reads v", "reads q"])
        self.assertEqual(differences(code, table), [
            "test datatpis2dim: in the table, not in the code",
            "test datatpisint: true for 2I il, the table gives 2I ie il",
            "test datatpisv3: in the code, not in the table",
            "descdatatype: the code describes [('datatpisint', 7, 'integers')], the table [('datatpisint', 7, 'integer')]",
            "letter 2I: r in the code, the table gives i",
            "reads c: into c l s, the table gives c s",
            "reads q: not in the table",
            "also-reads c q: a read beyond the table the code no longer does",
            "data type letters read: c q v, the table gives c v"])

    def test_the_listing_refuses_a_form_it_cannot_read(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "header_type_codes.cpp"), "w") as f:
                f.write('bool datatpischar(std::string_view d) { return one_of(d, {"1C", "cl"}); }\n'
                        'bool datatpisint(std::string_view d) { return d == "2I"; }\n'
                        'void descdatatype(std::string_view dtype, std::string& s, int32_t& n) {\n'
                        '    if (datatpischar(dtype)) {\n        text = "string-valued";\n    }\n}\n')
            with open(os.path.join(d, "har_data_read.cpp"), "w") as f:
                f.write("char v1_file_type(std::string_view code) {\n    if (code == \"1C\") return 'c';\n"
                        "    return code == \"2I\" ? 'i' : 'r';\n}\n"
                        'void read_data_v1(int unitnr) {\n    if (code == "1C") {\n'
                        "        if (mem == 'c') return read_c();\n    }\n}\n"
                        'void read_data_v3(int unitnr) {\n    switch (h.data_type) {\n'
                        "        case 'v': return;\n        case 'c':\n            if (mem == 's' || mem == 'c') return x();\n}\n")
            r = listing(d)
            self.assertEqual(r.returncode, 1)
            self.assertEqual(r.stderr, "header_type_codes.cpp:2: a test function this listing cannot read\n"
                                       "har_data_read.cpp:3: a type letter this listing cannot read\n"
                                       "har_data_read.cpp:14: a read this listing cannot read\n")
            self.assertEqual(r.stdout, "test datatpischar 1C cl\ndescribe datatpischar 13 string-valued\n"
                                       "letter 1C c\nreads 1C c\nreads v\nreads c\n")


if __name__ == "__main__":
    unittest.main()
