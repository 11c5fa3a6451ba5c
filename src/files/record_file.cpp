#include "files/record_file.h"

#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/text_lines.h"

namespace files {

std::vector<std::string> loadRecordLines(const std::string& path)
{
    platform::TextLines file;
    file.loadFromFile(path);
    return std::move(file.lines);
}

std::vector<double> parseRecord(const std::vector<std::string>& lines, const std::string& path, double multiplier)
{
    std::vector<double> samples;
    samples.reserve(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        try {
            samples.push_back(platform::textToFloat(lines[k]) * multiplier);
        } catch (const platform::AppError& error) {
            throw platform::AppError("Ground-motion record \"" + path + "\", line " + std::to_string(k + 1) +
                                     ": " + error.what());
        }
    }
    return samples;
}

std::vector<double> readRecord(const std::string& path, double multiplier)
{
    return parseRecord(loadRecordLines(path), path, multiplier);
}

void storeRecord(Workspace& workspace, const std::vector<double>& samples, double timeStep)
{
    const int count = static_cast<int>(samples.size());
    workspace.GM_DT = timeStep;
    workspace.GM_COUNT = count;
    resizeVector(workspace.GM_ACC, count + 2);
    for (int k = 1; k <= count; ++k)
        workspace.GM_ACC[k] = samples[k - 1];
    // Slot GM_COUNT + 1 is not a sample and nothing reads it.
}

} // namespace files
