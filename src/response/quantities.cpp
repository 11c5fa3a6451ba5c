#include "response/quantities.h"

namespace response {

namespace {

using Needs = StoryQuantity::Needs;
using Scaling = StoryQuantity::Scaling;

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

} // namespace

const Caption kStoryCaption = {"楼层", "Story"};
const Caption kTimeCaption = {"时刻\n(s)", "Time\n(s)"};

double shownFactor(Quantity quantity, const analysis::ResultUnits& units)
{
    switch (quantity) {
    case Quantity::Length: return units.length;
    case Quantity::Force: return units.force;
    case Quantity::Moment: return units.moment;
    case Quantity::Acceleration: return units.acceleration;
    case Quantity::Velocity: return units.velocity;
    default: return 1.0;
    }
}

std::span<const StoryQuantity> storyQuantities()
{
    return kStoryQuantities;
}

bool holds(const StoryPeaks& peaks, const StoryQuantity& quantity)
{
    switch (quantity.needs) {
    case Needs::Nothing: return true;
    case Needs::Heights: return peaks.hasHeights;
    case Needs::Gravity: return peaks.hasGravity;
    }
    return false;
}

} // namespace response
