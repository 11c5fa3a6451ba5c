// The same inputs through every door give the same numbers: a project opened
// in the window and calculated there, the same project run by mdof-batch
// --project, and mdof.calculate(project=...) in Python write the same bytes of
// peaks, and the record-set check of the same building the same check file.
// Each case also changes one value at its door (a box, an option, a keyword)
// where the table says so, and all three must take it over the project's.
#include "window/peaks_window.h"
#include "window/record_set_window.h"
#include "form_fixture.h"
#include "program_run.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QProcess>
#include <QPushButton>

#include <cmath>
#include <functional>

namespace {

// Puts one project through the window, mdof-batch and Python and compares the bytes of the peaks
// and of the record-set check. The fixture writes the records, project() composes the JSON for a
// table row, and the through... methods each return a pair of peaks and check, with error text in
// place of the bytes when a door fails. The batch result is the one the others are held against.
// The Python parts are compiled where MDOF_PYTHON_DIR is defined. The last test stays in the
// window and follows an open check through later calculations.
std::vector<double> motion(int samples, double timeStep, double frequency, double amplitude)
{
    std::vector<double> values;
    for (int k = 0; k < samples; ++k) {
        const double t = timeStep * k;
        // A decaying sine with a ramp over the first half second: the factor is 0 at the start,
        // 0.5 at t = 0.25 s and 1 from 0.5 s on, so the motion begins without a jump.
        values.push_back(amplitude * std::exp(-0.4 * t) * std::sin(2 * M_PI * frequency * t) *
                         std::min(1.0, t / 0.5));
    }
    return values;
}

// Writes a comment line and then time and value pairs. Ten digits print the times as plain
// decimals without noise in the last bits, while the samples get seventeen so that they read back
// as the same doubles.
QByteArray timeValue(const std::vector<double>& samples, double timeStep)
{
    QByteArray text = "# time (s), acceleration\n";
    for (std::size_t i = 0; i < samples.size(); ++i)
        text += QByteArray::number(timeStep * static_cast<double>(i), 'g', 10) + "," +
                QByteArray::number(samples[i], 'g', 17) + "\n";
    return text;
}

// What one door is given beside the project.
struct Change {
    // An empty function means that nothing is typed; throughWindow tests for that first, since
    // calling an empty std::function throws. The three members must state the same change, or the
    // doors rightly differ.
    std::function<void(TForm1&)> window; // typed into a box or a dialog
    QStringList options;                 // mdof-batch
    // Pasted as it stands into the Python calls, so it has to be valid keyword syntax with its own
    // quotes around strings, such as units='t-kN-m'.
    QString keywords;                    // Python, as keyword=value text
};

// The JSON members are kept as raw text and placed in the project unparsed. An empty units or
// design leaves that member out altogether, which is not the same as writing an empty one.
struct Case {
    const char* name;
    QByteArray units;    // the "units" member, or empty
    bool heights;
    QByteArray record;   // the "record" member
    QByteArray analysis; // the "analysis" member
    QByteArray design;   // the "design" member, or empty
    Change change;
    // Stands last with a default so that rows without a check can leave it out. The rows that set
    // it also give a design spectrum, which the check cannot do without.
    bool check = false;  // also the record-set check of set.txt
};

class DoorsTest : public FormTest {
protected:
    // An override replaces the base SetUp, so it has to be called by hand, and first: the form and
    // the folder behind path() belong to FormTest.
    void SetUp() override
    {
        FormTest::SetUp();
        // This file has samples and no times, so the rows that use it must give a time_step of
        // 0.01 themselves. The AT2 and time-value files below carry their own step.
        write(path("gm.txt"), onePerLineExact(motion(700, 0.01, 1.6, 2.5)));
        write(path("rec.at2"), peerAt2(motion(900, 0.01, 1.1, 0.3), 0.01));
        write(path("tv.txt"), timeValue(motion(1200, 0.005, 2.2, 1.8), 0.005));
        write(path("b.at2"), peerAt2(motion(800, 0.02, 0.7, 0.25), 0.02));
        write(path("c.at2"), peerAt2(motion(1000, 0.01, 1.9, 0.2), 0.01));
        // Covers a plain entry, one with a factor after the comma and one marked artificial. The
        // records differ in length and step, 0.01 s against 0.02 s in b.at2, so the check has to
        // handle each on its own terms.
        write(path("set.txt"), "rec.at2\nb.at2\nc.at2, 1.5\ngm.txt   # artificial\n");
    }

