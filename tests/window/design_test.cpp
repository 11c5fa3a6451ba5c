// Design spectra, scaling and the record-set check through the real
// mdof-batch, against values worked out in the test.
#include "program_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Runs the mdof-batch program in a temporary folder and compares what it prints and writes with
// numbers worked out here by a second route. The fixture writes one two-story model and three
// records, the tests add record lists, and results come back as an exit status, the error text and
// CSV files. Scaling tests compare factors and spectra, check tests read rows and columns of the
// check file by position, and refusal tests look for a phrase in the error text and for the
// absence of an output file. A change in the order of CSV lines or fields therefore breaks tests
// whose numbers are still right.
constexpr double kGravity = 9.80665;

// Takes the factor from the program's message on the error stream. No match gives -1, which cannot
// pass for one of the positive factors the callers expect, so a missing message fails the
// comparison instead of slipping through.
double scaledBy(const QString& err)
{
    // The class takes digits, point, exponent and signs, so 1.5e-3 is captured whole. The message
    // must follow the number with some other character, such as a space, or the captured text no
    // longer converts.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("is scaled by ([0-9.e+-]+)")).match(err);
    return match.hasMatch() ? match.captured(1).toDouble() : -1.0;
}

// GoogleTest builds a new fixture object for each test, so output files from one test are not
// there for the next. Tests that expect a file to be absent rely on this.
class DesignTest : public ::testing::Test, protected TestFolder {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no program
        // is run without a folder to work in.
        ASSERT_TRUE(folder.isValid());
        // Two stories in t-kN-m: masses 2 and 1.5 t, stiffnesses 1800 and 1200 kN/m.
        write("two.dat", "2\n2\n1.5\n1800\n1200\n");
        // The scaling test calls decayingTwoTone with the same 1.1 and 2.0 to find this record's
        // peak. Change the arguments in both places or its expected factor is wrong.
        write("a.txt", onePerLineExact(decayingTwoTone(1.1, 2.0)));
        write("b.txt", onePerLineExact(decayingTwoTone(1.9, 1.5)));
        write("c.txt", onePerLineExact(decayingTwoTone(0.8, 2.5)));
    }
    // Puts the time step and the units before the test's own options. Since the units are declared
    // here, a test of undeclared units has to start the process itself.
    ProgramRun batch(const QStringList& arguments) const
    {
        return runProgram(folder.path(), QStringLiteral(MDOF_BATCH_EXE),
                          QStringList{"--dt", "0.02", "--units", "t-kN-m", "--record-unit", "m/s2"} + arguments);
    }
};

