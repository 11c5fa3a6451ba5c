#include "studies/scale_target.h"
#include "response/design_code.h"

#include "files/csv.h"
#include "platform/errors.h"
#include "platform/number_text.h"

#include <cmath>
#include <string_view>

namespace studies {

// pga=VALUE[UNIT], pga=code, spectrum or spectrum:T1-T2.
ScaleTarget parseScaleTarget(const std::string& given)
{
    constexpr std::string_view kSuite = ",suite";
    const bool suite = given.size() > kSuite.size() && given.ends_with(kSuite);
    const std::string text = suite ? given.substr(0, given.size() - kSuite.size()) : given;
    if (suite && text.rfind("spectrum", 0) != 0)
        throw platform::AppError("'" + given + "': a suite factor follows spectrum scaling only (spectrum,suite or "
                                 "spectrum:T1-T2,suite)");
    ScaleTarget target;
    target.suite = suite;
    if (text == "pga=code")
        return target;
    if (text.rfind("pga=", 0) == 0) {
        std::string value = text.substr(4);
        double unit = 1.0; // g
        for (const auto& [suffix, inG] : {std::pair<const char*, double>{"gal", 0.01 / analysis::kStandardGravity},
                                          {"m/s2", 1.0 / analysis::kStandardGravity},
                                          {"g", 1.0}}) {
            const std::string ending = suffix;
            if (value.size() > ending.size() && value.compare(value.size() - ending.size(), ending.size(), ending) == 0) {
                value.resize(value.size() - ending.size());
                unit = inG;
                break;
            }
        }
        double pga = 0.0;
        try {
            pga = platform::textToFloat(value);
        } catch (const platform::AppError&) {
            pga = -1.0;
        }
        if (!(pga > 0.0) || !std::isfinite(pga))
            throw platform::AppError("'" + text + "' is not pga=VALUE with a positive value and a unit g, gal or m/s2");
        target.pga = pga * unit;
        return target;
    }
    if (text == "spectrum" || text.rfind("spectrum:", 0) == 0) {
        target.kind = ScaleTarget::Kind::DesignSpectrum;
        if (text.size() > 9) {
            const std::string range = text.substr(9);
            const std::size_t dash = range.find('-');
            double low = 0.0, high = 0.0;
            try {
                if (dash == std::string::npos)
                    throw platform::AppError("");
                low = platform::textToFloat(range.substr(0, dash));
                high = platform::textToFloat(range.substr(dash + 1));
            } catch (const platform::AppError&) {
                low = high = 0.0;
            }
            if (!(low > 0.0 && high > low && std::isfinite(high)))
                throw platform::AppError("'" + text + "' is not spectrum:T1-T2 with 0 < T1 < T2 in seconds");
            target.periods = std::make_pair(low, high);
        }
        return target;
    }
    throw platform::AppError("'" + given +
                             "' is not pga=VALUE[g|gal|m/s2], pga=code, spectrum or spectrum:T1-T2 (the last two "
                             "optionally followed by ,suite)");
}


std::optional<std::string> scaleTargetRefusal(const ScaleTarget& target, const response::DesignSpectrum* design,
                                              const analysis::Units& units, const std::string& origin)
{
    if (!units.declared())
        return origin + " needs --units and --record-unit: a target is a physical quantity";
    if (target.kind == ScaleTarget::Kind::DesignSpectrum && !design)
        return origin + " spectrum needs --design-spectrum";
    if (target.kind == ScaleTarget::Kind::PeakGroundAcceleration && !target.pga &&
        !(design && design->code->peakForTimeHistories()))
        return origin + " pga=code needs --design-spectrum gb50011 with intensity and level";
    if (target.suite && design)
        if (const std::optional<std::string> refusal = design->code->suiteScalingRefusal())
            return origin + " spectrum,suite " + *refusal;
    if (target.periods && design && target.periods->second > design->longestPeriod())
        return origin + ": the design spectrum " + design->text + " ends at " +
               files::csvNumber(design->longestPeriod()) + " s";
    return std::nullopt;
}

} // namespace studies
