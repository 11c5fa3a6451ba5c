// The building as modelled, through the real mdof-batch: each mode's damping,
// a Rayleigh pair, P-Delta with the stability coefficient, the project file
// that carries them, and the record-set check's design values with them,
// against values worked out here.
#include "program_run.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kGravity = 9.80665;

// Two stories, t and kN/m, 3 m high: heavy enough for gravity to matter.
constexpr double m1 = 20.0, m2 = 15.0, k1 = 2000.0, k2 = 1200.0, h = 3.0;

class ModelledBuildingTest : public ::testing::Test, protected TestFolder {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        write("two.dat", onePerLineExact({2, m1, m2, k1, k2, h, h}));
        write("three.dat", onePerLineExact({3, 3, 2, 1, 3200, 2400, 1600}));
        write("a.txt", onePerLineExact(decayingTwoTone(1.1, 2.0)));
        write("b.txt", onePerLineExact(decayingTwoTone(0.7, 1.5)));
        write("c.txt", onePerLineExact(decayingTwoTone(1.6, 2.5)));
    }

    ProgramRun batch(const QStringList& arguments) const
    {
        return runProgram(folder.path(), QStringLiteral(MDOF_BATCH_EXE), QStringList{"--dt", "0.02"} + arguments);
    }
    std::vector<std::vector<double>> rows(const char* name) const { return numberRows(QString::fromUtf8(bytes(name))); }
    QStringList header(const char* name) const { return QString::fromUtf8(bytes(name)).section(u'\n', 0, 0).split(u','); }
};

const QStringList kUnits{"--units", "t-kN-m", "--record-unit", "m/s2"};

} // namespace

TEST_F(ModelledBuildingTest, ModesSayTheDampingEachModeGot)
{
    ASSERT_EQ(batch({"--model", "three.dat", "--record", "a.txt", "--modes", "plain.csv"}).status, 0);
    EXPECT_EQ(header("plain.csv").last(), QStringLiteral("damping"));
    const auto plain = rows("plain.csv");
    for (const auto& row : plain)
        EXPECT_EQ(row.back(), 0.05) << "--damping for every mode";

    ASSERT_EQ(batch({"--model", "three.dat", "--record", "a.txt", "--mode-damping", "0.02,0.04", "--modes", "m.csv"})
                  .status,
              0);
    const auto listed = rows("m.csv");
    EXPECT_EQ(listed[0].back(), 0.02);
    EXPECT_EQ(listed[1].back(), 0.04);
    EXPECT_EQ(listed[2].back(), 0.04) << "the last repeated";

    // Anchored at the first and third periods: exactly those ratios there.
    const QString anchors = QString::number(plain[0][1], 'g', 17) + ":0.02," + QString::number(plain[2][1], 'g', 17) +
                            ":0.06";
    ASSERT_EQ(batch({"--model", "three.dat", "--record", "a.txt", "--rayleigh", anchors, "--modes", "r.csv"}).status, 0);
    const auto rayleigh = rows("r.csv");
    EXPECT_NEAR(rayleigh[0].back(), 0.02, 1e-12);
    EXPECT_NEAR(rayleigh[2].back(), 0.06, 1e-12);
    EXPECT_GT(rayleigh[1].back(), 0.0);
    EXPECT_LT(rayleigh[1].back(), 0.06);
}

