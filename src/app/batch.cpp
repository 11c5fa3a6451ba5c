#include "app/batch.h"

#include "app/batch_options.h"
#include "app/batch_runs.h"
#include "platform/version.h"
#include "files/csv.h"

#include <cmath>
#include <ostream>

namespace batch {

files::ModelTexts readModelTexts(const Options& options, platform::TextLines& file)
{
    if (!options.model)
        return options.projectModel ? *options.projectModel : files::defaultModel();
    file.loadFromFile(*options.model);
    return files::parseModelFile(file.lines, *options.model);
}

analysis::Model readModelValues(const files::ModelTexts& texts)
{
    analysis::Model model = analysis::readModel(texts.masses, texts.stiffnesses, texts.storyCount);
    if (!texts.heights.empty())
        analysis::readHeights(model, texts.heights);
    return model;
}

std::optional<std::string> timeStepDisagreement(const analysis::Record& record, const std::string& timeStepText,
                                                bool timeStepGiven, const std::string& recordName)
{
    if (!record.timeStepFromFile || !timeStepGiven)
        return std::nullopt;
    const double given = analysis::parseBox(timeStepText, "--dt");
    if (std::fabs(given - record.timeStep) <= 1e-6 * std::fabs(record.timeStep))
        return std::nullopt;
    return "--dt " + timeStepText + " disagrees with the time step " + files::csvNumber(record.timeStep) +
           " s that \"" + recordName + "\" states";
}

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (!arguments.empty() && arguments[0] == "--merge-summaries")
        return runMerge(arguments, out, err);
    try {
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
    } catch (const std::exception& error) {
        err << "mdof-batch: " << error.what() << '\n';
        return 1;
    }
}

} // namespace batch
