// mdof-batch --library LIB.sqlite [--merge LIB...] [--remove PATTERN]
// [--add PATH...] [--list-records FILE]: the engineer's record library,
// built from their own folders of downloads, listed and merged from shards.
#include "app/batch_output.h"
#include "app/batch_runs.h"
#include "files/record_library.h"
#include "platform/number_text.h"
#include "studies/library.h"

#include <algorithm>
#include <ostream>

namespace batch {

namespace {

struct LibraryOptions {
    std::string library;
    std::vector<std::string> add, merge;
    std::optional<std::string> remove, list;
    studies::LibraryAdding adding;
};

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
        } else if (name == "--damping")
            options.adding.dampings = dampingList(value(i));
        else if (name == "--artificial")
            options.adding.artificial = true;
        else if (name == "--jobs") {
            const std::string& jobs = value(i);
            try {
                options.adding.jobs = platform::textToInt(jobs);
            } catch (const platform::AppError&) {
                options.adding.jobs = 0;
            }
            if (options.adding.jobs < 1)
                throw UsageError{"--jobs: '" + jobs + "' is not a number of threads (1 or more)"};
        } else
            throw UsageError{"'" + name + "' does not go with --library (its options: --add, --list-records, "
                             "--remove, --merge, --dt, --record-unit, --damping, --artificial, --jobs)"};
    }
    if (options.library.empty())
        throw UsageError{"--library needs the library's file"};
    options.adding.libraryFile = options.library;
    if (options.add.empty() && options.merge.empty() && !options.remove && !options.list)
        throw UsageError{"--library needs something to do: --add, --list-records, --remove or --merge"};
    if (!timeStep.empty()) {
        options.adding.timeStep = analysis::readNumber(timeStep, "--dt");
        if (!options.adding.timeStep.refusal.empty() || !(options.adding.timeStep.get() > 0.0))
            throw UsageError{"--dt: '" + timeStep + "' is not a positive time step in seconds"};
    }
    return options;
}

} // namespace

int runLibrary(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    LibraryOptions options;
    try {
        options = parseLibraryOptions(arguments);
    } catch (const UsageError& error) {
        err << "mdof-batch: " << error.message << " (try --help)\n";
        return 2;
    }
    try {
        files::RecordLibrary library(options.library, studies::libraryPeriods());
        for (const std::string& other : options.merge)
            err << "mdof-batch: " << library.merge(other) << " records merged from \"" << other << "\"\n";
        if (options.remove)
            err << "mdof-batch: " << library.remove(*options.remove) << " records removed\n";
        int status = 0;
        if (!options.add.empty()) {
            const studies::AddReport report = studies::addToLibrary(library, options.add, options.adding);
            for (const auto& [path, reason] : report.failures)
                err << "mdof-batch: not added: " << reason << '\n';
            err << "mdof-batch: " << report.added << " records added, " << report.unchanged << " unchanged, "
                << report.failures.size() << " not added\n";
            status = report.failures.empty() ? 0 : 1;
        }
        if (options.list) {
            Outputs listing({{Output::Summary, *options.list}}, out);
            listing.find(Output::Summary)->write(files::libraryCsv(library.records()));
            listing.commitAll();
        }
        return status;
    } catch (const std::exception& error) {
        err << "mdof-batch: " << error.what() << '\n';
        return 1;
    }
}

} // namespace batch
