/*
 * Checks the calculation from its text inputs to the printed report: parsing, matrix B,
 * eigenvalues, mode shapes, modal equations and step histories, with the refusals on the way. A
 * typical test starts from defaultInputs(), changes a few texts, sets NSTORY in a Workspace and
 * compares the returned report, the workspace arrays or the observer's events. A Workspace carries
 * its contents from one call to the next, so several tests run it twice to see what a later or
 * failed run leaves behind. CALC_NSTORY tells whether results stand: an unreadable record leaves
 * it alone, while a refused stiffness or step count leaves it at 0.
 */
#include "workspace/calculate.h"
#include "analysis/report.h"
#include "files/response_csv.h"
#include "platform/number_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>

using workspace::CalculateInputs;

namespace {

const std::string kRecord = std::string(MDOF_SOURCE_DIR) + "/examples/GM1.TXT";

// Records every point where the window would change.
struct RecordingObserver : workspace::CalculateObserver {
    // The entries stand in the order of the callbacks, so one comparison checks both which steps
    // ran and their sequence. The rotation count and the mode shapes are not recorded, only that
    // the calls came.
    std::vector<std::string> events;
    void recordLoaded() override { events.push_back("record"); }
    void modesListed(int n) override { events.push_back("modes " + std::to_string(n)); }
    void reportCleared() override { events.push_back("cleared"); }
    void rotationsCounted(int) override { events.push_back("rotations"); }
    void firstModeChosen(const analysis::ModeShapes&) override { events.push_back("mode 1"); }
    void storiesListed(int n) override { events.push_back("stories " + std::to_string(n)); }
    void notify(const std::string& message) override { events.push_back("message " + message); }
};

// Gives a four-story model with the lowest story first; the report's mass matrix runs the other
// way, from 1 at the top to 3 at the bottom. The texts not set here keep the defaults of
// CalculateInputs, which the tests see as 1000 steps, a time step of 0.02 and a damping ratio of
// 0.05.
CalculateInputs defaultInputs()
{
    CalculateInputs inputs;
    inputs.massTexts = {"3", "2", "2", "1"};
    inputs.stiffnessTexts = {"3200", "2400", "1600", "800"};
    inputs.recordPath = kRecord;
    return inputs;
}

// The report's lines, without their line ends.
std::vector<std::string> reportLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // After the loop, start is just past the last line end. It equals the text size only if
    // nothing follows that line end; a trailing fragment fails here and is left out of the lines.
    EXPECT_EQ(start, text.size()) << "the last line has no line end";
    return lines;
}

std::vector<std::string> run(Workspace& ws, const CalculateInputs& inputs, int stories = 4)
{
    // The story count is not part of the inputs, so it must be in the workspace before the call.
    // It decides how many of the mass and stiffness texts are used.
    ws.NSTORY = stories;
    RecordingObserver observer;
    return reportLines(workspace::calculate(ws, inputs, observer));
}

std::string cells(std::initializer_list<const char*> values)
{
    std::string line;
    for (const char* value : values)
        line += analysis::PAD_LEFT(12, value);
    return line;
}

std::string writeRecord(const QTemporaryDir& dir, const char* name, const std::string& text)
{
    const std::string path = dir.filePath(name).toStdString();
    // Binary mode keeps the line ends exactly as given, which matters for the records with \r\n.
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a calculation opens it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The message of the error a calculation raises, or "" when it succeeds.
std::string errorOf(Workspace& ws, const CalculateInputs& inputs, workspace::CalculateObserver& observer)
{
    // Only a platform::AppError becomes a message. An exception of another type leaves this helper
    // and fails the test.
    try {
        workspace::calculate(ws, inputs, observer);
    } catch (const platform::AppError& error) {
        return error.what();
    }
    return "";
}

// The separator is a global setting that would leak into later tests, so the destructor sets the
// point again even when a test returns early. It sets '.' outright and does not remember an
// earlier value, so scopes cannot be nested.
struct SeparatorScope {
    explicit SeparatorScope(char separator) { platform::setDecimalSeparator(separator); }
    ~SeparatorScope() { platform::setDecimalSeparator('.'); }
};

} // namespace

