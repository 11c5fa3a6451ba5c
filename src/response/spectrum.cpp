#include "response/spectrum.h"

#include "analysis/inputs.h"
#include "numerics/step_coefficients.h"
#include "platform/errors.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <exception>
#include <functional>
#include <numbers>
#include <thread>

namespace response {

namespace {

// Periods are integrated in blocks of this many oscillators that read the
// record together: their step chains are independent, so the processor
// overlaps them instead of waiting on one chain's latency, and the record is
// read once per block. Each oscillator's arithmetic is the same whatever
// block or thread it lands in, which keeps the result independent of the
// thread count.
constexpr int kBlock = 4;

// The most steps of free vibration an oscillator is followed through after the record.
constexpr double kMostFreeVibrationSteps = 1e6;

// The peaks between samples: within a step the ground is linear, so the
// response is an affine particular part plus a damped free vibration. The
// free vibration's amplitude R bounds how far the response can go beyond its
// particular part inside the step (|x| ≤ max|x_p| + R, |ẍ + a_g| ≤ max|a_g| + ω²R);
// only a step whose bound passes the running peak is looked into. The look
// ends at points so close (ω h ≤ 0.063) that a sampled peak lies within
// 0.05 % of the true one: in a step shorter than a quarter period the one
// turn inside it is found by halving the step (the exact step of each half,
// about log2(ωΔt / 0.063) of them); a longer step is followed in pieces
// shorter than a quarter period, each looked into the same way.
constexpr double kSubStepPhase = 0.0632;
constexpr int kMostHalvings = 12;
constexpr int kMostPieces = 4096;

// One oscillator's whole state: the step coefficients and the running peaks.
// Kept on the stack of the thread that integrates it; nothing per period is
// allocated, since touching fresh memory costs more than the steps here.
struct Oscillator {
    numerics::StepCoefficients step;
    int halvings = 0;                                     // 0: the samples are close enough
    numerics::StepCoefficients halves[kMostHalvings + 1]; // halves[l]: a piece halved l times
    numerics::StepCoefficients piece;                     // a step longer than a quarter period, in pieces
    int pieces = 1;
    double twoXiOmega = 0.0; // 2ζω, 1/s
    double omega2 = 0.0;     // ω², 1/s²
    double xiOmega = 0.0;    // ζω, 1/s
    double inverseOmega2 = 0.0, inverseOmegaD = 0.0, twoXiOverOmega3 = 0.0, inverseStep = 0.0;
    double x = 0.0, v = 0.0; // relative displacement and velocity
    double rate = 0.0;       // the rate of change of 2ζω ẋ + ω² x at the current state
    double peakDisplacement = 0.0;
    double peakAcceleration = 0.0; // |ẍ + a_g| = |2ζω ẋ + ω² x|
};

inline void track(Oscillator& o, double x, double v)
{
    o.peakDisplacement = std::max(o.peakDisplacement, std::fabs(x));
    o.peakAcceleration = std::max(o.peakAcceleration, std::fabs(o.twoXiOmega * v + o.omega2 * x));
}

// Whether the step from (x0, v0) under loads p0 → p1 can hold a peak above the running ones.
inline bool mayPeakWithin(const Oscillator& o, double x0, double v0, double p0, double p1)
{
    const double slope = (p1 - p0) * o.inverseStep;
    const double shift = o.twoXiOverOmega3 * slope;
    const double particular0 = shift - p0 * o.inverseOmega2, particular1 = shift - p1 * o.inverseOmega2;
    const double free0 = x0 - particular0; // the free vibration at the step's start
    const double freeVelocity = v0 + slope * o.inverseOmega2;
    const double quadrature = (freeVelocity + o.xiOmega * free0) * o.inverseOmegaD;
    const double amplitude2 = free0 * free0 + quadrature * quadrature; // R²
    const double roomX = o.peakDisplacement - std::max(std::fabs(particular0), std::fabs(particular1));
    const double roomA = (o.peakAcceleration - std::max(std::fabs(p0), std::fabs(p1))) * o.inverseOmega2;
    return roomX < 0.0 || amplitude2 > roomX * roomX || roomA < 0.0 || amplitude2 > roomA * roomA;
}

struct Point {
    double x, v, load;
};

// The rate of change of the absolute acceleration a = 2ζω ẋ + ω² x, from a
// itself: 2ζω ẍ + ω² ẋ, with ẍ = -load - a from the equation of motion.
inline double accelerationRate(const Oscillator& o, double absolute, double v, double load)
{
    return o.twoXiOmega * (-load - absolute) + o.omega2 * v;
}

inline double accelerationRate(const Oscillator& o, const Point& p)
{
    return accelerationRate(o, o.twoXiOmega * p.v + o.omega2 * p.x, p.v, p.load);
}

// Halves the interval down to the sampling spacing, keeping the half in which
// `turning` changes sign, and tracks the peaks at every point it reaches.
template <typename Turning>
void halveTowardsTurn(Oscillator& o, Point left, Point right, Turning turning)
{
    double leftSign = turning(left);
    for (int level = 1; level <= o.halvings; ++level) {
        Point middle{left.x, left.v, 0.5 * (left.load + right.load)};
        o.halves[level].advance(middle.x, middle.v, left.load, middle.load);
        track(o, middle.x, middle.v);
        const double middleSign = turning(middle);
        if (leftSign * middleSign <= 0.0) {
            right = middle;
        } else {
            left = middle;
            leftSign = middleSign;
        }
    }
}

// Looks for a turn inside an interval shorter than a quarter period: the
// displacement turns where the velocity changes sign, the absolute
// acceleration where its rate does.
inline void lookInside(Oscillator& o, const Point& left, const Point& right, bool displacementTurns,
                       bool accelerationTurns)
{
    if (displacementTurns)
        halveTowardsTurn(o, left, right, [](const Point& p) { return p.v; });
    if (accelerationTurns)
        halveTowardsTurn(o, left, right, [&o](const Point& p) { return accelerationRate(o, p); });
}

// A step shorter than a quarter period in which something turns.
[[gnu::noinline]] void lookIntoStep(Oscillator& o, const Point& start, const Point& end, bool displacementTurns,
                                    bool accelerationTurns)
{
    if (mayPeakWithin(o, start.x, start.v, start.load, end.load))
        lookInside(o, start, end, displacementTurns, accelerationTurns);
}

// A step longer than a quarter period may turn several times: it is followed
// piece by piece.
[[gnu::noinline]] void lookIntoLongStep(Oscillator& o, const Point& start, double load)
{
    if (!mayPeakWithin(o, start.x, start.v, start.load, load))
        return;
    Point left = start;
    const double increment = (load - start.load) / o.pieces;
    for (int k = 1; k <= o.pieces; ++k) {
        Point right{left.x, left.v, k == o.pieces ? load : start.load + increment * k};
        o.piece.advance(right.x, right.v, left.load, right.load);
        track(o, right.x, right.v);
        lookInside(o, left, right, left.v * right.v <= 0.0,
                   accelerationRate(o, left) * accelerationRate(o, right) <= 0.0);
        left = right;
    }
}

[[gnu::always_inline]] inline void advance(Oscillator& o, double previousLoad, double load)
{
    const Point start{o.x, o.v, previousLoad};
    const double startRate = o.rate;
    o.step.advance(o.x, o.v, previousLoad, load);
    const double absolute = o.twoXiOmega * o.v + o.omega2 * o.x; // 2ζω ẋ + ω² x
    o.peakDisplacement = std::max(o.peakDisplacement, std::fabs(o.x));
    o.peakAcceleration = std::max(o.peakAcceleration, std::fabs(absolute));
    if (o.halvings == 0)
        return;
    o.rate = accelerationRate(o, absolute, o.v, load);
    if (o.pieces > 1) {
        lookIntoLongStep(o, start, load);
        return;
    }
    // Most steps turn nowhere: the signs are tested here, the bound only where something turns.
    const bool displacementTurns = start.v * o.v <= 0.0;
    const bool accelerationTurns = startRate * o.rate <= 0.0;
    if (displacementTurns || accelerationTurns)
        lookIntoStep(o, start, Point{o.x, o.v, load}, displacementTurns, accelerationTurns);
}

void prepare(Oscillator& o, double period, double damping, double timeStep)
{
    o.step = numerics::modalStepCoefficients(period, damping, timeStep);
    const double omega = o.step.omega;
    o.twoXiOmega = 2.0 * damping * omega;
    o.omega2 = omega * omega;
    o.xiOmega = damping * omega;
    o.inverseOmega2 = 1.0 / o.omega2;
    o.inverseOmegaD = 1.0 / (omega * std::sqrt(1.0 - damping * damping));
    o.twoXiOverOmega3 = 2.0 * damping / (o.omega2 * omega);
    o.inverseStep = 1.0 / timeStep;
    const double phase = omega * timeStep; // of one step
    if (!(phase > kSubStepPhase))
        return;
    o.pieces = static_cast<int>(std::min<double>(kMostPieces, std::ceil(phase / (0.5 * std::numbers::pi))));
    double length = timeStep / o.pieces;
    if (o.pieces > 1)
        o.piece = numerics::modalStepCoefficients(period, damping, length);
    const double piecePhase = phase / o.pieces;
    o.halvings = std::clamp(static_cast<int>(std::ceil(std::log2(piecePhase / kSubStepPhase))), 1, kMostHalvings);
    for (int level = 1; level <= o.halvings; ++level) {
        length *= 0.5;
        o.halves[level] = numerics::modalStepCoefficients(period, damping, length);
    }
}

void integrateBlock(std::span<const double> ground, int count, double timeStep, double damping,
                    const double* periods, int periodCount, SpectrumPoint* out)
{
    Oscillator block[kBlock];
    for (int j = 0; j < kBlock; ++j)
        // Unused lanes repeat the first period so the block loop keeps its fixed width.
        prepare(block[j], periods[j < periodCount ? j : 0], damping, timeStep);
    // At rest at t = 0, as spectra are defined (x = 0, ẋ = 0 under a_g(0)),
    // the ground linear between samples from the first one on.
    for (Oscillator& o : block)
        o.rate = count >= 1 ? accelerationRate(o, 0.0, 0.0, ground[1]) : 0.0;
    for (int i = 2; i <= count; ++i) {
        const double previousLoad = ground[i - 1], load = ground[i];
        for (int j = 0; j < kBlock; ++j)
            advance(block[j], previousLoad, load);
    }
    for (int j = 0; j < periodCount; ++j) {
        Oscillator& o = block[j];
        // Free vibration after the record: the ground goes linearly to rest
        // over the first step and stays there for at least one full period,
        // enough for the largest free-vibration excursion to pass.
        const double period = periods[j];
        const int tailSteps = static_cast<int>(analysis::freeVibrationSteps(period, timeStep));
        double previousLoad = count >= 1 ? ground[count] : 0.0;
        for (int s = 0; s < tailSteps; ++s) {
            advance(o, previousLoad, 0.0);
            previousLoad = 0.0;
        }
        // Pseudo-quantities with the ω the oscillator was integrated with
        // (numerics::integrationOmega, as every modal equation of the program),
        // so Sa is exactly the peak spring force per unit mass of that oscillator.
        const double omega = o.step.omega;
        out[j] = {period, o.peakDisplacement, omega * o.peakDisplacement, o.omega2 * o.peakDisplacement,
                  o.peakAcceleration};
    }
}

void integrateBlocks(std::span<const double> ground, int count, double timeStep, double damping,
                     std::span<const double> periods, std::span<SpectrumPoint> out, int firstBlock, int endBlock,
                     const std::function<bool(int)>& goOn)
{
    const int periodCount = static_cast<int>(periods.size());
    for (int b = firstBlock; b < endBlock && goOn(b - firstBlock); ++b) {
        const int first = b * kBlock;
        integrateBlock(ground, count, timeStep, damping, periods.data() + first,
                       std::min(kBlock, periodCount - first), out.data() + first);
    }
}

} // namespace

std::vector<double> periodsEvenInLog(double shortest, double longest, int count)
{
    std::vector<double> periods;
    periods.reserve(static_cast<std::size_t>(count));
    const double ratio = longest / shortest;
    for (int i = 0; i < count; ++i)
        periods.push_back(shortest * std::pow(ratio, static_cast<double>(i) / (count - 1)));
    return periods;
}

std::vector<double> defaultPeriods(std::span<const double> extra)
{
    std::vector<double> periods = periodsEvenInLog(kShortestDefaultPeriod, kLongestDefaultPeriod, kDefaultPeriodCount);
    periods.reserve(periods.size() + extra.size());
    periods.back() = kLongestDefaultPeriod; // the last power may miss 10 s by an ulp
    for (double period : extra)
        if (std::isfinite(period) && period > 0.0)
            periods.push_back(period);
    std::sort(periods.begin(), periods.end());
    periods.erase(std::unique(periods.begin(), periods.end()), periods.end());
    return periods;
}

std::vector<SpectrumPoint> responseSpectrum(std::span<const double> groundAcceleration, double timeStep,
                                            double damping, std::span<const double> periods, int threads,
                                            analysis::Progress* progress)
{
    if (!(std::isfinite(timeStep) && timeStep > 0.0))
        throw platform::AppError("Response spectrum: the time step must be a positive number of seconds");
    if (!(damping >= 0.0 && damping < 1.0))
        throw platform::AppError("Response spectrum: the damping ratio must be at least 0 and below 1");
    for (double period : periods) {
        if (!(std::isfinite(period) && period > 0.0))
            throw platform::AppError("Response spectrum: every period must be a positive number of seconds");
        // A period so short that ω² overflows has no oscillator to integrate; one
        // so long against the step would take millions of steps of free vibration.
        const double omega = numerics::kIntegrationTwoPi / period;
        if (!std::isfinite(omega * omega * omega))
            throw platform::AppError("Response spectrum: the period " + analysis::secondsText(period) +
                                     " s is too short for its oscillator to be computed; give periods of a "
                                     "microsecond or more.");
        if (const double tail = analysis::freeVibrationSteps(period, timeStep); tail > kMostFreeVibrationSteps)
            throw platform::AppError("Response spectrum: the period " + analysis::secondsText(period) +
                                     " s would need " + analysis::secondsText(tail) +
                                     " steps of " + analysis::secondsText(timeStep) +
                                     " s of free vibration after the record, more than " +
                                     analysis::secondsText(kMostFreeVibrationSteps) +
                                     "; give shorter periods, or a record with a coarser time step.");
    }

    const int count = groundAcceleration.empty() ? 0 : static_cast<int>(groundAcceleration.size()) - 1;
    std::vector<SpectrumPoint> points(periods.size());
    const int blocks = static_cast<int>((periods.size() + kBlock - 1) / kBlock);
    if (threads <= 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::max(1, std::min(threads, blocks));

    // Contiguous shares of blocks; this thread takes the first share itself.
    // The shares are equal, so this thread's part done tells the whole
    // spectrum's; a cancel heard here stops the others at their next block.
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(threads));
    std::atomic<bool> stop{false};
    auto share = [&](int t) {
        const int first = blocks * t / threads, end = blocks * (t + 1) / threads;
        const auto goOn = [&](int done) {
            if (t == 0 && progress)
                progress->advance(static_cast<double>(done) / (end - first));
            return !stop.load(std::memory_order_relaxed);
        };
        try {
            integrateBlocks(groundAcceleration, count, timeStep, damping, periods, points, first, end, goOn);
        } catch (...) {
            failures[static_cast<std::size_t>(t)] = std::current_exception();
            stop = true;
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads) - 1);
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(share, t);
    share(0);
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    if (progress)
        progress->advance(1.0);
    return points;
}

} // namespace response
