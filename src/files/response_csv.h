#pragma once
// The response tables as CSV, for mdof-batch and the windows alike: one
// header line, then one line per story, mode or period, every number signed
// and in full precision with a point.
#include "response/spectrum.h"
#include "response/peaks.h"
#include "response/rsa.h"

#include <string>
#include <vector>

namespace files {

// story,displacement,displacement_time,drift,drift_time,shear,shear_time,acceleration,acceleration_time
std::string peaksCsv(const response::StoryPeaks& peaks);
// mode,period,frequency,participation,effective_mass,effective_mass_ratio,cumulative_ratio
std::string modesCsv(const response::ModalProperties& properties);
// period,sd,sv,sa,absolute_acceleration
std::string spectrumCsv(const std::vector<response::SpectrumPoint>& points);
// story,displacement_srss,displacement_cqc,drift_srss,drift_cqc,shear_srss,shear_cqc
std::string rsaCsv(const std::vector<response::StoryRsa>& stories);

} // namespace files
