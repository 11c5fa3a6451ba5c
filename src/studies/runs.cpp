#include "studies/runs.h"

#include "analysis/gravity.h"
#include "analysis/modal_solution.h"
#include "files/response_csv.h"

#include <algorithm>
#include <thread>

namespace studies {

RecordReading recordReading(const Request& request)
{
    return {request.multiplier, request.timeStep, request.timeStepBinds, request.units, request.anyFormat};
}

analysis::Calculation readCalculation(const Request& request, const files::ModelTexts& model)
{
    analysis::Calculation calculation;
    const std::string path = request.record();
    calculation.record = readRecord(path, recordReading(request), path);
    calculation.model = modelOf(request, model);
    calculation.settings = analysisSettings(request);
    calculation.settings.timeStep = calculation.record.timeStep;
    return calculation;
}

namespace {

// The record scaled to the request's target over `periods`; none without a target.
std::optional<double> scaleToTarget(analysis::Record& record, const Request& request, std::pair<double, double> periods)
{
    if (!request.scaleTo)
        return std::nullopt;
    if (request.scaleTo->suite)
        throw platform::AppError("A suite factor (spectrum,suite) lifts a set of records together; one record takes "
                                 "spectrum alone.");
    return scaleRecordTo(record, *request.scaleTo, request.design ? &*request.design : nullptr, periods, request.units);
}

} // namespace

SolvedRun completeRun(analysis::Record& record, analysis::AnalysisSettings& settings, const Request& request,
                      const analysis::Model& model, const analysis::ModalSolution& solution)
{
    SolvedRun run;
    // A Rayleigh pair that leaves a mode outside 0..1 is refused before anything runs.
    analysis::modeDampingRatios(settings, solution);
    if (request.scaleTo)
        run.scaleFactor = scaleToTarget(
            record, request,
            scalePeriods(request.scaleTo, request.design ? &*request.design : nullptr, buildingPeriods(model, solution)));
    if (!request.steps.given()) {
        settings.steps = analysis::wholeRecordSteps(record, model, solution.shapes.periods[1]);
    } else if (settings.steps < record.count()) {
        const int steps = settings.steps;
        run.shortfall = request.steps.origin + " " + std::to_string(steps) + " analyses " +
                        analysis::secondsText(steps * record.timeStep) + " s of the " +
                        analysis::secondsText(record.count() * record.timeStep) + " s that \"" + record.path +
                        "\" holds (" + std::to_string(steps) + " of its " + std::to_string(record.count()) +
                        " samples); the rest of the record is left out";
    }
    return run;
}

SolvedRun solveCalculation(analysis::Calculation& calculation, const Request& request, platform::Notifier& notifier)
{
    calculation.solution = analysis::solveModes(calculation.model, notifier);
    return completeRun(calculation.record, calculation.settings, request, calculation.model, calculation.solution);
}

ModelledBuilding modelledBuilding(const Request& request, const files::ModelTexts& texts, platform::Notifier& notifier)
{
    ModelledBuilding building;
    building.model = modelOf(request, texts);
    building.damping = request.modalDamping;
    building.ownHistories = building.model.pDelta() || !building.damping.uniform();
    // Gravity alone changes no mode: the textbook calculation's stand.
    if (building.ownHistories) {
        building.solution = analysis::solveModes(building.model, notifier);
        analysis::modeDampingRatios(building.damping, 0.0, building.solution.shapes.periods);
    }
    return building;
}

analysis::Calculation modelledCalculation(const analysis::Calculation& textbook, const ModelledBuilding& building)
{
    analysis::Calculation calculation = textbook;
    calculation.model = building.model;
    if (building.model.pDelta())
        calculation.solution = building.solution;
    calculation.settings.modal = building.damping;
    return calculation;
}

std::optional<ModelledBuilding> askedBuilding(const Request& request, platform::Notifier& notifier)
{
    if (!request.pDelta && request.modalDamping.uniform() && !request.gravityLoads)
        return std::nullopt;
    return modelledBuilding(request, *request.modelTable, notifier);
}

AnalysedCalculation analysedCalculation(const Request& request, std::shared_ptr<const analysis::Calculation> textbook,
                                        std::optional<ModelledBuilding> building,
                                        std::shared_ptr<response::StoryPeaks> peaks, platform::Notifier& notifier)
{
    // Gravity from declared units alone cannot fail once the table has been read.
    if (!building && request.units.declared())
        building = modelledBuilding(request, *request.modelTable, notifier);
    if (!building)
        return {std::move(textbook), std::move(peaks)};
    auto modelled = std::make_shared<const analysis::Calculation>(modelledCalculation(*textbook, *building));
    if (building->ownHistories)
        peaks.reset(); // the windows make their own pass over the modelled histories
    else if (peaks)
        response::addGravityMeasures(*peaks, modelled->model);
    return {std::move(modelled), std::move(peaks)};
}

ScaledRecord readScaledRecord(const Request& request)
{
    ScaledRecord scaled;
    const std::string path = request.record();
    scaled.record = readRecord(path, recordReading(request), path);
    if (request.scaleTo)
        scaled.scaleFactor =
            scaleToTarget(scaled.record, request, request.scaleTo->periods.value_or(std::make_pair(0.0, 0.0)));
    return scaled;
}

SuiteSettings suiteSettings(const Request& request, const analysis::Model& model,
                            const analysis::ModalSolution& solution, const BuildingPeriods& building, bool forCheck)
{
    SuiteSettings settings;
    settings.model = model;
    settings.solution = solution;
    settings.damping = request.damping.get();
    settings.modalDamping = request.modalDamping;
    analysis::modeDampingRatios(request.modalDamping, settings.damping, solution.shapes.periods);
    if (request.steps.given())
        settings.steps = request.steps.get();
    settings.multiplier = request.multiplier;
    settings.timeStep = request.timeStep;
    settings.timeStepBinds = request.timeStepBinds;
    settings.units = request.units;
    settings.scaleTo = request.scaleTo;
    // The building's periods and mass ratios decide the periods a code compares spectra over.
    if (request.design)
        useDesignSpectrum(settings, *request.design, building, forCheck);
    return settings;
}

RecordSetRun runRecordSet(const Request& request, const analysis::Model& model, const analysis::ModalSolution& solution,
                          const std::vector<files::SuiteEntry>& entries, int jobs, analysis::Progress* progress)
{
    if (!request.design)
        throw platform::AppError("The record-set check needs a design spectrum.");
    RecordSetRun run;
    run.building = buildingPeriods(model, solution);
    run.settings = suiteSettings(request, model, solution, run.building, true);
    run.outcomes = runSuite(run.settings, entries, threadsFor(jobs), progress);
    run.result = checkSuite(run.settings, entries, run.outcomes, run.building);
    run.csv = files::setCheckCsv(run.result.check, run.result.records, *request.design, model.hasHeights());
    return run;
}

void recheckRecordSet(RecordSetRun& run, const Request& request, const std::vector<files::SuiteEntry>& entries)
{
    if (!request.design)
        throw platform::AppError("The record-set check needs a design spectrum.");
    if (entries.size() != run.outcomes.size())
        throw platform::AppError("The record-set check was made again with other records than it ran.");
    // The request may have moved since the run: its settings point at its design spectrum.
    run.settings.design = &*request.design;
    run.result = checkSuite(run.settings, entries, run.outcomes, run.building);
    run.csv = files::setCheckCsv(run.result.check, run.result.records, *request.design, run.settings.model.hasHeights());
}

RecordSetRun runRecordSet(const Request& request, const std::vector<files::SuiteEntry>& entries, int jobs,
                          analysis::Progress* progress)
{
    const analysis::Model model = modelOf(request, modelTextsOf(request));
    FailingNotifier notifier;
    const analysis::ModalSolution solution = analysis::solveModes(model, notifier);
    return runRecordSet(request, model, solution, entries, jobs, progress);
}

int threadsFor(int jobs)
{
    return jobs > 0 ? jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace studies
