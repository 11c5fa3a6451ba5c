#pragma once
// A seismic code's rules, in one place per code: its design spectrum, the
// record-set check's periods and tests with their clauses, what a selection
// holds a set's mean to, how records may be scaled to it, and how records
// are made to fit it. The code is chosen once, by the name before ':' in the
// spectrum's text; nothing else asks which code it is.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace response {

// The figures of a set of records that the codes' tests judge.
struct SetFigures {
    std::size_t records = 0; // analysed without error
    std::size_t natural = 0; // of them, recordings
    double smallestBaseShearRatio = 0.0, meanBaseShearRatio = 0.0, largestBaseShearRatio = 0.0; // to the CQC's
    double meanPga = 0.0;                   // g
    double shortestEffectiveDuration = 0.0; // s
    double firstPeriod = 0.0;               // s
    double lowestRatio = 0.0;    // the mean spectrum over the target's, lowest over the check's periods
    double worstDeviation = 0.0; // |that ratio - 1|, largest over the check's periods
};

// One test of the check: name, clause, value, limit, pass, advice (not counted in the verdict).
using AddSetTest = std::function<void(std::string name, std::string clause, double value, std::string limit,
                                      bool pass, bool advice)>;

// What a set's mean spectrum is held to over the check's periods, and its mean pga.
struct MeanLimits {
    double lowestRatio = 0.0;
    double highestRatio = std::numeric_limits<double>::infinity();
    double leastMeanPga = 0.0; // g
};

// A code's limits on each record's base shear and the set's mean, as ratios
// to the design spectrum's CQC base shear.
struct BaseShearLimits {
    double smallest = 0.0;
    double mean = 0.0;
};

using CodeParameters = std::vector<std::pair<std::string, std::variant<double, std::string>>>;

class CodeSpectrum {
public:
    virtual ~CodeSpectrum() = default;

    // The name before ':' in the spectrum's text.
    virtual std::string name() const = 0;
    // Sa(T) in g at the damping ratio, for 0 <= T <= longestPeriod().
    virtual double sa(double period, double damping) const = 0;
    virtual double longestPeriod() const { return std::numeric_limits<double>::infinity(); }
    // The values the code's tables and the text gave, by the text's own keys, at the damping.
    virtual CodeParameters parameters(double damping) const = 0;

    // The record-set check: the damping of its spectra (the structure's, or 5 %).
    virtual double checkDamping(double /*damping*/) const { return 0.05; }
    // At the periods of the modes with 90 % of the mass, or evenly in log T over checkRange().
    virtual bool checksAtModalPeriods() const { return false; }
    virtual std::pair<double, double> checkRange(double firstPeriod, double ninetyPercentPeriod) const = 0;
    virtual std::string checkRangeWords() const = 0;
    virtual void addTests(const SetFigures& figures, const AddSetTest& add) const = 0;
    virtual std::optional<BaseShearLimits> baseShearLimits() const { return std::nullopt; }

    // Picking a set from a library.
    virtual MeanLimits meanLimits() const = 0;
    virtual double naturalShare() const { return 0.0; }                     // the least share of recordings
    virtual double shortestDurationInFirstPeriods() const { return 0.0; }  // effective duration / T1

    // Scaling: the peak ground acceleration for time histories (pga=code),
    // and why a suite may not be lifted as one, where it may not.
    virtual std::optional<double> peakForTimeHistories() const { return std::nullopt; }
    virtual std::optional<std::string> suiteScalingRefusal() const { return std::nullopt; }

    // Made records: the periods they fit over, and their peak.
    virtual std::pair<double, double> fitRange() const { return {0.05, 4.0}; }
    virtual double madeRecordPeak(double damping) const { return peakForTimeHistories().value_or(sa(0.0, damping)); }
};

// Reads the KEY=VALUE list after "NAME:" into the code's spectrum; throws
// platform::AppError naming the key at fault.
using CodeReader = std::function<std::shared_ptr<const CodeSpectrum>(const std::string& list)>;

// Makes a code known by its name; the three built in are gb50011, asce7 and
// ec8. Throws platform::AppError for a name already taken.
void registerDesignCode(const std::string& name, CodeReader reader);
// The reader of a code, or nothing.
const CodeReader* designCodeReader(const std::string& name);
std::vector<std::string> designCodeNames();

// For the readers: KEY=VALUE pairs after "KIND:", each key once and only the kind's own.
std::map<std::string, std::string> keyValues(const std::string& kind, const std::string& list,
                                             const std::vector<std::string>& known);
// A key's value, a number within [low, high] (`range` says it in words).
double numberWithin(const std::map<std::string, std::string>& values, const std::string& key, double low,
                    double high, const std::string& range);
// A key's value, the index of one of `allowed`.
std::size_t choiceOf(const std::map<std::string, std::string>& values, const std::string& key,
                     const std::vector<std::string>& allowed);

} // namespace response
