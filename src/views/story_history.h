#pragma once
// The displacement history of one story: the modal histories of the last
// Calculate superposed with that story's mode-shape components.
#include "workspace/workspace.h"

#include <optional>
#include <string>
#include <vector>

namespace views {

// Why the history of the story at list position storyIndex (0 = story 1)
// over `steps` steps cannot be shown from the last Calculate, or nothing.
std::optional<std::string> storyHistoryRefusal(const Workspace& workspace, int storyIndex, int steps);

// STORY_HIST[1..steps] := sum over sorted modes j of MODAL_HIST[j][i] * PHI[r][j],
// r the PHI row of the story (1-based story number).
void superposeStory(Workspace& workspace, int story, int steps);

// The listing: one "%0.6e" line per step of STORY_HIST.
std::vector<std::string> storyListing(const Workspace& workspace, int steps);

} // namespace views
