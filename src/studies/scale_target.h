#pragma once
// What every record of a run is scaled to by one factor (the analysis is
// linear): a peak ground acceleration, GB 50011's peak for time histories,
// or the design spectrum's mean over a range of periods.
#include "analysis/units.h"
#include "response/design_spectrum.h"

#include <optional>
#include <string>
#include <utility>

namespace studies {

struct ScaleTarget {
    enum class Kind { PeakGroundAcceleration, DesignSpectrum } kind = Kind::PeakGroundAcceleration;
    std::optional<double> pga;                         // g; none: the code's table value (pga=code)
    std::optional<std::pair<double, double>> periods;  // s; none: the code's check range
};

// pga=VALUE[g|gal|m/s2], pga=code, spectrum or spectrum:T1-T2. Throws
// AppError for any other text.
ScaleTarget parseScaleTarget(const std::string& text);

// Why the target cannot be used with this design spectrum and these units,
// named by `origin` (the option, keyword or project key it came from);
// nothing when it can.
std::optional<std::string> scaleTargetRefusal(const ScaleTarget& target, const response::DesignSpectrum* design,
                                              const analysis::Units& units, const std::string& origin);

} // namespace studies