TEST(Calculate, PadLeftNeverTruncates)
{
    // The ten characters of a positive figure get two spaces and the eleven of a negative one get
    // a single space, so a 12-wide column keeps a gap between figures.
    EXPECT_EQ(analysis::PAD_LEFT(12, "1.000E+000"), "  1.000E+000");
    EXPECT_EQ(analysis::PAD_LEFT(12, "-9.798E+002"), " -9.798E+002");
    EXPECT_EQ(analysis::PAD_LEFT(3, "12345"), "12345");
}

TEST(Calculate, DefaultModelReportMatchesTheHandComputedFigures)
{
    Workspace ws;
    RecordingObserver observer;
    ws.NSTORY = 4;
    const std::vector<std::string> report = reportLines(workspace::calculate(ws, defaultInputs(), observer));

    // Seven sections print one line per story, which is 7 * 4 = 28. The headings, blank lines and
    // the column titles make 16, and each time step adds one line. The other size checks use the
    // same sum.
    ASSERT_EQ(report.size(), 16u + 28u + 1000u);
    const std::vector<std::string> head(report.begin(), report.begin() + 44);
    // The figures of B follow from the inputs: the first diagonal is (3200 + 2400) / 3 = 1867, and
    // its neighbour is -2400 / (sqrt 3 * sqrt 2) = -979.8. Section (2) lists the eigenvalues in
    // the solver's order, while section (7) lists them by falling period, so 879.7 is last in one
    // and second in the other.
    const std::vector<std::string> expected{
        "",
        "(1) Matrix B:",
        cells({"1.867E+003", "-9.798E+002", "0.000E+000", "0.000E+000"}),
        cells({"-9.798E+002", "2.000E+003", "-8.000E+002", "0.000E+000"}),
        cells({"0.000E+000", "-8.000E+002", "1.200E+003", "-5.657E+002"}),
        cells({"0.000E+000", "0.000E+000", "-5.657E+002", "8.000E+002"}),
        "(2) eigenValue result d:",
        cells({"1.767E+002"}), cells({"3.123E+003"}), cells({"1.687E+003"}), cells({"8.797E+002"}),
        "",
        "(3) Mode Shape Matrix:",
        cells({"1.000E+000", "1.000E+000", "1.000E+000", "1.000E+000"}),
        cells({"7.791E-001", "-9.962E-002", "-1.109E+000", "-2.903E+000"}),
        cells({"4.966E-001", "-5.399E-001", "1.759E-001", "6.479E+000"}),
        cells({"2.351E-001", "-4.376E-001", "7.854E-001", "-4.126E+000"}),
        "",
        "(4) Mass Matrix:",
        cells({"1.000E+000", "0.000E+000", "0.000E+000", "0.000E+000"}),
        cells({"0.000E+000", "2.000E+000", "0.000E+000", "0.000E+000"}),
        cells({"0.000E+000", "0.000E+000", "2.000E+000", "0.000E+000"}),
        cells({"0.000E+000", "0.000E+000", "0.000E+000", "3.000E+000"}),
        "",
        "(5) Generalized Mass Matrix:",
        report[25], report[26], report[27], report[28], // off-diagonals are rounding residue
        "",
        "(6) Generalized Loading Vector:",
        cells({"4.256E+000"}), cells({"-1.592E+000"}), cells({"1.489E+000"}), cells({"-4.228E+000"}),
        "",
        "(7) Modal Equation:",
        "        Mass        Damp       Stiff        Load ",
        cells({"1.000E+000", "1.329E+000", "1.767E+002", "1.482E+000"}),
        cells({"1.000E+000", "2.966E+000", "8.797E+002", "-7.311E-001"}),
        cells({"1.000E+000", "4.108E+000", "1.687E+003", "2.772E-001"}),
        cells({"1.000E+000", "5.588E+000", "3.123E+003", "-2.766E-002"}),
        "",
        "(8) Modal Timehistory Result:",
    };
    EXPECT_EQ(head, expected);
    const char* diagonal[] = {"2.873E+000", "2.177E+000", "5.374E+000", "1.529E+002"};
    // Rows 25 to 28 were compared with themselves above, so their diagonal is checked here; the
    // figure of mode k + 1 starts at character 12 * k. For mode 1 it is 1 + 2 * 0.7791^2 + 2 *
    // 0.4966^2 + 3 * 0.2351^2 = 2.873.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(report[25 + k].substr(12 * k, 12), analysis::PAD_LEFT(12, diagonal[k]));
    for (std::size_t s = 44; s < report.size(); ++s)
        ASSERT_EQ(report[s].size(), 48u) << s;

    // The period is 2 * pi / sqrt(d): the smallest eigenvalue, 176.7, gives 6.2832 / 13.29 =
    // 0.4727 and therefore comes first.
    EXPECT_NEAR(ws.PERIOD[1], 0.4726504, 5e-8);
    EXPECT_EQ(platform::formatFixed(ws.PERIOD[2], 3), "0.212");
    EXPECT_EQ(platform::formatFixed(ws.PERIOD[3], 3), "0.153");
    EXPECT_EQ(platform::formatFixed(ws.PERIOD[4], 3), "0.112");
    EXPECT_EQ(ws.CALC_NSTORY, 4);
    EXPECT_EQ(ws.CALC_NSTEP, 1000);
    // The record is read whole, although only 1000 of its 2000 samples are needed for the steps.
    EXPECT_EQ(ws.GM_COUNT, 2000);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"record", "modes 4", "cleared", "rotations", "mode 1",
                                                         "stories 4"}));

    // Section (8) is MODAL_HIST, one column per sorted mode.
    EXPECT_EQ(report[44 + 499].substr(24, 12), analysis::reportCell(ws.MODAL_HIST[3][500]));

    // The same inputs again leave the same workspace.
    Workspace again;
    run(again, defaultInputs());
    EXPECT_EQ(again.MODAL_HIST, ws.MODAL_HIST);
    EXPECT_EQ(again.PHI, ws.PHI);
    EXPECT_EQ(again.PERIOD, ws.PERIOD);
}

