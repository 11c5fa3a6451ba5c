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


def columns(rows):
    """A CSV table's rows (header first) as columns of floats; an empty cell is nan."""
    return {name: numpy.array([float(row[c]) if row[c] else math.nan for row in rows[1:]])
            for c, name in enumerate(rows[0])}


def batch(*arguments, cwd=None):
    """mdof-batch's CSV on standard output, as columns of floats."""
    out = subprocess.run([BATCH, *arguments], check=True, capture_output=True, text=True, cwd=cwd).stdout
    return columns(list(csv.reader(io.StringIO(out))))


def batch_refusal(*arguments):
    """What mdof-batch says on standard error when it refuses the arguments."""
    run = subprocess.run([BATCH, *arguments], capture_output=True, text=True)
    assert run.returncode != 0, run.stdout
    return run.stderr


def assert_columns_equal(ours, theirs, names):
    for name in names:
        assert numpy.array_equal(ours[name], theirs[name], equal_nan=True), name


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


def test_the_modelled_building_as_mdof_batch(tall, tmp_path):
    """A Rayleigh pair, each mode's damping, P-Delta and the floors' gravity loads, as the options give them."""
    model, record = tall
    loads = tmp_path / "loads.txt"
    loads.write_text("40\n25\n12\n")
    common = ["--model", model, "--record", record, "--dt", "0.01", *UNITS]
    for keywords, options in [
        (dict(rayleigh=[(0.4, 0.02), (0.1, 0.05)], p_delta=True, gravity_loads=[40, 25, 12]),
         ["--rayleigh", "0.4:0.02,0.1:0.05", "--p-delta", "--gravity-loads", str(loads)]),
        (dict(mode_damping=[0.02, 0.04]), ["--mode-damping", "0.02,0.04"]),
    ]:
        calculation = mdof.calculate(record, model=model, time_step=0.01, units="t-kN-m", record_unit="g", **keywords)
        for table, quantity in [("--peaks", calculation.peaks()), ("--rsa", calculation.rsa()),
                                ("--modes", calculation.modal_properties())]:
            expected = batch(*common, *options, table, "-")
            for name, column in expected.items():
                if name not in ("story", "mode"):
                    assert numpy.array_equal(quantity[name], column), (keywords, table, name)
    assert list(calculation.modal_properties()["damping"]) == [0.02, 0.04, 0.04]
    # A roof that carries nothing has no stiffness-to-weight ratio: nan, where mdof-batch leaves the cell empty.
    roofless = mdof.calculate(record, model=model, time_step=0.01, units="t-kN-m", record_unit="g",
                              gravity_loads=[40, 25, 0]).peaks()["stiffness_to_weight_ratio"]
    assert numpy.isfinite(roofless[:2]).all() and numpy.isnan(roofless[2])
    with pytest.raises(mdof.Error, match=r"^mode_damping: mode 2's ratio '1.5' is not a ratio"):
        mdof.calculate(record, model=model, time_step=0.01, mode_damping=[0.02, 1.5])


def test_record_measures_are_mdof_batchs_and_the_closed_form(tall, tmp_path):
    model, record = tall
    for keywords, options in [(dict(units="t-kN-m", record_unit="g", multiplier=1.0), UNITS), (dict(), [])]:
        calculation = mdof.calculate(record, model=model, time_step=0.01, **keywords)
        written = subprocess.run([BATCH, "--model", model, "--record", record, "--dt", "0.01", *options,
                                  "--record-info", "-"], check=True, capture_output=True, text=True).stdout
        assert calculation.record_info_csv() == written
        measures = calculation.record_measures()
        assert (measures["arias_intensity"] is None) == (not options)
    # A constant 0.5 g for 2 s: pgv = a·L, pgd = a·L²/2, Arias π/(2g)·a²·L, the 5-95 % duration 0.9 L.
    pulse = tmp_path / "pulse.txt"
    pulse.write_text("0.5\n" * 201)
    measures = mdof.calculate(str(pulse), model=model, time_step=0.01, **dict(units="t-kN-m", record_unit="g",
                                                                              multiplier=1.0)).record_measures()
    a = 0.5 * 9.80665
    assert measures["pga"] == pytest.approx(0.5, rel=1e-14)
    assert measures["pgv"] == pytest.approx(a * 2.0 * 1000, rel=1e-12)  # mm/s
    assert measures["pgd"] == pytest.approx(a * 2.0 ** 2 / 2 * 1000, rel=1e-12)  # mm
    assert measures["arias_intensity"] == pytest.approx(math.pi / (2 * 9.80665) * a * a * 2.0, rel=1e-12)
    assert measures["d5_95"] == pytest.approx(1.8, rel=1e-12)
    assert measures["effective_duration"] == pytest.approx(2.0, rel=1e-12)


