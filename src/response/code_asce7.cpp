// ASCE 7-22: the design response spectrum of §11.4.6 (5 % damped), and the
// selection and scaling of ground motions of §16.2.
#include "response/design_code.h"

#include "platform/errors.h"

#include <algorithm>

namespace response {

namespace {

class Asce7 final : public CodeSpectrum {
public:
    Asce7(double sds, double sd1, double longPeriod) : sds_(sds), sd1_(sd1), tl_(longPeriod) {}

    std::string name() const override { return "asce7"; }

    double sa(double T, double /*damping*/) const override
    {
        const double ts = sd1_ / sds_, t0 = 0.2 * ts;
        if (T < t0)
            return sds_ * (0.4 + 0.6 * T / t0);
        if (T <= ts)
            return sds_;
        if (T <= tl_)
            return sd1_ / T;
        return sd1_ * tl_ / (T * T);
    }

    CodeParameters parameters(double /*damping*/) const override { return {{"sds", sds_}, {"sd1", sd1_}, {"tl", tl_}}; }

    std::pair<double, double> checkRange(double firstPeriod, double ninetyPercentPeriod) const override
    {
        return {std::min(0.2 * firstPeriod, ninetyPercentPeriod), 2.0 * firstPeriod};
    }
    std::string checkRangeWords() const override
    {
        return "from the lesser of 0.2 T1 and the period of 90 % of the mass to 2 T1";
    }
    void addTests(const SetFigures& f, const AddSetTest& add) const override
    {
        add("records analysed", "ASCE 7-22 §16.2.2", static_cast<double>(f.records), "≥ 11", f.records >= 11, false);
        add("mean 5 % spectrum / target spectrum, lowest over the period range", "ASCE 7-22 §16.2.3", f.lowestRatio,
            "≥ 90 %", f.records > 0 && f.lowestRatio >= 0.9, false);
    }

    MeanLimits meanLimits() const override { return {0.9}; }

private:
    double sds_, sd1_, tl_;
};

std::shared_ptr<const CodeSpectrum> readAsce7(const std::string& list)
{
    const auto values = keyValues("asce7", list, {"sds", "sd1", "tl"});
    const double sds = numberWithin(values, "sds", 0.0, 5.0, "0 to 5 g, beyond any mapped site of ASCE 7-22");
    const double sd1 = numberWithin(values, "sd1", 0.0, 5.0, "0 to 5 g, beyond any mapped site of ASCE 7-22");
    const double tl = numberWithin(values, "tl", 4.0, 16.0, "4 to 16 s, the range of the TL maps of ASCE 7-22 Chapter 22");
    if (sd1 / sds > tl)
        throw platform::AppError("tl must be at least TS = sd1/sds");
    return std::make_shared<Asce7>(sds, sd1, tl);
}

} // namespace

CodeReader asce7Code()
{
    return readAsce7;
}

} // namespace response
