#include "response/record_measures.h"

#include "analysis/units.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

namespace response {

namespace {

// Running integrals over 100 000 steps would drift by up to ~1e-11 with plain
// sums; Neumaier's compensation keeps them within a few ulps of the exact sums.
struct CompensatedSum {
    double sum = 0.0;
    double compensation = 0.0;
    void add(double x)
    {
        const double t = sum + x;
        compensation += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
        sum = t;
    }
    double value() const { return sum + compensation; }
};

// ∫a² over the first fraction u of a step from a0 to a1, in step lengths. The
// same expression at u = 1 is the step's whole share, so a located instant
// agrees with the running total it was looked for in.
double squaredOver(double a0, double a1, double u)
{
    const double au = (1.0 - u) * a0 + u * a1;
    return u * (a0 * a0 + a0 * au + au * au) / 3.0;
}

// The fraction of a step from a0 to a1 at which ∫a² reaches `share` (in step
// lengths, 0 < share ≤ the step's whole). The integral is a nondecreasing cubic
// whose slope vanishes where a crosses zero, so Newton is kept inside a
// shrinking bracket and falls back to halving.
double fractionReaching(double a0, double a1, double share)
{
    double lo = 0.0, hi = 1.0;
    double u = std::clamp(share / squaredOver(a0, a1, 1.0), 0.0, 1.0);
    if (std::isnan(u))
        u = 0.5;
    for (int iteration = 0; iteration < 200; ++iteration) {
        const double excess = squaredOver(a0, a1, u) - share;
        if (excess == 0.0)
            return u;
        (excess < 0.0 ? lo : hi) = u;
        const double au = (1.0 - u) * a0 + u * a1;
        double next = u - excess / (au * au);
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        if (next <= lo || next >= hi) // the bracket is down to adjacent numbers
            return next;
        if (std::fabs(next - u) <= 2.0 * std::numeric_limits<double>::epsilon() * next)
            return next;
        u = next;
    }
    return u;
}

// An instant as its step (0 for the step that starts at t = 0) and the fraction
// through it: durations are differences of these, without forming large times.
struct Instant {
    std::size_t step = 0;
    double fraction = 0.0;
};

double secondsBetween(Instant from, Instant to, double timeStep)
{
    const double steps = static_cast<double>(to.step) - static_cast<double>(from.step);
    return (steps + (to.fraction - from.fraction)) * timeStep;
}

// The fraction of the step from a0 to a1 where the line reaches `level`.
double fractionAt(double a0, double a1, double level)
{
    return std::clamp((level - a0) / (a1 - a0), 0.0, 1.0);
}

// From the first to the last instant |a| ≥ threshold, a linear between samples.
// A line between two samples below the threshold stays below it, so the
// crossings lie in the steps next to the first and last samples at or above.
double bracketedSeconds(std::span<const double> a, std::size_t count, double threshold, double timeStep)
{
    std::size_t first = 1;
    while (first <= count && !(std::fabs(a[first]) >= threshold))
        ++first;
    if (first > count)
        return 0.0;
    std::size_t last = count;
    while (!(std::fabs(a[last]) >= threshold))
        --last;
    Instant start{first - 1, 0.0};
    if (first > 1)
        start = {first - 2, fractionAt(a[first - 1], a[first], std::copysign(threshold, a[first]))};
    Instant end{last - 1, 0.0};
    if (last < count)
        end.fraction = fractionAt(a[last], a[last + 1], std::copysign(threshold, a[last]));
    return secondsBetween(start, end, timeStep);
}

} // namespace

RecordMeasures recordMeasures(std::span<const double> ground, double timeStep)
{
    RecordMeasures measures;
    const std::size_t count = ground.size() > 1 ? ground.size() - 1 : 0;
    if (count == 0)
        return measures;
    const std::span<const double> a = ground;

    // Velocity in a·Δt and displacement in a·Δt², so the steps' arithmetic
    // does not depend on Δt and it enters once at the end.
    double pga = 0.0, peakV = 0.0, peakD = 0.0;
    CompensatedSum v, d, energy;
    for (std::size_t i = 1; i <= count; ++i)
        pga = std::max(pga, std::fabs(a[i]));
    for (std::size_t i = 1; i < count; ++i) {
        const double a0 = a[i], a1 = a[i + 1], slope = a1 - a0;
        const double v0 = v.value(), d0 = d.value();
        // v turns where a crosses zero: v(u) = v0 + a0 u + slope u²/2.
        if ((a0 < 0.0 && a1 > 0.0) || (a0 > 0.0 && a1 < 0.0)) {
            const double u = a0 / (a0 - a1);
            peakV = std::max(peakV, std::fabs(v0 + 0.5 * a0 * u));
        }
        // d turns where v(u) = 0; the root without cancellation first, the
        // other from the product of the roots.
        auto displacementAt = [&](double u) {
            if (u > 0.0 && u < 1.0)
                peakD = std::max(peakD, std::fabs(d0 + u * (v0 + u * (0.5 * a0 + u * slope / 6.0))));
        };
        const double half = 0.5 * slope;
        if (half == 0.0) {
            if (a0 != 0.0)
                displacementAt(-v0 / a0);
        } else {
            const double discriminant = a0 * a0 - 4.0 * half * v0;
            if (discriminant >= 0.0) {
                const double q = -0.5 * (a0 + std::copysign(std::sqrt(discriminant), a0));
                displacementAt(q / half);
                if (q != 0.0)
                    displacementAt(v0 / q);
            }
        }
        d.add(v0 + (2.0 * a0 + a1) / 6.0);
        v.add(0.5 * (a0 + a1));
        energy.add(squaredOver(a0, a1, 1.0));
        peakV = std::max(peakV, std::fabs(v.value()));
        peakD = std::max(peakD, std::fabs(d.value()));
    }
    measures.pga = pga;
    measures.pgv = peakV * timeStep;
    measures.pgd = peakD * timeStep * timeStep;
    const double total = energy.value();
    measures.squaredIntegral = total * timeStep;
    if (!(pga > 0.0 && total > 0.0))
        return measures;

    // The same running sum again, stopping in the steps where 5, 75 and 95 % are reached.
    const double shares[] = {0.05, 0.75, 0.95};
    Instant reached[3];
    int next = 0;
    CompensatedSum running;
    for (std::size_t i = 1; i < count && next < 3; ++i) {
        const double before = running.value();
        running.add(squaredOver(a[i], a[i + 1], 1.0));
        const double after = running.value();
        for (; next < 3 && after >= shares[next] * total; ++next)
            reached[next] = {i - 1, fractionReaching(a[i], a[i + 1], shares[next] * total - before)};
    }
    for (; next < 3; ++next) // only rounding of a non-finite record leaves one unreached
        reached[next] = {count - 1, 0.0};
    measures.d5_75 = secondsBetween(reached[0], reached[1], timeStep);
    measures.d5_95 = secondsBetween(reached[0], reached[2], timeStep);
    measures.effectiveDuration = bracketedSeconds(a, count, pga / 10.0, timeStep);
    return measures;
}

double ariasIntensity(const RecordMeasures& measures, double metresPerSecondSquared)
{
    return std::numbers::pi / (2.0 * analysis::kStandardGravity) * measures.squaredIntegral
           * metresPerSecondSquared * metresPerSecondSquared;
}

} // namespace response