def test_declared_units_default_the_multiplier_to_one_as_mdof_batch(tall):
    """No multiplier with declared units is the record as recorded, and a
    pathlib.Path names a file as a str does."""
    model, record = tall
    import pathlib
    calculation = mdof.calculate(pathlib.Path(record), model=pathlib.Path(model), time_step=0.01, units="t-kN-m",
                                 record_unit="g")
    expected = batch("--model", model, "--record", record, "--dt", "0.01", "--units", "t-kN-m", "--record-unit", "g",
                     "--peaks", "-")
    peaks = calculation.peaks()
    for name, column in expected.items():
        if name != "story":
            assert numpy.array_equal(peaks[name], column), name
    assert abs(peaks["displacement"][-1]) < 1000, "a declared record was not multiplied by 1000"


def test_version_and_an_infinite_multiplier():
    version = subprocess.run([BATCH, "--version"], check=True, capture_output=True, text=True).stdout
    assert f" {mdof.__version__} " in version
    with pytest.raises(mdof.Error, match="^multiplier must be a finite number, not inf$"):
        mdof.calculate(GM1, multiplier=float("inf"))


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


UNITS = ["--units", "t-kN-m", "--record-unit", "g"]


def quake(path, frequency, decay, samples=700, amplitude=0.3):
    """A decaying sine record in g, one sample a line at 0.01 s."""
    path.write_text("".join(f"{amplitude * math.exp(-decay * k * 0.01) * math.sin(frequency * k):.6f}\n"
                            for k in range(samples)))
    return str(path)


@pytest.fixture
def record_set(tall, tmp_path):
    """The tall building and a list of `count` records: the second with its own multiplier,
    the last marked artificial."""
    model, _ = tall

    def make(count):
        lines = []
        for r in range(count):
            quake(tmp_path / f"r{r}.txt", 0.05 + 0.03 * r, 0.2 + 0.1 * r, samples=500 + 60 * r)
            lines.append(f"r{r}.txt" + (", 0.8" if r == 1 else "") + ("  # artificial" if r == count - 1 else ""))
        listing = tmp_path / "set.txt"
        listing.write_text("\n".join(lines) + "\n")
        return model, str(listing)
    return make


def check_sections(text):
    """mdof-batch's --check file: its first line, then its tables as lists of rows."""
    first, rest = text.split("\n", 1)
    return first, [list(csv.reader(io.StringIO(block))) for block in rest.strip("\n").split("\n\n")]


CHECKS = [
    # (design spectrum, scale_to, records)
    ("gb50011:intensity=8,level=frequent,site=II,group=1", "pga=code", 3),
    ("asce7:sds=1.0,sd1=0.6,tl=8", "spectrum", 7),
    ("ec8:ag=0.25,ground=C,type=1", "spectrum:0.1-0.8", 3),
    ("gb50011:alpha_max=0.08,tg=0.4", None, 2),
]


