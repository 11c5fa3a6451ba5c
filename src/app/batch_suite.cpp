// mdof-batch with many records: the suite summary and each record's peaks.
#include "app/batch_output.h"
#include "app/batch_runs.h"
#include "app/record_set.h"
#include "app/suite.h"
#include "files/csv.h"
#include "files/response_csv.h"
#include "files/suite_summary.h"
#include "response/record_set_check.h"
#include "response/result_units.h"
#include "response/rsa.h"
#include "platform/file_access.h"
#include "platform/number_text.h"
#include "platform/save_file.h"

#include <filesystem>
#include <ostream>
#include <system_error>
#include <thread>

namespace batch {

namespace {

constexpr std::size_t kMostNameBytes = 255; // of one file name, on the usual file systems

// Records from the list file or from --record, the whole list.
std::vector<SuiteEntry> listEntries(const Options& options)
{
    std::vector<SuiteEntry> entries;
    if (options.recordList) {
        entries = files::readRecordList(*options.recordList);
        if (entries.empty())
            throw UsageError{"the record list \"" + *options.recordList + "\" names no record"};
    } else {
        for (const std::string& record : options.records)
            entries.push_back({record, record, std::nullopt});
    }
    return entries;
}

// What a chunk summary says of itself: its place in the list, and the list
// and every option that shapes its numbers, as numbers read back rather than
// as typed ("0.050" and "0.05" are one damping). The list's records are named
// as listed, with their own multipliers; their files are not read again here.
files::ChunkStamp chunkStamp(const Options& options, const std::vector<SuiteEntry>& list,
                             const analysis::Model& model)
{
    files::ChunkStamp stamp;
    stamp.index = options.chunk->first;
    stamp.count = options.chunk->second;
    const std::size_t n = list.size();
    const std::size_t first = n * static_cast<std::size_t>(stamp.index - 1) / static_cast<std::size_t>(stamp.count);
    stamp.firstRecord = first + 1;
    stamp.records = chunkOf(list, stamp.index, stamp.count).size();
    stamp.listRecords = n;
    if (options.scales)
        for (const double factor : *options.scales)
            stamp.scales.push_back(files::csvNumber(factor));
    std::string listed;
    for (const SuiteEntry& entry : list)
        listed += entry.listed + '\n' + (entry.multiplier ? files::csvNumber(platform::textToFloat(*entry.multiplier)) : "") + '\n';
    std::string building;
    for (int i = 1; i <= model.storyCount; ++i)
        building += files::csvNumber(model.mass[i]) + ' ' + files::csvNumber(model.stiffness[i]) +
                    (model.hasHeights() ? ' ' + files::csvNumber(model.height[i]) : std::string()) + '\n';
    stamp.columns = {options.scales.has_value(), model.hasHeights(), options.scaleTo.has_value()};
    stamp.run = {
        {"list", "fingerprint " + files::fingerprint(listed)},
        {"model", std::to_string(model.storyCount) + " stories, fingerprint " + files::fingerprint(building)},
        {"units", options.units.declared() ? analysis::unitsName(options.units.model) + ", record in " +
                                                 analysis::unitName(options.units.record)
                                           : "undeclared"},
        {"multiplier", files::csvNumber(platform::textToFloat(options.multiplier))},
        {"damping", files::csvNumber(options.settings.damping)},
        {"dt", options.timeStepGiven ? files::csvNumber(options.settings.timeStep) : "from each record"},
        {"steps", options.stepsGiven ? std::to_string(options.settings.steps) : "each record's own"},
    };
    if (options.scaleTo) {
        std::string target = options.scaleTo->kind == ScaleTarget::Kind::DesignSpectrum ? "spectrum" : "pga";
        if (options.scaleTo->pga)
            target += " " + files::csvNumber(*options.scaleTo->pga) + " g";
        if (options.scaleTo->periods)
            target += " " + files::csvNumber(options.scaleTo->periods->first) + "-" +
                      files::csvNumber(options.scaleTo->periods->second) + " s";
        stamp.run.emplace_back("scale to", target + (options.design ? " of " + options.design->text : ""));
    }
    return stamp;
}

std::filesystem::path makeOutputFolder(const std::string& folder)
{
    const std::filesystem::path path = platform::pathFromText(folder);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!std::filesystem::is_directory(path))
        throw platform::AppError("Cannot create folder \"" + folder + "\". " +
                                 (error ? error.message() : std::string("A file of that name is in the way.")));
    if (const int denied = platform::folderWritable(folder); denied != 0)
        throw platform::AppError("Cannot write into folder \"" + folder + "\". " +
                                 std::generic_category().message(denied));
    return path;
}

// The record-set check's file: each record as scaled, against the design
// spectrum's CQC result on the same building.
std::string recordSetCheck(const Options& options, const SuiteSettings& settings, const std::vector<SuiteEntry>& entries,
                           const std::vector<RecordOutcome>& outcomes, const BuildingPeriods& building)
{
    const RecordSetResult result = checkSuite(settings, entries, outcomes, building);
    return files::setCheckCsv(result.check, result.records, *options.design, settings.model.hasHeights());
}

} // namespace

