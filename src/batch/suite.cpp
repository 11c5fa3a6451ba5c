// mdof-batch with many records: the suite summary and each record's peaks.
#include "batch/output.h"
#include "batch/runs.h"
#include "studies/runs.h"
#include "files/csv.h"
#include "files/record_list.h"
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
    const studies::Request& request = options.request;
    std::vector<SuiteEntry> entries;
    if (request.recordList) {
        try {
            entries = files::readRecordList(*request.recordList);
        } catch (const files::RecordNotList& error) {
            throw UsageError{std::string(error.what()) + "; give it with --record, or list it in a text file"};
        }
        if (entries.empty())
            throw UsageError{"the record list \"" + *request.recordList + "\" names no record"};
    } else {
        for (const std::string& record : request.records)
            entries.push_back(files::loneRecordEntry(record)); // checkSuite says where a recorded one's class came from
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
    const studies::Request& request = options.request;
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
    stamp.columns = {options.scales.has_value(), model.hasHeights(), request.scaleTo.has_value()};
    stamp.run = {
        {"list", "fingerprint " + files::fingerprint(listed)},
        {"model", std::to_string(model.storyCount) + " stories, fingerprint " + files::fingerprint(building)},
        {"units", request.units.declared() ? analysis::unitsName(request.units.model) + ", record in " +
                                                 analysis::unitName(request.units.record)
                                           : "undeclared"},
        {"multiplier", files::csvNumber(request.multiplier.get())},
        {"damping", files::csvNumber(request.damping.get())},
        {"dt", request.timeStep.origin.empty() ? "from each record" : files::csvNumber(request.timeStep.get())},
        {"steps", request.steps.given() ? std::to_string(request.steps.get()) : "each record's own"},
    };
    // The building as modelled, where it is not one damping ratio without gravity.
    if (request.modalDamping.kind == analysis::ModalDamping::Kind::PerMode)
        stamp.run.emplace_back("mode damping", analysis::modalDampingText(request.modalDamping));
    else if (request.modalDamping.kind == analysis::ModalDamping::Kind::Rayleigh)
        stamp.run.emplace_back("rayleigh", analysis::modalDampingText(request.modalDamping));
    if (model.pDelta())
        stamp.run.emplace_back("p-delta", "on");
    if (request.scaleTo) {
        std::string target = request.scaleTo->kind == ScaleTarget::Kind::DesignSpectrum ? "spectrum" : "pga";
        if (request.scaleTo->pga)
            target += " " + files::csvNumber(*request.scaleTo->pga) + " g";
        if (request.scaleTo->periods)
            target += " " + files::csvNumber(request.scaleTo->periods->first) + "-" +
                      files::csvNumber(request.scaleTo->periods->second) + " s";
        stamp.run.emplace_back("scale to", target + (request.design ? " of " + request.design->text : ""));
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

} // namespace

int runSuiteOfRecords(const Options& options, std::ostream& out, std::ostream& err)
{
    const std::vector<SuiteEntry> list = listEntries(options);
    const std::vector<SuiteEntry> entries =
        options.chunk ? chunkOf(list, options.chunk->first, options.chunk->second) : list;
    const studies::Request& request = options.request;
    const analysis::Model model = studies::modelOf(request, studies::modelTextsOf(request));

    // No output replaces an input or another output, checked before anything is computed.
    const std::string* summaryPath = options.output(Output::Summary);
    std::vector<OutputRequest> requests{{Output::Summary, summaryPath ? *summaryPath : std::string("-")}};
    if (options.chunk && request.scaleTo && request.scaleTo->suite)
        throw UsageError{"--scale-to spectrum,suite takes one factor from the whole suite; it does not go with "
                         "--chunk"};
    if (const std::string* checkPath = options.output(Output::Check)) {
        if (options.chunk)
            throw UsageError{"--check judges a whole set of records; it does not go with --chunk"};
        requests.push_back({Output::Check, *checkPath});
        if (const auto clash = findSameFile(requests))
            throw UsageError{*clash};
    }
    std::vector<InputFile> inputs = inputFiles(request);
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

    studies::FailingNotifier notifier;
    const analysis::ModalSolution solution = analysis::solveModes(model, notifier);
    const bool check = options.output(Output::Check) != nullptr;
    std::vector<RecordOutcome> outcomes;
    std::string checkCsv;
    if (check) {
        studies::RecordSetRun run = studies::runRecordSet(request, model, solution, entries, options.jobs);
        outcomes = std::move(run.outcomes);
        checkCsv = std::move(run.csv);
    } else {
        outcomes = studies::runSuite(
            studies::suiteSettings(request, model, solution, studies::buildingPeriods(model, solution), false), entries,
            studies::threadsFor(options.jobs));
    }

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
    const files::SummaryColumns columns{options.scales.has_value(), model.hasHeights(), request.scaleTo.has_value()};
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
        ->write(options.chunk ? files::chunkSummaryCsv(chunkStamp(options, list, model), blocks)
                              : files::summaryCsv(blocks, columns));
    if (OutputFile* checkFile = summary.find(Output::Check))
        checkFile->write(checkCsv);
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
