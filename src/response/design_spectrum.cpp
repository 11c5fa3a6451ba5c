#include "response/design_spectrum.h"

#include "response/design_code.h"

#include "platform/errors.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

namespace response {

// The codes built in, each in a file of its own.
CodeReader gb50011Code();
CodeReader asce7Code();
CodeReader ec8Code();

namespace {

using platform::AppError;

struct Registry {
    Registry() : codes{{"gb50011", gb50011Code()}, {"asce7", asce7Code()}, {"ec8", ec8Code()}} {}
    std::mutex mutex;
    std::vector<std::pair<std::string, CodeReader>> codes;
};

Registry& registry()
{
    static Registry codes;
    return codes;
}

} // namespace

void registerDesignCode(const std::string& name, CodeReader reader)
{
    Registry& codes = registry();
    const std::lock_guard lock(codes.mutex);
    for (const auto& [known, _] : codes.codes)
        if (known == name)
            throw AppError("the design code '" + name + "' is known already");
    codes.codes.emplace_back(name, std::move(reader));
}

const CodeReader* designCodeReader(const std::string& name)
{
    Registry& codes = registry();
    const std::lock_guard lock(codes.mutex);
    for (const auto& [known, reader] : codes.codes)
        if (known == name)
            return &reader;
    return nullptr;
}

std::vector<std::string> designCodeNames()
{
    Registry& codes = registry();
    const std::lock_guard lock(codes.mutex);
    std::vector<std::string> names;
    for (const auto& entry : codes.codes)
        names.push_back(entry.first);
    return names;
}

std::map<std::string, std::string> keyValues(const std::string& kind, const std::string& list,
                                             const std::vector<std::string>& known)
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
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            std::string keys;
            for (const std::string& k : known)
                keys += (keys.empty() ? "" : ", ") + k;
            throw AppError("the key '" + key + "' does not belong to " + kind + " (its keys: " + keys + ")");
        }
        if (!values.emplace(key, pair.substr(equals + 1)).second)
            throw AppError("the key '" + key + "' is given twice");
        at = comma + 1;
    }
    return values;
}

// A parameter given directly must lie where the code's own values do: a
// value far outside them is a slip (a unit, a decimal point), not a site.
double numberWithin(const std::map<std::string, std::string>& values, const std::string& key, double low,
                    double high, const std::string& range)
{
    const auto found = values.find(key);
    if (found == values.end())
        throw AppError("the key '" + key + "' is missing");
    double value = 0.0;
    try {
        value = platform::textToFloat(found->second);
    } catch (const AppError&) {
        throw AppError("'" + found->second + "' is not a number (" + key + ")");
    }
    if (!(value > 0.0) || !std::isfinite(value))
        throw AppError(key + " must be a positive number, not '" + found->second + "'");
    if (value < low || value > high)
        throw AppError(key + " '" + found->second + "' lies outside " + range);
    return value;
}

std::size_t choiceOf(const std::map<std::string, std::string>& values, const std::string& key,
                     const std::vector<std::string>& allowed)
{
    const auto found = values.find(key);
    if (found == values.end())
        throw AppError("the key '" + key + "' is missing");
    for (std::size_t i = 0; i < allowed.size(); ++i)
        if (found->second == allowed[i])
            return i;
    std::string list;
    for (const std::string& value : allowed)
        list += (list.empty() ? "" : ", ") + value;
    throw AppError(key + " '" + found->second + "' is not one of " + list);
}

Gb50011Damping gb50011Damping(double damping)
{
    const double z = damping;
    return {0.9 + (0.05 - z) / (0.3 + 6.0 * z), std::max(0.0, 0.02 + (0.05 - z) / (4.0 + 32.0 * z)),
            std::max(0.55, 1.0 + (0.05 - z) / (0.08 + 1.6 * z))};
}

std::optional<double> DesignSpectrum::sa(double period) const
{
    if (!code || !(period >= 0.0) || period > code->longestPeriod())
        return std::nullopt;
    return code->sa(period, damping);
}

double DesignSpectrum::longestPeriod() const
{
    return code ? code->longestPeriod() : std::numeric_limits<double>::infinity();
}

std::string DesignSpectrum::codeName() const
{
    return code ? code->name() : std::string();
}

DesignSpectrum parseDesignSpectrum(const std::string& text, double damping)
{
    DesignSpectrum spectrum;
    spectrum.text = text;
    spectrum.damping = damping;
    const std::size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    const std::string list = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    const CodeReader* reader = designCodeReader(kind);
    if (!reader) {
        std::string names;
        const std::vector<std::string> known = designCodeNames();
        for (std::size_t i = 0; i < known.size(); ++i)
            names += (i == 0 ? "" : i + 1 == known.size() ? " or " : ", ") + known[i];
        throw AppError("'" + kind + "' is not a design spectrum: " + names + ", then ':' and KEY=VALUE pairs");
    }
    spectrum.code = (*reader)(list);
    if (!(damping > 0.0 && damping < 1.0))
        throw AppError("the damping ratio must lie between 0 and 1");
    return spectrum;
}

} // namespace response
