// The building as engineers model it: each mode's own damping, a Rayleigh
// pair, gravity's P-Delta; each checked against a solution of its own.
#include "analysis/calculation.h"
#include "analysis/gravity.h"
#include "analysis/modal_damping.h"
#include "analysis/modal_solution.h"
#include "analysis/modal_stepper.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using analysis::ModalDamping;

struct Quiet final : platform::Notifier {
    void notify(const std::string&) override {}
};

constexpr double kPi = std::numbers::pi;

// A shear building with slot 0 unused, as the engine indexes it.
analysis::Model building(const std::vector<double>& masses, const std::vector<double>& stiffnesses,
                         const std::vector<double>& heights = {})
{
    analysis::Model model;
    model.storyCount = static_cast<int>(masses.size());
    model.mass = {0.0};
    model.stiffness = {0.0};
    model.mass.insert(model.mass.end(), masses.begin(), masses.end());
    model.stiffness.insert(model.stiffness.end(), stiffnesses.begin(), stiffnesses.end());
    if (!heights.empty()) {
        model.height = {0.0};
        model.height.insert(model.height.end(), heights.begin(), heights.end());
    }
    return model;
}

template <typename F>
std::string refusal(F&& f)
{
    try {
        f();
    } catch (const platform::AppError& error) {
        return error.what();
    }
    return {};
}

} // namespace

// The pair through (T1, Z1) and (T2, Z2) solved here from its two equations,
// a0/(2ω) + a1·ω/2 = ζ at both anchors, by Cramer's rule.
TEST(RayleighDamping, IsExactAtItsAnchorsAndFollowsMassPlusStiffnessBetween)
{
    const struct {
        double t1, z1, t2, z2;
    } pairs[] = {{1.2, 0.05, 0.2, 0.05}, {2.0, 0.02, 0.3, 0.05}, {0.5, 0.05, 3.0, 0.03}, {1.0, 0.0, 0.1, 0.1},
                 {0.8, 0.07, 0.79, 0.07}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::to_string(pair.t1) + ":" + std::to_string(pair.z1) + "," + std::to_string(pair.t2) + ":" +
                     std::to_string(pair.z2));
        const ModalDamping damping = analysis::parseRayleigh(
            std::to_string(pair.t1) + ":" + std::to_string(pair.z1) + "," + std::to_string(pair.t2) + ":" +
                std::to_string(pair.z2),
            "--rayleigh");
        const double w1 = 2 * kPi / pair.t1, w2 = 2 * kPi / pair.t2;
        // [1/(2w1) w1/2; 1/(2w2) w2/2] [a0; a1] = [z1; z2]
        const double det = 1 / (2 * w1) * w2 / 2 - w1 / 2 * 1 / (2 * w2);
        const double a0 = (pair.z1 * w2 / 2 - w1 / 2 * pair.z2) / det;
        const double a1 = (1 / (2 * w1) * pair.z2 - pair.z1 * 1 / (2 * w2)) / det;
        const std::vector<double> periods{0.0, pair.t1, pair.t2, 0.5 * (pair.t1 + pair.t2), 0.7 * pair.t2};
        const std::vector<double> ratios = analysis::modeDampingRatios(damping, 0.05, periods);
        EXPECT_NEAR(ratios[1], pair.z1, 1e-14);
        EXPECT_NEAR(ratios[2], pair.z2, 1e-14);
        for (std::size_t k = 3; k < periods.size(); ++k) {
            const double w = 2 * kPi / periods[k];
            EXPECT_NEAR(ratios[k], a0 / (2 * w) + a1 * w / 2, 1e-12) << "period " << periods[k];
        }
    }
}