// The same θ = P/(k·h) in both stories (loads given per floor): every period
// grows by 1/√(1 − θ); the stability coefficient from the peaks of the
// P-Delta run is then P/((k − P/h)·h) = θ/(1 − θ), and the stiffness-to-weight
// ratio with the first-order stiffness 1/θ.
TEST_F(ModelledBuildingTest, PDeltaLengthensThePeriodsAndGivesTheStabilityCoefficient)
{
    const double theta = 0.08;
    const double P1 = theta * k1 * h, P2 = theta * k2 * h;
    write("loads.txt", "# floor loads, kN\n" + onePerLineExact({P1 - P2, P2}));
    const QStringList common = kUnits + QStringList{"--model", "two.dat", "--record", "a.txt", "--gravity-loads", "loads.txt"};
    ASSERT_EQ(batch(common + QStringList{"--modes", "first.csv", "--peaks", "first-peaks.csv"}).status, 0);
    const ProgramRun run = batch(common + QStringList{"--p-delta", "--modes", "second.csv", "--peaks", "peaks.csv"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const auto first = rows("first.csv"), second = rows("second.csv");
    for (int j = 0; j < 2; ++j)
        EXPECT_NEAR(second[j][1], first[j][1] / std::sqrt(1 - theta), 1e-12 * second[j][1]) << "mode " << j + 1;

    EXPECT_EQ(header("peaks.csv").mid(header("peaks.csv").size() - 2),
              (QStringList{"stability_coefficient", "stiffness_to_weight_ratio"}));
    const auto peaks = rows("peaks.csv"), firstPeaks = rows("first-peaks.csv");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(peaks[i][peaks[i].size() - 2], theta / (1 - theta), 1e-12);
        EXPECT_NEAR(peaks[i].back(), 1 / theta, 1e-9);
        EXPECT_NEAR(firstPeaks[i][firstPeaks[i].size() - 2], theta, 1e-12) << "first order: θ itself";
        // The stiffness taken off makes the building softer: larger drifts.
        EXPECT_GT(std::fabs(peaks[i][3]), 0.0);
    }
}

// GB 50011 with α_max = 0.16, Tg = 0.35 s at 5 %, a Rayleigh pair and P-Delta:
// the check's CQC base shear worked out here from the eigenvalues of K − K_G,
// each mode's Rayleigh ratio and the correlation of modes with different damping.
TEST_F(ModelledBuildingTest, TheCheckTakesItsDesignValuesWithPDeltaAndEachModesDamping)
{
    const double P2 = kGravity * m2, P1 = kGravity * (m1 + m2);
    const double r1 = k1 - P1 / h, r2 = k2 - P2 / h; // reduced story stiffnesses
    const double a = m1 * m2, b = -(m1 * r2 + m2 * (r1 + r2)), c = r1 * r2;
    const double omega2[2] = {(-b - std::sqrt(b * b - 4 * a * c)) / (2 * a), (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a)};
    const double T1 = 2 * M_PI / std::sqrt(omega2[0]), T2 = 2 * M_PI / std::sqrt(omega2[1]);
    // Anchored at 2·T1 and T2/2, so neither mode sits on an anchor.
    const double A1 = 2 * T1, Z1 = 0.03, A2 = T2 / 2, Z2 = 0.07;
    const double w1 = 2 * M_PI / A1, w2 = 2 * M_PI / A2;
    const double a0 = 2 * w1 * w2 * (Z1 * w2 - Z2 * w1) / (w2 * w2 - w1 * w1);
    const double a1 = 2 * (Z2 * w2 - Z1 * w1) / (w2 * w2 - w1 * w1);
    double shear[2], omega[2], zeta[2];
    for (int n = 0; n < 2; ++n) {
        omega[n] = std::sqrt(omega2[n]);
        zeta[n] = a0 / (2 * omega[n]) + a1 * omega[n] / 2;
        const double phi2 = (r1 + r2 - omega2[n] * m1) / r2; // story 1's component is 1
        const double gamma = (m1 + m2 * phi2) / (m1 + m2 * phi2 * phi2);
        const double period = 2 * M_PI / omega[n];
        const double alpha = period <= 0.35 ? 0.16 : std::pow(0.35 / period, 0.9) * 0.16;
        shear[n] = r1 * gamma * alpha * kGravity / omega2[n];
    }
    // β = ωᵢ/ωₙ with ζᵢ the damping of mode i (here mode 2) and ζₙ that of mode n.
    const double beta = omega[1] / omega[0];
    const double rho = 8 * std::sqrt(zeta[0] * zeta[1]) * (beta * zeta[1] + zeta[0]) * std::pow(beta, 1.5) /
                       ((1 - beta * beta) * (1 - beta * beta) + 4 * zeta[0] * zeta[1] * beta * (1 + beta * beta) +
                        4 * (zeta[0] * zeta[0] + zeta[1] * zeta[1]) * beta * beta);
    const double cqc = std::sqrt(shear[0] * shear[0] + shear[1] * shear[1] + 2 * rho * shear[0] * shear[1]);

    write("set.txt", "a.txt\nb.txt   # artificial\nc.txt\n");
    const QString rayleigh = QString::number(A1, 'g', 17) + ":" + QString::number(Z1) + "," +
                             QString::number(A2, 'g', 17) + ":" + QString::number(Z2);
    const ProgramRun suite =
        batch(kUnits + QStringList{"--model", "two.dat", "--records", "set.txt", "--design-spectrum",
                                   "gb50011:alpha_max=0.16,tg=0.35", "--rayleigh", rayleigh, "--p-delta", "--check",
                                   "check.csv", "--summary", "summary.csv"});
    ASSERT_EQ(suite.status, 0) << suite.err.toStdString();
    const QStringList check = QString::fromUtf8(bytes("check.csv")).split(u'\n');
    const auto designRow = std::find_if(check.begin(), check.end(), [](const QString& line) { return line.startsWith("1,"); });
    ASSERT_NE(designRow, check.end());
    EXPECT_NEAR(designRow->section(u',', 8, 8).toDouble(), cqc, 1e-5 * cqc) << designRow->toStdString();

    // Each record's base shear in the check is its own P-Delta, Rayleigh run's.
    ASSERT_EQ(batch(kUnits + QStringList{"--model", "two.dat", "--record", "a.txt", "--rayleigh", rayleigh,
                                         "--p-delta", "--peaks", "a.csv"})
                  .status,
              0);
    const double baseShear = std::fabs(rows("a.csv")[0][5]);
    const QString aRow = *std::find_if(check.begin(), check.end(), [](const QString& line) { return line.startsWith("a.txt,"); });
    EXPECT_NEAR(aRow.section(u',', 13, 13).toDouble(), baseShear / cqc, 1e-5 * baseShear / cqc) << aRow.toStdString();
}

// A project that carries the damping, P-Delta and the floors' loads gives
// the bytes of the same options.
TEST_F(ModelledBuildingTest, AProjectCarriesTheDampingPDeltaAndTheLoads)
{
    write("p.json", R"({
  "format": "mdof-project", "version": 1,
  "units": { "model": "t-kN-m", "record": "m/s2" },
  "stories": [ { "mass": 20, "stiffness": 2000, "height": 3, "gravity_load": 250 },
               { "mass": 15, "stiffness": 1200, "height": 3, "gravity_load": 160 } ],
  "record": { "path": "a.txt" },
  "analysis": { "multiplier": 1, "damping": 0.05, "time_step": 0.02, "steps": 600,
                "rayleigh": [[1.5, 0.02], [0.3, 0.05]], "p_delta": true }
})");
    write("loads.txt", "250\n160\n");
    ASSERT_EQ(batch({"--project", "p.json", "--peaks", "project.csv", "--modes", "project-modes.csv"}).status, 0);
    ASSERT_EQ(batch(kUnits + QStringList{"--model", "two.dat", "--record", "a.txt", "--steps", "600", "--multiplier",
                                         "1", "--rayleigh", "1.5:0.02,0.3:0.05", "--p-delta", "--gravity-loads",
                                         "loads.txt", "--peaks", "options.csv", "--modes", "options-modes.csv"})
                  .status,
              0);
    EXPECT_EQ(bytes("project.csv"), bytes("options.csv"));
    EXPECT_EQ(bytes("project-modes.csv"), bytes("options-modes.csv"));
    // An option beside the project replaces its damping, and --p-delta=false its P-Delta.
    ASSERT_EQ(batch({"--project", "p.json", "--mode-damping", "0.04", "--modes", "over.csv"}).status, 0);
    for (const auto& row : rows("over.csv"))
        EXPECT_EQ(row.back(), 0.04);
    ASSERT_EQ(batch({"--project", "p.json", "--p-delta=false", "--modes", "off.csv"}).status, 0);
    ASSERT_EQ(batch(kUnits + QStringList{"--model", "two.dat", "--record", "a.txt", "--rayleigh", "1.5:0.02,0.3:0.05",
                                         "--modes", "first-order.csv"})
                  .status,
              0);
    EXPECT_EQ(bytes("off.csv"), bytes("first-order.csv"));
    // A project's bad pair is named by its key.
    write("bad.json", QString::fromUtf8(bytes("p.json")).replace("[[1.5, 0.02], [0.3, 0.05]]", "[[5, 0.05], [4, 0.2]]").toUtf8());
    const ProgramRun bad = batch({"--project", "bad.json", "--modes", "bad.csv"});
    EXPECT_NE(bad.status, 0);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("analysis.rayleigh in \"bad.json\": The Rayleigh damping 5:0.05,4:0.2 gives mode")))
        << bad.err.toStdString();
    // A project keeps its loads when its heights are taken away (the window's 不用层高): it still runs.
    write("flat.json", QString::fromUtf8(bytes("p.json"))
                           .replace(", \"height\": 3", "")
                           .replace(", \"p_delta\": true", "")
                           .toUtf8());
    const ProgramRun flat = batch({"--project", "flat.json", "--peaks", "flat.csv"});
    EXPECT_EQ(flat.status, 0) << flat.err.toStdString();
}

