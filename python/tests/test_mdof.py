"""import mdof against mdof-batch: the same inputs give the same numbers, to the bit."""
import csv
import io
import math
import os
import subprocess

import numpy
import pytest

import mdof

BATCH = os.environ["MDOF_BATCH"]
GM1 = os.path.join(os.environ["MDOF_SOURCE_DIR"], "examples", "GM1.TXT")


def batch(*arguments, cwd=None):
    """mdof-batch's CSV on standard output, as columns of floats."""
    out = subprocess.run([BATCH, *arguments], check=True, capture_output=True, text=True, cwd=cwd).stdout
    rows = list(csv.reader(io.StringIO(out)))
    return {name: numpy.array([float(row[c]) for row in rows[1:]]) for c, name in enumerate(rows[0])}


@pytest.fixture
def tall(tmp_path):
    """Three stories in t-kN-m with heights, and a short record in g."""
    model = tmp_path / "tall.dat"
    model.write_text("3\n3\n2\n1\n3200\n2400\n1600\n4\n3.5\n3.5\n")
    record = tmp_path / "quake.txt"
    record.write_text("".join(f"{0.3 * math.exp(-0.3 * k * 0.01) * math.sin(0.09 * k):.6f}\n" for k in range(900)))
    return str(model), str(record)


CASES = [
    # (arguments of calculate, the same for mdof-batch)
    (dict(), ["--dt", "0.02"]),
    (dict(damping=0.02, steps=1500, multiplier=500.0), ["--damping", "0.02", "--steps", "1500", "--multiplier", "500", "--dt", "0.02"]),
]


@pytest.mark.parametrize("options,arguments", CASES)
def test_the_example_gives_mdof_batchs_numbers(options, arguments):
    calculation = mdof.calculate(GM1, **options)
    for table, quantity in [("--peaks", calculation.peaks()), ("--rsa", calculation.rsa()),
                            ("--modes", calculation.modal_properties())]:
        expected = batch("--record", GM1, *arguments, table, "-")
        for name, column in expected.items():
            if name in ("story", "mode"):
                continue
            assert numpy.array_equal(quantity[name], column), (table, name)
    histories = calculation.story_histories()
    expected = batch("--record", GM1, *arguments, "--csv", "-")
    assert numpy.array_equal(histories[:, 0], expected["time"])
    for story in range(1, calculation.stories + 1):
        assert numpy.array_equal(histories[:, story], expected[f"story{story}"])


def test_declared_units_and_heights_as_mdof_batch(tall):
    model, record = tall
    calculation = mdof.calculate(record, model=model, multiplier=1.0, time_step=0.01, units="t-kN-m", record_unit="g")
    peaks = calculation.peaks()
    expected = batch("--model", model, "--record", record, "--dt", "0.01", "--units", "t-kN-m", "--record-unit", "g",
                     "--peaks", "-")
    for name, column in expected.items():
        if name != "story":
            assert numpy.array_equal(peaks[name], column), name
    spectrum = calculation.spectrum([0.2, 0.5, 1.0])
    expected = batch("--record", record, "--dt", "0.01", "--units", "t-kN-m", "--record-unit", "g", "--spectrum", "-",
                     "--periods", "0.2,0.5,1")
    for name, column in expected.items():
        assert numpy.array_equal(spectrum[name], column), name
    assert calculation.mode_shapes.shape == (3, 3)
    assert calculation.periods[0] > calculation.periods[1] > calculation.periods[2]


def test_design_spectrum_values():
    sa = mdof.design_spectrum("gb50011:alpha_max=0.08,tg=0.4", 0.05, [0.0, 0.3, 0.88, 7.0])
    assert sa[0] == pytest.approx(0.036)
    assert sa[1] == pytest.approx(0.08)
    assert sa[2] == pytest.approx(0.03935, abs=5e-6)
    assert math.isnan(sa[3])


@pytest.mark.parametrize("call,message", [
    (lambda: mdof.calculate("no-such-record.txt"), "no-such-record.txt"),
    (lambda: mdof.calculate(GM1, damping=1.5), "damping"),
    (lambda: mdof.calculate(GM1, units="t-kN-m"), "go together"),
    (lambda: mdof.design_spectrum("gb50011:intensity=10,level=rare,site=II,group=1", 0.05, [1.0]), "intensity '10'"),
])
def test_errors_carry_the_programs_messages(call, message):
    with pytest.raises(mdof.Error, match=message):
        call()
