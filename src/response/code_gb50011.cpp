// GB 50011-2010 (2016 edition): the design spectrum of §5.1.5, the time
// histories' peaks of Table 5.1.2-2, and the choice and check of records of
// §5.1.2 and its commentary.
#include "response/design_code.h"
#include "response/design_spectrum.h"

#include "platform/errors.h"

#include <array>
#include <cmath>

namespace response {

namespace {

using platform::AppError;

// Table 5.1.4-1: intensities 6, 7, 7 (0.15g), 8, 8 (0.30g), 9.
const std::vector<std::string> kIntensities = {"6", "7", "7.5", "8", "8.5", "9"};
constexpr std::array<double, 6> kAlphaMaxFrequent = {0.04, 0.08, 0.12, 0.16, 0.24, 0.32};
constexpr std::array<double, 6> kAlphaMaxRare = {0.28, 0.50, 0.72, 0.90, 1.20, 1.40};
// Table 5.1.2-2: peak accelerations for time-history analysis, cm/s².
constexpr std::array<double, 6> kPeakFrequent = {18, 35, 55, 70, 110, 140};
constexpr std::array<double, 6> kPeakRare = {125, 220, 310, 400, 510, 620};
// Table 5.1.4-2: characteristic period (s) by design group (rows) and site class I0, I1, II, III, IV.
const std::vector<std::string> kSites = {"I0", "I1", "II", "III", "IV"};
constexpr double kCharacteristicPeriods[3][5] = {
    {0.20, 0.25, 0.35, 0.45, 0.65},
    {0.25, 0.30, 0.40, 0.55, 0.75},
    {0.30, 0.35, 0.45, 0.65, 0.90},
};
constexpr double kCentimetresPerG = 980.665;
// §5.1.2: each record's base shear at least 65 % of the CQC's, the mean's at least 80 %.
constexpr BaseShearLimits kBaseShear{0.65, 0.80};

class Gb50011 final : public CodeSpectrum {
public:
    Gb50011(double alphaMax, double characteristicPeriod, std::optional<double> peak)
        : alphaMax_(alphaMax), tg_(characteristicPeriod), peak_(peak)
    {
    }

    std::string name() const override { return "gb50011"; }

    double sa(double T, double damping) const override
    {
        const auto [gamma, eta1, eta2] = gb50011Damping(damping);
        if (T < 0.1)
            return (0.45 + 10.0 * (eta2 - 0.45) * T) * alphaMax_;
        if (T <= tg_)
            return eta2 * alphaMax_;
        if (T <= 5.0 * tg_)
            return std::pow(tg_ / T, gamma) * eta2 * alphaMax_;
        return (eta2 * std::pow(0.2, gamma) - eta1 * (T - 5.0 * tg_)) * alphaMax_;
    }

    // Beyond 6 s the code asks for a special study.
    double longestPeriod() const override { return 6.0; }

    CodeParameters parameters(double damping) const override
    {
        const Gb50011Damping adjusted = gb50011Damping(damping);
        return {{"alpha_max", alphaMax_}, {"tg", tg_},          {"gamma", adjusted.gamma},
                {"eta1", adjusted.eta1},  {"eta2", adjusted.eta2}};
    }

    // The influence coefficient at the structure's own damping.
    double checkDamping(double damping) const override { return damping; }
    bool checksAtModalPeriods() const override { return true; }
    std::pair<double, double> checkRange(double firstPeriod, double ninetyPercentPeriod) const override
    {
        return {ninetyPercentPeriod, firstPeriod};
    }
    std::string checkRangeWords() const override { return "the modes with 90 % of the mass"; }

