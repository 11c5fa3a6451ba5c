#include "workspace/results.h"

#include "files/results_file.h"

namespace workspace {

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
    return files::resultsFileLines(
        storyCount, [&](int j) { return workspace.PERIOD[j]; },
        [&](int j, int i) { return workspace.MODE_MAXNORM[workspace.MODE_ORDER[j]][i]; });
}

} // namespace workspace