TEST(ModeDamping, RepeatsTheLastRatioAndRefusesWhatDoesNotFit)
{
    const std::vector<double> periods{0.0, 1.0, 0.4, 0.25, 0.18};
    EXPECT_EQ(analysis::modeDampingRatios(analysis::parseModeDamping("0.02, 0.03", "--mode-damping"), 0.05, periods),
              (std::vector<double>{0.0, 0.02, 0.03, 0.03, 0.03}));
    EXPECT_EQ(analysis::modeDampingRatios({}, 0.05, periods), (std::vector<double>{0.0, 0.05, 0.05, 0.05, 0.05}));

    const struct {
        const char* what;
        std::function<void()> call;
        const char* says;
    } cases[] = {
        {"a ratio of 1", [] { analysis::parseModeDamping("0.02,1", "--mode-damping"); },
         "--mode-damping: mode 2's ratio '1' is not a ratio from 0 up to"},
        {"a word", [] { analysis::parseModeDamping("0.02,high", "--mode-damping"); },
         "--mode-damping: mode 2's ratio 'high' is not a number."},
        {"nothing", [] { analysis::parseModeDamping(" ", "--mode-damping"); }, "give one damping ratio per mode"},
        {"one anchor", [] { analysis::parseRayleigh("1:0.05", "--rayleigh"); }, "is not two anchors"},
        {"same periods", [] { analysis::parseRayleigh("1:0.05,1:0.02", "--rayleigh"); },
         "both anchors are at 1 s"},
        {"a zero period", [] { analysis::parseRayleigh("0:0.05,1:0.02", "--rayleigh"); },
         "anchor 1's period '0' is not a positive number of seconds."},
        {"no colon", [] { analysis::parseRayleigh("1,0.2:0.05", "--rayleigh"); }, "anchor 1 '1' is not PERIOD:RATIO."},
        {"periods whose frequencies square beyond a double",
         [] { analysis::parseRayleigh("1e-300:0.05,1e-301:0.05", "--rayleigh"); },
         "--rayleigh: the anchors at 1e-300 s and 1e-301 s give no Rayleigh pair a number can hold"},
        {"periods whose frequencies square to nothing",
         [] { analysis::parseRayleigh("1e300:0.05,1e299:0.05", "--rayleigh"); }, "give no Rayleigh pair"},
        {"more ratios than modes",
         [&] { analysis::modeDampingRatios(analysis::parseModeDamping("0.02,0.02,0.02,0.02,0.02", "x"), 0.05, periods); },
         "gives 5 ratios for a building of 4 modes"},
        // Anchored at 1 s and 0.9 s with falling damping, the pair's stiffness part turns negative.
        {"a mode below zero",
         [&] { analysis::modeDampingRatios(analysis::parseRayleigh("1:0.2,0.9:0.05", "x"), 0.05, periods); },
         "gives mode 2 (period 0.4 s) the ratio -"},
        {"a mode beyond critical",
         [&] { analysis::modeDampingRatios(analysis::parseRayleigh("1:0.05,0.9:0.06", "x"), 0.05, {0.0, 1.0, 0.01}); },
         "gives mode 2 (period 0.01 s) the ratio 7.105"},
    };
    for (const auto& c : cases)
        EXPECT_NE(refusal(c.call).find(c.says), std::string::npos) << c.what << ": " << refusal(c.call);
}

