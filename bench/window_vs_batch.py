#!/usr/bin/env python3
"""The window's Calculate of a large report against mdof-batch writing the
same report, as whole processes in the same run: 100 stories and 100,000
steps give a report of about 120 MB. The two alternate, each runs several
times, and the medians of the time from the click to the shown report (the
window) and of the whole run (mdof-batch), their ratio and the peak resident
memory of each against the report's size are printed.

usage: window_vs_batch.py MDOF_WINDOW_REPORT MDOF_BATCH [ROUNDS] [STORIES] [STEPS]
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


def write_record(path, samples):
    with open(path, "w") as out:
        for s in range(samples):
            out.write(f"{3.0 * math.sin(0.37 * s) * math.exp(-s / 40000.0):.6g}\r\n")


def run(command):
    """Seconds of the whole run, peak resident memory in bytes, stdout."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = child.communicate()
    seconds = time.perf_counter() - start
    # wait4 is done by communicate; the peak comes from the children's usage,
    # read per run below through a fresh process group.
    if child.returncode != 0:
        sys.exit(f"{command[0]} failed: {err.decode(errors='replace')}")
    return seconds, out.decode()


def peak(command):
    """Peak resident memory (bytes) of one run of the command."""
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.execv(command[0], command)
    _, status, usage = os.wait4(pid, 0)
    if status != 0:
        sys.exit(f"{command[0]} failed with status {status}")
    return usage.ru_maxrss * 1024


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    window, batch = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    stories = int(sys.argv[4]) if len(sys.argv) > 4 else 100
    steps = int(sys.argv[5]) if len(sys.argv) > 5 else 100000
    with tempfile.TemporaryDirectory() as folder:
        model = os.path.join(folder, "model.dat")
        record = os.path.join(folder, "GM1.TXT")
        report = os.path.join(folder, "report.txt")
        write_model(model, stories)
        write_record(record, steps)
        window_command = [window, folder, model, str(steps), "0.02"]
        batch_command = [batch, "--model", model, "--record", record, "--dt", "0.02", "--steps", str(steps),
                         "--report", report]
        window_seconds, batch_seconds, window_peaks, batch_peaks = [], [], [], []
        for _ in range(rounds):
            _, out = run(window_command)
            shown, lines = out.split()
            window_seconds.append(float(shown))
            batch_seconds.append(run(batch_command)[0])
            window_peaks.append(peak(window_command))
            batch_peaks.append(peak(batch_command))
        size = os.path.getsize(report)
        with open(report, "rb") as text:
            report_lines = text.read().count(b"\n")
        window_median = statistics.median(window_seconds)
        batch_median = statistics.median(batch_seconds)
        print(f"{stories} stories, {steps} steps: report {size / 1e6:.1f} MB, {report_lines} lines "
              f"(window shows {lines})")
        print(f"window, click to shown report: median {window_median:.2f} s of {window_seconds}")
        print(f"mdof-batch, whole run:         median {batch_median:.2f} s of {batch_seconds}")
        print(f"ratio window / mdof-batch:     {window_median / batch_median:.2f}")
        print(f"peak memory: window {statistics.median(window_peaks) / 1e6:.0f} MB "
              f"({statistics.median(window_peaks) / size:.2f} x report), "
              f"mdof-batch {statistics.median(batch_peaks) / 1e6:.0f} MB")


if __name__ == "__main__":
    main()
