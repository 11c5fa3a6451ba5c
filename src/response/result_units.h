#pragma once
// Results turned from the model's consistent units into the units they are
// shown in (see analysis::resultUnits): the last step before a table or a
// chart, so that every computation before it stays in one unit system.
#include "analysis/units.h"
#include "response/peaks.h"
#include "response/record_measures.h"
#include "response/rsa.h"
#include "response/spectrum.h"

#include <optional>
#include <span>
#include <vector>

namespace response {

StoryPeaks inResultUnits(StoryPeaks peaks, const analysis::ResultUnits& units);
std::vector<SpectrumPoint> inResultUnits(std::vector<SpectrumPoint> points, const analysis::ResultUnits& units);
std::vector<StoryRsa> inResultUnits(std::vector<StoryRsa> stories, const analysis::ResultUnits& units);

// A record's measures as every table shows them: pga in g, pgv in the
// velocity unit, pgd in the length unit of the results; Arias intensity in
// m/s when the units are declared (undeclared, g is unknown); the effective
// duration over the building's fundamental period.
struct ShownMeasures {
    RecordMeasures measures;
    std::optional<double> ariasIntensity;
    double durationRatio = 0.0;
};
// From the record's samples in the model's length unit per s² (slot 0 unused).
ShownMeasures shownMeasures(std::span<const double> samples, double timeStep, const analysis::Units& units,
                            double firstPeriod);

// The base-shear coefficient V/W: the base shear over the building's weight
// g·Σm, both in the model's force unit; 0 when the units are undeclared
// (the weight is then unknown).
double baseShearCoefficient(double baseShear, const analysis::Model& model, const analysis::Units& units);

} // namespace response
