// Records made to fit a design spectrum: artificial motions and matched ones,
// judged by the program's own spectrum and by an independent integration.
#include "studies/record_maker.h"

#include "platform/errors.h"
#include "response/record_measures.h"
#include "response/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using studies::MadeRecord;

// Makes artificial records and matches a given motion to code spectra, then measures the results
// again instead of relying on the fits flag alone. A request built by asked() goes to the maker,
// and the record that comes back passes through expectFits and expectAtRest, or through a separate
// step-by-step integration. The matching tests start from one synthetic motion that is already at
// rest at its end. Refusals are tested by spoiling one input at a time and looking for the
// message.
struct Target {
    const char* name;
    const char* spectrum;
};

// Other tests pick these by index, and ArtificialPeak expects a different number for each, so the
// order matters. The names become test name suffixes, which allow letters, digits and underscores
// only.
const Target kTargets[] = {
    {"GB50011", "gb50011:intensity=8,level=frequent,site=II,group=1"},
    {"ASCE7", "asce7:sds=1.0,sd1=0.6,tl=8"},
    {"EC8", "ec8:ag=0.25,ground=C,type=1"},
};

// The envelope is derived from the duration here, so a test that changes the duration afterwards
// keeps the old envelope.
studies::ArtificialAsked asked(const char* spectrum, std::uint64_t seed, double duration = 40.0)
{
    studies::ArtificialAsked a;
    a.target = response::parseDesignSpectrum(spectrum, 0.05);
    a.duration = duration;
    a.timeStep = 0.01;
    a.envelope = studies::defaultEnvelope(duration);
    a.seed = seed;
    return a;
}

// Moves each sample up one place, so a[0] lands in g[1] and g[0] is zero. This is the layout
// handed to responseSpectrum and recordMeasures; groundDisplacement and straightforwardSa get the
// samples unshifted.
std::vector<double> withSlotZero(const std::vector<double>& a)
{
    std::vector<double> g(a.size() + 1);
    std::copy(a.begin(), a.end(), g.begin() + 1);
    return g;
}

// Every ordinate at 300 periods over the range, by the program's spectrum,
// within ±10 % of the target.
void expectFits(const MadeRecord& made, const response::DesignSpectrum& target)
{
    const auto periods = response::periodsEvenInLog(made.range.first, made.range.second, 300);
    const auto points = response::responseSpectrum(withSlotZero(made.acceleration), made.timeStep, target.damping,
                                                   periods);
    for (const auto& point : points) {
        // The target has no ordinate beyond its longest period, so the dereference relies on the
        // record's range ending within the spectrum.
        const double ratio = point.sa / *target.sa(point.period);
        EXPECT_NEAR(ratio, 1.0, 0.10) << "at " << point.period << " s";
    }
}

// At rest at the end: the final velocity and displacement of the record,
// linear between samples from rest, under 1e-6 of their peaks.
void expectAtRest(const MadeRecord& made)
{
    const auto measures = response::recordMeasures(withSlotZero(made.acceleration), made.timeStep);
    double velocity = 0.0;
    // The trapezoid sum is exact for an acceleration that is linear between samples, so what is
    // left at the end belongs to the record and not to the integration.
    for (std::size_t i = 1; i < made.acceleration.size(); ++i)
        velocity += made.timeStep * (made.acceleration[i - 1] + made.acceleration[i]) / 2.0;
    const double displacement = studies::groundDisplacement(made.acceleration, made.timeStep).back();
    EXPECT_LT(std::abs(velocity), 1e-6 * measures.pgv);
    EXPECT_LT(std::abs(displacement), 1e-6 * measures.pgd);
}

class ArtificialRecord : public testing::TestWithParam<Target> {};

