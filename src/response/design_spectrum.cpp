#include "response/design_spectrum.h"

#include "platform/errors.h"
#include "platform/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace response {

namespace {

using platform::AppError;

// GB 50011 Table 5.1.4-1: intensities 6, 7, 7 (0.15g), 8, 8 (0.30g), 9.
constexpr std::array<const char*, 6> kIntensities = {"6", "7", "7.5", "8", "8.5", "9"};
constexpr std::array<double, 6> kAlphaMaxFrequent = {0.04, 0.08, 0.12, 0.16, 0.24, 0.32};
constexpr std::array<double, 6> kAlphaMaxRare = {0.28, 0.50, 0.72, 0.90, 1.20, 1.40};
// Table 5.1.2-2: peak accelerations for time-history analysis, cm/s².
constexpr std::array<double, 6> kPeakFrequent = {18, 35, 55, 70, 110, 140};
constexpr std::array<double, 6> kPeakRare = {125, 220, 310, 400, 510, 620};
// Table 5.1.4-2: characteristic period (s) by design group (rows) and site class I0, I1, II, III, IV.
constexpr std::array<const char*, 5> kSites = {"I0", "I1", "II", "III", "IV"};
constexpr double kCharacteristicPeriods[3][5] = {
    {0.20, 0.25, 0.35, 0.45, 0.65},
    {0.25, 0.30, 0.40, 0.55, 0.75},
    {0.30, 0.35, 0.45, 0.65, 0.90},
};
constexpr double kCentimetresPerG = 980.665;

// EN 1998-1 Tables 3.2 and 3.3: S, TB, TC, TD for ground types A..E.
struct Ec8Ground {
    double soil, tb, tc, td;
};
constexpr Ec8Ground kEc8Type1[5] = {
    {1.00, 0.15, 0.4, 2.0}, {1.20, 0.15, 0.5, 2.0}, {1.15, 0.20, 0.6, 2.0}, {1.35, 0.20, 0.8, 2.0}, {1.40, 0.15, 0.5, 2.0}};
constexpr Ec8Ground kEc8Type2[5] = {
    {1.00, 0.05, 0.25, 1.2}, {1.35, 0.05, 0.25, 1.2}, {1.50, 0.10, 0.25, 1.2}, {1.80, 0.10, 0.30, 1.2}, {1.60, 0.05, 0.25, 1.2}};

// KEY=VALUE pairs after "KIND:", each key once and only the kind's own.
std::map<std::string, std::string> keyValues(const std::string& kind, const std::string& list,
                                             std::initializer_list<const char*> known)
{
    std::map<std::string, std::string> values;
    std::size_t at = 0;
    while (at <= list.size() && !list.empty()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string pair = list.substr(at, comma - at);
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0)
            throw AppError("'" + pair + "' is not KEY=VALUE");
        const std::string key = pair.substr(0, equals);
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) == known.end()) {
            std::string keys;
            for (const char* k : known)
                keys += (keys.empty() ? "" : ", ") + std::string(k);
            throw AppError("the key '" + key + "' does not belong to " + kind + " (its keys: " + keys + ")");
        }
        if (!values.emplace(key, pair.substr(equals + 1)).second)
            throw AppError("the key '" + key + "' is given twice");
        at = comma + 1;
    }
    return values;
}

double positive(const std::map<std::string, std::string>& values, const char* key)
{
    const auto found = values.find(key);
    if (found == values.end())
        throw AppError("the key '" + std::string(key) + "' is missing");
    double value = 0.0;
    try {
        value = platform::textToFloat(found->second);
    } catch (const AppError&) {
        throw AppError("'" + found->second + "' is not a number (" + key + ")");
    }
    if (!(value > 0.0) || !std::isfinite(value))
        throw AppError(std::string(key) + " must be a positive number, not '" + found->second + "'");
    return value;
}

template <std::size_t Size>
std::size_t choice(const std::map<std::string, std::string>& values, const char* key,
                   const std::array<const char*, Size>& allowed)
{
    const auto found = values.find(key);
    if (found == values.end())
        throw AppError("the key '" + std::string(key) + "' is missing");
    for (std::size_t i = 0; i < Size; ++i)
        if (found->second == allowed[i])
            return i;
    std::string list;
    for (const char* value : allowed)
        list += (list.empty() ? "" : ", ") + std::string(value);
    throw AppError(std::string(key) + " '" + found->second + "' is not one of " + list);
}

// A parameter given directly must lie where the code's own values do: a
// value far outside them is a slip (a unit, a decimal point), not a site.
double within(const std::map<std::string, std::string>& values, const char* key, double low, double high,
              const std::string& range)
{
    const double value = positive(values, key);
    if (value < low || value > high)
        throw AppError(std::string(key) + " '" + values.at(key) + "' lies outside " + range);
    return value;
}

} // namespace

Gb50011Damping gb50011Damping(double damping)
{
    const double z = damping;
    return {0.9 + (0.05 - z) / (0.3 + 6.0 * z), std::max(0.0, 0.02 + (0.05 - z) / (4.0 + 32.0 * z)),
            std::max(0.55, 1.0 + (0.05 - z) / (0.08 + 1.6 * z))};
}

