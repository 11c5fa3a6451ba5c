#include "analysis/step_recorder.h"

#include "platform/fp_faults.h"

#include <string>
#include <vector>

namespace analysis {

namespace {

constexpr int kProgressEvery = 4096; // steps between two progress reports (a power of two)

} // namespace

void runSteps(const Calculation& calculation, std::span<StepRecorder* const> recorders, Progress& progress)
{
    const int steps = calculation.settings.steps;
    const StepClock clock(calculation.settings.timeStep);
    const std::vector<double>& samples = calculation.record.samples;
    const int count = calculation.record.count();
    ModalStepper modes(calculation.solution, calculation.settings);
    progress.advance(0.0);
    platform::clearFpFaults();
    for (int s = 1; s <= steps; ++s) {
        if ((s & (kProgressEvery - 1)) == 0)
            progress.advance(static_cast<double>(s) / steps);
        // After the record's end the ground is at rest.
        const double ground = s <= count ? samples[static_cast<std::size_t>(s)] : 0.0;
        modes.step(ground);
        const StepState state{s, clock.time(s), ground, modes};
        for (StepRecorder* recorder : recorders)
            recorder->record(state);
    }
    try {
        platform::raiseFpFaults();
    } catch (const platform::FloatingPointError& error) {
        throw platform::FloatingPointError(
            std::string("The response history (modal responses and what the outputs derive from them): ") +
            error.what() + ". The ground acceleration times the multiplier is too large for the building's "
            "response to be a number; use a smaller multiplier.");
    }
    for (StepRecorder* recorder : recorders)
        recorder->finish();
    progress.advance(1.0);
}

void runSteps(const Calculation& calculation, std::initializer_list<StepRecorder*> recorders)
{
    NoProgress progress;
    runSteps(calculation, std::span<StepRecorder* const>(recorders.begin(), recorders.size()), progress);
}

ModalHistoryRecorder::ModalHistoryRecorder(int modeCount, int steps)
    : modeCount_(modeCount),
      displacement_(static_cast<std::size_t>(modeCount) + 1,
                    std::vector<double>(static_cast<std::size_t>(steps < 0 ? 0 : steps) + 1, 0.0))
{
}

void ModalHistoryRecorder::record(const StepState& state)
{
    const std::vector<double>& q = state.modes.displacement();
    for (int k = 1; k <= modeCount_; ++k)
        displacement_[k][static_cast<std::size_t>(state.step)] = q[k];
}

} // namespace analysis
