#include "analysis/modal_histories.h"

#include "numerics/numerics.h"

namespace analysis {

std::vector<double> groundForSteps(const Record& record, int steps)
{
    std::vector<double> ground = record.samples;
    if (record.count() < steps)
        ground.resize(static_cast<std::size_t>(steps) + 1, 0.0);
    return ground;
}

ModalHistories integrateModes(const ModalSolution& solution, const Record& record, const AnalysisSettings& settings,
                              Progress& progress)
{
    const int N = solution.storyCount;
    ModalHistories histories;
    histories.steps = settings.steps;
    histories.displacement.resize(static_cast<std::size_t>(N) + 1);
    const std::vector<double> ground = groundForSteps(record, settings.steps);
    for (int k = 1; k <= N; ++k) {
        progress.advance(static_cast<double>(k - 1) / N);
        std::vector<double>& row = histories.displacement[k];
        row.assign(static_cast<std::size_t>(settings.steps) + 1, 0.0);
        const double loadFactor = solution.modalLoad[k] / solution.modalMass[k];
        numerics::CALC_TIME_HIST(settings.steps, solution.shapes.periods[k], settings.damping, settings.timeStep,
                                 loadFactor, row, ground);
    }
    progress.advance(1.0);
    return histories;
}

} // namespace analysis