    // Builds the project text for one table row. The four stories are the same in every row;
    // heights, units and design appear as the row asks, and the record and analysis members go in
    // as written.
    QByteArray project(const Case& c) const
    {
        const char* stories[] = {"\"mass\": 2.5, \"stiffness\": 4000", "\"mass\": 2, \"stiffness\": 3300",
                                 "\"mass\": 2, \"stiffness\": 2600", "\"mass\": 1.2, \"stiffness\": 1500"};
        // Each text begins with a comma because it is appended straight after the stiffness inside
        // the story's braces; without heights nothing is added and the JSON stays valid.
        const char* heights[] = {", \"height\": 4.2", ", \"height\": 3.3", ", \"height\": 3.3", ", \"height\": 3"};
        QByteArray text = "{ \"format\": \"mdof-project\", \"version\": 1,\n";
        if (!c.units.isEmpty())
            text += "  \"units\": " + c.units + ",\n";
        text += "  \"stories\": [";
        for (int i = 0; i < 4; ++i)
            text += QByteArray(i ? ", " : "") + "{ " + stories[i] + (c.heights ? heights[i] : "") + " }";
        text += "],\n  \"record\": " + c.record + ",\n  \"analysis\": " + c.analysis;
        if (!c.design.isEmpty())
            text += ",\n  \"design\": " + c.design;
        return text + " }\n";
    }

    // Peaks and check from the window: the project opened, the change typed, 计算, then the windows' saves.
    std::pair<QByteArray, QByteArray> throughWindow(const Case& c, const QString& file)
    {
        // One form serves every row of the table, so loading has to replace what the row before
        // left behind, including a change typed at the door. A leftover value would show up as a
        // difference from the batch result.
        form->loadProject(file);
        // The change comes after the load and before the calculation. The other way round, the
        // project would overwrite it.
        if (c.change.window)
            c.change.window(*form);
        // Clears what was told while loading, so that an error found after the click belongs to
        // the calculation.
        seam.errors.clear();
        form->Button2->click();
        // The message is returned in place of the peaks, so the comparison with the batch output
        // fails and prints the reason.
        if (!seam.errors.empty())
            return {"error: " + seam.errors.front().toUtf8(), {}};
        form->showPeakResponses();
        auto* peaks = form->findChild<app::PeaksWindow*>();
        if (!peaks)
            return {"no peaks window", {}};
        // The file name is queued before the click because the save asks for it while the click is
        // being handled.
        seam.answers.push_back(path("window-peaks.csv"));
        peaks->saveStoriesButton->click();
        QByteArray check;
        if (c.check) {
            form->openRecordSetWindow();
            auto* window = form->findChild<app::RecordSetWindow*>();
            if (!window)
                return {bytes(path("window-peaks.csv")), "no record-set window"};
            window->listEdit->setText(path("set.txt"));
            window->run();
            // The check is taken from memory, without a save. When it is empty, the last message
            // takes its place, so a failed comparison tells why.
            check = QByteArray::fromStdString(window->checkCsv());
            if (check.isEmpty() && !seam.messages.empty())
                check = "message: " + seam.messages.back().toUtf8();
        }
        return {bytes(path("window-peaks.csv")), check};
    }

