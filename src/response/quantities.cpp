/*
 * Holds the constant tables that describe the story, mode and record values, and the small
 * functions that hand them out and interpret their entries. A row names a value, says where to
 * read it through a member pointer or a function, and carries the tags that decide its unit and
 * its scaling. A reader walks a list, asks holds() whether the peaks carry a story quantity, reads
 * the number through the row and multiplies it by shownFactor(). Nothing here computes a response
 * or changes after start-up, so the functions share no mutable state.
 */
#include "response/quantities.h"

#include "response/result_units.h"

#include <cmath>

namespace response {

namespace {

using Needs = StoryQuantity::Needs;
using Scaling = StoryQuantity::Scaling;

// Row order is column order, so a new quantity goes at the end unless readers by position may
// shift. Each row sets exactly one of the two member pointers: a Peak, which brings a step and a
// time and so needs a time name, or a plain double, whose time name is nullptr. Test the pointer
// before reading through it.
const StoryQuantity kStoryQuantities[] = {
    {"displacement", "displacement_time", Quantity::Length, &StoryPeak::displacement, nullptr, Needs::Nothing,
     Scaling::WithRecord, false, {"位移\n(%1)", "Displacement\n(%1)"}},
    {"drift", "drift_time", Quantity::Length, &StoryPeak::drift, nullptr, Needs::Nothing, Scaling::WithRecord, false,
     {"层间位移\n(%1)", "Story drift\n(%1)"}},
    {"shear", "shear_time", Quantity::Force, &StoryPeak::shear, nullptr, Needs::Nothing, Scaling::WithRecord, false,
     {"层剪力\n(%1)", "Story shear\n(%1)"}},
    {"acceleration", "acceleration_time", Quantity::Acceleration, &StoryPeak::acceleration, nullptr, Needs::Nothing,
     Scaling::WithRecord, false, {"绝对加速度\n(%1)", "Floor\nacceleration (%1)"}},
    {"drift_ratio", "drift_ratio_time", Quantity::Ratio, &StoryPeak::driftRatio, nullptr, Needs::Heights,
     Scaling::WithRecord, false, {"层间位移角\nΔu/h", "Story drift ratio\nΔu/h"}},
    {"overturning_moment", "overturning_moment_time", Quantity::Moment, &StoryPeak::overturningMoment, nullptr,
     Needs::Heights, Scaling::WithRecord, false, {"倾覆力矩\n(%1)", "Overturning\nmoment (%1)"}},
    // P·Δ/(V·h): Δ and V grow alike with the record, so θ does not.
    {"stability_coefficient", nullptr, Quantity::Ratio, nullptr, &StoryPeak::stabilityCoefficient, Needs::Gravity,
     Scaling::Unchanged, false, {"稳定系数\nθ=PΔ/(Vh)", "Stability coefficient\nθ=PΔ/(Vh)"}},
    // k·h/P: the building's, whatever the record.
    {"stiffness_to_weight_ratio", nullptr, Quantity::Ratio, nullptr, &StoryPeak::stiffnessToWeight, Needs::Gravity,
     Scaling::Unchanged, true, {"刚重比\nkh/P", "Stiffness-to-weight\nkh/P"}},
};

using Shown = ModeQuantity::Shown;

// The first row has no member to read: its null pointer tells the reader to write the mode's index
// k instead. An empty caption keeps a row out of the window while its name stays in the CSV. The
// rows marked Percent point at fractions of the total mass, so 0.85 is stored where the caption
// announces 85 %.
const ModeQuantity kModeQuantities[] = {
    {"mode", Quantity::Count, nullptr, Caption{"振型", "Mode"}, Shown::Value, {}},
    {"period", Quantity::Period, &ModeProperties::period, Caption{"周期\n(s)", "Period\n(s)"}, Shown::Value, {}},
    {"frequency", Quantity::Frequency, &ModeProperties::frequency, Caption{"频率\n(Hz)", "Frequency\n(Hz)"},
     Shown::Value, {}},
    {"participation", Quantity::Ratio, &ModeProperties::participation,
     Caption{"参与\n系数 Γ", "Participation\nfactor Γ"}, Shown::Value, {}},
    {"effective_mass", Quantity::Mass, &ModeProperties::effectiveMass, Caption{"有效\n质量", "Effective\nmass"},
     Shown::Value, {}},
    {"effective_mass_ratio", Quantity::Ratio, &ModeProperties::effectiveMassRatio,
     Caption{"质量比\n(%)", "Effective mass ratio\n(%)"}, Shown::Percent,
     Caption{"有效质量比，即该振型对基底剪力的贡献系数 M*/M",
             "The effective mass ratio: the mode's contribution factor to the base shear, M*/M"}},
    {"cumulative_ratio", Quantity::Ratio, &ModeProperties::cumulativeRatio, Caption{"累计\n(%)", "Cumulative\n(%)"},
     Shown::Percent, {}},
    {"roof_displacement_contribution", Quantity::Ratio, &ModeProperties::roofDisplacementContribution,
     Caption{"顶层位移\n贡献 r̄n", "Roof disp.\ncontribution r̄n"}, Shown::FourDecimals,
     Caption{"该振型对顶层位移的贡献系数 r̄n：该振型在 M·1 作用下的静力顶层位移 Γnφn/ωn² 与结构静力顶层位移之比"
             "（Chopra《Dynamics of Structures》§13.2），各振型之和为 1",
             "The mode's contribution factor to the roof displacement, r̄n = (Γnφn/ωn²)/u_roof^st: the mode's static "
             "roof displacement under M·1 over the building's (Chopra, Dynamics of Structures, §13.2); the modes' "
             "sum is 1"}},
    {"cumulative_roof_displacement", Quantity::Ratio, &ModeProperties::cumulativeRoofDisplacement,
     Caption{"累计\nr̄n", "Cumulative\nr̄n"}, Shown::FourDecimals, {}},
    // The base shear's contribution is the effective mass ratio again: the window shows it once.
    {"base_shear_contribution", Quantity::Ratio, &ModeProperties::baseShearContribution, {}, Shown::Value, {}},
    {"cumulative_base_shear", Quantity::Ratio, &ModeProperties::cumulativeBaseShear, {}, Shown::Value, {}},
    {"damping", Quantity::Ratio, &ModeProperties::damping, Caption{"阻尼比\nζ", "Damping\nζ"}, Shown::FourDecimals,
     Caption{"积分该振型所用的阻尼比（单位与层高 › 振型阻尼）",
             "The damping ratio the mode is integrated with (Units and story heights › Modal damping)"}},
};

using MeasureScaling = MeasureQuantity::Scaling;

// The pga in g, pgv and pgd in the results' velocity and length units, Arias
// intensity in m/s, the durations in s and over T1.
const MeasureQuantity kMeasureQuantities[] = {
    {"pga", Quantity::Acceleration, [](const ShownMeasures& m) -> std::optional<double> { return m.measures.pga; },
     MeasureScaling::WithRecord, false},
    {"pgv", Quantity::Velocity, [](const ShownMeasures& m) -> std::optional<double> { return m.measures.pgv; },
     MeasureScaling::WithRecord, true},
    {"pgd", Quantity::Length, [](const ShownMeasures& m) -> std::optional<double> { return m.measures.pgd; },
     MeasureScaling::WithRecord, true},
    {"arias_intensity", Quantity::Velocity, [](const ShownMeasures& m) { return m.ariasIntensity; },
     MeasureScaling::Squared, true},
    {"d5_75", Quantity::Time, [](const ShownMeasures& m) -> std::optional<double> { return m.measures.d5_75; },
     MeasureScaling::Unchanged, true},
    {"d5_95", Quantity::Time, [](const ShownMeasures& m) -> std::optional<double> { return m.measures.d5_95; },
     MeasureScaling::Unchanged, true},
    {"effective_duration", Quantity::Time,
     [](const ShownMeasures& m) -> std::optional<double> { return m.measures.effectiveDuration; },
     MeasureScaling::Unchanged, true},
    {"duration_ratio", Quantity::Ratio, [](const ShownMeasures& m) -> std::optional<double> { return m.durationRatio; },
     MeasureScaling::Unchanged, true},
};

} // namespace

std::span<const MeasureQuantity> measureQuantities()
{
    // The span refers to an array of static storage duration, so callers may keep it for the whole
    // run.
    return kMeasureQuantities;
}

double scaledMeasure(const MeasureQuantity& measure, double value, double factor)
{
    switch (measure.scaling) {
    // The magnitude of the factor is used because a negative one only reverses the record: with
    // -2, a pga of 0.3 becomes 0.6, not -0.6.
    case MeasureQuantity::Scaling::WithRecord: return value * std::fabs(factor);
    // The sign cancels in the square: with -2, an intensity of 1.5 becomes 6.
    case MeasureQuantity::Scaling::Squared: return value * factor * factor;
    case MeasureQuantity::Scaling::Unchanged: break;
    }
    return value;
}

std::span<const ModeQuantity> modeQuantities()
{
    return kModeQuantities;
}

// Namespace-scope constants are local to their source file by default; the extern declarations in
// the header give these two external linkage, so that include must stay.
const Caption kStoryCaption = {"楼层", "Story"};
// Seconds are written out instead of "%1" because shownFactor() leaves times unconverted.
const Caption kTimeCaption = {"时刻\n(s)", "Time\n(s)"};

double shownFactor(Quantity quantity, const analysis::ResultUnits& units)
{
    switch (quantity) {
    case Quantity::Length: return units.length;
    case Quantity::Force: return units.force;
    case Quantity::Moment: return units.moment;
    case Quantity::Acceleration: return units.acceleration;
    case Quantity::Velocity: return units.velocity;
    // Counts, ratios, times, periods, frequencies and masses pass through unchanged. A new kind of
    // quantity that needs conversion must get its own case, or it lands here unscaled.
    default: return 1.0;
    }
}

std::span<const StoryQuantity> storyQuantities()
{
    return kStoryQuantities;
}

// Ask this before reading a story value: without heights or gravity loads the fields keep their
// initial zeros, which look like real results.
bool holds(const StoryPeaks& peaks, const StoryQuantity& quantity)
{
    switch (quantity.needs) {
    case Needs::Nothing: return true;
    case Needs::Heights: return peaks.hasHeights;
    // addGravityMeasures() sets this flag only when the model has both gravity loads and heights,
    // so heights need no second test.
    case Needs::Gravity: return peaks.hasGravity;
    }
    // Reached only by a value outside the enumerators; leaving out a default label lets the
    // compiler warn when a new need has no case.
    return false;
}

} // namespace response
