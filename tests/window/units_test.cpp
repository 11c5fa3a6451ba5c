// Declared units, story heights and project files, run as a user runs them:
// the real mdof-batch on small generated models and records.
#include "program_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

// Expected values built from these factors are compared to a relative 1e-9, so they need all their
// digits. With 9.81 in place of 9.80665 the record in g would be off by about 3.4e-4 and the
// comparison would fail.
constexpr double kGravity = 9.80665;        // m/s²
constexpr double kInch = 0.0254;            // m
constexpr double kKip = 4448.2216152605;    // N

// A decaying two-tone ground acceleration in m/s².
std::vector<double> groundAcceleration()
{
    std::vector<double> samples;
    // 400 samples, 0.02 s apart, run from t = 0 to 7.98 s. The step has to agree with the --dt
    // 0.02 the tests pass and with NPTS and DT in the AT2 header below.
    for (int k = 0; k < 400; ++k) {
        const double t = 0.02 * k;
        // Both sines start at zero, so the first sample is 0. The amplitude stays under 3.0 · 1.4
        // = 4.2 m/s², and the envelope has fallen to about 9 % at the last sample.
        samples.push_back(3.0 * std::exp(-0.3 * t) * (std::sin(2 * M_PI * 1.3 * t) + 0.4 * std::sin(2 * M_PI * 4.1 * t)));
    }
    return samples;
}

// The fixture adds a way to start mdof-batch to the temporary folder it takes from TestFolder.
// Tests write models and records there, run the program on them by relative name and read its
// output files back from the same folder.
class UnitsTest : public ::testing::Test, protected TestFolder {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
    // without a folder to write to.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Runs mdof-batch with the test folder as its working directory, or with the subfolder named
    // by in, so relative names in the arguments are looked up there. The caller creates the
    // subfolder first.
    ProgramRun batch(const QStringList& arguments, const QString& in = {}) const
    {
        // MDOF_BATCH_EXE has to be defined by the build as a plain string literal, since
        // QStringLiteral works on literals alone.
        return runProgram(in.isEmpty() ? folder.path() : path(in), QStringLiteral(MDOF_BATCH_EXE), arguments);
    }

};