TEST_F(DesignTest, ARecordIsScaledToAPeakOrToTheDesignSpectrum)
{
    // The same samples as in a.txt, kept in memory so that the peak does not depend on how the
    // program reads the file.
    const std::vector<double> a = decayingTwoTone(1.1, 2.0);
    double peak = 0.0;
    for (const double v : a)
        peak = std::max(peak, std::fabs(v));
    // To 0.2 g, given in g and in gal: one factor, and the same peaks as that multiplier.
    for (const char* target : {"pga=0.2g", "pga=196.133gal", "pga=1.96133m/s2"}) {
        // The three targets are one acceleration: 0.2 x 9.80665 = 1.96133 m/s², and a gal is 0.01
        // m/s², which makes 196.133 gal. Each round overwrites scaled.csv, so the comparison
        // further down uses the file of the last target.
        const ProgramRun run = batch({"--model", "two.dat", "--record", "a.txt", "--scale-to", target, "--peaks", "scaled.csv"});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_NEAR(scaledBy(run.err), 0.2 * kGravity / peak, 1e-12) << target;
    }
    // Seventeen significant digits carry a double through text unchanged. With the default six,
    // the multiplier alone would be off by more than the 1e-9 allowed below.
    ASSERT_EQ(batch({"--model", "two.dat", "--record", "a.txt", "--multiplier",
                     QString::number(0.2 * kGravity / peak, 'g', 17), "--peaks", "multiplied.csv"}).status, 0);
    const auto scaled = numberRows(QString::fromUtf8(bytes("scaled.csv")));
    const auto multiplied = numberRows(QString::fromUtf8(bytes("multiplied.csv")));
    // The small absolute term keeps the tolerance above zero where a value is itself zero, as a
    // purely relative one would not.
    for (std::size_t i = 0; i < scaled.size(); ++i)
        for (std::size_t c = 0; c < scaled[i].size(); ++c)
            EXPECT_NEAR(scaled[i][c], multiplied[i][c], 1e-9 * std::fabs(multiplied[i][c]) + 1e-15);

    // To the spectrum over 0.2-1.5 s: the design's mean Sa over the record's, at 40 periods evenly in log T.
    QStringList grid;
    // Equal steps in log T are equal ratios: k = 0 gives 0.2 s, k = 39 gives 0.2 x 7.5 = 1.5 s,
    // and each period is about 1.053 times the one before. The grid has to match the program's
    // own, or the two means are taken over different points.
    for (int k = 0; k < 40; ++k)
        grid << QString::number(0.2 * std::pow(1.5 / 0.2, k / 39.0), 'g', 17);
    const QString design = QStringLiteral("ec8:ag=0.3,ground=B,type=1");
    // This run leaves out --scale-to, so the file holds the record's spectrum as it stands beside
    // the design's.
    ASSERT_EQ(batch({"--record", "a.txt", "--design-spectrum", design, "--spectrum", "unscaled.csv", "--periods",
                     grid.join(u',')}).status, 0);
    double recordSum = 0.0, designSum = 0.0;
    for (const std::vector<double>& row : numberRows(QString::fromUtf8(bytes("unscaled.csv")))) {
        // Column 3 is the record's Sa and column 5 the design's, both in g, so their ratio is a
        // plain number.
        recordSum += row[3];
        designSum += row[5];
    }
    const ProgramRun toSpectrum = batch({"--record", "a.txt", "--design-spectrum", design, "--scale-to",
                                         "spectrum:0.2-1.5", "--spectrum", "s.csv"});
    ASSERT_EQ(toSpectrum.status, 0) << toSpectrum.err.toStdString();
    // Both sums run over the same 40 rows, so their quotient equals the quotient of the means and
    // no division by 40 is needed.
    EXPECT_NEAR(scaledBy(toSpectrum.err), designSum / recordSum, 1e-9 * designSum / recordSum);
}

