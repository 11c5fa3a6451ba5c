#include "response/record_set_check.h"

#include "response/design_code.h"

#include "platform/errors.h"
#include "response/spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace response {

namespace {

// The modes (longest period first) that together carry 90 % of the mass.
std::size_t modesFor90Percent(const std::vector<double>& massRatios)
{
    double cumulative = 0.0;
    for (std::size_t k = 0; k < massRatios.size(); ++k) {
        cumulative += massRatios[k];
        if (cumulative >= 0.9 - 1e-12)
            return k + 1;
    }
    return massRatios.size();
}

std::string periodText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", seconds);
    return text;
}

} // namespace

ShownMeasures shownMeasures(const SetRecord& record, double firstPeriod)
{
    ShownMeasures shown;
    shown.measures = record.measures;
    shown.measures.pga = record.pga;
    shown.ariasIntensity = record.ariasIntensity;
    shown.durationRatio = record.measures.effectiveDuration / firstPeriod;
    return shown;
}

double checkSpectrumDamping(const DesignSpectrum& design)
{
    return design.code->checkDamping(design.damping);
}

DesignSpectrum checkTarget(const DesignSpectrum& design)
{
    DesignSpectrum target = design;
    target.damping = checkSpectrumDamping(design);
    return target;
}

const char* verdictText(SetVerdict verdict)
{
    switch (verdict) {
    case SetVerdict::Pass: return "PASS";
    case SetVerdict::Fail: return "FAIL";
    case SetVerdict::Incomplete: return "INCOMPLETE";
    }
    return "";
}

const char* testOutcome(const SetTest& test)
{
    return test.advice ? (test.pass ? "ok" : "advice") : (test.pass ? "PASS" : "FAIL");
}

std::pair<double, double> checkPeriodRange(const DesignSpectrum& design, const std::vector<double>& periods,
                                           const std::vector<double>& massRatios)
{
    const double first = periods.front();
    const double ninety = periods[modesFor90Percent(massRatios) - 1];
    const std::pair<double, double> range = design.code->checkRange(first, ninety);
    // A range cut short at the spectrum's end would check and scale over
    // periods the code did not ask for: the code calls for a special study there.
    if (range.second > design.longestPeriod())
        throw platform::AppError("The check range of this building, " + periodText(range.first) + " to " +
                                 periodText(range.second) + " s (" + design.code->checkRangeWords() +
                                 "), runs beyond the " + periodText(design.longestPeriod()) +
                                 " s at which the design spectrum " + design.text +
                                 " ends; give the periods to scale over (spectrum:T1-T2) within it, or use a "
                                 "spectrum that reaches them.");
    return range;
}

std::vector<double> checkPeriods(const DesignSpectrum& design, const std::vector<double>& periods,
                                 const std::vector<double>& massRatios)
{
    if (design.code->checksAtModalPeriods()) {
        std::vector<double> modal(periods.begin(), periods.begin() + static_cast<std::ptrdiff_t>(modesFor90Percent(massRatios)));
        std::reverse(modal.begin(), modal.end());
        return modal;
    }
    const auto [low, high] = checkPeriodRange(design, periods, massRatios);
    return periodsEvenInLog(low, high, kCheckPeriodCount);
}

std::vector<double> designModalDisplacements(const DesignSpectrum& design, const std::vector<double>& periods,
                                             double gravity)
{
    std::vector<double> sd(periods.size() + 1, 0.0);
    for (std::size_t n = 0; n < periods.size(); ++n) {
        const std::optional<double> sa = design.sa(periods[n]);
        if (!sa)
            throw platform::AppError("Mode " + std::to_string(n + 1) + "'s period " + std::to_string(periods[n]) +
                                     " s lies beyond the " + std::to_string(design.longestPeriod()) +
                                     " s the design spectrum " + design.text + " defines; the code asks for a special study there.");
        const double omega = 2.0 * std::numbers::pi / periods[n];
        sd[n + 1] = *sa * gravity / (omega * omega);
    }
    return sd;
}