// One three-story building, 4 m, 3.5 m and 3.5 m high, and one record, each
// written in three unit systems: every result, read in mm, kN, kN·m and g,
// is the same physics.
TEST_F(UnitsTest, OneBuildingInEveryUnitSystemGivesOneResult)
{
    const double mass[] = {3.0, 2.0, 1.0};            // t
    const double stiffness[] = {3200, 2400, 1600};    // kN/m
    const double height[] = {4.0, 3.5, 3.5};          // m
    // The input factors turn the base values in t, kN/m, m and m/s² into the system's own units
    // before the files are written. The last three factors bring the printed results back to mm,
    // kN and kN·m for the comparison.
    struct System {
        const char* units;
        const char* recordUnit;
        double massFactor, stiffnessFactor, heightFactor; // from t, kN/m, m
        double recordFactor;                              // from m/s²
        double toMillimetres, toKilonewtons, toKilonewtonMetres; // of the results
    };
    // One kip accelerates this mass at one inch per second squared: 4448.22 / 0.0254 ≈ 175127 kg.
    // The 3 t story is therefore 3000 / 175127 ≈ 0.01713 kip·s²/in.
    const double kipMass = kKip / kInch; // kg in one kip·s²/in
    // The kg-N-m row has result factors of 1 although its input is in N and m, because its results
    // are expected in mm, kN and kN·m already. For kip-in, 3200 kN/m becomes about 18.27 kip/in,
    // and results come back from inches, kips and kip·in.
    const System systems[] = {
        {"t-kN-m", "m/s2", 1, 1, 1, 1, 1, 1, 1},
        {"kg-N-m", "cm/s2", 1000, 1000, 1, 100, 1, 1, 1},
        {"kip-in", "g", 1000 / kipMass, 1000 / kKip * kInch, 1 / kInch, 1 / kGravity, 25.4, kKip / 1000,
         kKip / 1000 * kInch},
    };
    // Empty until the first system has run; its results, already in mm and kN, are what the later
    // systems are measured against.
    std::vector<std::vector<double>> reference;
    std::vector<std::vector<double>> referenceSpectrum;
    for (const System& system : systems) {
        SCOPED_TRACE(system.units);
        // The model file is the story count, then the masses, the stiffnesses and the heights, one
        // number per line: 1 + 3 · 3 = 10 numbers here. The three loops below must keep that
        // order, bottom story first.
        std::vector<double> model{3};
        for (const double m : mass)
            model.push_back(m * system.massFactor);
        for (const double k : stiffness)
            model.push_back(k * system.stiffnessFactor);
        for (const double h : height)
            model.push_back(h * system.heightFactor);
        // The numbers must reach the program with practically all their digits, as rounding in the
        // text would use up the 1e-9 tolerance of the comparison.
        write("model.dat", onePerLineExact(model));
        // The record is made afresh in m/s² for each system, so the factor of one pass does not
        // pile up on that of the pass before.
        std::vector<double> record = groundAcceleration();
        for (double& sample : record)
            sample *= system.recordFactor;
        write("record.txt", onePerLineExact(record));
        // No --multiplier: a record in declared units is taken as recorded.
        const ProgramRun run = batch({"--model", "model.dat", "--record", "record.txt", "--dt", "0.02", "--units",
                                      system.units, "--record-unit", system.recordUnit, "--peaks", "peaks.csv",
                                      "--spectrum", "spectrum.csv", "--periods", "0.2,0.5,1"});
        // The output files keep their names from one system to the next. Going on after a failed
        // run could compare the previous system's files and pass.
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        std::vector<std::vector<double>> peaks = numberRows(QString::fromUtf8(bytes("peaks.csv")));
        // One row per story, without the header, so index 2 is the top story used below.
        ASSERT_EQ(peaks.size(), 3u);
        // story, displacement, t, drift, t, shear, t, acceleration, t, drift ratio, t, moment, t
        for (std::vector<double>& row : peaks) {
            row[1] *= system.toMillimetres;
            row[3] *= system.toMillimetres;
            row[5] *= system.toKilonewtons;
            row[11] *= system.toKilonewtonMetres;
        }
        std::vector<std::vector<double>> spectrum = numberRows(QString::fromUtf8(bytes("spectrum.csv")));
        // Displacement and velocity both carry one length unit, so they share a factor: 1 in/s is
        // 25.4 mm/s. The other columns are compared as printed.
        for (std::vector<double>& row : spectrum) {
            row[1] *= system.toMillimetres; // sd
            row[2] *= system.toMillimetres; // sv
        }
        if (reference.empty()) {
            reference = peaks;
            referenceSpectrum = spectrum;
            // A 3.5 mm-scale peak: the record was not multiplied by a thousand.
            EXPECT_GT(std::fabs(peaks[2][1]), 1.0);
            EXPECT_LT(std::fabs(peaks[2][1]), 100.0);
            continue;
        }
        // The small absolute term keeps a reference of exactly zero from demanding bit equality.
        // For a reference of 50 mm the allowed difference is 5e-8 mm.
        for (std::size_t i = 0; i < peaks.size(); ++i)
            for (std::size_t c = 0; c < peaks[i].size(); ++c)
                EXPECT_NEAR(peaks[i][c], reference[i][c], 1e-9 * std::fabs(reference[i][c]) + 1e-12)
                    << "story " << i + 1 << ", column " << c;
        // The tolerance here is purely relative, so a reference value of zero would have to be
        // matched exactly.
        for (std::size_t i = 0; i < spectrum.size(); ++i)
            for (std::size_t c = 0; c < spectrum[i].size(); ++c)
                EXPECT_NEAR(spectrum[i][c], referenceSpectrum[i][c], 1e-9 * std::fabs(referenceSpectrum[i][c]))
                    << "period " << i << ", column " << c;
    }
}

