#include "analysis/inputs.h"

#include "platform/errors.h"
#include "platform/fp_faults.h"
#include "platform/message_quote.h"
#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>
#include <cmath>
#include <cstdio>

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

} // namespace

double parseBox(const std::string& text, const char* caption)
{
    return readNumber(text, caption).get();
}

int parseSteps(const std::string& text, const char* caption)
{
    return readCount(text, caption).get();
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

void readHeights(Model& model, const std::vector<std::string>& heightTexts)
{
    const int N = model.storyCount;
    if (heightTexts.size() < static_cast<std::size_t>(N))
        throw AppError("The model needs the heights of all " + std::to_string(N) + " stories.");
    std::vector<double> heights(static_cast<std::size_t>(N) + 1, 0.0);
    for (int i = 1; i <= N; ++i) {
        heights[i] = parseCell(heightTexts[i - 1], i, "Height");
        if (!(std::isnormal(heights[i]) && heights[i] > 0.0))
            throw AppError("Story_" + std::to_string(i) + ", column Height: the height " +
                           platform::quoteForMessage(heightTexts[i - 1]) + " must be a positive number.");
    }
    model.height = std::move(heights);
}

double freeVibrationSteps(double period, double timeStep)
{
    return std::max(1.0, std::ceil(period / timeStep));
}

int wholeRecordSteps(const Record& record, double fundamentalPeriod)
{
    const double steps = record.count() + freeVibrationSteps(fundamentalPeriod, record.timeStep);
    if (!(steps <= kMaxSteps))
        throw AppError("Ground-motion record \"" + record.path + "\": its " + std::to_string(record.count()) +
                       " samples and one fundamental period of free vibration after them (" +
                       secondsText(fundamentalPeriod) + " s) need more than the limit of " +
                       std::to_string(kMaxSteps) + " steps; give the number of steps to analyse its beginning.");
    return static_cast<int>(steps);
}

StepClock::StepClock(double timeStep) : timeStep_(timeStep)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, timeStep);
    const std::string_view shortest(text, error == std::errc() ? static_cast<std::size_t>(end - text) : 0);
    const std::size_t point = shortest.find('.');
    if (!(timeStep > 0.0) || shortest.empty() || shortest.find('e') != std::string_view::npos)
        return;
    const std::size_t decimals = point == std::string_view::npos ? 0 : shortest.size() - point - 1;
    if (decimals > 15)
        return;
    double scale = 1.0;
    for (std::size_t d = 0; d < decimals; ++d)
        scale *= 10.0; // exact up to 1e22
    const double units = std::round(timeStep * scale);
    if (!(units >= 1.0 && units < 1e15))
        return;
    units_ = static_cast<long long>(units);
    unitsPerSecond_ = scale;
}

double StepClock::time(int step) const
{
    const long long count = static_cast<long long>(step - 1) * units_;
    // Exact while the count fits a double's 53 bits; beyond, the plain product.
    if (units_ == 0 || count > (1LL << 53))
        return (step - 1) * timeStep_;
    return static_cast<double>(count) / unitsPerSecond_;
}

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", seconds);
    return text;
}

namespace {

// A text read by `parse`; one that does not read keeps "ORIGIN: why" as its refusal.
template <typename T, typename Parse>
Setting<T> readSetting(const std::string& text, const std::string& origin, Parse parse)
{
    Setting<T> setting{std::nullopt, text, origin, {}};
    try {
        setting.value = parse(text);
    } catch (const AppError& error) {
        setting.refusal = origin + ": " + error.what();
    }
    return setting;
}

} // namespace

Setting<double> readNumber(const std::string& text, const std::string& origin)
{
    return readSetting<double>(text, origin, [](const std::string& t) { return platform::textToFloat(t); });
}

Setting<int> readCount(const std::string& text, const std::string& origin)
{
    return readSetting<int>(text, origin, [](const std::string& t) { return platform::textToInt(t); });
}

AnalysisSettings checkedSettings(const Setting<double>& damping, const Setting<int>& steps,
                                 const Setting<double>& timeStep)
{
    AnalysisSettings settings;
    settings.damping = damping.get();
    settings.steps = steps.given() ? steps.get() : 0;
    settings.timeStep = timeStep.get();
    if (settings.steps < 0)
        throw AppError(steps.origin + ": " + std::to_string(settings.steps) + " is negative; enter 0 to " +
                       std::to_string(kMaxSteps) + " steps.");
    if (settings.steps > kMaxSteps)
        throw AppError(steps.origin + ": " + std::to_string(settings.steps) + " exceeds the limit of " +
                       std::to_string(kMaxSteps) + " steps.");
    checkTimeStep(timeStep);
    // A structure does not feed energy into its motion, nor is it critically
    // damped or beyond: the modal integrator assumes both.
    if (settings.damping < 0.0)
        throw AppError(damping.origin + ": " + platform::quoteForMessage(damping.text) +
                       " is negative; enter a ratio from 0 up to, but not including, 1.");
    if (!(settings.damping < 1.0))
        throw AppError(damping.origin + ": " + platform::quoteForMessage(damping.text) +
                       " must be less than 1 (critical damping); enter a ratio from 0 up to, but not including, 1.");
    return settings;
}

double checkTimeStep(const Setting<double>& timeStep)
{
    const double value = timeStep.get();
    if (value == 0.0)
        throw AppError(timeStep.origin + ": " + platform::quoteForMessage(timeStep.text) + " is zero; " +
                       platform::kInvalidOperationMessage + ".");
    // Time runs forward.
    if (value < 0.0)
        throw AppError(timeStep.origin + ": " + platform::quoteForMessage(timeStep.text) +
                       " is negative; enter the record's time step in seconds, greater than zero.");
    return value;
}

AnalysisSettings readSettings(const std::string& dampingText, const std::string& stepsText,
                              const std::string& timeStepText, const SettingNames& names)
{
    return checkedSettings(readNumber(dampingText, names.damping), readCount(stepsText, names.steps),
                           readNumber(timeStepText, names.timeStep));
}

} // namespace analysis
