#include "app/batch.h"

#include "analysis/calculation.h"
#include "analysis/defaults.h"
#include "analysis/inputs.h"
#include "analysis/modal_histories.h"
#include "analysis/modal_solution.h"
#include "analysis/modal_stepper.h"
#include "analysis/report.h"
#include "app/batch_output.h"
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
#include "response/spectrum.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>

#include <unistd.h>

namespace batch {

const char* const kUsage =
    "usage: mdof-batch [--model FILE] [--record FILE] [--multiplier X] [--damping X] [--dt X] [--steps N]\n"
    "                  [--report FILE] [--results FILE] [--story S --history FILE] [--csv FILE]\n"
    "\n"
    "Runs the calculation of the MDOF window without the window.\n"
    "  --model FILE     model file as the window saves it (default: the four-story example model)\n"
    "  --record FILE    ground-motion record (default: GM1.TXT): one sample a line, a PEER NGA .AT2\n"
    "                   file (in g, taken as m/s²) or time-value text; a file that states its time\n"
    "                   step uses it, and --dt given with such a file must agree with it\n"
    "  --multiplier X   record multiplier (default 1000)\n"
    "  --damping X      damping ratio (default 0.05)\n"
    "  --dt X           time step in seconds (default 0.02)\n"
    "  --steps N        number of steps (default 1000)\n"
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
    app.add_option("--record", options.record);
    app.add_option("--multiplier", options.multiplier);
    app.add_option("--damping", options.damping);
    CLI::Option* timeStep = app.add_option("--dt", options.timeStep);
    app.add_option("--steps", options.steps);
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
        if (s == 1)
            stepper.start(ground[1]);
        else
            stepper.advance(ground[s]);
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

} // namespace

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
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
        return runSingle(options, err);
    } catch (const UsageError& error) {
        err << "mdof-batch: " << error.message << " (try --help)\n";
        return 2;
    } catch (const std::exception& error) {
        err << "mdof-batch: " << error.what() << '\n';
        return 1;
    }
}

} // namespace batch
