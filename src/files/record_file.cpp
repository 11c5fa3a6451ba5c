#include "files/record_file.h"

#include "platform/errors.h"
#include "platform/message_quote.h"
#include "platform/number_text.h"
#include "platform/text_lines.h"

#include <cmath>

namespace files {

std::vector<std::string> loadRecordLines(const std::string& path)
{
    platform::TextLines file;
    file.loadFromFile(path);
    return std::move(file.lines);
}

std::vector<double> parseRecord(const std::vector<std::string>& lines, const std::string& path, double multiplier)
{
    const std::string file = "Ground-motion record \"" + path + "\"";
    if (lines.empty())
        throw platform::AppError(file + " holds no samples.");
    std::vector<double> samples;
    samples.reserve(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string line = file + ", line " + std::to_string(k + 1) + ": ";
        double sample = 0.0;
        try {
            sample = platform::textToFloat(lines[k]) * multiplier;
        } catch (const platform::AppError& error) {
            throw platform::AppError(line + error.what());
        }
        // A sample that overflows with its multiplier would turn the whole
        // history into INF and NAN; it is refused where it stands.
        if (!std::isfinite(sample))
            throw platform::AppError(line + platform::quoteForMessage(lines[k]) +
                                     " times the multiplier is too large for a floating point value");
        samples.push_back(sample);
    }
    return samples;
}

std::vector<double> readRecord(const std::string& path, double multiplier)
{
    return parseRecord(loadRecordLines(path), path, multiplier);
}

void storeRecord(Workspace& workspace, std::span<const double> samples, double timeStep)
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