// A PEER AT2 file says its samples are in g: it is read in g whatever unit is
// declared, which is the unit of the records whose files say nothing.
TEST_F(UnitsTest, AnAt2RecordIsReadInItsOwnUnitWhateverUnitIsDeclared)
{
    // Two stories of 2 t and 1 t, 1800 and 1200 kN/m, each 3.5 m high.
    write("model.dat", "2\n2\n1\n1800\n1200\n3.5\n3.5\n");
    std::vector<double> inG = groundAcceleration();
    for (double& sample : inG)
        sample /= kGravity;
    write("plain-g.txt", onePerLineExact(inG));
    // The four header lines of the AT2 format. The third states the unit and the fourth gives the
    // count and step, which match the 400 samples at 0.02 s written after it.
    QByteArray at2 = "PEER NGA STRONG MOTION DATABASE RECORD\nA made-up record\n"
                     "ACCELERATION TIME SERIES IN UNITS OF G\nNPTS=  400, DT=   .0200 SEC\n";
    // Both files carry the same sample text, so a difference in the results can come only from how
    // the header or the declared unit is treated.
    write("record.AT2", at2 + onePerLineExact(inG));
    // The order matters: the summary rows are checked below by position, the plain record first
    // and the AT2 second.
    write("set.txt", "plain-g.txt\nrecord.AT2\n");
    struct Case {
        const char* record;
        const char* recordUnit;
    };
    // The plain record declared in g comes first and becomes the reference. If the declared unit
    // were applied to the AT2 file, m/s2 would make it 9.80665 times weaker and cm/s2 980.665
    // times weaker, and the peaks would differ.
    const Case cases[] = {{"plain-g.txt", "g"}, {"record.AT2", "g"}, {"record.AT2", "m/s2"}, {"record.AT2", "cm/s2"}};
    QByteArray reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " declared " + c.recordUnit);
        const ProgramRun run = batch({"--model", "model.dat", "--record", c.record, "--dt", "0.02", "--units", "t-kN-m",
                                      "--record-unit", c.recordUnit, "--steps", "400", "--peaks", "peaks.csv"});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        // The first case fills the reference; the others must match it byte for byte, with no
        // tolerance, since the same samples in the same unit should go through the same
        // arithmetic.
        if (reference.isEmpty())
            reference = bytes("peaks.csv");
        else
            EXPECT_EQ(bytes("peaks.csv"), reference);
    }
    // In a suite the plain record follows the declared unit and the AT2 its own.
    const ProgramRun run = batch({"--model", "model.dat", "--records", "set.txt", "--units", "t-kN-m", "--record-unit", "g",
                                  "--dt", "0.02", "--steps", "400", "--summary", "summary.csv"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QList<QByteArray> lines = bytes("summary.csv").split('\n');
    // A header and two record rows are needed before lines[1] and lines[2] may be indexed.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("plain-g.txt,"));
    // Each row is compared from its first comma on, because the record names before it differ by
    // design.
    EXPECT_EQ(lines[1].mid(lines[1].indexOf(',')), lines[2].mid(lines[2].indexOf(','))) << "the records' rows after their names";
}

// Drift ratios and overturning moments of a two-story building worked out in
// the test from the displacement histories, step by step.
TEST_F(UnitsTest, DriftRatiosAndOverturningMomentsFollowFromTheHistories)
{
    // These arrays repeat the stiffnesses and heights written to two.dat below, and the masses
    // return in the gravity load further down. Changing the building means changing all of them
    // together.
    const double k[] = {2000, 1200}; // kN/m
    const double h[] = {4.5, 3.0};   // m
    write("two.dat", "2\n2.5\n1.5\n2000\n1200\n4.5\n3\n");
    write("record.txt", onePerLineExact(groundAcceleration()));
    // 450 steps of 0.02 s outlast the 400 samples of the record. The history and the peaks come
    // from one run, so they describe the same motion.
    const ProgramRun run = batch({"--model", "two.dat", "--record", "record.txt", "--dt", "0.02", "--steps", "450",
                                  "--units", "t-kN-m", "--record-unit", "m/s2", "--csv", "history.csv", "--peaks",
                                  "peaks.csv"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The full header is pinned because the checks below read columns by number: 9 and 10 for the
    // ratio and its time, 11 and 12 for the moment, 13 and 14 for the two gravity columns.
    EXPECT_TRUE(bytes("peaks.csv").startsWith("story,displacement,displacement_time,drift,drift_time,shear,shear_time,"
                                              "acceleration,acceleration_time,drift_ratio,drift_ratio_time,"
                                              "overturning_moment,overturning_moment_time,stability_coefficient,"
                                              "stiffness_to_weight_ratio\n"));
    // time, u1, u2 in mm.
    const std::vector<std::vector<double>> history = numberRows(QString::fromUtf8(bytes("history.csv")));
    // Peaks keep their sign and are chosen by magnitude. Starting at zero with a strict comparison
    // means that the earliest of several equal peaks gives the time.
    double ratio[2] = {0, 0}, ratioTime[2] = {0, 0}, moment[2] = {0, 0}, momentTime[2] = {0, 0};
    for (const std::vector<double>& row : history) {
        // Displacements are relative to the ground, so the first story's drift is u1 itself, and
        // the second's is u2 - u1. Dividing by 1000 takes mm to m to suit k in kN/m.
        const double drift[2] = {row[1] / 1000.0, (row[2] - row[1]) / 1000.0}; // m
        const double shear[2] = {k[0] * drift[0], k[1] * drift[1]};           // kN
        // The moment at the foot of a story is the sum of shear times height over that story and
        // those above it. With shears of 20 and 10 kN that is 4.5 · 20 + 3 · 10 = 120 kN·m at the
        // base and 30 kN·m at the second story. Floor forces of 10 kN at 4.5 m and at 7.5 m give
        // the same 120.
        const double base[2] = {h[0] * shear[0] + h[1] * shear[1], h[1] * shear[1]};
        for (int i = 0; i < 2; ++i) {
            if (std::fabs(drift[i] / h[i]) > std::fabs(ratio[i])) {
                ratio[i] = drift[i] / h[i];
                ratioTime[i] = row[0];
            }
            // The moment peak is searched on its own, since it need not fall on the step of the
            // largest drift ratio.
            if (std::fabs(base[i]) > std::fabs(moment[i])) {
                moment[i] = base[i];
                momentTime[i] = row[0];
            }
        }
    }
    const std::vector<std::vector<double>> peaks = numberRows(QString::fromUtf8(bytes("peaks.csv")));
    // Both stories must be there before their rows are indexed.
    ASSERT_EQ(peaks.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(peaks[i][9], ratio[i], 1e-9 * std::fabs(ratio[i]));
        // Values may differ by rounding, but the time must be that of the same step, so it is
        // compared to within a few units in the last place.
        EXPECT_DOUBLE_EQ(peaks[i][10], ratioTime[i]);
        EXPECT_NEAR(peaks[i][11], moment[i], 1e-9 * std::fabs(moment[i]));
        EXPECT_DOUBLE_EQ(peaks[i][12], momentTime[i]);
        // Gravity from the declared units: P_i = g·Σ m above; θ = P·Δ/(V·h) = P/(k·h) in a shear building.
        const double load = 9.80665 * (i == 0 ? 2.5 + 1.5 : 1.5);
        // The drift cancels out of the coefficient because V = k·Δ, so no history is needed. For
        // the first story P = 9.80665 · 4 = 39.23 kN, and θ = 39.23 / (2000 · 4.5) ≈ 0.00436.
        EXPECT_NEAR(peaks[i][13], load / (k[i] * h[i]), 1e-12);
        // The last column is the reciprocal of the one before: about 229.4 for the first story.
        EXPECT_NEAR(peaks[i][14], k[i] * h[i] / load, 1e-9);
    }

    // A suite summary of the same building has the ratio's and the moment's columns.
    write("list.txt", "record.txt\n");
    // No --summary is given here, so the summary is read from the program's standard output.
    const ProgramRun suite = batch({"--model", "two.dat", "--records", "list.txt", "--dt", "0.02", "--steps", "450",
                                    "--units", "t-kN-m", "--record-unit", "m/s2"});
    ASSERT_EQ(suite.status, 0) << suite.err.toStdString();
    const QStringList summary = suite.out.split(u'\n');
    EXPECT_TRUE(summary[0].contains(QStringLiteral(",error,max_drift_ratio,max_drift_ratio_story,base_overturning_moment,")))
        << summary[0].toStdString();
    const QStringList row = summary[1].split(u',');
    // The story with the larger ratio by magnitude, counted from 0; on a tie the lower one. The
    // summary counts stories from 1, hence story + 1 below.
    const int story = std::fabs(ratio[1]) > std::fabs(ratio[0]) ? 1 : 0;
    // Columns 12, 13 and 14 are the three that follow error in the header, so a column inserted
    // before them shifts these numbers.
    EXPECT_NEAR(row[12].toDouble(), ratio[story], 1e-9 * std::fabs(ratio[story]));
    EXPECT_EQ(row[13].toInt(), story + 1);
    // The summary's moment is that of the whole building's foot, which is the first story's, sign
    // included.
    EXPECT_NEAR(row[14].toDouble(), moment[0], 1e-9 * std::fabs(moment[0]));
}

// A project runs as the options it stands for; options beside it win; its
// record is found beside the project wherever mdof-batch is started.
TEST_F(UnitsTest, AProjectRunsAsItsOptions)
{
    write("job/model.dat", "3\n3\n2\n1\n3200\n2400\n1600\n4\n3.5\n3.5\n");
    write("job/records/quake.txt", onePerLineExact(groundAcceleration()));
    // The stories repeat model.dat number for number, and the analysis values return in
    // explicitOptions, so an edit to one belongs in the others too. The record path is relative to
    // the job folder the project lies in.
    write("job/building.json", R"({
  "format": "mdof-project",
  "version": 1,
  "units": { "model": "t-kN-m", "record": "m/s2" },
  "stories": [
    { "mass": 3, "stiffness": 3200, "height": 4 },
    { "mass": 2, "stiffness": 2400, "height": 3.5 },
    { "mass": 1, "stiffness": 1600, "height": 3.5 }
  ],
  "record": { "path": "records/quake.txt", "use_imported": true },
  "analysis": { "multiplier": 1.5, "damping": 0.03, "time_step": 0.02, "steps": 600 }
}
)");
    const QStringList explicitOptions = {"--model", "job/model.dat", "--record", "job/records/quake.txt", "--units",
                                         "t-kN-m", "--record-unit", "m/s2", "--multiplier", "1.5", "--damping",
                                         "0.03", "--dt", "0.02", "--steps", "600"};
    QByteArray projectPeaks;
    // The first pass runs the project as saved; the second puts --damping 0.05 beside its 0.03 and
    // expects the option to win.
    for (const QStringList& extra : {QStringList{}, QStringList{"--damping", "0.05"}}) {
        const ProgramRun project = batch(QStringList{"--project", "job/building.json", "--peaks", "p.csv", "--report",
                                                     "p.txt"} + extra);
        ASSERT_EQ(project.status, 0) << project.err.toStdString();
        // Work on a copy, so that the damping replaced in one pass does not reach the next.
        QStringList direct = explicitOptions;
        // The value after --damping is replaced rather than added, so the direct run names its
        // damping once.
        if (!extra.isEmpty())
            direct[direct.indexOf(QStringLiteral("--damping")) + 1] = extra[1];
        const ProgramRun directRun = batch(direct + QStringList{"--peaks", "d.csv", "--report", "d.txt"});
        ASSERT_EQ(directRun.status, 0) << directRun.err.toStdString();
        EXPECT_EQ(bytes("p.csv"), bytes("d.csv")) << extra.join(u' ').toStdString();
        // The reports must match as well, so they can hold nothing that tells a project run from a
        // run by options, nor the name of the output file.
        EXPECT_EQ(bytes("p.txt"), bytes("d.txt"));
        // Keep the peaks of the project without extra options, because the run from the other
        // folder adds none either.
        if (extra.isEmpty())
            projectPeaks = bytes("p.csv");
    }
    // From another folder, the record is still the one beside the project.
    QDir(folder.path()).mkdir(QStringLiteral("elsewhere"));
    // The project is reached through .. and the output goes to the working directory, while the
    // record path inside the project must still be resolved from the project's own folder.
    const ProgramRun away = batch({"--project", "../job/building.json", "--peaks", "away.csv"}, "elsewhere");
    ASSERT_EQ(away.status, 0) << away.err.toStdString();
    EXPECT_EQ(bytes("elsewhere/away.csv"), projectPeaks);
    // The output names the very file being read. It is refused with status 2, the status the
    // option errors get.
    EXPECT_EQ(batch({"--project", "job/building.json", "--peaks", "job/building.json"}).status, 2)
        << "an output never replaces the project it reads";
}

// Each case changes one thing about otherwise valid input. The program must end with the given
// status, name the culprit on standard error and leave no peaks file behind.
TEST_F(UnitsTest, WrongUnitsHeightsAndProjectsAreRefusedByName)
{
    write("record.txt", onePerLineExact(groundAcceleration()));
    // The right count of numbers for two stories with heights, but the second height is 0.
    write("flat.dat", "2\n2\n1\n1000\n800\n3\n0\n");
    // Six numbers fit neither form of a two-story file: five without heights, seven with them.
    write("short.dat", "2\n2\n1\n1000\n800\n3\n");
    // The valid project the variants are cut from. It has no units, no heights and no record, so
    // the cases name the record as an option.
    const QByteArray good = R"({ "format": "mdof-project", "version": 1,
  "stories": [ { "mass": 2, "stiffness": 1000 }, { "mass": 1, "stiffness": 800 } ],
  "analysis": { "multiplier": 1000, "damping": 0.05, "time_step": 0.02, "steps": 100 } })";
    // replace works in place, hence the copy. It changes nothing when the fragment is not found,
    // so each fragment must match the text above exactly, spaces included.
    const auto project = [&](const QByteArray& from, const QByteArray& to) { return QByteArray(good).replace(from, to); };
    write("good.json", good);
    write("typo.json", project("\"damping\"", "\"dampng\""));
    write("v2.json", project("\"version\": 1", "\"version\": 2"));
    // Puts a units object in front of the stories by replacing the key with the new object
    // followed by the key itself.
    write("unit.json", project("\"stories\"", "\"units\": { \"model\": \"kN-mm\", \"record\": \"g\" }, \"stories\""));
    // Gives a height to the second story alone, which makes the list of heights incomplete.
    write("half.json", project("\"mass\": 1, \"stiffness\": 800", "\"mass\": 1, \"stiffness\": 800, \"height\": 3"));
    // The text holds a single ], the one closing the stories, so removing it breaks the JSON
    // there.
    write("broken.json", project("]", ""));
    // Status 1 stands here for a model or project file that cannot be taken, status 2 for a
    // refused option. says is a part of the message, not the whole of it.
    struct Case {
        QStringList arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"--model", "flat.dat", "--record", "record.txt"}, 1, "Story_2, column Height: the height '0' must be a positive number."},
        {{"--model", "short.dat", "--record", "record.txt"}, 1, "a 2-story model with heights needs 7 (line 7 is missing)"},
        {{"--record", "record.txt", "--units", "furlong", "--record-unit", "g"}, 2, "--units: 'furlong' is not one of t-kN-m, kg-N-m, kip-in"},
        {{"--record", "record.txt", "--units", "t-kN-m", "--record-unit", "gal"}, 2, "--record-unit: 'gal' is not one of g, m/s2, cm/s2"},
        {{"--record", "record.txt", "--units", "t-kN-m"}, 2, "--units and --record-unit go together"},
        {{"--project", "typo.json", "--record", "record.txt"}, 1, "Project file \"typo.json\", analysis: the key \"dampng\" is unknown"},
        {{"--project", "v2.json", "--record", "record.txt"}, 1, "Project file \"v2.json\": version 2 is not one this program reads"},
        {{"--project", "unit.json", "--record", "record.txt"}, 1, "units: the model units \"kN-mm\" are unknown"},
        {{"--project", "half.json", "--record", "record.txt"}, 1, "story 2: it has a \"height\" and story 1 has none"},
        {{"--project", "broken.json", "--record", "record.txt"}, 1, "Project file \"broken.json\": it is not JSON: parse error at line"},
        {{"--project", "missing.json", "--record", "record.txt"}, 1, "missing.json"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = batch(c.arguments + QStringList{"--peaks", "out.csv"});
        // EXPECT rather than ASSERT, so one failing case does not hide the cases after it.
        EXPECT_EQ(run.status, c.status) << c.says << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << c.says << "\n" << run.err.toStdString();
        // The cases share one output name and none is to succeed, so the file must be missing
        // after each. If one case wrote it, the later ones would report it too.
        EXPECT_FALSE(QFile::exists(path("out.csv"))) << c.says;
    }
    // Without heights the peaks header is exactly the one scripts have always read.
    ASSERT_EQ(batch({"--project", "good.json", "--record", "record.txt", "--peaks", "plain.csv"}).status, 0);
    // The match runs past the line end to the first story's number, so a column added after
    // acceleration_time would fail it.
    EXPECT_TRUE(bytes("plain.csv").startsWith(
        "story,displacement,displacement_time,drift,drift_time,shear,shear_time,acceleration,acceleration_time\n1,"));
}

} // namespace