// GB 50011 with α_max = 0.16 and Tg = 0.35 s at 5 %: each record's base shear
// over the design spectrum's CQC base shear, the CQC worked out in closed
// form for the two-story building.
TEST_F(DesignTest, TheRecordSetCheckOfASmallSuite)
{
    const double m1 = 2.0, m2 = 1.5, k1 = 1800, k2 = 1200, zeta = 0.05;
    // Coefficients of a λ² + b λ + c = 0 for λ = ω², from the determinant of K - λM for two
    // stories. With these values a = 3, b = -6900 and c = 2160000.
    const double a = m1 * m2, b = -(m1 * k2 + m2 * (k1 + k2)), c = k1 * k2;
    // The smaller root comes first, so index 0 is the fundamental mode. The roots are about 373.8
    // and 1926.2, which gives periods of about 0.325 s and 0.143 s.
    const double omega2[2] = {(-b - std::sqrt(b * b - 4 * a * c)) / (2 * a), (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a)};
    double baseShear[2], omega[2];
    for (int n = 0; n < 2; ++n) {
        omega[n] = std::sqrt(omega2[n]);
        // The first row of (K - ω²M)φ = 0 with φ1 = 1 gives the second component: about 1.877 in
        // the first mode and -0.710 in the second, where the stories move against each other.
        const double phi2 = (k1 + k2 - omega2[n] * m1) / k2; // story 1's component is 1
        // The participation factor, Σmφ / Σmφ². It comes to about 0.661 and 0.339; because φ1 is 1
        // in both modes, the two must add up to 1, a quick check after a change of model.
        const double gamma = (m1 + m2 * phi2) / (m1 + m2 * phi2 * phi2);
        const double period = 2 * M_PI / omega[n];
        const double alpha = period <= 0.35 ? 0.16 : std::pow(0.35 / period, 0.9) * 0.16;
        // The formula above leaves out the rising branch of the spectrum at short periods. A
        // stiffer model with a period below 0.1 s would get a wrong expected value, so the test
        // stops here instead.
        ASSERT_GT(period, 0.1);
        const double sd = alpha * kGravity / omega2[n];
        // The story 1 drift in this mode is gamma x sd, as its component is 1, and k1 turns it
        // into the base shear. The modes give about 4.99 kN and 0.50 kN.
        baseShear[n] = k1 * gamma * sd;
    }
    const double r = omega[1] / omega[0];
    // The CQC correlation of two modes with equal damping. For r of about 2.27 it is near 0.013,
    // so the combined shear, about 5.03 kN, differs little from a plain root of the sum of
    // squares.
    const double rho = 8 * zeta * zeta * (1 + r) * std::pow(r, 1.5) /
                       ((1 - r * r) * (1 - r * r) + 4 * zeta * zeta * r * (1 + r) * (1 + r));
    const double cqc = std::sqrt(baseShear[0] * baseShear[0] + baseShear[1] * baseShear[1] +
                                 2 * rho * baseShear[0] * baseShear[1]);

    // The comment on the second line is what marks b.txt as artificial; the other two count as
    // natural. The check file quotes this line's number and comment back as the source of the
    // class.
    write("set.txt", "a.txt\nb.txt   # artificial\nc.txt\n");
    const QString design = QStringLiteral("gb50011:alpha_max=0.16,tg=0.35");
    const ProgramRun suite = batch({"--model", "two.dat", "--records", "set.txt", "--design-spectrum", design,
                                    "--check", "check.csv", "--summary", "summary.csv"});
    ASSERT_EQ(suite.status, 0) << "a set that fails is a result: " << suite.err.toStdString();
    const QStringList check = QString::fromUtf8(bytes("check.csv")).split(u'\n');
    double ratios[3];
    for (int i = 0; i < 3; ++i) {
        const char* name = i == 0 ? "a.txt" : i == 1 ? "b.txt" : "c.txt";
        const ProgramRun single = batch({"--model", "two.dat", "--record", name, "--peaks", "single.csv"});
        ASSERT_EQ(single.status, 0);
        // The expected ratio comes from a separate run of the record alone. Row 0, column 5 of the
        // peaks is the first story's shear, which carries a sign, hence the absolute value.
        ratios[i] = std::fabs(numberRows(QString::fromUtf8(bytes("single.csv")))[0][5]) / cqc;
        // Record rows start at index 2, after the heading line and the column names. Cutting at
        // commas is enough here because the quoted class source holds quotes but no comma.
        const QStringList row = check[2 + i].split(u',');
        EXPECT_EQ(row[0], QString::fromUtf8(name));
        EXPECT_EQ(row[1], i == 1 ? QStringLiteral("artificial") : QStringLiteral("natural"));
        // A CSV field that contains quotes is itself put in quotes with the inner ones doubled, so
        // the raw text has three at its end.
        EXPECT_EQ(row[2], i == 1 ? QStringLiteral("\"line 2: comment \"\"artificial\"\"\"")
                                 : QStringLiteral("line %1: no comment marks it artificial").arg(i + 1));
        EXPECT_NEAR(row[13].toDouble(), ratios[i], 1e-5 * ratios[i]) << name;
    }
    const double smallest = *std::min_element(ratios, ratios + 3);
    const double mean = (ratios[0] + ratios[1] + ratios[2]) / 3;
    // Returns the first line with the given start, or an empty string, which fails the PASS and
    // FAIL comparisons below. A start that begins with a quote is needed for rows whose first
    // field is quoted.
    const auto testLine = [&](const QString& start) {
        for (const QString& line : check)
            if (line.startsWith(start))
                return line;
        return QString();
    };
    // The expected verdict follows from the ratio computed above, so the test holds on either side
    // of the 0.65 limit.
    EXPECT_TRUE(testLine(QStringLiteral("smallest record base shear")).endsWith(smallest >= 0.65 ? ",PASS" : ",FAIL"));
    EXPECT_TRUE(testLine(QStringLiteral("mean record base shear")).startsWith("mean record base shear / CQC base shear,GB 50011-2010 §5.1.2,"));
    EXPECT_NEAR(testLine(QStringLiteral("mean record base shear")).section(u',', 2, 2).toDouble(), mean, 1e-5 * mean);
    EXPECT_TRUE(testLine(QStringLiteral("\"natural records")).endsWith(QStringLiteral(",PASS"))) << "2 of 3";
    EXPECT_TRUE(check[0].startsWith(QStringLiteral("# record-set check against ") + design));
    EXPECT_TRUE(check[0].contains(QStringLiteral("envelope"))) << "fewer than 7 records";
    // The design base shear is the larger of the envelope and the CQC.
    const QString designRow = testLine(QStringLiteral("1,"));
    // Multiplying the largest ratio by the CQC shear undoes the division above and gives the
    // largest record shear in kN, the value expected in the envelope column.
    const double envelope = *std::max_element(ratios, ratios + 3) * cqc;
    EXPECT_NEAR(designRow.section(u',', 7, 7).toDouble(), envelope, 1e-5 * envelope);
    EXPECT_NEAR(designRow.section(u',', 8, 8).toDouble(), cqc, 1e-5 * cqc);
    EXPECT_NEAR(designRow.section(u',', 9, 9).toDouble(), std::max(envelope, cqc), 1e-5 * cqc);
}

