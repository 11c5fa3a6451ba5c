#include "response/result_units.h"

#include "response/quantities.h"

namespace response {

StoryPeaks inResultUnits(StoryPeaks peaks, const analysis::ResultUnits& units)
{
    if (!units.declared)
        return peaks;
    for (int i = 1; i <= peaks.storyCount; ++i)
        for (const StoryQuantity& quantity : storyQuantities()) {
            const double factor = shownFactor(quantity.quantity, units);
            // + 0.0 keeps a response at rest from reading -0.
            if (quantity.peak)
                (peaks.stories[i].*quantity.peak).value = (peaks.stories[i].*quantity.peak).value * factor + 0.0;
            else
                peaks.stories[i].*quantity.value = peaks.stories[i].*quantity.value * factor + 0.0;
        }
    return peaks;
}

std::vector<SpectrumPoint> inResultUnits(std::vector<SpectrumPoint> points, const analysis::ResultUnits& units)
{
    if (!units.declared)
        return points;
    for (SpectrumPoint& point : points) {
        point.sd *= units.length;
        point.sv *= units.velocity;
        point.sa *= units.acceleration;
        point.absoluteAcceleration *= units.acceleration;
    }
    return points;
}

std::vector<StoryRsa> inResultUnits(std::vector<StoryRsa> stories, const analysis::ResultUnits& units)
{
    if (!units.declared)
        return stories;
    for (StoryRsa& story : stories) {
        story.displacementSrss *= units.length;
        story.displacementCqc *= units.length;
        story.driftSrss *= units.length;
        story.driftCqc *= units.length;
        story.shearSrss *= units.force;
        story.shearCqc *= units.force;
        story.momentSrss *= units.moment;
        story.momentCqc *= units.moment;
    }
    return stories;
}

double baseShearCoefficient(double baseShear, const analysis::Model& model, const analysis::Units& units)
{
    const double gravity = analysis::modelGravity(units);
    if (gravity == 0.0)
        return 0.0;
    double mass = 0.0;
    for (int i = 1; i <= model.storyCount; ++i)
        mass += model.mass[i];
    return baseShear / (gravity * mass);
}

ShownMeasures shownMeasures(std::span<const double> samples, double timeStep, const analysis::Units& units,
                            double firstPeriod)
{
    const analysis::ResultUnits shown = analysis::resultUnits(units);
    ShownMeasures result;
    result.measures = recordMeasures(samples, timeStep);
    result.measures.pga *= shown.acceleration;
    result.measures.pgv *= shown.velocity;
    result.measures.pgd *= shown.length;
    if (units.declared())
        result.ariasIntensity =
            ariasIntensity(result.measures, analysis::kStandardGravity / analysis::modelGravity(units));
    result.durationRatio = result.measures.effectiveDuration / firstPeriod;
    return result;
}

} // namespace response
