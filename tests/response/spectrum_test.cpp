// The response spectrum against closed forms of the single-storey oscillator.
#include "response/spectrum.h"
#include "files/response_csv.h"

#include "numerics/numerics.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// Line `index` of a CSV text (0 is the header), with its '\n'.
std::string csvLine(const std::string& csv, int index)
{
    std::size_t at = 0;
    for (int line = 0; line < index; ++line)
        at = csv.find('\n', at) + 1;
    return csv.substr(at, csv.find('\n', at) + 1 - at);
}

// ω as every oscillator of the program is integrated with it.
// A spectrum's oscillators run at 2π / T at full precision.
double omegaOf(double period)
{
    return 2.0 * std::numbers::pi / period;
}

// samples[1..count] of a constant acceleration from t = 0.
std::vector<double> constantRecord(double acceleration, int count)
{
    std::vector<double> samples(static_cast<std::size_t>(count) + 1, acceleration);
    samples[0] = 0.0;
    return samples;
}

// One full sine of acceleration, amplitude A and duration Tp, then the ground
// at rest for `restSamples`. The ground velocity A·Tp/2π·(1 − cos 2πt/Tp) is
// back to zero at Tp, where the ground displacement A·Tp/2π·(t − Tp/2π·sin 2πt/Tp)
// peaks at A·Tp²/2π and stays.
std::vector<double> sinePulse(double amplitude, double duration, double timeStep, int restSamples = 0)
{
    const int pulseSteps = static_cast<int>(std::lround(duration / timeStep));
    std::vector<double> samples(static_cast<std::size_t>(pulseSteps + 1 + restSamples) + 1, 0.0);
    for (int i = 1; i <= pulseSteps + 1; ++i)
        samples[i] = amplitude * std::sin(2.0 * std::numbers::pi * (i - 1) * timeStep / duration);
    return samples;
}

struct StepCase {
    double period, damping, acceleration;
};

std::ostream& operator<<(std::ostream& out, const StepCase& c)
{
    return out << "T=" << c.period << " damping=" << c.damping << " a=" << c.acceleration;
}

class ConstantGroundAcceleration : public ::testing::TestWithParam<StepCase> {};

// x'' + 2ζωx' + ω²x = −a from rest: the first peak is a/ω²·(1 + exp(−ζπ/√(1−ζ²))),
// 2a/ω² without damping; Sv and Sa are ω and ω² times it with ω = 2π/T. The record lasts one period, so the oscillator ends
// near rest and the free vibration after it stays below the first peak.
TEST_P(ConstantGroundAcceleration, PeakIsTheStepResponseClosedForm)
{
    const StepCase c = GetParam();
    const double dt = c.period / 2000.0;
    const std::vector<double> record = constantRecord(c.acceleration, 2001);
    const double period[] = {c.period};
    const auto points = response::responseSpectrum(record, dt, c.damping, period, 1);
    ASSERT_EQ(points.size(), 1u);
    const double omega = omegaOf(c.period);
    const double expected = std::fabs(c.acceleration) / (omega * omega) *
                            (1.0 + std::exp(-c.damping * std::numbers::pi / std::sqrt(1.0 - c.damping * c.damping)));
    EXPECT_NEAR(points[0].sd, expected, 1e-5 * expected);
    EXPECT_DOUBLE_EQ(points[0].period, c.period);
    EXPECT_DOUBLE_EQ(points[0].sv, omega * points[0].sd);
    EXPECT_DOUBLE_EQ(points[0].sa, omega * omega * points[0].sd);

    // The total acceleration ẍ + a = a·(1 − e^(−ζωt)(cos ω_D t − ζω/ω_D sin ω_D t)),
    // its peak found on a grid ten times finer than the record's.
    const double omegaD = omega * std::sqrt(1.0 - c.damping * c.damping);
    double absolutePeak = 0.0;
    for (int i = 0; i <= 20000; ++i) {
        const double t = c.period * i / 20000.0;
        const double decay = std::exp(-c.damping * omega * t);
        absolutePeak = std::max(absolutePeak, std::fabs(c.acceleration * (1.0 - decay * (std::cos(omegaD * t) -
                                                                                    c.damping * omega / omegaD *
                                                                                        std::sin(omegaD * t)))));
    }
    EXPECT_NEAR(points[0].absoluteAcceleration, absolutePeak, 1e-5 * absolutePeak);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstantGroundAcceleration,
                         ::testing::Values(StepCase{1.0, 0.0, 1000.0}, StepCase{0.1, 0.0, -250.0},
                                           StepCase{3.0, 0.0, 9810.0}, StepCase{1.0, 0.05, 1000.0},
                                           StepCase{0.5, 0.2, 1000.0}));