    // Makes two runs, one for the peaks and one for the check, with the changed options on both;
    // otherwise the check would follow the project's value while the peaks followed the door's.
    std::pair<QByteArray, QByteArray> throughBatch(const Case& c, const QString& file)
    {
        const ProgramRun run = runProgram(folder.path(), QStringLiteral(MDOF_BATCH_EXE),
                                          QStringList{"--project", file, "--peaks", "batch-peaks.csv"} + c.change.options);
        if (run.status != 0)
            return {"error: " + run.err.toUtf8(), {}};
        QByteArray check;
        if (c.check) {
            const ProgramRun suite = runProgram(
                folder.path(), QStringLiteral(MDOF_BATCH_EXE),
                QStringList{"--project", file, "--records", "set.txt", "--check", "batch-check.csv"} + c.change.options);
            // A failed check run puts its error in the second member and keeps the peaks in the
            // first, so the two comparisons fail separately.
            check = suite.status == 0 ? bytes(path("batch-check.csv")) : "error: " + suite.err.toUtf8();
        }
        return {bytes(path("batch-peaks.csv")), check};
    }

#ifdef MDOF_PYTHON_DIR
    // The %1 stands in both calls, and arg() fills both with a comma and the keywords, or with
    // nothing. The files are opened in binary mode so that Python does not translate line ends,
    // which would spoil a comparison of bytes on Windows.
    std::pair<QByteArray, QByteArray> throughPython(const Case& c, const QString& file)
    {
        const QString script = QStringLiteral(
                                   "import sys, mdof\n"
                                   "c = mdof.calculate(project=sys.argv[1]%1)\n"
                                   "open('python-peaks.csv', 'wb').write(c.peaks_csv().encode())\n"
                                   "if sys.argv[2] == 'check':\n"
                                   "    r = mdof.check_record_set('set.txt', project=sys.argv[1]%1)\n"
                                   "    open('python-check.csv', 'wb').write(r.csv().encode())\n")
                                   .arg(c.change.keywords.isEmpty() ? QString() : ", " + c.change.keywords);
        // With -c, sys.argv[0] is "-c" itself, so the project is argv[1]. The second argument is
        // passed even when empty, because the script reads argv[2] in either case.
        const ProgramRun run = runPython(script, {file, c.check ? QStringLiteral("check") : QString()});
        if (run.status != 0)
            return {"error: " + run.err.toUtf8(), {}};
        return {bytes(path("python-peaks.csv")), c.check ? bytes(path("python-check.csv")) : QByteArray()};
    }

