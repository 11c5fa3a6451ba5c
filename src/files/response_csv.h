#pragma once
// The response tables as CSV, for mdof-batch and the windows alike: one
// header line, then one line per story, mode or period, every number signed
// and in full precision with a point.
#include "response/spectrum.h"
#include "response/peaks.h"
#include "response/record_set_check.h"
#include "response/result_units.h"
#include "response/rsa.h"

#include <string>
#include <vector>

namespace files {

// story,displacement,displacement_time,drift,drift_time,shear,shear_time,acceleration,acceleration_time
std::string peaksCsv(const response::StoryPeaks& peaks);
// mode,period,frequency,participation,effective_mass,effective_mass_ratio,cumulative_ratio
std::string modesCsv(const response::ModalProperties& properties);
// period,sd,sv,sa,absolute_acceleration
// With a design spectrum, the column design_sa (g) follows; it is empty
// beyond the longest period the code defines.
std::string spectrumCsv(const std::vector<response::SpectrumPoint>& points,
                        const response::DesignSpectrum* design = nullptr);
// record,samples,dt,pga,pgv,pgd,arias_intensity,d5_75,d5_95,effective_duration,duration_ratio:
// one record's measures (arias_intensity empty without declared units).
std::string recordInfoCsv(const std::string& record, int samples, double timeStep,
                          const response::ShownMeasures& measures);
// period,design_sa: the design spectrum alone.
std::string designSpectrumCsv(const std::vector<double>& periods, const response::DesignSpectrum& design);
// story,displacement_srss,displacement_cqc,drift_srss,drift_cqc,shear_srss,shear_cqc
// With the design spectrum's analysis, design_displacement_srss, ...,
// design_shear_cqc follow.
std::string rsaCsv(const std::vector<response::StoryRsa>& stories,
                   const std::vector<response::StoryRsa>* design = nullptr);

// The record-set check: a first line naming the design spectrum and the
// verdict, then four tables parted by blank lines: the records, the tests,
// the spectra at the check periods, and the design values per story.
std::string setCheckCsv(const response::SetCheck& check, const std::vector<response::SetRecord>& records,
                        const response::DesignSpectrum& design, bool withHeights);

} // namespace files
