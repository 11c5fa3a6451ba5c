#include "studies/suite.h"
#include "response/design_code.h"

#include "analysis/calculation.h"
#include "analysis/gravity.h"
#include "studies/record_input.h"
#include "files/record_file.h"
#include "platform/errors.h"
#include "platform/file_access.h"
#include "response/peaks.h"
#include "response/quantities.h"
#include "response/result_units.h"
#include "response/record_set_check.h"
#include "response/spectrum.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

namespace studies {

std::vector<SuiteEntry> chunkOf(const std::vector<SuiteEntry>& entries, int index, int count)
{
    const std::size_t n = entries.size();
    const std::size_t first = n * static_cast<std::size_t>(index - 1) / static_cast<std::size_t>(count);
    const std::size_t last = n * static_cast<std::size_t>(index) / static_cast<std::size_t>(count);
    return {entries.begin() + static_cast<std::ptrdiff_t>(first), entries.begin() + static_cast<std::ptrdiff_t>(last)};
}

namespace {

// A listed record as the suite reads it: at its own multiplier when the list
// gives one, at its own time step when it states one, in the model's units.
analysis::Record readEntry(const SuiteEntry& entry, const SuiteSettings& settings)
{
    const analysis::Setting<double> multiplier =
        entry.multiplier ? analysis::readNumber(*entry.multiplier, "the multiplier of \"" + entry.listed + "\"")
                         : settings.multiplier;
    return readRecord(entry.path, {multiplier, settings.timeStep, false, settings.units}, entry.listed);
}

// One thread's calculation: the model and its modes are copied once, and
// each record replaces only the record and the step settings.
class RecordRunner {
public:
    explicit RecordRunner(const SuiteSettings& settings) : settings_(settings)
    {
        calculation_.model = settings.model;
        calculation_.solution = settings.solution;
        calculation_.settings.damping = settings.damping;
        calculation_.settings.modal = settings.modalDamping;
    }

    void run(const SuiteEntry& entry, RecordOutcome& outcome)
    {
        try {
            analyse(entry, outcome);
        } catch (const std::exception& error) {
            // The summary names the record as the list does, however the list
            // itself was named: chunks run from elsewhere give the same message.
            outcome.error = error.what();
            const std::string opened = "\"" + entry.path + "\"";
            if (entry.path != entry.listed)
                for (std::size_t at = outcome.error.find(opened); at != std::string::npos;
                     at = outcome.error.find(opened, at + 1))
                    outcome.error.replace(at, opened.size(), "\"" + entry.listed + "\"");
        }
    }

private:
    void analyse(const SuiteEntry& entry, RecordOutcome& outcome)
    {
        analysis::Record& record = calculation_.record;
        record = readEntry(entry, settings_);
        outcome.samples = record.count();
        outcome.timeStep = record.timeStep;
        outcome.recordRead = true;
        if (settings_.timeStepBinds)
            if (const auto disagreement = timeStepDisagreement(record, settings_.timeStep, entry.listed))
                throw platform::AppError(*disagreement);
        if (settings_.scaleTo)
            outcome.scaleFactor =
                scaleRecordTo(record, *settings_.scaleTo, settings_.design, settings_.scalePeriods, settings_.units);
        if (record.count() < 1)
            throw platform::AppError("Ground-motion record \"" + entry.listed + "\" has no samples.");
        // Each record whole and a fundamental period after it, unless --steps gives the count.
        const int steps = settings_.steps ? *settings_.steps
                                          : analysis::wholeRecordSteps(record, settings_.model, settings_.solution.shapes.periods[1]);
        calculation_.settings.steps = steps;
        calculation_.settings.timeStep = record.timeStep;
        double peak = 0.0;
        for (int i = 1; i <= record.count(); ++i)
            peak = std::max(peak, std::fabs(record.samples[static_cast<std::size_t>(i)]));
        const analysis::ResultUnits shown = analysis::resultUnits(settings_.units);
        outcome.peakGroundAcceleration = peak * shown.acceleration;
        outcome.peaks = response::inResultUnits(response::storyPeaks(calculation_), shown);
        const response::ShownMeasures measures = response::shownMeasures(
            record.samples, record.timeStep, settings_.units, settings_.solution.shapes.periods[1]);
        outcome.measures = measures.measures;
        outcome.ariasIntensity = measures.ariasIntensity;
        outcome.durationRatio = measures.durationRatio;
        // The codes compare spectra at their own damping (5 % for EN 1998-1 and ASCE 7).
        const double damping = settings_.spectrumDamping();
        if (!settings_.checkPeriods.empty())
            for (const response::SpectrumPoint& point :
                 response::responseSpectrum(record.samples, record.timeStep, damping, settings_.checkPeriods, 1))
                outcome.checkSpectrum.push_back(point.sa * shown.acceleration);
        if (settings_.scaleTo && settings_.scaleTo->suite)
            for (const response::SpectrumPoint& point : response::responseSpectrum(
                     record.samples, record.timeStep, damping, scaleGrid(settings_.scalePeriods), 1))
                outcome.scaleSpectrum.push_back(point.sa * shown.acceleration);
    }

