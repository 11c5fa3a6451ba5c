/*
 * Makes the texts, names and checks that surround made ground-motion records. makeArtificialFiles
 * and matchRecordFile call the maker, then build each file's text from header lines telling how
 * the record was made and how it fits. Before that, the parsers turn option texts into numbers,
 * madeRecordRequest resolves and checks the request, and two guards compare the names a run would
 * write with its inputs and with what the folder already holds. The guards and the set take their
 * names from artificialName, so a change of the naming rule reaches them together. Results go back
 * to the caller as strings.
 */
#include "studies/made_records.h"

#include "files/made_record.h"
#include "files/record_formats.h"
#include "platform/errors.h"
#include "platform/file_access.h"
#include "platform/number_text.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <cmath>
#include <cstdio>

namespace studies {

namespace {

std::string seconds(double value) { return shortNumber(value) + " s"; }

std::string dampingText(double damping) { return shortNumber(std::round(damping * 1e6) / 1e4) + " % damping"; }


// Replaces the parser's message with `what`, which quotes the whole option text and not just the
// part that failed.
double numberIn(const std::string& text, const std::string& what)
{
    try {
        return platform::textToFloat(text);
    } catch (const platform::AppError&) {
        throw platform::AppError(what);
    }
}

} // namespace

Envelope parseEnvelope(const std::string& text)
{
    const std::string what = "'" + text + "' is not three times in seconds, RISE,STRONG,DECAY (4,20,16)";
    std::vector<double> parts;
    // For "4,20,16" the parts end at 1, 4 and 7, the size; `at` is then 8 and the loop ends. A
    // trailing comma gives an empty part, not a silent drop. The values themselves are not judged
    // here.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        parts.push_back(numberIn(text.substr(at, comma - at), what));
        at = comma + 1;
    }
    if (parts.size() != 3)
        throw platform::AppError(what);
    return {parts[0], parts[1], parts[2]};
}

std::pair<double, double> parsePeriodRange(const std::string& text)
{
    const std::string what = "'" + text + "' is not a period range in seconds, T1-T2 (0.1-3)";
    // The search starts at the second character, so a leading minus is not taken for the
    // separator. "0.1-3" splits at index 3 into 0.1 and 3; their order is not checked here.
    const std::size_t dash = text.find('-', 1);
    if (dash == std::string::npos)
        throw platform::AppError(what);
    return {numberIn(text.substr(0, dash), what), numberIn(text.substr(dash + 1), what)};
}

std::string fitLine(const MadeRecord& made)
{
    return "Sa/target " + fixedNumber(made.lowestRatio, 3) + " to " + fixedNumber(made.highestRatio, 3) + " from " +
           seconds(made.range.first) + " to " + seconds(made.range.second);
}

std::vector<std::string> artificialHeader(const ArtificialAsked& asked, const MadeRecord& made, int number)
{
    // `number` counts from 1 and stands beside the seed, since the two together tell which record
    // of the set this is.
    return {
        "artificial ground acceleration in g, record " + std::to_string(number) + " of seed " +
            std::to_string(asked.seed) + ", fitted to " + asked.target.text + " at " + dampingText(asked.target.damping),
        "made by MDOF: Gasparini-Vanmarcke iteration under a Jennings-type envelope (rise " +
            seconds(asked.envelope.rise) + ", strong " + seconds(asked.envelope.strong) + ", decay " +
            seconds(asked.envelope.decay) + "), Al Atik-Abrahamson wavelets, baseline corrected",
        fitLine(made) + "; peak " + fixedNumber(made.peak, 6) + " g; effective duration " + fixedNumber(made.effectiveDuration, 2) +
            " s",
    };
}

std::vector<std::string> matchedHeader(const std::string& source, const MatchAsked& asked, const MadeRecord& made)
{
    // The factor is rounded to four decimals for the reader; matchRecordFile scales the source by
    // the unrounded one.
    return {
        "spectrum-matched ground acceleration in g, from " + source + " scaled by " + fixedNumber(made.scaleFactor, 4) +
            ", fitted to " + asked.target.text + " at " + dampingText(asked.target.damping),
        "made by MDOF: its Fourier amplitudes corrected by the ratio of target to spectrum, phases kept, then "
        "Al Atik-Abrahamson wavelets, baseline corrected",
        fitLine(made) + "; displacement history correlates " + fixedNumber(made.displacementCorrelation, 3) +
            " with the scaled source's",
    };
}

Request madeRecordRequest(const RequestTexts& texts, const std::string& needs)
{
    Request request = resolve(texts);
    validate(request);
    if (!request.design)
        throw platform::AppError(needs);
    // The negated comparison refuses NaN together with zero and negative ratios.
    if (!(request.damping.get() > 0.0))
        throw platform::AppError(request.damping.origin + ": '" + request.damping.text +
                                 "' is not a damping ratio between 0 and 1");
    return request;
}

std::optional<std::string> madeRecordsOverInput(const std::string& option, const std::string& folder, int count,
                                                const Request& request)
{
    const std::vector<InputFile> inputs = inputFiles(request);
    const std::filesystem::path made = platform::pathFromText(folder);
    // The one turn beyond `count` is for the list: with 3 records, turns 1 to 3 test the record
    // names and turn 4 tests artificial.txt. The first clash found is returned.
    for (int number = 1; number <= count + 1; ++number) {
        const std::string name = number <= count ? artificialName(number, count) : "artificial.txt";
        if (auto clash = outputOverInput(option, platform::pathText(made / platform::pathFromText(name)), inputs))
            return clash;
    }
    return std::nullopt;
}

