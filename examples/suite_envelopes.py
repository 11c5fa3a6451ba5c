#!/usr/bin/env python3
"""Runs a suite of records through one building with `import mdof` and draws
the envelopes of the peak floor displacement and story drift over the height,
each record thin and the suite's mean bold (a plot with matplotlib when it is
installed, a table otherwise).

    PYTHONPATH=build/python python3 examples/suite_envelopes.py [--model M.dat] RECORD...

Without records it runs examples/GM1.TXT at three multipliers.
"""
import argparse
import os

import numpy

import mdof


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("records", nargs="*")
    parser.add_argument("--model", help="model file (default: the four-story example)")
    parser.add_argument("--dt", type=float, default=0.02, help="time step of one-sample-a-line records")
    options = parser.parse_args()
    runs = [(record, 1000.0) for record in options.records] or [
        (os.path.join(here, "GM1.TXT"), multiplier) for multiplier in (600.0, 1000.0, 1400.0)]

    envelopes = []
    for record, multiplier in runs:
        calculation = mdof.calculate(record, model=options.model, multiplier=multiplier, time_step=options.dt)
        peaks = calculation.peaks()
        envelopes.append((f"{os.path.basename(record)} × {multiplier:g}", numpy.abs(peaks["displacement"]),
                          numpy.abs(peaks["drift"])))
    stories = numpy.arange(1, len(envelopes[0][1]) + 1)
    mean_displacement = numpy.mean([e[1] for e in envelopes], axis=0)
    mean_drift = numpy.mean([e[2] for e in envelopes], axis=0)

    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as pyplot
    except ImportError:
        print("story  mean |u|  mean |drift|   (install python3-matplotlib for the plot)")
        for story, u, d in zip(stories, mean_displacement, mean_drift):
            print(f"{story:5d}  {u:9.4g}  {d:12.4g}")
        return
    figure, (left, right) = pyplot.subplots(1, 2, figsize=(9, 5), sharey=True)
    for name, displacement, drift in envelopes:
        left.plot(numpy.concatenate([[0], displacement]), numpy.arange(0, len(stories) + 1), lw=0.8, label=name)
        right.step(drift, stories, where="post", lw=0.8)
    left.plot(numpy.concatenate([[0], mean_displacement]), numpy.arange(0, len(stories) + 1), "k", lw=2.5, label="mean")
    right.step(mean_drift, stories, "k", where="post", lw=2.5)
    left.set_xlabel("peak floor displacement |u| (record unit × multiplier)")
    right.set_xlabel("peak story drift |Δu|")
    left.set_ylabel("story (0: ground)")
    left.legend(fontsize=8)
    figure.tight_layout()
    figure.savefig("envelopes.png", dpi=120)
    print("wrote envelopes.png")


if __name__ == "__main__":
    main()