// Peaks asked for come from the report's own pass over the steps: the bits
// of a pass of their own, and the report as without them.
TEST(Calculate, PeaksGatheredWithTheReportAreThoseOfAPassOfTheirOwn)
{
    Workspace ws;
    ws.NSTORY = 4;
    RecordingObserver observer;
    CalculateInputs inputs = defaultInputs();
    inputs.heightTexts = {"3.6", "3.3", "3.3", "3.3"};
    analysis::Calculation completed;
    response::StoryPeaks peaks;
    const std::string report = workspace::calculate(ws, inputs, observer, &completed, &peaks);
    EXPECT_EQ(report, workspace::calculate(ws, inputs, observer));
    ASSERT_TRUE(peaks.hasHeights);
    EXPECT_EQ(peaks.steps, 1000);
    // Comparing the CSV texts covers the peaks in one check. The right-hand side is computed
    // afresh from the completed calculation.
    EXPECT_EQ(files::peaksCsv(peaks), files::peaksCsv(response::storyPeaks(completed)));
}

TEST(Calculate, DampColumnShowsTheDampingTheIntegrationUses)
{
    Workspace standard, light;
    const std::vector<std::string> standardReport = run(standard, defaultInputs());
    CalculateInputs inputs = defaultInputs();
    inputs.dampingText = "0.02";
    const std::vector<std::string> lightReport = run(light, inputs);
    // 2 * 0.05 * omega_1 = 1.329 with the default ratio; 2 * 0.02 * omega_1 = 0.5317 (omega_1 = 13.294).
    EXPECT_EQ(standardReport[38].substr(12, 12), "  1.329E+000");
    EXPECT_EQ(lightReport[38].substr(12, 12), "  5.317E-001");
    EXPECT_EQ(lightReport[38].substr(24), standardReport[38].substr(24));
    EXPECT_NE(light.MODAL_HIST, standard.MODAL_HIST);
}

TEST(Calculate, CommaLocaleReadsAndWritesCommas)
{
    // The scope has to come before the calculation, since the separator governs the input texts,
    // the record file and the report alike.
    SeparatorScope comma(',');
    QTemporaryDir dir;
    CalculateInputs inputs = defaultInputs();
    inputs.timeStepText = "0,02";
    inputs.dampingText = "0,05";
    inputs.massTexts[0] = "3,0";
    inputs.recordPath = writeRecord(dir, "gm.txt", "0,1\r\n-0,25\r\n2E-2\r\n0,3\r\n");
    inputs.stepsText = "4";
    Workspace ws;
    const std::vector<std::string> report = run(ws, inputs);
    EXPECT_EQ(report[2], cells({"1,867E+003", "-9,798E+002", "0,000E+000", "0,000E+000"}));
    EXPECT_EQ(report[38], cells({"1,000E+000", "1,329E+000", "1,767E+002", "1,482E+000"}));
    // The second sample, -0,25, is stored multiplied by 1000, and the samples count from 1.
    EXPECT_EQ(ws.GM_ACC[2], -250.0);
}

