#include "app/batch.h"

#include "analysis/calculation.h"
#include "analysis/defaults.h"
#include "analysis/inputs.h"
#include "analysis/modal_histories.h"
#include "analysis/modal_solution.h"
#include "analysis/modal_stepper.h"
#include "analysis/report.h"
#include "app/batch_output.h"
#include "app/suite.h"
#include "app/suite_summary.h"
#include "files/csv.h"
#include "files/model_file.h"
#include "files/peaks_csv.h"
#include "files/results_file.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/save_file.h"
#include "platform/text_lines.h"
#include "response/peaks.h"
#include "response/rsa.h"
#include "response/oscillator_peaks.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include <unistd.h>

namespace batch {

const char* const kUsage =
    "usage: mdof-batch [--model FILE] [--record FILE] [--multiplier X] [--damping X] [--dt X] [--steps N]\n"
    "                  [--report FILE] [--results FILE] [--story S --history FILE] [--csv FILE]\n"
    "                  [--peaks FILE] [--modes FILE] [--spectrum FILE [--periods LIST]] [--rsa FILE]\n"
    "       mdof-batch [--model FILE] (--records LIST | --record FILE --record FILE ...) [--summary FILE]\n"
    "                  [--jobs N] [--scales LIST] [--out-dir DIR] [--chunk K/M] [--multiplier X] [--damping X]\n"
    "                  [--dt X] [--steps N]\n"
    "       mdof-batch --merge-summaries OUT IN...\n"
    "\n"
    "Runs the calculation of the MDOF window without the window.\n"
    "  --model FILE     model file as the window saves it (default: the four-story example model)\n"
    "  --record FILE    ground-motion record (default: GM1.TXT): one sample a line, a PEER NGA .AT2\n"
    "                   file (in g, taken as m/s²) or time-value text; a file that states its time\n"
    "                   step uses it, and --dt given with such a file must agree with it\n"
    "  --multiplier X   record multiplier (default 1000)\n"
    "  --damping X      damping ratio (default 0.05)\n"
    "  --dt X           time step in seconds (default 0.02)\n"
    "  --steps N        number of steps (default 1000; for a suite, each record's own length)\n"
    "  --report FILE    the calculation report ('-': standard output). Without --report the report\n"
    "                   goes to standard output only when no other output is asked for; otherwise\n"
    "                   no report is formatted at all\n"
    "  --results FILE   periods and mode shapes, as the window's results file\n"
    "  --story S --history FILE   story S's displacement listing (S from 1, the lowest story)\n"
    "  --csv FILE       every story's displacement history as CSV (time,story1,...,storyN)\n"
    "  --peaks FILE     peak story responses as CSV: displacement, drift, story shear and absolute\n"
    "                   floor acceleration of every story, each signed with the time of its peak\n"
    "  --modes FILE     modal properties as CSV: period, frequency, participation factor, effective\n"
    "                   modal mass, its ratio and the cumulative ratio\n"
    "  --spectrum FILE  response spectrum of the record after the multiplier at --damping, as CSV\n"
    "                   (period,sd,sv,sa,absolute_acceleration); alone it needs no model. Periods:\n"
    "                   0.02 to 10 s, 200 evenly in log T, plus the modal periods when the model is\n"
    "                   analysed for another output too\n"
    "  --periods LIST   the spectrum at these periods instead (seconds, comma-separated)\n"
    "  --rsa FILE       response-spectrum analysis as CSV: every story's peak displacement, drift\n"
    "                   and shear combined over the modes by SRSS and by CQC\n"
    "  --help           this text\n"
    "\n"
    "Suites: many records through the same model, damping and options, each on its own.\n"
    "  --records LIST   a text file of record paths, one a line, relative paths from the list's\n"
    "                   folder; after a path, a comma or white space and the record's own multiplier\n"
    "                   (instead of --multiplier) may follow; '#' starts a comment, blank lines are\n"
    "                   skipped. Any record format; a one-sample-a-line file takes --dt\n"
    "  --record FILE    given more than once, the same as a list of those files\n"
    "  --summary FILE   the suite summary as CSV ('-' or no --summary: standard output), one row per\n"
    "                   record in list order: record,samples,dt,pga,roof_displacement,\n"
    "                   roof_displacement_time,max_drift,max_drift_story,base_shear,\n"
    "                   max_floor_acceleration,max_floor_acceleration_story,error. pga is the peak\n"
    "                   |scaled ground acceleration|; the roof is the top story; max_drift is the signed\n"
    "                   peak drift of the story with the largest one; base_shear is story 1's signed peak\n"
    "                   shear; max_floor_acceleration the largest absolute floor acceleration, signed.\n"
    "                   Then rows mean, median and max of the successful records' ABSOLUTE values of\n"
    "                   pga, roof_displacement, max_drift, base_shear and max_floor_acceleration (a suite\n"
    "                   of seven or more records is judged by its mean, a smaller one by its max)\n"
    "  --jobs N         records analysed at once on N threads (default: every core); the output is\n"
    "                   the same bytes for any N\n"
    "  --scales LIST    the summary once per factor (comma-separated), with a scale column after\n"
    "                   record. The analysis is linear, so each record is computed once and every\n"
    "                   response multiplied by the factor (pga by its magnitude)\n"
    "  --out-dir DIR    also each record's peaks CSV (as --peaks, at the record's own multiplier) in\n"
    "                   DIR, named after the record: STEM.peaks.csv, STEM-2.peaks.csv for a later\n"
    "                   record with the same stem\n"
    "  --chunk K/M      only the K-th of M nearly equal runs of the list, in order, for spreading a\n"
    "                   suite over processes or machines\n"
    "  --merge-summaries OUT IN...   joins chunk summaries IN (in list order) into OUT, recomputing\n"
    "                   mean, median and max: the same bytes as one run over the whole list\n"
    "A record that fails is listed with its message in the error column and the others go on; the\n"
    "exit status is then 1.\n"
    "\n"
    "Every output is written whole or not at all: the options and the folders of all outputs are\n"
    "checked before anything is computed, and an existing file is replaced only when its new\n"
    "content is complete. Exit status: 0 success, 1 an analysis or file error, 2 a wrong option\n"
    "or option value.\n";

namespace {

using platform::AppError;

struct UsageError {
    std::string message;
};

struct Options {
    std::optional<std::string> model;
    std::string record = analysis::defaults::kRecordFile;
    std::vector<std::string> records; // every --record, in the order given
    std::optional<std::string> recordList;
    std::optional<std::string> summary;
    std::optional<std::string> outDir;
    int jobs = 0;                      // 0: every core
    std::optional<std::vector<double>> scales;
    std::optional<std::pair<int, int>> chunk; // (k, m): the k-th of m chunks
    bool suite = false;
    bool stepsGiven = false;
    std::string multiplier = analysis::defaults::kMultiplierText;
    std::string damping = analysis::defaults::kDampingText;
    std::string timeStep = analysis::defaults::kTimeStepText;
    bool timeStepGiven = false;
    std::string steps = analysis::defaults::kStepsText;
    std::optional<std::string> report;
    std::optional<std::string> results;
    std::optional<int> story;
    std::optional<std::string> history;
    std::optional<std::string> csv;
    std::optional<std::string> peaks;
    std::optional<std::string> modes;
    std::optional<std::string> spectrum;
    std::optional<std::vector<double>> periods;
    std::optional<std::string> rsa;
    bool help = false;
};

// A comma-separated list of numbers, each with a point (or the locale's separator).
std::vector<double> parseList(const std::string& text, const char* option)
{
    std::vector<double> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        try {
            values.push_back(platform::textToFloat(item));
        } catch (const AppError& error) {
            throw UsageError{std::string(option) + ": " + error.what()};
        }
        if (comma == std::string::npos)
            return values;
        start = comma + 1;
    }
}

Options parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    CLI::App app("mdof-batch", "mdof-batch");
    app.set_help_flag(); // our own --help text
    app.add_flag("--help,-h", options.help);
    app.add_option("--model", options.model);
    app.add_option("--record", options.records)->allow_extra_args(false);
    app.add_option("--records", options.recordList);
    app.add_option("--summary", options.summary);
    app.add_option("--out-dir", options.outDir);
    std::string jobs, scales, chunk;
    CLI::Option* jobsOption = app.add_option("--jobs", jobs);
    CLI::Option* scalesOption = app.add_option("--scales", scales);
    CLI::Option* chunkOption = app.add_option("--chunk", chunk);
    app.add_option("--multiplier", options.multiplier);
    app.add_option("--damping", options.damping);
    CLI::Option* timeStep = app.add_option("--dt", options.timeStep);
    CLI::Option* stepsOption = app.add_option("--steps", options.steps);
    app.add_option("--report", options.report);
    app.add_option("--results", options.results);
    std::string story;
    CLI::Option* storyOption = app.add_option("--story", story);
    app.add_option("--history", options.history);
    app.add_option("--csv", options.csv);
    app.add_option("--peaks", options.peaks);
    app.add_option("--modes", options.modes);
    app.add_option("--spectrum", options.spectrum);
    std::string periods;
    CLI::Option* periodsOption = app.add_option("--periods", periods);
    app.add_option("--rsa", options.rsa);

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ExtrasError&) {
        for (const std::string& argument : arguments)
            if (!argument.empty() && argument[0] == '-' && !app.get_option_no_throw(argument))
                throw UsageError{"unknown option '" + argument + "'"};
        throw UsageError{"unexpected argument '" + (app.remaining().empty() ? std::string() : app.remaining()[0]) +
                         "'"};
    } catch (const CLI::ArgumentMismatch& error) {
        for (std::size_t i = 0; i < arguments.size(); ++i)
            if (i + 1 == arguments.size() && arguments[i].rfind("--", 0) == 0)
                throw UsageError{"option '" + arguments[i] + "' needs a value"};
        throw UsageError{error.what()};
    } catch (const CLI::ParseError& error) {
        throw UsageError{error.what()};
    }
    options.timeStepGiven = timeStep->count() > 0;
    options.stepsGiven = stepsOption->count() > 0;
    if (options.records.size() == 1)
        options.record = options.records[0];
    options.suite = options.recordList || options.records.size() > 1 || options.summary;
    if (options.recordList && !options.records.empty())
        throw UsageError{"--records and --record do not go together; list every record in the file"};
    if (!options.suite) {
        const std::pair<const char*, bool> suiteOnly[] = {{"--jobs", jobsOption->count() > 0},
                                                          {"--scales", scalesOption->count() > 0},
                                                          {"--chunk", chunkOption->count() > 0},
                                                          {"--out-dir", options.outDir.has_value()}};
        for (const auto& [name, given] : suiteOnly)
            if (given)
                throw UsageError{std::string(name) +
                                 " is for a suite of records: --records LIST, or --record more than once"};
    } else {
        const std::pair<const char*, bool> singleOnly[] = {
            {"--report", options.report.has_value()},   {"--results", options.results.has_value()},
            {"--story", storyOption->count() > 0},      {"--history", options.history.has_value()},
            {"--csv", options.csv.has_value()},         {"--peaks", options.peaks.has_value()},
            {"--modes", options.modes.has_value()},     {"--spectrum", options.spectrum.has_value()},
            {"--periods", periodsOption->count() > 0}, {"--rsa", options.rsa.has_value()}};
        for (const auto& [name, given] : singleOnly)
            if (given)
                throw UsageError{std::string(name) +
                                 " is for a single record; a suite writes its summary, and each record's peaks "
                                 "with --out-dir"};
    }
    if (jobsOption->count() > 0) {
        try {
            options.jobs = platform::textToInt(jobs);
        } catch (const AppError&) {
            options.jobs = 0;
        }
        if (options.jobs < 1)
            throw UsageError{"--jobs '" + jobs + "' is not a number of threads (1 or more)"};
    }
    if (scalesOption->count() > 0)
        options.scales = parseList(scales, "--scales");
    if (chunkOption->count() > 0) {
        const std::size_t slash = chunk.find('/');
        int k = 0, m = 0;
        try {
            if (slash != std::string::npos) {
                k = platform::textToInt(chunk.substr(0, slash));
                m = platform::textToInt(chunk.substr(slash + 1));
            }
        } catch (const AppError&) {
            k = 0;
        }
        if (!(m >= 1 && k >= 1 && k <= m))
            throw UsageError{"--chunk '" + chunk + "' is not K/M with 1 <= K <= M"};
        options.chunk = std::make_pair(k, m);
    }
    if (periodsOption->count() > 0) {
        options.periods = parseList(periods, "--periods");
        for (const double period : *options.periods)
            if (!(period > 0.0))
                throw UsageError{"--periods: every period must be greater than zero seconds"};
    }
    if (storyOption->count() > 0) {
        int number = 0;
        try {
            number = platform::textToInt(story);
        } catch (const AppError&) {
            number = 0;
        }
        if (number < 1)
            throw UsageError{"--story '" + story + "' is not a story number (1 is the lowest story)"};
        options.story = number;
    }
    if (options.story.has_value() != options.history.has_value())
        throw UsageError{"--story and --history go together"};

    // A number that does not parse is a wrong option value, found before anything is read.
    const std::pair<const char*, const std::string*> numbers[] = {
        {"--multiplier", &options.multiplier}, {"--damping", &options.damping}, {"--dt", &options.timeStep}};
    for (const auto& [name, text] : numbers) {
        try {
            platform::textToFloat(*text);
        } catch (const AppError& error) {
            throw UsageError{std::string(name) + ": " + error.what()};
        }
    }
    int steps = 0;
    try {
        steps = platform::textToInt(options.steps);
    } catch (const AppError& error) {
        throw UsageError{std::string("--steps: ") + error.what()};
    }
    if (options.history && steps < 1)
        throw UsageError{"--history needs at least one step; --steps is " + options.steps};
    // The ranges the window refuses are wrong option values here, named by option.
    try {
        analysis::readSettings(options.damping, options.steps, options.timeStep);
    } catch (const AppError& error) {
        std::string message = error.what();
        const std::pair<const char*, const char*> boxes[] = {{"阻尼比 (damping ratio)", "--damping"},
                                                             {"总计算步数 (number of steps)", "--steps"},
                                                             {"时间间隔 (time step)", "--dt"}};
        for (const auto& [caption, option] : boxes)
            if (message.rfind(caption, 0) == 0)
                message = option + message.substr(std::string(caption).size());
        throw UsageError{message};
    }
    return options;
}

