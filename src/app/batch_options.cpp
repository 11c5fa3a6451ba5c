#include "app/batch_options.h"

#include "studies/request.h"

#include "analysis/defaults.h"
#include "analysis/inputs.h"
#include "files/csv.h"
#include "files/project_file.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/text_lines.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <functional>

namespace batch {

namespace {

using platform::AppError;

// Which runs an option belongs to.
enum class Scope { Any, Single, Suite };

struct OptionDeclaration {
    const char* name;
    const char* value; // the value's name in the help; empty for a flag
    Scope scope;
    std::string help;
    std::optional<Output> output; // the file it names, for output options
};

std::string defaultOf(const char* text)
{
    return std::string(" (default ") + text + ")";
}

// Every option, in the order --help lists them.
const std::vector<OptionDeclaration>& optionTable()
{
    using analysis::defaults::kDampingText;
    using analysis::defaults::kMultiplierText;
    using analysis::defaults::kRecordFile;
    using analysis::defaults::kDeclaredMultiplierText;
    using analysis::defaults::kStepsNotGiven;
    using analysis::defaults::kTimeStepText;
    static const std::vector<OptionDeclaration> table = {
        {"--model", "FILE", Scope::Any,
         "model file as the window saves it (default: the four-story example model)", {}},
        {"--record", "FILE", Scope::Any,
         std::string("ground-motion record (default: ") + kRecordFile +
             "): one sample a line, a PEER NGA .AT2 file (in g, taken as m/s²) or time-value text; a file "
             "that states its time step uses it, and --dt given with such a file must agree with it. Given "
             "more than once: a suite of those records",
         {}},
        {"--project", "FILE", Scope::Any,
         "a project file as the window saves it (JSON): its model, heights, units, record, multiplier, damping, "
         "time step, steps, design spectrum and scaling; every option given beside it overrides the project's "
         "value. A project's multiplier 1000 saved without units is 1 when --units declares them; for a suite its "
         "step count and time step (its own record's) give way to each record's whole length and own step",
         {}},
        {"--units", "SYSTEM", Scope::Any,
         "the model's units: t-kN-m (mass t, stiffness kN/m, height m), kg-N-m, or kip-in (mass kip·s²/in, "
         "stiffness kip/in, height in). With --record-unit every output is in engineering units: displacements "
         "and drifts in mm (in), shears in kN (kip), overturning moments in kN·m (kip·in), accelerations and Sa "
         "in g, Sv in mm/s (in/s), drift ratios as ratios",
         {}},
        {"--record-unit", "UNIT", Scope::Any,
         "the record's unit: g, m/s2, cm/s2 (gal), mm/s2, in/s2 or ft/s2; goes with --units",
         {}},
        {"--design-spectrum", "KIND:KEY=VALUE,...", Scope::Any,
         "a code's design spectrum at --damping, in g: gb50011:intensity=6|7|7.5|8|8.5|9,level=frequent|rare,"
         "site=I0|I1|II|III|IV,group=1|2|3 (7.5 and 8.5: 0.15g and 0.30g; or gb50011:alpha_max=A,tg=T), "
         "asce7:sds=X,sd1=X,tl=T (5 %), ec8:ag=X,ground=A..E,type=1|2 (ag in g with the importance factor). "
         "--spectrum then adds the column design_sa; without a record of its own it writes period,design_sa",
         {}},
        {"--scale-to", "TARGET", Scope::Any,
         "scales each record by one factor: pga=VALUE[g|gal|m/s2] to that peak ground acceleration, pga=code to "
         "GB 50011's peak for time histories, or spectrum[:T1-T2] to the design spectrum's mean over the periods "
         "T1 to T2 (default: the range the code's record-set check uses), at 5 % damping for asce7 and ec8 and at "
         "--damping for gb50011. spectrum,suite (or spectrum:T1-T2,suite) then multiplies the whole suite by one "
         "factor, at least 1, that lifts its mean spectrum to 90 % of the target where it falls lowest (ASCE 7-22 "
         "§16.2.3.2, EN 1998-1 §3.2.3.1.2(4)); not with gb50011 nor --chunk. Needs declared units",
         {}},
        {"--multiplier", "X", Scope::Any,
         "record multiplier" + defaultOf(kMultiplierText) +
             ". Undeclared units make every result the record's unit times the multiplier (1000 turns a "
             "record in m/s² into mm); with --units and --record-unit it is a pure scale factor on the record "
             "as recorded, default " + std::string(kDeclaredMultiplierText),
         {}},
        {"--damping", "X", Scope::Any,
         "damping ratio of every mode" + defaultOf(kDampingText) +
             "; a record's spectrum and the design spectrum are taken at it whatever the modes' damping",
         {}},
        {"--mode-damping", "Z1,Z2,...", Scope::Any,
         "each mode's own damping ratio, mode 1 (the longest period) first; the last is repeated for the modes "
         "after it. The integration, the peaks, the RSA (CQC with each mode's ratio) and the record-set check "
         "use them; --modes writes the ratio each mode got",
         {}},
        {"--rayleigh", "T1:Z1,T2:Z2", Scope::Any,
         "Rayleigh damping, mass- and stiffness-proportional, anchored at ratio Z1 at period T1 and Z2 at T2 "
         "(seconds): each mode gets a0/(2ω) + a1·ω/2. A mode given a ratio outside 0 to below 1 is refused; "
         "not with --mode-damping",
         {}},
        {"--p-delta", "", Scope::Any,
         "gravity's P-Delta: each story's stiffness less its geometric stiffness P/h, P being g times the mass "
         "at and above it (or the loads of --gravity-loads); periods, histories and peaks include it. Needs "
         "--units, --record-unit and story heights; a story that loses its stiffness is refused. --p-delta=false "
         "switches off a project's",
         {}},
        {"--gravity-loads", "FILE", Scope::Any,
         "each floor's gravity load in the model's force unit (kN, N or kip), one a line, floor 1 first ('#' "
         "starts a comment): for P-Delta and the stability coefficient where the loads differ from g times the "
         "masses. Needs --units",
         {}},
        {"--dt", "X", Scope::Any,
         "time step in seconds of records that do not state one" + defaultOf(kTimeStepText) +
             "; a record that states its own is read at it, and a --dt given must agree with it",
         {}},
        {"--steps", "N", Scope::Any,
         std::string("number of steps (default: ") + kStepsNotGiven + ")", {}},
        {"--report", "FILE", Scope::Single,
         "the calculation report ('-': standard output). Without --report the report goes to standard "
         "output only when no other output is asked for; otherwise no report is formatted at all",
         Output::Report},
        {"--results", "FILE", Scope::Single, "periods and mode shapes, as the window's results file", Output::Results},
        {"--story", "S", Scope::Single, "the story of --history (from 1, the lowest story)", {}},
        {"--history", "FILE", Scope::Single, "story S's displacement listing; goes with --story", Output::History},
        {"--csv", "FILE", Scope::Single, "every story's displacement history as CSV (time,story1,...,storyN)",
         Output::Csv},
        {"--peaks", "FILE", Scope::Single,
         "peak story responses as CSV: displacement, drift, story shear and absolute floor acceleration of "
         "every story, each signed with the time of its peak; a model with story heights adds each story's "
         "drift ratio and the overturning moment at its base; with declared units and heights too each story's "
         "stability coefficient P·Δ/(V·h) and stiffness-to-weight ratio k·h/P",
         Output::Peaks},
        {"--modes", "FILE", Scope::Single,
         "modal properties as CSV: period, frequency, participation factor, effective modal mass, its ratio "
         "and the cumulative ratio, the contribution factors to the roof displacement and the base shear with "
         "their sums, and the damping ratio each mode was integrated with",
         Output::Modes},
        {"--spectrum", "FILE", Scope::Single,
         "response spectrum of the record after the multiplier at --damping, as CSV "
         "(period,sd,sv,sa,absolute_acceleration). Periods: 0.02 to 10 s, 200 evenly in log T, plus the "
         "building's modal periods when a model or project is given or the model is analysed for another output "
         "(the rows the window saves); alone without either it needs no model",
         Output::Spectrum},
        {"--periods", "LIST", Scope::Single, "the spectrum at these periods instead (seconds, comma-separated)", {}},
        {"--rsa", "FILE", Scope::Single,
         "response-spectrum analysis as CSV: every story's peak displacement, drift and shear combined over "
         "the modes by SRSS and by CQC; with --design-spectrum, the design spectrum's beside them (design_...)",
         Output::Rsa},
        {"--record-info", "FILE", Scope::Single,
         "the record's measures as CSV, as the record is analysed (after the multiplier and any scaling): "
         "record,samples,dt,pga,pgv,pgd,arias_intensity,d5_75,d5_95,effective_duration,duration_ratio, the "
         "columns a suite's summary and --check give each record (see --summary)",
         Output::RecordInfo},
        {"--records", "LIST", Scope::Suite,
         "a text file of record paths, one a line, relative paths from the list's folder; after a path, a "
         "comma or white space and the record's own multiplier (instead of --multiplier) may follow; '#' "
         "starts a comment, blank lines are skipped. Any record format; a one-sample-a-line file takes --dt",
         {}},
        {"--summary", "FILE", Scope::Suite,
         "the suite summary as CSV ('-' or no --summary: standard output), one row per record in list order, "
         "with the columns record, samples, dt, pga, roof_displacement, roof_displacement_time, max_drift, "
         "max_drift_story, base_shear, max_floor_acceleration, max_floor_acceleration_story and error. pga is "
         "the peak |scaled ground "
         "acceleration|; the roof is the top story; max_drift is the signed peak drift of the story with the "
         "largest one; base_shear is story 1's signed peak shear; max_floor_acceleration the largest absolute "
         "floor acceleration, signed. Then rows mean, median and max of the successful records' ABSOLUTE "
         "values of pga, roof_displacement, max_drift, base_shear and max_floor_acceleration (a suite of seven "
         "or more records is judged by its mean, a smaller one by its max). A model with story heights adds "
         "max_drift_ratio, max_drift_ratio_story and base_overturning_moment. Every summary then has each "
         "scaled record's measures: pgv and pgd (the record integrated from rest, in the velocity and length "
         "units of the results), arias_intensity (m/s, with declared units), d5_75 and d5_95 (s, the times "
         "between 5 % and 75 % or 95 % of its Arias intensity), effective_duration (s, from the first to the last "
         "|a| of 10 % of the pga) and duration_ratio (effective_duration / T1)",
         Output::Summary},
        {"--check", "FILE", Scope::Suite,
         "the record-set check against --design-spectrum as CSV. Its first line gives the verdict: PASS, FAIL, or "
         "INCOMPLETE when a record failed to read or analyse (the exit status is then 1; a set that passes or "
         "fails is a result, status 0). Then each record's class (natural, or artificial where its list comment "
         "says artificial, synthetic or 人工) and where that was decided, scale factor, measures (as in the "
         "summary), base shear and its ratio to the design spectrum's CQC base shear, a failed record's numbers "
         "empty; the code's tests, each with its clause, PASS or FAIL; the spectra at the check periods (5 % "
         "damped for asce7 and ec8); and each story's design values (the larger of the time histories' mean, or "
         "envelope below 7 records, and the CQC)",
         Output::Check},
        {"--jobs", "N", Scope::Suite,
         "records analysed at once on N threads (default: every core); the output is the same bytes for any N",
         {}},
        {"--scales", "LIST", Scope::Suite,
         "the summary once per factor (comma-separated), with a scale column after record. The analysis is "
         "linear, so each record is computed once and every response multiplied by the factor (pga by its "
         "magnitude)",
         {}},
        {"--out-dir", "DIR", Scope::Suite,
         "also each record's peaks CSV (as --peaks, at the record's own multiplier) in DIR, named after the "
         "record: STEM.peaks.csv, STEM-2.peaks.csv for a later record with the same stem",
         {}},
        {"--chunk", "K/M", Scope::Suite,
         "only the K-th of M nearly equal runs of the list, in order, for spreading a suite over processes or "
         "machines. Its summary begins with '#' lines that name the chunk, the list and every option that "
         "shapes the numbers, for --merge-summaries",
         {}},
        {"--help", "", Scope::Any, "this text", {}},
        {"--version", "", Scope::Any, "the version and the commit it was built from", {}},
    };
    return table;
}

// A validator whose failure is the wrong value's own message; CLI11 puts the option's name before it.
CLI::Validator checked(const std::function<void(const std::string&)>& check)
{
    return CLI::Validator(
        [check](std::string& value) -> std::string {
            try {
                check(value);
                return {};
            } catch (const AppError& error) {
                return error.what();
            }
        },
        "");
}

// A comma-separated list of numbers, each with a point (or the locale's separator).
std::vector<double> parseList(const std::string& text)
{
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

int parseCount(const std::string& text, int least, const std::string& what)
{
    int number = 0;
    try {
        number = platform::textToInt(text);
    } catch (const AppError&) {
        number = least - 1;
    }
    if (number < least)
        throw AppError("'" + text + "' is not " + what);
    return number;
}

std::pair<int, int> parseChunk(const std::string& text)
{
    const std::size_t slash = text.find('/');
    int k = 0, m = 0;
    try {
        if (slash != std::string::npos) {
            k = platform::textToInt(text.substr(0, slash));
            m = platform::textToInt(text.substr(slash + 1));
        }
    } catch (const AppError&) {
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
    for (const double period : periods)
        if (!(period > 0.0))
            throw AppError("every period must be greater than zero seconds");
    return periods;
}

// Words of `text` filled into lines of at most `width` characters after `indent`.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t width)
{
    std::string out;
    std::size_t column = indent;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        if (column > indent && column + 1 + word.size() > width) {
            out += '\n' + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        start = end + 1;
    }
    return out;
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
    }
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

const std::string* Options::output(Output which) const
{
    const auto found = outputs.find(which);
    return found == outputs.end() ? nullptr : &found->second;
}

std::optional<bool> pDeltaSwitch(const std::string& argument)
{
    if (argument == "--p-delta")
        return true;
    if (argument.rfind("--p-delta=", 0) != 0)
        return std::nullopt;
    const std::string value = argument.substr(10);
    if (value != "true" && value != "false")
        throw UsageError{"--p-delta: '" + value + "' is not true or false (--p-delta alone is true)"};
    return value == "true";
}

Options parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    std::vector<std::string> records;

    CLI::App app("mdof-batch", "mdof-batch");
    app.set_help_flag(); // the help comes from the table, below
    std::map<std::string, std::string> values;
    std::map<std::string, CLI::Option*> declared;
    for (const OptionDeclaration& entry : optionTable()) {
        const std::string name = entry.name;
        if (name == "--help")
            declared[name] = app.add_flag(name, options.help);
        else if (name == "--version")
            declared[name] = app.add_flag(name, options.version);
        else if (name == "--p-delta")
            declared[name] = app.add_flag(name, options.pDelta);
        else if (name == "--record")
            declared[name] = app.add_option(name, records)->allow_extra_args(false);
        else
            declared[name] = app.add_option(name, values[name]);
    }
    const auto number = checked([](const std::string& text) { platform::textToFloat(text); });
    for (const char* name : {"--multiplier", "--damping", "--dt"})
        declared[name]->check(number);
    declared["--steps"]->check(checked([](const std::string& text) { platform::textToInt(text); }));
    declared["--story"]->check(checked([](const std::string& text) {
        parseCount(text, 1, "a story number (1 is the lowest story)");
    }));
    declared["--jobs"]->check(checked([](const std::string& text) {
        parseCount(text, 1, "a number of threads (1 or more)");
    }));
    declared["--chunk"]->check(checked([](const std::string& text) { parseChunk(text); }));
    declared["--scales"]->check(checked([](const std::string& text) { parseScales(text); }));
    declared["--periods"]->check(checked([](const std::string& text) { parsePeriods(text); }));
    declared["--units"]->check(checked([](const std::string& text) {
        if (!analysis::modelUnitsNamed(text))
            throw AppError("'" + text + "' is not one of t-kN-m, kg-N-m, kip-in");
    }));
    declared["--record-unit"]->check(checked([](const std::string& text) {
        if (!analysis::recordUnitNamed(text))
            throw AppError("'" + text + "' is not one of g, m/s2, cm/s2, mm/s2, in/s2, ft/s2");
    }));
    declared["--scale-to"]->check(checked([](const std::string& text) { parseScaleTarget(text); }));
    declared["--records"]->excludes(declared["--record"]);
    declared["--story"]->needs(declared["--history"]);
    declared["--history"]->needs(declared["--story"]);

    for (const std::string& argument : arguments)
        pDeltaSwitch(argument); // a value CLI11 would read as a switch is refused first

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
        if (!arguments.empty() && arguments.back().rfind("--", 0) == 0)
            throw UsageError{"option '" + arguments.back() + "' needs a value"};
        // "--damping: At Most 1 required but received 2": an option given twice.
        const std::string what = error.what();
        const std::size_t colon = what.find(": At Most 1 required but received ");
        if (colon != std::string::npos)
            throw UsageError{what.substr(0, colon) + " is given " + what.substr(what.rfind(' ') + 1) +
                             " times; give it once"};
        throw UsageError{what};
    } catch (const CLI::ExcludesError&) {
        throw UsageError{"--records and --record do not go together; list every record in the file"};
    } catch (const CLI::RequiresError&) {
        throw UsageError{"--story and --history go together"};
    } catch (const CLI::ParseError& error) {
        throw UsageError{error.what()};
    }
    if (options.help || options.version)
        return options;

    const auto given = [&](const char* name) { return declared.at(name)->count() > 0; };
    for (const OptionDeclaration& entry : optionTable())
        if (entry.output && given(entry.name))
            options.outputs[*entry.output] = values[entry.name];
    if (given("--out-dir"))
        options.outDir = values["--out-dir"];
    if (given("--story"))
        options.story = platform::textToInt(values["--story"]);
    if (given("--jobs"))
        options.jobs = platform::textToInt(values["--jobs"]);
    if (given("--chunk"))
        options.chunk = parseChunk(values["--chunk"]);
    if (given("--scales"))
        options.scales = parseScales(values["--scales"]);
    if (given("--periods"))
        options.periods = parsePeriods(values["--periods"]);

    // What the options give, each named by its option, over the project's values.
    studies::RequestTexts texts;
    const auto option = [&](const char* name) -> std::optional<studies::Given> {
        if (!given(name))
            return std::nullopt;
        return studies::Given{values[name], name};
    };
    if (given("--project"))
        texts.project = values["--project"];
    texts.modelFile = option("--model");
    for (const std::string& record : records)
        texts.records.push_back({record, "--record"});
    texts.recordList = option("--records");
    texts.suite = given("--records") || records.size() > 1 || given("--summary");
    if (given("--units") != given("--record-unit"))
        throw UsageError{"--units and --record-unit go together: declare both, or neither"};
    if (given("--units"))
        texts.units = analysis::Units{*analysis::modelUnitsNamed(values["--units"]),
                                      *analysis::recordUnitNamed(values["--record-unit"])};
    texts.multiplier = option("--multiplier");
    texts.damping = option("--damping");
    texts.modeDamping = option("--mode-damping");
    texts.rayleigh = option("--rayleigh");
    if (given("--p-delta"))
        texts.pDelta = options.pDelta; // --p-delta=false switches a project's off
    texts.gravityLoadsFile = option("--gravity-loads");
    texts.timeStep = option("--dt");
    texts.steps = option("--steps");
    texts.designSpectrum = option("--design-spectrum");
    texts.scaleTo = option("--scale-to");
    // A project that cannot be read is a file error (exit 1); a value in it
    // that does not fit is refused as the option it stands for would be.
    std::optional<studies::RequestTexts> project;
    if (texts.project)
        project = studies::projectTexts(*texts.project);
    try {
        options.request = studies::resolve(texts, project ? &*project : nullptr);
        studies::validate(options.request);
    } catch (const AppError& error) {
        throw UsageError{error.what()};
    }
    const studies::Request& request = options.request;

    // An option of the other kind of run is a mistake, not something to ignore.
    const bool suite = options.suite();
    for (const OptionDeclaration& entry : optionTable()) {
        if (!given(entry.name))
            continue;
        if (!suite && entry.scope == Scope::Suite && std::string(entry.name) != "--records" &&
            std::string(entry.name) != "--summary")
            throw UsageError{std::string(entry.name) +
                             " is for a suite of records: --records LIST, or --record more than once"};
        if (suite && entry.scope == Scope::Single)
            throw UsageError{std::string(entry.name) +
                             " is for a single record; a suite writes its summary, and each record's peaks "
                             "with --out-dir"};
    }
    if (given("--periods") && !given("--spectrum"))
        throw UsageError{"--periods goes with --spectrum"};
    if (options.output(Output::Check) && !request.design)
        throw UsageError{"--check needs --design-spectrum"};
    if (options.output(Output::Check) && !request.units.declared())
        throw UsageError{"--check needs --units and --record-unit: the design spectrum is in g"};
    if (suite && given("--steps") && request.steps.get() < 1)
        throw UsageError{"--steps " + request.steps.text + ": a suite analyses at least one step of every record"};
    if (options.story && request.steps.given() && request.steps.get() < 1)
        throw UsageError{"--history needs at least one step; " + request.steps.origin + " is " + request.steps.text};
    return options;
}

std::string usage()
{
    std::string text =
        "usage: mdof-batch [--project FILE] [--model FILE] [--record FILE] [--units SYSTEM --record-unit UNIT]\n"
        "                  [--multiplier X] [--damping X] [--dt X] [--steps N]\n"
        "                  [--mode-damping LIST | --rayleigh T1:Z1,T2:Z2] [--p-delta] [--gravity-loads FILE]\n"
        "                  [--report FILE] [--results FILE] [--story S --history FILE] [--csv FILE]\n"
        "                  [--peaks FILE] [--modes FILE] [--spectrum FILE [--periods LIST]] [--rsa FILE]\n"
        "       mdof-batch [--model FILE] (--records LIST | --record FILE --record FILE ...) [--summary FILE]\n"
        "                  [--jobs N] [--scales LIST] [--out-dir DIR] [--chunk K/M] [--multiplier X] [--damping X]\n"
        "                  [--dt X] [--steps N]\n"
        "       mdof-batch --merge-summaries OUT IN...\n"
        "       mdof-batch --library LIB [--merge LIB...] [--remove PATTERN] [--add PATH...] [--list-records FILE]\n"
        "                  [--dt X] [--record-unit UNIT] [--damping LIST] [--artificial] [--jobs N]\n"
        "       mdof-batch --library LIB --select N --model FILE --units SYSTEM --record-unit UNIT\n"
        "                  --design-spectrum KIND:KEY=VALUE,... [--scale-to TARGET] [--damping X]\n"
        "                  [--natural-share F] [--scale-limits LOW,HIGH] [--per-event K] [--where FILTER]\n"
        "                  [--mode-damping LIST | --rayleigh T1:Z1,T2:Z2] [--p-delta] [--gravity-loads FILE]\n"
        "                  --list FILE [--check FILE] [--jobs N]\n"
        "       mdof-batch --make-artificial N --design-spectrum KIND:KEY=VALUE,... [--damping X] --duration S\n"
        "                  --dt X [--envelope RISE,STRONG,DECAY] [--seed K] [--jobs N] --out-dir DIR\n"
        "       mdof-batch --match RECORD --design-spectrum KIND:KEY=VALUE,... [--damping X] [--range T1-T2]\n"
        "                  [--record-unit UNIT] [--dt X] --out FILE\n"
        "\n"
        "Runs the calculation of the MDOF window without the window.\n";
    constexpr std::size_t kIndent = 19, kWidth = 100;
    const char* const headings[] = {"", "Options of a single record:\n", "Suites: many records through the same "
                                                                          "model, damping and options, each on its "
                                                                          "own.\n"};
    for (const Scope scope : {Scope::Any, Scope::Single, Scope::Suite}) {
        text += "\n";
        text += headings[static_cast<int>(scope)];
        for (const OptionDeclaration& entry : optionTable()) {
            if (entry.scope != scope)
                continue;
            std::string head = std::string("  ") + entry.name;
            if (*entry.value)
                head += std::string(" ") + entry.value;
            head += head.size() + 2 <= kIndent ? std::string(kIndent - head.size(), ' ') : "\n" + std::string(kIndent, ' ');
            text += head + wrapped(entry.help, kIndent, kWidth) + "\n";
        }
    }
    text += "  --merge-summaries OUT IN...\n" + std::string(kIndent, ' ') +
            wrapped("joins the chunk summaries IN (in any order) into OUT, recomputing mean, median and max: the "
                    "same bytes as one run over the whole list. Each chunk summary names its chunk, its list and "
                    "the options that shape its numbers; the merge is refused (exit 2) unless IN are every chunk "
                    "of one suite, each once and whole",
                    kIndent, kWidth) +
            "\n";
    text += "\nThe record library: one SQLite file of records indexed by their measures and spectra.\n";
    const std::pair<const char*, const char*> library[] = {
        {"--library LIB", "the library's file, made when it does not exist"},
        {"--add PATH...", "adds the records (files, or folders searched recursively); a file whose content the "
                          "library already holds is skipped, a changed one read again, one that cannot be read "
                          "named with its reason (exit status 1) while the others are added. Each record keeps its "
                          "path, a hash of its bytes, format, samples, dt, unit, the event, station and component of "
                          "an AT2 header, its class, its measures (pga in g, pgv m/s, pgd m, arias_intensity m/s, "
                          "d5_75, d5_95, effective_duration in s) and its pseudo-acceleration spectrum (g) at 100 "
                          "periods from 0.01 to 10 s, at 5 % damping and at every ratio of --damping LIST. Records "
                          "that do not state their unit and time step need --record-unit and --dt; --artificial "
                          "marks the records added as not recordings"},
        {"--list-records FILE", "the library as CSV ('-': standard output): path,hash,format,samples,dt,unit,event,"
                                "station,component,class,pga,pgv,pgd,arias_intensity,d5_75,d5_95,effective_duration"},
        {"--remove PATTERN", "removes the records whose path matches the pattern (* ? [...])"},
        {"--merge LIB...", "adds the records of libraries built elsewhere (shards), replacing records of the same path"},
        {"--select N", "picks N records from the library for the building (--model) and the code's check "
                       "(--design-spectrum): each scaled as --scale-to asks (none, pga=VALUE, pga=code or spectrum "
                       "over the check's periods) within --scale-limits (default 0.25,4), at most --per-event K of "
                       "one event, at least --natural-share F natural (default: 2/3 for gb50011, else 0), with an "
                       "effective duration of 5 T1 for gb50011; the set whose mean spectrum is closest to the "
                       "code's target in the mean squared difference of their logarithms over the check's periods "
                       "(greedy, then swaps), a set meeting the check's tests on the mean before any that does not. "
                       "--mode-damping or --rayleigh, --p-delta and --gravity-loads take the building as modelled "
                       "into the check's design values, as for --check. "
                       "The set is checked as --records FILE --check checks it; one failing GB 50011's base shear "
                       "gives way to the next best without its weakest records (up to 8 sets). --list FILE gets the "
                       "set (or, when none passes, the closest) as a record list, each factor as the record's "
                       "multiplier; --check FILE the check of that list. Exit status 1 when no set meets the rules "
                       "(naming the rule) or none found passes the check (naming its failing tests)"},
        {"--where FILTER", "picks only records the filter admits: comparisons of the library's columns (pga, pgv, "
                           "pgd, arias_intensity, d5_75, d5_95, effective_duration, dt, samples; class, event, "
                           "station, component, format, unit, path) joined with AND, OR, NOT and parentheses, e.g. "
                           "\"pga > 0.1 AND d5_95 >= 10 AND class = natural\""},
    };
    const std::pair<const char*, const char*> made[] = {
        {"--make-artificial N", "writes N artificial records fitted to --design-spectrum at --damping (Gasparini and "
                                "Vanmarcke's iteration, then Al Atik and Abrahamson's wavelets), --duration S long at "
                                "--dt X, under a Jennings-type envelope (--envelope RISE,STRONG,DECAY in s; default "
                                "10 %, 50 %, 40 % of the duration), seeded by --seed K (default 1: the same bytes for "
                                "any --jobs): each within 10 % of the target from 0.05 s to 6 s (gb50011) or 4 s, its "
                                "peak the code's, its final velocity and displacement zero. --out-dir DIR gets "
                                "artificial-01.txt, ... (time-value, g) and the list artificial.txt. Exit status 1 "
                                "when a record misses (it is written all the same, named)"},
        {"--match RECORD", "adjusts a recorded motion to --design-spectrum over --range T1-T2 (default the code's "
                           "range): scaled first, then its Fourier amplitudes corrected with its phases kept, then "
                           "wavelets, then a baseline correction; --out FILE gets it in g with a header naming its "
                           "source and method, which a list counts as artificial unless its line says natural. "
                           "--record-unit and --dt for a file that does not state them"},
    };
    for (const auto& [head, help] : library) {
        std::string line = std::string("  ") + head;
        line += line.size() + 2 <= kIndent ? std::string(kIndent - line.size(), ' ') : "\n" + std::string(kIndent, ' ');
        text += line + wrapped(help, kIndent, kWidth) + "\n";
    }
    text += "\nRecords made to fit a design spectrum.\n";
    for (const auto& [head, help] : made) {
        std::string line = std::string("  ") + head;
        line += line.size() + 2 <= kIndent ? std::string(kIndent - line.size(), ' ') : "\n" + std::string(kIndent, ' ');
        text += line + wrapped(help, kIndent, kWidth) + "\n";
    }
    text += "\n" +
            wrapped("A record that fails is listed with its message in the error column and the others go on; the "
                    "exit status is then 1.",
                    0, kWidth) +
            "\n\n" +
            wrapped("Every output is written whole or not at all: the options and the folders of all outputs are "
                    "checked before anything is computed, and an existing file is replaced only when its new "
                    "content is complete. Exit status: 0 success, 1 an analysis or file error, 2 a wrong option "
                    "or option value.",
                    0, kWidth) +
            "\n";
    return text;
}

} // namespace batch
