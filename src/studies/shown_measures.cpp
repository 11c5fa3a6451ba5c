#include "studies/shown_measures.h"

namespace studies {

ShownMeasures shownMeasures(std::span<const double> samples, double timeStep, const analysis::Units& units,
                            double firstPeriod)
{
    const analysis::ResultUnits shown = analysis::resultUnits(units);
    ShownMeasures result;
    result.measures = response::recordMeasures(samples, timeStep);
    result.measures.pga *= shown.acceleration;
    result.measures.pgv *= shown.velocity;
    result.measures.pgd *= shown.length;
    result.durationRatio = result.measures.effectiveDuration / firstPeriod;
    // Arias intensity is quoted in m/s, which only a declared unit converts to.
    if (units.declared())
        result.ariasIntensity =
            response::ariasIntensity(result.measures, analysis::kStandardGravity / analysis::modelGravity(units));
    return result;
}

} // namespace studies
