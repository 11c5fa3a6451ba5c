#pragma once
// The three kinds of mdof-batch run, each in its own file, and what they share.
#include "analysis/inputs.h"
#include "app/batch_options.h"
#include "files/model_file.h"
#include "platform/errors.h"
#include "platform/text_lines.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace batch {

// One record through one model: the report and every other output of a
// single calculation.
int runSingle(const Options& options, std::ostream& out, std::ostream& err);
// Many records through one model: the suite summary and each record's peaks.
int runSuiteOfRecords(const Options& options, std::ostream& out, std::ostream& err);
// --merge-summaries OUT IN...: the chunk summaries of one list, in list order.
int runMerge(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// A numerical routine's refusal (" 50 iterations should never happen",
// "Singular matrix.") ends the run as a failure: a script must not take the
// numbers that follow it for a result.
class FailingNotifier final : public platform::Notifier {
public:
    void notify(const std::string& message) override { throw platform::AppError(message); }
};

// The model file read with the window's all-or-nothing rules, the project's
// stories, or the window's default model; `file` keeps the file's lines and
// encoding.
files::ModelTexts readModelTexts(const Options& options, platform::TextLines& file);

// The model's values, with its heights when the texts have them.
analysis::Model readModelValues(const files::ModelTexts& texts);

// Why a record that states its own time step cannot be analysed at the --dt
// given with --dt (timeStepGiven), or nothing: the two must agree to a relative 1e-6.
std::optional<std::string> timeStepDisagreement(const analysis::Record& record, const std::string& timeStepText,
                                                bool timeStepGiven, const std::string& recordName);

} // namespace batch
