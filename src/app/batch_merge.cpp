// mdof-batch --merge-summaries OUT IN...: chunk summaries joined into the
// summary one process writes for the whole list.
#include "app/batch_output.h"
#include "app/batch_runs.h"
#include "files/suite_summary.h"
#include "platform/text_lines.h"

#include <ostream>

namespace batch {

int runMerge(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() < 3) {
        err << "mdof-batch: --merge-summaries needs the merged file and at least one summary (try --help)\n";
        return 2;
    }
    const std::vector<std::string> inputs(arguments.begin() + 2, arguments.end());
    std::vector<InputFile> inputFiles;
    for (const std::string& input : inputs)
        inputFiles.push_back({"--merge-summaries", input});
    if (const auto clash = findOutputOverInput({{Output::Merged, arguments[1]}}, inputFiles)) {
        err << "mdof-batch: " << *clash << " (try --help)\n";
        return 2;
    }
    try {
        std::vector<std::string> texts;
        for (const std::string& input : inputs)
            texts.push_back(platform::TextLines::readBytes(input));
        Outputs merged({{Output::Merged, arguments[1]}}, out);
        merged.find(Output::Merged)->write(files::mergeSummaries(texts, inputs));
        merged.commitAll();
        return 0;
    } catch (const std::exception& error) {
        err << "mdof-batch: " << error.what() << '\n';
        return 1;
    }
}

} // namespace batch
