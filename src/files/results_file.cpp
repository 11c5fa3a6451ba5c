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

std::vector<std::string> resultsFileLines(const Workspace& workspace, int storyCount)
{
    auto value = [](double number) { return platform::formatFixed(number, 7) + ' '; };
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(storyCount) + 3);
    lines.emplace_back("Period");
    std::string periods;
    for (int j = 1; j <= storyCount; ++j)
        periods += value(workspace.PERIOD[j]);
    lines.push_back(periods);
    lines.emplace_back("Mode");
    for (int i = 1; i <= storyCount; ++i) {
        std::string story;
        for (int j = 1; j <= storyCount; ++j)
            story += value(workspace.MODE_MAXNORM[workspace.MODE_ORDER[j]][i]);
        lines.push_back(story);
    }
    return lines;
}

} // namespace files