@pytest.mark.parametrize("design,scale_to,count", CHECKS)
def test_record_set_check_gives_mdof_batchs_check(record_set, tmp_path, design, scale_to, count):
    model, listing = record_set(count)
    check = mdof.check_record_set(listing, model=model, design_spectrum=design, units="t-kN-m", record_unit="g",
                                  scale_to=scale_to, time_step=0.01, jobs=2)
    written = tmp_path / "check.csv"
    subprocess.run([BATCH, "--model", model, "--records", listing, "--dt", "0.01", *UNITS, "--design-spectrum", design,
                    *(["--scale-to", scale_to] if scale_to else []), "--check", str(written), "--summary", os.devnull],
                   check=True, capture_output=True)
    text = written.read_text(encoding="utf-8")
    assert check.csv() == text

    first, (records, tests, spectra, design_values) = check_sections(text)
    assert first.endswith(f"{check.verdict}; design values from the {check.basis} of the time histories and the CQC")
    assert check.basis == ("mean" if count >= 7 else "envelope")
    ours = check.records
    assert ours["name"] == [row[0] for row in records[1:]]
    assert list(ours["natural"]) == [row[1] == "natural" for row in records[1:]]
    assert ours["class"] == [row[1] for row in records[1:]]
    assert ours["class_source"] == [row[2] for row in records[1:]]
    assert_columns_equal(ours, columns([row[3:14] for row in records]), records[0][3:14])
    assert [(t.name, t.clause, t.value, t.limit, t.outcome) for t in check.tests] == [
        (row[0], row[1], float(row[2]), row[3], row[4]) for row in tests[1:]]
    assert_columns_equal(check.spectra, columns(spectra), spectra[0])
    assert_columns_equal(check.design_values, columns(design_values), design_values[0])
    assert check.record_spectra.shape == (count, len(spectra) - 1)
    assert check.record_spectra.mean(axis=0) == pytest.approx(check.spectra["mean_sa"], rel=1e-12)

    # The design spectrum's CQC on the building is the check's.
    calculation = mdof.calculate(os.path.join(os.path.dirname(listing), "r0.txt"), model=model, multiplier=1.0,
                                 time_step=0.01, units="t-kN-m", record_unit="g")
    rsa = calculation.design_rsa(design)
    for quantity in ("displacement", "drift", "shear", "overturning_moment"):
        assert numpy.array_equal(rsa[quantity + "_cqc"], check.design_values[quantity + "_cqc"]), quantity


SCALINGS = [
    # (design spectrum, scale_to)
    ("gb50011:intensity=7.5,level=rare,site=III,group=2", "pga=code"),
    ("asce7:sds=1.0,sd1=0.6,tl=8", "pga=150gal"),
    ("ec8:ag=0.25,ground=B,type=2", "spectrum"),
    ("asce7:sds=0.8,sd1=0.3,tl=6", "spectrum:0.2-1.5"),
]


@pytest.mark.parametrize("design,scale_to", SCALINGS)
def test_a_scaled_record_is_mdof_batchs(tall, tmp_path, design, scale_to):
    model, record = tall
    periods = [0.05, 0.3, 1.0, 5.0]
    calculation = mdof.calculate(record, model=model, multiplier=1.0, time_step=0.01, units="t-kN-m",
                                 record_unit="g", design_spectrum=design, scale_to=scale_to)
    run = subprocess.run([BATCH, "--model", model, "--record", record, "--dt", "0.01", *UNITS,
                          "--design-spectrum", design, "--scale-to", scale_to,
                          "--spectrum", str(tmp_path / "s.csv"), "--periods", ",".join(map(str, periods)),
                          "--peaks", str(tmp_path / "p.csv")], check=True, capture_output=True, text=True)
    said = run.stderr.split(" is scaled by ")[1].split()[0]
    assert calculation.scale_factor == float(said)
    for ours, written in [(calculation.spectrum(periods), "s.csv"), (calculation.peaks(), "p.csv")]:
        expected = columns(list(csv.reader(open(tmp_path / written))))
        assert_columns_equal(ours, expected, [name for name in expected if name != "story"])


DESIGNS = [
    # (text, damping, parameters expected of it)
    ("gb50011:intensity=8,level=frequent,site=II,group=1", 0.05,
     dict(alpha_max=0.16, tg=0.35, gamma=0.9, eta1=0.02, eta2=1.0)),
    ("gb50011:alpha_max=0.5,tg=0.45", 0.02, dict(alpha_max=0.5, tg=0.45)),
    ("asce7:sds=1.0,sd1=0.6,tl=8", 0.05, dict(sds=1.0, sd1=0.6, tl=8.0)),
    ("ec8:ag=0.25,ground=C,type=1", 0.05, dict(ag=0.25, ground="C", type=1, soil=1.15, tb=0.2, tc=0.6, td=2.0)),
]