// EN 1998-1 §3.2.3.1.2(4) and ASCE 7-22 §16.2 compare 5 %-damped spectra:
// at --damping 0.02 the check's spectra are the records' and the target's at 5 %.
TEST_F(DesignTest, TheCodesCompareFivePercentSpectraAtAnyDamping)
{
    write("set.txt", "a.txt\nb.txt\nc.txt\n");
    for (const QString design : {QStringLiteral("ec8:ag=0.3,ground=B,type=1"), QStringLiteral("asce7:sds=1.0,sd1=0.6,tl=8")}) {
        SCOPED_TRACE(design.toStdString());
        const ProgramRun run = batch({"--model", "two.dat", "--records", "set.txt", "--damping", "0.02",
                                      "--design-spectrum", design, "--check", "check.csv", "--summary", "summary.csv"});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        // Blank lines divide the check file into four blocks. The third holds the spectra, so a
        // new block placed before it would shift the index used below.
        const QStringList blocks = QString::fromUtf8(bytes("check.csv")).split(QStringLiteral("\n\n"));
        ASSERT_EQ(blocks.size(), 4);
        EXPECT_TRUE(blocks[0].startsWith("# record-set check against " + design +
                                         " at damping 0.02, spectra compared at damping 0.05:"))
            << blocks[0].toStdString();
        const std::vector<std::vector<double>> spectra = numberRows(blocks[2]); // period, design_sa, mean_sa
        QStringList periods;
        // The check's own periods go back to the program at full precision, so both spectra are
        // evaluated at the same points and the tight tolerances make sense.
        for (const std::vector<double>& row : spectra)
            periods << QString::number(row[0], 'g', 17);
        std::vector<double> mean(spectra.size(), 0.0);
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            // Runs the record alone at damping 0.05. If the check had used the run's 0.02, its
            // target and mean would differ from these values.
            ASSERT_EQ(batch({"--record", name, "--damping", "0.05", "--design-spectrum", design, "--spectrum",
                             "five.csv", "--periods", periods.join(u',')})
                          .status,
                      0);
            const std::vector<std::vector<double>> five = numberRows(QString::fromUtf8(bytes("five.csv")));
            ASSERT_EQ(five.size(), spectra.size());
            for (std::size_t k = 0; k < five.size(); ++k) {
                // Adds a third of each record's spectrum, so after the loop this is the plain mean
                // of three; a set of another size needs another divisor.
                mean[k] += five[k][3] / 3.0; // Sa in g at 5 %
                EXPECT_NEAR(spectra[k][1], five[k][5], 1e-12 * five[k][5]) << "the target at 5 %";
            }
        }
        for (std::size_t k = 0; k < mean.size(); ++k)
            EXPECT_NEAR(spectra[k][2], mean[k], 1e-9 * mean[k]) << spectra[k][0];
    }
}