    // A script run by the Python the module was built for, the module on its path, in the test's folder.
    ProgramRun runPython(const QString& script, const QStringList& arguments) const
    {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        // Starts from the system environment, so the interpreter still finds what it needs, and
        // replaces a PYTHONPATH set outside so that the module under test is the one imported.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(MDOF_PYTHON_DIR));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(MDOF_PYTHON_EXE), QStringList{QStringLiteral("-c"), script} + arguments);
        // Two minutes in place of Qt's default of 30 seconds, as starting the interpreter and
        // running a set can take a while.
        process.waitForFinished(120000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
#endif
};

TEST_F(DoorsTest, WindowBatchAndPythonWriteTheSameBytesForTheSameProject)
{
    const QByteArray declaredG = R"({ "model": "t-kN-m", "record": "g" })";
    const QByteArray gb = R"({ "spectrum": "gb50011:intensity=8,level=frequent,site=II,group=1", "scale_to": "pga=code" })";
    // Makes a change that types a text into one box. The pointer to member names the box without a
    // form at hand, and both values are captured by copy because the returned function is called
    // long after this one has ended.
    const auto box = [](QLineEdit* TForm1::*edit, const char* text) {
        return [edit, text](TForm1& form) { (form.*edit)->setText(QString::fromLatin1(text)); };
    };
    // Fields run in the order of Case: name, units, heights, record, analysis, design, change,
    // check. A row without a change runs the project as it stands through each door.
    const Case cases[] = {
        {"undeclared, one sample a line", {}, false, R"({ "path": "gm.txt", "use_imported": false })",
         R"({ "multiplier": 1000, "damping": 0.05, "time_step": 0.01, "steps": 900 })", {}, {}},
        {"undeclared with heights", {}, true, R"({ "path": "gm.txt", "use_imported": false })",
         R"({ "multiplier": 1000, "damping": 0.05, "time_step": 0.01, "steps": 700 })", {}, {}},
        {"declared, AT2", declaredG, false, R"({ "path": "rec.at2", "use_imported": true })",
         R"({ "multiplier": 1, "damping": 0.05, "time_step": 0.01, "steps": 1000 })", {}, {}},
        {"declared, heights, GB 50011 pga=code", declaredG, true, R"({ "path": "rec.at2", "use_imported": true })",
         R"({ "multiplier": 1, "damping": 0.05, "time_step": 0.01, "steps": 1000 })", gb, {}, true},
        {"m/s2, time-value record, ASCE 7 spectrum scaling", R"({ "model": "t-kN-m", "record": "m/s2" })", true,
         R"({ "path": "tv.txt", "use_imported": true })",
         R"({ "multiplier": 1, "damping": 0.05, "time_step": 0.005, "steps": 1400 })",
         R"({ "spectrum": "asce7:sds=1,sd1=0.6,tl=8", "scale_to": "spectrum" })", {}, true},
        {"kip-in, one sample a line as the imported record", R"({ "model": "kip-in", "record": "in/s2" })", false,
         R"({ "path": "gm.txt", "use_imported": true })",
         R"({ "multiplier": 40, "damping": 0.05, "time_step": 0.01, "steps": 800 })", {}, {}},
        {"a multiplier of the project's own", declaredG, true, R"({ "path": "rec.at2", "use_imported": true })",
         R"({ "multiplier": 2.5, "damping": 0.03, "time_step": 0.01, "steps": 950 })",
         R"({ "spectrum": "ec8:ag=0.25,ground=C,type=1", "scale_to": "spectrum:0.2-1.5" })", {}, true},
        {"the damping changed at the door", declaredG, true, R"({ "path": "rec.at2", "use_imported": true })",
         R"({ "multiplier": 1, "damping": 0.05, "time_step": 0.01, "steps": 1000 })", gb,
         {box(&TForm1::Edit4, "0.02"), {"--damping", "0.02"}, "damping=0.02"}, true},
        {"the step count changed at the door", {}, false, R"({ "path": "gm.txt", "use_imported": false })",
         R"({ "multiplier": 1000, "damping": 0.05, "time_step": 0.01, "steps": 900 })", {},
         {box(&TForm1::Edit5, "300"), {"--steps", "300"}, "steps=300"}},
        {"the multiplier changed at the door", declaredG, false, R"({ "path": "rec.at2", "use_imported": true })",
         R"({ "multiplier": 1, "damping": 0.05, "time_step": 0.01, "steps": 1000 })", {},
         {box(&TForm1::Edit3, "3"), {"--multiplier", "3"}, "multiplier=3"}},
        {"units declared over a project without them", {}, true, R"({ "path": "gm.txt", "use_imported": false })",
         R"({ "multiplier": 1000, "damping": 0.05, "time_step": 0.01, "steps": 900 })", {},
         {[](TForm1& form) {
              // Units and heights are set in one call, so the heights from the project are handed
              // back unchanged; an empty list here would not keep them.
              form.setUnitsAndHeights({analysis::ModelUnits::TonneKilonewtonMetre, analysis::RecordUnit::MetrePerSecondSquared},
                                      form.heightTexts());
          },
          {"--units", "t-kN-m", "--record-unit", "m/s2"}, "units='t-kN-m', record_unit='m/s2'"}},
        // The building as modelled: the peaks window and the check take it; the report stays the textbook's.
        {"a Rayleigh pair and P-Delta in the project", declaredG, true, R"({ "path": "rec.at2", "use_imported": true })",
         R"({ "multiplier": 1, "damping": 0.05, "time_step": 0.01, "steps": 1000,
              "rayleigh": [[0.6, 0.02], [0.1, 0.05]], "p_delta": true })",
         gb, {}, true},
        {"each mode's damping at the door", declaredG, true, R"({ "path": "rec.at2", "use_imported": true })",
         R"({ "multiplier": 1, "damping": 0.05, "time_step": 0.01, "steps": 1000 })", gb,
         {[](TForm1& form) { form.setModelledBuilding(analysis::parseModeDamping("0.02,0.04", "test"), false); },
          {"--mode-damping", "0.02,0.04"}, "mode_damping=[0.02, 0.04]"},
         true},
        {"P-Delta at the door", declaredG, true, R"({ "path": "rec.at2", "use_imported": true })",
         R"({ "multiplier": 1, "damping": 0.05, "time_step": 0.01, "steps": 1000 })", {},
         {[](TForm1& form) { form.setModelledBuilding({}, true); }, {"--p-delta"}, "p_delta=True"}}};
    // Numbers the files p1.json, p2.json and so on, so the project of a failing row is not
    // overwritten by the next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(qPrintable(QStringLiteral("p%1.json").arg(++n)));
        write(file, project(c));
        const auto window = throughWindow(c, file);
        const auto batch = throughBatch(c, file);
        // Without this, three doors that failed with the same words would count as equal. The
        // first line has to be the peaks header before a comparison means anything.
        ASSERT_TRUE(batch.first.startsWith("story,")) << batch.first.toStdString();
        EXPECT_EQ(window.first.toStdString(), batch.first.toStdString());
        // For rows without a check both sides are empty and agree; the test below makes sure that
        // a requested check really is one and not a shared error text.
        EXPECT_EQ(window.second.toStdString(), batch.second.toStdString());
        if (c.check) {
            EXPECT_TRUE(batch.second.startsWith("# record-set check")) << batch.second.toStdString();
        }
#ifdef MDOF_PYTHON_DIR
        const auto python = throughPython(c, file);
        EXPECT_EQ(python.first.toStdString(), batch.first.toStdString());
        EXPECT_EQ(python.second.toStdString(), batch.second.toStdString());
#endif
    }
}

