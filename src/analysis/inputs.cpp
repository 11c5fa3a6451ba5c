#include "analysis/inputs.h"

#include "files/record_file.h"
#include "files/record_formats.h"
#include "platform/errors.h"
#include "platform/fp_faults.h"
#include "platform/message_quote.h"
#include "platform/number_text.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace analysis {

namespace {

using platform::AppError;

double parseCell(const std::string& text, int story, const char* column)
{
    try {
        return platform::textToFloat(text);
    } catch (const AppError& error) {
        throw AppError("Story_" + std::to_string(story) + ", column " + column + ": " + error.what());
    }
}

// A record file that is not there is named with the folder that was searched,
// so a bare "GM1.TXT" says which working folder the program looked in.
void requireRecordFile(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file(path);
    if (std::filesystem::exists(file, error) || error)
        return; // an unreadable file is reported by the reader, with the system's reason
    const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
    throw AppError("Cannot open file \"" + path + "\": there is no such file in the folder \"" + folder.string() +
                   "\".");
}

} // namespace

double parseBox(const std::string& text, const char* caption)
{
    try {
        return platform::textToFloat(text);
    } catch (const AppError& error) {
        throw AppError(std::string(caption) + ": " + error.what());
    }
}

int parseSteps(const std::string& text)
{
    try {
        return platform::textToInt(text);
    } catch (const AppError& error) {
        throw AppError(std::string("总计算步数 (number of steps): ") + error.what());
    }
}

Model readModel(const std::vector<std::string>& massTexts, const std::vector<std::string>& stiffnessTexts,
                int storyCount)
{
    const int N = storyCount;
    if (N < kMinStories || N > kMaxModelStories || massTexts.size() < static_cast<std::size_t>(N) ||
        stiffnessTexts.size() < static_cast<std::size_t>(N))
        throw AppError("Calculate needs the masses and stiffnesses of 2 to 100 stories.");
    Model model;
    model.storyCount = N;
    model.mass.assign(static_cast<std::size_t>(N) + 1, 0.0);
    model.stiffness.assign(static_cast<std::size_t>(N) + 1, 0.0);
    for (int i = 1; i <= N; ++i) {
        model.stiffness[i] = parseCell(stiffnessTexts[i - 1], i, "Stiff");
        model.mass[i] = parseCell(massTexts[i - 1], i, "Mass");
    }
    // Checked before anything is computed: a zero, negative or vanishingly small
    // stiffness gives no period at all, or one that means nothing.
    for (int i = 1; i <= N; ++i) {
        if (!(std::isnormal(model.stiffness[i]) && model.stiffness[i] > 0.0))
            throw AppError("Story_" + std::to_string(i) + ", column Stiff: the stiffness " +
                           platform::quoteForMessage(stiffnessTexts[i - 1]) + " must be a positive number.");
        if (!(model.mass[i] > 0.0))
            throw AppError("Story_" + std::to_string(i) + ", column Mass: the mass " +
                           platform::quoteForMessage(massTexts[i - 1]) + " must be greater than zero.");
    }
    return model;
}

Record readRecord(const std::string& path, const std::string& multiplierText, const std::string& timeStepText)
{
    Record record;
    record.timeStep = parseBox(timeStepText, "时间间隔 (time step)");
    const double multiplier = parseBox(multiplierText, "地震波输入倍数 (multiplier)");
    requireRecordFile(path);
    const std::vector<double> samples = files::readRecord(path, multiplier);
    record.samples.reserve(samples.size() + 1);
    record.samples.insert(record.samples.end(), samples.begin(), samples.end());
    record.path = path;
    return record;
}

Record readAnyRecord(const std::string& path, const std::string& multiplierText, const std::string& timeStepText)
{
    Record record;
    const double multiplier = parseBox(multiplierText, "地震波输入倍数 (multiplier)");
    requireRecordFile(path);
    const files::GroundRecord file = files::readGroundRecord(path);
    record.timeStepFromFile = file.timeStep.has_value();
    record.timeStep = file.timeStep ? *file.timeStep : parseBox(timeStepText, "时间间隔 (time step)");
    record.samples.reserve(file.samples.size() + 1);
    for (std::size_t i = 0; i < file.samples.size(); ++i) {
        const double scaled = file.samples[i] * multiplier;
        if (!std::isfinite(scaled))
            throw AppError("Ground-motion record \"" + path + "\": sample " + std::to_string(i + 1) + " times the multiplier " +
                           platform::quoteForMessage(multiplierText) + " is too large for a number.");
        record.samples.push_back(scaled);
    }
    record.path = path;
    return record;
}

AnalysisSettings readSettings(const std::string& dampingText, const std::string& stepsText,
                              const std::string& timeStepText)
{
    AnalysisSettings settings;
    settings.damping = parseBox(dampingText, "阻尼比 (damping ratio)");
    settings.steps = parseSteps(stepsText);
    settings.timeStep = parseBox(timeStepText, "时间间隔 (time step)");
    if (settings.steps < 0)
        throw AppError("总计算步数 (number of steps): " + std::to_string(settings.steps) + " is negative; enter 0 to " +
                       std::to_string(kMaxSteps) + " steps.");
    if (settings.steps > kMaxSteps)
        throw AppError("总计算步数 (number of steps): " + std::to_string(settings.steps) + " exceeds the limit of " +
                       std::to_string(kMaxSteps) + " steps.");
    if (settings.timeStep == 0.0)
        throw AppError("时间间隔 (time step): " + platform::quoteForMessage(timeStepText) + " is zero; " +
                       platform::kInvalidOperationMessage + ".");
    // Time runs forward, and a structure does not feed energy into its motion,
    // nor is it critically damped or beyond: the modal integrator assumes both.
    if (settings.timeStep < 0.0)
        throw AppError("时间间隔 (time step): " + platform::quoteForMessage(timeStepText) +
                       " is negative; enter the record's time step in seconds, greater than zero.");
    if (settings.damping < 0.0)
        throw AppError("阻尼比 (damping ratio): " + platform::quoteForMessage(dampingText) +
                       " is negative; enter a ratio from 0 up to, but not including, 1.");
    if (!(settings.damping < 1.0))
        throw AppError("阻尼比 (damping ratio): " + platform::quoteForMessage(dampingText) +
                       " must be less than 1 (critical damping); enter a ratio from 0 up to, but not including, 1.");
    return settings;
}

} // namespace analysis