// ASCE 7-22 §16.2.3.2: after each record's own factor, one factor for the
// suite brings its mean spectrum to 90 % of the target where it falls lowest.
TEST_F(DesignTest, ASuiteFactorLiftsTheMeanToNinetyPercentAtItsLowest)
{
    write("set.txt", "a.txt\nb.txt\nc.txt\n");
    // Both runs share these options and differ in the scaling rule and the check file's name, so
    // any difference between the two files comes from the suite factor.
    const QStringList common{"--model", "two.dat", "--records", "set.txt", "--design-spectrum",
                             "asce7:sds=1.0,sd1=0.6,tl=8", "--summary", "summary.csv"};
    ASSERT_EQ(batch(common + QStringList{"--scale-to", "spectrum", "--check", "own.csv"}).status, 0);
    const ProgramRun lifted = batch(common + QStringList{"--scale-to", "spectrum,suite", "--check", "suite.csv"});
    ASSERT_EQ(lifted.status, 0) << lifted.err.toStdString();
    const QStringList own = QString::fromUtf8(bytes("own.csv")).split(u'\n');
    const QStringList suite = QString::fromUtf8(bytes("suite.csv")).split(u'\n');
    // Finds the row of the lowest ratio. Its first field is quoted, and a comma inside it would
    // upset a count from the left, so the callers count from the right: -1 is the verdict and -3
    // the ratio.
    const auto lowestRatio = [](const QStringList& lines) {
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("\"mean 5 % spectrum / target spectrum")))
                return line;
        return QString();
    };
    // A precondition of the test: if the mean already lay above 0.9, no lift would be needed and
    // the factor would not have to exceed 1.
    ASSERT_TRUE(lowestRatio(own).section(u',', -3, -3).toDouble() < 0.9) << "the fixture needs lifting";
    const QString row = lowestRatio(suite);
    // Scaling each record by one factor scales the mean by it too, so the lowest ratio lands on
    // 0.9. A lowest ratio of 0.75, for instance, would need a factor of 1.2.
    EXPECT_NEAR(row.section(u',', -3, -3).toDouble(), 0.9, 1e-12) << row.toStdString();
    EXPECT_TRUE(row.endsWith(QStringLiteral(",PASS"))) << row.toStdString();

    ASSERT_TRUE(suite[1].startsWith(QStringLiteral("# suite factor "))) << suite[1].toStdString();
    // Split at spaces, the line gives #, suite, factor and then the number with one punctuation
    // mark attached, which chopped(1) removes before the conversion.
    const double factor = suite[1].section(u' ', 3, 3).chopped(1).toDouble();
    EXPECT_GT(factor, 1.0);
    // The suite file has one more line at the top, the one with the factor, so its records start
    // at index 3 and those of the other file at index 2.
    for (int r = 0; r < 3; ++r) {
        // record,class,class_source,scale_factor,pga,...
        const double ownFactor = own[2 + r].section(u',', 3, 3).toDouble();
        EXPECT_NEAR(suite[3 + r].section(u',', 3, 3).toDouble(), ownFactor * factor, 1e-12 * ownFactor * factor);
        EXPECT_NEAR(suite[3 + r].section(u',', 4, 4).toDouble(), own[2 + r].section(u',', 4, 4).toDouble() * factor,
                    1e-12 * factor);
    }
}

