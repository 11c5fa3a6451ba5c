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

    const StepCoefficients step = modalStepCoefficients(T1, DAMP, DT1);

    if (NSTEP == 0)
        return;
    // Only the running state survives a step; the history is kept aside and
    // copied out at the end, so a failed call leaves HIST as it was.
    std::vector<double> displacement(static_cast<std::size_t>(NSTEP) + 1);
    double previousLoad = LOAD_AMP * GM_ACC[1];
    // The building is at rest when the record starts, and the ground
    // acceleration is linear between samples from the first sample on.
    double x = 0.0, v = 0.0;
    displacement[1] = x;
    for (int i = 2; i <= NSTEP; ++i) {
        const double load = LOAD_AMP * GM_ACC[i];
        step.advance(x, v, previousLoad, load);
        displacement[i] = x;
        previousLoad = load;
    }
    platform::settle(x, v);
    platform::raiseFpFaults();
    for (int i = 1; i <= NSTEP; ++i)
        HIST[i] = displacement[i];
}

} // namespace numerics