TEST(Calculate, TwoStoriesUseOnlyTheFirstAndLastRows)
{
    CalculateInputs inputs = defaultInputs();
    inputs.massTexts = {"4", "1"};
    inputs.stiffnessTexts = {"100", "300"};
    Workspace ws;
    const std::vector<std::string> report = run(ws, inputs, 2);
    EXPECT_EQ(report.size(), 16u + 14u + 1000u);
    // With two stories there is no row between the first and the last. The numbers come out even:
    // (100 + 300) / 4 = 100, 300 / 1 = 300 and -300 / (2 * 1) = -150.
    EXPECT_DOUBLE_EQ(ws.MAT_B[1][1], 100.0);         // (k1 + k2) / m1
    EXPECT_DOUBLE_EQ(ws.MAT_B[2][2], 300.0);         // k2 / m2
    EXPECT_DOUBLE_EQ(ws.MAT_B[2][1], -300.0 / 2.0);  // -k2 / (sqrt m1 sqrt m2)
}

TEST(Calculate, ServesMoreThanTwentyStoriesAndLongRuns)
{
    CalculateInputs inputs = defaultInputs();
    inputs.massTexts.assign(30, "1.5");
    inputs.stiffnessTexts.assign(30, "2000");
    inputs.stepsText = "1500"; // above the 1000 steps the history rows start with
    Workspace ws;
    const std::vector<std::string> report = run(ws, inputs, 30);
    EXPECT_EQ(report.size(), 16u + 7u * 30u + 1500u);
    // Both dimensions have one slot more than they need for counting from 1: 30 modes give 31
    // rows, and 1500 steps give 1501 columns.
    EXPECT_EQ(ws.MODAL_HIST.size(), 31u);
    EXPECT_EQ(ws.MODAL_HIST[1].size(), 1501u);
    EXPECT_EQ(ws.CALC_NSTEP, 1500);
    for (int k = 1; k < 30; ++k)
        EXPECT_GT(ws.PERIOD[k], ws.PERIOD[k + 1]);
    for (int r = 1; r <= 30; ++r)
        EXPECT_EQ(ws.PHI[1][r], 1.0);
}

TEST(Calculate, EqualPeriodsKeepTheirEigenOrder)
{
    std::vector<double> period(6, 0.0);
    std::vector<int> order(6, 0);
    const double values[] = {0.2, 0.5, 0.2, 0.5, 0.1};
    for (int j = 1; j <= 5; ++j) {
        period[j] = values[j - 1];
        order[j] = j;
    }
    // The order array moves along with the periods, longest first. The two 0.5 values come from
    // slots 2 and 4 and the two 0.2 values from slots 1 and 3, and each pair must keep its
    // sequence, so an unstable sort would not do.
    analysis::sortPeriods(period, order, 5);
    EXPECT_EQ(std::vector<int>(order.begin() + 1, order.begin() + 6), (std::vector<int>{2, 4, 1, 3, 5}));
    EXPECT_EQ(period[1], 0.5);
    EXPECT_EQ(period[5], 0.1);
}

TEST(Calculate, ModeRowsNormaliseOnTheirComponentOfGreatestMagnitude)
{
    struct Case {
        std::vector<double> row;
        std::vector<double> normalised;
    };
    const Case cases[] = {
        {{0, -2.0, -0.5, -4.0}, {0, 0.5, 0.125, 1.0}},   // all negative: the largest reads +1, not the smallest
        {{0, 1.0, -3.0, 2.0}, {0, -1.0 / 3.0, 1.0, -2.0 / 3.0}}, // the negative one is the largest
        {{0, 3.0, -3.0, 1.5}, {0, 1.0, -1.0, 0.5}},     // a tie keeps the positive one at +1
        {{0, 0.25, 0.5, 1.0}, {0, 0.25, 0.5, 1.0}},     // positive and largest: the divisor is unchanged
    };
    for (const Case& c : cases) {
        std::vector<double> normalised(4, 0.0);
        analysis::normaliseByGreatest(c.row, normalised, 3);
        // The row is divided by its greatest component with the sign kept, so that component
        // becomes +1 and the others may change sign. Slot 0 is not part of the row and stays 0.
        EXPECT_EQ(normalised, c.normalised) << c.row[1] << " " << c.row[2] << " " << c.row[3];
    }
}