@pytest.mark.parametrize("text,damping,parameters", DESIGNS)
def test_design_spectrum_objects_give_mdof_batchs_values(text, damping, parameters):
    design = mdof.DesignSpectrum(text, damping=damping)
    assert (design.text, design.damping, design.code) == (text, damping, text.split(":")[0])
    for name, value in parameters.items():
        assert design.parameters[name] == pytest.approx(value), name
    periods = [0.01, 0.04, 0.1, 0.35, 0.9, 2.5, 4.0, 5.5, 7.0]
    expected = batch("--design-spectrum", text, "--damping", str(damping), "--spectrum", "-",
                     "--periods", ",".join(map(str, periods)))
    assert numpy.array_equal(design.sa(periods), expected["design_sa"], equal_nan=True)
    assert numpy.array_equal(mdof.design_spectrum(text, damping, periods), expected["design_sa"], equal_nan=True)
    assert design.sa(periods[4]) == expected["design_sa"][4]


def test_the_codes_peak_for_time_histories():
    assert mdof.DesignSpectrum("gb50011:intensity=8,level=rare,site=II,group=1").code_pga == 400 / 980.665
    assert mdof.DesignSpectrum("gb50011:alpha_max=0.08,tg=0.4").code_pga is None
    assert mdof.DesignSpectrum("ec8:ag=0.25,ground=C,type=1").longest_period == 4.0


@pytest.mark.parametrize("call,arguments", [
    (lambda m, r, l: mdof.DesignSpectrum("ec8:ag=0.2,ground=F,type=1"),
     ["--design-spectrum", "ec8:ag=0.2,ground=F,type=1", "--spectrum", "-"]),
    (lambda m, r, l: mdof.calculate(r, model=m, units="t-kN-m", record_unit="g", scale_to="pga=fast"),
     ["--scale-to", "pga=fast"]),
    (lambda m, r, l: mdof.calculate(r, model=m, units="t-kN-m", record_unit="g", scale_to="pga=code",
                                    design_spectrum="asce7:sds=1,sd1=0.6,tl=8"),
     ["--scale-to", "pga=code", "--design-spectrum", "asce7:sds=1,sd1=0.6,tl=8"]),
    (lambda m, r, l: mdof.calculate(r, model=m, units="t-kN-m", record_unit="g", scale_to="spectrum:1-5",
                                    design_spectrum="ec8:ag=0.2,ground=A,type=1"),
     ["--scale-to", "spectrum:1-5", "--design-spectrum", "ec8:ag=0.2,ground=A,type=1"]),
    (lambda m, r, l: mdof.check_record_set(l, model=m, design_spectrum="asce7:sds=1,sd1=0.6,tl=8", units="t-kN-m",
                                           record_unit="g", time_step=0.01),
     ["--records", "LIST", "--design-spectrum", "asce7:sds=1,sd1=0.6,tl=8", "--check", "CHECK"]),
])
def test_refusals_carry_mdof_batchs_message(tall, tmp_path, call, arguments):
    model, record = tall
    listing = tmp_path / "set.txt"
    listing.write_text("quake.txt\nmissing.txt\n")
    with pytest.raises(mdof.Error) as raised:
        call(model, record, str(listing))
    arguments = [{"LIST": str(listing), "CHECK": str(tmp_path / "check.csv")}.get(a, a) for a in arguments]
    said = batch_refusal("--model", model, *(["--record", record] if "--records" not in arguments else []),
                         "--dt", "0.01", *UNITS, *arguments)
    message = str(raised.value).splitlines()[0]
    # The same words, each naming where the value came from: the keyword here, the option there.
    as_option = "--scale-to" + message[len("scale_to"):] if message.startswith("scale_to") else message
    assert len(message) > 10 and as_option in said, (message, said)


def test_a_design_spectrum_at_another_damping_is_refused(tall):
    model, record = tall
    with pytest.raises(mdof.Error, match="at damping 0.02 and the analysis at 0.05"):
        mdof.calculate(record, model=model, units="t-kN-m", record_unit="g",
                       design_spectrum=mdof.DesignSpectrum("asce7:sds=1,sd1=0.6,tl=8", damping=0.02))
    with pytest.raises(mdof.Error, match="design_spectrum needs units and record_unit"):
        mdof.calculate(record, model=model, design_spectrum="asce7:sds=1,sd1=0.6,tl=8")


