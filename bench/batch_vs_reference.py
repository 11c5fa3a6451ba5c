#!/usr/bin/env python3
"""Whole-process timing of mdof-batch against the numpy/scipy reference
(reference_report.py) in the same run, on the same model and record files.
The machines are shared and noisy: the commands alternate, each is run
several times, and the medians and their ratio are reported.

usage: batch_vs_reference.py MDOF_BATCH [ROUNDS]
"""
import math
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def write_model(path, stories):
    with open(path, "w") as out:
        out.write(f"{stories}\r\n")
        for i in range(stories):
            out.write(f"{3.0 - 2.0 * i / stories:.6f}\r\n")
        for i in range(stories):
            out.write(f"{3200.0 - 2400.0 * i / stories:.6f}\r\n")


def write_record(path, samples):
    with open(path, "w") as out:
        for s in range(samples):
            out.write(f"{3.0 * math.sin(0.37 * s) * math.exp(-s / 4000.0):.6g}\r\n")


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    batch = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    folder = tempfile.mkdtemp(prefix="mdof-bench-")
    record = os.path.join(folder, "record.txt")
    write_record(record, 20000)
    for stories, steps in [(100, 1000), (20, 20000)]:
        model = os.path.join(folder, f"model{stories}.dat")
        write_model(model, stories)
        ours = [batch, "--model", model, "--record", record, "--steps", str(steps),
                "--report", os.path.join(folder, "report.txt")]
        csv = [batch, "--model", model, "--record", record, "--steps", str(steps),
               "--csv", os.path.join(folder, "all.csv")]
        reference = ["/usr/bin/python3", os.path.join(HERE, "reference_report.py"), model, record, str(steps),
                     os.path.join(folder, "reference.txt")]
        times = {"mdof-batch --report": [], "mdof-batch --csv": [], "numpy/scipy": []}
        for _ in range(rounds):
            times["mdof-batch --report"].append(timed(ours))
            times["mdof-batch --csv"].append(timed(csv))
            times["numpy/scipy"].append(timed(reference))
        medians = {name: statistics.median(values) for name, values in times.items()}
        print(f"N = {stories}, {steps} steps (median of {rounds}):")
        for name, value in medians.items():
            print(f"  {name:22s} {value * 1000:9.1f} ms")
        print(f"  ratio numpy/scipy : mdof-batch --report = {medians['numpy/scipy'] / medians['mdof-batch --report']:.1f}")
    # Peak responses and modal properties of the 100-story building over the whole 20,000-sample record.
    model = os.path.join(folder, "model100.dat")
    peaks = [batch, "--model", model, "--record", record, "--steps", "20000",
             "--peaks", os.path.join(folder, "peaks.csv"), "--modes", os.path.join(folder, "modes.csv")]
    times = [timed(peaks) for _ in range(rounds)]
    print(f"N = 100, 20000 steps, --peaks --modes (median of {rounds}): {statistics.median(times) * 1000:.1f} ms")


if __name__ == "__main__":
    main()