TEST_F(ModelledBuildingTest, RefusalsNameWhatIsWrong)
{
    write("loads.txt", "250\nheavy\n");
    write("three-loads.txt", "1\n2\n3\n");
    write("one-load.txt", "250\n");
    write("no-loads.txt", "# loads to come\n");
    write("flat.dat", onePerLineExact({2, m1, m2, k1, k2}));
    const QStringList base{"--model", "two.dat", "--record", "a.txt", "--peaks", "p.csv"};
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {base + QStringList{"--mode-damping", "0.02", "--rayleigh", "1:0.05,0.2:0.05"},
         "--mode-damping and --rayleigh both say how the modes are damped; give one of them."},
        {base + QStringList{"--mode-damping", "0.02,1.5"}, "--mode-damping: mode 2's ratio '1.5' is not a ratio"},
        {base + QStringList{"--rayleigh", "1:0.05"}, "--rayleigh: '1:0.05' is not two anchors"},
        {base + QStringList{"--mode-damping", "0.02,0.03,0.04"},
         "--mode-damping: The damping 0.02,0.03,0.04 gives 3 ratios for a building of 2 modes"},
        {base + QStringList{"--rayleigh", "5:0.05,4:0.2"}, "--rayleigh: The Rayleigh damping 5:0.05,4:0.2 gives mode 1"},
        {base + QStringList{"--p-delta"}, "P-Delta needs declared units"},
        {kUnits + QStringList{"--model", "flat.dat", "--record", "a.txt", "--peaks", "p.csv", "--p-delta"},
         "P-Delta needs every story's height"},
        {kUnits + base + QStringList{"--gravity-loads", "loads.txt"}, "\"loads.txt\", line 2: 'heavy' is not a floor's gravity load"},
        {kUnits + base + QStringList{"--gravity-loads", "three-loads.txt"},
         "\"three-loads.txt\" gives 3 floors' gravity loads for a model of 2 stories"},
        {kUnits + base + QStringList{"--gravity-loads", "one-load.txt"},
         "\"one-load.txt\" gives 1 floor's gravity load for a model of 2 stories"},
        {kUnits + base + QStringList{"--gravity-loads", "no-loads.txt"},
         "\"no-loads.txt\" gives no floor's gravity load for a model of 2 stories"},
        {base + QStringList{"--gravity-loads", "three-loads.txt"}, "gravity loads are in the model's force unit, which needs declared units"},
        {kUnits + base + QStringList{"--p-delta", "--multiplier", "1", "--gravity-loads", "heavy.txt"},
         "Story 1 loses its lateral stiffness to P-Delta"},
        {kUnits + base + QStringList{"--gravity-loads", "beyond.txt"},
         "\"beyond.txt\": the gravity loads from floor 1 up add up to more than a number can hold."},
        {kUnits + QStringList{"--model", "flat.dat", "--record", "a.txt", "--peaks", "p.csv", "--gravity-loads",
                              "roofless.txt"},
         "\"roofless.txt\": gravity loads serve P-Delta, the stability coefficient and the stiffness-to-weight "
         "ratio, which need every story's height; the model has none."},
        // Story 1 keeps a millionth of its stiffness: T1 of hours, beyond the steps a run may take.
        {kUnits + base + QStringList{"--p-delta", "--multiplier", "1", "--gravity-loads", "nearly.txt"},
         "steps; give the number of steps to analyse its beginning. With P-Delta, Story_1's stability coefficient "
         "P/(k·h) is 0.999999983: gravity takes nearly all of its stiffness."},
        {base + QStringList{"--p-delta=maybe"}, "--p-delta: 'maybe' is not true or false"},
        {base + QStringList{"--p-delta=2"}, "--p-delta: '2' is not true or false"},
        {base + QStringList{"--rayleigh", "1:0.05,0.2:0.05", "--rayleigh", "1:0.05,0.2:0.02"},
         "--rayleigh is given 2 times; give it once"},
    };
    write("beyond.txt", "1.7e308\n1.7e308\n"); // each a double, their sum none
    write("nearly.txt", onePerLineExact({4999.9999, 1000.0})); // story 1: 5999.9999/3 against k1 = 2000
    write("heavy.txt", onePerLineExact({5000.0, 1000.0})); // story 1: 6000/3 = 2000 = k1
    // An unloaded top story has no stiffness-to-weight limit to meet; a line may end in a comment.
    write("roofless.txt", "300 # floor 1\n0   # roof, nothing on it\n");
    ASSERT_EQ(batch(kUnits + base + QStringList{"--gravity-loads", "roofless.txt"}).status, 0);
    const auto roofless = rows("p.csv");
    EXPECT_NEAR(roofless[0].back(), k1 * h / 300, 1e-9);
    EXPECT_TRUE(QString::fromUtf8(bytes("p.csv")).trimmed().endsWith(u',')) << "k·h/0: no ratio to write";
    EXPECT_EQ(roofless[1][roofless[1].size() - 2], 0.0) << "θ of a story without load";
    for (const auto& c : cases) {
        const ProgramRun run = batch(c.arguments);
        EXPECT_NE(run.status, 0) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("try --help")) && run.status != 2);
    }
}
