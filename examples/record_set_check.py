#!/usr/bin/env python3
"""Checks a set of ground-motion records against a code's design spectrum with
`import mdof`, as mdof-batch --check does: prints the verdict, the code's
tests, each record's scale factor and base shear against the design
spectrum's CQC, and the design values per story; draws the records' spectra
against the design spectrum with matplotlib when it is installed.

    PYTHONPATH=build/python python3 examples/record_set_check.py [--model M.dat] [LIST]

LIST is a record list as mdof-batch --records reads it. Without one the
example's GM1.TXT is checked at three multipliers on the four-story example.
"""
import argparse
import os
import tempfile

import mdof


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("records", nargs="?", help="record list (default: GM1.TXT at three multipliers)")
    parser.add_argument("--model", help="model file (default: the four-story example)")
    parser.add_argument("--units", default="t-kN-m")
    parser.add_argument("--record-unit", default="m/s2")
    parser.add_argument("--design-spectrum", default="gb50011:intensity=8,level=rare,site=II,group=1")
    parser.add_argument("--scale-to", help="pga=0.2g, pga=code, spectrum or spectrum:T1-T2")
    parser.add_argument("--dt", type=float, default=0.02, help="time step of one-sample-a-line records")
    options = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        listing = options.records
        if not listing:
            listing = os.path.join(folder, "records.txt")
            with open(listing, "w") as demo:
                demo.write("".join(f"{os.path.join(here, 'GM1.TXT')}, {multiplier}\n" for multiplier in (0.7, 1.0, 1.3)))
        check = mdof.check_record_set(listing, model=options.model, design_spectrum=options.design_spectrum,
                                      units=options.units, record_unit=options.record_unit,
                                      scale_to=options.scale_to, time_step=options.dt)

    print(f"{check.design_spectrum.text}: {check.verdict} (design values from the {check.basis})\n")
    for test in check.tests:
        print(f"  {test.outcome:6s} {test.name}: {test.value:.4g} ({test.limit})")
    records = check.records
    print("\n  record                     scale     pga (g)   V/V_CQC")
    for name, scale, pga, ratio in zip(records["name"], records["scale_factor"], records["pga"],
                                       records["base_shear_ratio"]):
        print(f"  {os.path.basename(name):25s} {scale:7.4g}  {pga:9.4g}  {ratio:8.3f}")
    values = check.design_values
    print("\n  story  displacement  drift     shear      (design values)")
    for story, u, d, v in zip(values["story"], values["displacement_design"], values["drift_design"],
                              values["shear_design"]):
        print(f"  {story:5d}  {u:12.4g}  {d:8.4g}  {v:9.4g}")

    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as pyplot
    except ImportError:
        return
    spectra = check.spectra
    figure, axes = pyplot.subplots(figsize=(7, 4.5))
    for name, sa in zip(records["name"], check.record_spectra):
        axes.plot(spectra["period"], sa, lw=0.8, marker=".", label=os.path.basename(name))
    axes.plot(spectra["period"], spectra["mean_sa"], "k", lw=2.5, marker="o", label="mean")
    axes.plot(spectra["period"], spectra["design_sa"], "r--", lw=2, marker="s", label=check.design_spectrum.code)
    axes.set_xlabel("period T (s)")
    axes.set_ylabel("Sa (g)")
    axes.legend(fontsize=8)
    figure.tight_layout()
    figure.savefig("record_set.png", dpi=120)
    print("\nwrote record_set.png")


if __name__ == "__main__":
    main()