// Where each requested output goes; the report only when asked for or when
// nothing else is.
std::vector<OutputRequest> requestedOutputs(const Options& options)
{
    std::vector<OutputRequest> requests;
    auto add = [&](const char* option, const std::optional<std::string>& path) {
        if (path)
            requests.push_back({option, *path});
    };
    add("--results", options.results);
    add("--history", options.history);
    add("--csv", options.csv);
    add("--peaks", options.peaks);
    add("--modes", options.modes);
    add("--spectrum", options.spectrum);
    add("--rsa", options.rsa);
    if (options.report)
        requests.insert(requests.begin(), {"--report", *options.report});
    else if (requests.empty())
        requests.push_back({"--report", "-"});
    return requests;
}

// Prints "step s of n" on a terminal's standard error for runs longer than a second.
class ProgressLine {
public:
    explicit ProgressLine(int total) : total_(total), terminal_(::isatty(2) == 1) {}
    ~ProgressLine()
    {
        if (shown_)
            std::cerr << "\r\033[K" << std::flush;
    }
    void step(int done)
    {
        if (!terminal_ || (done & 4095) != 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200))
            return;
        last_ = now;
        shown_ = true;
        std::cerr << "\rmdof-batch: step " << done << " of " << total_ << " (" << (100LL * done / total_) << " %)"
                  << std::flush;
    }