    const SuiteSettings& settings_;
    analysis::Calculation calculation_;
};

} // namespace

double SuiteSettings::spectrumDamping() const
{
    return design ? response::checkSpectrumDamping(*design) : damping;
}

std::vector<double> scaleGrid(std::pair<double, double> periods)
{
    return response::periodsEvenInLog(periods.first, periods.second, response::kCheckPeriodCount);
}

double scaleFactorTo(const analysis::Record& record, const ScaleTarget& target, const response::DesignSpectrum* design,
                     std::pair<double, double> periods, const analysis::Units& units)
{
    const double toG = analysis::resultUnits(units).acceleration;
    double factor = 0.0;
    if (target.kind == ScaleTarget::Kind::PeakGroundAcceleration) {
        double peak = 0.0;
        for (std::size_t k = 1; k < record.samples.size(); ++k)
            peak = std::max(peak, std::fabs(record.samples[k]));
        const double wanted = target.pga ? *target.pga : design->code->peakForTimeHistories().value_or(0.0);
        factor = wanted / (peak * toG);
    } else {
        // At the damping the code's target is given for: a record scaled to
        // an ASCE 7 or EN 1998-1 spectrum is scaled at 5 % whatever the building's.
        const response::DesignSpectrum spectrum = response::checkTarget(*design);
        double recordSum = 0.0, designSum = 0.0;
        for (const response::SpectrumPoint& point :
             response::responseSpectrum(record.samples, record.timeStep, spectrum.damping, scaleGrid(periods), 1)) {
            recordSum += point.sa * toG;
            designSum += spectrum.sa(point.period).value_or(0.0);
        }
        factor = designSum / recordSum;
    }
    if (!std::isfinite(factor) || !(factor > 0.0))
        throw platform::AppError("Ground-motion record \"" + record.path + "\" has no motion to scale.");
    return factor;
}

double scaleRecordTo(analysis::Record& record, const ScaleTarget& target, const response::DesignSpectrum* design,
                     std::pair<double, double> periods, const analysis::Units& units)
{
    const double factor = scaleFactorTo(record, target, design, periods, units);
    for (std::size_t k = 1; k < record.samples.size(); ++k)
        record.samples[k] *= factor;
    return factor;
}

std::vector<RecordOutcome> runSuite(const SuiteSettings& settings, const std::vector<SuiteEntry>& entries, int jobs,
                                    analysis::Progress* progress)
{
    std::vector<RecordOutcome> outcomes(entries.size());
    // Records are handed out one at a time: their lengths differ, so fixed
    // shares would leave one thread finishing alone.
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> cancelled{false};
    std::mutex reporting; // one thread at a time tells the progress
    const auto work = [&] {
        RecordRunner runner(settings);
        for (std::size_t i = next++; i < entries.size() && !cancelled; i = next++) {
            runner.run(entries[i], outcomes[i]);
            const std::size_t finished = ++done;
            if (progress) {
                const std::lock_guard lock(reporting);
                try {
                    progress->advance(static_cast<double>(finished) / static_cast<double>(entries.size()));
                } catch (const analysis::Cancelled&) {
                    cancelled = true;
                }
            }
        }
    };
    const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), entries.size());
    {
        std::vector<std::jthread> pool;
        if (threads > 1) {
            pool.reserve(threads - 1);
            for (std::size_t t = 1; t < threads; ++t)
                pool.emplace_back(work);
        }
        work();
    }
    if (cancelled)
        throw analysis::Cancelled();
    if (settings.scaleTo && settings.scaleTo->suite)
        applySuiteFactor(settings, outcomes);
    return outcomes;
}

