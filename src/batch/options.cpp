/*
 * Turns a parsed command line into an Options value: output paths, a few settings and the resolved
 * calculation request. parseOptions checks single values first so that a refusal can name its
 * option, then gathers texts through requestTexts, resolves them over a project's values, and
 * tests combinations last, because some depend on what the project supplied. The small list and
 * chunk readers throw AppError, which readValue turns into a UsageError that starts with the
 * option's name. requestTexts, givenText and recordUnitOf need nothing but the Arguments, so other
 * modes can call them.
 */
#include "batch/options.h"

#include "studies/request.h"

#include "analysis/defaults.h"
#include "analysis/inputs.h"
#include "files/csv.h"
#include "files/project_file.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/text_lines.h"

#include <cmath>
#include <functional>
#include <limits>

namespace batch {

namespace {

using platform::AppError;

// A comma-separated list of numbers, each with a point (or the locale's separator).
std::vector<double> parseList(const std::string& text)
{
    // The text is cut at each comma, so "0.5,1" gives "0.5" and "1". Without a comma the whole
    // text is one piece, so a returned list has at least one number; an empty piece, as after a
    // trailing comma, also goes to textToFloat.
    std::vector<double> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        values.push_back(
            platform::textToFloat(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            return values;
        start = comma + 1;
    }
}

// Reads "3/8" as {3, 8}. Chunks count from 1, so "8/8" is the last one and "0/8" is refused.
std::pair<int, int> parseChunk(const std::string& text)
{
    const std::size_t slash = text.find('/');
    // Both start at zero so that text without a slash fails the range test below and gets the same
    // message as "5/4".
    int k = 0, m = 0;
    try {
        if (slash != std::string::npos) {
            k = platform::textToInt(text.substr(0, slash));
            m = platform::textToInt(text.substr(slash + 1));
        }
    } catch (const AppError&) {
        // A part that is not a number is also refused by the range test, with the K/M message
        // instead of the number reader's: for "2/x", k was already 2 and goes back to 0.
        k = 0;
    }
    if (!(m >= 1 && k >= 1 && k <= m))
        throw AppError("'" + text + "' is not K/M with 1 <= K <= M");
    return {k, m};
}

// Scale factors, each once: a factor given twice would list its block twice
// and count its records twice in nothing but the reader's confusion.
std::vector<double> parseScales(const std::string& text)
{
    std::vector<double> factors = parseList(text);
    // Compares the numbers read, not their spelling: in "0.5,1,0.50" the third factor equals the
    // first and is refused.
    for (std::size_t i = 0; i < factors.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (factors[i] == factors[j])
                throw AppError("'" + text + "' gives the factor " + files::csvNumber(factors[i]) +
                               " twice; give each factor once");
    return factors;
}

std::vector<double> parsePeriods(const std::string& text)
{
    std::vector<double> periods = parseList(text);
    // The negated test refuses a NaN as well as zero and negative periods. Order and repeats stay
    // as given.
    for (const double period : periods)
        if (!(period > 0.0))
            throw AppError("every period must be greater than zero seconds");
    return periods;
}

} // namespace

const char* optionName(Output output)
{
    switch (output) {
    case Output::Report: return "--report";
    case Output::Results: return "--results";
    case Output::History: return "--history";
    case Output::Csv: return "--csv";
    case Output::Peaks: return "--peaks";
    case Output::Modes: return "--modes";
    case Output::Spectrum: return "--spectrum";
    case Output::Rsa: return "--rsa";
    case Output::RecordInfo: return "--record-info";
    case Output::Summary: return "--summary";
    case Output::Check: return "--check";
    case Output::Merged: return "--merge-summaries";
    case Output::LibraryListing: return "--list-records";
    case Output::ChosenList: return "--list";
    case Output::Matched: return "--out";
    case Output::Made: return "--out-dir";
    }
    // Reached only for a value outside the enumerators, which all have a case above.
    return "";
}

bool Options::suite() const
{
    return request.suite();
}

std::string Options::record() const
{
    return request.record();
}

// The pointer leads into the outputs map, so it holds only as long as that entry does. Null means
// the output was not named.
const std::string* Options::output(Output which) const
{
    const auto found = outputs.find(which);
    return found == outputs.end() ? nullptr : &found->second;
}


namespace {

// An option's value read by `read`, whose refusal is put after the option's name.
template <typename Read>
auto readValue(const Arguments& arguments, const char* option, Read read)
{
    // Only AppError is caught; a UsageError thrown by the reader passes through unchanged, so an
    // option's name is not put in front twice.
    try {
        return read(arguments.value(option));
    } catch (const AppError& error) {
        throw UsageError{std::string(option) + ": " + error.what()};
    }
}

} // namespace

Options parseOptions(const Arguments& arguments)
{
    Options options;
    const auto given = [&](const char* name) { return arguments.given(name); };
    // Only these outputs are entered in the map here; --out-dir is kept apart in outDir, and the
    // outputs of the other modes are not read.
    for (const auto& [output, name] : {std::pair{Output::Report, "--report"}, {Output::Results, "--results"},
                                       {Output::History, "--history"}, {Output::Csv, "--csv"},
                                       {Output::Peaks, "--peaks"}, {Output::Modes, "--modes"},
                                       {Output::Spectrum, "--spectrum"}, {Output::Rsa, "--rsa"},
                                       {Output::RecordInfo, "--record-info"}, {Output::Summary, "--summary"},
                                       {Output::Check, "--check"}})
        if (given(name))
            options.outputs[output] = arguments.value(name);
    // The numbers are read only to refuse bad text under the option's name and are then dropped;
    // the request gets the text itself further down.
    for (const char* name : {"--multiplier", "--damping", "--dt"})
        if (given(name))
            readValue(arguments, name, [](const std::string& text) { return platform::textToFloat(text); });
    if (given("--steps"))
        readValue(arguments, "--steps", [](const std::string& text) { return platform::textToInt(text); });
    // countOf and jobsOf take the option's name and throw UsageError themselves, so they need no
    // readValue around them.
    if (given("--story"))
        options.story = countOf("--story", arguments.value("--story"), 1, std::numeric_limits<int>::max(),
                                "a story number");
    if (given("--jobs"))
        options.jobs = jobsOf("--jobs", arguments.value("--jobs"));
    if (given("--chunk"))
        options.chunk = readValue(arguments, "--chunk", parseChunk);
    if (given("--scales"))
        options.scales = readValue(arguments, "--scales", parseScales);
    if (given("--periods"))
        options.periods = readValue(arguments, "--periods", parsePeriods);
    if (given("--out-dir"))
        options.outDir = arguments.value("--out-dir");

    // What the options give, each named by its option, over the project's values.
    studies::RequestTexts texts = requestTexts(arguments);
    // The mode read from the table is passed on, so a suite can be marked as one apart from how
    // many records are listed below.
    texts.suite = arguments.mode == Mode::Suite;
    for (const std::string& record : arguments.values("--record"))
        texts.records.push_back({record, "--record"});
    if (given("--records"))
        texts.recordList = studies::Given{arguments.value("--records"), "--records"};
    texts.multiplier = givenText(arguments, "--multiplier");
    texts.timeStep = givenText(arguments, "--dt");
    texts.steps = givenText(arguments, "--steps");
    // A project that cannot be read is a file error (exit 1); a value in it
    // that does not fit is refused as the option it stands for would be.
    std::optional<studies::RequestTexts> project;
    // Kept outside the try below: an AppError from reading the project must leave as it is and not
    // become a UsageError.
    if (texts.project)
        project = studies::projectTexts(*texts.project);
    // No option name is added to these refusals, since each text already carries its origin into
    // the request.
    try {
        options.request = studies::resolve(texts, project ? &*project : nullptr);
        studies::validate(options.request);
    } catch (const AppError& error) {
        throw UsageError{error.what()};
    }
    const studies::Request& request = options.request;

    // From here on the tests use the resolved request where a project may have supplied the value,
    // so they must stay after resolve.
    const bool suite = options.suite();
    if (given("--periods") && !given("--spectrum"))
        throw UsageError{"--periods goes with --spectrum"};
    // Looks at the request and not at the command line, so a design spectrum that came from the
    // project satisfies --check.
    if (options.output(Output::Check) && !request.design)
        throw UsageError{"--check needs --design-spectrum"};
    if (options.output(Output::Check) && !request.units.declared())
        throw UsageError{"--check needs --units and --record-unit: the design spectrum is in g"};
    // Applies only to --steps on the command line: "--steps 0" is refused for a suite, while a
    // single run gets past this test.
    if (suite && given("--steps") && request.steps.get() < 1)
        throw UsageError{"--steps " + request.steps.text + ": a suite analyses at least one step of every record"};
    // With a story chosen, the step count is tested wherever it was given, and its origin tells
    // the user which source to change.
    if (options.story && request.steps.given() && request.steps.get() < 1)
        throw UsageError{"--history needs at least one step; " + request.steps.origin + " is " + request.steps.text};
    return options;
}

// Pairs the option's text with its name as the origin. An absent option gives nullopt, which keeps
// it distinct from one given with an empty value.
std::optional<studies::Given> givenText(const Arguments& arguments, const char* option)
{
    if (!arguments.given(option))
        return std::nullopt;
    return studies::Given{arguments.value(option), option};
}

studies::RequestTexts requestTexts(const Arguments& arguments)
{
    studies::RequestTexts texts;
    if (arguments.given("--project"))
        texts.project = arguments.value("--project");
    // The two flags differ when exactly one option is given. Library and Match may have one
    // without the other.
    if (arguments.given("--units") != arguments.given("--record-unit") && arguments.mode != Mode::Library &&
        arguments.mode != Mode::Match)
        throw UsageError{"--units and --record-unit go together: declare both, or neither"};
    if (arguments.given("--units")) {
        const auto model = analysis::modelUnitsNamed(arguments.value("--units"));
        if (!model)
            throw UsageError{"--units: '" + arguments.value("--units") + "' is not one of t-kN-m, kg-N-m, kip-in"};
        // In Library or Match mode --units can stand alone, and the record unit is then
        // Undeclared. A lone --record-unit leaves texts.units unset.
        texts.units = analysis::Units{*model, recordUnitOf(arguments)};
    }
    texts.modelFile = givenText(arguments, "--model");
    texts.damping = givenText(arguments, "--damping");
    texts.modeDamping = givenText(arguments, "--mode-damping");
    texts.rayleigh = givenText(arguments, "--rayleigh");
    texts.pDelta = arguments.pDelta(); // --p-delta=false switches a project's off
    texts.gravityLoadsFile = givenText(arguments, "--gravity-loads");
    texts.designSpectrum = givenText(arguments, "--design-spectrum");
    texts.scaleTo = givenText(arguments, "--scale-to");
    // Parsed here only so that a bad target is refused under --scale-to; the result is dropped and
    // the text stays in the request.
    if (texts.scaleTo)
        readValue(arguments, "--scale-to", parseScaleTarget);
    return texts;
}

analysis::RecordUnit recordUnitOf(const Arguments& arguments)
{
    // An absent option is not an error here; callers that need both units must test the pair
    // themselves, as requestTexts does.
    if (!arguments.given("--record-unit"))
        return analysis::RecordUnit::Undeclared;
    const std::string& text = arguments.value("--record-unit");
    const auto unit = analysis::recordUnitNamed(text);
    if (!unit)
        throw UsageError{"--record-unit: '" + text + "' is not one of g, m/s2, cm/s2, mm/s2, in/s2, ft/s2"};
    return *unit;
}

} // namespace batch
