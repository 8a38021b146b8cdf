#!/usr/bin/env python3
# measure.py RECORD COMMAND...: runs COMMAND and writes to RECORD its elapsed seconds, its peak
# memory (the largest resident set, kB, of it and the children it waited for) and the load
# average of the last minute as the run starts; exits as the command did.
import os
import sys
import time

record, command = sys.argv[1], sys.argv[2:]
with open('/proc/loadavg') as f:
    load = f.read().split()[0]
start = time.monotonic()
pid = os.posix_spawnp(command[0], command, os.environ)
_, status, usage = os.wait4(pid, 0)
elapsed = time.monotonic() - start
with open(record, 'w') as f:
    f.write('%.4f %d %s\n' % (elapsed, usage.ru_maxrss, load))
sys.exit(os.waitstatus_to_exitcode(status))