double suiteFactor(const SuiteSettings& settings, const std::vector<RecordOutcome>& outcomes)
{
    const response::DesignSpectrum target = response::checkTarget(*settings.design);
    const std::vector<double> periods = scaleGrid(settings.scalePeriods);
    std::vector<const std::vector<double>*> spectra;
    for (const RecordOutcome& outcome : outcomes)
        if (outcome.error.empty())
            spectra.push_back(&outcome.scaleSpectrum);
    if (spectra.empty())
        return 1.0;
    // The mean summed in list order of the spectra times the factor, as the
    // check sums it, so that a lifted suite meets the floor in the check's own arithmetic.
    const auto lowestRatio = [&](double factor) {
        double lowest = 1e300;
        for (std::size_t k = 0; k < periods.size(); ++k) {
            double mean = 0.0;
            for (const std::vector<double>* spectrum : spectra)
                mean += (*spectrum)[k] * factor / static_cast<double>(spectra.size());
            lowest = std::min(lowest, mean / target.sa(periods[k]).value_or(1.0));
        }
        return lowest;
    };
    const double lowest = lowestRatio(1.0);
    if (!(lowest > 0.0) || lowest >= kSuiteFloor)
        return 1.0;
    double factor = kSuiteFloor / lowest;
    for (int nudge = 0; nudge < 8 && lowestRatio(factor) < kSuiteFloor; ++nudge)
        factor = std::nextafter(factor, 2.0 * factor);
    return factor;
}

void applySuiteFactor(const SuiteSettings& settings, std::vector<RecordOutcome>& outcomes)
{
    const double factor = suiteFactor(settings, outcomes);
    for (RecordOutcome& outcome : outcomes) {
        outcome.suiteFactor = factor;
        if (!outcome.error.empty())
            continue;
        // The analysis is linear: every response of the record is its own times the factor.
        outcome.scaleFactor = outcome.scaleFactor.value_or(1.0) * factor;
        outcome.peakGroundAcceleration *= factor;
        for (int i = 1; i <= outcome.peaks.storyCount; ++i) {
            response::StoryPeak& story = outcome.peaks.stories[static_cast<std::size_t>(i)];
            for (const response::StoryQuantity& quantity : response::storyQuantities())
                if (quantity.scaling == response::StoryQuantity::Scaling::WithRecord) {
                    double& value = quantity.peak ? (story.*quantity.peak).value : story.*quantity.value;
                    value = value * factor + 0.0;
                }
        }
        for (double& sa : outcome.checkSpectrum)
            sa *= factor;
        for (double& sa : outcome.scaleSpectrum)
            sa *= factor;
        outcome.measures.pga *= factor;
        outcome.measures.pgv *= factor;
        outcome.measures.pgd *= factor;
        outcome.measures.squaredIntegral *= factor * factor;
        if (outcome.ariasIntensity)
            *outcome.ariasIntensity *= factor * factor;
    }
}

std::vector<std::vector<double>> recordSpectra(const SuiteSettings& settings, const std::vector<SuiteEntry>& entries,
                                               const std::vector<RecordOutcome>& outcomes,
                                               const std::vector<double>& periods)
{
    const double toG = analysis::resultUnits(settings.units).acceleration;
    std::vector<std::vector<double>> spectra(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!outcomes[i].error.empty())
            continue;
        try {
            analysis::Record record = readEntry(entries[i], settings);
            const double factor = outcomes[i].scaleFactor.value_or(1.0);
            for (std::size_t k = 1; k < record.samples.size(); ++k)
                record.samples[k] *= factor;
            for (const response::SpectrumPoint& point :
                 response::responseSpectrum(record.samples, record.timeStep, settings.spectrumDamping(), periods))
                spectra[i].push_back(point.sa * toG);
        } catch (const platform::AppError&) {
            // A record that changed on disk since it ran is left out of the picture, not the check.
            spectra[i].clear();
        }
    }
    return spectra;
}

std::vector<std::string> outputNames(const std::vector<SuiteEntry>& entries, const std::string& suffix)
{
    std::set<std::string> used;
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const SuiteEntry& entry : entries) {
        std::string stem = platform::pathText(platform::pathFromText(entry.listed).stem());
        if (stem.empty())
            stem = "record";
        std::string name = stem + suffix;
        for (int n = 2; used.count(name) > 0; ++n)
            name = stem + "-" + std::to_string(n) + suffix;
        used.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace studies
