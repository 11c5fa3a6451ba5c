// mdof-batch with one record: the outputs of one calculation.
#include "analysis/calculation.h"
#include "analysis/modal_solution.h"
#include "analysis/report.h"
#include "analysis/step_recorder.h"
#include "app/batch_output.h"
#include "app/batch_progress.h"
#include "app/batch_runs.h"
#include "app/record_set.h"
#include "app/suite.h"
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
#include <ostream>

namespace batch {

namespace {

// Where each requested output goes; the report only when asked for or when
// nothing else is.
std::vector<OutputRequest> requestedOutputs(const Options& options)
{
    std::vector<OutputRequest> requests;
    for (const Output output : {Output::Report, Output::Results, Output::History, Output::Csv, Output::Peaks,
                                Output::Modes, Output::Spectrum, Output::Rsa})
        if (const std::string* path = options.output(output))
            requests.push_back({output, *path});
    if (requests.empty())
        requests.push_back({Output::Report, "-"});
    return requests;
}

// The record with the time step it is analysed at: the file's own when it
// states one (a --dt given with it must agree), otherwise --dt.
analysis::Record readRecordFor(const Options& options)
{
    const std::string path = options.record();
    analysis::Record record = files::loadAnyRecord(path, options.multiplier, options.timeStep);
    if (const auto disagreement = timeStepDisagreement(record, options.timeStep, options.timeStepGiven, path))
        throw UsageError{*disagreement};
    analysis::convertRecord(record, options.units);
    return record;
}

// The record scaled to --scale-to by one factor, said on standard error.
void scaleRecord(analysis::Record& record, const Options& options, std::pair<double, double> periods, std::ostream& err)
{
    const double factor = scaleRecordTo(record, *options.scaleTo, options.design ? &*options.design : nullptr, periods,
                                        options.units, options.settings.damping);
    err << "mdof-batch: \"" << record.path << "\" is scaled by " << files::csvNumber(factor) << "\n";
}

std::vector<double> modalPeriods(const analysis::ModalSolution& solution)
{
    return {solution.shapes.periods.begin() + 1, solution.shapes.periods.end()};
}

// Every output that reads the response step by step, attached to one pass
// over the steps; each formats its step as it is reached, so no history of
// N × steps values is kept.
void writeStepOutputs(const analysis::Calculation& calculation, const Options& options, Outputs& outputs)
{
    const analysis::ResultUnits shown = analysis::resultUnits(options.units);
    const analysis::ModalSolution& solution = calculation.solution;
    std::vector<std::unique_ptr<analysis::StepRecorder>> owned;
    std::vector<analysis::StepRecorder*> recorders;
    const auto attach = [&](std::unique_ptr<analysis::StepRecorder> recorder) {
        recorders.push_back(recorder.get());
        owned.push_back(std::move(recorder));
    };
    if (OutputFile* report = outputs.find(Output::Report))
        attach(std::make_unique<analysis::ReportRecorder>(solution, calculation.settings.damping, *report));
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
    const std::vector<OutputRequest> requests = requestedOutputs(options);
    std::vector<InputFile> inputs{{"--record", options.record()}};
    if (options.model)
        inputs.push_back({"--model", *options.model});
    if (options.project)
        inputs.push_back({"--project", *options.project});
    for (const auto& clash : {findSameFile(requests), findOutputOverInput(requests, inputs)})
        if (clash) {
            err << "mdof-batch: " << *clash << " (try --help)\n";
            return 2;
        }

    const response::DesignSpectrum* design = options.design ? &*options.design : nullptr;
    // A record's spectrum against a design spectrum compares g with g.
    if (design && !options.units.declared() && (!options.records.empty() || requests.size() > 1 ||
                                                requests[0].output != Output::Spectrum))
        throw UsageError{"--design-spectrum with a record needs --units and --record-unit: the design spectrum is in g"};

    // The spectrum alone is a property of the record: no model is analysed;
    // with a design spectrum and no record of its own, the design spectrum alone.
    // Scaling to the design spectrum over the code's range needs the building's periods.
    const bool needsModes = options.scaleTo && options.scaleTo->kind == ScaleTarget::Kind::DesignSpectrum &&
                            !options.scaleTo->periods;
    if (requests.size() == 1 && requests[0].output == Output::Spectrum && !needsModes) {
        const std::vector<double> periods = options.periods.value_or(response::defaultPeriods());
        if (design && options.records.empty()) {
            Outputs outputs(requests, out);
            outputs.find(Output::Spectrum)->write(files::designSpectrumCsv(periods, *design));
            outputs.commitAll();
            return 0;
        }
        analysis::Record record = readRecordFor(options);
        if (options.scaleTo)
            scaleRecord(record, options, options.scaleTo->periods.value_or(std::make_pair(0.0, 0.0)), err);
        Outputs outputs(requests, out);
        outputs.find(Output::Spectrum)
            ->write(files::spectrumCsv(
                response::inResultUnits(
                    response::responseSpectrum(record.samples, record.timeStep, options.settings.damping, periods),
                    analysis::resultUnits(options.units)),
                design));
        outputs.commitAll();
        return 0;
    }

    platform::TextLines modelFile; // also decides the results file's encoding, as in the window
    const files::ModelTexts texts = readModelTexts(options, modelFile);
    if (options.story && *options.story > texts.storyCount)
        throw UsageError{"--story " + std::to_string(*options.story) + " lies outside the model's stories 1.." +
                         std::to_string(texts.storyCount)};

    analysis::Calculation calculation;
    calculation.record = readRecordFor(options);
    calculation.model = readModelValues(texts);
    calculation.settings = options.settings;
    calculation.settings.timeStep = calculation.record.timeStep;
    calculation.settings.units = options.units;

    // Every output's file is opened (its folder checked) before the analysis runs.
    Outputs outputs(requests, out);

    FailingNotifier notifier;
    calculation.solution = analysis::solveModes(calculation.model, notifier);
    // The whole record unless --steps says otherwise; a count that leaves part of it out is said.
    const analysis::Record& record = calculation.record;
    if (options.scaleTo)
        scaleRecord(calculation.record, options,
                    scalePeriods(options.scaleTo, design, buildingPeriods(calculation.model, calculation.solution)), err);
    if (!options.stepsGiven)
        calculation.settings.steps = analysis::wholeRecordSteps(record, calculation.solution.shapes.periods[1]);
    else if (calculation.settings.steps < record.count())
        err << "mdof-batch: --steps " << calculation.settings.steps << " analyses "
            << analysis::secondsText(calculation.settings.steps * record.timeStep) << " s of the "
            << analysis::secondsText(record.count() * record.timeStep) << " s that \"" << record.path
            << "\" holds (" << calculation.settings.steps << " of its " << record.count()
            << " samples); the rest of the record is left out\n";
    if (OutputFile* results = outputs.find(Output::Results))
        results->write(platform::TextLines::encode(
            files::resultsFileLines(calculation.solution.shapes, texts.storyCount), modelFile.encoding()));
    if (OutputFile* modes = outputs.find(Output::Modes))
        modes->write(files::modesCsv(response::modalProperties(calculation)));
    if (OutputFile* spectrum = outputs.find(Output::Spectrum)) {
        const std::vector<double> periods =
            options.periods.value_or(response::defaultPeriods(modalPeriods(calculation.solution)));
        spectrum->write(files::spectrumCsv(response::inResultUnits(
            response::responseSpectrum(calculation.record.samples, calculation.record.timeStep,
                                       calculation.settings.damping, periods),
            analysis::resultUnits(options.units)),
            design));
    }
    if (OutputFile* rsa = outputs.find(Output::Rsa))
        rsa->write(files::rsaCsv(
            response::inResultUnits(response::responseSpectrumAnalysis(calculation), analysis::resultUnits(options.units))));
    writeStepOutputs(calculation, options, outputs);
    outputs.commitAll();
    return 0;
}

} // namespace batch