// Without damping ẍ + a_g = −ω²x, so the peak absolute acceleration is Sa;
// with damping the two differ by the damping force and Sa is the smaller at
// short periods only up to it.
TEST(ResponseSpectrum, UndampedAbsoluteAccelerationIsPseudoAcceleration)
{
    const std::vector<double> record = sinePulse(2000.0, 0.7, 0.01, 300);
    const double periods[] = {0.05, 0.3, 1.0, 4.0};
    for (const auto& point : response::responseSpectrum(record, 0.01, 0.0, periods, 1))
        EXPECT_NEAR(point.absoluteAcceleration, point.sa, 1e-10 * point.sa) << point.period;
}

struct LimitCase {
    double period, damping;
};

std::ostream& operator<<(std::ostream& out, const LimitCase& c)
{
    return out << "T=" << c.period << " damping=" << c.damping;
}

class StiffOscillator : public ::testing::TestWithParam<LimitCase> {};

// A very stiff oscillator moves with the ground: its Sa and its peak absolute
// acceleration tend to the peak ground acceleration.
TEST_P(StiffOscillator, PseudoAccelerationTendsToPeakGroundAcceleration)
{
    const LimitCase c = GetParam();
    const double amplitude = 3000.0;
    const std::vector<double> record = sinePulse(amplitude, 1.0, 0.005, 100);
    const double period[] = {c.period};
    const auto point = response::responseSpectrum(record, 0.005, c.damping, period, 1).at(0);
    EXPECT_NEAR(point.sa, amplitude, 0.005 * amplitude);
    EXPECT_NEAR(point.absoluteAcceleration, amplitude, 0.005 * amplitude);
}

INSTANTIATE_TEST_SUITE_P(Cases, StiffOscillator,
                         ::testing::Values(LimitCase{0.01, 0.05}, LimitCase{0.02, 0.02}, LimitCase{0.02, 0.1}));

class FlexibleOscillator : public ::testing::TestWithParam<LimitCase> {};

// A very flexible oscillator's mass stays where it was: its relative
// displacement tends to the peak ground displacement A·Tp²/2π.
TEST_P(FlexibleOscillator, DisplacementTendsToPeakGroundDisplacement)
{
    const LimitCase c = GetParam();
    const double amplitude = 1000.0, duration = 1.0;
    const std::vector<double> record = sinePulse(amplitude, duration, 0.005);
    const double period[] = {c.period};
    const auto point = response::responseSpectrum(record, 0.005, c.damping, period, 1).at(0);
    const double groundDisplacement = amplitude * duration * duration / (2.0 * std::numbers::pi);
    EXPECT_NEAR(point.sd, groundDisplacement, 0.01 * groundDisplacement);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlexibleOscillator,
                         ::testing::Values(LimitCase{100.0, 0.0}, LimitCase{200.0, 0.05}));

// The peak of a long-period oscillator comes after a short record ends; the
// free vibration after the record must find it, as a record padded with the
// ground at rest for two periods does.
TEST(ResponseSpectrum, FreeVibrationAfterTheRecordIsFollowed)
{
    const double dt = 0.01;
    const std::vector<double> shortRecord = sinePulse(1000.0, 0.2, dt);
    const std::vector<double> padded = sinePulse(1000.0, 0.2, dt, 800);
    const double periods[] = {2.0, 3.7, 4.0};
    const auto shortPoints = response::responseSpectrum(shortRecord, dt, 0.0, periods, 1);
    const auto paddedPoints = response::responseSpectrum(padded, dt, 0.0, periods, 1);
    for (std::size_t i = 0; i < std::size(periods); ++i)
        EXPECT_NEAR(shortPoints[i].sd, paddedPoints[i].sd, 1e-3 * paddedPoints[i].sd) << periods[i];
}

