#!/usr/bin/python3
"""Median wall time of two programs, started alternately.

    startup_timing.py RUNS PROGRAM FLOOR

Each round starts PROGRAM once and FLOOR once, so that a machine that
speeds up or slows down during the measurement (other work, frequency
changes, a virtual machine's neighbours) weighs on both alike; five warm-up
rounds are not counted. Prints the two medians in seconds.
"""

import os
import statistics
import sys
import time


def run_once(program):
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        started = time.perf_counter()
        pid = os.posix_spawn(program, [program], os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1),
                                           (os.POSIX_SPAWN_DUP2, devnull, 2)])
        _, status = os.waitpid(pid, 0)
        elapsed = time.perf_counter() - started
    finally:
        os.close(devnull)
    if status != 0:
        sys.exit(f"{program} failed (status {status})")
    return elapsed


def main():
    runs, program, floor = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    times = {program: [], floor: []}
    for round_ in range(runs + 5):
        for p in (program, floor):
            t = run_once(p)
            if round_ >= 5:
                times[p].append(t)
    print(statistics.median(times[program]), statistics.median(times[floor]))


if __name__ == "__main__":
    main()
