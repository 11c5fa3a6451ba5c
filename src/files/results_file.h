#pragma once
// The results file: "Period", the periods longest first, "Mode", then one line
// per story with that story's component of every mode; "%0.7f " values.
#include "analysis/modal_solution.h"

#include <functional>
#include <string>
#include <vector>

namespace files {

// The file's lines for storyCount stories: periodOf(j) is sorted mode j's
// period, componentOf(j, i) its component at story i.
std::vector<std::string> resultsFileLines(int storyCount, const std::function<double(int)>& periodOf,
                                          const std::function<double(int, int)>& componentOf);
// The lines of the engine's mode shapes.
std::vector<std::string> resultsFileLines(const analysis::ModeShapes& shapes, int storyCount);

} // namespace files
