// mdof-batch --merge-summaries OUT IN...: chunk summaries joined into the
// summary one process writes for the whole list, once they prove to be
// every chunk of one suite, each whole.
#include "batch/output.h"
#include "batch/runs.h"
#include "files/suite_summary.h"
#include "platform/text_lines.h"

#include <ostream>

namespace batch {

int runMerge(const Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& files = arguments.values("--merge-summaries");
    const std::vector<std::string> inputs(files.begin() + 1, files.end());
    std::vector<InputFile> inputFiles;
    for (const std::string& input : inputs)
        inputFiles.push_back({"--merge-summaries", input});
    const std::vector<OutputRequest> merged{{Output::Merged, files[0]}};
    if (const auto clash = findOutputOverInput(merged, inputFiles))
        throw UsageError{*clash};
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
    Outputs output(merged, out);
    output.find(Output::Merged)->write(whole);
    output.commitAll();
    return 0;
}

} // namespace batch
