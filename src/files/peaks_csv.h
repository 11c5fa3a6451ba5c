#pragma once
// The peak responses and modal properties as CSV, for mdof-batch and the
// peak-response window alike: one header line, then one line per story or
// mode (1 first), every number signed and in full precision with a point.
#include "response/peaks.h"

#include <string>

namespace files {

// story,displacement,displacement_time,drift,drift_time,shear,shear_time,acceleration,acceleration_time
std::string peaksCsv(const response::StoryPeaks& peaks);
// mode,period,frequency,participation,effective_mass,effective_mass_ratio,cumulative_ratio
std::string modesCsv(const response::ModalProperties& properties);

} // namespace files