private:
    int total_;
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_{};
};

class QuietNotifier final : public platform::Notifier {
public:
    void notify(const std::string& message) override { std::cerr << "mdof-batch: " << message << '\n'; }
};

// The record with the time step it is analysed at: the file's own when it
// states one (a --dt given with it must agree), otherwise --dt.
analysis::Record readRecordFor(const Options& options)
{
    analysis::Record record = analysis::readAnyRecord(options.record, options.multiplier, options.timeStep);
    if (record.timeStepFromFile && options.timeStepGiven) {
        const double given = platform::textToFloat(options.timeStep);
        if (!(std::fabs(given - record.timeStep) <= 1e-6 * std::fabs(record.timeStep)))
            throw UsageError{"--dt " + options.timeStep + " disagrees with the time step " +
                             files::csvNumber(record.timeStep) + " s that \"" + options.record + "\" states"};
    }
    return record;
}

// Everything asked for, in one pass over the steps: the report's lines, the
// chosen story's listing and the CSV rows are formatted as each step is
// reached, so no history of N × steps values is kept.
void writeStepOutputs(const analysis::Calculation& calculation, const Options& options, Outputs& outputs)
{
    const analysis::ModalSolution& solution = calculation.solution;
    const int N = solution.storyCount;
    const int steps = calculation.settings.steps;
    OutputFile* report = outputs.find("--report");
    OutputFile* history = outputs.find("--history");
    OutputFile* csv = outputs.find("--csv");
    std::optional<response::PeakTracker> peaks;
    if (outputs.find("--peaks"))
        peaks.emplace(calculation);

    std::optional<OutputSink> reportSink;
    std::optional<analysis::ReportWriter> reportWriter;
    if (report) {
        reportSink.emplace(*report);
        reportWriter.emplace(*reportSink);
        reportWriter->head(solution, calculation.settings.damping);
    }
    if (csv) {
        std::string header = "time";
        for (int story = 1; story <= N; ++story)
            header += ",story" + std::to_string(story);
        header += '\n';
        csv->write(header);
    }
    const bool needStories = history || csv;
    std::vector<double> storyDisplacement(static_cast<std::size_t>(N) + 1, 0.0);
    std::string historyText, csvText;

    const std::vector<double> ground = analysis::groundForSteps(calculation.record, steps);
    analysis::ModalStepper stepper(solution, calculation.settings);
    ProgressLine progress(steps);
    for (int s = 1; s <= steps; ++s) {
        stepper.step(ground[s]);
        const std::vector<double>& modal = stepper.displacement();
        if (reportWriter)
            reportWriter->historyLine(modal, N);
        if (needStories) {
            // The story-history sum: sorted modes in order, each term added to the running sum.
            for (int story = 1; story <= N; ++story) {
                if (!csv && story != *options.story)
                    continue;
                const std::vector<double>& row = solution.phi[N + 1 - story];
                double sum = 0.0;
                for (int j = 1; j <= N; ++j)
                    sum = modal[j] * row[j] + sum;
                storyDisplacement[story] = sum;
            }
        }
        if (history) {
            historyText += platform::formatScientific(storyDisplacement[*options.story], 6);
            historyText += '\n';
            if (historyText.size() > (1u << 16)) {
                history->write(historyText);
                historyText.clear();
            }
        }
        if (csv) {
            files::appendCsvNumber(csvText, (s - 1) * calculation.record.timeStep);
            for (int story = 1; story <= N; ++story) {
                csvText += ',';
                files::appendCsvNumber(csvText, storyDisplacement[story]);
            }
            csvText += '\n';
            if (csvText.size() > (1u << 18)) {
                csv->write(csvText);
                csvText.clear();
            }
        }
        if (peaks)
            peaks->addStep(s, stepper, ground[s]);
        progress.step(s);
    }
    if (peaks)
        outputs.find("--peaks")->write(files::peaksCsv(peaks->result()));
    if (reportWriter)
        reportWriter->flush();
    if (history)
        history->write(historyText);
    if (csv)
        csv->write(csvText);
}

