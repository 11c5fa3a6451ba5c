/*
 * Rebuilds one story's displacement history from the modal histories and turns it into text.
 * storyHistoryRefusal tests the counts and indices that the other two take on trust, so it belongs
 * before them. superposeStory then fills STORY_HIST in the workspace, and storyListing reads it
 * back.
 */
#include "views/story_history.h"

#include "platform/number_text.h"

namespace views {

std::optional<std::string> storyHistoryRefusal(const Workspace& workspace, int storyIndex, int steps)
{
    if (workspace.CALC_NSTORY == 0)
        return std::string("There is no displacement history yet: run \"计算\" first.");
    if (workspace.CALC_NSTORY != workspace.NSTORY)
        return "The last calculation has " + std::to_string(workspace.CALC_NSTORY) + " stories, not the " +
               std::to_string(workspace.NSTORY) + " shown: run \"计算\" again.";
    if (storyIndex < 0 || storyIndex >= workspace.CALC_NSTORY)
        return std::string("Choose a story in the list next to \"Story Displacement\" first.");
    if (steps < 1 || steps > workspace.CALC_NSTEP)
        return "总计算步数 (number of steps): " + std::to_string(steps) + " lies outside the steps computed by the last calculation, 1 to " +
               std::to_string(workspace.CALC_NSTEP) + ".";
    return std::nullopt;
}

void superposeStory(Workspace& workspace, int story, int steps)
{
    const int N = workspace.CALC_NSTORY;
    // PHI holds the stories from the top down: with N = 3, story 1 reads row 3 and story 3 reads
    // row 1.
    const int row = N + 1 - story;
    // One element more than `steps`, because the entries in use are 1 to `steps`.
    resizeVector(workspace.STORY_HIST, steps + 1);
    for (int i = 1; i <= steps; ++i) {
        double sum = 0.0;
        for (int j = 1; j <= N; ++j)
            sum = workspace.MODAL_HIST[j][i] * workspace.PHI[row][j] + sum;
        workspace.STORY_HIST[i] = sum;
    }
}

std::vector<std::string> storyListing(const Workspace& workspace, int steps)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(steps));
    for (int i = 1; i <= steps; ++i)
        lines.push_back(platform::formatScientific(workspace.STORY_HIST[i], 6));
    return lines;
}

} // namespace views
