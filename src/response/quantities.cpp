#include "response/quantities.h"

// The captions are marked for the window's translation, which reads this file too.
#define QT_TRANSLATE_NOOP(context, text) text

namespace response {

namespace {

using Needs = StoryQuantity::Needs;
using Scaling = StoryQuantity::Scaling;

const StoryQuantity kStoryQuantities[] = {
    {"displacement", "displacement_time", Quantity::Length, &StoryPeak::displacement, nullptr, Needs::Nothing,
     Scaling::WithRecord, false, QT_TRANSLATE_NOOP("app::PeaksWindow", "位移\n(%1)")},
    {"drift", "drift_time", Quantity::Length, &StoryPeak::drift, nullptr, Needs::Nothing, Scaling::WithRecord, false,
     QT_TRANSLATE_NOOP("app::PeaksWindow", "层间位移\n(%1)")},
    {"shear", "shear_time", Quantity::Force, &StoryPeak::shear, nullptr, Needs::Nothing, Scaling::WithRecord, false,
     QT_TRANSLATE_NOOP("app::PeaksWindow", "层剪力\n(%1)")},
    {"acceleration", "acceleration_time", Quantity::Acceleration, &StoryPeak::acceleration, nullptr, Needs::Nothing,
     Scaling::WithRecord, false, QT_TRANSLATE_NOOP("app::PeaksWindow", "绝对加速度\n(%1)")},
    {"drift_ratio", "drift_ratio_time", Quantity::Ratio, &StoryPeak::driftRatio, nullptr, Needs::Heights,
     Scaling::WithRecord, false, QT_TRANSLATE_NOOP("app::PeaksWindow", "层间位移角\nΔu/h")},
    {"overturning_moment", "overturning_moment_time", Quantity::Moment, &StoryPeak::overturningMoment, nullptr,
     Needs::Heights, Scaling::WithRecord, false, QT_TRANSLATE_NOOP("app::PeaksWindow", "倾覆力矩\n(%1)")},
    // P·Δ/(V·h): Δ and V grow alike with the record, so θ does not.
    {"stability_coefficient", nullptr, Quantity::Ratio, nullptr, &StoryPeak::stabilityCoefficient, Needs::Gravity,
     Scaling::Unchanged, false, QT_TRANSLATE_NOOP("app::PeaksWindow", "稳定系数\nθ=PΔ/(Vh)")},
    // k·h/P: the building's, whatever the record.
    {"stiffness_to_weight_ratio", nullptr, Quantity::Ratio, nullptr, &StoryPeak::stiffnessToWeight, Needs::Gravity,
     Scaling::Unchanged, true, QT_TRANSLATE_NOOP("app::PeaksWindow", "刚重比\nkh/P")},
};

} // namespace

const char* const kStoryCaption = QT_TRANSLATE_NOOP("app::PeaksWindow", "楼层");
const char* const kTimeCaption = QT_TRANSLATE_NOOP("app::PeaksWindow", "时刻\n(s)");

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
