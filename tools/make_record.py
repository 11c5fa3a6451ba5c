#!/usr/bin/env python3
"""Writes the example ground-motion record examples/GM1.TXT.

An artificial accelerogram, not a recorded earthquake: band-limited random
noise (a sum of sinusoids between 0.3 and 12 Hz with random phases and a
spectrum peaked near 2.5 Hz, like firm soil) under an envelope that rises for
2 s, stays strong until 10 s and then decays. 40 s at 0.02 s, in m/s^2,
scaled to a peak of 3.5 m/s^2, so that the window's default multiplier 1000
gives millimetres. The seed is fixed: running this again gives the same file.
"""
import math
import random
import sys

DT = 0.02
DURATION = 40.0
PEAK = 3.5  # m/s^2
SEED = 19400518


def envelope(t):
    if t < 2.0:
        return (t / 2.0) ** 2
    if t < 10.0:
        return 1.0
    return math.exp(-0.25 * (t - 10.0))


def spectrum(f):
    # Kanai-Tajimi shape: ground filter at 2.5 Hz with 60 % damping.
    fg, zg = 2.5, 0.6
    r = (f / fg) ** 2
    return (1 + 4 * zg * zg * r) / ((1 - r) ** 2 + 4 * zg * zg * r)


def main(path):
    rng = random.Random(SEED)
    count = int(round(DURATION / DT))
    frequencies = [0.3 + i * 0.05 for i in range(int((12.0 - 0.3) / 0.05) + 1)]
    waves = [(f, math.sqrt(spectrum(f)), rng.uniform(0, 2 * math.pi)) for f in frequencies]
    samples = []
    for k in range(count):
        t = k * DT
        value = sum(a * math.sin(2 * math.pi * f * t + phase) for f, a, phase in waves)
        samples.append(envelope(t) * value)
    scale = PEAK / max(abs(v) for v in samples)
    with open(path, "w", newline="\r\n") as out:
        for v in samples:
            out.write("%.6f\n" % (v * scale))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "examples/GM1.TXT")
