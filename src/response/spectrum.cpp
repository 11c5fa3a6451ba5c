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
// response is an affine particular part plus a damped free vibration,
// x(τ) = c0 + c1 τ + Re(Z e^{λτ}) with λ = -ζω + iω_D, and the absolute
// acceleration -p(τ) - Re(λ² Z e^{λτ}). The free vibration's amplitude R = |Z|
// bounds how far either goes beyond its particular part (|x| ≤ max|x_p| + R,
// |ẍ + a_g| ≤ max|a_g| + ω²R); only a step whose bound passes the running
// peak is looked into, and there each turn is solved for on the closed form.
// A step longer than a quarter period is followed in pieces shorter than one:
// in a piece the free vibration's derivatives turn at most once, so each
// quantity turns at most twice. Past kMostPieces the pieces grow longer and a
// turn beyond the first in a piece may be missed (periods below about a
// thousandth of the step).
constexpr double kQuarterTurn = 0.5 * std::numbers::pi;
constexpr int kMostPieces = 4096;
// A turn is solved to within this fraction of 1/ω, where the peak's error,
// second order in the distance, is far below rounding.
constexpr double kRootTolerance = 1e-9;
constexpr int kMostRootIterations = 64;

// An interval of one length the response is looked into over: the whole step,
// or a piece of a long one.
struct Span {
    double length = 0.0, inverseLength = 0.0;
    double endRe = 1.0, endIm = 0.0; // e^{λ length}
};

// One oscillator's whole state: the step coefficients and the running peaks.
// Kept on the stack of the thread that integrates it; nothing per period is
// allocated, since touching fresh memory costs more than the steps here.
struct Oscillator {
    numerics::StepCoefficients step;
    numerics::StepCoefficients piece; // a step longer than a quarter period, in pieces
    int pieces = 1;
    Span stepSpan, pieceSpan;
    double twoXiOmega = 0.0; // 2ζω, 1/s
    double omega2 = 0.0;     // ω², 1/s²
    double xiOmega = 0.0;    // ζω, 1/s
    double omegaD = 0.0;     // ω√(1-ζ²), 1/s
    double inverseOmega2 = 0.0, inverseOmegaD = 0.0, twoXiOverOmega3 = 0.0;
    double rootTolerance = 0.0; // s
    double x = 0.0, v = 0.0;    // relative displacement and velocity
    double acceleration = 0.0;  // ẍ at the current state
    double rate = 0.0;          // the rate of change of 2ζω ẋ + ω² x at the current state
    double peakDisplacement = 0.0;
    double peakAcceleration = 0.0; // |ẍ + a_g| = |2ζω ẋ + ω² x|
};

// The response within an interval from (x0, v0) under loads p0 → p0 + slope·τ.
struct Within {
    double p0, slope;
    double c0, c1;         // the particular part c0 + c1 τ
    double zRe, zIm;       // Z, the free vibration at the interval's start
};

inline Within within(const Oscillator& o, const Span& span, double x0, double v0, double p0, double p1)
{
    const double slope = (p1 - p0) * span.inverseLength;
    const double c0 = o.twoXiOverOmega3 * slope - p0 * o.inverseOmega2, c1 = -slope * o.inverseOmega2;
    const double free0 = x0 - c0;
    const double quadrature = (v0 - c1 + o.xiOmega * free0) * o.inverseOmegaD;
    return {p0, slope, c0, c1, free0, -quadrature};
}

// Whether the interval can hold a peak above the running ones.
inline bool mayPeak(const Oscillator& o, const Within& w, double p1, double length)
{
    const double amplitude2 = w.zRe * w.zRe + w.zIm * w.zIm; // R²
    const double roomX = o.peakDisplacement - std::max(std::fabs(w.c0), std::fabs(w.c0 + w.c1 * length));
    const double roomA = (o.peakAcceleration - std::max(std::fabs(w.p0), std::fabs(p1))) * o.inverseOmega2;
    return roomX < 0.0 || amplitude2 > roomX * roomX || roomA < 0.0 || amplitude2 > roomA * roomA;
}

// A quantity f(τ) = f0 + k τ + Re(V e^{λτ}) over an interval, its rate
// g(τ) = k + Re(W e^{λτ}) with W = λV, and the rate's own rate Re(λW e^{λτ}).
struct Quantity {
    double f0, k;
    double vRe, vIm, wRe, wIm;
};

struct Rotor {
    double re, im; // e^{λτ}
};

inline Rotor rotorAt(const Oscillator& o, double tau)
{
    const double decay = std::exp(-o.xiOmega * tau);
    return {decay * std::cos(o.omegaD * tau), decay * std::sin(o.omegaD * tau)};
}

