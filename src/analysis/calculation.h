#pragma once
// A completed calculation as values: what went in and the modal solution that
// came out. The histories are not kept: any output over the steps streams
// them again through ModalStepper, which costs far less than storing them.
#include "analysis/inputs.h"
#include "analysis/modal_solution.h"

namespace analysis {

struct Calculation {
    Model model;
    Record record;             // scaled samples and their time step
    AnalysisSettings settings; // damping, step count and time step integrated with
    ModalSolution solution;
};

// Each sorted mode's damping ratio as the integration uses it, [1..N].
inline std::vector<double> modeDampingRatios(const AnalysisSettings& settings, const ModalSolution& solution)
{
    return modeDampingRatios(settings.modal, settings.damping, solution.shapes.periods);
}
inline std::vector<double> modeDampingRatios(const Calculation& calculation)
{
    return modeDampingRatios(calculation.settings, calculation.solution);
}

} // namespace analysis
