#pragma once
// A record's measures in the units results are shown in, the same numbers in
// the suite's summary, the record-set check and the 反应谱 window.
#include "analysis/units.h"
#include "response/record_measures.h"

#include <optional>
#include <span>

namespace studies {

struct ShownMeasures {
    // pga in g, pgv in the velocity unit, pgd in the length unit of
    // analysis::resultUnits (the model's own units when undeclared);
    // squaredIntegral stays in the model's acceleration unit.
    response::RecordMeasures measures;
    std::optional<double> ariasIntensity; // m/s, with declared units only
    double durationRatio = 0.0;           // effective duration over T1
};

// The measures of samples in the model's acceleration unit (slot 0 unused,
// as in a Record), taken every timeStep seconds, for a building whose
// fundamental period is firstPeriod.
ShownMeasures shownMeasures(std::span<const double> samples, double timeStep, const analysis::Units& units,
                            double firstPeriod);

} // namespace studies
