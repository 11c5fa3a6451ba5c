#pragma once
// One step of a damped single-degree-of-freedom oscillator under a load that
// is linear within the step, solved exactly (Nigam and Jennings). Every
// integration of the program advances its oscillators through this one
// recurrence: the building's modes (CALC_TIME_HIST and the engine's stepper)
// and the response spectrum's oscillators.

namespace numerics {

// 2π to five decimals, as the modal equations are integrated with. The
// periods come from the eigenvalues with 2π at full precision, so this ω is
// smaller than √λ by 8.4e-7 relative; the report's published histories
// depend on the very bits this constant gives.
inline constexpr double kIntegrationTwoPi = 6.28318;

// The state (x, v) at the end of a step from the state at its start and the
// load samples P(i-1), P(i) at its ends, the load linear in between:
// x' = A11 x + A12 v + B11 P(i-1) + B12 P(i), v' likewise with A21, A22, B21, B22,
// for x'' + 2 DAMP omega x' + omega² x = -P(t), omega = kIntegrationTwoPi / T1.
struct StepCoefficients {
    double A11 = 0, A12 = 0, A21 = 0, A22 = 0;
    double B11 = 0, B12 = 0, B21 = 0, B22 = 0;
    double omega = 0; // rad/s, the integration's ω of the period

    // Advances (x, v) over one step from load previousLoad to load. The sums
    // run left to right, always in this order, so every caller gets the same bits.
    void advance(double& x, double& v, double previousLoad, double load) const
    {
        const double xNext = A11 * x + A12 * v + B11 * previousLoad + B12 * load;
        const double vNext = A21 * x + A22 * v + B21 * previousLoad + B22 * load;
        x = xNext;
        v = vNext;
    }
};

// The integration's circular frequency of a period, kIntegrationTwoPi / T;
// raises the floating-point fault of a period of zero.
double integrationOmega(double period);

// The coefficients for period T1 (seconds), damping ratio DAMP and step DT1
// (seconds); raises the floating-point fault of a period of zero.
StepCoefficients modalStepCoefficients(double T1, double DAMP, double DT1);

// The state the integration starts from at the first sample: at rest in
// place, with the velocity the first sample's load gives in one step.
inline void startState(double firstLoad, double DT1, double& x, double& v)
{
    x = 0.0;
    v = -firstLoad * DT1;
}

} // namespace numerics
