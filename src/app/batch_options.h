#pragma once
// mdof-batch's command line: every option declared once, in one table that
// gives its value, its help text and whether it belongs to a single run or
// to a suite; the parser, the exclusions and --help are all made from it.
#include "analysis/inputs.h"
#include "analysis/units.h"
#include "files/model_file.h"
#include "response/design_spectrum.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace batch {

// The files a run can write.
enum class Output { Report, Results, History, Csv, Peaks, Modes, Spectrum, Rsa, Summary, Check, Merged };

// The option that names the output ("--report", ...).
const char* optionName(Output output);

// A wrong option or option value: exit status 2.
struct UsageError {
    std::string message;
};

// --scale-to: what each record is scaled to, by one factor.
struct ScaleTarget {
    enum class Kind { PeakGroundAcceleration, DesignSpectrum } kind = Kind::PeakGroundAcceleration;
    std::optional<double> pga;                         // g; none: the code's table value (pga=code)
    std::optional<std::pair<double, double>> periods;  // s; none: the code's check range
};

struct Options {
    std::optional<std::string> model;
    std::vector<std::string> records; // every --record, in the order given
    std::optional<std::string> recordList;
    std::string multiplier;
    std::string damping;
    std::string timeStep;
    bool timeStepGiven = false;
    std::string steps;
    bool stepsGiven = false;
    // Damping, step count and time step as read from the texts above; a record
    // that states its own time step replaces the time step.
    analysis::AnalysisSettings settings;
    std::map<Output, std::string> outputs; // the files named on the command line
    std::optional<int> story;
    std::optional<std::vector<double>> periods;
    std::optional<std::vector<double>> scales;
    std::optional<std::string> outDir;
    int jobs = 0; // 0: every core
    std::optional<std::pair<int, int>> chunk; // (k, m): the k-th of m chunks
    // Declared units; undeclared, every number is in the record's unit times the multiplier.
    analysis::Units units;
    std::optional<std::string> project;         // --project FILE
    std::optional<files::ModelTexts> projectModel; // the project's stories, unless --model is given
    std::optional<response::DesignSpectrum> design; // --design-spectrum, at --damping
    std::optional<ScaleTarget> scaleTo;
    bool help = false;
    bool version = false;

    // Many records through one model: --records, --record more than once, or --summary.
    bool suite() const;
    // The one record of a single run (the window's GM1.TXT unless --record names one).
    std::string record() const;
    const std::string* output(Output output) const;
};

// Throws UsageError for an unknown option, a missing or wrong value, or
// options that do not go together.
Options parseOptions(const std::vector<std::string>& arguments);

// The --help text.
std::string usage();

} // namespace batch
