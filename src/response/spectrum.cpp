#include "response/spectrum.h"

#include "analysis/inputs.h"
#include "numerics/step_coefficients.h"
#include "platform/errors.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <numbers>
#include <thread>

namespace response {

namespace {

// Periods are integrated in blocks of this many oscillators that read the
// record together, one oscillator to a lane of a vector, and the record is
// read once per block. Each oscillator's arithmetic is the same whatever
// block, lane or thread it lands in, which keeps the result independent of
// the thread count.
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
// Within this fraction of 1/ω of a turn, Halley's step from there lands on
// it to ~(ωδ)³ and f's series to the turn is as close: ~1e-12 here.
constexpr double kCloseToTurn = 1e-4;
constexpr int kMostRootIterations = 64;

// An interval of one length the response is looked into over: the whole step,
// or a piece of a long one.
struct Span {
    double length = 0.0, inverseLength = 0.0;
    double endRe = 1.0, endIm = 0.0; // e^{λ length}
};

// What the look between samples needs of one oscillator; the running state
// is kept in the block's lanes, the peaks copied here for a look.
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
    double closeToTurn = 0.0; // s
    double peakDisplacement = 0.0;
    double peakAcceleration = 0.0; // |ẍ + a_g| = |2ζω ẋ + ω² x|
};

// The response within an interval from (x0, v0) under loads p0 → p0 + slope·τ.
struct Within {
    double p0, slope;
    double c0, c1;   // the particular part c0 + c1 τ
    double zRe, zIm; // Z, the free vibration at the interval's start
};

inline Within within(const Oscillator& o, const Span& span, double x0, double v0, double p0, double p1)
{
    const double slope = (p1 - p0) * span.inverseLength;
    const double c0 = o.twoXiOverOmega3 * slope - p0 * o.inverseOmega2, c1 = -slope * o.inverseOmega2;
    const double free0 = x0 - c0;
    const double quadrature = (v0 - c1 + o.xiOmega * free0) * o.inverseOmegaD;
    return {p0, slope, c0, c1, free0, -quadrature};
}

// Whether the displacement, or the absolute acceleration, can pass its
// running peak in the interval.
inline double amplitude2(const Within& w) // R²
{
    return w.zRe * w.zRe + w.zIm * w.zIm;
}

inline bool displacementMayPeak(const Oscillator& o, const Within& w, double length)
{
    const double room = o.peakDisplacement - std::max(std::fabs(w.c0), std::fabs(w.c0 + w.c1 * length));
    return room < 0.0 || amplitude2(w) > room * room;
}

inline bool accelerationMayPeak(const Oscillator& o, const Within& w, double p1)
{
    const double room = (o.peakAcceleration - std::max(std::fabs(w.p0), std::fabs(p1))) * o.inverseOmega2;
    return room < 0.0 || amplitude2(w) > room * room;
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
// one of them zero or the two opposite: Halley's steps on the closed form,
// kept inside the shrinking bracket by bisection. Returns |f| there.
double turnValue(const Oscillator& o, const Quantity& q, double a, double ga, double b, double gb)
{
    const double lambdaRe = -o.xiOmega, lambdaIm = o.omegaD;
    // λW and λ²W, for the rate's derivatives
    const double uRe = lambdaRe * q.wRe - lambdaIm * q.wIm, uIm = lambdaRe * q.wIm + lambdaIm * q.wRe;
    const double u2Re = lambdaRe * uRe - lambdaIm * uIm, u2Im = lambdaRe * uIm + lambdaIm * uRe;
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
        const double slope = realOfProduct(uRe, uIm, e), bend = realOfProduct(u2Re, u2Im, e);
        const double step = -2.0 * g * slope / (2.0 * slope * slope - g * bend);
        double next = tau + step;
        if (next > a && next < b && std::fabs(step) <= o.closeToTurn) {
            // f at the turn from its Taylor series at τ, to within ~(ω step)³
            const double f = q.f0 + q.k * tau + realOfProduct(q.vRe, q.vIm, e);
            return std::fabs(f + (g + 0.5 * slope * step) * step);
        }
        if (!(next > a && next < b))
            next = 0.5 * (a + b);
        if (b - a <= o.closeToTurn * kCloseToTurn) // bisected down to where f is flat to rounding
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
    // all, depending on its one extreme inside, where Re(λW e^{λτ}) = 0. Only
    // an extreme it first heads towards zero for can cross, and the rate
    // stays within |W| of k.
    const double lambdaRe = -o.xiOmega, lambdaIm = o.omegaD;
    const double uRe = lambdaRe * q.wRe - lambdaIm * q.wIm, uIm = lambdaRe * q.wIm + lambdaIm * q.wRe;
    const double u0 = uRe, uEnd = uRe * span.endRe - uIm * span.endIm;
    if (!(u0 * uEnd < 0.0) || u0 * g0 >= 0.0 || q.k * q.k >= q.wRe * q.wRe + q.wIm * q.wIm)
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
    const double lambdaRe = -o.xiOmega, lambdaIm = o.omegaD;
    const double lzRe = lambdaRe * w.zRe - lambdaIm * w.zIm, lzIm = lambdaRe * w.zIm + lambdaIm * w.zRe; // λZ
    if (displacementMayPeak(o, w, span.length)) {
        const Quantity displacement{w.c0, w.c1, w.zRe, w.zIm, lzRe, lzIm};
        seekTurns(o, span, displacement, o.peakDisplacement);
    }
    if (accelerationMayPeak(o, w, p1)) {
        // 2ζω ẋ + ω² x = -p - ẍ, whose free part is -λ²Z
        const double aRe = -(lambdaRe * lzRe - lambdaIm * lzIm), aIm = -(lambdaRe * lzIm + lambdaIm * lzRe);
        const double daRe = lambdaRe * aRe - lambdaIm * aIm, daIm = lambdaRe * aIm + lambdaIm * aRe;
        const Quantity absolute{-p0, -w.slope, aRe, aIm, daRe, daIm};
        seekTurns(o, span, absolute, o.peakAcceleration);
    }
}

// A step from (x0, v0) under loads p0 → p1 whose turns may pass the peaks.
[[gnu::noinline]] void lookIntoStep(Oscillator& o, double x0, double v0, double p0, double p1)
{
    if (o.pieces == 1) {
        lookInside(o, o.stepSpan, x0, v0, p0, p1);
        return;
    }
    // Longer than a quarter period: followed piece by piece, each looked into.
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

Span spanOf(const Oscillator& o, double length)
{
    const Rotor end = rotorAt(o, length);
    return {length, 1.0 / length, end.re, end.im};
}

void prepare(Oscillator& o, double period, double damping, double timeStep)
{
    o.step = numerics::stepCoefficients(numerics::exactOmega(period), damping, timeStep);
    const double omega = o.step.omega;
    o.twoXiOmega = 2.0 * damping * omega;
    o.omega2 = omega * omega;
    o.xiOmega = damping * omega;
    o.omegaD = omega * std::sqrt(1.0 - damping * damping);
    o.inverseOmega2 = 1.0 / o.omega2;
    o.inverseOmegaD = 1.0 / o.omegaD;
    o.twoXiOverOmega3 = 2.0 * damping / (o.omega2 * omega);
    o.closeToTurn = kCloseToTurn / omega;
    o.stepSpan = spanOf(o, timeStep);
    const double phase = omega * timeStep; // of one step
    o.pieces = static_cast<int>(std::clamp(std::ceil(phase / kQuarterTurn), 1.0, static_cast<double>(kMostPieces)));
    if (o.pieces > 1) {
        const double length = timeStep / o.pieces;
        o.piece = numerics::stepCoefficients(numerics::exactOmega(period), damping, length);
        o.pieceSpan = spanOf(o, length);
    }
}

// The lanes of a block in vectors of two doubles, one 128-bit register on
// every x86-64, or of four, one 256-bit register where the processor has AVX2.
// Lane by lane the arithmetic is the same IEEE operations either way, so the
// bits do not depend on the processor.
using Two = double __attribute__((vector_size(16)));
using TwoBits = std::int64_t __attribute__((vector_size(16)));
using Four = double __attribute__((vector_size(32)));
using FourBits = std::int64_t __attribute__((vector_size(32)));

// The vectors are only ever passed to functions inlined into the step, never
// across a call, so the ABI of passing them does not arise (the compiler
// speaks of it at the end of the file, so it stays off to there).
#pragma GCC diagnostic ignored "-Wpsabi"

template <typename V>
struct BitsOf;
template <>
struct BitsOf<Two> {
    using type = TwoBits;
};
template <>
struct BitsOf<Four> {
    using type = FourBits;
};

// The four oscillators of a block stepped together. Every step tests, in
// every lane, whether a turn may lie inside the step (the rate of the
// displacement or of the absolute acceleration changes sign, or the rate's
// own rate does, which can make two turns) and whether the bound on the
// response inside it passes the running peak; only a lane where both hold,
// for the displacement or for the absolute acceleration, is looked into.
template <typename V>
class BlockSteps {
public:
    BlockSteps(Oscillator (&oscillators)[kBlock], const double (&tailSteps)[kBlock], double firstLoad)
        : block_(oscillators), timeStep_(oscillators[0].stepSpan.length),
          inverseStep_(oscillators[0].stepSpan.inverseLength)
    {
        for (int part = 0; part < kParts; ++part) {
            Lanes& l = lanes_[part];
            for (int k = 0; k < kWidth; ++k) {
                const Oscillator& o = block_[part * kWidth + k];
                l.tail[k] = tailSteps[part * kWidth + k];
                l.A11[k] = o.step.A11;
                l.A12[k] = o.step.A12;
                l.A21[k] = o.step.A21;
                l.A22[k] = o.step.A22;
                l.B11[k] = o.step.B11;
                l.B12[k] = o.step.B12;
                l.B21[k] = o.step.B21;
                l.B22[k] = o.step.B22;
                l.twoXiOmega[k] = o.twoXiOmega;
                l.omega2[k] = o.omega2;
                l.xiOmega[k] = o.xiOmega;
                l.inverseOmega2[k] = o.inverseOmega2;
                l.inverseOmegaD[k] = o.inverseOmegaD;
                l.twoXiOverOmega3[k] = o.twoXiOverOmega3;
                l.longStep[k] = o.pieces > 1 ? -1 : 0;
            }
            // At rest under the first sample.
            l.acceleration = V{} - firstLoad;
            l.rate = l.twoXiOmega * l.acceleration + l.omega2 * l.v;
            l.curvature = l.omega2 * l.acceleration - l.twoXiOmega * l.rate;
        }
    }

    // One step from load p0 to load p1: of the record in every lane, or the
    // free vibration's step s in the lanes whose tail is longer.
    template <bool kFreeVibration>
    [[gnu::always_inline]] void step(double p0, double p1, double s = 0.0)
    {
        for (int part = 0; part < kParts; ++part)
            stepLanes<kFreeVibration>(part, p0, p1, s);
    }

    void putPeaks()
    {
        for (int j = 0; j < kBlock; ++j) {
            block_[j].peakDisplacement = lanes_[j / kWidth].peakDisplacement[j % kWidth];
            block_[j].peakAcceleration = lanes_[j / kWidth].peakAcceleration[j % kWidth];
        }
    }

private:
    using Bits = typename BitsOf<V>::type;
    static constexpr int kWidth = sizeof(V) / sizeof(double);
    static constexpr int kParts = kBlock / kWidth;
    static_assert(kParts * kWidth == kBlock);

    struct Lanes {
        V A11, A12, A21, A22, B11, B12, B21, B22;
        V twoXiOmega, omega2, xiOmega, inverseOmega2, inverseOmegaD, twoXiOverOmega3;
        Bits longStep; // lanes whose steps are looked into piece by piece
        V tail;        // steps of free vibration after the record
        V x{}, v{};
        V acceleration{}, rate{}, curvature{}; // ẍ; ȧ and ω² ẍ - 2ζω ȧ of a = 2ζω ẋ + ω² x
        V peakDisplacement{}, peakAcceleration{};
    };

    [[gnu::always_inline]] static V magnitude(V a)
    {
        return reinterpret_cast<V>(reinterpret_cast<Bits>(a) & std::int64_t{0x7fffffffffffffff});
    }
    [[gnu::always_inline]] static V larger(V a, V b) { return a < b ? b : a; } // std::max's choice
    [[gnu::always_inline]] static Bits signsDiffer(V a, V b)
    {
        return reinterpret_cast<Bits>(a) ^ reinterpret_cast<Bits>(b);
    }

    template <bool kFreeVibration>
    [[gnu::always_inline]] void stepLanes(int part, double p0, double p1, double s)
    {
        Lanes& l = lanes_[part];
        const V x0 = l.x, v0 = l.v;
        const V x1 = l.A11 * x0 + l.A12 * v0 + l.B11 * p0 + l.B12 * p1;
        const V v1 = l.A21 * x0 + l.A22 * v0 + l.B21 * p0 + l.B22 * p1;
        const V absolute = l.twoXiOmega * v1 + l.omega2 * x1; // 2ζω ẋ + ω² x
        const V acceleration1 = (-p1) - absolute;
        const V rate1 = l.twoXiOmega * acceleration1 + l.omega2 * v1;
        const V curvature1 = l.omega2 * acceleration1 - l.twoXiOmega * rate1;
        V peakX = larger(l.peakDisplacement, magnitude(x1));
        V peakA = larger(l.peakAcceleration, magnitude(absolute));

        // Sign changes, in the sign bit. The absolute acceleration's second
        // rate is 2ζω x⃛ + ω² ẍ with x⃛ = -slope - ȧ.
        const double slope = (p1 - p0) * inverseStep_;
        const V slopeTerm = l.twoXiOmega * slope;
        const Bits displacementTurns = signsDiffer(v0, v1) | signsDiffer(l.acceleration, acceleration1);
        const Bits accelerationTurns =
            signsDiffer(l.rate, rate1) | signsDiffer(l.curvature - slopeTerm, curvature1 - slopeTerm);

        // The particular part c0 + c1 τ and the free vibration's amplitude R, as within().
        const V c0 = l.twoXiOverOmega3 * slope - p0 * l.inverseOmega2, c1 = (-slope) * l.inverseOmega2;
        const V free0 = x0 - c0;
        const V quadrature = (v0 - c1 + l.xiOmega * free0) * l.inverseOmegaD;
        const V amplitude2 = free0 * free0 + quadrature * quadrature;
        const V roomX = peakX - larger(magnitude(c0), magnitude(c0 + c1 * timeStep_));
        const V roomA = (peakA - std::max(std::fabs(p0), std::fabs(p1))) * l.inverseOmega2;
        // R > room: R² > room², or the room is negative
        const Bits displacementMayPass = amplitude2 > roomX * magnitude(roomX);
        const Bits accelerationMayPass = amplitude2 > roomA * magnitude(roomA);
        Bits look = ((displacementTurns | l.longStep) & displacementMayPass) |
                    ((accelerationTurns | l.longStep) & accelerationMayPass);

        if constexpr (kFreeVibration) {
            const Bits active = V{} + s < l.tail;
            look &= active;
            l.x = active ? x1 : x0;
            l.v = active ? v1 : v0;
            l.acceleration = active ? acceleration1 : l.acceleration;
            l.rate = active ? rate1 : l.rate;
            l.curvature = active ? curvature1 : l.curvature;
            peakX = active ? peakX : l.peakDisplacement;
            peakA = active ? peakA : l.peakAcceleration;
        } else {
            l.x = x1;
            l.v = v1;
            l.acceleration = acceleration1;
            l.rate = rate1;
            l.curvature = curvature1;
        }
        l.peakDisplacement = peakX;
        l.peakAcceleration = peakA;
        std::int64_t any = look[0];
        for (int k = 1; k < kWidth; ++k)
            any |= look[k];
        if (any >= 0) [[likely]]
            return;
        for (int k = 0; k < kWidth; ++k) {
            if (look[k] >= 0)
                continue;
            Oscillator& o = block_[part * kWidth + k];
            o.peakDisplacement = l.peakDisplacement[k];
            o.peakAcceleration = l.peakAcceleration[k];
            lookIntoStep(o, x0[k], v0[k], p0, p1);
            l.peakDisplacement[k] = o.peakDisplacement;
            l.peakAcceleration[k] = o.peakAcceleration;
        }
    }

    Oscillator (&block_)[kBlock];
    double timeStep_, inverseStep_;
    Lanes lanes_[kParts];
};

// The record, then the free vibration after it: the ground goes linearly to
// rest over the first step and stays there for tailSteps[j] steps in all,
// enough for the largest free-vibration excursion to pass.
template <typename V>
[[gnu::always_inline]] inline void follow(Oscillator (&block)[kBlock], const double* ground, int count,
                                          const double (&tailSteps)[kBlock])
{
    BlockSteps<V> steps(block, tailSteps, count >= 1 ? ground[1] : 0.0);
    for (int i = 2; i <= count; ++i)
        steps.template step<false>(ground[i - 1], ground[i]);
    const double longest = *std::max_element(std::begin(tailSteps), std::end(tailSteps));
    double previousLoad = count >= 1 ? ground[count] : 0.0;
    for (double s = 0.0; s < longest; ++s) {
        steps.template step<true>(previousLoad, 0.0, s);
        previousLoad = 0.0;
    }
    steps.putPeaks();
}

// The 256-bit copy only where the system's compiler keeps the stack aligned
// for its spills (not GCC on Windows); elsewhere the two-lane one, same bits.
#if defined(__x86_64__) && defined(__ELF__)
[[gnu::target("avx2")]] void followWide(Oscillator (&block)[kBlock], const double* ground, int count,
                                        const double (&tailSteps)[kBlock])
{
    follow<Four>(block, ground, count, tailSteps);
}

void followBlock(Oscillator (&block)[kBlock], const double* ground, int count, const double (&tailSteps)[kBlock])
{
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        followWide(block, ground, count, tailSteps);
    else
        follow<Two>(block, ground, count, tailSteps);
}
#else
void followBlock(Oscillator (&block)[kBlock], const double* ground, int count, const double (&tailSteps)[kBlock])
{
    follow<Two>(block, ground, count, tailSteps);
}
#endif

void integrateBlock(std::span<const double> ground, int count, double timeStep, double damping,
                    const double* periods, int periodCount, SpectrumPoint* out)
{
    Oscillator block[kBlock];
    double tailSteps[kBlock];
    for (int j = 0; j < kBlock; ++j) {
        // Unused lanes repeat the first period so the block keeps its fixed width.
        const double period = periods[j < periodCount ? j : 0];
        prepare(block[j], period, damping, timeStep);
        tailSteps[j] = analysis::freeVibrationSteps(period, timeStep);
    }
    followBlock(block, ground.data(), count, tailSteps);
    for (int j = 0; j < periodCount; ++j) {
        const Oscillator& o = block[j];
        // Pseudo-quantities with the ω the oscillator was integrated with
        // (2π / T at full precision: numerics::exactOmega),
        // so Sa is exactly the peak spring force per unit mass of that oscillator.
        const double omega = o.step.omega;
        out[j] = {periods[j], o.peakDisplacement, omega * o.peakDisplacement, o.omega2 * o.peakDisplacement,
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

std::vector<double> buildingSpectrumPeriods(const analysis::ModalSolution& solution)
{
    const auto first = solution.shapes.periods.begin() + 1;
    return defaultPeriods(std::vector<double>(first, first + solution.storyCount));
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
