#!/usr/bin/env python3
# measure.py RECORD COMMAND...: runs COMMAND and writes to RECORD its elapsed seconds, its peak
# memory (the largest resident set, kB, of it and the children it waited for) and the load
# average of the last minute as the run starts and as it ends; exits as the command did.
import os
import sys
import time


def load():
    with open('/proc/loadavg') as f:
        return f.read().split()[0]


record, command = sys.argv[1], sys.argv[2:]
first = load()
start = time.monotonic()
pid = os.posix_spawnp(command[0], command, os.environ)
_, status, usage = os.wait4(pid, 0)
elapsed = time.monotonic() - start
with open(record, 'w') as f:
    f.write('%.4f %d %s %s\n' % (elapsed, usage.ru_maxrss, first, load()))
sys.exit(os.waitstatus_to_exitcode(status))
