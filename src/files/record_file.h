#pragma once
// The ground-motion record: a text file with one acceleration sample a line,
// at the constant interval the user enters; no count, no time step, no unit.
// Also the record of a calculation read from any record file.
#include "analysis/inputs.h"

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

// The record file (one sample a line) scaled by the multiplier, at the time
// step. Both are read first (a refusal of either is raised before the file is opened), then the file, all
// or nothing; a missing file is named with the folder that was searched.
analysis::Record loadRecord(const std::string& path, const analysis::Setting<double>& multiplier,
                            const analysis::Setting<double>& timeStep);

// A record file in any format the program reads (one sample a line, PEER
// AT2, time-value text), scaled by the multiplier box. A file that states its
// time step uses it; otherwise `timeStep` gives it (read only then).
analysis::Record loadAnyRecord(const std::string& path, const analysis::Setting<double>& multiplier,
                               const analysis::Setting<double>& timeStep);

} // namespace files
