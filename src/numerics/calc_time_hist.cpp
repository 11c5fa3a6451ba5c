#include "numerics/numerics.h"

#include "platform/fp_faults.h"

#include <cmath>
#include <string>
#include <vector>

namespace numerics {

void CALC_TIME_HIST(int NSTEP, double T1, double DAMP, double DT1, double LOAD_AMP, std::span<double> HIST,
                    std::span<const double> GM_ACC)
{
    if (NSTEP < 0)
        throw platform::AppError("CALC_TIME_HIST: the step count " + std::to_string(NSTEP) + " is negative");
    if (NSTEP > 0 && HIST.size() <= static_cast<std::size_t>(NSTEP))
        throw platform::AppError("CALC_TIME_HIST: " + std::to_string(NSTEP) +
                                 " steps do not fit a history of " +
                                 std::to_string(HIST.empty() ? 0 : HIST.size() - 1) + " steps");
    if (NSTEP > 0 && GM_ACC.size() <= static_cast<std::size_t>(NSTEP))
        throw platform::AppError("CALC_TIME_HIST: " + std::to_string(NSTEP) + " steps need more than the " +
                                 std::to_string(GM_ACC.empty() ? 0 : GM_ACC.size() - 1) +
                                 " samples of the record");

    // 6.28318 rather than 2 pi: the modal equations have always been integrated
    // with this five-decimal constant.
    platform::clearFpFaults();
    const double omega = 6.28318 / T1;
    platform::raiseFpFaults();
    const double omega2 = omega * omega;
    const double xiOmega = DAMP * omega;
    const double omegaD = std::sqrt(1.0 - DAMP * DAMP) * omega; // damped circular frequency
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
    double B11 = -R5 / (omegaD * DT1);
    double B12 = -R7 / (omegaD * DT1);
    double B21 = (xiOmega * R5 - omegaD * R6) / (omegaD * DT1);
    double B22 = (xiOmega * R7 - omegaD * R8) / (omegaD * DT1);
    platform::settle(B11, B12, B21, B22);
    platform::raiseFpFaults();

    if (NSTEP == 0)
        return;
    // Only the running state survives a step; the history is kept aside and
    // copied out at the end, so a failed call leaves HIST as it was.
    std::vector<double> displacement(static_cast<std::size_t>(NSTEP) + 1);
    double previousLoad = LOAD_AMP * GM_ACC[1];
    double x = 0.0;
    double v = -previousLoad * DT1;
    displacement[1] = x;
    for (int i = 2; i <= NSTEP; ++i) {
        const double load = LOAD_AMP * GM_ACC[i];
        const double xNext = A11 * x + A12 * v + B11 * previousLoad + B12 * load;
        const double vNext = A21 * x + A22 * v + B21 * previousLoad + B22 * load;
        x = xNext;
        v = vNext;
        displacement[i] = x;
        previousLoad = load;
    }
    platform::settle(x, v);
    platform::raiseFpFaults();
    for (int i = 1; i <= NSTEP; ++i)
        HIST[i] = displacement[i];
}

} // namespace numerics
