#!/usr/bin/env python3
"""Whole-process timing of an mdof-batch suite: 44 generated records of 4,000
samples each (not recordings), summary only, on a 20-story and a 100-story
model, with --jobs 1 and --jobs 2. The machines are shared and noisy: the
runs alternate, each is repeated, and the best and the median are reported
with records per second.

usage: suite_bench.py MDOF_BATCH [ROUNDS]
"""
import math
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_vs_reference import write_model  # noqa: E402  the same tapering building

RECORDS = 44
SAMPLES = 4000


def write_record(path, number):
    # Each record its own frequencies and decay, so no two are alike.
    f1, f2 = 0.21 + 0.013 * number, 0.57 + 0.007 * number
    with open(path, "w") as out:
        for s in range(SAMPLES):
            value = (math.sin(f1 * s) + 0.4 * math.sin(f2 * s + number)) * math.exp(-s / (1500.0 + 40 * number))
            out.write(f"{3.0 * value:.6g}\r\n")


def timed(command):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.DEVNULL)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} exited with {result.returncode}")
    return time.perf_counter() - start


def main():
    batch = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "list.txt"), "w") as out:
            for n in range(RECORDS):
                write_record(os.path.join(folder, f"r{n:02d}.txt"), n)
                out.write(f"r{n:02d}.txt\n")
        for stories in (20, 100):
            model = os.path.join(folder, f"m{stories}.dat")
            write_model(model, stories)
            times = {1: [], 2: []}
            for _ in range(rounds):
                for jobs in (1, 2):
                    times[jobs].append(timed([batch, "--model", model, "--records", os.path.join(folder, "list.txt"),
                                              "--jobs", str(jobs), "--summary", os.path.join(folder, "s.csv")]))
            for jobs in (1, 2):
                best, median = min(times[jobs]), statistics.median(times[jobs])
                print(f"N={stories:3d} --jobs {jobs}: best {best * 1000:7.1f} ms, median {median * 1000:7.1f} ms, "
                      f"{RECORDS / best:7.0f} records/s (best), {RECORDS / median:7.0f} records/s (median)")


if __name__ == "__main__":
    main()