namespace {

// A message about a value names where it came from: the option typed, or the
// project's key; an option given beside a project wins over its key.
TEST_F(UnitsTest, MessagesNameTheOptionOrTheProjectKeyAValueCameFrom)
{
    write("record.txt", onePerLineExact(groundAcceleration()));
    // This project brings its own record, so a case can run it without any further option.
    const QByteArray project = R"({ "format": "mdof-project", "version": 1,
  "stories": [ { "mass": 2, "stiffness": 1000 }, { "mass": 1, "stiffness": 800 } ],
  "record": { "path": "record.txt" },
  "analysis": { "multiplier": 1000, "damping": 0.05, "time_step": 0.02, "steps": 100 } })";
    const auto variant = [&](const QByteArray& from, const QByteArray& to) { return QByteArray(project).replace(from, to); };
    write("zero.json", variant("\"time_step\": 0.02", "\"time_step\": 0"));
    write("damped.json", variant("\"damping\": 0.05", "\"damping\": 1.5"));
    // The replaced fragment includes the brace that closes analysis, so units and design land
    // beside it at the top level and not inside it.
    write("scaled.json", variant("\"steps\": 100 }", "\"steps\": 100 }, \"units\": { \"model\": \"t-kN-m\", \"record\": \"g\" },"
                                                     " \"design\": { \"scale_to\": \"pga=code\" }"));
    struct Case {
        QStringList arguments;
        int status;
        QString says;
    };
    // The first three cases use the same faulty key. Alone it is named as the project's; with --dt
    // 0 the message names the option instead; with --dt 0.02 the zero is overridden and the run
    // succeeds. The last case shows that a valid --dt lets the check move on to --steps.
    const Case cases[] = {
        {{"--project", "zero.json"}, 2, "analysis.time_step in \"zero.json\": '0' is zero"},
        {{"--project", "zero.json", "--dt", "0"}, 2, "--dt: '0' is zero"},
        {{"--project", "zero.json", "--dt", "0.02"}, 0, ""},
        {{"--project", "damped.json"}, 2, "analysis.damping in \"damped.json\": '1.5' must be less than 1"},
        {{"--project", "scaled.json"}, 2, "design.scale_to in \"scaled.json\" pga=code needs --design-spectrum gb50011"},
        {{"--project", "zero.json", "--dt", "0.01", "--steps", "x"}, 2, "--steps: "},
    };
    for (const Case& c : cases) {
        const ProgramRun run = batch(c.arguments + QStringList{"--peaks", "out.csv"});
        EXPECT_EQ(run.status, c.status) << c.says.toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << c.says.toStdString() << "\n" << run.err.toStdString();
        // Counts only for the case that is to succeed: a --dt that replaces the project's zero
        // must not be complained about.
        EXPECT_FALSE(c.status == 0 && run.err.contains("--dt")) << run.err.toStdString();
    }
}