std::optional<double> DesignSpectrum::sa(double period) const
{
    const double T = period;
    if (!(T >= 0.0) || T > longestPeriod())
        return std::nullopt;
    switch (code) {
    case DesignCode::Gb50011: {
        const auto [gamma, eta1, eta2] = gb50011Damping(damping);
        const double tg = characteristicPeriod;
        if (T < 0.1)
            return (0.45 + 10.0 * (eta2 - 0.45) * T) * alphaMax;
        if (T <= tg)
            return eta2 * alphaMax;
        if (T <= 5.0 * tg)
            return std::pow(tg / T, gamma) * eta2 * alphaMax;
        return (eta2 * std::pow(0.2, gamma) - eta1 * (T - 5.0 * tg)) * alphaMax;
    }
    case DesignCode::Asce7: {
        const double ts = sd1 / sds, t0 = 0.2 * ts;
        if (T < t0)
            return sds * (0.4 + 0.6 * T / t0);
        if (T <= ts)
            return sds;
        if (T <= longPeriod)
            return sd1 / T;
        return sd1 * longPeriod / (T * T);
    }
    case DesignCode::Ec8: {
        const double eta = std::max(0.55, std::sqrt(10.0 / (5.0 + 100.0 * damping)));
        if (T <= tb)
            return ag * soil * (1.0 + T / tb * (eta * 2.5 - 1.0));
        if (T <= tc)
            return ag * soil * eta * 2.5;
        if (T <= td)
            return ag * soil * eta * 2.5 * tc / T;
        return ag * soil * eta * 2.5 * tc * td / (T * T);
    }
    }
    return std::nullopt;
}

double DesignSpectrum::longestPeriod() const
{
    switch (code) {
    case DesignCode::Gb50011: return 6.0;
    case DesignCode::Ec8: return 4.0;
    case DesignCode::Asce7: break;
    }
    return std::numeric_limits<double>::infinity();
}

DesignSpectrum parseDesignSpectrum(const std::string& text, double damping)
{
    DesignSpectrum spectrum;
    spectrum.text = text;
    spectrum.damping = damping;
    const std::size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    const std::string list = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    if (kind == "gb50011") {
        spectrum.code = DesignCode::Gb50011;
        const auto values = keyValues(kind, list, {"intensity", "level", "site", "group", "alpha_max", "tg"});
        if (values.count("alpha_max") || values.count("tg")) {
            for (const char* key : {"intensity", "level", "site", "group"})
                if (values.count(key))
                    throw AppError("the key '" + std::string(key) + "' does not go with alpha_max and tg");
            spectrum.alphaMax = within(values, "alpha_max", 0.04, 1.40, "0.04 to 1.40, the range of GB 50011-2010 Table 5.1.4-1");
            spectrum.characteristicPeriod =
                within(values, "tg", 0.20, 0.95,
                       "0.20 to 0.95 s, the range of GB 50011-2010 Table 5.1.4-2 (0.05 s more for rare earthquakes)");
        } else {
            const std::size_t intensity = choice(values, "intensity", kIntensities);
            const bool rare = choice(values, "level", std::array<const char*, 2>{"frequent", "rare"}) == 1;
            const std::size_t site = choice(values, "site", kSites);
            const std::size_t group = choice(values, "group", std::array<const char*, 3>{"1", "2", "3"});
            spectrum.alphaMax = rare ? kAlphaMaxRare[intensity] : kAlphaMaxFrequent[intensity];
            // Rare earthquakes: the characteristic period is 0.05 s longer.
            spectrum.characteristicPeriod = kCharacteristicPeriods[group][site] + (rare ? 0.05 : 0.0);
            spectrum.codePeakAcceleration = (rare ? kPeakRare[intensity] : kPeakFrequent[intensity]) / kCentimetresPerG;
        }
    } else if (kind == "asce7") {
        spectrum.code = DesignCode::Asce7;
        const auto values = keyValues(kind, list, {"sds", "sd1", "tl"});
        spectrum.sds = within(values, "sds", 0.0, 5.0, "0 to 5 g, beyond any mapped site of ASCE 7-22");
        spectrum.sd1 = within(values, "sd1", 0.0, 5.0, "0 to 5 g, beyond any mapped site of ASCE 7-22");
        spectrum.longPeriod = within(values, "tl", 4.0, 16.0, "4 to 16 s, the range of the TL maps of ASCE 7-22 Chapter 22");
        if (spectrum.sd1 / spectrum.sds > spectrum.longPeriod)
            throw AppError("tl must be at least TS = sd1/sds");
    } else if (kind == "ec8") {
        spectrum.code = DesignCode::Ec8;
        const auto values = keyValues(kind, list, {"ag", "ground", "type"});
        spectrum.ag = within(values, "ag", 0.0, 1.0, "0 to 1 g (γI·agR; no national zone map comes near 1 g)");
        const std::size_t ground = choice(values, "ground", std::array<const char*, 5>{"A", "B", "C", "D", "E"});
        spectrum.type = choice(values, "type", std::array<const char*, 2>{"1", "2"}) + 1;
        spectrum.ground = static_cast<char>('A' + ground);
        const Ec8Ground& g = (spectrum.type == 1 ? kEc8Type1 : kEc8Type2)[ground];
        spectrum.soil = g.soil;
        spectrum.tb = g.tb;
        spectrum.tc = g.tc;
        spectrum.td = g.td;
    } else {
        throw AppError("'" + kind + "' is not a design spectrum: gb50011, asce7 or ec8, then ':' and KEY=VALUE pairs");
    }
    if (!(damping > 0.0 && damping < 1.0))
        throw AppError("the damping ratio must lie between 0 and 1");
    return spectrum;
}

} // namespace response
