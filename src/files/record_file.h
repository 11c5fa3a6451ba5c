#pragma once
// The ground-motion record: a text file with one acceleration sample a line,
// at the constant interval the user enters; no count, no time step, no unit.
#include "workspace/workspace.h"

#include <span>
#include <string>
#include <vector>

namespace files {

// The lines of a record file (byte-order mark and line breaks as any text
// file). Throws AppError naming the file when it cannot be read.
std::vector<std::string> loadRecordLines(const std::string& path);
// Every line parsed and scaled by the multiplier. All or nothing: a file
// without lines, or a line that is not a number or overflows when scaled,
// raises an error naming the file (and the line number and its text).
std::vector<double> parseRecord(const std::vector<std::string>& lines, const std::string& path, double multiplier);
// Both of the above.
std::vector<double> readRecord(const std::string& path, double multiplier);

// Replaces the workspace record: GM_COUNT samples in GM_ACC[1..GM_COUNT].
void storeRecord(Workspace& workspace, std::span<const double> samples, double timeStep);

} // namespace files
