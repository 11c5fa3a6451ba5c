#pragma once
// A record as every run reads it: in any format the program reads (or one
// sample a line, the window's GM1.TXT), scaled by the multiplier, at its own
// time step when the file states one, converted into the model's units.
#include "analysis/inputs.h"
#include "analysis/setting.h"
#include "analysis/units.h"
#include "platform/errors.h"

#include <optional>
#include <string>

namespace studies {

// Why a record that states its own time step cannot be analysed at the time
// step given, or nothing: the two must agree to a relative 1e-6.
std::optional<std::string> timeStepDisagreement(const analysis::Record& record, const analysis::Setting<double>& timeStep,
                                                const std::string& recordName);

// A record read at another time step than the user gave: a wrong value
// given, which mdof-batch answers as a wrong option (exit status 2).
class TimeStepDisagreement : public platform::AppError {
public:
    using platform::AppError::AppError;
};

struct RecordReading {
    const analysis::Setting<double>& multiplier;
    const analysis::Setting<double>& timeStep; // for a file that states none
    // A time step the user gave for this run (a box, an option, a keyword)
    // must agree with a file's own; the step of a project or of the window's
    // calculation is only for files that state none.
    bool timeStepBinds = true;
    analysis::Units units;
    bool anyFormat = true; // false: one sample a line at `timeStep`
};

// Throws AppError naming the record as `name` (its path as listed).
analysis::Record readRecord(const std::string& path, const RecordReading& reading, const std::string& name);

// A numerical routine's refusal (" 50 iterations should never happen",
// "Singular matrix.") ends a run without the window as a failure: a script
// must not take the numbers that follow it for a result.
class FailingNotifier final : public platform::Notifier {
public:
    void notify(const std::string& message) override { throw platform::AppError(message); }
};

} // namespace studies
