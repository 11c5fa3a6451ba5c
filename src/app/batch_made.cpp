// mdof-batch --make-artificial N ... --out-dir DIR and --match RECORD ...
// --out FILE: records made to fit a design spectrum, written as time-value
// files in g that the check, the suites and the library read as they are.
#include "app/batch_runs.h"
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

double numberOf(const std::string& option, const std::string& text, const char* what)
{
    try {
        return platform::textToFloat(text);
    } catch (const platform::AppError&) {
        throw UsageError{option + ": '" + text + "' is not " + what};
    }
}

struct MadeOptions {
    std::optional<int> artificial;
    std::optional<std::string> match, outDir, out, spectrum, recordUnit, timeStep;
    std::string damping = "0.05";
    std::optional<std::string> duration, envelope, range, seed;
    int jobs = 0;
};

MadeOptions parseMadeOptions(const std::vector<std::string>& arguments)
{
    MadeOptions options;
    const auto value = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= arguments.size() || (arguments[i + 1].rfind("--", 0) == 0))
            throw UsageError{"option '" + arguments[i] + "' needs a value"};
        return arguments[++i];
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--make-artificial") {
            const std::string& text = value(i);
            int n = 0;
            try {
                n = platform::textToInt(text);
            } catch (const platform::AppError&) {
            }
            if (n < 1 || n > 1000)
                throw UsageError{"--make-artificial: '" + text + "' is not a number of records from 1 to 1000"};
            options.artificial = n;
        } else if (name == "--match")
            options.match = value(i);
        else if (name == "--out-dir")
            options.outDir = value(i);
        else if (name == "--out")
            options.out = value(i);
        else if (name == "--design-spectrum")
            options.spectrum = value(i);
        else if (name == "--damping")
            options.damping = value(i);
        else if (name == "--duration")
            options.duration = value(i);
        else if (name == "--dt")
            options.timeStep = value(i);
        else if (name == "--envelope")
            options.envelope = value(i);
        else if (name == "--seed")
            options.seed = value(i);
        else if (name == "--range")
            options.range = value(i);
        else if (name == "--record-unit")
            options.recordUnit = value(i);
        else if (name == "--jobs") {
            const std::string& text = value(i);
            int n = 0;
            try {
                n = platform::textToInt(text);
            } catch (const platform::AppError&) {
            }
            if (n < 1)
                throw UsageError{"--jobs: '" + text + "' is not a number of threads (1 or more)"};
            options.jobs = n;
        } else
            throw UsageError{"option '" + name + "' does not go with --make-artificial or --match"};
    }
    if (options.artificial && options.match)
        throw UsageError{"--make-artificial and --match do not go together: run one, then the other"};
    if (!options.spectrum)
        throw UsageError{std::string(options.artificial ? "--make-artificial" : "--match") +
                         " needs --design-spectrum, the spectrum the records are made to fit"};
    const auto refuse = [](const char* option, const char* command) {
        throw UsageError{std::string(option) + " does not go with " + command};
    };
    if (options.artificial) {
        if (!options.outDir)
            throw UsageError{"--make-artificial needs --out-dir, the folder the records and their list go to"};
        if (!options.duration || !options.timeStep)
            throw UsageError{"--make-artificial needs --duration and --dt, the records' length and time step (s)"};
        for (const auto& [given, option] : {std::pair(options.out.has_value(), "--out"),
                                            std::pair(options.range.has_value(), "--range"),
                                            std::pair(options.recordUnit.has_value(), "--record-unit")})
            if (given)
                refuse(option, "--make-artificial");
    } else {
        if (!options.out)
            throw UsageError{"--match needs --out, the file the matched record goes to"};
        for (const auto& [given, option] : {std::pair(options.outDir.has_value(), "--out-dir"),
                                            std::pair(options.duration.has_value(), "--duration"),
                                            std::pair(options.envelope.has_value(), "--envelope"),
                                            std::pair(options.seed.has_value(), "--seed")})
            if (given)
                refuse(option, "--match");
    }
    return options;
}

double dampingOf(const std::string& text)
{
    const double damping = numberOf("--damping", text, "a damping ratio");
    if (!(damping > 0.0 && damping < 1.0))
        throw UsageError{"--damping: '" + text + "' is not a damping ratio between 0 and 1"};
    return damping;
}

response::DesignSpectrum spectrumOf(const MadeOptions& options)
{
    try {
        return response::parseDesignSpectrum(*options.spectrum, dampingOf(options.damping));
    } catch (const platform::AppError& error) {
        throw UsageError{std::string("--design-spectrum: ") + error.what()};
    }
}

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


int makeArtificial(const MadeOptions& options, std::ostream& out, std::ostream& err)
{
    studies::ArtificialAsked asked;
    asked.target = spectrumOf(options);
    asked.duration = numberOf("--duration", *options.duration, "a duration in seconds");
    asked.timeStep = numberOf("--dt", *options.timeStep, "a time step in seconds");
    asked.envelope = options.envelope ? envelopeOf(*options.envelope) : studies::defaultEnvelope(asked.duration);
    if (options.seed) {
        long long seed = -1;
        try {
            seed = platform::textToInt(*options.seed);
        } catch (const platform::AppError&) {
        }
        if (seed < 0)
            throw UsageError{"--seed: '" + *options.seed + "' is not a whole number of 0 or more"};
        asked.seed = static_cast<std::uint64_t>(seed);
    }
    try {
        studies::checkArtificialAsked(asked);
    } catch (const platform::AppError& error) {
        throw UsageError{error.what()};
    }
    const studies::ArtificialSet set = studies::makeArtificialFiles(asked, *options.artificial, options.jobs);
    std::error_code error;
    std::filesystem::create_directories(platform::pathFromText(*options.outDir), error);
    const std::filesystem::path folder = platform::pathFromText(*options.outDir);
    for (std::size_t i = 0; i < set.records.size(); ++i)
        platform::saveFileAtomically(platform::pathText(folder / platform::pathFromText(set.names[i])), set.texts[i]);
    platform::saveFileAtomically(platform::pathText(folder / "artificial.txt"), set.list);
    int missing = 0;
    for (std::size_t i = 0; i < set.records.size(); ++i) {
        const studies::MadeRecord& made = set.records[i];
        out << set.names[i] << ": " << studies::fitLine(made) << ", peak " << studies::fixedNumber(made.peak, 6) << " g, effective duration "
            << studies::fixedNumber(made.effectiveDuration, 2) << " s\n";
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
    return missing == 0 && out ? 0 : 1;
}

int matchRecord(const MadeOptions& options, std::ostream& out, std::ostream& err)
{
    studies::MatchAsked asked;
    asked.target = spectrumOf(options);
    if (options.range)
        asked.range = rangeOf(*options.range);
    std::optional<analysis::RecordUnit> unit;
    if (options.recordUnit) {
        unit = analysis::recordUnitNamed(*options.recordUnit);
        if (!unit)
            throw UsageError{"--record-unit: '" + *options.recordUnit + "' is not one of g, m/s2, cm/s2, mm/s2, in/s2, ft/s2"};
    }
    std::optional<double> timeStep;
    if (options.timeStep)
        timeStep = numberOf("--dt", *options.timeStep, "a time step in seconds");
    const studies::MatchedFile matched = studies::matchRecordFile(*options.match, unit, timeStep, asked);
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

int runMade(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const MadeOptions options = parseMadeOptions(arguments);
    return options.artificial ? makeArtificial(options, out, err) : matchRecord(options, out, err);
}

} // namespace batch