int runSingle(const Options& options, std::ostream& err)
{
    const std::vector<OutputRequest> requests = requestedOutputs(options);
    if (const auto clash = findSameFile(requests)) {
        err << "mdof-batch: " << *clash << " (try --help)\n";
        return 2;
    }

    // The spectrum alone is a property of the record: no model is analysed.
    if (requests.size() == 1 && requests[0].option == "--spectrum") {
        const analysis::Record record = readRecordFor(options);
        const double damping = analysis::parseBox(options.damping, "--damping");
        Outputs outputs(requests);
        const std::vector<double> periods = options.periods ? *options.periods : response::defaultPeriods();
        outputs.find("--spectrum")->write(
            response::spectrumCsv(response::responseSpectrum(record.samples, record.timeStep, damping, periods)));
        outputs.commitAll();
        return 0;
    }

    // The model: a file read with the window's all-or-nothing rules, or the window's default.
    platform::TextLines fileLines; // also decides the results file's encoding, as in the window
    files::ModelTexts texts = files::defaultModel();
    if (options.model) {
        fileLines.loadFromFile(*options.model);
        texts = files::parseModelFile(fileLines.lines, *options.model);
    }
    if (options.story && *options.story > texts.storyCount)
        throw UsageError{"--story " + std::to_string(*options.story) + " lies outside the model's stories 1.." +
                         std::to_string(texts.storyCount)};

    analysis::Calculation calculation;
    calculation.record = readRecordFor(options);
    calculation.model = analysis::readModel(texts.masses, texts.stiffnesses, texts.storyCount);
    calculation.settings = analysis::readSettings(options.damping, options.steps, options.timeStep);
    calculation.settings.timeStep = calculation.record.timeStep;

    // Every output's file is opened (its folder checked) before the analysis runs.
    Outputs outputs(requests);

    QuietNotifier notifier;
    calculation.solution = analysis::solveModes(calculation.model, notifier);
    if (OutputFile* results = outputs.find("--results"))
        results->write(platform::TextLines::encode(files::resultsFileLines(calculation.solution.shapes,
                                                                           texts.storyCount),
                                                   fileLines.encoding()));
    if (OutputFile* modes = outputs.find("--modes"))
        modes->write(files::modesCsv(response::modalProperties(calculation)));
    if (OutputFile* spectrum = outputs.find("--spectrum")) {
        const std::vector<double>& sorted = calculation.solution.shapes.periods;
        const std::vector<double> modal(sorted.begin() + 1, sorted.end());
        const std::vector<double> periods = options.periods ? *options.periods : response::defaultPeriods(modal);
        spectrum->write(response::spectrumCsv(response::responseSpectrum(
            calculation.record.samples, calculation.record.timeStep, calculation.settings.damping, periods)));
    }
    if (OutputFile* rsa = outputs.find("--rsa"))
        rsa->write(response::rsaCsv(response::responseSpectrumAnalysis(calculation)));
    writeStepOutputs(calculation, options, outputs);
    outputs.commitAll();
    return 0;
}

