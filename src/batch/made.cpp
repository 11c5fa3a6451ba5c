// mdof-batch --make-artificial N ... --out-dir DIR and --match RECORD ...
// --out FILE: records made to fit a design spectrum, written as time-value
// files in g that the check, the suites and the library read as they are.
#include "batch/output.h"
#include "batch/runs.h"
#include "analysis/units.h"
#include "files/made_record.h"
#include "files/record_formats.h"
#include "platform/errors.h"
#include "platform/file_access.h"
#include "platform/number_text.h"
#include "platform/save_file.h"
#include "studies/made_records.h"

#include <cstdio>
#include <filesystem>
#include <ostream>

namespace batch {

namespace {

// One struct serves both modes, and an engaged `artificial` is what tells them apart later.
// Duration, time step, envelope and range stay as typed until makeArtificial or matchRecord reads
// them; the count, seed, jobs and unit are already checked here.
struct MadeOptions {
    std::optional<int> artificial;
    std::optional<std::string> match, outDir, out, timeStep;
    std::optional<analysis::RecordUnit> recordUnit;
    std::optional<std::string> duration, envelope, range;
    std::optional<std::uint64_t> seed;
    int jobs = 0;
    // The design spectrum at the damping, and the files read for them.
    studies::Request request;
};

// Relies on readArguments having refused missing options. That is why makeArtificial may
// dereference `duration`, `timeStep` and `outDir`, and matchRecord `match` and `out`, without a
// test of their own.
MadeOptions parseMadeOptions(const Arguments& arguments)
{
    MadeOptions options;
    if (arguments.mode == Mode::MakeArtificial)
        options.artificial = countOf("--make-artificial", arguments.value("--make-artificial"), 1, studies::kMostArtificialRecords,
                                     "a number of records");
    options.match = arguments.valueIf("--match");
    options.outDir = arguments.valueIf("--out-dir");
    options.out = arguments.valueIf("--out");
    options.timeStep = arguments.valueIf("--dt");
    options.duration = arguments.valueIf("--duration");
    options.envelope = arguments.valueIf("--envelope");
    options.range = arguments.valueIf("--range");
    if (arguments.given("--record-unit"))
        options.recordUnit = recordUnitOf(arguments);
    if (const auto seed = arguments.valueIf("--seed"))
        options.seed = seedOf("--seed", *seed);
    if (arguments.given("--jobs"))
        options.jobs = jobsOf("--jobs", arguments.value("--jobs"));
    // The spectrum and the damping as a run reads them: an option over the project's.
    try {
        options.request = studies::madeRecordRequest(
            requestTexts(arguments), std::string(options.artificial ? "--make-artificial" : "--match") +
                                         " needs --design-spectrum, the spectrum the records are made to fit (or a "
                                         "project that names one)");
    } catch (const platform::AppError& error) {
        // Rethrown as UsageError so that a bad spectrum or damping counts as a wrong option value
        // and not as a failure of the calculation.
        throw UsageError{error.what()};
    }
    return options;
}

// The parser's message does not have to know where its text came from: the option's name is put in
// front here. rangeOf does the same for --range.
studies::Envelope envelopeOf(const std::string& text)
{
    try {
        return studies::parseEnvelope(text);
    } catch (const platform::AppError& error) {
        throw UsageError{std::string("--envelope: ") + error.what()};
    }
}

std::pair<double, double> rangeOf(const std::string& text)
{
    try {
        return studies::parsePeriodRange(text);
    } catch (const platform::AppError& error) {
        throw UsageError{std::string("--range: ") + error.what()};
    }
}


// Every refusal comes before the computing, and every record is computed before the first file is
// written. The result is 1 when some record misses its target, although all of them have been
// saved by then.
int makeArtificial(const MadeOptions& options, std::ostream& out, std::ostream& err)
{
    studies::ArtificialAsked asked;
    asked.target = *options.request.design;
    asked.duration = numberOf("--duration", *options.duration, "a duration in seconds");
    asked.timeStep = numberOf("--dt", *options.timeStep, "a time step in seconds");
    // The default envelope is derived from the duration, so the duration has to be read before
    // this line.
    asked.envelope = options.envelope ? envelopeOf(*options.envelope) : studies::defaultEnvelope(asked.duration);
    if (options.seed)
        asked.seed = *options.seed;
    try {
        studies::checkArtificialAsked(asked);
    } catch (const platform::AppError& error) {
        throw UsageError{error.what()};
    }
    // Refused before anything is made: what the folder holds, and what the records would replace.
    for (const auto& refusal :
         {studies::strayMadeRecordsRefusal("--out-dir", *options.outDir, *options.artificial),
          studies::madeRecordsOverInput("--out-dir", *options.outDir, *options.artificial, options.request)})
        if (refusal)
            throw UsageError{*refusal};
    // `records`, `names` and `texts` of the set run in parallel: index i means the same record in
    // all three loops and saves below.
    const studies::ArtificialSet set = studies::makeArtificialFiles(asked, *options.artificial, options.jobs);
    std::error_code error;
    std::filesystem::create_directories(platform::pathFromText(*options.outDir), error);
    const std::filesystem::path folder = platform::pathFromText(*options.outDir);
    for (std::size_t i = 0; i < set.records.size(); ++i)
        platform::saveFileAtomically(platform::pathText(folder / platform::pathFromText(set.names[i])), set.texts[i]);
    // Saved after the records, so a new list appears only once every file of this set is in place.
    platform::saveFileAtomically(platform::pathText(folder / "artificial.txt"), set.list);
    int missing = 0;
    for (std::size_t i = 0; i < set.records.size(); ++i) {
        const studies::MadeRecord& made = set.records[i];
        out << set.names[i] << ": " << studies::fitLine(made) << ", peak " << studies::fixedNumber(made.peak, 6) << " g, effective duration "
            << studies::fixedNumber(made.effectiveDuration, 2) << " s\n";
        // A record is counted once, whichever test it fails, and its duration is looked at only
        // when its spectrum fits. With a strong phase of 20 s, a fitting record that lasts 18.50 s
        // still adds one to `missing`.
        if (!made.fits) {
            ++missing;
            err << "mdof-batch: " << set.names[i] << " misses the target by more than 10 % at "
                << studies::shortNumber(made.worstPeriod) << " s (" << studies::fitLine(made) << ")\n";
        } else if (made.effectiveDuration < asked.envelope.strong) {
            ++missing;
            err << "mdof-batch: " << set.names[i] << " lasts " << studies::fixedNumber(made.effectiveDuration, 2)
                << " s above 10 % of its peak, less than the strong phase asked for, "
                << studies::shortNumber(asked.envelope.strong) << " s\n";
        }
    }
    out.flush();
    // The stream is tested after the flush, so report lines that could not be written give 1 even
    // when every record fits.
    return missing == 0 && out ? 0 : 1;
}

// Checks the range, the output path and the time step before the record is matched, so a wrong
// option costs no computing and leaves no file.
int matchRecord(const MadeOptions& options, std::ostream& out, std::ostream& err)
{
    studies::MatchAsked asked;
    asked.target = *options.request.design;
    if (options.range)
        asked.range = rangeOf(*options.range);
    // The record itself joins the files read for the spectrum and damping, so --out can replace
    // neither it nor any of them.
    std::vector<InputFile> inputs = inputFiles(options.request);
    inputs.push_back({"--match", *options.match});
    if (const auto clash = findOutputOverInput({{Output::Matched, *options.out}}, inputs))
        throw UsageError{*clash};
    // Unit and step are passed on as empty optionals when not given, which keeps "not stated"
    // distinct from a number.
    const std::optional<analysis::RecordUnit> unit = options.recordUnit;
    std::optional<double> timeStep;
    if (options.timeStep)
        timeStep = numberOf("--dt", *options.timeStep, "a time step in seconds");
    const studies::MatchedFile matched = studies::matchRecordFile(*options.match, unit, timeStep, asked);
    // Saved before the fit is judged: a record that misses is still there to look at, and only the
    // exit status and the message tell.
    platform::saveFileAtomically(*options.out, matched.text);
    const studies::MadeRecord& made = matched.record;
    out << *options.out << ": scaled by " << studies::fixedNumber(made.scaleFactor, 4) << ", then " << studies::fitLine(made)
        << "; displacement history correlates " << studies::fixedNumber(made.displacementCorrelation, 3)
        << " with the scaled record's\n";
    out.flush();
    if (!made.fits) {
        err << "mdof-batch: the matched record misses the target by more than 10 % at "
            << studies::shortNumber(made.worstPeriod) << " s (" << studies::fitLine(made) << "); it was written all the same\n";
        return 1;
    }
    return out ? 0 : 1;
}

} // namespace

// With no count in the options the mode is taken to be --match, so this must be called for these
// two modes only.
int runMade(const Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const MadeOptions options = parseMadeOptions(arguments);
    return options.artificial ? makeArtificial(options, out, err) : matchRecord(options, out, err);
}

} // namespace batch