#ifdef MDOF_PYTHON_DIR
// A set picked from a library, an artificial record and a matched record, each
// through a project that names the design spectrum, the damping and the
// selection's rules: mdof-batch --project and Python's project= write the
// same bytes, and an option (a keyword) beside the project overrides it.
TEST_F(DoorsTest, ThePickAndTheMadeRecordsThroughAProjectAreTheSameBytes)
{
    // The damping of 0.03 and the selection rules stand here and are not repeated in the select
    // and make-artificial runs, so their results show that the project was read.
    write(path("p.json"), R"({ "format": "mdof-project", "version": 1,
  "units": { "model": "t-kN-m", "record": "g" },
  "stories": [{ "mass": 2.5, "stiffness": 4000, "height": 4.2 }, { "mass": 2, "stiffness": 3300, "height": 3.3 }],
  "analysis": { "multiplier": 1, "damping": 0.03, "time_step": 0.01, "steps": 700 },
  "design": { "spectrum": "gb50011:alpha_max=0.16,tg=0.4" },
  "selection": { "library": "lib.sqlite", "natural_share": 0, "scale_limits": [0.2, 5], "scale_to": "spectrum" } }
)");
    const QString batch = QStringLiteral(MDOF_BATCH_EXE);
    // The library is filled first, at the damping the project uses, because both doors select from
    // this same file later.
    ASSERT_EQ(runProgram(folder.path(), batch, {"--library", "lib.sqlite", "--add", "rec.at2", "b.at2", "c.at2", "--damping", "0.03"}).status, 0);
    const ProgramRun picked =
        runProgram(folder.path(), batch, {"--project", "p.json", "--select", "2", "--list", "batch.txt", "--check", "batch.csv"});
    // Status 1 is let through, since a picked set may fall short in its check and still be
    // written. Status 2 would mean that the options were refused; the next line then makes sure
    // the list exists.
    ASSERT_NE(picked.status, 2) << picked.err.toStdString();
    ASSERT_TRUE(QFile::exists(path("batch.txt"))) << picked.err.toStdString();
    // An artificial record starts from random numbers, so the seed, the duration and the step must
    // be the same in the Python call for the bytes to agree.
    const ProgramRun made = runProgram(folder.path(), batch,
                                       {"--project", "p.json", "--make-artificial", "1", "--duration", "10", "--dt",
                                        "0.01", "--seed", "7", "--out-dir", "batch-made"});
    ASSERT_NE(made.status, 2) << made.err.toStdString();
    // The damping of 0.05 contradicts the project's 0.03 on purpose. Success is judged by the file
    // below, and the exit status is left open.
    const ProgramRun matched = runProgram(folder.path(), batch,
                                          {"--project", "p.json", "--damping", "0.05", "--match", "rec.at2", "--range",
                                           "0.1-2", "--out", "batch-matched.txt"});
    ASSERT_TRUE(QFile::exists(path("batch-matched.txt"))) << matched.err.toStdString();

    // The names begin with python where the batch ones begin with batch, so neither door
    // overwrites the other's output. The first result of select is dropped, as the list file
    // already holds the pick.
    const ProgramRun python =
        runPython(QStringLiteral("import mdof\n"
                                 "_, check = mdof.RecordLibrary('lib.sqlite').select(2, project='p.json', list='python.txt')\n"
                                 "open('python.csv', 'wb').write(check.csv().encode())\n"
                                 "mdof.make_artificial(1, project='p.json', duration=10, dt=0.01, seed=7, out_dir='python-made')\n"
                                 "mdof.match('rec.at2', project='p.json', damping=0.05, range=(0.1, 2), "
                                 "out='python-matched.txt')\n"),
                  {});
    ASSERT_EQ(python.status, 0) << python.err.toStdString();

    EXPECT_EQ(bytes("python.txt").toStdString(), bytes("batch.txt").toStdString());
    EXPECT_EQ(bytes("python.csv").toStdString(), bytes("batch.csv").toStdString());
    // Equal bytes alone would not show which damping was used, since both doors could share a
    // wrong default. The text pins it to the project's value.
    EXPECT_TRUE(bytes("batch.csv").contains("at damping 0.03")) << "the project's damping";
    EXPECT_EQ(bytes("python-made/artificial-01.txt"), bytes("batch-made/artificial-01.txt"));
    EXPECT_TRUE(bytes("batch-made/artificial-01.txt").contains("fitted to gb50011:alpha_max=0.16,tg=0.4 at 3 % damping"))
        << bytes("batch-made/artificial-01.txt").left(200).toStdString();
    EXPECT_EQ(bytes("python-matched.txt"), bytes("batch-matched.txt"));
    EXPECT_TRUE(bytes("batch-matched.txt").contains("5 % damping")) << "the option over the project";
}
#endif

} // namespace

