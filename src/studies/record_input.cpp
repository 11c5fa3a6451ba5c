/*
 * Loads a record, holds the time step its file states against the one given where that binds, and
 * converts it to the model's units last.
 */
#include "studies/record_input.h"

#include "files/csv.h"
#include "files/record_file.h"
#include "platform/message_quote.h"

#include <cmath>

namespace studies {

std::optional<std::string> timeStepDisagreement(const analysis::Record& record, const analysis::Setting<double>& timeStep,
                                                const std::string& recordName)
{
    if (!record.timeStepFromFile || !timeStep.given())
        return std::nullopt;
    const double given = timeStep.get();
    // Relative to the file's own step: at 0.01 s up to 1e-8 s passes, so 0.010000001 agrees and
    // 0.0101 does not.
    if (std::fabs(given - record.timeStep) <= 1e-6 * std::fabs(record.timeStep))
        return std::nullopt;
    return timeStep.origin + ": " + platform::quoteForMessage(timeStep.text) + " differs from the time step " +
           files::csvNumber(record.timeStep) + " s that the record \"" + recordName +
           "\" states; give that step, or none.";
}

analysis::Record readRecord(const std::string& path, const RecordReading& reading, const std::string& name)
{
    analysis::Record record = reading.anyFormat ? files::loadAnyRecord(path, reading.multiplier, reading.timeStep)
                                                : files::loadRecord(path, reading.multiplier, reading.timeStep);
    // Without timeStepBinds a disagreement goes unreported. The check needs the loaded record,
    // since only loading tells whether the file states a step.
    if (reading.timeStepBinds)
        if (const auto disagreement = timeStepDisagreement(record, reading.timeStep, name))
            throw TimeStepDisagreement(*disagreement);
    analysis::convertRecord(record, reading.units);
    return record;
}

} // namespace studies