AT2 = "PEER NGA STRONG MOTION DATABASE RECORD\nx\nACCELERATION TIME SERIES IN UNITS OF G\nNPTS=  3, DT=   .0100 SEC\n"


@pytest.mark.parametrize("name,content", [
    ("one.AT2", AT2 + "0.1 0.2 0.1\n"),
    ("renamed.txt", AT2 + "0.1 0.2 0.1\n"),
    ("samples.txt", "0.1\n-0.2\n0.1\n"),
    ("columns.csv", "time,acc\n0,0.1\n0.01,-0.2\n0.02,0.1\n"),
])
def test_a_single_record_given_as_a_list_file_is_refused_plainly(tmp_path, name, content):
    record = tmp_path / name
    record.write_text(content)
    with pytest.raises(mdof.Error) as raised:
        mdof.check_record_set(record, design_spectrum="asce7:sds=1,sd1=0.6,tl=8", units="t-kN-m", record_unit="g")
    assert str(raised.value) == (f'records: "{record}" is a ground-motion record, not a record list; '
                                 f'give a list of paths, ["{record}"], for a set of one')


def test_a_list_of_missing_records_fails_record_by_record(tmp_path):
    listing = tmp_path / "set.txt"
    listing.write_text("gone.txt\nalso.AT2\n")
    with pytest.raises(mdof.Error) as raised:
        mdof.check_record_set(listing, design_spectrum="asce7:sds=1,sd1=0.6,tl=8", units="t-kN-m", record_unit="g")
    said = str(raised.value)
    assert "gone.txt" in said and "also.AT2" in said and said.endswith("2 of 2 records failed"), said


def test_a_project_and_keywords_over_it_as_mdof_batch(tall, tmp_path):
    model, record = tall
    project = tmp_path / "job.json"
    project.write_text("""{ "format": "mdof-project", "version": 1,
  "units": { "model": "t-kN-m", "record": "g" },
  "stories": [ { "mass": 3, "stiffness": 3200, "height": 4 }, { "mass": 2, "stiffness": 2400, "height": 3.5 } ],
  "record": { "path": "quake.txt", "use_imported": true },
  "analysis": { "multiplier": 1, "damping": 0.05, "time_step": 0.01, "steps": 800 },
  "design": { "spectrum": "gb50011:intensity=8,level=frequent,site=II,group=1", "scale_to": "pga=code" } }""")
    for keywords, options in [({}, []), ({"damping": 0.03}, ["--damping", "0.03"]), ({"steps": 300}, ["--steps", "300"])]:
        calculation = mdof.calculate(project=project, **keywords)
        expected = subprocess.run([BATCH, "--project", str(project), *options, "--peaks", "-"], check=True,
                                  capture_output=True, text=True, cwd=tmp_path)
        assert calculation.peaks_csv() == expected.stdout, keywords
        assert calculation.scale_factor is not None and "is scaled by" in expected.stderr
    listing = tmp_path / "set.txt"
    listing.write_text("quake.txt\nquake.txt, 0.8\nquake.txt, 1.2\n")
    check = mdof.check_record_set(listing, project=project)
    subprocess.run([BATCH, "--project", str(project), "--records", str(listing), "--check", "check.csv"],
                   check=True, capture_output=True, text=True, cwd=tmp_path)
    assert check.csv() == (tmp_path / "check.csv").read_text()


def test_a_project_value_is_refused_by_its_key(tmp_path):
    project = tmp_path / "zero.json"
    project.write_text("""{ "format": "mdof-project", "version": 1,
  "stories": [ { "mass": 2, "stiffness": 1000 }, { "mass": 1, "stiffness": 800 } ],
  "record": { "path": "%s" },
  "analysis": { "multiplier": 1000, "damping": 0.05, "time_step": 0, "steps": 100 } }""" % GM1)
    with pytest.raises(mdof.Error, match=r'analysis.time_step in ".*zero.json": \'0\' is zero'):
        mdof.calculate(project=project)
    with pytest.raises(mdof.Error, match=r"time_step: '0' is zero"):
        mdof.calculate(GM1, time_step=0.0)


def test_a_path_that_is_not_utf8_is_named_in_the_message(tmp_path):
    name = os.fsdecode(b"quake-\xff.txt")
    with pytest.raises(mdof.Error) as raised:
        mdof.calculate(tmp_path / name)
    message = str(raised.value)
    assert "quake-" in message and "\\xff" in message, message