// Periods are integrated in blocks and shared among threads; neither may
// change a single bit of any point.
TEST(ResponseSpectrum, ThreadCountAndBlockingDoNotChangeTheBytes)
{
    std::vector<double> record(1501, 0.0);
    for (std::size_t i = 1; i < record.size(); ++i)
        record[i] = 2500.0 * std::sin(0.37 * i) * std::cos(0.011 * i * i);
    const std::vector<double> periods = response::defaultPeriods(std::vector<double>{0.42, 1.3});
    const std::string one = files::spectrumCsv(response::responseSpectrum(record, 0.01, 0.05, periods, 1));
    EXPECT_EQ(files::spectrumCsv(response::responseSpectrum(record, 0.01, 0.05, periods, 2)), one);
    EXPECT_EQ(files::spectrumCsv(response::responseSpectrum(record, 0.01, 0.05, periods, 3)), one);
    // A period integrated alone, in a block of its own, has the bits it had as
    // one of many.
    const double alone[] = {periods[57]};
    EXPECT_EQ(csvLine(files::spectrumCsv(response::responseSpectrum(record, 0.01, 0.05, alone, 1)), 1),
              csvLine(one, 58));
}

// The window's spectra run with a progress bar and 取消: the bar rises to
// the end without changing a bit, and a cancel stops the periods, on every
// thread count.
TEST(ResponseSpectrum, ProgressRisesToTheEndAndItsCancelStopsThePeriods)
{
    struct Watching final : analysis::Progress {
        std::vector<double> fractions;
        std::size_t cancelAt = 0; // 0: never
        void advance(double fraction) override
        {
            fractions.push_back(fraction);
            if (fractions.size() == cancelAt)
                throw analysis::Cancelled();
        }
    };
    std::vector<double> record(1501, 0.0);
    for (std::size_t i = 1; i < record.size(); ++i)
        record[i] = 2500.0 * std::sin(0.37 * i);
    const std::vector<double> periods = response::defaultPeriods();
    const std::string unwatched = files::spectrumCsv(response::responseSpectrum(record, 0.01, 0.05, periods, 1));
    for (const int threads : {1, 2}) {
        Watching watching;
        EXPECT_EQ(files::spectrumCsv(response::responseSpectrum(record, 0.01, 0.05, periods, threads, &watching)),
                  unwatched);
        ASSERT_GT(watching.fractions.size(), 10u) << threads;
        EXPECT_TRUE(std::is_sorted(watching.fractions.begin(), watching.fractions.end())) << threads;
        EXPECT_EQ(watching.fractions.back(), 1.0) << threads;

        Watching cancelling;
        cancelling.cancelAt = 3;
        EXPECT_THROW(response::responseSpectrum(record, 0.01, 0.05, periods, threads, &cancelling),
                     analysis::Cancelled);
        EXPECT_EQ(cancelling.fractions.size(), 3u) << threads;
    }
}

TEST(ResponseSpectrum, DefaultPeriodsAreLogSpacedFromTwoHundredthsToTenSeconds)
{
    const std::vector<double> periods = response::defaultPeriods();
    ASSERT_EQ(periods.size(), 200u);
    EXPECT_DOUBLE_EQ(periods.front(), 0.02);
    EXPECT_DOUBLE_EQ(periods.back(), 10.0);
    const double ratio = std::pow(500.0, 1.0 / 199.0);
    for (std::size_t i = 1; i < periods.size(); ++i)
        EXPECT_NEAR(periods[i] / periods[i - 1], ratio, 1e-12) << i;
}

struct MergeCase {
    std::vector<double> extra;
    std::size_t expectedCount;
};

class DefaultPeriodsMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(DefaultPeriodsMerge, ExtraPeriodsAreMergedSortedOnceEach)
{
    const MergeCase c = GetParam();
    const std::vector<double> periods = response::defaultPeriods(c.extra);
    EXPECT_EQ(periods.size(), c.expectedCount);
    EXPECT_TRUE(std::is_sorted(periods.begin(), periods.end()));
    EXPECT_EQ(std::adjacent_find(periods.begin(), periods.end()), periods.end());
    for (double period : c.extra) {
        if (period > 0.0 && std::isfinite(period)) {
            EXPECT_TRUE(std::binary_search(periods.begin(), periods.end(), period)) << period;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultPeriodsMerge,
    ::testing::Values(MergeCase{{}, 200}, MergeCase{{0.6311, 0.2201, 0.1489, 0.1074}, 204},
                      MergeCase{{12.5, 0.005}, 202},       // outside the grid's range
                      MergeCase{{0.02, 10.0, 0.7, 0.7}, 201}, // repeats of grid ends and of each other
                      MergeCase{{0.0, -1.0, std::nan("")}, 200}));

struct RefusalCase {
    double timeStep, damping, period;
};

class ResponseSpectrumRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ResponseSpectrumRefuses, InputsOutOfRange)
{
    const RefusalCase c = GetParam();
    const std::vector<double> record = constantRecord(1.0, 10);
    const double period[] = {c.period};
    EXPECT_THROW(response::responseSpectrum(record, c.timeStep, c.damping, period), platform::AppError);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResponseSpectrumRefuses,
                         ::testing::Values(RefusalCase{0.0, 0.05, 1.0}, RefusalCase{0.02, 1.0, 1.0},
                                           RefusalCase{0.02, -0.1, 1.0}, RefusalCase{0.02, 0.05, 0.0},
                                           // ω² overflows; the free vibration would need 5e9 steps
                                           RefusalCase{0.02, 0.05, 1e-160}, RefusalCase{0.02, 0.05, 1e8},
                                           // a tiny step would make ten seconds a hundred million steps
                                           RefusalCase{1e-7, 0.05, 10.0}));

// The message names the period it refuses.
TEST(ResponseSpectrum, RefusalNamesThePeriod)
{
    const std::vector<double> record = constantRecord(1.0, 10);
    const std::pair<double, const char*> cases[] = {{1e8, "the period 100000000 s"}, {1e-160, "the period 1e-160 s"}};
    for (const auto& [period, named] : cases) {
        const double periods[] = {period};
        try {
            response::responseSpectrum(record, 0.01, 0.05, periods);
            ADD_FAILURE() << period << " was not refused";
        } catch (const platform::AppError& error) {
            EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
        }
    }
}

// The record is linear between samples, and so is its oscillators' load: the
// peak between two samples counts. Against the same record sampled 2000
// times finer (linear in between, so the fine record is the same ground
// motion) and integrated by the exact step from rest, with a period of free
// vibration after it, every ordinate lies within 1e-5, about what the fine
// samples themselves miss of the peak between them at T = 0.01 s; the old
// samples alone were up to a fifth low at periods near the step.
TEST(ResponseSpectrum, PeaksBetweenSamplesMatchTheRecordSampledFiner)
{
    const double timeStep = 0.02;
    std::vector<double> record{0.0};
    for (int i = 0; i < 400; ++i) // a chirp whose frequencies pass the short periods
        record.push_back(std::sin(0.002 * i * i) * std::exp(-i / 300.0) * 1000.0 * (i % 7 == 3 ? -1.3 : 1.0));
    const int count = static_cast<int>(record.size()) - 1;
    for (const double damping : {0.0, 0.02, 0.05}) {
        for (const double period : {1.3 * timeStep, 0.01, 0.049, 0.098, 0.5}) {
            const int fine = 2000;
            const double fineStep = timeStep / fine;
            const int tail = static_cast<int>(std::ceil(period / fineStep)) + fine;
            std::vector<double> fineRecord{0.0};
            for (int i = 1; i < count; ++i)
                for (int k = 0; k < fine; ++k)
                    fineRecord.push_back(record[i] + (record[i + 1] - record[i]) * k / fine);
            fineRecord.push_back(record[count]);
            fineRecord.resize(fineRecord.size() + tail, 0.0);
            const int steps = static_cast<int>(fineRecord.size()) - 1;
            // The exact step at ω = 2π/T, as a spectrum's oscillators take it.
            const numerics::StepCoefficients step =
                numerics::stepCoefficients(numerics::exactOmega(period), damping, fineStep);
            double x = 0.0, v = 0.0, peak = 0.0;
            for (int s = 1; s <= steps; ++s) {
                step.advance(x, v, fineRecord[s - 1], fineRecord[s]);
                peak = std::max(peak, std::fabs(x));
            }

            const double periods[] = {period};
            const response::SpectrumPoint point = response::responseSpectrum(record, timeStep, damping, periods)[0];
            EXPECT_NEAR(point.sd, peak, 1e-5 * peak) << "T = " << period << ", damping " << damping;
        }
    }
}

// A few hundred samples of broadband ground motion: three sines under a
// decaying envelope and a pseudo-random part with bits of its own on every platform.
std::vector<double> broadbandRecord(int count)
{
    std::vector<double> samples{0.0};
    std::uint32_t state = 2463534242u;
    for (int i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double t = 0.01 * i, noise = state / 4294967296.0 - 0.5;
        samples.push_back(2000.0 * std::exp(-0.6 * t) *
                          (std::sin(9.0 * t) + 0.7 * std::sin(31.0 * t + 1.0) + 0.4 * std::sin(140.0 * t) + noise));
    }
    return samples;
}

// The largest |y| of a sequence of samples, the three samples around it
// fitted with a parabola: a peak between samples h apart is then missed by
// O((ωh)³) instead of (ωh)²/8.
class PeakOfSamples {
public:
    void add(double y)
    {
        y = std::fabs(y);
        if (awaitingAfter_) {
            after_ = y;
            awaitingAfter_ = false;
        }
        if (y > best_) {
            before_ = last_;
            best_ = y;
            awaitingAfter_ = true;
            interior_ = count_ > 0;
        }
        last_ = y;
        ++count_;
    }
    double peak() const
    {
        const double curvature = 2.0 * best_ - before_ - after_;
        if (!interior_ || awaitingAfter_ || !(curvature > 0.0))
            return best_;
        return best_ + (after_ - before_) * (after_ - before_) / (8.0 * curvature);
    }

private:
    double best_ = 0.0, before_ = 0.0, after_ = 0.0, last_ = 0.0;
    bool awaitingAfter_ = false, interior_ = false;
    long count_ = 0;
};

struct ContinuousPeaks {
    double displacement, acceleration;
};

// The oscillator's peaks under the record sampled `fine` times finer, linear
// in between (the same ground motion), from rest, then through the ramp to
// rest and more than a period of free vibration, by the exact step of the
// fine spacing.
ContinuousPeaks finelySampledPeaks(const std::vector<double>& record, double timeStep, double period,
                                   double damping, int fine)
{
    const numerics::StepCoefficients step = numerics::stepCoefficients(numerics::exactOmega(period), damping, timeStep / fine);
    const double omega = step.omega;
    const int count = static_cast<int>(record.size()) - 1;
    const int restSteps = static_cast<int>(std::ceil(period / timeStep)) + 1;
    PeakOfSamples displacement, acceleration;
    double x = 0.0, v = 0.0, previousLoad = record[1];
    displacement.add(0.0);
    acceleration.add(0.0);
    for (int i = 1; i < count + restSteps; ++i) {
        const double from = i <= count ? record[i] : 0.0, to = i + 1 <= count ? record[i + 1] : 0.0;
        for (int k = 1; k <= fine; ++k) {
            const double load = k == fine ? to : from + (to - from) * k / fine;
            step.advance(x, v, previousLoad, load);
            previousLoad = load;
            displacement.add(x);
            acceleration.add(2.0 * damping * omega * v + omega * omega * x);
        }
    }
    return {displacement.peak(), acceleration.peak()};
}

struct FineCase {
    double period, damping;
};

std::ostream& operator<<(std::ostream& out, const FineCase& c)
{
    return out << "T=" << c.period << " damping=" << c.damping;
}

class PeaksBetweenSamples : public ::testing::TestWithParam<FineCase> {};

constexpr double kFineCaseStep = 0.01; // s, the record's

// Within a step the response has a closed form, so the peak between samples
// is exact: against the record made 5,000 times finer, Sd and the peak
// absolute acceleration agree within 1e-6 from periods shorter than two
// steps (several turns in a step) to periods of hundreds of steps (the peak
// in the free vibration after the record).
TEST_P(PeaksBetweenSamples, MatchTheRecordMadeFiveThousandTimesFiner)
{
    const FineCase c = GetParam();
    const std::vector<double> record = broadbandRecord(250);
    const ContinuousPeaks reference = finelySampledPeaks(record, kFineCaseStep, c.period, c.damping, 5000);
    const double periods[] = {c.period};
    const response::SpectrumPoint point = response::responseSpectrum(record, kFineCaseStep, c.damping, periods, 1)[0];
    EXPECT_NEAR(point.sd, reference.displacement, 1e-6 * reference.displacement);
    EXPECT_NEAR(point.absoluteAcceleration, reference.acceleration, 1e-6 * reference.acceleration);
}

std::vector<FineCase> fineCases()
{
    std::vector<FineCase> cases;
    for (const double damping : {0.02, 0.05, 0.2})
        for (const double period : {1.3 * kFineCaseStep, 0.01, 0.1, 1.0, 5.0})
            cases.push_back({period, damping});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, PeaksBetweenSamples, ::testing::ValuesIn(fineCases()));

struct TwoTurnsCase {
    std::vector<double> record; // every 0.01 s
    double period, damping;
    const char* turning;
};

std::ostream& operator<<(std::ostream& out, const TwoTurnsCase& c)
{
    return out << c.turning << " T=" << c.period << " damping=" << c.damping;
}

class TwoTurnsInOneStep : public ::testing::TestWithParam<TwoTurnsCase> {};

// A rate can keep its sign at both ends of a step and still cross zero twice
// inside it, where its own rate changes sign: the peak at such a pair of
// turns is found, here the largest of the whole response (missed, Sd or the
// absolute acceleration was 0.4 % or 0.6 % low).
TEST_P(TwoTurnsInOneStep, PeakAtThePairIsFound)
{
    const TwoTurnsCase c = GetParam();
    const ContinuousPeaks reference = finelySampledPeaks(c.record, 0.01, c.period, c.damping, 5000);
    const double periods[] = {c.period};
    const response::SpectrumPoint point = response::responseSpectrum(c.record, 0.01, c.damping, periods, 1)[0];
    EXPECT_NEAR(point.sd, reference.displacement, 1e-6 * reference.displacement);
    EXPECT_NEAR(point.absoluteAcceleration, reference.acceleration, 1e-6 * reference.acceleration);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoTurnsInOneStep,
    ::testing::Values(TwoTurnsCase{{0, -2636, -621, -250, -2105, 2336, -4180, 4807, -3987, -3747}, 0.1282, 0.065,
                                   "displacement"},
                      TwoTurnsCase{{0, -146, 1245, 2882, -3793, -4747, 95, 3971, 255}, 0.2862, 0.0597,
                                   "absolute acceleration"}));

TEST(ResponseSpectrum, CsvHasTheHeaderAndOneShortestRoundTripLinePerPoint)
{
    const std::vector<response::SpectrumPoint> points = {{0.5, 1.25, 2.5, 3.75, 4.0}, {1.0, 0.1, 0.2, 0.3, 1e-300}};
    EXPECT_EQ(files::spectrumCsv(points),
              "period,sd,sv,sa,absolute_acceleration\n0.5,1.25,2.5,3.75,4\n1,0.1,0.2,0.3,1e-300\n");
}

} // namespace
