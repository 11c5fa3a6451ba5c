#include "analysis/modal_stepper.h"

#include "platform/fp_faults.h"

namespace analysis {

ModalStepper::ModalStepper(const ModalSolution& solution, const AnalysisSettings& settings)
    : modeCount_(solution.storyCount), damping_(settings.damping), timeStep_(settings.timeStep)
{
    const std::size_t slots = static_cast<std::size_t>(modeCount_) + 1;
    coefficients_.resize(slots);
    loadFactor_.assign(slots, 0.0);
    load_.assign(slots, 0.0);
    x_.assign(slots, 0.0);
    v_.assign(slots, 0.0);
    for (int k = 1; k <= modeCount_; ++k) {
        coefficients_[k] = numerics::modalStepCoefficients(solution.shapes.periods[k], damping_, timeStep_);
        loadFactor_[k] = solution.modalLoad[k] / solution.modalMass[k];
    }
}

void ModalStepper::start(double groundAcceleration)
{
    started_ = true;
    for (int k = 1; k <= modeCount_; ++k) {
        load_[k] = loadFactor_[k] * groundAcceleration;
        x_[k] = 0.0;
        v_[k] = -load_[k] * timeStep_; // the velocity the integration has always started from
    }
}

void ModalStepper::advance(double groundAcceleration)
{
    for (int k = 1; k <= modeCount_; ++k) {
        const numerics::StepCoefficients& c = coefficients_[k];
        const double previousLoad = load_[k];
        const double load = loadFactor_[k] * groundAcceleration;
        const double x = x_[k], v = v_[k];
        x_[k] = c.A11 * x + c.A12 * v + c.B11 * previousLoad + c.B12 * load;
        v_[k] = c.A21 * x + c.A22 * v + c.B21 * previousLoad + c.B22 * load;
        load_[k] = load;
    }
}

double ModalStepper::acceleration(int mode) const
{
    const double omega = coefficients_[mode].omega;
    return -load_[mode] - 2.0 * damping_ * omega * v_[mode] - omega * omega * x_[mode];
}

} // namespace analysis
