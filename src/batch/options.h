#pragma once
// The options of a calculation, a single run's or a suite's, read from the
// command line into one request; the shared readers of the other modes.
#include "batch/option_table.h"
#include "studies/request.h"
#include "studies/scale_target.h"
#include "studies/suite.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace batch {

// The files a run can write.
enum class Output {
    Report, Results, History, Csv, Peaks, Modes, Spectrum, Rsa, RecordInfo, Summary, Check, Merged,
    LibraryListing, ChosenList, Matched, Made
};

// The option that names the output ("--report", ...).
const char* optionName(Output output);

using studies::ScaleTarget;
using studies::parseScaleTarget;
using studies::chunkOf;
using studies::outputNames;
using files::SuiteEntry;
using files::RecordOutcome;

struct Options {
    // Everything the calculation needs, resolved from the options over the project's values.
    studies::Request request;
    std::map<Output, std::string> outputs; // the files named on the command line
    std::optional<int> story;
    std::optional<std::vector<double>> periods;
    std::optional<std::vector<double>> scales;
    std::optional<std::string> outDir;
    int jobs = 0; // 0: every core
    std::optional<std::pair<int, int>> chunk; // (k, m): the k-th of m chunks
    bool help = false;
    bool version = false;
    bool pDelta = false; // --p-delta

    // Many records through one model: --records, --record more than once, or --summary.
    bool suite() const;
    // The one record of a single run (the window's GM1.TXT unless --record names one).
    std::string record() const;
    const std::string* output(Output output) const;
};

// A calculation's options read into its request, over the project's values.
// Throws UsageError for a wrong value or options that do not go together.
Options parseOptions(const Arguments& arguments);

// The texts of a request the options give that every mode with a building
// or a design spectrum shares (project, model, units, damping, the modelled
// building, design spectrum, scaling), each named by its option.
studies::RequestTexts requestTexts(const Arguments& arguments);
std::optional<studies::Given> givenText(const Arguments& arguments, const char* option);
// --record-unit read; undeclared when not given.
analysis::RecordUnit recordUnitOf(const Arguments& arguments);

using studies::InputFile;
using studies::inputFiles;

} // namespace batch