// A verdict is on the set submitted: with a record that cannot be read or
// that overflows, the check says INCOMPLETE, fails the run and leaves the
// failed rows' numbers empty.
TEST_F(DesignTest, ASetWithAFailedRecordIsIncomplete)
{
    // With the list's factor of 1e300 the peak becomes 1e310, beyond the largest double of about
    // 1.8e308. The record can be read, so it fails later than the missing one does.
    write("huge.txt", "1e10\n-1e10\n1e10\n");
    write("set.txt", "a.txt\nmissing.txt\nb.txt\nhuge.txt, 1e300\nc.txt\n");
    const ProgramRun run = batch({"--model", "two.dat", "--records", "set.txt", "--design-spectrum",
                                  "gb50011:alpha_max=0.16,tg=0.35", "--scale-to", "spectrum", "--check", "check.csv",
                                  "--summary", "summary.csv"});
    // Status 1 sets an incomplete set apart from a finished check, which returns 0 even when the
    // verdict is bad, and from refused options, which return 2.
    EXPECT_EQ(run.status, 1);
    const QStringList lines = QString::fromUtf8(bytes("check.csv")).split(u'\n');
    EXPECT_TRUE(lines[0].contains(QStringLiteral(": INCOMPLETE;"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("# 2 of 5 records failed"))) << lines[1].toStdString();
    for (const int failed : {1, 3}) {
        const QString row = lines[3 + failed];
        SCOPED_TRACE(row.toStdString());
        // record,class,class_source, then eleven numbers, then the error.
        EXPECT_TRUE(row.section(u',', 3, 13).split(u',').join(QString()).isEmpty());
        // Takes everything from field 14 to the end of the line, so an error text with commas in
        // it is still read whole.
        EXPECT_FALSE(row.section(u',', 14).isEmpty());
    }
    EXPECT_FALSE(lines[3].section(u',', 3, 3).isEmpty()) << "a record that ran has its factor";
}

// EN 1998-1's elastic spectrum ends at 4 s: a building whose 2 T1 lies
// beyond it is refused alike by a single run's spectrum scaling and by --check.
TEST_F(DesignTest, ACheckRangeBeyondTheSpectrumsEndIsRefused)
{
    // Stiffness is a hundredth of two.dat's with the same masses, so the periods are ten times as
    // long. Twice T1 is then about 6.5 s, well past the 4 s limit.
    write("soft.dat", "2\n2\n1.5\n18\n12\n"); // T1 about 3.3 s
    write("set.txt", "a.txt\nb.txt\nc.txt\n");
    const QString design = QStringLiteral("ec8:ag=0.3,ground=B,type=1");
    // Both forms name s.csv as their output, so one test for its absence covers a single run and a
    // set.
    for (const QStringList& arguments :
         {QStringList{"--record", "a.txt", "--scale-to", "spectrum", "--peaks", "s.csv"},
          QStringList{"--records", "set.txt", "--check", "s.csv", "--summary", "summary.csv"}}) {
        const ProgramRun run = batch(QStringList{"--model", "soft.dat", "--design-spectrum", design} + arguments);
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.err.contains(QStringLiteral("runs beyond the 4 s at which the design spectrum"))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("s.csv")));
    }
    // Periods given within the spectrum are scaled over as given.
    EXPECT_EQ(batch({"--model", "soft.dat", "--design-spectrum", design, "--record", "a.txt", "--scale-to",
                     "spectrum:0.5-4", "--peaks", "s.csv"})
                  .status,
              0);
}

