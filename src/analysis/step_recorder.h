#pragma once
// The one loop over a calculation's steps. Every output that reads the
// response step by step (the report's section (8), the window's modal
// histories, story listings, CSV tables, peaks) is a recorder attached to
// the loop; the loop advances the modes once a step and hands the step to
// each recorder in turn, so the window and mdof-batch write the same bytes
// by construction, and no output keeps N × steps values it does not need.
#include "analysis/calculation.h"
#include "analysis/modal_stepper.h"
#include "analysis/progress.h"

#include <initializer_list>
#include <span>
#include <utility>

namespace analysis {

// The state of the whole calculation at one step.
struct StepState {
    int step = 1;                    // 1..steps
    double time = 0.0;               // (step - 1)·Δt, seconds, with Δt's own digits (StepClock)
    double groundAcceleration = 0.0; // the scaled record's sample, zero after its end
    const ModalStepper& modes;       // every sorted mode at this step
};

class StepRecorder {
public:
    virtual ~StepRecorder() = default;
    // Steps 1, 2, ..., each once and in order.
    virtual void record(const StepState& state) = 0;
    // After the last step of a run that completed.
    virtual void finish() {}
};

// Runs calculation.settings.steps steps of the calculation's modes under its
// record and hands each step to the recorders, in the order given. Progress
// hears of the run every 4096 steps (a cancel stops it between two steps).
// A floating-point fault of the integration (a response that overflows) is
// raised after the last step, before any recorder finishes.
void runSteps(const Calculation& calculation, std::span<StepRecorder* const> recorders, Progress& progress);
void runSteps(const Calculation& calculation, std::initializer_list<StepRecorder*> recorders);

// Every sorted mode's displacement at every step, as CALC_TIME_HIST gives it
// and the window's MODAL_HIST holds it.
class ModalHistoryRecorder final : public StepRecorder {
public:
    ModalHistoryRecorder(int modeCount, int steps);
    void record(const StepState& state) override;
    // displacement[k][s]: sorted mode k at step s; row 0 and slot 0 unused.
    const Matrix& displacement() const { return displacement_; }
    // The same rows, handed over: a long run's N × steps values are not copied.
    Matrix takeDisplacement() { return std::move(displacement_); }

private:
    int modeCount_;
    Matrix displacement_;
};

// The displacement of story `story` (1 at the ground) relative to the ground
// from the modal displacements q[1..N]: Σ φ(story, k)·q_k over the sorted
// modes in order, each term added to the running sum, as the window's story
// history superposes them. phiRow is PHI's row of the story.
inline double superposeStory(const std::vector<double>& phiRow, const std::vector<double>& modal, int N)
{
    double sum = 0.0;
    for (int k = 1; k <= N; ++k)
        sum = modal[k] * phiRow[k] + sum;
    return sum;
}

} // namespace analysis
