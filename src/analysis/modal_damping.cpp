#include "analysis/modal_damping.h"

#include "analysis/modal_solution.h"

#include "platform/errors.h"
#include "platform/message_quote.h"
#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace analysis {

using platform::AppError;

namespace {

std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The shortest text that reads back as the same number.
std::string shortest(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

double numberIn(const std::string& item, const std::string& origin, const std::string& what)
{
    const std::string text = trimmed(item);
    double value = 0.0;
    try {
        value = platform::textToFloat(text);
    } catch (const AppError&) {
        value = NAN;
    }
    if (!std::isfinite(value))
        throw AppError(origin + ": " + what + " " + platform::quoteForMessage(text) + " is not a number.");
    return value;
}

double ratioIn(const std::string& item, const std::string& origin, const std::string& what)
{
    const double ratio = numberIn(item, origin, what);
    if (ratio < 0.0 || !(ratio < 1.0))
        throw AppError(origin + ": " + what + " " + platform::quoteForMessage(trimmed(item)) +
                       " is not a ratio from 0 up to, but not including, 1.");
    return ratio;
}

} // namespace

RayleighCoefficients rayleighCoefficients(const RayleighAnchors& anchors)
{
    const double w1 = circularFrequency(anchors.period1);
    const double w2 = circularFrequency(anchors.period2);
    const double denominator = w2 * w2 - w1 * w1;
    return {2.0 * w1 * w2 * (anchors.ratio1 * w2 - anchors.ratio2 * w1) / denominator,
            2.0 * (anchors.ratio2 * w2 - anchors.ratio1 * w1) / denominator};
}

double rayleighRatio(const RayleighCoefficients& coefficients, double period)
{
    const double omega = circularFrequency(period);
    return coefficients.massFactor / (2.0 * omega) + coefficients.stiffnessFactor * omega / 2.0;
}

ModalDamping parseModeDamping(const std::string& text, const std::string& origin)
{
    ModalDamping damping;
    damping.kind = ModalDamping::Kind::PerMode;
    damping.origin = origin;
    if (trimmed(text).empty())
        throw AppError(origin + ": give one damping ratio per mode, mode 1 first, e.g. 0.02,0.03,0.05.");
    const std::vector<std::string> items = splitAt(text, ',');
    for (std::size_t i = 0; i < items.size(); ++i)
        damping.ratios.push_back(ratioIn(items[i], origin, "mode " + std::to_string(i + 1) + "'s ratio"));
    return damping;
}

ModalDamping parseRayleigh(const std::string& text, const std::string& origin)
{
    const std::vector<std::string> anchors = splitAt(text, ',');
    if (anchors.size() != 2)
        throw AppError(origin + ": " + platform::quoteForMessage(trimmed(text)) +
                       " is not two anchors; give PERIOD:RATIO,PERIOD:RATIO, e.g. 1.2:0.05,0.2:0.05.");
    double periods[2]{}, ratios[2]{};
    for (int a = 0; a < 2; ++a) {
        const std::vector<std::string> parts = splitAt(anchors[static_cast<std::size_t>(a)], ':');
        const std::string which = "anchor " + std::to_string(a + 1);
        if (parts.size() != 2)
            throw AppError(origin + ": " + which + " " + platform::quoteForMessage(trimmed(anchors[a])) +
                           " is not PERIOD:RATIO.");
        periods[a] = numberIn(parts[0], origin, which + "'s period");
        if (!(periods[a] > 0.0))
            throw AppError(origin + ": " + which + "'s period " + platform::quoteForMessage(trimmed(parts[0])) +
                           " is not a positive number of seconds.");
        ratios[a] = ratioIn(parts[1], origin, which + "'s ratio");
    }
    if (periods[0] == periods[1])
        throw AppError(origin + ": both anchors are at " + shortest(periods[0]) +
                       " s; a Rayleigh pair needs two different periods.");
    ModalDamping damping;
    damping.kind = ModalDamping::Kind::Rayleigh;
    damping.origin = origin;
    damping.anchors = {periods[0], ratios[0], periods[1], ratios[1]};
    // Periods far beyond any building's square their frequencies out of range.
    const RayleighCoefficients pair = rayleighCoefficients(damping.anchors);
    if (!std::isfinite(pair.massFactor) || !std::isfinite(pair.stiffnessFactor))
        throw AppError(origin + ": the anchors at " + shortest(periods[0]) + " s and " + shortest(periods[1]) +
                       " s give no Rayleigh pair a number can hold; anchor it at periods near the building's.");
    return damping;
}

std::string modalDampingText(const ModalDamping& damping)
{
    std::string text;
    if (damping.kind == ModalDamping::Kind::PerMode) {
        for (const double ratio : damping.ratios)
            text += (text.empty() ? "" : ",") + shortest(ratio);
    } else if (damping.kind == ModalDamping::Kind::Rayleigh) {
        const RayleighAnchors& a = damping.anchors;
        text = shortest(a.period1) + ":" + shortest(a.ratio1) + "," + shortest(a.period2) +
               ":" + shortest(a.ratio2);
    }
    return text;
}

std::vector<double> modeDampingRatios(const ModalDamping& damping, double uniform, const std::vector<double>& periods)
{
    std::vector<double> ratios(periods.size(), 0.0);
    const std::size_t modes = periods.empty() ? 0 : periods.size() - 1;
    if (damping.kind == ModalDamping::Kind::PerMode && damping.ratios.size() > modes)
        throw AppError((damping.origin.empty() ? "" : damping.origin + ": ") + "The damping " +
                       modalDampingText(damping) + " gives " + std::to_string(damping.ratios.size()) +
                       " ratios for a building of " + std::to_string(modes) +
                       " modes; give one per mode at most (the last is repeated for the modes after it).");
    const RayleighCoefficients pair =
        damping.kind == ModalDamping::Kind::Rayleigh ? rayleighCoefficients(damping.anchors) : RayleighCoefficients{};
    for (std::size_t k = 1; k < periods.size(); ++k) {
        switch (damping.kind) {
        case ModalDamping::Kind::Uniform:
            ratios[k] = uniform;
            break;
        case ModalDamping::Kind::PerMode:
            ratios[k] = damping.ratios[std::min(k, damping.ratios.size()) - 1];
            break;
        case ModalDamping::Kind::Rayleigh:
            ratios[k] = rayleighRatio(pair, periods[k]);
            if (ratios[k] < 0.0 || !(ratios[k] < 1.0))
                throw AppError((damping.origin.empty() ? "" : damping.origin + ": ") + "The Rayleigh damping " +
                               modalDampingText(damping) + " gives mode " +
                               std::to_string(k) + " (period " + shortest(periods[k]) + " s) the ratio " +
                               shortest(ratios[k]) +
                               ", outside 0 up to, but not including, 1; anchor the pair nearer the building's "
                               "periods.");
            break;
        }
    }
    return ratios;
}

} // namespace analysis
