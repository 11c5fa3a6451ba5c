#pragma once
// The results file of the window: the periods and mode shapes of the last
// Calculate as the workspace holds them.
#include "workspace/workspace.h"

#include <optional>
#include <string>
#include <vector>

namespace workspace {

// Why the results of the last Calculate cannot be written for storyCount
// stories, or nothing when they can.
std::optional<std::string> resultsRefusal(const Workspace& workspace, int storyCount);

std::vector<std::string> resultsFileLines(const Workspace& workspace, int storyCount);

} // namespace workspace
