#pragma once
// The results file: "Period", the periods longest first, "Mode", then one line
// per story with that story's component of every mode; "%0.7f " values.
#include "analysis/modal_solution.h"
#include "workspace/workspace.h"

#include <optional>
#include <string>
#include <vector>

namespace files {

// Why the results of the last Calculate cannot be written for storyCount
// stories, or nothing when they can.
std::optional<std::string> resultsRefusal(const Workspace& workspace, int storyCount);

std::vector<std::string> resultsFileLines(const Workspace& workspace, int storyCount);
// The same from the engine's mode shapes, without a workspace.
std::vector<std::string> resultsFileLines(const analysis::ModeShapes& shapes, int storyCount);

} // namespace files
