#include "app/batch.h"

#include "analysis/calculate.h"
#include "files/model_file.h"
#include "files/results_file.h"
#include "platform/number_text.h"
#include "platform/text_lines.h"
#include "views/story_history.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>

namespace batch {

const char* const kUsage =
    "usage: mdof-batch [--model FILE] [--record FILE] [--multiplier X] [--damping X] [--dt X] [--steps N]\n"
    "                  [--report FILE] [--results FILE] [--story S --history FILE] [--csv FILE]\n"
    "\n"
    "Runs the calculation of the MDOF window without the window.\n"
    "  --model FILE     model file as the window saves it (default: the four-story example model)\n"
    "  --record FILE    ground-motion record, one sample a line (default: GM1.TXT)\n"
    "  --multiplier X   record multiplier (default 1000)\n"
    "  --damping X      damping ratio (default 0.05)\n"
    "  --dt X           time step in seconds (default 0.02)\n"
    "  --steps N        number of steps (default 1000)\n"
    "  --report FILE    the calculation report; '-' or no option: standard output\n"
    "  --results FILE   periods and mode shapes, as the window's results file\n"
    "  --story S --history FILE   story S's displacement listing (S from 1, the lowest story)\n"
    "  --csv FILE       every story's displacement history as CSV\n"
    "  --help           this text\n";

namespace {

struct UsageError {
    std::string message;
};

struct Options {
    std::optional<std::string> model;
    std::string record = "GM1.TXT";
    std::string multiplier = "1000";
    std::string damping = "0.05";
    std::string timeStep = "0.02";
    std::string steps = "1000";
    std::string report = "-";
    std::optional<std::string> results;
    std::optional<int> story;
    std::optional<std::string> history;
    std::optional<std::string> csv;
    bool help = false;
};

Options parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    const std::map<std::string, std::string*> texts{
        {"--record", &options.record}, {"--multiplier", &options.multiplier}, {"--damping", &options.damping},
        {"--dt", &options.timeStep},   {"--steps", &options.steps},           {"--report", &options.report}};
    const std::map<std::string, std::optional<std::string>*> files{
        {"--model", &options.model}, {"--results", &options.results}, {"--history", &options.history},
        {"--csv", &options.csv}};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        const bool known = texts.count(option) || files.count(option) || option == "--story";
        if (!known)
            throw UsageError{"unknown option '" + option + "'"};
        if (i + 1 >= arguments.size())
            throw UsageError{"option '" + option + "' needs a value"};
        const std::string& value = arguments[++i];
        if (auto text = texts.find(option); text != texts.end()) {
            *text->second = value;
        } else if (auto file = files.find(option); file != files.end()) {
            *file->second = value;
        } else {
            int story = 0;
            const auto result = std::from_chars(value.data(), value.data() + value.size(), story);
            if (result.ec != std::errc() || result.ptr != value.data() + value.size() || story < 1)
                throw UsageError{"--story '" + value + "' is not a story number (1 is the lowest story)"};
            options.story = story;
        }
    }
    if (options.story.has_value() != options.history.has_value())
        throw UsageError{"--story and --history go together"};
    return options;
}

std::ofstream openOutput(const std::string& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        throw platform::AppError("Cannot create file \"" + path + "\".");
    return file;
}

void writeLines(std::ostream& stream, const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void writeLinesTo(const std::string& path, const std::vector<std::string>& lines, std::ostream& out)
{
    if (path == "-") {
        writeLines(out, lines);
        return;
    }
    std::ofstream file = openOutput(path);
    writeLines(file, lines);
    if (!file.flush())
        throw platform::AppError("Cannot write file \"" + path + "\".");
}

std::string roundTrip(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

void writeCsv(Workspace& ws, const std::string& path, std::ostream& out)
{
    const int N = ws.CALC_NSTORY;
    const int steps = ws.CALC_NSTEP;
    std::vector<std::vector<double>> histories(static_cast<std::size_t>(N) + 1);
    for (int story = 1; story <= N; ++story) {
        views::superposeStory(ws, story, steps);
        histories[story] = ws.STORY_HIST;
    }
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(steps) + 1);
    std::string header = "time";
    for (int story = 1; story <= N; ++story)
        header += ",story" + std::to_string(story);
    lines.push_back(header);
    for (int step = 1; step <= steps; ++step) {
        std::string row = roundTrip((step - 1) * ws.GM_DT);
        for (int story = 1; story <= N; ++story)
            row += ',' + roundTrip(histories[story][step]);
        lines.push_back(std::move(row));
    }
    writeLinesTo(path, lines, out);
}

class ReportingObserver final : public analysis::CalculateObserver {
public:
    explicit ReportingObserver(std::ostream& err) : err_(err) {}
    void notify(const std::string& message) override { err_ << "mdof-batch:" << message << '\n'; }

private:
    std::ostream& err_;
};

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
        return 0;
    }
    try {
        // The model: a file read with the window's all-or-nothing rules, or the window's default.
        platform::TextLines fileLines; // also decides the results file's encoding, as in the window
        files::ModelTexts model = files::defaultModel();
        if (options.model) {
            fileLines.loadFromFile(*options.model);
            model = files::parseModelFile(fileLines.lines, *options.model);
        }
        if (options.story && *options.story > model.storyCount) {
            err << "mdof-batch: --story " << *options.story << " lies outside the model's stories 1.."
                << model.storyCount << " (try --help)\n";
            return 2;
        }

        Workspace ws;
        ws.NSTORY = model.storyCount;
        analysis::CalculateInputs inputs;
        inputs.multiplierText = options.multiplier;
        inputs.dampingText = options.damping;
        inputs.stepsText = options.steps;
        inputs.timeStepText = options.timeStep;
        inputs.massTexts = model.masses;
        inputs.stiffnessTexts = model.stiffnesses;
        inputs.recordPath = options.record;
        ReportingObserver observer(err);
        const std::string report = analysis::calculate(ws, inputs, observer);
        if (options.report == "-") {
            out << report;
        } else {
            std::ofstream file = openOutput(options.report);
            file << report;
            if (!file.flush())
                throw platform::AppError("Cannot write file \"" + options.report + "\".");
        }
        if (options.results) {
            fileLines.lines = files::resultsFileLines(ws, ws.NSTORY);
            fileLines.saveToFile(*options.results);
        }
        if (options.story) {
            if (const auto refusal = views::storyHistoryRefusal(ws, *options.story - 1, ws.CALC_NSTEP))
                throw platform::AppError(*refusal);
            views::superposeStory(ws, *options.story, ws.CALC_NSTEP);
            writeLinesTo(*options.history, views::storyListing(ws, ws.CALC_NSTEP), out);
        }
        if (options.csv)
            writeCsv(ws, *options.csv, out);
    } catch (const std::exception& error) {
        err << "mdof-batch: " << error.what() << '\n';
        return 1;
    }
    out.flush();
    return 0;
}

} // namespace batch
