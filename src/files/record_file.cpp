#include "files/record_file.h"

#include "files/record_formats.h"
#include "platform/errors.h"
#include "platform/file_access.h"
#include "platform/message_quote.h"
#include "platform/number_text.h"
#include "platform/text_lines.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace files {

namespace {

// A record file that is not there is named with the folder that was searched,
// so a bare "GM1.TXT" says which working folder the program looked in.
void requireRecordFile(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file = platform::pathFromText(path);
    if (std::filesystem::exists(file, error) || error)
        return; // an unreadable file is reported by the reader, with the system's reason
    const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
    if (!std::filesystem::is_directory(folder, error))
        throw platform::AppError("Cannot open file \"" + path + "\": there is no folder \"" + platform::pathText(folder) +
                                 "\".");
    throw platform::AppError("Cannot open file \"" + path + "\": there is no such file in the folder \"" +
                             platform::pathText(folder) + "\".");
}

} // namespace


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

analysis::Record loadRecord(const std::string& path, const analysis::Setting<double>& multiplier,
                            const analysis::Setting<double>& timeStep)
{
    analysis::Record record;
    record.timeStep = timeStep.get();
    const double factor = multiplier.get();
    requireRecordFile(path);
    const std::vector<double> samples = readRecord(path, factor);
    record.samples.reserve(samples.size() + 1);
    record.samples.insert(record.samples.end(), samples.begin(), samples.end());
    record.path = path;
    return record;
}

analysis::Record loadAnyRecord(const std::string& path, const analysis::Setting<double>& multiplier,
                               const analysis::Setting<double>& timeStep)
{
    analysis::Record record;
    const double factor = multiplier.get();
    requireRecordFile(path);
    const GroundRecord file = readGroundRecord(path);
    record.timeStepFromFile = file.timeStep.has_value();
    record.inMetresPerSecondSquared = !file.unit.empty();
    record.peerAt2 = file.format == RecordFormat::PeerAt2;
    record.timeStep = file.timeStep ? *file.timeStep : timeStep.get();
    record.samples.reserve(file.samples.size() + 1);
    for (std::size_t i = 0; i < file.samples.size(); ++i) {
        const double scaled = file.samples[i] * factor;
        if (!std::isfinite(scaled))
            throw platform::AppError("Ground-motion record \"" + path + "\": sample " + std::to_string(i + 1) +
                                     " times the multiplier " + platform::quoteForMessage(multiplier.text) +
                                     " is too large for a number.");
        record.samples.push_back(scaled);
    }
    record.path = path;
    return record;
}

} // namespace files
