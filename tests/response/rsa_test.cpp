// Response-spectrum analysis: the modal combinations and a building whose
// first mode dominates, against its own time history.
#include "response/rsa.h"

#include "analysis/integrated_modes.h"
#include "files/record_file.h"
#include "files/response_csv.h"
#include "analysis/modal_solution.h"
#include "platform/errors.h"
#include "response/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace {

struct CorrelationCase {
    double ratio, damping, expected, tolerance;
};

class CqcCorrelation : public ::testing::TestWithParam<CorrelationCase> {};

TEST_P(CqcCorrelation, DerKiureghianEqualDamping)
{
    const CorrelationCase c = GetParam();
    EXPECT_NEAR(response::cqcCorrelation(c.ratio, c.damping), c.expected, c.tolerance);
    // The two modes are interchangeable.
    EXPECT_NEAR(response::cqcCorrelation(1.0 / c.ratio, c.damping), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CqcCorrelation,
    ::testing::Values(CorrelationCase{1.0, 0.05, 1.0, 0.0}, CorrelationCase{1.0, 0.0, 1.0, 0.0},
                      CorrelationCase{0.8, 0.0, 0.0, 0.0},
                      // 8·0.0025·1.5·0.5^1.5 / (0.75² + 4·0.0025·0.5·1.5²)
                      CorrelationCase{0.5, 0.05, 0.0106066017 / 0.57375, 1e-9},
                      // close modes correlate strongly, far ones hardly at all
                      CorrelationCase{0.95, 0.05, 0.7914, 2e-4}, CorrelationCase{0.1, 0.05, 0.000709, 2e-6}));

// Modes of different damping (Chopra, eq. 13.7.10): the same as one damping
// when both are equal, the same either way round, and at equal frequencies
// 2√(ζᵢζₙ)/(ζᵢ + ζₙ), below 1: two equal modes damped differently drift apart.
TEST(CqcCorrelation, DerKiureghianWithEachModesOwnDamping)
{
    for (const double ratio : {0.1, 0.5, 0.8, 0.95, 1.0, 1.3, 4.0})
        for (const double damping : {0.0, 0.02, 0.05, 0.2}) {
            EXPECT_DOUBLE_EQ(response::cqcCorrelation(ratio, damping, damping), response::cqcCorrelation(ratio, damping))
                << ratio << " " << damping;
            for (const double other : {0.01, 0.05, 0.1})
                EXPECT_NEAR(response::cqcCorrelation(ratio, damping, other),
                            response::cqcCorrelation(1.0 / ratio, other, damping), 1e-14)
                    << ratio << " " << damping << " " << other;
        }
    EXPECT_NEAR(response::cqcCorrelation(1.0, 0.02, 0.08), 2 * std::sqrt(0.02 * 0.08) / 0.1, 1e-15);
    // β = 0.5, ζᵢ = 0.02, ζₙ = 0.05: 8·√0.001·(0.01 + 0.05)·0.5^1.5 / (0.75² + 4·0.001·0.5·1.25 + 4·0.0029·0.25)
    EXPECT_NEAR(response::cqcCorrelation(0.5, 0.02, 0.05),
                8 * std::sqrt(0.001) * 0.06 * std::pow(0.5, 1.5) / (0.5625 + 0.0025 + 0.0029), 1e-15);
}

struct CombinationCase {
    std::vector<double> peaks, periods;
    double cqc;
};

class Combination : public ::testing::TestWithParam<CombinationCase> {};

TEST_P(Combination, CqcAgainstSrssAndAbsoluteSum)
{
    const CombinationCase c = GetParam();
    EXPECT_NEAR(response::combineCqc(c.peaks, c.periods, 0.05), c.cqc, 1e-3 * c.cqc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Combination,
    ::testing::Values(
        // Periods a decade apart: CQC is SRSS, sqrt(9 + 16 + 144) = 13.
        CombinationCase{{3.0, -4.0, 12.0}, {2.0, 0.2, 0.02}, 13.0},
        // Identical periods (ρ = 1): the signed sum, whatever the signs.
        CombinationCase{{3.0, 4.0, 12.0}, {0.5, 0.5, 0.5}, 19.0},
        CombinationCase{{3.0, -4.0, 12.0}, {0.5, 0.5, 0.5}, 11.0}));

TEST(Combination, SrssIsTheRootOfTheSumOfSquares)
{
    const std::vector<double> peaks = {3.0, -4.0, 12.0};
    EXPECT_DOUBLE_EQ(response::combineSrss(peaks), 13.0);
}

TEST(Combination, CqcRefusesPeaksWithoutTheirPeriods)
{
    const std::vector<double> peaks = {1.0, 2.0}, periods = {1.0};
    EXPECT_THROW(response::combineCqc(peaks, periods, 0.05), platform::AppError);
}

// A calculation of the program's example building under GM1.TXT × 1000,
// integrated long enough for the free vibration after the record.
analysis::Calculation exampleCalculation(const std::vector<std::string>& masses,
                                         const std::vector<std::string>& stiffnesses)
{
    analysis::Calculation calculation;
    calculation.model = analysis::readModel(masses, stiffnesses, static_cast<int>(masses.size()));
    calculation.record = files::loadRecord(MDOF_SOURCE_DIR "/examples/GM1.TXT", analysis::readNumber("1000", "multiplier"), analysis::readNumber("0.02", "time step"));
    calculation.settings = analysis::readSettings("0.05", "2200", "0.02");
    platform::SilentNotifier silent;
    calculation.solution = analysis::solveModes(calculation.model, silent);
    return calculation;
}

// The largest |Σₖ φᵢₖ qₖ(t)| of story i over the integrated steps.
double timeHistoryPeak(const analysis::Calculation& calculation, const analysis::Matrix& modes, int story)
{
    const int N = calculation.solution.storyCount;
    double peak = 0.0;
    for (int s = 1; s <= calculation.settings.steps; ++s) {
        double u = 0.0;
        for (int k = 1; k <= N; ++k)
            u += calculation.solution.phi[N + 1 - story][k] * modes[k][s];
        peak = std::max(peak, std::fabs(u));
    }
    return peak;
}

struct BuildingCase {
    const char* name;
    std::vector<std::string> masses, stiffnesses;
    double tolerance; // of the roof peak, relative
};

std::ostream& operator<<(std::ostream& out, const BuildingCase& c)
{
    return out << c.name;
}

class FirstModeDominated : public ::testing::TestWithParam<BuildingCase> {};

// With one mode carrying nearly all the response, the combined modal peaks
// are the time history's peak: the example building's roof within 3 %
// (−1.8 % SRSS, −2.0 % CQC), a building with a soft first story almost exactly.
TEST_P(FirstModeDominated, RoofPeakMatchesTheTimeHistory)
{
    const BuildingCase c = GetParam();
    const analysis::Calculation calculation = exampleCalculation(c.masses, c.stiffnesses);
    const int N = calculation.model.storyCount;
    const double roof = timeHistoryPeak(calculation, testing_support::integratedModes(calculation), N);

    const std::vector<response::StoryRsa> stories = response::responseSpectrumAnalysis(calculation);
    ASSERT_EQ(stories.size(), static_cast<std::size_t>(N));
    EXPECT_EQ(stories.back().story, N);
    EXPECT_NEAR(stories.back().displacementSrss, roof, c.tolerance * roof) << c.name;
    EXPECT_NEAR(stories.back().displacementCqc, roof, c.tolerance * roof) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstModeDominated,
    ::testing::Values(BuildingCase{"example", {"3", "2", "2", "1"}, {"3200", "2400", "1600", "800"}, 0.03},
                      BuildingCase{"stiff upper stories", {"3", "2", "2", "1"}, {"800", "32000", "32000", "32000"},
                                   // the upper stories ride on the first as one block: one mode is all there is;
                                   // the spectrum's peak lies between samples, the history's on one
                                   5e-4}));

// Drift is the difference of adjacent displacements mode by mode, and a
// story's shear is its stiffness times its drift, so both combinations of
// shear are the combinations of drift scaled by the story stiffness.
TEST(ResponseSpectrumAnalysis, StoryQuantitiesFollowFromTheModalDisplacements)
{
    const analysis::Calculation calculation =
        exampleCalculation({"3", "2", "2", "1"}, {"3200", "2400", "1600", "800"});
    const std::vector<response::StoryRsa> stories = response::responseSpectrumAnalysis(calculation);
    ASSERT_EQ(stories.size(), 4u);
    EXPECT_DOUBLE_EQ(stories[0].driftSrss, stories[0].displacementSrss);
    EXPECT_DOUBLE_EQ(stories[0].driftCqc, stories[0].displacementCqc);
    for (int i = 1; i <= 4; ++i) {
        const response::StoryRsa& story = stories[static_cast<std::size_t>(i) - 1];
        EXPECT_EQ(story.story, i);
        const double k = calculation.model.stiffness[i];
        EXPECT_NEAR(story.shearSrss, k * story.driftSrss, 1e-12 * story.shearSrss) << i;
        EXPECT_NEAR(story.shearCqc, k * story.driftCqc, 1e-12 * story.shearCqc) << i;
    }
    // Displacements grow up the building.
    for (std::size_t i = 1; i < stories.size(); ++i)
        EXPECT_GT(stories[i].displacementSrss, stories[i - 1].displacementSrss) << i;
}

// Each mode's Sd at its own ratio, and CQC with those ratios: the same as
// combining by hand the spectra taken one ratio at a time.
TEST(ResponseSpectrumAnalysis, EachModeAtItsOwnDamping)
{
    analysis::Calculation calculation = exampleCalculation({"3", "2", "2", "1"}, {"3200", "2400", "1600", "800"});
    calculation.settings.modal = analysis::parseModeDamping("0.02,0.05,0.1", "--mode-damping");
    const std::vector<double> ratios{0.0, 0.02, 0.05, 0.1, 0.1};
    ASSERT_EQ(analysis::modeDampingRatios(calculation), ratios);
    std::vector<double> sd(5, 0.0), periods, dampings;
    for (int n = 1; n <= 4; ++n) {
        const double period = calculation.solution.shapes.periods[n];
        sd[n] = response::responseSpectrum(calculation.record.samples, calculation.record.timeStep, ratios[n],
                                           std::vector<double>{period})[0]
                    .sd;
        periods.push_back(period);
        dampings.push_back(ratios[n]);
    }
    const std::vector<response::StoryRsa> stories = response::responseSpectrumAnalysis(calculation);
    // The roof: Γₙφₙ(top)·Sdₙ combined by hand.
    std::vector<double> roof;
    for (int n = 1; n <= 4; ++n)
        roof.push_back(calculation.solution.participation[n] * calculation.solution.phi[1][n] * sd[n]);
    EXPECT_NEAR(stories[3].displacementCqc, response::combineCqc(roof, periods, dampings), 1e-12 * stories[3].displacementCqc);
    EXPECT_NEAR(stories[3].displacementSrss, response::combineSrss(roof), 1e-12 * stories[3].displacementSrss);
    // Against the same building at one ratio: the lightly damped first mode makes more of the roof.
    calculation.settings.modal = {};
    const std::vector<response::StoryRsa> uniform = response::responseSpectrumAnalysis(calculation);
    EXPECT_GT(stories[3].displacementSrss, uniform[3].displacementSrss);
}

TEST(ResponseSpectrumAnalysis, CsvHasTheHeaderAndOneLinePerStory)
{
    const std::vector<response::StoryRsa> stories = {{1, 1.5, 1.25, 1.5, 1.25, 4800, 4000}, {2, 3, 2.5, 2, 1.5, 0.5, 0.25}};
    EXPECT_EQ(files::rsaCsv(stories),
              "story,displacement_srss,displacement_cqc,drift_srss,drift_cqc,shear_srss,shear_cqc\n"
              "1,1.5,1.25,1.5,1.25,4800,4000\n2,3,2.5,2,1.5,0.5,0.25\n");
}

} // namespace
