#pragma once
// One step of a damped single-degree-of-freedom oscillator under a load that
// is linear within the step, solved exactly (Nigam and Jennings). Every
// integration of the program advances its oscillators through this one
// recurrence: the building's modes (CALC_TIME_HIST and the engine's stepper)
// and the response spectrum's oscillators.

#include <cstddef>
#include <vector>

namespace numerics {

// 2π to five decimals, as the modal equations are integrated with. The
// periods come from the eigenvalues with 2π at full precision, so this ω is
// smaller than √λ by 8.4e-7 relative; the report's published histories
// depend on the very bits this constant gives.
inline constexpr double kIntegrationTwoPi = 6.28318;

// The recurrence itself, written once: (x, v) at the end of a step from the
// state at its start and the loads at its two ends. The sums run left to
// right, always in this order, so every caller gets the same bits.
inline void advanceState(double A11, double A12, double A21, double A22, double B11, double B12, double B21,
                         double B22, double& x, double& v, double previousLoad, double load)
{
    const double xNext = A11 * x + A12 * v + B11 * previousLoad + B12 * load;
    const double vNext = A21 * x + A22 * v + B21 * previousLoad + B22 * load;
    x = xNext;
    v = vNext;
}

// The state (x, v) at the end of a step from the state at its start and the
// load samples P(i-1), P(i) at its ends, the load linear in between:
// x' = A11 x + A12 v + B11 P(i-1) + B12 P(i), v' likewise with A21, A22, B21, B22,
// for x'' + 2 DAMP omega x' + omega² x = -P(t), omega = kIntegrationTwoPi / T1.
struct StepCoefficients {
    double A11 = 0, A12 = 0, A21 = 0, A22 = 0;
    double B11 = 0, B12 = 0, B21 = 0, B22 = 0;
    double omega = 0; // rad/s, the integration's ω of the period

    // Advances (x, v) over one step from load previousLoad to load.
    void advance(double& x, double& v, double previousLoad, double load) const
    {
        advanceState(A11, A12, A21, A22, B11, B12, B21, B22, x, v, previousLoad, load);
    }
};

// Many oscillators under one ground motion, coefficients by kind in arrays of
// their own, so the step of all of them is one loop the compiler vectorises;
// each oscillator's arithmetic is advanceState's, bit for bit.
class StepBlock {
public:
    void assign(std::size_t count);
    void set(std::size_t oscillator, const StepCoefficients& coefficients);
    std::size_t size() const { return A11_.size(); }

    // x[i], v[i] advanced from load previousLoad[i] to load[i], for every oscillator i.
    // The arrays must not overlap one another (restrict): that is what lets the loop vectorise.
    void advance(double* __restrict x, double* __restrict v, const double* __restrict previousLoad,
                 const double* __restrict load) const
    {
        const std::size_t n = A11_.size();
        const double* __restrict A11 = A11_.data();
        const double* __restrict A12 = A12_.data();
        const double* __restrict A21 = A21_.data();
        const double* __restrict A22 = A22_.data();
        const double* __restrict B11 = B11_.data();
        const double* __restrict B12 = B12_.data();
        const double* __restrict B21 = B21_.data();
        const double* __restrict B22 = B22_.data();
        for (std::size_t i = 0; i < n; ++i) {
            double xi = x[i], vi = v[i];
            advanceState(A11[i], A12[i], A21[i], A22[i], B11[i], B12[i], B21[i], B22[i], xi, vi, previousLoad[i],
                         load[i]);
            x[i] = xi;
            v[i] = vi;
        }
    }

private:
    std::vector<double> A11_, A12_, A21_, A22_, B11_, B12_, B21_, B22_;
};

// The integration's circular frequency of a period, kIntegrationTwoPi / T;
// raises the floating-point fault of a period of zero.
double integrationOmega(double period);

// The coefficients for period T1 (seconds), damping ratio DAMP and step DT1
// (seconds), at the integration's ω = kIntegrationTwoPi / T1: the modal
// equations, whose histories the report prints. Raises the floating-point
// fault of a period of zero.
StepCoefficients modalStepCoefficients(double T1, double DAMP, double DT1);

// ω = 2π / T at full precision, for the oscillators of a response spectrum
// (and what is fitted or scaled to one): exact, not bound to the report's digits.
double exactOmega(double period);

// The coefficients for the circular frequency `omega` (rad/s), damping ratio
// DAMP and step DT1 (seconds).
StepCoefficients stepCoefficients(double omega, double DAMP, double DT1);

} // namespace numerics