// Records from the list file or from --record, then the chunk asked for.
std::vector<SuiteEntry> suiteEntries(const Options& options)
{
    std::vector<SuiteEntry> entries;
    if (options.recordList) {
        entries = readRecordList(*options.recordList);
    } else {
        for (const std::string& record : options.records)
            entries.push_back({record, record, std::nullopt});
    }
    if (options.chunk)
        entries = chunkOf(entries, options.chunk->first, options.chunk->second);
    return entries;
}

int runSuiteOfRecords(const Options& options, std::ostream& err)
{
    const std::vector<SuiteEntry> entries = suiteEntries(options);
    files::ModelTexts texts = files::defaultModel();
    if (options.model) {
        platform::TextLines fileLines;
        fileLines.loadFromFile(*options.model);
        texts = files::parseModelFile(fileLines.lines, *options.model);
    }
    SuiteSettings settings;
    settings.model = analysis::readModel(texts.masses, texts.stiffnesses, texts.storyCount);
    // The boxes' ranges, checked once for the whole suite; a step count of a
    // record's own length is checked with the record.
    const analysis::AnalysisSettings checked =
        analysis::readSettings(options.damping, options.stepsGiven ? options.steps : "1", options.timeStep);
    settings.damping = checked.damping;
    if (options.stepsGiven)
        settings.steps = checked.steps;
    settings.multiplierText = options.multiplier;
    settings.timeStepText = options.timeStep;
    settings.timeStepGiven = options.timeStepGiven;

    // The summary's file is opened and the output folder made before anything is computed.
    Outputs summary({{"--summary", options.summary.value_or("-")}});
    std::filesystem::path outDir;
    if (options.outDir) {
        outDir = *options.outDir;
        std::error_code error;
        std::filesystem::create_directories(outDir, error);
        if (!std::filesystem::is_directory(outDir))
            throw AppError("Cannot create folder \"" + *options.outDir + "\". " +
                           (error ? error.message() : std::string("A file of that name is in the way.")));
    }

    QuietNotifier notifier;
    settings.solution = analysis::solveModes(settings.model, notifier);
    const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::vector<RecordOutcome> outcomes = runSuite(settings, entries, jobs);

    // Each record's peaks at its own multiplier, every file whole; the summary last,
    // so that a summary on disk means the suite's files are complete.
    if (options.outDir) {
        const std::vector<std::string> names = outputNames(entries, ".peaks.csv");
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (outcomes[i].error.empty())
                platform::saveFileAtomically((outDir / names[i]).string(), files::peaksCsv(outcomes[i].peaks));
    }
    const std::vector<double> factors = options.scales.value_or(std::vector<double>{1.0});
    std::vector<SummaryBlock> blocks;
    for (const double factor : factors) {
        SummaryBlock block{options.scales ? files::csvNumber(factor) : std::string(), {}};
        for (std::size_t i = 0; i < entries.size(); ++i)
            block.rows.push_back({entries[i].listed, summaryFields(outcomes[i], factor)});
        blocks.push_back(std::move(block));
    }
    summary.find("--summary")->write(summaryCsv(blocks, options.scales.has_value()));
    summary.commitAll();

    int failed = 0;
    for (const RecordOutcome& outcome : outcomes)
        if (!outcome.error.empty()) {
            err << "mdof-batch: " << outcome.error << '\n';
            ++failed;
        }
    if (failed > 0)
        err << "mdof-batch: " << failed << " of " << entries.size() << " records failed; see the summary's error column\n";
    return failed > 0 ? 1 : 0;
}