inline double realOfProduct(double aRe, double aIm, const Rotor& e)
{
    return aRe * e.re - aIm * e.im;
}

// The turn of f in [a, b], where its rate has the signs of ga and gb, at least
// one of them zero or the two opposite: Newton's steps on the closed form,
// kept inside the shrinking bracket by bisection. Returns |f| there.
double turnValue(const Oscillator& o, const Quantity& q, double a, double ga, double b, double gb)
{
    const double lambdaRe = -o.xiOmega, lambdaIm = o.omegaD;
    // λW, for the rate's derivative
    const double uRe = lambdaRe * q.wRe - lambdaIm * q.wIm, uIm = lambdaRe * q.wIm + lambdaIm * q.wRe;
    double tau = ga == gb ? a : a - ga * (b - a) / (gb - ga);
    tau = std::clamp(tau, a, b);
    Rotor e{};
    double at = tau; // where e was taken
    for (int iteration = 0; iteration < kMostRootIterations; ++iteration) {
        at = tau;
        e = rotorAt(o, tau);
        const double g = q.k + realOfProduct(q.wRe, q.wIm, e);
        if (g == 0.0)
            break;
        if ((g < 0.0) == (ga < 0.0)) {
            a = tau;
            ga = g;
        } else {
            b = tau;
            gb = g;
        }
        double next = tau - g / realOfProduct(uRe, uIm, e);
        if (!(next > a && next < b))
            next = 0.5 * (a + b);
        const double moved = std::fabs(next - tau);
        if (moved <= o.rootTolerance || b - a <= o.rootTolerance)
            break;
        tau = next;
    }
    return std::fabs(q.f0 + q.k * at + realOfProduct(q.vRe, q.vIm, e));
}

// Brings `peak` up to every turn of f inside the span.
void seekTurns(const Oscillator& o, const Span& span, const Quantity& q, double& peak)
{
    const double g0 = q.k + q.wRe, gEnd = q.k + q.wRe * span.endRe - q.wIm * span.endIm;
    if (g0 * gEnd <= 0.0) {
        peak = std::max(peak, turnValue(o, q, 0.0, g0, span.length, gEnd));
        return;
    }
    // The rate keeps its sign at both ends: it reaches zero twice, or not at
    // all, depending on its one extreme inside, where Re(λW e^{λτ}) = 0.
    const double lambdaRe = -o.xiOmega, lambdaIm = o.omegaD;
    const double uRe = lambdaRe * q.wRe - lambdaIm * q.wIm, uIm = lambdaRe * q.wIm + lambdaIm * q.wRe;
    const double u0 = uRe, uEnd = uRe * span.endRe - uIm * span.endIm;
    if (!(u0 * uEnd < 0.0))
        return;
    double phase = std::atan2(uRe, uIm); // uRe cos θ - uIm sin θ = 0
    if (phase < 0.0)
        phase += std::numbers::pi;
    const double middle = std::clamp(phase * (1.0 / o.omegaD), 0.0, span.length);
    const double gMiddle = q.k + realOfProduct(q.wRe, q.wIm, rotorAt(o, middle));
    if (gMiddle * g0 > 0.0)
        return;
    peak = std::max(peak, turnValue(o, q, 0.0, g0, middle, gMiddle));
    peak = std::max(peak, turnValue(o, q, middle, gMiddle, span.length, gEnd));
}

// Looks for turns of the displacement and of the absolute acceleration in an
// interval from (x0, v0) under loads p0 → p1, where they may pass the peaks.
void lookInside(Oscillator& o, const Span& span, double x0, double v0, double p0, double p1)
{
    const Within w = within(o, span, x0, v0, p0, p1);
    if (!mayPeak(o, w, p1, span.length))
        return;
    const double lambdaRe = -o.xiOmega, lambdaIm = o.omegaD;
    const double lzRe = lambdaRe * w.zRe - lambdaIm * w.zIm, lzIm = lambdaRe * w.zIm + lambdaIm * w.zRe; // λZ
    const Quantity displacement{w.c0, w.c1, w.zRe, w.zIm, lzRe, lzIm};
    seekTurns(o, span, displacement, o.peakDisplacement);
    // 2ζω ẋ + ω² x = -p - ẍ, whose free part is -λ²Z
    const double aRe = -(lambdaRe * lzRe - lambdaIm * lzIm), aIm = -(lambdaRe * lzIm + lambdaIm * lzRe);
    const Quantity absolute{-p0, -w.slope, aRe, aIm, lambdaRe * aRe - lambdaIm * aIm, lambdaRe * aIm + lambdaIm * aRe};
    seekTurns(o, span, absolute, o.peakAcceleration);
}