// Each mode stepped with its own ratio against the same modal equation,
// x'' + 2ζω x' + ω² x = −Γ a_g(t) with a_g piecewise linear and ω = 6.28318/T
// as the program integrates it, here by fourth-order Runge–Kutta at a
// fiftieth of the record's step.
TEST(ModeDamping, EachModeMovesAsItsOwnOscillator)
{
    Quiet quiet;
    const analysis::Model model = building({2.0, 1.5, 1.0}, {3000.0, 2000.0, 1000.0});
    const analysis::ModalSolution solution = analysis::solveModes(model, quiet);
    analysis::AnalysisSettings settings;
    settings.damping = 0.05;
    settings.modal = analysis::parseModeDamping("0.02,0.1,0.3", "--mode-damping");
    settings.timeStep = 0.01;
    const int steps = 400;
    std::vector<double> ground(steps + 2, 0.0);
    for (int n = 1; n <= 150; ++n)
        ground[n] = std::sin(0.9 * n) * std::exp(-0.01 * n) + 0.3 * std::cos(0.23 * n);

    analysis::ModalStepper stepper(solution, settings);
    std::vector<std::vector<double>> stepped(4);
    for (int n = 1; n <= steps; ++n) {
        stepper.step(ground[n]);
        for (int k = 1; k <= 3; ++k)
            stepped[k].push_back(stepper.displacement()[k]);
    }
    const double ratios[] = {0.0, 0.02, 0.1, 0.3};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE("mode " + std::to_string(k));
        const double w = 6.28318 / solution.shapes.periods[k];
        const double gamma = solution.modalLoad[k] / solution.modalMass[k];
        const int sub = 50;
        const double h = settings.timeStep / sub;
        double x = 0, v = 0, peak = 0, worst = 0;
        const auto accel = [&](double xx, double vv, double a) { return -gamma * a - 2 * ratios[k] * w * vv - w * w * xx; };
        for (int n = 1; n < steps; ++n) {
            // Step n is at time (n - 1)·Δt; the ground runs linearly to the next sample.
            for (int s = 0; s < sub; ++s) {
                const double f0 = static_cast<double>(s) / sub, f1 = (s + 0.5) / sub, f2 = (s + 1.0) / sub;
                const double a0 = ground[n] + (ground[n + 1] - ground[n]) * f0;
                const double ah = ground[n] + (ground[n + 1] - ground[n]) * f1;
                const double a1 = ground[n] + (ground[n + 1] - ground[n]) * f2;
                const double k1x = v, k1v = accel(x, v, a0);
                const double k2x = v + h / 2 * k1v, k2v = accel(x + h / 2 * k1x, v + h / 2 * k1v, ah);
                const double k3x = v + h / 2 * k2v, k3v = accel(x + h / 2 * k2x, v + h / 2 * k2v, ah);
                const double k4x = v + h * k3v, k4v = accel(x + h * k3x, v + h * k3v, a1);
                x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
                v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
            }
            peak = std::max(peak, std::fabs(x));
            worst = std::max(worst, std::fabs(stepped[k][n] - x));
        }
        ASSERT_GT(peak, 0.0);
        EXPECT_LT(worst, 1e-7 * peak);
    }
}

// One story (k, h, P): the geometric stiffness P/h leaves k(1 − θ), θ = P/(k·h),
// so T' = T/√(1 − θ). The program's buildings have two stories at least; with
// the same θ in every story, K − K_G = (1 − θ)K and every mode follows the
// one story's closed form.
TEST(PDelta, OneThetaInEveryStoryLengthensEveryPeriodByOneOverRootOfOneMinusTheta)
{
    Quiet quiet;
    for (const double theta : {0.0, 0.05, 0.1, 0.25, 0.6}) {
        SCOPED_TRACE(theta);
        const double k1 = 20000.0, k2 = 12000.0, h1 = 4.0, h2 = 3.0;
        analysis::Model model = building({50.0, 30.0}, {k1, k2}, {h1, h2});
        const analysis::ModalSolution first = analysis::solveModes(model, quiet);
        // Story loads θ·k·h: floor 2 carries story 2's, floor 1 the rest of story 1's.
        const double P1 = theta * k1 * h1, P2 = theta * k2 * h2;
        analysis::applyGravity(model, {0.0, P1 - P2, P2}, true);
        const analysis::ModalSolution reduced = analysis::solveModes(model, quiet);
        for (int j = 1; j <= 2; ++j)
            EXPECT_NEAR(reduced.shapes.periods[j], first.shapes.periods[j] / std::sqrt(1 - theta),
                        1e-12 * reduced.shapes.periods[j])
                << "mode " << j;
        for (int i = 1; i <= 2; ++i)
            if (theta > 0)
                EXPECT_NEAR(analysis::stiffnessToWeightRatio(model, i), 1 / theta, 1e-9);
            else
                EXPECT_EQ(analysis::stiffnessToWeightRatio(model, i), std::numeric_limits<double>::infinity())
                    << "a story that carries nothing";
    }
}