TEST_P(ArtificialRecord, FitsTheSpectrumWithTheCodesPeakAndEndsAtRest)
{
    for (std::uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto a = asked(GetParam().spectrum, seed);
        const MadeRecord made = studies::makeArtificial(a, 1);
        EXPECT_TRUE(made.fits) << made.lowestRatio << " .. " << made.highestRatio;
        expectFits(made, a.target);
        EXPECT_NEAR(made.peak, studies::artificialPeak(a.target), 1e-9);
        expectAtRest(made);
        EXPECT_GE(made.effectiveDuration, a.envelope.strong);
        // Compared without a tolerance: the acceleration has to be the whole billionths of g
        // divided by 1e9, so the spectrum above was judged on the rounded samples and not on finer
        // ones.
        for (std::size_t i = 0; i < made.acceleration.size(); ++i)
            ASSERT_EQ(made.acceleration[i], static_cast<double>(made.nanoG[i]) / 1e9);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, ArtificialRecord, testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArtificialPeak, IsTheCodesTimeHistoryPeakOrTheZeroPeriodOrdinate)
{
    // GB 50011 Table 5.1.2-2: 70 cm/s² at intensity 8 for frequent earthquakes.
    EXPECT_NEAR(studies::artificialPeak(response::parseDesignSpectrum(kTargets[0].spectrum, 0.05)), 0.70 / 9.80665,
                1e-12);
    // ASCE 7 starts its spectrum at 0.4 SDS at zero period, here 0.4 × 1.0.
    EXPECT_NEAR(studies::artificialPeak(response::parseDesignSpectrum(kTargets[1].spectrum, 0.05)), 0.4, 1e-12);
    // EN 1998-1: ag·S, S = 1.15 for ground C, type 1.
    EXPECT_NEAR(studies::artificialPeak(response::parseDesignSpectrum(kTargets[2].spectrum, 0.05)), 0.25 * 1.15,
                1e-12);
}

// Sa of a linear oscillator by the average-acceleration method on steps a
// fortieth of the record's, the ground linear between samples, followed one
// period past the record: nothing shared with the program's exact steps.
double straightforwardSa(const std::vector<double>& ground, double timeStep, double period, double damping)
{
    const double omega = 2.0 * std::numbers::pi / period;
    const int sub = 40;
    const double h = timeStep / sub;
    const double k = omega * omega, c = 2.0 * damping * omega;
    // The stiffness of the implicit step for a unit mass. It stays constant because the oscillator
    // is linear and h is fixed, so each step needs one division and no iteration.
    const double effective = k + 2.0 * c / h + 4.0 / (h * h);
    // The oscillator starts at rest, so equilibrium at the first instant gives it minus the ground
    // acceleration.
    double x = 0, v = 0, acc = -ground[0], peak = 0;
    // The largest displacement can come after the shaking stops, and one more period of free
    // vibration covers a swing to each side. A 6 s period at 0.01 s adds about 600 steps.
    const std::size_t after = static_cast<std::size_t>(std::ceil(period / timeStep));
    for (std::size_t i = 0; i + 1 < ground.size() + after; ++i) {
        // Past the last sample the ground is zero, so the step that leaves the record runs
        // linearly from its last value down to zero.
        const double g0 = i < ground.size() ? ground[i] : 0.0;
        const double g1 = i + 1 < ground.size() ? ground[i + 1] : 0.0;
        for (int s = 1; s <= sub; ++s) {
            const double load = -(g0 + (g1 - g0) * s / sub);
            const double rhs = load + (4.0 / (h * h)) * x + (4.0 / h) * v + acc + c * ((2.0 / h) * x + v);
            const double next = rhs / effective;
            // The new velocity and acceleration both need the old x and v, so those two are
            // overwritten only after both are computed.
            const double nextV = 2.0 * (next - x) / h - v;
            acc = 4.0 * (next - x) / (h * h) - 4.0 * v / h - acc;
            x = next;
            v = nextV;
            peak = std::max(peak, std::abs(x));
        }
    }
    // The pseudo-acceleration, ω² times the peak relative displacement, in the unit of the ground
    // samples.
    return omega * omega * peak;
}

TEST(ArtificialRecordAgainstIndependentIntegration, FitsWithinTenPercent)
{
    const auto a = asked(kTargets[0].spectrum, 7, 30.0);
    const MadeRecord made = studies::makeArtificial(a, 1);
    // Far fewer periods than in expectFits, since each one costs about 120,000 small steps: 3000
    // intervals of the 30 s record times 40.
    const auto periods = response::periodsEvenInLog(made.range.first, made.range.second, 25);
    const auto exact = response::responseSpectrum(withSlotZero(made.acceleration), made.timeStep, 0.05, periods);
    for (std::size_t j = 0; j < periods.size(); ++j) {
        const double sa = straightforwardSa(made.acceleration, made.timeStep, periods[j], 0.05);
        EXPECT_NEAR(sa / *a.target.sa(periods[j]), 1.0, 0.10) << "at " << periods[j] << " s";
        // Much tighter than the fit to the target: the two integrations solve the same oscillator
        // and may differ only by the error of the small steps.
        EXPECT_NEAR(sa / exact[j].sa, 1.0, 0.005) << "at " << periods[j] << " s";
    }
}

TEST(ArtificialRecordSet, OneSeedGivesTheSameSamplesOnAnyNumberOfThreads)
{
    const auto a = asked(kTargets[2].spectrum, 42, 20.0);
    const auto one = studies::makeArtificialSet(a, 3, 1);
    const auto two = studies::makeArtificialSet(a, 3, 2);
    ASSERT_EQ(one.size(), 3u);
    for (std::size_t r = 0; r < one.size(); ++r)
        EXPECT_EQ(one[r].nanoG, two[r].nanoG) << "record " << r + 1;
    // The second argument is the record's number counted from 1, so number 2 made alone equals
    // one[1] of the set. A record depends on the seed and its number, not on the records made
    // before it.
    EXPECT_EQ(studies::makeArtificial(a, 2).nanoG, one[1].nanoG);
    EXPECT_NE(one[0].nanoG, one[1].nanoG);
    auto other = a;
    other.seed = 43;
    EXPECT_NE(studies::makeArtificial(other, 1).nanoG, one[0].nanoG);
}

TEST(ArtificialRecord, RefusesWhatCannotBeMade)
{
    struct Case {
        const char* what;
        std::function<void(studies::ArtificialAsked&)> change;
        const char* message;
    };
    // Each change spoils a request that is otherwise accepted. The 2 s duration also leaves the 40
    // s envelope too long, yet the duration has to be the one named. NaN fails every ordered
    // comparison, so a test for "below 5 or above 600" would miss it. The envelope 10 + 30 + 10
    // makes 50 s against 40 s.
    const Case cases[] = {
        {"time step too long", [](auto& a) { a.timeStep = 0.03; }, "too long to fit the spectrum at 0.05 s"},
        {"time step zero", [](auto& a) { a.timeStep = 0.0; }, "is not at least 0.001 s"},
        {"too short", [](auto& a) { a.duration = 2.0; }, "is not between 5 s and 600 s"},
        {"not a number", [](auto& a) { a.duration = std::nan(""); }, "is not between 5 s and 600 s"},
        {"envelope longer than the record", [](auto& a) { a.envelope = {10, 30, 10}; }, "at most the duration"},
        {"envelope without a strong phase", [](auto& a) { a.envelope = {5, 0, 10}; }, "three positive times"},
    };
    for (const Case& c : cases) {
        auto a = asked(kTargets[0].spectrum, 1);
        c.change(a);
        try {
            studies::makeArtificial(a, 1);
            ADD_FAILURE() << c.what << ": made";
        } catch (const platform::AppError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    EXPECT_THROW(studies::makeArtificialSet(asked(kTargets[0].spectrum, 1), 0, 1), platform::AppError);
}

// An El Centro-like motion: firm-soil filtered noise (Kanai–Tajimi, 15 rad/s
// ground, 60 % damping, the Clough–Penzien filter taking the long periods
// out) under an envelope rising in 2 s and decaying after 12 s, 40 s at
// 0.01 s, peak 0.35 g, at rest at its end.
std::vector<double> elCentroLike()
{
    // A fixed seed gives the same motion on each run. The standard fixes the engine's numbers but
    // not the distribution's, so another standard library may give other phases.
    std::mt19937_64 random(19400518);
    std::uniform_real_distribution<double> uniform(0.0, 2.0 * std::numbers::pi);
    const double dt = 0.01;
    // 40 s at 0.01 s with both ends included; the 40.0 in the correction below has to agree with
    // it.
    const int count = 4001;
    std::vector<double> a(count, 0.0);
    // Steps of 0.025 Hz make the sum repeat after 1 / 0.025 = 40 s, so no part of the motion
    // recurs within the record.
    for (double f = 0.1; f < 20.0; f += 0.025) {
        const double w = 2.0 * std::numbers::pi * f, wg = 15.0, zg = 0.6, wf = 1.5, zf = 0.6;
        const double r = (w / wg) * (w / wg), rf = (w / wf) * (w / wf);
        const double kt = (1 + 4 * zg * zg * r) / ((1 - r) * (1 - r) + 4 * zg * zg * r);
        const double cp = rf * rf / ((1 - rf) * (1 - rf) + 4 * zf * zf * rf);
        // Both filters act on power, so the amplitude is the square root of their product. At 0.1
        // Hz the second factor is about 0.03, which holds back the long periods.
        const double amplitude = std::sqrt(kt * cp);
        const double phase = uniform(random);
        for (int i = 0; i < count; ++i)
            a[i] += amplitude * std::cos(w * i * dt + phase);
    }
    for (int i = 0; i < count; ++i) {
        const double t = i * dt;
        // The pieces meet at 1 at both 2 s and 12 s, so the envelope has no jump. At 1 s it is
        // 0.25, and at 40 s it has decayed to about 0.004.
        a[i] *= t < 2.0 ? (t / 2.0) * (t / 2.0) : t < 12.0 ? 1.0 : std::exp(-0.2 * (t - 12.0));
    }
    // At rest at the end: less (b0 + b1·t)·t·(T − t), b0 and b1 such that
    // the final velocity and displacement are zero.
    auto ends = [&](const std::vector<double>& x) {
        double velocity = 0;
        for (int i = 1; i < count; ++i)
            velocity += dt * (x[i - 1] + x[i]) / 2.0;
        return std::pair(velocity, studies::groundDisplacement(x, dt).back());
    };
    std::vector<double> f0(count), f1(count);
    for (int i = 0; i < count; ++i) {
        const double t = i * dt;
        // Both correction shapes are zero at the start and at 40 s, so subtracting them leaves the
        // first and last samples as they were.
        f0[i] = t * (40.0 - t);
        f1[i] = f0[i] * t;
    }
    const auto [v, d] = ends(a);
    const auto [v0, d0] = ends(f0);
    const auto [v1, d1] = ends(f1);
    // Final velocity and displacement are linear in the acceleration, so b0 and b1 solve two
    // equations: b0·v0 + b1·v1 = v and b0·d0 + b1·d1 = d, here by Cramer's rule.
    const double det = v0 * d1 - v1 * d0;
    const double b0 = (v * d1 - v1 * d) / det, b1 = (v0 * d - v * d0) / det;
    for (int i = 0; i < count; ++i)
        a[i] -= b0 * f0[i] + b1 * f1[i];
    double peak = 0;
    for (double x : a)
        peak = std::max(peak, std::abs(x));
    // Scaled last: a factor keeps a zero final velocity and displacement at zero, whereas the
    // correction would shift a peak already set to 0.35.
    for (double& x : a)
        x *= 0.35 / peak;
    return a;
}

TEST(MatchedRecord, FitsTheRangeAndKeepsTheMotionsCharacter)
{
    const auto original = elCentroLike();
    studies::MatchAsked ask;
    ask.target = response::parseDesignSpectrum(kTargets[0].spectrum, 0.05);
    const MadeRecord made = studies::matchRecord(original, 0.01, ask);
    // No range was asked for, so this is the default, ending at the spectrum's longest period of 6
    // s.
    EXPECT_EQ(made.range, (std::pair<double, double>(0.05, 6.0)));
    EXPECT_TRUE(made.fits) << made.lowestRatio << " .. " << made.highestRatio << " worst at " << made.worstPeriod;
    expectFits(made, ask.target);
    expectAtRest(made);
    EXPECT_GT(made.displacementCorrelation, 0.8);
    EXPECT_GT(made.scaleFactor, 0.0);
    RecordProperty("displacement_correlation", std::to_string(made.displacementCorrelation));
    std::printf("matched displacement correlates %.3f with the scaled original's (scaled by %.4f first)\n",
                made.displacementCorrelation, made.scaleFactor);

    // Over a narrower range less is changed: more of the displacement history is left.
    ask.range = {0.2, 2.0};
    const MadeRecord narrow = studies::matchRecord(original, 0.01, ask);
    EXPECT_GT(narrow.displacementCorrelation, made.displacementCorrelation);
}

TEST(MatchedRecord, RefusesARecordItCannotMatch)
{
    studies::MatchAsked ask;
    ask.target = response::parseDesignSpectrum(kTargets[0].spectrum, 0.05);
    const auto original = elCentroLike();
    struct Case {
        const char* what;
        std::vector<double> record;
        double timeStep;
        std::pair<double, double> range;
        const char* message;
    };
    // An empty range stands for the default one. The short record is 1001 samples, or 10 s, which
    // is less than twice the 6 s where that range ends.
    const Case cases[] = {
        {"no motion", std::vector<double>(4001, 0.0), 0.01, {}, "no motion to match"},
        {"too short", std::vector<double>(original.begin(), original.begin() + 1001), 0.01, {}, "needs at least twice"},
        {"coarse", original, 0.04, {}, "too long to match at 0.05 s"},
        {"range reversed", original, 0.01, {2.0, 0.5}, "shortest first"},
        {"beyond the spectrum", original, 0.01, {0.1, 8.0}, "beyond the design spectrum's longest period 6 s"},
    };
    for (const Case& c : cases) {
        // The request is shared between cases, so the range is set each time and none carries over
        // from the case before.
        ask.range = c.range;
        try {
            studies::matchRecord(c.record, c.timeStep, ask);
            ADD_FAILURE() << c.what << ": matched";
        } catch (const platform::AppError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

} // namespace
