#!/usr/bin/python3
"""A stand-in for `kubectl logs -f` that prints lines at a steady rate until it is terminated.

Called with the log command's words; the last two (target and container) name the lines.
LOGSTANDIN_RATE: lines per second (default 1000). Lines go out as they fall due, about one per
millisecond, so the reader sees many small chunks, as from a busy container.
"""

import os
import signal
import sys
import time


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    target, container = (sys.argv[-2:] + ["pod", "container"])[:2]
    rate = float(os.environ.get("LOGSTANDIN_RATE") or 1000)
    prefix = "%s/%s" % (target, container)
    filler = "GET /api/v1/items?page=2 200 OK 512 bytes in 3.1 ms"
    out = sys.stdout
    start, written = time.monotonic(), 0
    while True:
        due = int((time.monotonic() - start) * rate)
        if due > written:
            out.write("".join("%s line %d %s\n" % (prefix, n, filler) for n in range(written, due)))
            out.flush()
            written = due
        time.sleep(0.001)


if __name__ == "__main__":
    main()