    void addTests(const SetFigures& f, const AddSetTest& add) const override
    {
        const char* const clause = "GB 50011-2010 §5.1.2";
        const char* const commentary = "GB 50011-2010 §5.1.2 commentary";
        const std::size_t n = f.records;
        add("records analysed", clause, static_cast<double>(n), "≥ 3", n >= 3, false);
        add("natural records, share of the set", clause, n ? static_cast<double>(f.natural) / n : 0.0, "≥ 2/3",
            3 * f.natural >= 2 * n && n > 0, false);
        add("smallest record base shear / CQC base shear", clause, f.smallestBaseShearRatio, "≥ 65 %",
            f.smallestBaseShearRatio >= kBaseShear.smallest, false);
        add("mean record base shear / CQC base shear", clause, f.meanBaseShearRatio, "≥ 80 %",
            f.meanBaseShearRatio >= kBaseShear.mean, false);
        add("largest record base shear / CQC base shear", commentary, f.largestBaseShearRatio, "≤ 135 % (advice)",
            f.largestBaseShearRatio <= 1.35, true);
        add("mean record base shear / CQC base shear", commentary, f.meanBaseShearRatio, "≤ 120 % (advice)",
            f.meanBaseShearRatio <= 1.20, true);
        add("mean spectrum against the design spectrum at the periods of the modes with 90 % of the mass, largest "
            "deviation",
            commentary, f.worstDeviation, "within ±20 %", f.worstDeviation <= 0.20, false);
        // From the first to the last time the record reaches 10 % of its peak, 5 to 10 times T1.
        add("shortest effective duration / T1", commentary, f.shortestEffectiveDuration / f.firstPeriod, "≥ 5",
            n > 0 && f.shortestEffectiveDuration >= 5.0 * f.firstPeriod, false);
    }
    std::optional<BaseShearLimits> baseShearLimits() const override { return kBaseShear; }

    MeanLimits meanLimits() const override { return {0.8, 1.2, 0.0}; }
    double naturalShare() const override { return 2.0 / 3.0; }
    // The commentary of §5.1.2: an effective duration of at least 5 T1.
    double shortestDurationInFirstPeriods() const override { return 5.0; }

    std::optional<double> peakForTimeHistories() const override { return peak_; }
    std::optional<std::string> suiteScalingRefusal() const override
    {
        return "lifts a suite to 90 % of an ASCE 7 or EN 1998-1 target; GB 50011 asks instead that the mean "
               "spectrum lie within ±20 % of its own";
    }

    std::pair<double, double> fitRange() const override { return {0.05, 6.0}; }

private:
    double alphaMax_;
    double tg_;
    std::optional<double> peak_; // from the tables only
};

std::shared_ptr<const CodeSpectrum> readGb50011(const std::string& list)
{
    const auto values = keyValues("gb50011", list, {"intensity", "level", "site", "group", "alpha_max", "tg"});
    if (values.count("alpha_max") || values.count("tg")) {
        for (const char* key : {"intensity", "level", "site", "group"})
            if (values.count(key))
                throw AppError("the key '" + std::string(key) + "' does not go with alpha_max and tg");
        return std::make_shared<Gb50011>(
            numberWithin(values, "alpha_max", 0.04, 1.40, "0.04 to 1.40, the range of GB 50011-2010 Table 5.1.4-1"),
            numberWithin(values, "tg", 0.20, 0.95,
                         "0.20 to 0.95 s, the range of GB 50011-2010 Table 5.1.4-2 (0.05 s more for rare earthquakes)"),
            std::nullopt);
    }
    const std::size_t intensity = choiceOf(values, "intensity", kIntensities);
    const bool rare = choiceOf(values, "level", {"frequent", "rare"}) == 1;
    const std::size_t site = choiceOf(values, "site", kSites);
    const std::size_t group = choiceOf(values, "group", {"1", "2", "3"});
    // Rare earthquakes: the characteristic period is 0.05 s longer.
    return std::make_shared<Gb50011>(rare ? kAlphaMaxRare[intensity] : kAlphaMaxFrequent[intensity],
                                     kCharacteristicPeriods[group][site] + (rare ? 0.05 : 0.0),
                                     (rare ? kPeakRare[intensity] : kPeakFrequent[intensity]) / kCentimetresPerG);
}

} // namespace

CodeReader gb50011Code()
{
    return readGb50011;
}

} // namespace response