namespace {

// An open 记录组检验 never shows or saves the check of an older building: a
// new 计算 clears it (the window names the new calculation), a 计算 that
// fails leaves it saying that it still checks the earlier one.
TEST_F(DoorsTest, TheRecordSetWindowFollowsEveryCalculation)
{
    // The empty second argument leaves the building without heights. Units are declared because
    // the design spectrum is in g and cannot be compared with a record of unknown unit.
    form->setUnitsAndHeights({analysis::ModelUnits::TonneKilonewtonMetre, analysis::RecordUnit::G}, {});
    form->Edit3->setText(QStringLiteral("0.03")); // GM1.TXT is in m/s², taken here as g
    form->designSpectrumText = QStringLiteral("gb50011:intensity=8,level=frequent,site=II,group=1");
    form->designSpectrumOrigin = QStringLiteral("test");
    // The first calculation gives the record-set window a building to check; the window opened
    // below stays open for the rest of the test.
    calculate();
    form->openRecordSetWindow();
    auto* window = form->findChild<app::RecordSetWindow*>();
    ASSERT_NE(window, nullptr);
    window->listEdit->setText(path("set.txt"));
    window->run();
    // A copy of the text, so it outlives the clearing that the next calculation brings and can be
    // compared at the end.
    const std::string first = window->checkCsv();
    ASSERT_FALSE(first.empty()) << (seam.messages.empty() ? "" : seam.messages.back().toStdString());
    EXPECT_TRUE(window->saveCsvButton->isEnabled());

    // The column comes first and the row second: column 1 holds the masses and row 1 the first
    // story.
    form->StringGrid1->setCell(1, 1, QStringLiteral("6")); // a heavier first story
    calculate();
    // The old check has to go with the old building, and saving is disabled with it, so a stale
    // result cannot be written to a file under the new calculation.
    EXPECT_TRUE(window->checkCsv().empty());
    EXPECT_FALSE(window->saveCsvButton->isEnabled());
    // The label must name the second calculation, which tells the user what a new run would check.
    EXPECT_TRUE(window->aboutLabel->text().contains(QStringLiteral("#2"))) << window->aboutLabel->text().toStdString();
    window->run();
    EXPECT_FALSE(window->checkCsv().empty());
    // A result that is merely present is not enough: the heavier story has to change it, which
    // shows that the window took the new building and not a kept copy of the first.
    EXPECT_NE(window->checkCsv(), first);

    form->Edit5->setText(QStringLiteral("x")); // the step count: the next 计算 stops after the modes
    // The button is clicked directly because this calculation is meant to fail; the error that
    // follows is expected.
    form->Button2->click();
    ASSERT_FALSE(seam.errors.empty());
    // The verdict must say that the calculation was not completed, so the check still on view is
    // not taken for one of the values now typed in the form.
    EXPECT_TRUE(window->verdictLabel->text().contains(QStringLiteral("未完成"))) << window->verdictLabel->text().toStdString();
}

} // namespace
