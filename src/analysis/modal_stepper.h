#pragma once
// Every modal equation advanced together, one step of the record at a time,
// with the coefficients and the recurrence of CALC_TIME_HIST, so each mode's
// displacement has the same bits as its integrated history.
#include "analysis/inputs.h"
#include "analysis/modal_solution.h"
#include "numerics/step_coefficients.h"

#include <vector>

namespace analysis {

class ModalStepper {
public:
    ModalStepper(const ModalSolution& solution, const AnalysisSettings& settings);

    int modeCount() const { return modeCount_; }
    // Step 1 under the ground acceleration of the record's first sample.
    void start(double groundAcceleration);
    // The next step under the next sample (zero after the record's end).
    void advance(double groundAcceleration);
    // start() on the first call, advance() on every later one: the usual loop
    // over steps 1, 2, ... with the ground sample of each.
    void step(double groundAcceleration)
    {
        if (started_)
            advance(groundAcceleration);
        else
            start(groundAcceleration);
    }

    // Sorted modes 1..N at the current step: generalised displacement and velocity.
    const std::vector<double>& displacement() const { return x_; }
    const std::vector<double>& velocity() const { return v_; }

private:
    int modeCount_;
    numerics::StepBlock steps_;         // sorted mode k at index k - 1
    std::vector<double> participation_; // Γ of each mode: its load per unit ground acceleration
    std::vector<double> previousLoad_;  // [1..N] Γ a_g at the step before
    std::vector<double> load_;          // [1..N] Γ a_g at the current step
    std::vector<double> x_, v_;
    bool started_ = false;
};

} // namespace analysis
