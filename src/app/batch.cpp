#include "app/batch.h"

#include "app/batch_options.h"
#include "app/batch_runs.h"
#include "platform/version.h"
#include "studies/record_input.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace batch {

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (!arguments.empty() && arguments[0] == "--merge-summaries")
        return runMerge(arguments, out, err);
    try {
        if (std::find(arguments.begin(), arguments.end(), "--library") != arguments.end())
            return runLibrary(arguments, out, err);
        for (const char* made : {"--make-artificial", "--match"})
            if (std::find(arguments.begin(), arguments.end(), made) != arguments.end())
                return runMade(arguments, out, err);
        const Options options = parseOptions(arguments);
        if (options.help || options.version) {
            out << (options.help ? usage()
                                 : std::string("mdof-batch ") + platform::kVersion + " (commit " + platform::kCommit + ")\n");
            out.flush();
            return out ? 0 : 1;
        }
        return options.suite() ? runSuiteOfRecords(options, out, err) : runSingle(options, out, err);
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
