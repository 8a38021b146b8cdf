#!/usr/bin/env python3
"""Compares committed generated files with fresh ones, byte for byte.

    compare_generated.py SCRATCH COMMITTED   regenerates the tables into SCRATCH and compares with COMMITTED
    compare_generated.py --shapes PROGRAM FILE   compares PROGRAM's output with FILE
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main(argv):
    if argv and argv[0] == "--shapes":
        got = subprocess.run([argv[1]], check=True, capture_output=True).stdout
        with open(argv[2], "rb") as f:
            want = f.read()
        if got != want:
            print("%s differs from the output of %s: rewrite it with that program" % (argv[2], argv[1]))
            return 1
        return 0
    scratch, committed = argv
    shutil.rmtree(scratch, ignore_errors=True)
    subprocess.run([sys.executable, os.path.join(HERE, "generate"), "--out", scratch], check=True)
    new = sorted(os.listdir(scratch))
    old = sorted(n for n in os.listdir(committed) if not n.startswith("."))
    status = 0
    for name in sorted(set(new) | set(old)):
        if name not in old:
            print("not committed: %s" % name)
            status = 1
        elif name not in new:
            print("committed but no longer generated: %s" % name)
            status = 1
        else:
            with open(os.path.join(scratch, name), "rb") as a, open(os.path.join(committed, name), "rb") as b:
                if a.read() != b.read():
                    print("differs from the tables: %s (run tools/ormasim/generate --out ormasim/generated)" % name)
                    status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
