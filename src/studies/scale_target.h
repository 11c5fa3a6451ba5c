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
    // After each record's own factor, one factor for the whole suite that lifts
    // its mean spectrum to 90 % of the target where it falls lowest over the
    // periods (ASCE 7-22 §16.2.3.2, EN 1998-1 §3.2.3.1.2(4)); never below 1.
    bool suite = false;
};

// The least share of the target a suite's mean spectrum is lifted to.
constexpr double kSuiteFloor = 0.9;

// pga=VALUE[g|gal|m/s2], pga=code, spectrum or spectrum:T1-T2, the last two
// optionally followed by ",suite". Throws AppError for any other text.
ScaleTarget parseScaleTarget(const std::string& text);

// Why the target cannot be used with this design spectrum and these units,
// named by `origin` (the option, keyword or project key it came from);
// nothing when it can.
std::optional<std::string> scaleTargetRefusal(const ScaleTarget& target, const response::DesignSpectrum* design,
                                              const analysis::Units& units, const std::string& origin);

} // namespace studies
