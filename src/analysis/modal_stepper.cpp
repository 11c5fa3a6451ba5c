#include "analysis/modal_stepper.h"

#include <utility>

namespace analysis {

ModalStepper::ModalStepper(const ModalSolution& solution, const AnalysisSettings& settings)
    : modeCount_(solution.storyCount), participation_(solution.participation)
{
    const std::size_t slots = static_cast<std::size_t>(modeCount_) + 1;
    participation_.resize(slots, 0.0);
    previousLoad_.assign(slots, 0.0);
    load_.assign(slots, 0.0);
    x_.assign(slots, 0.0);
    v_.assign(slots, 0.0);
    steps_.assign(static_cast<std::size_t>(modeCount_));
    const std::vector<double> ratios = modeDampingRatios(settings.modal, settings.damping, solution.shapes.periods);
    for (int k = 1; k <= modeCount_; ++k)
        steps_.set(static_cast<std::size_t>(k - 1),
                   numerics::modalStepCoefficients(solution.shapes.periods[k], ratios[k], settings.timeStep));
}

void ModalStepper::start(double groundAcceleration)
{
    started_ = true;
    for (int k = 1; k <= modeCount_; ++k) {
        load_[k] = participation_[k] * groundAcceleration;
        x_[k] = 0.0; // at rest when the record starts
        v_[k] = 0.0;
    }
}

void ModalStepper::advance(double groundAcceleration)
{
    std::swap(previousLoad_, load_);
    for (int k = 1; k <= modeCount_; ++k)
        load_[k] = participation_[k] * groundAcceleration;
    // Slot 0 is not a mode: the block starts at slot 1.
    steps_.advance(x_.data() + 1, v_.data() + 1, previousLoad_.data() + 1, load_.data() + 1);
}

} // namespace analysis
