#include "studies/record_maker.h"
#include "response/design_code.h"

#include "numerics/fft.h"
#include "numerics/step_coefficients.h"
#include "platform/errors.h"
#include "response/record_measures.h"
#include "response/spectrum.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <exception>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>

namespace studies {

namespace {

using Complex = std::complex<double>;

// xoshiro256** 1.0, its state filled by SplitMix64: small, fast, and the
// same numbers from the same seed on any machine.
class RandomStream {
public:
    RandomStream(std::uint64_t seed, int number, int attempt)
    {
        std::uint64_t mix = seed ^ (0xD1B54A32D192ED03ULL * static_cast<std::uint64_t>(number)) ^
                            (0xA0761D6478BD642FULL * static_cast<std::uint64_t>(attempt));
        for (std::uint64_t& word : state_)
            word = splitMix(mix);
    }

    std::uint64_t next()
    {
        const std::uint64_t result = rotate(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotate(state_[3], 45);
        return result;
    }

    // Uniform in [-1, 1).
    double symmetric() { return static_cast<double>(next() >> 11) * 0x1.0p-52 - 1.0; }

    // e^{iφ} with φ uniform on the circle: a point drawn uniformly in the
    // unit disc, divided by its length; no sine or cosine of a library.
    Complex phase()
    {
        for (;;) {
            const double u = symmetric(), v = symmetric();
            const double r2 = u * u + v * v;
            if (r2 > 1e-6 && r2 <= 1.0)
                return Complex(u, v) / std::sqrt(r2);
        }
    }

private:
    static std::uint64_t rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static std::uint64_t splitMix(std::uint64_t& x)
    {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t state_[4] = {};
};

constexpr double kNanoG = 1e-9;
// The broad frequency-domain passes: at most kMostPasses over kFitPeriods
// periods, reaching kFitMargin beyond the range for an artificial record (so
// its ends fit too) and kMatchMargin for a matched one; they stop once every
// ordinate there is within kPassTolerance, which between the periods and on
// the samples' grid keeps well inside kFitTolerance.
constexpr int kMostPasses = 40;
constexpr int kFitPeriods = 160;
constexpr double kFitMargin = 1.15;
constexpr double kMatchMargin = 1.08;
constexpr double kPassTolerance = 0.04;
// The finer passes over the range alone, when the broad ones leave the
// measured fit short of the polish's tolerance.
constexpr int kMostFinePasses = 12;
constexpr int kFinePeriods = 240;
// The fit is measured at kCheckPeriods periods over the range, which the
// wavelets look at; the verdict on a made record reads its spectrum at
// kVerdictPeriods.
constexpr int kCheckPeriods = 400;
constexpr int kVerdictPeriods = 1000;
// The wavelets after the passes: at most so many rounds, each solved for at
// so many control periods, until every ordinate of the measured fit is this
// close. A matched record takes more and finer rounds: its own spectrum is
// rougher than a made one's.
struct Polish {
    int rounds;
    std::size_t controls;
    double tolerance;
};
constexpr Polish kArtificialPolish{10, 50, 0.08};
constexpr Polish kMatchedPolish{20, 100, 0.06};
// The ridge of the wavelets' least squares, relative to the mean diagonal.
constexpr double kRidge = 1e-3;
// A random stream whose record still misses gives way to the next stream of
// the same seed and number, at most this many times.
constexpr int kMostAttempts = 8;

// The target's ordinates at the fitting periods.
struct FitGrid {
    std::vector<double> periods, target;
};

FitGrid fitGrid(const response::DesignSpectrum& design, std::pair<double, double> range, double margin,
                int count = kFitPeriods)
{
    const double shortest = range.first / margin;
    const double longest = std::min(range.second * margin, design.longestPeriod());
    FitGrid grid;
    grid.periods = response::periodsEvenInLog(shortest, longest, count);
    for (double period : grid.periods)
        grid.target.push_back(design.sa(std::min(period, design.longestPeriod())).value_or(0.0));
    return grid;
}

// Sa in g of samples in g.
std::vector<double> spectrumOf(std::span<const double> acceleration, double timeStep, double damping,
                               const std::vector<double>& periods)
{
    std::vector<double> ground(acceleration.size() + 1);
    std::copy(acceleration.begin(), acceleration.end(), ground.begin() + 1);
    const auto points = response::responseSpectrum(ground, timeStep, damping, periods, 1);
    std::vector<double> sa;
    sa.reserve(points.size());
    for (const auto& point : points)
        sa.push_back(point.sa);
    return sa;
}

// The log of each frequency's correction: the log ratio of target to
// record, linear in ln T between the fitting periods; beyond the longest
// faded to nothing over an octave, and beyond the shortest either held at
// its value (an artificial record's content up to the sampling limit serves
// the short periods) or faded too (`fadeShort`: a recorded motion's own).
std::vector<double> logCorrections(const FitGrid& grid, const std::vector<double>& sa, int frequencyCount,
                                   double frequencyStep, bool fadeShort, bool smooth)
{
    std::vector<double> logRatio(grid.periods.size());
    for (std::size_t j = 0; j < logRatio.size(); ++j)
        logRatio[j] = sa[j] > 0.0 && grid.target[j] > 0.0 ? std::log(grid.target[j] / sa[j]) : 0.0;
    std::vector<double> lnPeriod(grid.periods.size());
    for (std::size_t j = 0; j < lnPeriod.size(); ++j)
        lnPeriod[j] = std::log(grid.periods[j]);
    // Each ratio averaged with its neighbours': a correction narrower than
    // that rings longer than the record and is cut off again each pass.
    if (smooth) {
        std::vector<double> averaged(logRatio.size());
        for (std::size_t j = 0; j < logRatio.size(); ++j) {
            const std::size_t from = j == 0 ? 0 : j - 1, to = std::min(logRatio.size() - 1, j + 1);
            double sum = 0.0;
            for (std::size_t m = from; m <= to; ++m)
                sum += logRatio[m];
            averaged[j] = sum / static_cast<double>(to - from + 1);
        }
        logRatio = std::move(averaged);
    }
    std::vector<double> out(static_cast<std::size_t>(frequencyCount), 0.0);
    for (int k = 1; k < frequencyCount; ++k) {
        const double lnT = -std::log(k * frequencyStep);
        double value;
        if (lnT <= lnPeriod.front()) {
            const double beyond = (lnPeriod.front() - lnT) / std::numbers::ln2;
            value = logRatio.front() * (fadeShort ? std::max(0.0, 1.0 - beyond) : 1.0);
        } else if (lnT >= lnPeriod.back()) {
            const double beyond = (lnT - lnPeriod.back()) / std::numbers::ln2;
            value = logRatio.back() * std::max(0.0, 1.0 - beyond);
        } else {
            const auto above = std::upper_bound(lnPeriod.begin(), lnPeriod.end(), lnT);
            const std::size_t j = static_cast<std::size_t>(above - lnPeriod.begin());
            const double w = (lnT - lnPeriod[j - 1]) / (lnPeriod[j] - lnPeriod[j - 1]);
            value = (1.0 - w) * logRatio[j - 1] + w * logRatio[j];
        }
        out[static_cast<std::size_t>(k)] = value;
    }
    return out;
}

double worstMisfit(const FitGrid& grid, const std::vector<double>& sa)
{
    double worst = 0.0;
    for (std::size_t j = 0; j < sa.size(); ++j)
        worst = std::max(worst, std::abs(sa[j] / grid.target[j] - 1.0));
    return worst;
}

// Brings the final velocity and displacement of the piecewise-linear record
// (from rest) to zero by subtracting h(t)·(b0 + b1·t/T). With n = count − 1
// steps, v_end = Δt·Σ' a_i (trapezoid) and d_end = Δt²·Σ c_i a_i with
// c_0 = n/2 − 1/6, c_i = n − i inside and c_n = 1/6.
void correctBaseline(std::vector<double>& a, const std::vector<double>& shape)
{
    const std::size_t count = a.size();
    const double n = static_cast<double>(count - 1);
    auto velocityWeight = [&](std::size_t i) { return (i == 0 || i + 1 == count) ? 0.5 : 1.0; };
    auto displacementWeight = [&](std::size_t i) {
        if (i == 0)
            return n / 2.0 - 1.0 / 6.0;
        if (i + 1 == count)
            return 1.0 / 6.0;
        return n - static_cast<double>(i);
    };
    double m00 = 0, m01 = 0, m10 = 0, m11 = 0, r0 = 0, r1 = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double f0 = shape[i], f1 = shape[i] * static_cast<double>(i) / n;
        const double wv = velocityWeight(i), wd = displacementWeight(i);
        m00 += wv * f0;
        m01 += wv * f1;
        m10 += wd * f0;
        m11 += wd * f1;
        r0 += wv * a[i];
        r1 += wd * a[i];
    }
    const double det = m00 * m11 - m01 * m10;
    if (!(std::abs(det) > 0.0))
        return;
    const double b0 = (r0 * m11 - m01 * r1) / det;
    const double b1 = (m00 * r1 - m10 * r0) / det;
    for (std::size_t i = 0; i < count; ++i)
        a[i] -= shape[i] * (b0 + b1 * static_cast<double>(i) / n);
}

// Adds `total` units spread as evenly as it goes over the slots.
template <class Add>
void spread(std::int64_t total, std::size_t slots, Add add)
{
    if (slots == 0 || total == 0)
        return;
    const std::int64_t each = total / static_cast<std::int64_t>(slots);
    std::int64_t rest = total - each * static_cast<std::int64_t>(slots);
    for (std::size_t s = 0; s < slots; ++s) {
        std::int64_t units = each;
        if (rest > 0) {
            ++units;
            --rest;
        } else if (rest < 0) {
            --units;
            ++rest;
        }
        if (units != 0)
            add(s, units);
    }
}

// The samples on the 1e-9 g grid, first and last zero, with the final
// velocity and displacement exactly zero there: Σ q_i = 0 and
// Σ (n − i) q_i = 0 over the inner samples. The units left by rounding are
// spent over the whole record (a few 1e-9 g a sample), the peak sample kept.
std::vector<std::int64_t> onTheGrid(const std::vector<double>& a)
{
    const std::size_t count = a.size();
    std::vector<std::int64_t> q(count);
    for (std::size_t i = 0; i < count; ++i)
        q[i] = std::llround(a[i] / kNanoG);
    q.front() = 0;
    q.back() = 0;
    if (count < 6)
        return q;
    std::size_t peak = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (std::llabs(q[i]) > std::llabs(q[peak]))
            peak = i;
    const std::size_t n = count - 1;
    // Inner samples other than the peak: velocity, one unit each.
    // Samples within 1 % of the peak are left alone, so no fix can pass it.
    const auto nearPeak = [&](std::size_t i) { return std::llabs(q[i]) * 100 >= std::llabs(q[peak]) * 99; };
    std::vector<std::size_t> inner;
    for (std::size_t i = 1; i < n; ++i)
        if (!nearPeak(i))
            inner.push_back(i);
    __int128 velocity = 0;
    for (std::size_t i = 1; i < n; ++i)
        velocity += q[i];
    spread(-static_cast<std::int64_t>(velocity), inner.size(), [&](std::size_t s, std::int64_t units) {
        q[inner[s]] += units;
    });
    // Displacement: +x at i and −x at i + 1 leaves Σ q alone and adds x to Σ (n − i) q_i.
    __int128 displacement = 0;
    for (std::size_t i = 1; i < n; ++i)
        displacement += static_cast<__int128>(n - i) * q[i];
    std::vector<std::size_t> pairs;
    for (std::size_t i = 1; i + 1 < n; i += 2)
        if (!nearPeak(i) && !nearPeak(i + 1))
            pairs.push_back(i);
    spread(-static_cast<std::int64_t>(displacement), pairs.size(), [&](std::size_t s, std::int64_t units) {
        q[pairs[s]] += units;
        q[pairs[s] + 1] -= units;
    });
    return q;
}

void fillFromGrid(MadeRecord& made, std::vector<std::int64_t> q)
{
    made.nanoG = std::move(q);
    made.acceleration.resize(made.nanoG.size());
    made.peak = 0.0;
    for (std::size_t i = 0; i < made.nanoG.size(); ++i) {
        // q / 1e9 rounded once: the double a reader gets from the written decimal.
        made.acceleration[i] = static_cast<double>(made.nanoG[i]) / 1e9;
        made.peak = std::max(made.peak, std::abs(made.acceleration[i]));
    }
}

// How the finished record fits: its ratios at 1000 periods over the range.
void measureFit(MadeRecord& made, const response::DesignSpectrum& design)
{
    const std::vector<double> periods = response::periodsEvenInLog(made.range.first, made.range.second, kVerdictPeriods);
    const std::vector<double> sa = spectrumOf(made.acceleration, made.timeStep, design.damping, periods);
    made.lowestRatio = 1e300;
    made.highestRatio = 0.0;
    double worst = -1.0;
    for (std::size_t j = 0; j < periods.size(); ++j) {
        const double ratio = sa[j] / design.sa(periods[j]).value_or(sa[j]);
        made.lowestRatio = std::min(made.lowestRatio, ratio);
        made.highestRatio = std::max(made.highestRatio, ratio);
        if (std::abs(ratio - 1.0) > worst) {
            worst = std::abs(ratio - 1.0);
            made.worstPeriod = periods[j];
        }
    }
    made.fits = worst <= kFitTolerance;
    std::vector<double> ground(made.acceleration.size() + 1);
    std::copy(made.acceleration.begin(), made.acceleration.end(), ground.begin() + 1);
    made.effectiveDuration = response::recordMeasures(ground, made.timeStep).effectiveDuration;
}

double peakOf(const std::vector<double>& a)
{
    double peak = 0.0;
    for (double x : a)
        peak = std::max(peak, std::abs(x));
    return peak;
}

void checkRange(const response::DesignSpectrum& design, std::pair<double, double> range)
{
    if (!(range.first > 0.0 && range.second > range.first && std::isfinite(range.second)))
        throw platform::AppError("the period range " + shortNumber(range.first) + " s to " + shortNumber(range.second) +
                                 " s is not a range of positive periods, shortest first");
    if (range.second > design.longestPeriod() * (1.0 + 1e-12))
        throw platform::AppError("the period range ends at " + shortNumber(range.second) +
                                 " s, beyond the design spectrum's longest period " +
                                 shortNumber(design.longestPeriod()) + " s");
}

// The first and last half second (at most a twentieth of the record) fall
// to rest on half cosines, so the record starts and ends at zero.
void taperEnds(std::vector<double>& a, double timeStep)
{
    const int count = static_cast<int>(a.size());
    const int taper = std::max(2, std::min(static_cast<int>(0.5 / timeStep), count / 20));
    for (int i = 0; i < taper; ++i) {
        const double w = 0.5 - 0.5 * std::cos(std::numbers::pi * i / taper);
        a[static_cast<std::size_t>(i)] *= w;
        a[static_cast<std::size_t>(count - 1 - i)] *= w;
    }
}

// Brings the record's peak to `peak` without touching its level: each
// sample beyond it, and then the highest sample should it fall short, is
// brought to it by a smooth local window 0.1 s either side (the sample times
// r, its neighbours by less on a raised cosine), a change the spectrum over
// the range barely sees.
void bringPeakTo(std::vector<double>& a, double peak, double timeStep)
{
    const int count = static_cast<int>(a.size());
    const int half = std::max(2, static_cast<int>(std::lround(0.1 / timeStep)));
    auto bring = [&](int at) {
        const double r = peak / std::abs(a[static_cast<std::size_t>(at)]);
        for (int j = std::max(0, at - half); j <= std::min(count - 1, at + half); ++j) {
            const double w = 0.5 + 0.5 * std::cos(std::numbers::pi * (j - at) / half);
            a[static_cast<std::size_t>(j)] *= 1.0 + (r - 1.0) * w;
        }
    };
    std::vector<int> over;
    for (int i = 0; i < count; ++i)
        if (std::abs(a[static_cast<std::size_t>(i)]) > peak)
            over.push_back(i);
    std::sort(over.begin(), over.end(), [&](int x, int y) {
        const double ax = std::abs(a[static_cast<std::size_t>(x)]), ay = std::abs(a[static_cast<std::size_t>(y)]);
        return ax != ay ? ax > ay : x < y;
    });
    for (int at : over)
        if (std::abs(a[static_cast<std::size_t>(at)]) > peak)
            bring(at);
    if (over.empty()) {
        int highest = 0;
        for (int i = 1; i < count; ++i)
            if (std::abs(a[static_cast<std::size_t>(i)]) > std::abs(a[static_cast<std::size_t>(highest)]))
                highest = i;
        if (std::abs(a[static_cast<std::size_t>(highest)]) > 0.0)
            bring(highest);
    }
}

// The displacement history of an oscillator under the samples, from rest,
// by the program's exact steps.
std::vector<double> oscillatorHistory(const std::vector<double>& a, double timeStep, double period, double damping)
{
    const numerics::StepCoefficients step = numerics::stepCoefficients(numerics::exactOmega(period), damping, timeStep);
    std::vector<double> x(a.size(), 0.0);
    double position = 0.0, velocity = 0.0;
    for (std::size_t i = 1; i < a.size(); ++i) {
        step.advance(position, velocity, a[i - 1], a[i]);
        x[i] = position;
    }
    return x;
}

// After each change to a record: its ends tapered to rest, its peak brought
// to the code's where it stands (`movePeak`; else only its level set), its
// baseline corrected, and the peak made exact by a factor, which keeps the
// final velocity and displacement zero.
void settle(std::vector<double>& a, const std::vector<double>& shape, std::optional<double> peak, double timeStep,
            bool movePeak)
{
    taperEnds(a, timeStep);
    if (peak && movePeak)
        bringPeakTo(a, *peak, timeStep);
    correctBaseline(a, shape);
    if (peak) {
        const double scale = *peak / peakOf(a);
        for (double& x : a)
            x *= scale;
    }
}

// Solves m·x = r in place by Gaussian elimination with partial pivoting;
// false when m is singular.
bool solveInPlace(std::vector<std::vector<double>>& m, std::vector<double>& r)
{
    const std::size_t n = r.size();
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot = k;
        for (std::size_t i = k + 1; i < n; ++i)
            if (std::abs(m[i][k]) > std::abs(m[pivot][k]))
                pivot = i;
        if (!(std::abs(m[pivot][k]) > 1e-300))
            return false;
        std::swap(m[k], m[pivot]);
        std::swap(r[k], r[pivot]);
        for (std::size_t i = k + 1; i < n; ++i) {
            const double f = m[i][k] / m[k][k];
            for (std::size_t c = k; c < n; ++c)
                m[i][c] -= f * m[k][c];
            r[i] -= f * r[k];
        }
    }
    for (std::size_t k = n; k-- > 0;) {
        for (std::size_t c = k + 1; c < n; ++c)
            r[k] -= m[k][c] * r[c];
        r[k] /= m[k][k];
    }
    return true;
}

// What the frequency-domain passes leave (a narrow peak or trough, often
// between two of the other kind, that a correction smooth enough to fit in
// the record cannot reach) is mended in the time domain after Al Atik and
// Abrahamson (2010): at up to 100 control periods spread over the range
// (in each stretch the one furthest from the target), a tapered cosine
// wavelet (their improved form, at rest at its end) is placed at the instant
// of the oscillator's peak, and the wavelets' amplitudes are solved for
// together, so that every control's peak reaches the target at once; then
// the baseline and the peak are put right again. Each round starts from the
// last; the closest record is kept.
void polishWithWavelets(std::vector<double>& a, const std::vector<double>& shape, const FitGrid& grid,
                        const response::DesignSpectrum& design, std::optional<double> peak, double timeStep)
{
    const int count = static_cast<int>(a.size());
    const double beta = design.damping;
    // A record is better when its worst ordinate is, or, as bad, when its ordinates are closer on the whole.
    const auto spread = [&](const std::vector<double>& sa) {
        double sum = 0.0;
        for (std::size_t j = 0; j < sa.size(); ++j)
            sum += std::log(sa[j] / grid.target[j]) * std::log(sa[j] / grid.target[j]);
        return sum;
    };
    std::vector<double> current = a;
    std::vector<double> sa = spectrumOf(current, timeStep, design.damping, grid.periods);
    double misfit = worstMisfit(grid, sa);
    double closeness = spread(sa);
    const Polish& limits = peak ? kArtificialPolish : kMatchedPolish;
    for (int round = 0; round < limits.rounds && misfit > limits.tolerance; ++round) {
        // Periods evenly over the range, each replaced by the turning point
        // of the ratio nearest it where the fit strays beyond the pass tolerance.
        std::vector<std::size_t> controls;
        const std::size_t every = std::max<std::size_t>(1, sa.size() / limits.controls);
        for (std::size_t start = 0; start < sa.size(); start += every) {
            const std::size_t end = std::min(sa.size(), start + every);
            std::size_t chosen = start + (end - start) / 2;
            for (std::size_t j = start; j < end; ++j)
                if (std::abs(sa[j] / grid.target[j] - 1.0) > std::abs(sa[chosen] / grid.target[chosen] - 1.0))
                    chosen = j;
            controls.push_back(chosen);
        }
        const std::size_t n = controls.size();
        // Each control's peak instant and the change that brings its peak to the target.
        std::vector<int> at(n, 0);
        std::vector<double> change(n);
        std::vector<numerics::StepCoefficients> steps(n);
        std::vector<std::vector<double>> wavelets(n, std::vector<double>(a.size(), 0.0));
        std::vector<int> from(n), to(n);
        for (std::size_t c = 0; c < n; ++c) {
            const double period = grid.periods[controls[c]];
            steps[c] = numerics::stepCoefficients(numerics::exactOmega(period), beta, timeStep);
            const std::vector<double> response = oscillatorHistory(current, timeStep, period, beta);
            for (int i = 1; i < count; ++i)
                if (std::abs(response[static_cast<std::size_t>(i)]) > std::abs(response[static_cast<std::size_t>(at[c])]))
                    at[c] = i;
            const double omega = 2.0 * std::numbers::pi / period;
            const double reached = response[static_cast<std::size_t>(at[c])];
            change[c] = std::copysign(grid.target[controls[c]] / (omega * omega), reached) - reached;
            const double omegaD = omega * std::sqrt(1.0 - beta * beta);
            const double shift = std::atan(std::sqrt(1.0 - beta * beta) / beta) / omegaD;
            const double width = 1.178 * std::pow(1.0 / period, -0.93);
            const int reach = static_cast<int>(std::ceil(4.0 * width / timeStep));
            const int centre = at[c] - static_cast<int>(std::lround(shift / timeStep));
            from[c] = std::max(0, centre - reach);
            to[c] = std::min(count - 1, centre + reach);
            for (int i = from[c]; i <= to[c]; ++i) {
                const double tau = (i - at[c]) * timeStep + shift;
                wavelets[c][static_cast<std::size_t>(i)] = std::cos(omegaD * tau) * std::exp(-(tau / width) * (tau / width));
            }
        }
        // m[c][w]: control c's response at its peak instant to wavelet w.
        std::vector<std::vector<double>> m(n, std::vector<double>(n, 0.0));
        for (std::size_t c = 0; c < n; ++c)
            for (std::size_t w = 0; w < n; ++w) {
                double position = 0.0, velocity = 0.0;
                for (int i = std::max(1, from[w]); i <= std::min(at[c], to[w] + 1); ++i)
                    steps[c].advance(position, velocity, wavelets[w][static_cast<std::size_t>(i - 1)],
                                     wavelets[w][static_cast<std::size_t>(i)]);
                // Past the wavelet the oscillator rings freely up to the peak instant.
                for (int i = to[w] + 2; i <= at[c]; ++i)
                    steps[c].advance(position, velocity, 0.0, 0.0);
                m[c][w] = position;
            }
        // Nearby periods peaking at the same instant make m nearly singular:
        // the amplitudes are the least squares with a small ridge,
        // (mᵀm + λI) x = mᵀ·change, λ a thousandth of mᵀm's mean diagonal.
        std::vector<std::vector<double>> normal(n, std::vector<double>(n, 0.0));
        std::vector<double> amplitude(n, 0.0);
        double diagonal = 0.0;
        for (std::size_t p = 0; p < n; ++p) {
            for (std::size_t q = 0; q < n; ++q)
                for (std::size_t c = 0; c < n; ++c)
                    normal[p][q] += m[c][p] * m[c][q];
            for (std::size_t c = 0; c < n; ++c)
                amplitude[p] += m[c][p] * change[c];
            diagonal += normal[p][p] / static_cast<double>(n);
        }
        for (std::size_t p = 0; p < n; ++p)
            normal[p][p] += kRidge * diagonal;
        if (!solveInPlace(normal, amplitude))
            break;
        // Every round's record is taken on (a round may pass through a worse
        // fit on its way); the closest is kept.
        for (std::size_t w = 0; w < n; ++w)
            for (int i = from[w]; i <= to[w]; ++i)
                current[static_cast<std::size_t>(i)] += amplitude[w] * wavelets[w][static_cast<std::size_t>(i)];
        settle(current, shape, peak, timeStep, true);
        sa = spectrumOf(current, timeStep, design.damping, grid.periods);
        const double trialMisfit = worstMisfit(grid, sa);
        const double trialCloseness = spread(sa);
        if (trialMisfit < misfit - 1e-12 || (trialMisfit <= misfit + 1e-12 && trialCloseness < closeness)) {
            a = current;
            misfit = trialMisfit;
            closeness = trialCloseness;
        }
    }
}

// Corrects the record's own Fourier amplitudes, its phases kept, by the
// ratio of the target to its spectrum until every fitting ordinate is close:
// each pass the corrected record is cut back to its length, its ends
// tapered to rest, its baseline corrected (`shape` the correction's window)
// and, given a peak, brought to it where it stands (bringPeakTo), which
// leaves the spectrum's level to the correction. Without a peak
// the correction fades out beyond the range, leaving a recorded motion's own
// content there. Leaves the record on the 1e-9 g grid, measured.
void fitToSpectrum(MadeRecord& made, std::vector<double>& a, std::vector<double> shape, const FitGrid& grid,
                   const response::DesignSpectrum& design, std::optional<double> peak)
{
    // The baseline correction leaves the record's ends at rest as the taper puts them.
    taperEnds(shape, made.timeStep);
    const int count = static_cast<int>(a.size());
    // Room after the record for the correction's ringing, which would
    // otherwise wrap round onto its start.
    numerics::RealFourierTransform transform(numerics::fastTransformLength(2 * count));
    const int frequencies = transform.frequencyCount();
    const double frequencyStep = 1.0 / (transform.length() * made.timeStep);
    // The closest pass is kept: the last may have stepped past it.
    std::vector<double> best;
    double bestMisfit = 1e300;
    const auto passes = [&](const FitGrid& passGrid, bool smooth, int most, bool first) {
        bestMisfit = 1e300;
        for (int pass = 0;; ++pass) {
            // The first pass sets the level (the process's own is arbitrary);
            // later ones move the peak alone.
            settle(a, shape, peak, made.timeStep, !(first && pass == 0));
            const std::vector<double> sa = spectrumOf(a, made.timeStep, design.damping, passGrid.periods);
            const double misfit = worstMisfit(passGrid, sa);
            if (misfit < bestMisfit) {
                bestMisfit = misfit;
                best = a;
                made.passes += first ? 1 : 0;
            }
            if (pass == most || misfit <= kPassTolerance)
                break;
            const std::vector<double> corrections =
                logCorrections(passGrid, sa, frequencies, frequencyStep, !peak, smooth);
            std::vector<Complex> coefficients = transform.forward(a);
            for (int k = 1; k < frequencies; ++k)
                coefficients[static_cast<std::size_t>(k)] *= std::exp(corrections[static_cast<std::size_t>(k)]);
            const std::vector<double> corrected = transform.inverse(coefficients);
            std::copy_n(corrected.begin(), count, a.begin());
        }
        a = best;
    };
    // Broad corrections first, over the fitting periods (beyond the range
    // for an artificial record), then finer ones over the range alone, each
    // ratio averaged with its neighbours' both times.
    passes(grid, true, kMostPasses, true);
    const FitGrid measured = fitGrid(design, made.range, 1.0, kCheckPeriods);
    const FitGrid fine = fitGrid(design, made.range, 1.0, kFinePeriods);
    if (worstMisfit(measured, spectrumOf(best, made.timeStep, design.damping, measured.periods)) >
        (peak ? kArtificialPolish : kMatchedPolish).tolerance)
        passes(fine, true, kMostFinePasses, false);
    // The polish looks where the fit is measured: at every one of its periods over the range.
    polishWithWavelets(best, shape, measured, design, peak, made.timeStep);
    fillFromGrid(made, onTheGrid(best));
    measureFit(made, design);
}

} // namespace

std::string shortNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string fixedNumber(double value, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

Envelope defaultEnvelope(double duration) { return {0.1 * duration, 0.5 * duration, 0.4 * duration}; }

double envelopeAt(const Envelope& envelope, double time)
{
    if (time <= 0.0)
        return 0.0;
    if (time < envelope.rise)
        return (time / envelope.rise) * (time / envelope.rise);
    const double decayStart = envelope.rise + envelope.strong;
    if (time <= decayStart)
        return 1.0;
    // 5 % after `decay` seconds: e^{-c·decay} = 0.05.
    return std::exp(-std::log(20.0) * (time - decayStart) / envelope.decay);
}

std::pair<double, double> codeFitRange(const response::DesignSpectrum& design)
{
    return design.code->fitRange();
}

double artificialPeak(const response::DesignSpectrum& design)
{
    return design.code->madeRecordPeak(design.damping);
}

void checkArtificialAsked(const ArtificialAsked& asked)
{
    if (!(asked.timeStep >= 0.001))
        throw platform::AppError("the time step " + shortNumber(asked.timeStep) + " s is not at least 0.001 s");
    if (!(asked.duration >= 5.0 && asked.duration <= 600.0))
        throw platform::AppError("the duration " + shortNumber(asked.duration) + " s is not between 5 s and 600 s");
    if (asked.duration / asked.timeStep > 2e6)
        throw platform::AppError("a duration of " + shortNumber(asked.duration) + " s at " + shortNumber(asked.timeStep) +
                                 " s would be more than 2,000,000 samples");
    const Envelope& e = asked.envelope;
    if (!(e.rise > 0.0 && e.strong > 0.0 && e.decay > 0.0) ||
        e.rise + e.strong + e.decay > asked.duration * (1.0 + 1e-9))
        throw platform::AppError("the envelope " + shortNumber(e.rise) + "," + shortNumber(e.strong) + "," + shortNumber(e.decay) +
                                 " s (rise, strong phase, decay) needs three positive times that together last "
                                 "at most the duration, " +
                                 shortNumber(asked.duration) + " s");
    const auto range = codeFitRange(asked.target);
    checkRange(asked.target, range);
    if (!(artificialPeak(asked.target) > 0.0))
        throw platform::AppError("the design spectrum " + asked.target.text + " has no peak acceleration");
    if (asked.timeStep > range.first / 2.0)
        throw platform::AppError("the time step " + shortNumber(asked.timeStep) + " s is too long to fit the spectrum at " +
                                 shortNumber(range.first) + " s: at most " + shortNumber(range.first / 2.0) + " s");
}

namespace {

MadeRecord artificialAttempt(const ArtificialAsked& asked, int number, int attempt)
{
    const response::DesignSpectrum& design = asked.target;
    MadeRecord made;
    made.timeStep = asked.timeStep;
    made.range = codeFitRange(design);
    const FitGrid grid = fitGrid(design, made.range, kFitMargin);

    const int count = static_cast<int>(std::llround(asked.duration / asked.timeStep)) + 1;
    // The stationary process over four times the record: frequencies
    // 1/(4·duration) apart, fine enough for the narrow peaks of long-period
    // oscillators.
    numerics::RealFourierTransform synthesis(numerics::fastTransformLength(4 * count));
    const int frequencies = synthesis.frequencyCount();
    const double frequencyStep = 1.0 / (synthesis.length() * asked.timeStep);

    // Vanmarcke's density from the target with a peak factor of 2.5 (only
    // its shape matters: the peak is set afterwards), faded out beyond the
    // fitting periods, nothing below the range's octave.
    RandomStream random(asked.seed, number, attempt);
    std::vector<Complex> coefficients(static_cast<std::size_t>(frequencies));
    const double longest = 2.0 * made.range.second;
    for (int k = 1; k < frequencies; ++k) {
        const double frequency = k * frequencyStep;
        const double period = 1.0 / frequency;
        const Complex phase = random.phase();
        if (period >= longest)
            continue;
        const double omega = 2.0 * std::numbers::pi * frequency;
        const double sa = design.sa(std::clamp(period, grid.periods.front(), grid.periods.back())).value_or(0.0);
        const double fade = std::clamp(std::log(longest / period) / std::log(longest / grid.periods.back()), 0.0, 1.0);
        const double density = 4.0 * design.damping / (std::numbers::pi * omega * 6.25) * sa * sa * fade;
        coefficients[static_cast<std::size_t>(k)] = std::sqrt(density) * phase;
    }
    const std::vector<double> stationary = synthesis.inverse(coefficients);

    std::vector<double> shape(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        shape[static_cast<std::size_t>(i)] = envelopeAt(asked.envelope, i * asked.timeStep);
    std::vector<double> a(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = shape[i] * stationary[i];
    fitToSpectrum(made, a, shape, grid, design, artificialPeak(design));
    return made;
}

} // namespace

MadeRecord makeArtificial(const ArtificialAsked& asked, int number)
{
    checkArtificialAsked(asked);
    MadeRecord closest;
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        MadeRecord made = artificialAttempt(asked, number, attempt);
        const bool better = attempt == 0 || std::max(1.0 - made.lowestRatio, made.highestRatio - 1.0) <
                                                std::max(1.0 - closest.lowestRatio, closest.highestRatio - 1.0);
        if (better)
            closest = std::move(made);
        if (closest.fits && closest.effectiveDuration >= asked.envelope.strong)
            break;
    }
    return closest;
}

std::vector<MadeRecord> makeArtificialSet(const ArtificialAsked& asked, int count, int jobs,
                                          analysis::Progress* progress)
{
    checkArtificialAsked(asked);
    if (count < 1 || count > 1000)
        throw platform::AppError("the number of artificial records " + std::to_string(count) +
                                 " is not between 1 and 1000");
    std::vector<MadeRecord> made(static_cast<std::size_t>(count));
    const int threads = std::clamp(jobs > 0 ? jobs : static_cast<int>(std::thread::hardware_concurrency()), 1, count);
    std::atomic<int> next{0}, done{0};
    std::mutex progressLock;
    std::exception_ptr failure;
    std::atomic<bool> stop{false};
    auto work = [&] {
        for (int i = next++; i < count && !stop; i = next++) {
            try {
                made[static_cast<std::size_t>(i)] = makeArtificial(asked, i + 1);
                const int finished = ++done;
                if (progress) {
                    const std::scoped_lock lock(progressLock);
                    progress->advance(static_cast<double>(finished) / count);
                }
            } catch (...) {
                const std::scoped_lock lock(progressLock);
                if (!failure)
                    failure = std::current_exception();
                stop = true;
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    return made;
}

std::vector<double> groundDisplacement(std::span<const double> acceleration, double timeStep)
{
    std::vector<double> displacement(acceleration.size(), 0.0);
    double velocity = 0.0, position = 0.0;
    for (std::size_t i = 1; i < acceleration.size(); ++i) {
        const double a0 = acceleration[i - 1], a1 = acceleration[i];
        position += timeStep * velocity + timeStep * timeStep * (a0 / 3.0 + a1 / 6.0);
        velocity += timeStep * (a0 + a1) / 2.0;
        displacement[i] = position;
    }
    return displacement;
}

MadeRecord matchRecord(std::span<const double> acceleration, double timeStep, const MatchAsked& asked)
{
    const response::DesignSpectrum& design = asked.target;
    MadeRecord made;
    made.timeStep = timeStep;
    made.range = asked.range.first == 0.0 && asked.range.second == 0.0 ? codeFitRange(design) : asked.range;
    checkRange(design, made.range);
    if (!(timeStep > 0.0 && timeStep <= made.range.first / 2.0))
        throw platform::AppError("the record's time step " + shortNumber(timeStep) + " s is too long to match at " +
                                 shortNumber(made.range.first) + " s: at most " + shortNumber(made.range.first / 2.0) + " s");
    const int count = static_cast<int>(acceleration.size());
    const double duration = (count - 1) * timeStep;
    if (count < 8 || duration < 2.0 * made.range.second)
        throw platform::AppError("the record lasts " + shortNumber(duration) + " s; matching up to " +
                                 shortNumber(made.range.second) + " s needs at least twice that");
    const double originalPeak = peakOf({acceleration.begin(), acceleration.end()});
    if (!(originalPeak > 0.0) || !std::isfinite(originalPeak))
        throw platform::AppError("the record has no motion to match");
    const FitGrid grid = fitGrid(design, made.range, kMatchMargin);

    // Scaled first: the mean log ratio over the fitting periods to zero.
    std::vector<double> original(acceleration.begin(), acceleration.end());
    {
        const std::vector<double> sa = spectrumOf(original, timeStep, design.damping, grid.periods);
        double sum = 0.0;
        for (std::size_t j = 0; j < sa.size(); ++j)
            sum += std::log(grid.target[j] / std::max(sa[j], 1e-300));
        made.scaleFactor = std::exp(sum / static_cast<double>(sa.size()));
        for (double& x : original)
            x *= made.scaleFactor;
    }

    // The baseline correction's window: sin(πt/T)^(1/2), zero at the ends.
    std::vector<double> shape(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        shape[static_cast<std::size_t>(i)] = std::sqrt(std::sin(std::numbers::pi * i / (count - 1)));
    std::vector<double> a = original;
    fitToSpectrum(made, a, shape, grid, design, std::nullopt);

    // How much of the original's displacement history is left.
    const std::vector<double> before = groundDisplacement(original, timeStep);
    const std::vector<double> after = groundDisplacement(made.acceleration, timeStep);
    double mb = 0, ma = 0;
    for (int i = 0; i < count; ++i) {
        mb += before[static_cast<std::size_t>(i)];
        ma += after[static_cast<std::size_t>(i)];
    }
    mb /= count;
    ma /= count;
    double sbb = 0, saa = 0, sab = 0;
    for (int i = 0; i < count; ++i) {
        const double b = before[static_cast<std::size_t>(i)] - mb, c = after[static_cast<std::size_t>(i)] - ma;
        sbb += b * b;
        saa += c * c;
        sab += b * c;
    }
    made.displacementCorrelation = sbb > 0.0 && saa > 0.0 ? sab / std::sqrt(sbb * saa) : 0.0;
    return made;
}

} // namespace studies
