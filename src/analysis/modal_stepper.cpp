#include "analysis/modal_stepper.h"

namespace analysis {

ModalStepper::ModalStepper(const ModalSolution& solution, const AnalysisSettings& settings)
    : modeCount_(solution.storyCount), timeStep_(settings.timeStep), participation_(solution.participation)
{
    const std::size_t slots = static_cast<std::size_t>(modeCount_) + 1;
    coefficients_.resize(slots);
    participation_.resize(slots, 0.0);
    load_.assign(slots, 0.0);
    x_.assign(slots, 0.0);
    v_.assign(slots, 0.0);
    for (int k = 1; k <= modeCount_; ++k)
        coefficients_[k] = numerics::modalStepCoefficients(solution.shapes.periods[k], settings.damping, timeStep_);
}

void ModalStepper::start(double groundAcceleration)
{
    started_ = true;
    for (int k = 1; k <= modeCount_; ++k) {
        load_[k] = participation_[k] * groundAcceleration;
        numerics::startState(load_[k], timeStep_, x_[k], v_[k]);
    }
}

void ModalStepper::advance(double groundAcceleration)
{
    for (int k = 1; k <= modeCount_; ++k) {
        const double load = participation_[k] * groundAcceleration;
        coefficients_[k].advance(x_[k], v_[k], load_[k], load);
        load_[k] = load;
    }
}

} // namespace analysis
