// EN 1998-1: the horizontal elastic response spectrum of §3.2.2.2 and the
// recorded or simulated accelerograms of §3.2.3.1.2.
#include "response/design_code.h"

#include <algorithm>
#include <cmath>

namespace response {

namespace {

// Tables 3.2 and 3.3: S, TB, TC, TD for ground types A..E.
struct Ground {
    double soil, tb, tc, td;
};
constexpr Ground kType1[5] = {
    {1.00, 0.15, 0.4, 2.0}, {1.20, 0.15, 0.5, 2.0}, {1.15, 0.20, 0.6, 2.0}, {1.35, 0.20, 0.8, 2.0}, {1.40, 0.15, 0.5, 2.0}};
constexpr Ground kType2[5] = {
    {1.00, 0.05, 0.25, 1.2}, {1.35, 0.05, 0.25, 1.2}, {1.50, 0.10, 0.25, 1.2}, {1.80, 0.10, 0.30, 1.2}, {1.60, 0.05, 0.25, 1.2}};

class Ec8 final : public CodeSpectrum {
public:
    Ec8(double ag, char ground, int type, const Ground& g) : ag_(ag), ground_(ground), type_(type), g_(g) {}

    std::string name() const override { return "ec8"; }

    double sa(double T, double damping) const override
    {
        const double eta = std::max(0.55, std::sqrt(10.0 / (5.0 + 100.0 * damping)));
        const double peak = ag_ * g_.soil;
        if (T <= g_.tb)
            return peak * (1.0 + T / g_.tb * (eta * 2.5 - 1.0));
        if (T <= g_.tc)
            return peak * eta * 2.5;
        if (T <= g_.td)
            return peak * eta * 2.5 * g_.tc / T;
        return peak * eta * 2.5 * g_.tc * g_.td / (T * T);
    }
    // The shape ends at 4 s.
    double longestPeriod() const override { return 4.0; }

    CodeParameters parameters(double /*damping*/) const override
    {
        return {{"ag", ag_},       {"ground", std::string(1, ground_)}, {"type", static_cast<double>(type_)},
                {"soil", g_.soil}, {"tb", g_.tb},                      {"tc", g_.tc},
                {"td", g_.td}};
    }

    std::pair<double, double> checkRange(double firstPeriod, double /*ninetyPercentPeriod*/) const override
    {
        return {0.2 * firstPeriod, 2.0 * firstPeriod};
    }
    std::string checkRangeWords() const override { return "0.2 T1 to 2 T1"; }
    void addTests(const SetFigures& f, const AddSetTest& add) const override
    {
        const char* const clause = "EN 1998-1 §3.2.3.1.2(4)";
        const std::size_t n = f.records;
        add("records analysed", clause, static_cast<double>(n), "≥ 3", n >= 3, false);
        add("mean PGA / (ag·S)", clause, f.meanPga / (ag_ * g_.soil), "≥ 1",
            n > 0 && f.meanPga >= ag_ * g_.soil * (1 - 1e-12), false);
        add("mean 5 % spectrum / 5 % elastic spectrum, lowest from 0.2 T1 to 2 T1", clause, f.lowestRatio, "≥ 90 %",
            n > 0 && f.lowestRatio >= 0.9, false);
    }

    MeanLimits meanLimits() const override { return {0.9, std::numeric_limits<double>::infinity(), ag_ * g_.soil}; }

private:
    double ag_;
    char ground_;
    int type_;
    Ground g_;
};

std::shared_ptr<const CodeSpectrum> readEc8(const std::string& list)
{
    const auto values = keyValues("ec8", list, {"ag", "ground", "type"});
    const double ag = numberWithin(values, "ag", 0.0, 1.0, "0 to 1 g (γI·agR; no national zone map comes near 1 g)");
    const std::size_t ground = choiceOf(values, "ground", {"A", "B", "C", "D", "E"});
    const int type = static_cast<int>(choiceOf(values, "type", {"1", "2"})) + 1;
    return std::make_shared<Ec8>(ag, static_cast<char>('A' + ground), type, (type == 1 ? kType1 : kType2)[ground]);
}

} // namespace

CodeReader ec8Code()
{
    return readEc8;
}

} // namespace response