TEST(Calculate, SixStoryModeShapesLieWithinPlusMinusOne)
{
    CalculateInputs inputs = defaultInputs();
    inputs.massTexts = {"5", "5", "2", "5", "4", "2"};
    inputs.stiffnessTexts = {"2400", "800", "2400", "1600", "1600", "3200"};
    Workspace ws;
    run(ws, inputs, 6);
    for (int j = 1; j <= 6; ++j) {
        double largest = 0.0;
        for (int i = 1; i <= 6; ++i) {
            EXPECT_LE(std::fabs(ws.MODE_MAXNORM[j][i]), 1.0) << j << " " << i;
            // The maximum is taken without fabs on purpose: a row whose greatest component came
            // out as -1 would pass the limit above but fail the check for exactly 1.
            largest = std::max(largest, ws.MODE_MAXNORM[j][i]);
        }
        EXPECT_EQ(largest, 1.0) << j;
        EXPECT_EQ(ws.MODE_TOPNORM[j][6], 1.0) << j; // the report's shapes stay scaled to the top story
    }
    // Mode 1 moves every story the same way, the top story most.
    for (int i = 1; i <= 6; ++i)
        EXPECT_GT(ws.MODE_MAXNORM[ws.MODE_ORDER[1]][i], 0.0) << i;
    // The rows of MODE_MAXNORM are in the solver's order, so MODE_ORDER[1] is needed to find the
    // mode with the longest period.
    EXPECT_EQ(ws.MODE_MAXNORM[ws.MODE_ORDER[1]][6], 1.0);
}

TEST(Calculate, StepCountsAndShortRecords)
{
    QTemporaryDir dir;
    // NSTEP = 0: the histories stay and section (8) has its heading only.
    Workspace ws;
    run(ws, defaultInputs());
    // This copy of a full run's histories shows that a run with no steps leaves them alone and
    // does not empty them.
    const matrx2 before = ws.MODAL_HIST;
    CalculateInputs inputs = defaultInputs();
    inputs.stepsText = "0";
    std::vector<std::string> report = run(ws, inputs);
    EXPECT_EQ(report.size(), 16u + 28u);
    EXPECT_EQ(report.back(), "(8) Modal Timehistory Result:");
    EXPECT_EQ(ws.MODAL_HIST, before);

    // A record shorter than NSTEP: the ground is at rest after its end.
    inputs.stepsText = "10";
    inputs.recordPath = writeRecord(dir, "short.txt", "0.1\n-0.2\n0.3\n");
    Workspace shortRecord;
    run(shortRecord, inputs);
    // Three samples and seven zeros spell out the ten steps, so the short record must give exactly
    // the same histories.
    inputs.recordPath = writeRecord(dir, "padded.txt", "0.1\n-0.2\n0.3\n0\n0\n0\n0\n0\n0\n0\n");
    Workspace padded;
    run(padded, inputs);
    for (int k = 1; k <= 4; ++k)
        for (int s = 1; s <= 10; ++s)
            EXPECT_EQ(shortRecord.MODAL_HIST[k][s], padded.MODAL_HIST[k][s]);

    // A later, shorter record never sees the stale samples of an earlier, longer one.
    Workspace reused;
    // Twelve samples of 5 fill more than the ten steps. If the three-sample run that follows left
    // samples 4 to 10 in place, its histories would differ from those of a fresh workspace.
    inputs.recordPath = writeRecord(dir, "long.txt", "5\n5\n5\n5\n5\n5\n5\n5\n5\n5\n5\n5\n");
    run(reused, inputs);
    inputs.recordPath = dir.filePath("short.txt").toStdString();
    run(reused, inputs);
    EXPECT_EQ(reused.MODAL_HIST, shortRecord.MODAL_HIST);
}

