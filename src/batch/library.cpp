// mdof-batch --library LIB.sqlite [--merge LIB...] [--remove PATTERN]
// [--add PATH...] [--list-records FILE]: the engineer's record library,
// built from their own folders of downloads, listed and merged from shards;
// --select N: a set picked from it for a building and proved by the check.
#include "batch/output.h"
#include "batch/runs.h"
#include "files/record_library.h"
#include "platform/number_text.h"
#include "analysis/modal_solution.h"
#include "files/csv.h"
#include "files/record_list.h"
#include "platform/file_access.h"
#include "studies/library.h"
#include "studies/record_filter.h"
#include "studies/record_input.h"
#include "studies/runs.h"
#include "studies/selection.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include <algorithm>
#include <ostream>

namespace batch {

namespace {

struct LibraryOptions {
    std::string library;
    std::vector<std::string> add, merge;
    std::optional<std::string> remove, list;
    studies::LibraryAdding adding;
    // --select: the set's size and rules, where its list and check go, and
    // the building and code it is picked for.
    std::optional<int> select;
    studies::SelectionAsked asked;
    std::optional<std::string> chosenList, check;
    studies::RequestTexts request;
    std::optional<studies::RequestTexts> project;
};

// The library to read must be there: a mistyped path is said, not made into an empty library.
void refuseMissingLibrary(const std::string& path)
{
    if (!std::filesystem::exists(platform::pathFromText(path)))
        throw UsageError{"the record library \"" + path + "\" does not exist; --add records to it first"};
}

// --select's rules: each option over the project's selection block over the defaults.
void readSelection(const Arguments& arguments, LibraryOptions& options)
{
    options.request = requestTexts(arguments);
    std::optional<files::ProjectSelection> kept;
    if (options.request.project) {
        options.project = studies::projectTexts(*options.request.project, &kept);
    }
    if (kept)
        options.library = kept->library;
    if (arguments.given("--library"))
        options.library = arguments.value("--library");
    if (options.library.empty())
        throw UsageError{"--select needs --library LIB, or a project whose selection block names a library"};
    options.select = countOf("--select", arguments.value("--select"), 1, std::numeric_limits<int>::max(),
                             "a number of records");
    options.asked = studies::selectionAsked(*options.select, kept);
    if (const auto share = arguments.valueIf("--natural-share")) {
        const std::optional<double> read = studies::naturalShareOf(*share);
        if (!read)
            throw UsageError{"--natural-share: '" + *share + "' is not a share from 0 to 1 (0.67 or 2/3)"};
        options.asked.naturalShare = *read;
    }
    if (const auto limits = arguments.valueIf("--scale-limits")) {
        const std::size_t comma = limits->find(',');
        double low = 0.0, high = 0.0;
        try {
            low = platform::textToFloat(limits->substr(0, comma));
            high = comma == std::string::npos ? 0.0 : platform::textToFloat(limits->substr(comma + 1));
        } catch (const platform::AppError&) {
            low = high = 0.0;
        }
        if (!(low > 0.0 && high >= low && std::isfinite(high)))
            throw UsageError{"--scale-limits: '" + *limits + "' is not LOW,HIGH with 0 < LOW <= HIGH"};
        options.asked.scaleLimits = {low, high};
    }
    if (const auto perEvent = arguments.valueIf("--per-event"))
        options.asked.perEvent = countOf("--per-event", *perEvent, 0, std::numeric_limits<int>::max(),
                                         "a number of records (0: no limit, as in the window and the project)");
    if (const auto where = arguments.valueIf("--where"))
        options.asked.where = *where;
    try {
        if (!options.asked.where.empty())
            const studies::RecordFilter filter(options.asked.where);
    } catch (const platform::AppError& error) {
        throw UsageError{std::string(arguments.given("--where") ? "--where" : "selection.where") + ": " + error.what()};
    }
    options.chosenList = arguments.value("--list");
    options.check = arguments.valueIf("--check");
    options.request.suite = true;
}

LibraryOptions parseLibraryOptions(const Arguments& arguments)
{
    LibraryOptions options;
    if (arguments.given("--jobs"))
        options.adding.jobs = jobsOf("--jobs", arguments.value("--jobs"));
    if (arguments.mode == Mode::Select) {
        readSelection(arguments, options);
        return options;
    }
    options.library = arguments.value("--library");
    options.add = arguments.values("--add");
    options.merge = arguments.values("--merge");
    options.remove = arguments.valueIf("--remove");
    options.list = arguments.valueIf("--list-records");
    options.adding.unit = recordUnitOf(arguments);
    options.adding.artificial = arguments.given("--artificial");
    try {
        if (const auto damping = arguments.valueIf("--damping")) {
            std::vector<std::string> ratios;
            for (std::size_t at = 0; at <= damping->size();) {
                const std::size_t comma = std::min(damping->find(',', at), damping->size());
                ratios.push_back(damping->substr(at, comma - at));
                at = comma + 1;
            }
            options.adding.dampings = studies::libraryDampings(ratios, "--damping");
        }
        options.adding.timeStep.origin = "--dt";
        if (const auto timeStep = arguments.valueIf("--dt"))
            options.adding.timeStep = studies::libraryTimeStep(*timeStep, "--dt");
    } catch (const platform::AppError& error) {
        throw UsageError{error.what()};
    }
    options.adding.libraryFile = options.library;
    if (options.add.empty() && options.merge.empty() && !options.remove && !options.list)
        throw UsageError{"--library needs something to do: --add, --list-records, --remove, --merge or --select"};
    return options;
}

// The chosen set's list, and with --check the check of that list as
// mdof-batch --records LIST --check gives it (the factors are the list's
// multipliers). The set is always checked: a set that fails gives way to the
// next best, and the closest is written when none passes.
int selectSet(const LibraryOptions& options, files::RecordLibrary& library, std::ostream& out, std::ostream& err)
{
    studies::Request request;
    try {
        request = studies::resolve(options.request, options.project ? &*options.project : nullptr);
        studies::validate(request);
    } catch (const platform::AppError& error) {
        throw UsageError{error.what()};
    }
    std::vector<OutputRequest> requests{{Output::ChosenList, *options.chosenList}};
    if (options.check)
        requests.push_back({Output::Check, *options.check});
    std::vector<InputFile> inputs = inputFiles(request);
    const std::vector<InputFile> held = studies::libraryInputs("--library", options.library, library);
    inputs.insert(inputs.end(), held.begin(), held.end());
    for (const auto& clash : {findSameFile(requests), findOutputOverInput(requests, inputs)})
        if (clash)
            throw UsageError{*clash};
    const studies::ChosenSet chosen =
        studies::chooseSet(request, library, options.asked, true, options.adding.jobs);
    Outputs outputs(requests, out);
    outputs.find(Output::ChosenList)->write(chosen.list);
    if (options.check)
        outputs.find(Output::Check)->write(chosen.check->csv);
    outputs.commitAll();
    err << "mdof-batch: " << chosen.selection.records.size() << " of " << chosen.candidates
        << " records chosen, misfit " << files::csvNumber(chosen.selection.misfit) << ", "
        << chosen.setsTried << (chosen.setsTried == 1 ? " set" : " sets") << " checked\n";
    if (chosen.failing.empty())
        return 0;
    err << "mdof-batch: no set found passes the check; the closest of the " << chosen.setsTried
        << (chosen.setsTried == 1 ? " set" : " sets") << " checked, written to \"" << *options.chosenList
        << "\", fails: " << chosen.failing << "\n";
    return 1;
}

} // namespace

int runLibrary(const Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const LibraryOptions options = parseLibraryOptions(arguments);
    const bool readOnly = options.add.empty() && options.merge.empty() && !options.remove;
    if (readOnly)
        refuseMissingLibrary(options.library);
    if (options.list) {
        std::vector<InputFile> inputs{{"--library", options.library}};
        for (const std::string& path : options.add)
            inputs.push_back({"--add", path});
        for (const std::string& path : options.merge)
            inputs.push_back({"--merge", path});
        if (const auto clash = findOutputOverInput({{Output::LibraryListing, *options.list}}, inputs))
            throw UsageError{*clash};
    }
    files::RecordLibrary library(options.library, studies::libraryPeriods());
    for (const std::string& other : options.merge)
        err << "mdof-batch: " << library.merge(other) << " records merged from \"" << other << "\"\n";
    if (options.remove)
        err << "mdof-batch: " << library.remove(*options.remove) << " records removed\n";
    int status = 0;
    if (!options.add.empty()) {
        const studies::AddReport report = studies::addToLibrary(library, options.add, options.adding);
        for (const auto& [path, reason] : report.failures)
            err << "mdof-batch: not added: " << (reason.find(path) == std::string::npos ? "\"" + path + "\": " : "")
                << reason << '\n';
        err << "mdof-batch: " << report.added << " records added, " << report.unchanged << " unchanged, "
            << report.failures.size() << " not added\n";
        status = report.failures.empty() ? 0 : 1;
    }
    if (options.select)
        return selectSet(options, library, out, err);
    if (options.list) {
        Outputs listing({{Output::LibraryListing, *options.list}}, out);
        listing.find(Output::LibraryListing)->write(files::libraryCsv(library.records()));
        listing.commitAll();
    }
    return status;
}

} // namespace batch
