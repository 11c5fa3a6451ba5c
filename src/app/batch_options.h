#pragma once
// mdof-batch's command line: every option declared once, in one table that
// gives its value, its help text and whether it belongs to a single run or
// to a suite; the parser, the exclusions and --help are all made from it.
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
enum class Output { Report, Results, History, Csv, Peaks, Modes, Spectrum, Rsa, RecordInfo, Summary, Check, Merged };

// The option that names the output ("--report", ...).
const char* optionName(Output output);

// A wrong option or option value: exit status 2.
struct UsageError {
    std::string message;
};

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

// Throws UsageError for an unknown option, a missing or wrong value, or
// options that do not go together.
Options parseOptions(const std::vector<std::string>& arguments);

// What an argument says of P-Delta: "--p-delta" and "--p-delta=true" on,
// "--p-delta=false" off (over a project's), nothing for another argument.
// Throws UsageError for "--p-delta=" with any other value.
std::optional<bool> pDeltaSwitch(const std::string& argument);

// The --help text.
std::string usage();

} // namespace batch
