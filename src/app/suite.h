#pragma once
// mdof-batch's suites: many ground-motion records through one model, each
// record on its own, on several threads. The model is solved once; every
// record only steps the modes and tracks its peaks, so a suite costs little
// more than reading its records.
#include "analysis/inputs.h"
#include "analysis/modal_solution.h"
#include "response/peaks.h"

#include <optional>
#include <string>
#include <vector>

namespace batch {

// One line of a record list, or one --record.
struct SuiteEntry {
    std::string listed;                    // the path as the list gives it: the summary's name for it
    std::string path;                      // where it is read from
    std::optional<std::string> multiplier; // the record's own multiplier, instead of --multiplier
};

// A record list: one record path a line, relative paths taken from the
// list's folder, optionally followed by the record's multiplier after a comma
// or white space; '#' starts a comment, blank lines are skipped. With a comma
// the multiplier follows the last comma; without one, the last word is the
// multiplier when it reads as a number, so a path may hold spaces.
std::vector<SuiteEntry> readRecordList(const std::string& listPath);

// Chunk `index` (1..count) of `count` nearly equal runs of the entries, in
// list order, so that chunks 1..count joined give the whole list back.
std::vector<SuiteEntry> chunkOf(const std::vector<SuiteEntry>& entries, int index, int count);

// The same model, damping and options for every record of the suite.
struct SuiteSettings {
    analysis::Model model;
    analysis::ModalSolution solution;
    double damping = 0.0;
    std::optional<int> steps;          // every record's step count, or each record's own length
    std::string multiplierText;        // for records without their own
    std::string timeStepText;          // for records that do not state their time step
    bool timeStepGiven = false;        // then a record that states its own must agree
};

// One record's result: its peaks at its own multiplier, or why it failed.
struct RecordOutcome {
    int samples = 0;
    double timeStep = 0.0;
    double peakGroundAcceleration = 0.0; // max |scaled sample|
    response::StoryPeaks peaks;
    std::string error;                   // empty on success
    bool recordRead = false;             // samples and timeStep are known
};

// Runs every entry on up to `jobs` threads. The outcomes are in the entries'
// order whatever the number of threads, and each is computed the same way on
// any thread, so the results do not depend on `jobs`.
std::vector<RecordOutcome> runSuite(const SuiteSettings& settings, const std::vector<SuiteEntry>& entries, int jobs);

// A file name in the output folder for each entry: the record's stem and
// `suffix`, with "-2", "-3", ... added to later records whose stem repeats.
std::vector<std::string> outputNames(const std::vector<SuiteEntry>& entries, const std::string& suffix);

} // namespace batch
