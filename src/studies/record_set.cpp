#include "studies/record_set.h"

#include "files/csv.h"
#include "response/peaks.h"
#include "response/result_units.h"
#include "response/rsa.h"

namespace studies {

BuildingPeriods buildingPeriods(const analysis::Model& model, const analysis::ModalSolution& solution)
{
    const response::ModalProperties modal = response::modalProperties({model, {}, {}, solution});
    BuildingPeriods building;
    for (std::size_t k = 1; k < modal.modes.size(); ++k) {
        building.periods.push_back(modal.modes[k].period);
        building.massRatios.push_back(modal.modes[k].effectiveMassRatio);
    }
    return building;
}

std::pair<double, double> scalePeriods(const std::optional<ScaleTarget>& target, const response::DesignSpectrum* design,
                                       const BuildingPeriods& building)
{
    if (!target || target->kind != ScaleTarget::Kind::DesignSpectrum || !design)
        return {0.0, 0.0};
    if (target->periods)
        return *target->periods;
    return response::checkPeriodRange(*design, building.periods, building.massRatios);
}

std::vector<response::StoryRsa> designRsa(const analysis::Calculation& calculation,
                                          const response::DesignSpectrum& design, const BuildingPeriods& building)
{
    return response::responseSpectrumAnalysis(
        calculation, response::designModalDisplacements(design, building.periods,
                                                        analysis::modelGravity(calculation.settings.units)));
}

void useDesignSpectrum(SuiteSettings& settings, const response::DesignSpectrum& design,
                       const BuildingPeriods& building, bool forCheck)
{
    settings.design = &design;
    settings.scalePeriods = scalePeriods(settings.scaleTo, &design, building);
    if (forCheck)
        settings.checkPeriods = response::checkPeriods(design, building.periods, building.massRatios);
}

RecordSetResult checkSuite(const SuiteSettings& settings, const std::vector<SuiteEntry>& entries,
                           const std::vector<RecordOutcome>& outcomes, const BuildingPeriods& building)
{
    const response::DesignSpectrum& design = *settings.design;
    analysis::Calculation calculation;
    calculation.model = settings.model;
    calculation.solution = settings.solution;
    calculation.settings.damping = settings.damping;
    calculation.settings.modal = settings.modalDamping;
    calculation.settings.units = settings.units;
    const std::vector<response::StoryRsa> modelRsa = designRsa(calculation, design, building);
    std::vector<double> driftRatios;
    if (settings.model.hasHeights())
        for (int i = 1; i <= settings.model.storyCount; ++i)
            driftRatios.push_back(modelRsa[static_cast<std::size_t>(i) - 1].driftCqc / settings.model.height[i]);
    RecordSetResult result;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        response::SetRecord record;
        record.name = entries[i].listed;
        record.natural = !entries[i].artificial;
        record.classSource = entries[i].classSource.empty() ? "given alone, counted as recorded" : entries[i].classSource;
        if (outcomes[i].error.empty())
            record.scaleFactor = outcomes[i].scaleFactor;
        record.pga = outcomes[i].peakGroundAcceleration;
        record.measures = outcomes[i].measures;
        record.ariasIntensity = outcomes[i].ariasIntensity;
        record.peaks = outcomes[i].peaks;
        record.spectrum = outcomes[i].checkSpectrum;
        record.error = outcomes[i].error;
        result.records.push_back(std::move(record));
    }
    const std::vector<response::StoryRsa> shownRsa =
        response::inResultUnits(modelRsa, analysis::resultUnits(settings.units));
    result.check = response::checkRecordSet(design, building.periods, building.massRatios, result.records, shownRsa,
                                            driftRatios);
    if (!outcomes.empty())
        result.check.suiteFactor = outcomes.front().suiteFactor;
    return result;
}

SuiteEntry withChosenClass(const SuiteEntry& entry, bool artificial)
{
    SuiteEntry chosen = entry;
    chosen.artificial = artificial;
    chosen.classSource = "chosen in the record-set window" +
                         (entry.classSource.empty() ? std::string() : " (list " + entry.classSource + ")");
    return chosen;
}

} // namespace studies