// A project saved without units keeps the example's multiplier 1000 (m/s² into
// mm); declaring the units beside it takes the record as recorded, as
// declaring them in the window does, instead of a thousand times too strong.
TEST_F(UnitsTest, DeclaringUnitsOverAProjectWithoutThemTakesTheRecordAsRecorded)
{
    write("record.txt", onePerLineExact(groundAcceleration()));
    // The same two stories as in plain.json below, so both runs calculate one building.
    write("model.dat", "2\n2\n1\n1000\n800\n");
    write("plain.json", R"({ "format": "mdof-project", "version": 1,
  "stories": [ { "mass": 2, "stiffness": 1000 }, { "mass": 1, "stiffness": 800 } ],
  "record": { "path": "record.txt" },
  "analysis": { "multiplier": 1000, "damping": 0.05, "time_step": 0.02, "steps": 100 } })");
    const QStringList declared{"--units", "t-kN-m", "--record-unit", "m/s2"};
    // The project run is given no --multiplier, while the direct run sets it to 1. The direct run
    // also names no --damping, so equal files rely on the program's default being the project's
    // 0.05.
    ASSERT_EQ(batch(QStringList{"--project", "plain.json", "--peaks", "project.csv"} + declared).status, 0);
    ASSERT_EQ(batch(QStringList{"--model", "model.dat", "--record", "record.txt", "--dt", "0.02", "--steps", "100",
                                "--multiplier", "1", "--peaks", "direct.csv"} +
                    declared)
                  .status,
              0);
    // Had the project's 1000 been kept, its displacements would be a thousand times the direct
    // ones.
    EXPECT_EQ(bytes("project.csv"), bytes("direct.csv"));
    // A multiplier the project chose stands.
    write("chosen.json", QByteArray(bytes("plain.json")).replace("\"multiplier\": 1000", "\"multiplier\": 9.81"));
    ASSERT_EQ(batch(QStringList{"--project", "chosen.json", "--peaks", "chosen.csv"} + declared).status, 0);
    // A dropped 9.81 would leave a multiplier of 1 and the same bytes as the direct run, so a
    // difference shows that it was used.
    EXPECT_NE(bytes("chosen.csv"), bytes("direct.csv"));
}

} // namespace