std::string artificialName(int number, int count)
{
    // The width follows the count, with two digits at least: record 7 is 07 of 50, 007 of 100 and
    // 0007 of 1000, so the names sort in number order.
    const int digits = std::max(2, static_cast<int>(std::to_string(count).size()));
    std::string text = std::to_string(number);
    // The padding is held at zero or more before the cast, because a negative difference would
    // turn into a huge size_t.
    text.insert(0, static_cast<std::size_t>(std::max(0, digits - static_cast<int>(text.size()))), '0');
    return "artificial-" + text + ".txt";
}

std::vector<std::string> strayMadeRecords(const std::string& folder, int count)
{
    std::vector<std::string> stray;
    std::error_code error;
    // A folder that cannot be opened sets `error`, the loop does not run and the result is empty.
    for (auto entry = std::filesystem::directory_iterator(platform::pathFromText(folder), error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = platform::pathText(entry->path().filename());
        // "artificial-" digits ".txt": a made record's name, of any width.
        const std::size_t digits = name.size() > 15 ? name.size() - 15 : 0;
        // The test for 0 digits comes first because it keeps shorter names away from the size() -
        // 4 below. The last test wants the first non-digit exactly where ".txt" begins.
        if (digits == 0 || name.rfind("artificial-", 0) != 0 || name.compare(name.size() - 4, 4, ".txt") != 0 ||
            name.find_first_not_of("0123456789", 11) != 11 + digits)
            continue;
        // More than six digits could overflow stoi, so such a name counts as 0 and is stray; six
        // are already far beyond kMostArtificialRecords.
        const int number = digits <= 6 ? std::stoi(name.substr(11, digits)) : 0;
        // The number alone does not decide. In a run of 50, artificial-007.txt reads as 7, but the
        // run writes artificial-07.txt and would leave the other one lying there.
        if (number < 1 || number > count || name != artificialName(number, count))
            stray.push_back(name);
    }
    // A directory is walked in no particular order, so the names are sorted to keep the message
    // the same each time.
    std::sort(stray.begin(), stray.end());
    return stray;
}

std::optional<std::string> strayMadeRecordsRefusal(const std::string& option, const std::string& folder, int count)
{
    const std::vector<std::string> stray = strayMadeRecords(folder, count);
    if (stray.empty())
        return std::nullopt;
    std::string names;
    // At most five names are spelled out: 7 stray files give five names "and 2 more".
    for (std::size_t i = 0; i < stray.size() && i < 5; ++i)
        names += (i == 0 ? "" : ", ") + stray[i];
    if (stray.size() > 5)
        names += " and " + std::to_string(stray.size() - 5) + " more";
    return option + " \"" + folder + "\" holds made records of an earlier run that this one would not replace (" +
           names + "); the new list would not name them, but a later --add of the folder would take them: give an "
           "empty folder, or remove them";
}

ArtificialSet makeArtificialFiles(const ArtificialAsked& asked, int count, int jobs, analysis::Progress* progress)
{
    ArtificialSet set;
    set.records = makeArtificialSet(asked, count, jobs, progress);
    set.list = "# artificial records fitted to " + asked.target.text + " at " + dampingText(asked.target.damping) +
               ", seed " + std::to_string(asked.seed) + "\n";
    // records, names and texts stay parallel: index i holds record number i + 1.
    for (int i = 0; i < count; ++i) {
        const std::string name = artificialName(i + 1, count);
        const MadeRecord& made = set.records[static_cast<std::size_t>(i)];
        set.names.push_back(name);
        set.texts.push_back(files::madeRecordText(artificialHeader(asked, made, i + 1), made.timeStep, made.nanoG));
        set.list += name + "  # artificial\n";
    }
    return set;
}

MatchedFile matchRecordFile(const std::string& path, std::optional<analysis::RecordUnit> unit,
                            std::optional<double> timeStep, const MatchAsked& asked)
{
    const files::GroundRecord record = files::readGroundRecord(path);
    double perSample = 0.0; // g per sample unit
    // A unit stated by the file wins, and `unit` is then not looked at.
    if (record.unit == "m/s²")
        perSample = 1.0 / files::standardGravity;
    else if (unit && *unit != analysis::RecordUnit::Undeclared)
        perSample = analysis::recordToModelAcceleration({analysis::ModelUnits::TonneKilonewtonMetre, *unit}, *unit) /
                    analysis::kStandardGravity;
    else
        throw platform::AppError("\"" + path + "\" does not say the unit of its samples: give the record's unit (g, m/s2, cm/s2, ...)");
    double step = 0.0;
    if (record.timeStep) {
        step = *record.timeStep;
        // The two steps may differ by a millionth of the file's own, 1e-8 s for a step of 0.01 s,
        // which lets rounded texts agree. The file's value is the one used.
        if (timeStep && std::abs(*timeStep - step) > 1e-6 * step)
            throw platform::AppError("\"" + path + "\" states a time step of " + shortNumber(step) +
                                     " s, not the " + shortNumber(*timeStep) + " s given");
    } else if (timeStep) {
        step = *timeStep;
    } else {
        throw platform::AppError("\"" + path + "\" does not state its time step: give it (s)");
    }
    std::vector<double> samples = record.samples;
    for (double& x : samples)
        x *= perSample;
    MatchedFile matched;
    // The maker gets the samples in g but unscaled, because the scale factor is part of its
    // answer. The move has to wait until after this call, as it empties `samples`.
    matched.record = matchRecord(samples, step, asked);
    matched.scaledSource = std::move(samples);
    for (double& x : matched.scaledSource)
        x *= matched.record.scaleFactor;
    // Just the file name goes into the header, without the folder it was read from.
    const std::string source = platform::pathText(platform::pathFromText(path).filename());
    matched.text = files::madeRecordText(matchedHeader(source, asked, matched.record), step, matched.record.nanoG);
    return matched;
}

} // namespace studies
