// mdof-batch with one record: the outputs of one calculation.
#include "analysis/calculation.h"
#include "analysis/modal_solution.h"
#include "analysis/report.h"
#include "analysis/step_recorder.h"
#include "batch/output.h"
#include "batch/progress.h"
#include "batch/runs.h"
#include "studies/record_set.h"
#include "studies/runs.h"
#include "files/csv.h"
#include "response/record_set_check.h"
#include "files/record_file.h"
#include "files/response_csv.h"
#include "files/results_file.h"
#include "files/story_recorders.h"
#include "response/spectrum.h"
#include "response/peaks.h"
#include "response/result_units.h"
#include "response/rsa.h"

#include <memory>
#include <optional>
#include <ostream>

namespace batch {

namespace {

// Where each requested output goes; the report only when asked for or when
// nothing else is.
std::vector<OutputRequest> requestedOutputs(const Options& options)
{
    std::vector<OutputRequest> requests;
    for (const Output output : {Output::Report, Output::Results, Output::History, Output::Csv, Output::Peaks,
                                Output::Modes, Output::Spectrum, Output::Rsa, Output::RecordInfo})
        if (const std::string* path = options.output(output))
            requests.push_back({output, *path});
    if (requests.empty())
        requests.push_back({Output::Report, "-"});
    return requests;
}

// The factor a record was scaled by, said on standard error.
void sayScaled(const std::string& record, double factor, std::ostream& err)
{
    err << "mdof-batch: \"" << record << "\" is scaled by " << files::csvNumber(factor) << "\n";
}

// Every output that reads the response step by step, attached to one pass
// over the steps; each formats its step as it is reached, so no history of
// N × steps values is kept.
void writeStepOutputs(const analysis::Calculation& calculation, const Options& options, Outputs& outputs)
{
    const analysis::ResultUnits shown = analysis::resultUnits(options.request.units);
    const analysis::ModalSolution& solution = calculation.solution;
    std::vector<std::unique_ptr<analysis::StepRecorder>> owned;
    std::vector<analysis::StepRecorder*> recorders;
    const auto attach = [&](std::unique_ptr<analysis::StepRecorder> recorder) {
        recorders.push_back(recorder.get());
        owned.push_back(std::move(recorder));
    };
    if (OutputFile* report = outputs.find(Output::Report))
        attach(std::make_unique<analysis::ReportRecorder>(solution, analysis::modeDampingRatios(calculation), *report));
    if (OutputFile* history = outputs.find(Output::History))
        attach(std::make_unique<files::StoryListingRecorder>(solution, *options.story, *history, shown.length));
    if (OutputFile* csv = outputs.find(Output::Csv))
        attach(std::make_unique<files::StoryCsvRecorder>(solution, *csv, shown.length));
    response::PeakRecorder* peaks = nullptr;
    if (outputs.find(Output::Peaks)) {
        auto recorder = std::make_unique<response::PeakRecorder>(calculation);
        peaks = recorder.get();
        attach(std::move(recorder));
    }
    if (recorders.empty())
        return;
    ProgressLine progressLine(calculation.settings.steps);
    recorders.push_back(&progressLine);
    analysis::NoProgress progress;
    analysis::runSteps(calculation, recorders, progress);
    if (peaks)
        outputs.find(Output::Peaks)->write(files::peaksCsv(response::inResultUnits(peaks->result(), shown)));
}

} // namespace

int runSingle(const Options& options, std::ostream& out, std::ostream& err)
{
    const studies::Request& request = options.request;
    const std::vector<OutputRequest> requests = requestedOutputs(options);
    std::vector<InputFile> inputs = inputFiles(request);
    if (request.records.empty())
        inputs.push_back({"--record", options.record()});
    for (const auto& clash : {findSameFile(requests), findOutputOverInput(requests, inputs)})
        if (clash) {
            err << "mdof-batch: " << *clash << " (try --help)\n";
            return 2;
        }

    const response::DesignSpectrum* design = request.design ? &*request.design : nullptr;
    const analysis::ResultUnits shown = analysis::resultUnits(request.units);
    // A record's spectrum against a design spectrum compares g with g.
    if (design && !request.units.declared() && (!request.records.empty() || requests.size() > 1 ||
                                                requests[0].output != Output::Spectrum))
        throw UsageError{"--design-spectrum with a record needs --units and --record-unit: the design spectrum is in g"};

    // The spectrum alone is a property of the record: no model is analysed;
    // with a design spectrum and no record of its own, the design spectrum alone.
    // Scaling to the design spectrum over the code's range needs the building's periods,
    // and so does the default grid of a run that names its building (a model or
    // a project): its modal periods join the grid, as in the window's file.
    const bool designAlone = design && request.records.empty();
    const bool needsModes = (request.scaleTo && request.scaleTo->kind == ScaleTarget::Kind::DesignSpectrum &&
                             !request.scaleTo->periods) ||
                            (!designAlone && !options.periods && (request.modelFile || request.project));
    if (requests.size() == 1 && requests[0].output == Output::Spectrum && !needsModes) {
        const std::vector<double> periods = options.periods.value_or(response::defaultPeriods());
        if (designAlone) {
            Outputs outputs(requests, out);
            outputs.find(Output::Spectrum)->write(files::designSpectrumCsv(periods, *design));
            outputs.commitAll();
            return 0;
        }
        const studies::ScaledRecord scaled = studies::readScaledRecord(request);
        const analysis::Record& record = scaled.record;
        if (scaled.scaleFactor)
            sayScaled(record.path, *scaled.scaleFactor, err);
        Outputs outputs(requests, out);
        outputs.find(Output::Spectrum)
            ->write(files::spectrumCsv(
                response::inResultUnits(
                    response::responseSpectrum(record.samples, record.timeStep, request.damping.get(), periods),
                    shown),
                design));
        outputs.commitAll();
        return 0;
    }

    platform::TextLines modelFile; // also decides the results file's encoding, as in the window
    const files::ModelTexts texts = studies::modelTextsOf(request, &modelFile);
    if (options.story && *options.story > texts.storyCount)
        throw UsageError{"--story " + std::to_string(*options.story) + " lies outside the model's stories 1.." +
                         std::to_string(texts.storyCount)};

    analysis::Calculation calculation = studies::readCalculation(request, texts);

    // Every output's file is opened (its folder checked) before the analysis runs.
    Outputs outputs(requests, out);

    studies::FailingNotifier notifier;
    const studies::SolvedRun solved = studies::solveCalculation(calculation, request, notifier);
    if (solved.scaleFactor)
        sayScaled(calculation.record.path, *solved.scaleFactor, err);
    // The whole record unless --steps says otherwise; a count that leaves part of it out is said.
    if (solved.shortfall)
        err << "mdof-batch: " << *solved.shortfall << "\n";
    if (OutputFile* results = outputs.find(Output::Results))
        results->write(platform::TextLines::encode(
            files::resultsFileLines(calculation.solution.shapes, texts.storyCount), modelFile.encoding()));
    if (OutputFile* modes = outputs.find(Output::Modes))
        modes->write(files::modesCsv(response::modalProperties(calculation)));
    if (OutputFile* spectrum = outputs.find(Output::Spectrum)) {
        const std::vector<double> periods =
            options.periods.value_or(response::buildingSpectrumPeriods(calculation.solution));
        spectrum->write(files::spectrumCsv(response::inResultUnits(
            response::responseSpectrum(calculation.record.samples, calculation.record.timeStep,
                                       calculation.settings.damping, periods),
            shown),
            design));
    }
    if (OutputFile* info = outputs.find(Output::RecordInfo)) {
        const analysis::Record& record = calculation.record;
        info->write(files::recordInfoCsv(record.path, record.count(), record.timeStep,
                                         response::shownMeasures(record.samples, record.timeStep, request.units,
                                                                 calculation.solution.shapes.periods[1])));
    }
    if (OutputFile* rsa = outputs.find(Output::Rsa)) {
        // With a design spectrum, its analysis of the same building beside the record's, as the window's table has it.
        std::optional<std::vector<response::StoryRsa>> designed;
        if (design)
            designed = response::inResultUnits(
                studies::designRsa(calculation, *design, studies::buildingPeriods(calculation.model, calculation.solution)),
                shown);
        rsa->write(files::rsaCsv(response::inResultUnits(response::responseSpectrumAnalysis(calculation), shown),
                                 designed ? &*designed : nullptr));
    }
    writeStepOutputs(calculation, options, outputs);
    outputs.commitAll();
    return 0;
}

} // namespace batch