SetCheck checkRecordSet(const DesignSpectrum& design, const std::vector<double>& periods,
                        const std::vector<double>& massRatios, const std::vector<SetRecord>& records,
                        const std::vector<StoryRsa>& designRsa, const std::vector<double>& designDriftRatios)
{
    SetCheck check;
    check.firstPeriod = periods.front();
    check.checkPeriods = checkPeriods(design, periods, massRatios);
    const DesignSpectrum target = checkTarget(design);
    for (const double T : check.checkPeriods)
        check.designSpectrum.push_back(target.sa(T).value_or(0.0));

    std::vector<const SetRecord*> good;
    for (const SetRecord& record : records)
        if (record.error.empty())
            good.push_back(&record);
    const double cqcBaseShear = designRsa.front().shearCqc;
    for (const SetRecord& record : records)
        check.baseShearRatios.push_back(record.error.empty() ? std::fabs(record.peaks.stories[1].shear.value) / cqcBaseShear
                                                             : 0.0);
    check.meanSpectrum.assign(check.checkPeriods.size(), 0.0);
    for (const SetRecord* record : good)
        for (std::size_t k = 0; k < check.checkPeriods.size(); ++k)
            check.meanSpectrum[k] += record->spectrum[k] / static_cast<double>(good.size());

    const auto add = [&](std::string name, std::string clause, double value, std::string limit, bool pass,
                         bool advice) {
        check.tests.push_back({std::move(name), std::move(clause), value, std::move(limit), pass, advice});
        if (!advice && !pass)
            check.pass = false;
    };
    const std::size_t n = good.size();
    SetFigures figures;
    figures.records = n;
    figures.firstPeriod = check.firstPeriod;
    double smallest = 1e300, largest = 0.0, meanRatio = 0.0, meanPga = 0.0, shortestDuration = 1e300;
    for (std::size_t r = 0; r < records.size(); ++r)
        if (records[r].error.empty()) {
            smallest = std::min(smallest, check.baseShearRatios[r]);
            largest = std::max(largest, check.baseShearRatios[r]);
            meanRatio += check.baseShearRatios[r] / static_cast<double>(n);
            meanPga += records[r].pga / static_cast<double>(n);
            shortestDuration = std::min(shortestDuration, records[r].measures.effectiveDuration);
            figures.natural += records[r].natural ? 1 : 0;
        }
    if (n == 0)
        smallest = shortestDuration = 0.0;
    figures.smallestBaseShearRatio = smallest;
    figures.largestBaseShearRatio = largest;
    figures.meanBaseShearRatio = meanRatio;
    figures.meanPga = meanPga;
    figures.shortestEffectiveDuration = shortestDuration;
    // The mean spectrum's worst ratio to the design spectrum over the check periods.
    double lowestRatio = 1e300, worstDeviation = 0.0;
    for (std::size_t k = 0; k < check.checkPeriods.size(); ++k) {
        const double ratio = check.designSpectrum[k] > 0.0 ? check.meanSpectrum[k] / check.designSpectrum[k] : 0.0;
        lowestRatio = std::min(lowestRatio, ratio);
        worstDeviation = std::max(worstDeviation, std::fabs(ratio - 1.0));
    }
    figures.lowestRatio = lowestRatio;
    figures.worstDeviation = worstDeviation;
    design.code->addTests(figures, add);
    check.verdict = good.size() < records.size() ? SetVerdict::Incomplete
                    : check.pass                 ? SetVerdict::Pass
                                                 : SetVerdict::Fail;

    // Design values: GB 50011 takes the larger of the time histories' mean (7
    // or more records) or envelope (3 to 6) and the CQC result.
    check.meanOfTimeHistories = n >= 7;
    const int N = static_cast<int>(designRsa.size());
    for (int i = 1; i <= N; ++i) {
        StoryDesign story;
        story.story = i;
        const auto timeHistory = [&](auto member) {
            double combined = 0.0;
            for (const SetRecord* record : good) {
                const double value = std::fabs((record->peaks.stories[i].*member).value);
                combined = check.meanOfTimeHistories ? combined + value / static_cast<double>(n) : std::max(combined, value);
            }
            return combined;
        };
        const auto value = [](double th, double cqc) { return DesignValue{th, cqc, std::max(th, cqc)}; };
        const StoryRsa& rsa = designRsa[static_cast<std::size_t>(i) - 1];
        story.displacement = value(timeHistory(&StoryPeak::displacement), rsa.displacementCqc);
        story.drift = value(timeHistory(&StoryPeak::drift), rsa.driftCqc);
        story.shear = value(timeHistory(&StoryPeak::shear), rsa.shearCqc);
        if (!designDriftRatios.empty()) {
            story.driftRatio = value(timeHistory(&StoryPeak::driftRatio), designDriftRatios[static_cast<std::size_t>(i) - 1]);
            story.moment = value(timeHistory(&StoryPeak::overturningMoment), rsa.momentCqc);
        }
        check.stories.push_back(story);
    }
    return check;
}

} // namespace response
