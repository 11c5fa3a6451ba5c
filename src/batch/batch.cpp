#include "batch/batch.h"

#include "batch/options.h"
#include "batch/runs.h"
#include "platform/version.h"
#include "studies/record_input.h"

#include <ostream>

namespace batch {

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    try {
        const Arguments given = readArguments(arguments);
        if (given.help || given.version) {
            out << (given.help ? usage()
                               : std::string("mdof-batch ") + platform::kVersion + " (commit " + platform::kCommit + ")\n");
            out.flush();
            return out ? 0 : 1;
        }
        switch (given.mode) {
        case Mode::Run: return runSingle(parseOptions(given), out, err);
        case Mode::Suite: return runSuiteOfRecords(parseOptions(given), out, err);
        case Mode::Merge: return runMerge(given, out, err);
        case Mode::Library:
        case Mode::Select: return runLibrary(given, out, err);
        case Mode::MakeArtificial:
        case Mode::Match: return runMade(given, out, err);
        }
        return 2;
    } catch (const UsageError& error) {
        err << "mdof-batch: " << error.message << " (try --help)\n";
        return 2;
    } catch (const studies::TimeStepDisagreement& error) {
        err << "mdof-batch: " << error.what() << " (try --help)\n";
        return 2;
    } catch (const std::exception& error) {
        err << "mdof-batch: " << error.what() << '\n';
        return 1;
    }
}

} // namespace batch
