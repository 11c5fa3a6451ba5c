#!/usr/bin/env python3
"""Compares the outputs of one case of scripts/windows_test.sh: the folder
the Linux mdof-batch wrote against the one mdof-batch.exe wrote (each with
its standard output, standard error and exit status as files).

Every file must be byte for byte the same, with one allowance, reported
whenever it is used: a number may differ in its last digits (relative 1e-9),
because the C libraries' exp, sin, cos and pow (glibc's, mingw-w64's) round
differently in about one call in a thousand. Everything else -- the text
around the numbers, line ends, the number of digits, headers, messages -- is
compared byte for byte. The Linux build names a peaks file of a record
listed as "dir\\sub dir\\rec.AT2" after the whole text (a backslash is part
of a name there) and Windows after "rec": names are compared after the last
backslash."""
import os
import re
import sys

name, linux, windows = sys.argv[1:4]
number = re.compile(rb"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def files(folder):
    found = {}
    for base, _, names in os.walk(folder):
        for n in names:
            path = os.path.join(base, n)
            relative = os.path.relpath(path, folder)
            head, tail = os.path.split(relative)
            found[os.path.join(head, tail.split("\\")[-1])] = path
    return found


def close(a, b):
    x, y = float(a), float(b)
    return abs(x - y) <= 1e-9 * max(abs(x), abs(y))


def compare(a, b):
    """None when the same bytes, 'numbers N' when numbers differ in their last
    digits only, or the first difference."""
    if a == b:
        return None
    pa, pb = number.split(a), number.split(b)
    na, nb = number.findall(a), number.findall(b)
    if pa != pb or len(na) != len(nb):
        at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
        return "differs at byte %d: linux %r, windows %r" % (at, a[max(0, at - 40):at + 40], b[max(0, at - 40):at + 40])
    differing = [(x, y) for x, y in zip(na, nb) if x != y]
    for x, y in differing:
        if not close(x, y):
            return "number %s (linux) against %s (windows)" % (x.decode(), y.decode())
    return "numbers %d" % len(differing), differing[:3]


left, right = files(linux), files(windows)
failed = False
notes = []
for key in sorted(set(left) | set(right)):
    if key not in left or key not in right:
        failed = True
        print("%s: %s written only by %s" % (name, key, "linux" if key in left else "windows"))
        continue
    with open(left[key], "rb") as f:
        a = f.read()
    with open(right[key], "rb") as f:
        b = f.read()
    result = compare(a, b)
    if result is None:
        continue
    if isinstance(result, tuple):
        notes.append("%s: %s: %s numbers differ in their last digits, e.g. %s" %
                     (name, key, result[0].split()[1], ", ".join("%s/%s" % (x.decode(), y.decode()) for x, y in result[1])))
    else:
        failed = True
        print("%s: %s: %s" % (name, key, result))
for note in notes:
    print(note)
print("%s: %d files, %s" % (name, len(left), "FAILED" if failed else
                            ("the same bytes" if not notes else "the same but for last digits")))
sys.exit(1 if failed else 0)