TEST(Calculate, RefusalsBeforeAnyHistoryIsWritten)
{
    struct Case {
        const char* steps;
        const char* timeStep;
        const char* damping;
        const char* message;
    };
    // Each row spoils one text and leaves the other two valid, so the message can only come from
    // that one. The limits are probed from just outside: 100001 steps, and a damping ratio of
    // exactly 1.
    const Case cases[] = {
        {"-1", "0.02", "0.05", "-1 is negative"},
        {"100001", "0.02", "0.05", "exceeds the limit of 100000"},
        {"abc", "0.02", "0.05", "'abc' is not a valid integer value"},
        {"10", "0", "0.05", "时间间隔 (time step): '0' is zero"},
        {"10", "0.02", "1", "阻尼比 (damping ratio): '1' must be less than 1"},
        {"10", "0.02", "1.5", "阻尼比 (damping ratio): '1.5' must be less than 1"},
        {"10", "0.02", "-0.05", "阻尼比 (damping ratio): '-0.05' is negative"},
        {"10", "0.02", "-1", "阻尼比 (damping ratio): '-1' is negative"},
        {"10", "-0.02", "0.05", "时间间隔 (time step): '-0.02' is negative"},
        {"10", "0.02", "x", "'x' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        // A good run comes first, so there are histories to preserve and a CALC_NSTORY of 4 that
        // the refusal must bring down to 0.
        run(ws, defaultInputs());
        const matrx2 before = ws.MODAL_HIST;
        CalculateInputs inputs = defaultInputs();
        inputs.stepsText = c.steps;
        inputs.timeStepText = c.timeStep;
        inputs.dampingText = c.damping;
        try {
            run(ws, inputs);
            // ADD_FAILURE does not throw, so a wrongly accepted input is reported and the checks
            // after the catch still run.
            ADD_FAILURE() << "accepted steps " << c.steps;
        } catch (const platform::AppError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        EXPECT_EQ(ws.MODAL_HIST, before) << c.message;
        EXPECT_EQ(ws.CALC_NSTORY, 0);
    }
}

TEST(Calculate, FailuresStopAtTheirStepAndKeepWhatEarlierStepsWrote)
{
    QTemporaryDir dir;
    Workspace ws;
    run(ws, defaultInputs());
    const double oldSample = ws.GM_ACC[5];

    // A bad record line: the error names file, line and text; the record stays whole.
    CalculateInputs inputs = defaultInputs();
    inputs.recordPath = writeRecord(dir, "bad.txt", "0.1\n0.2\nabc\n");
    // This time step is valid and differs from the stored 0.02, so the GM_DT check below shows
    // that it is not taken over when the record fails.
    inputs.timeStepText = "0.01";
    RecordingObserver observer;
    EXPECT_EQ(errorOf(ws, inputs, observer),
              "Ground-motion record \"" + inputs.recordPath + "\", line 3: 'abc' is not a valid floating point value");
    EXPECT_EQ(ws.GM_COUNT, 2000);
    EXPECT_EQ(ws.GM_ACC[5], oldSample);
    EXPECT_EQ(ws.GM_DT, 0.02);
    EXPECT_TRUE(observer.events.empty()); // not redrawn
    EXPECT_EQ(ws.CALC_NSTORY, 4);         // the earlier results still stand

    // A missing record names the file.
    inputs.recordPath = dir.filePath("GM1.TXT").toStdString();
    EXPECT_NE(errorOf(ws, inputs, observer).find("Cannot open file \"" + inputs.recordPath + "\""), std::string::npos);

    // Stiffness is parsed before mass; an empty new row fails after the record is drawn.
    inputs = defaultInputs();
    // Story 2 is bad in both columns, so the error that appears tells which column is read first.
    // The empty fifth row is reached only once story 2 has been repaired.
    inputs.massTexts = {"3", "x", "2", "1", ""};
    inputs.stiffnessTexts = {"3200", "y", "1600", "800", ""};
    ws.NSTORY = 5;
    observer.events.clear();
    EXPECT_EQ(errorOf(ws, inputs, observer), "Story_2, column Stiff: 'y' is not a valid floating point value");
    EXPECT_EQ(observer.events, std::vector<std::string>{"record"});
    EXPECT_EQ(ws.STORY_STIFF[1], 3200.0);
    EXPECT_EQ(ws.CALC_NSTORY, 0);
    inputs.massTexts[1] = "2";
    inputs.stiffnessTexts[1] = "2400";
    EXPECT_EQ(errorOf(ws, inputs, observer), "Story_5, column Stiff: '' is not a valid floating point value");

    // A zero mass is named instead of a bare division by zero.
    inputs = defaultInputs();
    inputs.massTexts[2] = "0";
    ws.NSTORY = 4;
    EXPECT_EQ(errorOf(ws, inputs, observer), "Story_3, column Mass: the mass '0' must be greater than zero.");

    // A stiffness that is not a normal positive number is refused with the
    // model, before matrix B or the mode list is touched.
    const std::pair<const char*, int> stiffnesses[] = {{"-5000", 1}, {"0", 2}, {"1e-400", 4}, {"1e-310", 3},
                                                       {"-0", 1}};
    for (const auto& [text, story] : stiffnesses) {
        inputs = defaultInputs();
        inputs.stiffnessTexts[static_cast<std::size_t>(story - 1)] = text;
        observer.events.clear();
        EXPECT_EQ(errorOf(ws, inputs, observer), "Story_" + std::to_string(story) + ", column Stiff: the stiffness '" +
                                                     text + "' must be a positive number.");
        // The event list stops at the record: modesListed has not been called, so the window still
        // shows its old mode list.
        EXPECT_EQ(observer.events, std::vector<std::string>{"record"}) << text;
    }
}

TEST(Calculate, FloatingPointFaultsNameTheQuantity)
{
    // A vanishing mass overflows stiffness over mass in its row of B.
    CalculateInputs inputs = defaultInputs();
    // The stiffness in row 3 is 1600 + 800 = 2400, and 2400 / 1e-308 is about 2.4e311, beyond the
    // largest double of about 1.8e308.
    inputs.massTexts[2] = "1e-308";
    Workspace ws;
    RecordingObserver observer;
    ws.NSTORY = 4;
    EXPECT_EQ(errorOf(ws, inputs, observer),
              "Matrix B, row 3 (the stiffness over the mass of stories 2 to 4): Floating point overflow.");

    // A top story that barely moves: masses and stiffnesses spread over twelve
    // orders of magnitude make its component tiny in some mode, and scaling that
    // mode to 1 at the top overflows its generalised mass.
    const std::pair<unsigned, const char*> seeds[] = {
        {1, "The shape of mode 84, scaled to 1 at the top story: Floating point division by zero."},
        {5, "The generalised mass of mode 94: Floating point overflow."},
    };
    for (const auto& [seed, start] : seeds) {
        // The standard fixes the sequence of mt19937 for a given seed, so the same model is built
        // on each run and the mode number in the message can be expected.
        std::mt19937 generator(seed);
        const auto spread = [&generator] {
            char text[32];
            // The draw is scaled to the range from 0 up to but not including 1, then to an
            // exponent between -6 and 6. A draw of 2147483648 gives 0.5, exponent 0 and the text
            // "1".
            std::snprintf(text, sizeof text, "%.6g", std::pow(10.0, -6.0 + 12.0 * (generator() / 4294967296.0)));
            return std::string(text);
        };
        inputs = defaultInputs();
        inputs.massTexts.clear();
        inputs.stiffnessTexts.clear();
        for (int i = 1; i <= 100; ++i) {
            // Mass and stiffness take turns drawing from one generator. Changing this order would
            // change the whole model and with it the expected modes.
            inputs.massTexts.push_back(spread());
            inputs.stiffnessTexts.push_back(spread());
        }
        ws.NSTORY = 100;
        const std::string message = errorOf(ws, inputs, observer);
        // rfind with position 0 can match only at the start, so this tests for a prefix. The
        // explanation may come anywhere after it.
        EXPECT_EQ(message.rfind(start, 0), 0u) << message;
        EXPECT_NE(message.find("the top story barely moves in this mode"), std::string::npos) << message;
    }
}

TEST(Calculate, FewerStoriesLeaveTheOlderValuesAboveN)
{
    CalculateInputs six = defaultInputs();
    six.massTexts = {"3", "2", "2", "1", "1", "1"};
    six.stiffnessTexts = {"3200", "2400", "1600", "800", "800", "800"};
    Workspace ws;
    run(ws, six, 6);
    const double fifth = ws.PERIOD[5], sixth = ws.PERIOD[6];
    run(ws, defaultInputs(), 4);
    EXPECT_EQ(ws.PERIOD[5], fifth);
    EXPECT_EQ(ws.PERIOD[6], sixth);
    // PHI is resized to the four stories plus slot 0, whereas PERIOD keeps its entries 5 and 6
    // from the six-story run. Code that reads PERIOD must therefore stop at the story count.
    EXPECT_EQ(ws.PHI.size(), 5u);
}