def test_ctrl_c_stops_a_long_check(tmp_path):
    """A SIGINT during a long record-set check raises KeyboardInterrupt within a second."""
    script = tmp_path / "long.py"
    record = tmp_path / "long.txt"
    record.write_text("".join(f"{0.2 * math.sin(0.05 * k):.6f}\n" for k in range(60000)))
    listing = tmp_path / "set.txt"
    listing.write_text("long.txt\n" * 3000)
    script.write_text(f"""
import sys, time, mdof
print("started", flush=True)
start = time.monotonic()
try:
    mdof.check_record_set({str(listing)!r}, design_spectrum="asce7:sds=1,sd1=0.6,tl=8", units="t-kN-m",
                           record_unit="g", time_step=0.01, jobs=1)
    print("finished", flush=True)
except KeyboardInterrupt:
    print("interrupted", flush=True)
""")
    import signal
    import time
    process = subprocess.Popen([os.sys.executable, str(script)], stdout=subprocess.PIPE, text=True,
                               env=dict(os.environ))
    assert process.stdout.readline().strip() == "started"
    time.sleep(1.0)
    sent = time.monotonic()
    process.send_signal(signal.SIGINT)
    said = process.stdout.readline().strip()
    answered = time.monotonic() - sent
    process.wait(timeout=60)
    assert said == "interrupted"
    assert answered < 5.0, answered


def test_a_record_library_is_mdof_batchs(tall, tmp_path):
    model, record = tall
    folder = tmp_path / "downloads"
    (folder / "nested").mkdir(parents=True)
    (folder / "nested" / "b.txt").write_text("".join(f"{0.2 * math.sin(0.3 * k):.6f}\n" for k in range(400)))
    (folder / "a.txt").write_text(open(record).read())
    library = mdof.RecordLibrary(tmp_path / "py.sqlite")
    report = library.add([folder], record_unit="g", time_step=0.01, dampings=[0.02])
    assert (report["added"], report["unchanged"], report["failures"]) == (2, 0, [])
    subprocess.run([BATCH, "--library", str(tmp_path / "batch.sqlite"), "--add", str(folder), "--record-unit", "g",
                    "--dt", "0.01", "--damping", "0.02"], check=True, capture_output=True)
    listed = subprocess.run([BATCH, "--library", str(tmp_path / "batch.sqlite"), "--list-records", "-"],
                            check=True, capture_output=True, text=True).stdout
    assert library.csv() == listed
    records = library.records()
    assert records["path"] == sorted(records["path"])
    assert records["spectrum"].shape == (2, len(library.periods)) == (2, 100)
    assert library.add([folder], record_unit="g", time_step=0.01)["unchanged"] == 2
    assert library.remove("*/nested/*") == 1
    with pytest.raises(mdof.Error, match="not a record library"):
        mdof.RecordLibrary(record)


