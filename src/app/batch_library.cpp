// mdof-batch --library LIB.sqlite [--merge LIB...] [--remove PATTERN]
// [--add PATH...] [--list-records FILE]: the engineer's record library,
// built from their own folders of downloads, listed and merged from shards;
// --select N: a set picked from it for a building and proved by the check.
#include "app/batch_output.h"
#include "app/batch_runs.h"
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
    std::optional<std::string> damping, recordUnit, units;
};

// An option's whole number of 1 or more ("records", "threads").
int countOf(const std::string& option, const std::string& text, const char* things)
{
    int n = 0;
    try {
        n = platform::textToInt(text);
    } catch (const platform::AppError&) {
    }
    if (n < 1)
        throw UsageError{option + ": '" + text + "' is not a number of " + things + " (1 or more)"};
    return n;
}

double shareOf(const std::string& text)
{
    const std::optional<double> share = studies::naturalShareOf(text);
    if (!share)
        throw UsageError{"--natural-share: '" + text + "' is not a share from 0 to 1 (0.67 or 2/3)"};
    return *share;
}

std::vector<double> dampingList(const std::string& text)
{
    std::vector<double> dampings{0.05};
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        double value = -1.0;
        try {
            value = platform::textToFloat(item);
        } catch (const platform::AppError&) {
        }
        if (!(value > 0.0 && value < 1.0))
            throw UsageError{"--damping: '" + item + "' is not a damping ratio between 0 and 1"};
        if (std::find(dampings.begin(), dampings.end(), value) == dampings.end())
            dampings.push_back(value);
        at = comma + 1;
    }
    return dampings;
}