TEST_F(DesignTest, WrongDesignOptionsAreRefusedByName)
{
    // The text is a part of the message, not the whole of it, so wording around it may change
    // while the named option, key or limit must stay.
    struct Case {
        QStringList arguments;
        const char* says;
    };
    // Every row sends its output to s.csv, which the loop relies on when it checks that a refused
    // run wrote nothing.
    const Case cases[] = {
        {{"--record", "a.txt", "--design-spectrum", "gb50011:intensity=8,level=frequent,site=V,group=1", "--spectrum", "s.csv"},
         "--design-spectrum: site 'V' is not one of I0, I1, II, III, IV"},
        {{"--record", "a.txt", "--design-spectrum", "asce7:sds=1,sd1=0.6", "--spectrum", "s.csv"}, "the key 'tl' is missing"},
        {{"--record", "a.txt", "--scale-to", "spectrum", "--peaks", "s.csv"}, "--scale-to spectrum needs --design-spectrum"},
        {{"--record", "a.txt", "--scale-to", "pga=code", "--design-spectrum", "asce7:sds=1,sd1=0.6,tl=8", "--peaks", "s.csv"},
         "pga=code needs --design-spectrum gb50011 with intensity and level"},
        {{"--record", "a.txt", "--scale-to", "pga=0.2furlong", "--peaks", "s.csv"}, "is not pga=VALUE"},
        {{"--records", "set.txt", "--check", "s.csv"}, "--check needs --design-spectrum"},
        // Parameters far outside what the codes' tables span are slips, not sites.
        {{"--record", "a.txt", "--design-spectrum", "gb50011:alpha_max=1e308,tg=0.4", "--spectrum", "s.csv"},
         "alpha_max '1e308' lies outside 0.04 to 1.40, the range of GB 50011-2010 Table 5.1.4-1"},
        {{"--record", "a.txt", "--design-spectrum", "gb50011:alpha_max=0.08,tg=1e-300", "--spectrum", "s.csv"},
         "tg '1e-300' lies outside 0.20 to 0.95 s"},
        {{"--record", "a.txt", "--design-spectrum", "ec8:ag=25,ground=C,type=1", "--spectrum", "s.csv"},
         "ag '25' lies outside 0 to 1 g"},
        {{"--record", "a.txt", "--design-spectrum", "asce7:sds=1,sd1=0.6,tl=100", "--spectrum", "s.csv"},
         "tl '100' lies outside 4 to 16 s"},
        // A suite factor follows spectrum scaling, for the codes that set a 90 % floor, over a whole suite.
        {{"--records", "set.txt", "--scale-to", "pga=0.2g,suite", "--summary", "s.csv"},
         "a suite factor follows spectrum scaling only"},
        {{"--records", "set.txt", "--design-spectrum", "gb50011:alpha_max=0.08,tg=0.4", "--scale-to", "spectrum,suite",
          "--summary", "s.csv"},
         "--scale-to spectrum,suite lifts a suite to 90 % of an ASCE 7 or EN 1998-1 target"},
        {{"--records", "set.txt", "--design-spectrum", "asce7:sds=1,sd1=0.6,tl=8", "--scale-to", "spectrum,suite",
          "--chunk", "1/2", "--summary", "s.csv"},
         "it does not go with --chunk"},
    };
    // The list must exist and name readable records, so that the rows with --records are refused
    // for their options and not for a missing file.
    write("set.txt", "a.txt\nb.txt\n");
    for (const Case& c : cases) {
        const ProgramRun run = batch(c.arguments);
        // Status 2 marks options that were refused before any work, as opposed to 1 for a run in
        // which records failed.
        EXPECT_EQ(run.status, 2) << c.says << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << c.says << "\n" << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("s.csv")));
    }
    // Undeclared units: a record's spectrum cannot be set against one in g.
    QProcess process;
    // Started directly because the fixture's batch() adds --units and --record-unit, the very
    // options this case has to leave out.
    process.setWorkingDirectory(folder.path());
    process.start(QStringLiteral(MDOF_BATCH_EXE), {"--record", "a.txt", "--dt", "0.02", "--design-spectrum",
                                                   "ec8:ag=0.2,ground=A,type=1", "--spectrum", "s.csv"});
    process.waitForFinished();
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("needs --units and --record-unit"));
}

} // namespace