def test_a_set_picked_from_the_library_is_mdof_batchs(tmp_path):
    folder = tmp_path / "set"
    folder.mkdir()
    for r in range(8):
        lines = [f"{(0.1 + 0.02 * r) * math.exp(-0.2 * k * 0.01) * math.sin(2 * math.pi * (0.6 + 0.25 * r) * k * 0.01):.8e}"
                 for k in range(2000)]
        (folder / f"r{r}.AT2").write_text(
            f"PEER NGA STRONG MOTION DATABASE RECORD\nEVENT{r % 4}, STATION{r}, 0\n"
            "ACCELERATION TIME SERIES IN UNITS OF G\nNPTS= 2000, DT= .0100 SEC\n" + "\n".join(lines) + "\n")
    model = tmp_path / "two.dat"
    model.write_text("2\n2\n1.5\n180\n120\n")
    library = mdof.RecordLibrary(tmp_path / "lib.sqlite")
    library.add([folder])
    design = "gb50011:alpha_max=0.16,tg=0.4"
    text, check = library.select(3, model=model, design_spectrum=design, units="t-kN-m", record_unit="g",
                                 scale_to="spectrum", per_event=1, list=tmp_path / "py.txt")
    run = subprocess.run([BATCH, "--library", str(tmp_path / "lib.sqlite"), "--select", "3", "--model", str(model),
                          "--units", "t-kN-m", "--record-unit", "g", "--design-spectrum", design, "--scale-to",
                          "spectrum", "--per-event", "1", "--list", str(tmp_path / "batch.txt"), "--check",
                          str(tmp_path / "batch.csv")], capture_output=True, text=True)
    assert run.returncode == (0 if check.verdict == "PASS" else 1), run.stderr
    assert (tmp_path / "py.txt").read_text() == text == (tmp_path / "batch.txt").read_text()
    assert check.csv() == (tmp_path / "batch.csv").read_text(encoding="utf-8")
    assert len(text.splitlines()) == 3
    # The same filter through both doors.
    where = "event != EVENT0 AND pga < 1"
    text, _ = library.select(3, model=model, design_spectrum=design, units="t-kN-m", record_unit="g",
                             scale_to="spectrum", where=where, list=tmp_path / "where.txt")
    run = subprocess.run([BATCH, "--library", str(tmp_path / "lib.sqlite"), "--select", "3", "--model", str(model),
                          "--units", "t-kN-m", "--record-unit", "g", "--design-spectrum", design, "--scale-to",
                          "spectrum", "--where", where, "--list", str(tmp_path / "batch-where.txt")],
                         capture_output=True, text=True)
    assert text == (tmp_path / "batch-where.txt").read_text(), run.stderr
    assert "r0.AT2" not in text and "r4.AT2" not in text
    with pytest.raises(mdof.Error, match="at character 5, expected an operator"):
        library.select(3, model=model, design_spectrum=design, units="t-kN-m", record_unit="g",
                       where="pga 0.1", list=tmp_path / "bad.txt")
    # The building as modelled through both doors: 3 m stories with P-Delta and a Rayleigh pair.
    tall = tmp_path / "two-high.dat"
    tall.write_text("2\n2\n1.5\n180\n120\n3\n3\n")
    text, check = library.select(3, model=tall, design_spectrum=design, units="t-kN-m", record_unit="g",
                                 scale_to="spectrum", rayleigh=[(0.8, 0.02), (0.2, 0.05)], p_delta=True,
                                 list=tmp_path / "modelled.txt")
    run = subprocess.run([BATCH, "--library", str(tmp_path / "lib.sqlite"), "--select", "3", "--model", str(tall),
                          "--units", "t-kN-m", "--record-unit", "g", "--design-spectrum", design, "--scale-to",
                          "spectrum", "--rayleigh", "0.8:0.02,0.2:0.05", "--p-delta", "--list",
                          str(tmp_path / "batch-modelled.txt"), "--check", str(tmp_path / "batch-modelled.csv")],
                         capture_output=True, text=True)
    assert text == (tmp_path / "batch-modelled.txt").read_text(), run.stderr
    assert check.csv() == (tmp_path / "batch-modelled.csv").read_text(encoding="utf-8")
    assert check.csv() != library.select(3, model=tall, design_spectrum=design, units="t-kN-m", record_unit="g",
                                         scale_to="spectrum", list=tmp_path / "plain.txt")[1].csv()
    # The list never replaces what the pick reads: the library, one of its records, the model.
    before = (tmp_path / "lib.sqlite").read_bytes()
    for target, reads in ((tmp_path / "lib.sqlite", "the library reads"),
                          (folder / "r1.AT2", "the library \\(a record of it\\) reads"), (tall, "--model reads")):
        kept = target.read_bytes()
        with pytest.raises(mdof.Error, match="list names .*, which " + reads + "; an output never replaces an input"):
            library.select(3, model=tall, design_spectrum=design, units="t-kN-m", record_unit="g", list=target)
        assert target.read_bytes() == kept
    assert (tmp_path / "lib.sqlite").read_bytes() == before


GB8 = "gb50011:intensity=8,level=frequent,site=II,group=1"


def made_by_batch(*arguments):
    """mdof-batch's --make-artificial or --match, its exit status."""
    return subprocess.run([BATCH, *arguments], capture_output=True, text=True).returncode