LibraryOptions parseLibraryOptions(const std::vector<std::string>& arguments)
{
    LibraryOptions options;
    std::string timeStep;
    const auto value = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= arguments.size() || arguments[i + 1].rfind("--", 0) == 0)
            throw UsageError{"option '" + arguments[i] + "' needs a value"};
        return arguments[++i];
    };
    // The values that follow an option that takes many, up to the next option.
    const auto values = [&](std::size_t& i, std::vector<std::string>& into) {
        const std::string name = arguments[i];
        while (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0)
            into.push_back(arguments[++i]);
        if (into.empty())
            throw UsageError{"option '" + name + "' needs at least one path"};
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--library")
            options.library = value(i);
        else if (name == "--add")
            values(i, options.add);
        else if (name == "--merge")
            values(i, options.merge);
        else if (name == "--remove")
            options.remove = value(i);
        else if (name == "--list-records")
            options.list = value(i);
        else if (name == "--dt")
            timeStep = value(i);
        else if (name == "--record-unit") {
            const std::string& unit = value(i);
            const auto named = analysis::recordUnitNamed(unit);
            if (!named)
                throw UsageError{"--record-unit: '" + unit + "' is not one of g, m/s2, cm/s2, mm/s2, in/s2, ft/s2"};
            options.adding.unit = *named;
            options.recordUnit = unit;
        } else if (name == "--damping")
            options.damping = value(i);
        else if (name == "--select") {
            options.asked.count = countOf(name, value(i), "records");
            options.select = options.asked.count;
        } else if (name == "--natural-share")
            options.asked.naturalShare = shareOf(value(i));
        else if (name == "--scale-limits") {
            const std::string& limits = value(i);
            const std::size_t comma = limits.find(',');
            double low = 0.0, high = 0.0;
            try {
                low = platform::textToFloat(limits.substr(0, comma));
                high = comma == std::string::npos ? 0.0 : platform::textToFloat(limits.substr(comma + 1));
            } catch (const platform::AppError&) {
                low = high = 0.0;
            }
            if (!(low > 0.0 && high >= low && std::isfinite(high)))
                throw UsageError{"--scale-limits: '" + limits + "' is not LOW,HIGH with 0 < LOW <= HIGH"};
            options.asked.scaleLimits = {low, high};
        } else if (name == "--per-event") {
            options.asked.perEvent = countOf(name, value(i), "records");
        } else if (name == "--where") {
            options.asked.where = value(i);
            try {
                const studies::RecordFilter filter(options.asked.where);
            } catch (const platform::AppError& error) {
                throw UsageError{std::string("--where: ") + error.what()};
            }
        } else if (name == "--list")
            options.chosenList = value(i);
        else if (name == "--check")
            options.check = value(i);
        else if (name == "--model")
            options.request.modelFile = studies::Given{value(i), "--model"};
        else if (name == "--units")
            options.units = value(i);
        else if (name == "--design-spectrum")
            options.request.designSpectrum = studies::Given{value(i), "--design-spectrum"};
        else if (name == "--scale-to")
            options.request.scaleTo = studies::Given{value(i), "--scale-to"};
        else if (name == "--mode-damping")
            options.request.modeDamping = studies::Given{value(i), "--mode-damping"};
        else if (name == "--rayleigh")
            options.request.rayleigh = studies::Given{value(i), "--rayleigh"};
        else if (const std::optional<bool> pDelta = pDeltaSwitch(name))
            options.request.pDelta = *pDelta;
        else if (name == "--gravity-loads")
            options.request.gravityLoadsFile = studies::Given{value(i), "--gravity-loads"};
        else if (name == "--artificial")
            options.adding.artificial = true;
        else if (name == "--jobs") {
            options.adding.jobs = countOf(name, value(i), "threads");
        } else
            throw UsageError{"'" + name + "' does not go with --library (its options: --add, --list-records, "
                             "--remove, --merge, --dt, --record-unit, --damping, --artificial, --jobs; --select "
                             "with --list, --check, --model, --units, --design-spectrum, --scale-to, "
                             "--natural-share, --scale-limits, --per-event, --where, --mode-damping, --rayleigh, "
                             "--p-delta, --gravity-loads)"};
    }
    if (options.select) {
        if (!options.add.empty() || !options.merge.empty() || options.remove)
            throw UsageError{"--select picks from the library as it is: add, remove or merge in a run of its own"};
        if (!options.chosenList)
            throw UsageError{"--select needs --list FILE for the chosen records"};
        if (options.units.has_value() != options.recordUnit.has_value())
            throw UsageError{"--units and --record-unit go together: declare both, or neither"};
        if (options.units) {
            const auto model = analysis::modelUnitsNamed(*options.units);
            if (!model)
                throw UsageError{"--units: '" + *options.units + "' is not one of t-kN-m, kg-N-m, kip-in"};
            options.request.units = analysis::Units{*model, *analysis::recordUnitNamed(*options.recordUnit)};
        }
        if (options.damping)
            options.request.damping = studies::Given{*options.damping, "--damping"};
        options.request.suite = true;
    } else {
        if (options.damping)
            options.adding.dampings = dampingList(*options.damping);
        for (const auto& [given, name] : {std::pair{options.chosenList.has_value(), "--list"},
                                          std::pair{options.check.has_value(), "--check"},
                                          std::pair{options.request.modelFile.has_value(), "--model"},
                                          std::pair{options.units.has_value(), "--units"},
                                          std::pair{options.request.designSpectrum.has_value(), "--design-spectrum"},
                                          std::pair{options.request.scaleTo.has_value(), "--scale-to"},
                                          std::pair{options.request.modeDamping.has_value(), "--mode-damping"},
                                          std::pair{options.request.rayleigh.has_value(), "--rayleigh"},
                                          std::pair{options.request.pDelta.has_value(), "--p-delta"},
                                          std::pair{options.request.gravityLoadsFile.has_value(), "--gravity-loads"},
                                          std::pair{!options.asked.where.empty(), "--where"}})
            if (given)
                throw UsageError{std::string(name) + " goes with --select"};
    }
    if (options.library.empty())
        throw UsageError{"--library needs the library's file"};
    options.adding.libraryFile = options.library;
    if (options.add.empty() && options.merge.empty() && !options.remove && !options.list && !options.select)
        throw UsageError{"--library needs something to do: --add, --list-records, --remove, --merge or --select"};
    options.adding.timeStep.origin = "--dt";
    if (!timeStep.empty()) {
        options.adding.timeStep = analysis::readNumber(timeStep, "--dt");
        if (!options.adding.timeStep.refusal.empty() || !(options.adding.timeStep.get() > 0.0))
            throw UsageError{"--dt: '" + timeStep + "' is not a positive time step in seconds"};
    }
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
        request = studies::resolve(options.request);
        studies::validate(request);
    } catch (const platform::AppError& error) {
        throw UsageError{error.what()};
    }
    std::vector<OutputRequest> requests{{Output::Summary, *options.chosenList}};
    if (options.check)
        requests.push_back({Output::Check, *options.check});
    if (const auto clash = findSameFile(requests)) {
        err << "mdof-batch: " << *clash << " (try --help)\n";
        return 2;
    }
    const studies::ChosenSet chosen =
        studies::chooseSet(request, library, options.asked, true, options.adding.jobs);
    Outputs outputs(requests, out);
    outputs.find(Output::Summary)->write(chosen.list);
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

int runLibrary(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const LibraryOptions options = parseLibraryOptions(arguments);
    if (options.select && !std::filesystem::exists(platform::pathFromText(options.library)))
        throw platform::AppError("The record library \"" + options.library + "\" does not exist; --add records to it first.");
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
        Outputs listing({{Output::Summary, *options.list}}, out);
        listing.find(Output::Summary)->write(files::libraryCsv(library.records()));
        listing.commitAll();
    }
    return status;
}

} // namespace batch
