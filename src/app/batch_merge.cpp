// mdof-batch --merge-summaries OUT IN...: chunk summaries joined into the
// summary one process writes for the whole list, once they prove to be
// every chunk of one suite, each whole.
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
        std::string whole;
        try {
            whole = files::mergeSummaries(texts, inputs);
        } catch (const files::MergeRefusal& refusal) {
            // Summaries that are not one suite's every chunk, each whole, are the
            // wrong inputs to give, not a failure of the files.
            err << "mdof-batch: " << refusal.what() << '\n';
            return 2;
        }
        Outputs merged({{Output::Merged, arguments[1]}}, out);
        merged.find(Output::Merged)->write(whole);
        merged.commitAll();
        return 0;
    } catch (const std::exception& error) {
        err << "mdof-batch: " << error.what() << '\n';
        return 1;
    }
}

} // namespace batch
