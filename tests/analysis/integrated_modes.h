#pragma once
// Every sorted mode of a calculation integrated on its own by CALC_TIME_HIST,
// the record padded with the ground at rest: the reference that the step
// loop and everything it feeds must reproduce.
#include "analysis/calculation.h"
#include "numerics/numerics.h"

#include <algorithm>
#include <vector>

namespace testing_support {

// [sorted mode][step], row 0 and slot 0 unused.
inline analysis::Matrix integratedModes(const analysis::Calculation& calculation)
{
    const int N = calculation.solution.storyCount;
    const int steps = calculation.settings.steps;
    std::vector<double> ground = calculation.record.samples;
    ground.resize(static_cast<std::size_t>(std::max(steps, calculation.record.count())) + 1, 0.0);
    analysis::Matrix modes(static_cast<std::size_t>(N) + 1, std::vector<double>(static_cast<std::size_t>(steps) + 1));
    const std::vector<double> ratios = analysis::modeDampingRatios(calculation);
    for (int k = 1; k <= N; ++k)
        numerics::CALC_TIME_HIST(steps, calculation.solution.shapes.periods[k], ratios[k],
                                 calculation.settings.timeStep,
                                 calculation.solution.modalLoad[k] / calculation.solution.modalMass[k], modes[k],
                                 ground);
    return modes;
}

} // namespace testing_support
