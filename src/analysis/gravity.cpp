#include "analysis/gravity.h"

#include "platform/errors.h"

#include <string>

#include <charconv>
#include <limits>

namespace analysis {

namespace {

std::string shortest(double value, int digits = 6)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
    return std::string(text, end);
}

} // namespace

std::vector<double> storyGravityLoads(const std::vector<double>& floorLoads)
{
    std::vector<double> loads(floorLoads.size(), 0.0);
    double above = 0.0;
    for (std::size_t i = floorLoads.size(); i-- > 1;) {
        above += floorLoads[i];
        loads[i] = above;
    }
    return loads;
}

std::vector<double> floorWeights(const Model& model, double gravity)
{
    std::vector<double> weights(model.mass.size(), 0.0);
    for (std::size_t i = 1; i < model.mass.size(); ++i)
        weights[i] = gravity * model.mass[i];
    return weights;
}

void applyGravity(Model& model, const std::vector<double>& floorLoads, bool pDelta)
{
    model.gravityLoad = storyGravityLoads(floorLoads);
    model.firstOrderStiffness.clear();
    if (!pDelta)
        return;
    if (!model.hasHeights())
        throw platform::AppError("P-Delta needs every story's height: each story's geometric stiffness is its "
                                 "gravity load over its height.");
    std::vector<double> reduced = model.stiffness;
    for (int i = 1; i <= model.storyCount; ++i) {
        const double geometric = model.gravityLoad[i] / model.height[i];
        reduced[i] = model.stiffness[i] - geometric;
        // A story that has lost its lateral stiffness to gravity buckles: no
        // vibration, no periods, nothing to integrate.
        if (!(reduced[i] > 0.0))
            throw platform::AppError("Story " + std::to_string(i) + " loses its lateral stiffness to P-Delta: its "
                                     "geometric stiffness P/h = " + shortest(model.gravityLoad[i]) + " / " +
                                     shortest(model.height[i]) + " = " + shortest(geometric) +
                                     " is not less than its stiffness " + shortest(model.stiffness[i]) +
                                     "; the story is unstable under its gravity load.");
    }
    model.firstOrderStiffness = model.stiffness;
    model.stiffness = std::move(reduced);
}

double stiffnessToWeightRatio(const Model& model, int story)
{
    if (!model.hasGravity() || !model.hasHeights())
        return 0.0;
    if (!(model.gravityLoad[story] > 0.0))
        return std::numeric_limits<double>::infinity(); // nothing to carry: no limit can bind

    return model.elasticStiffness(story) * model.height[story] / model.gravityLoad[story];
}

int wholeRecordSteps(const Record& record, const Model& model, double fundamentalPeriod)
{
    try {
        return wholeRecordSteps(record, fundamentalPeriod);
    } catch (const platform::AppError& error) {
        if (!model.pDelta())
            throw;
        int least = 1;
        double largest = 0.0;
        for (int i = 1; i <= model.storyCount; ++i) {
            const double theta = model.gravityLoad[i] / model.height[i] / model.firstOrderStiffness[i];
            if (theta > largest) {
                largest = theta;
                least = i;
            }
        }
        throw platform::AppError(std::string(error.what()) + " With P-Delta, Story_" + std::to_string(least) +
                                 "'s stability coefficient P/(k·h) is " + shortest(largest, 9) +
                                 ": gravity takes nearly all of its stiffness.");
    }
}

} // namespace analysis