[[gnu::noinline]] void lookIntoStep(Oscillator& o, double x0, double v0, double p0, double p1)
{
    lookInside(o, o.stepSpan, x0, v0, p0, p1);
}

// A step longer than a quarter period may turn several times: it is followed
// piece by piece, each looked into.
[[gnu::noinline]] void lookIntoLongStep(Oscillator& o, double x0, double v0, double p0, double p1)
{
    if (!mayPeak(o, within(o, o.stepSpan, x0, v0, p0, p1), p1, o.stepSpan.length))
        return;
    double x = x0, v = v0, left = p0;
    const double increment = (p1 - p0) / o.pieces;
    for (int k = 1; k <= o.pieces; ++k) {
        const double right = k == o.pieces ? p1 : p0 + increment * k;
        const double xLeft = x, vLeft = v;
        o.piece.advance(x, v, left, right);
        o.peakDisplacement = std::max(o.peakDisplacement, std::fabs(x));
        o.peakAcceleration = std::max(o.peakAcceleration, std::fabs(o.twoXiOmega * v + o.omega2 * x));
        lookInside(o, o.pieceSpan, xLeft, vLeft, left, right);
        left = right;
    }
}

// The rate of change of the absolute acceleration a = 2ζω ẋ + ω² x: 2ζω ẍ + ω² ẋ.
inline double accelerationRate(const Oscillator& o, double acceleration, double v)
{
    return o.twoXiOmega * acceleration + o.omega2 * v;
}

[[gnu::always_inline]] inline void advance(Oscillator& o, double previousLoad, double load)
{
    const double x0 = o.x, v0 = o.v;
    const double startAcceleration = o.acceleration, startRate = o.rate;
    o.step.advance(o.x, o.v, previousLoad, load);
    const double absolute = o.twoXiOmega * o.v + o.omega2 * o.x; // 2ζω ẋ + ω² x
    o.peakDisplacement = std::max(o.peakDisplacement, std::fabs(o.x));
    o.peakAcceleration = std::max(o.peakAcceleration, std::fabs(absolute));
    o.acceleration = -load - absolute;
    o.rate = accelerationRate(o, o.acceleration, o.v);
    if (o.pieces > 1) {
        lookIntoLongStep(o, x0, v0, previousLoad, load);
        return;
    }
    // Most steps turn nowhere: the signs are tested here, the bound only where
    // something may turn. The displacement turns where ẋ changes sign, or twice
    // where ẍ does; the absolute acceleration likewise with its rate and the
    // rate's rate, 2ζω x⃛ + ω² ẍ with x⃛ = -slope - rate.
    const double slope2XiOmega = o.twoXiOmega * (load - previousLoad) * o.stepSpan.inverseLength;
    const double startCurvature = o.omega2 * startAcceleration - o.twoXiOmega * startRate - slope2XiOmega;
    const double curvature = o.omega2 * o.acceleration - o.twoXiOmega * o.rate - slope2XiOmega;
    if (v0 * o.v <= 0.0 || startRate * o.rate <= 0.0 || startAcceleration * o.acceleration <= 0.0 ||
        startCurvature * curvature <= 0.0)
        lookIntoStep(o, x0, v0, previousLoad, load);
}

Span spanOf(const Oscillator& o, double length)
{
    const Rotor end = rotorAt(o, length);
    return {length, 1.0 / length, end.re, end.im};
}

void prepare(Oscillator& o, double period, double damping, double timeStep)
{
    o.step = numerics::modalStepCoefficients(period, damping, timeStep);
    const double omega = o.step.omega;
    o.twoXiOmega = 2.0 * damping * omega;
    o.omega2 = omega * omega;
    o.xiOmega = damping * omega;
    o.omegaD = omega * std::sqrt(1.0 - damping * damping);
    o.inverseOmega2 = 1.0 / o.omega2;
    o.inverseOmegaD = 1.0 / o.omegaD;
    o.twoXiOverOmega3 = 2.0 * damping / (o.omega2 * omega);
    o.rootTolerance = kRootTolerance / omega;
    o.stepSpan = spanOf(o, timeStep);
    const double phase = omega * timeStep; // of one step
    o.pieces = static_cast<int>(std::clamp(std::ceil(phase / kQuarterTurn), 1.0, static_cast<double>(kMostPieces)));
    if (o.pieces > 1) {
        const double length = timeStep / o.pieces;
        o.piece = numerics::modalStepCoefficients(period, damping, length);
        o.pieceSpan = spanOf(o, length);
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
    for (Oscillator& o : block) {
        o.acceleration = count >= 1 ? -ground[1] : 0.0;
        o.rate = accelerationRate(o, o.acceleration, 0.0);
    }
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