// Five stories against the eigenvalues of M⁻¹ᐟ²(K − K_G)M⁻¹ᐟ², a symmetric
// tridiagonal matrix, found here by Sturm-sequence bisection.
TEST(PDelta, FiveStoriesMatchTheEigenvaluesOfKLessTheGeometricStiffness)
{
    Quiet quiet;
    const std::vector<double> m{40, 38, 36, 34, 30}, k{52000, 48000, 42000, 36000, 28000}, h{4.5, 3.6, 3.6, 3.6, 3.6};
    const double g = 9.80665;
    analysis::Model model = building(m, k, h);
    analysis::applyGravity(model, analysis::floorWeights(model, g), true);
    const analysis::ModalSolution solution = analysis::solveModes(model, quiet);

    // Story loads and the reduced story stiffnesses, built here from scratch.
    std::vector<double> P(5), kr(6, 0.0);
    for (int i = 4; i >= 0; --i)
        P[i] = g * m[i] + (i < 4 ? P[i + 1] : 0.0);
    for (int i = 0; i < 5; ++i)
        kr[i] = k[i] - P[i] / h[i];
    std::vector<double> diagonal(5), off(4);
    for (int i = 0; i < 5; ++i)
        diagonal[i] = (kr[i] + kr[i + 1]) / m[i];
    for (int i = 0; i < 4; ++i)
        off[i] = -kr[i + 1] / std::sqrt(m[i] * m[i + 1]);
    const auto below = [&](double x) { // eigenvalues below x
        int count = 0;
        double q = diagonal[0] - x;
        count += q < 0;
        for (int i = 1; i < 5; ++i) {
            q = diagonal[i] - x - off[i - 1] * off[i - 1] / (q != 0 ? q : 1e-300);
            count += q < 0;
        }
        return count;
    };
    for (int j = 1; j <= 5; ++j) { // j-th smallest eigenvalue: mode j
        double lo = 0, hi = 1e7;
        for (int it = 0; it < 200; ++it) {
            const double mid = 0.5 * (lo + hi);
            (below(mid) >= j ? hi : lo) = mid;
        }
        const double period = 2 * kPi / std::sqrt(0.5 * (lo + hi));
        EXPECT_NEAR(solution.shapes.periods[j], period, 1e-10 * period) << "mode " << j;
    }
    // Gravity lengthens every period.
    const analysis::ModalSolution firstOrder = analysis::solveModes(building(m, k, h), quiet);
    for (int j = 1; j <= 5; ++j)
        EXPECT_GT(solution.shapes.periods[j], firstOrder.shapes.periods[j]);
}

TEST(PDelta, RefusesAStoryThatLosesItsStiffness)
{
    analysis::Model model = building({100, 100, 100}, {30000, 5000, 20000}, {3, 3, 3});
    const std::vector<double> floors{0.0, 5000.0, 5000.0, 5000.0}; // story 2 carries 10000: P/h = 3333
    const std::vector<double> heavier{0.0, 5000.0, 7500.0, 7500.0}; // story 2 carries 15000: P/h = 5000 = k
    analysis::Model kept = model;
    analysis::applyGravity(kept, floors, true);
    EXPECT_NEAR(kept.stiffness[2], 5000 - 10000.0 / 3, 1e-9);
    EXPECT_EQ(kept.firstOrderStiffness[2], 5000);
    const std::string message = refusal([&] { analysis::applyGravity(model, heavier, true); });
    EXPECT_NE(message.find("Story 2 loses its lateral stiffness to P-Delta"), std::string::npos) << message;
    EXPECT_NE(message.find("P/h = 15000 / 3 = 5000 is not less than its stiffness 5000"), std::string::npos) << message;
    EXPECT_EQ(model.stiffness[2], 5000) << "a refused model keeps its stiffness";
    // Without P-Delta the loads are only carried, for the stability coefficient.
    analysis::applyGravity(model, heavier, false);
    EXPECT_EQ(model.stiffness[2], 5000);
    EXPECT_EQ(model.gravityLoad[2], 15000);
    EXPECT_FALSE(model.pDelta());
}
