#include "response/record_measures.h"

#include "analysis/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using std::numbers::pi;

// Every expected value is a closed form of the piecewise-linear record the
// samples describe, so the measures are held to rounding, not to sampling.
struct Case {
    std::string name;
    std::vector<double> ground; // slot 0 unused
    double timeStep;
    response::RecordMeasures expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<double> recordOf(std::vector<double> samples)
{
    samples.insert(samples.begin(), 0.0);
    return samples;
}

// a samples all equal: the ground accelerates uniformly for L = (N − 1)Δt.
Case constantPulse(std::string name, double a, int samples, double timeStep)
{
    const double L = (samples - 1) * timeStep;
    return {std::move(name), recordOf(std::vector<double>(samples, a)), timeStep,
            {std::fabs(a), std::fabs(a) * L, std::fabs(a) * L * L / 2, a * a * L, 0.7 * L, 0.9 * L, L}};
}

// 0 → A over h and back to 0 over h, in m steps each way. ∫a² grows as t³ up
// to the apex and mirrors down, so the 5, 75 and 95 % instants are cube roots.
Case trianglePulse(std::string name, double A, double h, int m)
{
    std::vector<double> samples;
    for (int k = 0; k <= 2 * m; ++k)
        samples.push_back(A * (k <= m ? k : 2 * m - k) / m);
    const double a = std::fabs(A);
    const double t5 = h * std::cbrt(0.1), t75 = 2 * h - h * std::cbrt(0.5), t95 = 2 * h - h * std::cbrt(0.1);
    return {std::move(name), recordOf(samples), h / m,
            {a, a * h, a * h * h, 2 * A * A * h / 3, t75 - t5, t95 - t5, 1.8 * h}};
}

// One step from A to −bA (b > 1): from rest, v = A(τ − (1+b)τ²/2h) turns
// where a crosses zero and returns through zero at τ = 2h/(1+b), where d
// turns; for b below about 1.4 both turns inside the step are the peaks.
Case turnWithinAStep(std::string name, double A, double b, double h)
{
    const double pgv = A * h * std::max(1 / (2 * (1 + b)), std::fabs(b - 1) / 2);
    const double pgd = A * h * h * std::max(2 / (3 * (1 + b) * (1 + b)), std::fabs(2 - b) / 6);
    // ∫a² to the fraction u of the step is hA²(1 − (1 − (1+b)u)³)/(3(1+b)).
    auto reached = [&](double p) { return (1 - std::cbrt(1 - p * (1 + b * b * b))) / (1 + b); };
    return {std::move(name), recordOf({A, -b * A}), h,
            {b * A, pgv, pgd, h * A * A * (1 - b + b * b) / 3, h * (reached(0.75) - reached(0.05)),
             h * (reached(0.95) - reached(0.05)), h}};
}

// Samples 25A, −18A, 14A: v rises past a turn in the first step; in the second
// it dips below zero at u = 1/4 and back at 7/8, so d crests at u = 1/4 above
// both ends of the step (d = 275/48 against 16/3 and 31/6, in A·h²).
Case displacementCrestWithinAStep(std::string name, double A, double h)
{
    const double first = 499.0 / 3, total = 767.0 / 3; // ∫a² over the first step and the record, in A²·h
    // Within the first step ∫a² = (25³ − (25 − 43u)³)/129; within the second (5832 + (32u − 18)³)/96.
    auto inFirst = [&](double p) { return (25 - std::cbrt(15625 - 129 * p * total)) / 43; };
    auto inSecond = [&](double p) { return 1 + (18 + std::cbrt(96 * (p * total - first) - 5832)) / 32; };
    return {std::move(name), recordOf({25 * A, -18 * A, 14 * A}), h,
            {25 * A, 625.0 / 86 * A * h, 275.0 / 48 * A * h * h, total * A * A * h,
             h * (inSecond(0.75) - inFirst(0.05)), h * (inSecond(0.95) - inFirst(0.05)), 2 * h}};
}

// A sin(2πt/T) over n whole cycles of N samples (N even). v ≥ 0 peaks at each
// half cycle and d grows to the end. With n an odd multiple of 5, every 5 %
// of ∫a² is a quarter cycle and 5, 75 and 95 % fall on crests, where the
// instants are well conditioned. |a| is symmetric about the end, so the
// bracketed duration is nT less twice the first crossing.
Case sine(std::string name, double A, double T, int n, int N)
{
    std::vector<double> samples;
    for (int k = 0; k <= n * N; ++k)
        samples.push_back(A * std::sin(2 * pi * (k % N) / N));
    const double dt = T / N, theta = 2 * pi / N, cot = 1 / std::tan(pi / N);
    const double pga = N % 4 == 0 ? A : A * std::cos(pi / N);
    const double level = 0.1 * pga / A;
    const int above = static_cast<int>(std::ceil(std::asin(level) / theta));
    const double before = std::sin((above - 1) * theta), at = std::sin(above * theta);
    const double start = (above - 1 + (level - before) / (at - before)) * dt;
    return {std::move(name), recordOf(samples), dt,
            {pga, A * dt * cot, A * n * T * dt * cot / 2, n * A * A * T * (2 + std::cos(theta)) / 6,
             0.7 * n * T, 0.9 * n * T, n * T - 2 * start}};
}

class RecordMeasures : public testing::TestWithParam<Case> {};

TEST_P(RecordMeasures, AreTheClosedFormsOfThePiecewiseLinearRecord)
{
    const Case& c = GetParam();
    const response::RecordMeasures m = response::recordMeasures(c.ground, c.timeStep);
    const response::RecordMeasures& e = c.expected;
    auto near = [](double expected) { return 1e-12 * std::fabs(expected); };
    EXPECT_NEAR(m.pga, e.pga, near(e.pga));
    EXPECT_NEAR(m.pgv, e.pgv, near(e.pgv));
    EXPECT_NEAR(m.pgd, e.pgd, near(e.pgd));
    EXPECT_NEAR(m.squaredIntegral, e.squaredIntegral, near(e.squaredIntegral));
    EXPECT_NEAR(m.d5_75, e.d5_75, near(e.d5_75));
    EXPECT_NEAR(m.d5_95, e.d5_95, near(e.d5_95));
    EXPECT_NEAR(m.effectiveDuration, e.effectiveDuration, near(e.effectiveDuration));
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordMeasures,
    testing::Values(
        Case{"Empty", {}, 0.02, {}},
        Case{"OnlyTheUnusedSlot", {0.0}, 0.02, {}},
        Case{"AllZero", recordOf({0, 0, 0, 0}), 0.02, {}},
        // A lone sample has its value but lasts no time.
        Case{"OneSample", recordOf({-0.7}), 0.02, {0.7, 0, 0, 0, 0, 0, 0}},
        constantPulse("ConstantPulse", 0.3, 11, 0.02),
        constantPulse("NegativeTwoSamplePulse", -2.5, 2, 0.4),
        constantPulse("LongConstantPulse", 0.3, 100001, 0.01),
        trianglePulse("TriangleInTwoSteps", 2.5, 0.4, 1),
        trianglePulse("NegativeTriangle", -1.5, 0.3, 3),
        trianglePulse("FineTriangle", 2.5, 0.4, 20),
        turnWithinAStep("BothTurnsWithinTheStep", 1.0, 1.2, 1.0),
        turnWithinAStep("TurnsWithinAShortStep", 3.0, 1.3, 0.01),
        turnWithinAStep("PeaksAtTheStepsEnd", 0.5, 3.0, 0.02),
        displacementCrestWithinAStep("DisplacementCrestWithinALaterStep", 0.04, 0.01),
        sine("SineOnSamples", 2.0, 0.5, 5, 400),
        sine("SineCrestsBetweenSamples", 2.0, 0.5, 15, 50),
        sine("LongSine", 1.5, 0.7, 255, 392)),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(AriasIntensity, IsTheSineClosedFormInMetresPerSecond)
{
    // 150 cm/s² over 5 cycles of 0.5 s: the continuous sine gives πA²nT/(4g);
    // the piecewise-linear record loses (1 − cos(2π/N))/3 of it.
    const double A = 150, T = 0.5, theta = 2 * pi / 400, g = analysis::kStandardGravity;
    std::vector<double> samples;
    for (int k = 0; k <= 5 * 400; ++k)
        samples.push_back(A * std::sin(theta * (k % 400)));
    const response::RecordMeasures m = response::recordMeasures(recordOf(samples), T / 400);
    const double continuous = pi * (A / 100) * (A / 100) * 5 * T / (4 * g);
    const double exact = continuous * (1 - (1 - std::cos(theta)) / 3);
    EXPECT_NEAR(response::ariasIntensity(m, 0.01), exact, 1e-12 * exact);
    EXPECT_NEAR(response::ariasIntensity(m, 0.01), continuous, 1e-4 * continuous);
    EXPECT_NEAR(response::ariasIntensity(m, 1.0), 1e4 * exact, 1e-8 * exact);
}

} // namespace