def test_artificial_records_are_mdof_batchs(tmp_path):
    assert made_by_batch("--make-artificial", "2", "--design-spectrum", GB8, "--duration", "20", "--dt", "0.01",
                         "--seed", "3", "--out-dir", str(tmp_path / "batch")) in (0, 1)
    records = mdof.make_artificial(2, design_spectrum=GB8, duration=20, dt=0.01, seed=3,
                                   out_dir=tmp_path / "python")
    assert len(records) == 2 and records[0].shape == (2001,)
    assert abs(numpy.abs(records[0]).max() - 0.70 / 9.80665) < 1e-9
    for name in ("artificial-01.txt", "artificial-02.txt", "artificial.txt"):
        assert (tmp_path / "python" / name).read_bytes() == (tmp_path / "batch" / name).read_bytes()
    values = numpy.loadtxt(tmp_path / "batch" / "artificial-02.txt")[:, 1]
    assert numpy.array_equal(values, records[1])


def test_a_matched_record_is_mdof_batchs(tmp_path):
    made_by_batch("--make-artificial", "1", "--design-spectrum", GB8, "--duration", "40", "--dt", "0.01",
                  "--seed", "3", "--out-dir", str(tmp_path))
    # Taken for a recording: without its column line the time-value file no longer says its unit.
    made = (tmp_path / "artificial-01.txt").read_text()
    (tmp_path / "recording.txt").write_text(made.replace("# time (s), acceleration (g)\n", ""))
    source = str(tmp_path / "recording.txt")
    status = made_by_batch("--match", source, "--design-spectrum", GB8, "--range", "0.1-3", "--record-unit", "cm/s2",
                           "--out", str(tmp_path / "batch.txt"))
    samples, fits, correlation = mdof.match(source, design_spectrum=GB8, range=(0.1, 3.0), record_unit="cm/s2",
                                            out=tmp_path / "python.txt")
    assert (tmp_path / "python.txt").read_bytes() == (tmp_path / "batch.txt").read_bytes()
    assert fits == (status == 0) and fits
    assert 0.0 < correlation <= 1.0 and samples.shape == (4001,)
    with pytest.raises(mdof.Error, match="does not say the unit"):
        mdof.match(source, design_spectrum=GB8)
    # The matched record never replaces the recording.
    kept = (tmp_path / "recording.txt").read_bytes()
    with pytest.raises(mdof.Error, match="out names .*, which record reads; an output never replaces an input"):
        mdof.match(source, design_spectrum=GB8, record_unit="cm/s2", out=source)
    assert (tmp_path / "recording.txt").read_bytes() == kept


def test_the_largest_seed_is_mdof_batchs_and_errors_are_the_modules(tmp_path):
    seed = 2**64 - 1
    assert made_by_batch("--make-artificial", "1", "--design-spectrum", GB8, "--duration", "10", "--dt", "0.02",
                         "--seed", str(seed), "--out-dir", str(tmp_path / "batch")) in (0, 1)
    mdof.make_artificial(1, design_spectrum=GB8, duration=10, dt=0.02, seed=seed, out_dir=tmp_path / "python")
    assert (tmp_path / "python" / "artificial-01.txt").read_bytes() == \
        (tmp_path / "batch" / "artificial-01.txt").read_bytes()
    with pytest.raises(mdof.Error, match="count must lie from 1 to 1000"):
        mdof.make_artificial(1001, design_spectrum=GB8, duration=10, dt=0.02)
    with pytest.raises(mdof.Error, match="the duration 1 s is not between 5 s and 600 s"):
        mdof.make_artificial(1, design_spectrum=GB8, duration=1, dt=0.02)
    # A reused folder holds only what the last run made: one with other made records is refused.
    mdof.make_artificial(2, design_spectrum=GB8, duration=5, dt=0.02, out_dir=tmp_path / "two")
    with pytest.raises(mdof.Error, match="holds made records of an earlier run .*artificial-02.txt"):
        mdof.make_artificial(1, design_spectrum=GB8, duration=5, dt=0.02, out_dir=tmp_path / "two")
    # A folder that cannot be made is the module's error, not a bare RuntimeError.
    (tmp_path / "file").write_text("x")
    with pytest.raises(mdof.Error):
        mdof.make_artificial(1, design_spectrum=GB8, duration=10, dt=0.02, out_dir=tmp_path / "file" / "inside")