// --merge-summaries OUT IN...: the chunk summaries of one list, in list order.
int mergeSummaryFiles(const std::vector<std::string>& arguments, std::ostream& err)
{
    if (arguments.size() < 3) {
        err << "mdof-batch: --merge-summaries needs the merged file and at least one summary (try --help)\n";
        return 2;
    }
    try {
        const std::vector<std::string> inputs(arguments.begin() + 2, arguments.end());
        std::vector<std::string> texts;
        for (const std::string& input : inputs)
            texts.push_back(platform::TextLines::readBytes(input));
        Outputs merged({{"--merge-summaries", arguments[1]}});
        merged.find("--merge-summaries")->write(mergeSummaries(texts, inputs));
        merged.commitAll();
        return 0;
    } catch (const std::exception& error) {
        err << "mdof-batch: " << error.what() << '\n';
        return 1;
    }
}

} // namespace

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (!arguments.empty() && arguments[0] == "--merge-summaries")
        return mergeSummaryFiles(arguments, err);
    Options options;
    try {
        options = parseOptions(arguments);
    } catch (const UsageError& error) {
        err << "mdof-batch: " << error.message << " (try --help)\n";
        return 2;
    }
    if (options.help) {
        out << kUsage;
        out.flush();
        return out ? 0 : 1;
    }
    try {
        return options.suite ? runSuiteOfRecords(options, err) : runSingle(options, err);
    } catch (const UsageError& error) {
        err << "mdof-batch: " << error.message << " (try --help)\n";
        return 2;
    } catch (const std::exception& error) {
        err << "mdof-batch: " << error.what() << '\n';
        return 1;
    }
}

} // namespace batch
