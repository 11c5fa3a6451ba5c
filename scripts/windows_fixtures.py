#!/usr/bin/env python3
"""The fixtures of scripts/windows_test.sh, made afresh in the folder given:
a five-story model with heights, records in every format the program reads
(PEER AT2, time-value text in UTF-16 with a byte-order mark and CR LF, one
sample a line), a UTF-16 record list naming records by backslash paths with
spaces, a record with text among its samples, and outputs of an earlier run. Deterministic: the same
bytes on every run."""
import math
import os
import shutil
import sys

root = sys.argv[1]
source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def write(path, data):
    path = os.path.join(root, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def motion(count, dt, seed, peak):
    """A decaying sum of sines: a ground motion of `count` samples, in g."""
    values = []
    for i in range(count):
        t = i * dt
        envelope = min(1.0, t / 1.5) * math.exp(-max(0.0, t - 4.0) / 3.0)
        wave = (math.sin(2 * math.pi * (1.1 + seed * 0.3) * t) + 0.6 * math.sin(2 * math.pi * (3.7 + seed) * t + seed)
                + 0.3 * math.sin(2 * math.pi * (0.45 + 0.1 * seed) * t + 2 * seed))
        values.append(peak * envelope * wave / 1.9)
    return values


def at2(values, dt):
    lines = ["PEER NGA STRONG MOTION DATABASE RECORD", "Fixture motion, made by scripts/windows_fixtures.py",
             "ACCELERATION TIME SERIES IN UNITS OF G", "NPTS=%7d, DT=%9.4f SEC" % (len(values), dt)]
    for k in range(0, len(values), 5):
        lines.append("".join("%15.7E" % v for v in values[k:k + 5]))
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


# Masses (t), stiffnesses (kN/m), heights (m), story 1 first: 3N + 1 lines.
masses = [320, 300, 300, 280, 220]
stiffnesses = [420000, 390000, 360000, 300000, 240000]
heights = [4.5, 3.6, 3.6, 3.6, 3.6]
model = [str(len(masses))] + [str(m) for m in masses] + [str(k) for k in stiffnesses] + [str(h) for h in heights]
write("model files/büilding five.dat", ("\n".join(model) + "\n").encode("utf-8"))

one = motion(1200, 0.01, 1, 0.35)
write("records/rec one.AT2", at2(one, 0.01))
write("lists/dir/sub dir/rec one.AT2", at2(one, 0.01))

two = motion(900, 0.02, 2, 0.2)
two_text = "# time (s), acceleration (g)\r\n" + "".join("%.2f, %.6f\r\n" % (i * 0.02, v) for i, v in enumerate(two))
write("lists/two col.txt", two_text.encode("ascii"))

three = motion(1500, 0.005, 3, 0.3)
three_text = "".join("%.3f\t%.7g\r\n" % (i * 0.005, v) for i, v in enumerate(three))
utf16 = b"\xff\xfe" + three_text.encode("utf-16-le")
write("records/utf16 rec.txt", utf16)
write("lists/utf16 rec.txt", utf16)

# The list: UTF-16 too, CR LF, a backslash path with spaces (twice, the
# second time at half strength), a record with its own multiplier, comments.
suite = ("# a suite: paths relative to this list\r\n"
         "dir\\sub dir\\rec one.AT2\r\n"
         "dir\\sub dir\\rec one.AT2, 0.5\r\n"
         "two col.txt   1.5\r\n"
         "utf16 rec.txt   # artificial\r\n")
write("lists/suite.txt", b"\xff\xfe" + suite.encode("utf-16-le"))

shutil.copy(os.path.join(source, "examples", "GM1.TXT"), os.path.join(root, "records", "GM1.TXT"))
write("records/bad record.txt", b"0.01\n0.02\n0.03\nnot a number\n0.05\n")
# Outputs of an earlier run, which a run replaces whole.
write("out dir/prévu.csv", "an earlier run's peaks\n".encode("utf-8"))
write("out dir/earlier modes.csv", b"an earlier run's modes\r\n")
