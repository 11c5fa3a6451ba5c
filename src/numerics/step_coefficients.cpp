#include "numerics/step_coefficients.h"

#include "platform/fp_faults.h"

#include <cmath>
#include <numbers>

namespace numerics {

namespace {

// Below this ω·Δt the closed forms lose more digits to cancellation than
// the truncated series leaves out (about 1e-11 against 1e-16 there); above
// it the closed forms are used unchanged, bit for bit.
constexpr double kSeriesPhase = 0.05;
constexpr int kSeriesTerms = 12; // (2 kSeriesPhase)^12 / 12! is far below one ulp

// The exact solution of x'' + 2ξω x' + ω² x = -P(t) over one step.
StepCoefficients closedFormCoefficients(double omega2, double xiOmega, double omegaD, double DT1)
{
    const double E = std::exp(-xiOmega * DT1);
    const double C = std::cos(omegaD * DT1);
    const double S = std::sin(omegaD * DT1);

    const double A11 = E * (xiOmega * S / omegaD + C);
    const double A12 = E * S / omegaD;
    const double A21 = -E * omega2 * S / omegaD;
    const double A22 = E * (C - xiOmega * S / omegaD);

    const double R1 = -xiOmega * S - omegaD * C;
    const double R2 = -xiOmega * C + omegaD * S;
    const double R3 = (E * R1 + omegaD) / omega2;
    const double R4 = (E * R2 + xiOmega) / omega2;
    const double R5 = (E * DT1 * R1 + xiOmega * R3 + omegaD * R4) / omega2;
    const double R6 = (E * DT1 * R2 + xiOmega * R4 - omegaD * R3) / omega2;
    const double R7 = DT1 * R3 - R5;
    const double R8 = DT1 * R4 - R6;
    const double B11 = -R5 / (omegaD * DT1);
    const double B12 = -R7 / (omegaD * DT1);
    const double B21 = (xiOmega * R5 - omegaD * R6) / (omegaD * DT1);
    const double B22 = (xiOmega * R7 - omegaD * R8) / (omegaD * DT1);
    return {A11, A12, A21, A22, B11, B12, B21, B22};
}

// The same coefficients from the power series of the step's matrix
// exponential, exact to rounding when ω·Δt is small: with M = [0 1; -ω² -2ξω],
// A = Σ (MΔt)^k/k!, and the load columns are the integrals over the step of
// exp(M u) e, e = (0, 1), weighted by the load's share u/Δt of the earlier
// sample and (1 - u/Δt) of the later one, u being the time left to the step's end.
StepCoefficients seriesCoefficients(double omega2, double xiOmega, double DT1)
{
    const double n11 = 0.0, n12 = DT1, n21 = -omega2 * DT1, n22 = -2.0 * xiOmega * DT1; // M Δt
    double p11 = 1.0, p12 = 0.0, p21 = 0.0, p22 = 1.0; // (MΔt)^k / k!
    StepCoefficients sum{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < kSeriesTerms; ++k) {
        sum.A11 += p11;
        sum.A12 += p12;
        sum.A21 += p21;
        sum.A22 += p22;
        // Δt^(k+1) M^k e times (k+1)/(k+2)! for the earlier sample, 1/(k+2)! for the later.
        const double earlier = DT1 / (k + 2), later = DT1 / ((k + 1) * (k + 2));
        sum.B11 -= p12 * earlier;
        sum.B21 -= p22 * earlier;
        sum.B12 -= p12 * later;
        sum.B22 -= p22 * later;
        const double next11 = (p11 * n11 + p12 * n21) / (k + 1), next12 = (p11 * n12 + p12 * n22) / (k + 1);
        const double next21 = (p21 * n11 + p22 * n21) / (k + 1), next22 = (p21 * n12 + p22 * n22) / (k + 1);
        p11 = next11;
        p12 = next12;
        p21 = next21;
        p22 = next22;
    }
    return sum;
}

} // namespace

void StepBlock::assign(std::size_t count)
{
    for (std::vector<double>* kind : {&A11_, &A12_, &A21_, &A22_, &B11_, &B12_, &B21_, &B22_})
        kind->assign(count, 0.0);
}

void StepBlock::set(std::size_t oscillator, const StepCoefficients& c)
{
    A11_[oscillator] = c.A11;
    A12_[oscillator] = c.A12;
    A21_[oscillator] = c.A21;
    A22_[oscillator] = c.A22;
    B11_[oscillator] = c.B11;
    B12_[oscillator] = c.B12;
    B21_[oscillator] = c.B21;
    B22_[oscillator] = c.B22;
}

double integrationOmega(double period)
{
    platform::clearFpFaults();
    double omega = kIntegrationTwoPi / period;
    platform::settle(omega);
    platform::raiseFpFaults();
    return omega;
}

StepCoefficients modalStepCoefficients(double T1, double DAMP, double DT1)
{
    return stepCoefficients(integrationOmega(T1), DAMP, DT1);
}

double exactOmega(double period)
{
    platform::clearFpFaults();
    double omega = 2.0 * std::numbers::pi / period;
    platform::settle(omega);
    platform::raiseFpFaults();
    return omega;
}

StepCoefficients stepCoefficients(double omega, double DAMP, double DT1)
{
    platform::clearFpFaults();
    const double omega2 = omega * omega;
    const double xiOmega = DAMP * omega;
    const double omegaD = std::sqrt(1.0 - DAMP * DAMP) * omega; // damped circular frequency
    const StepCoefficients step = omegaD > 0.0 && DT1 > 0.0 && omega * DT1 < kSeriesPhase
                                      ? seriesCoefficients(omega2, xiOmega, DT1)
                                      : closedFormCoefficients(omega2, xiOmega, omegaD, DT1);
    StepCoefficients coefficients = step;
    coefficients.omega = omega;
    platform::settle(coefficients.B11, coefficients.B12, coefficients.B21, coefficients.B22);
    platform::raiseFpFaults();
    return coefficients;
}

} // namespace numerics