int runSuiteOfRecords(const Options& options, std::ostream& out, std::ostream& err)
{
    const std::vector<SuiteEntry> list = listEntries(options);
    const std::vector<SuiteEntry> entries =
        options.chunk ? chunkOf(list, options.chunk->first, options.chunk->second) : list;
    platform::TextLines modelFile;
    const files::ModelTexts texts = readModelTexts(options, modelFile);
    SuiteSettings settings;
    settings.model = readModelValues(texts);
    settings.units = options.units;
    // A step count of a record's own length is checked with the record.
    settings.damping = options.settings.damping;
    if (options.stepsGiven)
        settings.steps = options.settings.steps;
    settings.multiplierText = options.multiplier;
    settings.timeStepText = options.timeStep;
    settings.timeStepGiven = options.timeStepGiven;

    // No output replaces an input or another output, checked before anything is computed.
    const std::string* summaryPath = options.output(Output::Summary);
    std::vector<OutputRequest> requests{{Output::Summary, summaryPath ? *summaryPath : std::string("-")}};
    if (const std::string* checkPath = options.output(Output::Check)) {
        if (options.chunk)
            throw UsageError{"--check judges a whole set of records; it does not go with --chunk"};
        requests.push_back({Output::Check, *checkPath});
        if (const auto clash = findSameFile(requests))
            throw UsageError{*clash};
    }
    std::vector<InputFile> inputs;
    if (options.model)
        inputs.push_back({"--model", *options.model});
    if (options.recordList)
        inputs.push_back({"--records", *options.recordList});
    if (options.project)
        inputs.push_back({"--project", *options.project});
    for (const SuiteEntry& entry : entries)
        inputs.push_back({"--record", entry.path});
    std::vector<std::string> peaksNames;
    if (options.outDir) {
        peaksNames = outputNames(entries, ".peaks.csv");
        for (const std::string& name : peaksNames)
            inputs.push_back({"--out-dir (its peaks file)",
                              platform::pathText(platform::pathFromText(*options.outDir) / platform::pathFromText(name))});
    }
    if (const auto clash = findOutputOverInput(requests, inputs))
        throw UsageError{*clash};
    // A peaks file whose name the file system cannot hold is found now, not after every analysis.
    for (std::size_t i = 0; i < peaksNames.size(); ++i)
        if (peaksNames[i].size() > kMostNameBytes)
            throw UsageError{"--out-dir: the peaks file of \"" + entries[i].listed + "\" would be named \"" +
                             peaksNames[i] + "\", longer than the " + std::to_string(kMostNameBytes) +
                             " bytes a file name may have; give the record a shorter name"};

    for (const std::string& name : peaksNames) {
        const std::filesystem::path peaksPath = platform::pathFromText(*options.outDir) / platform::pathFromText(name);
        std::error_code error;
        if (std::filesystem::is_directory(peaksPath, error))
            throw platform::AppError("Cannot create file \"" + platform::pathText(peaksPath) +
                                     "\". A folder of that name is in the way.");
    }

    // The output folder is made and the summary's file opened before anything is
    // computed; the folder first, so that the summary may be inside it.
    std::filesystem::path outDir;
    if (options.outDir)
        outDir = makeOutputFolder(*options.outDir);
    Outputs summary(requests, out);

    FailingNotifier notifier;
    settings.solution = analysis::solveModes(settings.model, notifier);
    // The building's periods and mass ratios decide the periods a code compares spectra over.
    const BuildingPeriods building = buildingPeriods(settings.model, settings.solution);
    settings.scaleTo = options.scaleTo;
    if (options.design)
        useDesignSpectrum(settings, *options.design, building, options.output(Output::Check) != nullptr);
    const int jobs =
        options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::vector<RecordOutcome> outcomes = runSuite(settings, entries, jobs);

    // Each record's peaks at its own multiplier, every file whole; the summary last,
    // so that a summary on disk means the suite's files are complete. A summary
    // of an earlier run into the folder goes first: stopped while the peaks
    // files are replaced, the run leaves no summary over a mix of two runs.
    if (options.outDir) {
        if (summaryPath && !streamDescriptor(*summaryPath))
            platform::withdrawFile(*summaryPath);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (outcomes[i].error.empty())
                platform::saveFileAtomically(platform::pathText(outDir / platform::pathFromText(peaksNames[i])),
                                              files::peaksCsv(outcomes[i].peaks));
    }
    const files::SummaryColumns columns{options.scales.has_value(), settings.model.hasHeights(),
                                        options.scaleTo.has_value()};
    const std::vector<double> factors = options.scales.value_or(std::vector<double>{1.0});
    std::vector<files::SummaryBlock> blocks;
    for (const double factor : factors) {
        files::SummaryBlock block{options.scales ? files::csvNumber(factor) : std::string(), {}};
        for (std::size_t i = 0; i < entries.size(); ++i)
            block.rows.push_back(
                {entries[i].listed, files::summaryFields(outcomes[i], factor, columns)});
        blocks.push_back(std::move(block));
    }
    summary.find(Output::Summary)
        ->write(options.chunk ? files::chunkSummaryCsv(chunkStamp(options, list, settings.model), blocks)
                              : files::summaryCsv(blocks, columns));
    if (OutputFile* check = summary.find(Output::Check))
        check->write(recordSetCheck(options, settings, entries, outcomes, building));
    summary.commitAll();

    int failed = 0;
    for (const RecordOutcome& outcome : outcomes)
        if (!outcome.error.empty()) {
            err << "mdof-batch: " << outcome.error << '\n';
            ++failed;
        }
    if (failed > 0)
        err << "mdof-batch: " << failed << " of " << entries.size()
            << " records failed; see the summary's error column\n";
    return failed > 0 ? 1 : 0;
}

} // namespace batch
