#pragma once
// The third stage: every modal equation integrated exactly for a ground
// acceleration that is linear within each step.
#include "analysis/inputs.h"
#include "analysis/modal_solution.h"
#include "analysis/progress.h"

namespace analysis {

struct ModalHistories {
    int steps = 0;
    // displacement[k][s]: generalised displacement of sorted mode k at step s
    // (s from 1; step s is the time (s - 1)·Δt). Row 0 and slot 0 are unused.
    Matrix displacement;
};

// The record padded with the ground at rest when it is shorter than the run:
// samples[1..max(count, steps)].
std::vector<double> groundForSteps(const Record& record, int steps);

// Integrates every sorted mode of the solution under the record with the
// settings' damping, step count and time step.
ModalHistories integrateModes(const ModalSolution& solution, const Record& record, const AnalysisSettings& settings,
                              Progress& progress);

} // namespace analysis
