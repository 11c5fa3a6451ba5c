#include "studies/runs.h"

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
    calculation.model = modelOf(model);
    calculation.settings = analysis::checkedSettings(request.damping, request.steps, request.timeStep);
    calculation.settings.timeStep = calculation.record.timeStep;
    calculation.settings.units = request.units;
    return calculation;
}

std::optional<double> scaleToTarget(analysis::Record& record, const Request& request, const analysis::Model& model,
                                    const analysis::ModalSolution& solution)
{
    if (!request.scaleTo)
        return std::nullopt;
    const response::DesignSpectrum* design = request.design ? &*request.design : nullptr;
    return scaleRecordTo(record, *request.scaleTo, design,
                         scalePeriods(request.scaleTo, design, buildingPeriods(model, solution)), request.units,
                         request.damping.get());
}

SolvedRun solveCalculation(analysis::Calculation& calculation, const Request& request, platform::Notifier& notifier)
{
    SolvedRun run;
    calculation.solution = analysis::solveModes(calculation.model, notifier);
    run.scaleFactor = scaleToTarget(calculation.record, request, calculation.model, calculation.solution);
    const analysis::Record& record = calculation.record;
    if (!request.steps.given()) {
        calculation.settings.steps = analysis::wholeRecordSteps(record, calculation.solution.shapes.periods[1]);
    } else if (calculation.settings.steps < record.count()) {
        const int steps = calculation.settings.steps;
        run.shortfall = request.steps.origin + " " + std::to_string(steps) + " analyses " +
                        analysis::secondsText(steps * record.timeStep) + " s of the " +
                        analysis::secondsText(record.count() * record.timeStep) + " s that \"" + record.path +
                        "\" holds (" + std::to_string(steps) + " of its " + std::to_string(record.count()) +
                        " samples); the rest of the record is left out";
    }
    return run;
}

ScaledRecord readScaledRecord(const Request& request)
{
    ScaledRecord scaled;
    const std::string path = request.record();
    scaled.record = readRecord(path, recordReading(request), path);
    if (request.scaleTo)
        scaled.scaleFactor = scaleRecordTo(scaled.record, *request.scaleTo, request.design ? &*request.design : nullptr,
                                           request.scaleTo->periods.value_or(std::make_pair(0.0, 0.0)), request.units,
                                           request.damping.get());
    return scaled;
}

SuiteSettings suiteSettings(const Request& request, const analysis::Model& model,
                            const analysis::ModalSolution& solution, bool forCheck)
{
    SuiteSettings settings;
    settings.model = model;
    settings.solution = solution;
    settings.damping = request.damping.get();
    if (request.steps.given())
        settings.steps = request.steps.get();
    settings.multiplier = request.multiplier;
    settings.timeStep = request.timeStep;
    settings.timeStepBinds = request.timeStepBinds;
    settings.units = request.units;
    settings.scaleTo = request.scaleTo;
    if (request.design) {
        // The building's periods and mass ratios decide the periods a code compares spectra over.
        const BuildingPeriods building = buildingPeriods(model, solution);
        useDesignSpectrum(settings, *request.design, building, forCheck);
    }
    return settings;
}

RecordSetRun runRecordSet(const Request& request, const analysis::Model& model, const analysis::ModalSolution& solution,
                          const std::vector<files::SuiteEntry>& entries, int jobs, analysis::Progress* progress)
{
    if (!request.design)
        throw platform::AppError("The record-set check needs a design spectrum.");
    const SuiteSettings settings = suiteSettings(request, model, solution, true);
    RecordSetRun run;
    run.outcomes = runSuite(settings, entries, threadsFor(jobs), progress);
    run.result = checkSuite(settings, entries, run.outcomes, buildingPeriods(model, solution));
    run.csv = files::setCheckCsv(run.result.check, run.result.records, *request.design, model.hasHeights());
    return run;
}

RecordSetRun runRecordSet(const Request& request, const std::vector<files::SuiteEntry>& entries, int jobs,
                          analysis::Progress* progress)
{
    const analysis::Model model = modelOf(modelTextsOf(request));
    FailingNotifier notifier;
    const analysis::ModalSolution solution = analysis::solveModes(model, notifier);
    return runRecordSet(request, model, solution, entries, jobs, progress);
}

int threadsFor(int jobs)
{
    return jobs > 0 ? jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace studies
