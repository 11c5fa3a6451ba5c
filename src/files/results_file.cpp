#include "files/results_file.h"

#include "platform/number_text.h"

namespace files {

std::optional<std::string> resultsRefusal(const Workspace& workspace, int storyCount)
{
    if (workspace.CALC_NSTORY == 0)
        return std::string("There are no results to save yet: run \"计算\" first.");
    if (storyCount > workspace.CALC_NSTORY)
        return "The last calculation has " + std::to_string(workspace.CALC_NSTORY) + " stories, fewer than the " +
               std::to_string(storyCount) + " shown: run \"计算\" again before saving the results.";
    return std::nullopt;
}

namespace {

// periodOf(j) and componentOf(j, i): sorted mode j, story i.
template <typename Period, typename Component>
std::vector<std::string> linesOf(int storyCount, Period periodOf, Component componentOf)
{
    auto value = [](double number) { return platform::formatFixed(number, 7) + ' '; };
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(storyCount) + 3);
    lines.emplace_back("Period");
    std::string periods;
    for (int j = 1; j <= storyCount; ++j)
        periods += value(periodOf(j));
    lines.push_back(periods);
    lines.emplace_back("Mode");
    for (int i = 1; i <= storyCount; ++i) {
        std::string story;
        for (int j = 1; j <= storyCount; ++j)
            story += value(componentOf(j, i));
        lines.push_back(story);
    }
    return lines;
}

} // namespace

std::vector<std::string> resultsFileLines(const Workspace& workspace, int storyCount)
{
    return linesOf(
        storyCount, [&](int j) { return workspace.PERIOD[j]; },
        [&](int j, int i) { return workspace.MODE_MAXNORM[workspace.MODE_ORDER[j]][i]; });
}

std::vector<std::string> resultsFileLines(const analysis::ModeShapes& shapes, int storyCount)
{
    return linesOf(
        storyCount, [&](int j) { return shapes.periods[j]; },
        [&](int j, int i) { return shapes.maxNormalised[shapes.modeOrder[j]][i]; });
}

} // namespace files
