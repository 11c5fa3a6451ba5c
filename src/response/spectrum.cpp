#include "response/spectrum.h"

#include "numerics/step_coefficients.h"
#include "platform/errors.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>

namespace response {

namespace {

// Periods are integrated in blocks of this many oscillators that read the
// record together: their step chains are independent, so the processor
// overlaps them instead of waiting on one chain's latency, and the record is
// read once per block. Each oscillator's arithmetic is the same whatever
// block or thread it lands in, which keeps the result independent of the
// thread count.
constexpr int kBlock = 4;

// One oscillator's whole state: the step coefficients and the running peaks.
// Kept on the stack of the thread that integrates it; nothing per period is
// allocated, since touching fresh memory costs more than the steps here.
struct Oscillator {
    numerics::StepCoefficients step;
    double twoXiOmega = 0.0; // 2ζω, 1/s
    double omega2 = 0.0;     // ω², 1/s²
    double x = 0.0, v = 0.0; // relative displacement and velocity
    double peakDisplacement = 0.0;
    double peakAcceleration = 0.0; // |ẍ + a_g| = |2ζω ẋ + ω² x|
};

inline void advance(Oscillator& o, double previousLoad, double load)
{
    o.step.advance(o.x, o.v, previousLoad, load);
    o.peakDisplacement = std::max(o.peakDisplacement, std::fabs(o.x));
    o.peakAcceleration = std::max(o.peakAcceleration, std::fabs(o.twoXiOmega * o.v + o.omega2 * o.x));
}

void integrateBlock(std::span<const double> ground, int count, double timeStep, double damping,
                    const double* periods, int periodCount, SpectrumPoint* out)
{
    Oscillator block[kBlock];
    for (int j = 0; j < kBlock; ++j) {
        // Unused lanes repeat the first period so the block loop keeps its fixed width.
        const double period = periods[j < periodCount ? j : 0];
        Oscillator& o = block[j];
        o.step = numerics::modalStepCoefficients(period, damping, timeStep);
        o.twoXiOmega = 2.0 * damping * o.step.omega;
        o.omega2 = o.step.omega * o.step.omega;
    }
    // At rest at t = 0, as spectra are defined (x = 0, ẋ = 0 under a_g(0)).
    // The building's modal integration starts from ẋ = -Γ a_g(0) Δt instead;
    // with a record that starts near zero the two agree.
    for (int i = 2; i <= count; ++i) {
        const double previousLoad = ground[i - 1], load = ground[i];
        for (int j = 0; j < kBlock; ++j)
            advance(block[j], previousLoad, load);
    }
    for (int j = 0; j < periodCount; ++j) {
        Oscillator& o = block[j];
        // Free vibration after the record: the ground goes linearly to rest
        // over the first step and stays there for at least one full period,
        // enough for the largest free-vibration excursion to pass.
        const double period = periods[j];
        const int tailSteps = std::max(1, static_cast<int>(std::ceil(period / timeStep)));
        double previousLoad = count >= 1 ? ground[count] : 0.0;
        for (int s = 0; s < tailSteps; ++s) {
            advance(o, previousLoad, 0.0);
            previousLoad = 0.0;
        }
        // Pseudo-quantities with the ω the oscillator was integrated with
        // (numerics::integrationOmega, as every modal equation of the program),
        // so Sa is exactly the peak spring force per unit mass of that oscillator.
        const double omega = o.step.omega;
        out[j] = {period, o.peakDisplacement, omega * o.peakDisplacement, o.omega2 * o.peakDisplacement,
                  o.peakAcceleration};
    }
}

void integrateBlocks(std::span<const double> ground, int count, double timeStep, double damping,
                     std::span<const double> periods, std::span<SpectrumPoint> out, int firstBlock, int endBlock)
{
    const int periodCount = static_cast<int>(periods.size());
    for (int b = firstBlock; b < endBlock; ++b) {
        const int first = b * kBlock;
        integrateBlock(ground, count, timeStep, damping, periods.data() + first,
                       std::min(kBlock, periodCount - first), out.data() + first);
    }
}

} // namespace

std::vector<double> defaultPeriods(std::span<const double> extra)
{
    std::vector<double> periods;
    periods.reserve(kDefaultPeriodCount + extra.size());
    const double ratio = kLongestDefaultPeriod / kShortestDefaultPeriod;
    for (int i = 0; i < kDefaultPeriodCount; ++i)
        periods.push_back(kShortestDefaultPeriod * std::pow(ratio, static_cast<double>(i) / (kDefaultPeriodCount - 1)));
    periods.back() = kLongestDefaultPeriod; // the last power may miss 10 s by an ulp
    for (double period : extra)
        if (std::isfinite(period) && period > 0.0)
            periods.push_back(period);
    std::sort(periods.begin(), periods.end());
    periods.erase(std::unique(periods.begin(), periods.end()), periods.end());
    return periods;
}

std::vector<SpectrumPoint> responseSpectrum(std::span<const double> groundAcceleration, double timeStep,
                                            double damping, std::span<const double> periods, int threads)
{
    if (!(std::isfinite(timeStep) && timeStep > 0.0))
        throw platform::AppError("Response spectrum: the time step must be a positive number of seconds");
    if (!(damping >= 0.0 && damping < 1.0))
        throw platform::AppError("Response spectrum: the damping ratio must be at least 0 and below 1");
    for (double period : periods)
        if (!(std::isfinite(period) && period > 0.0))
            throw platform::AppError("Response spectrum: every period must be a positive number of seconds");

    const int count = groundAcceleration.empty() ? 0 : static_cast<int>(groundAcceleration.size()) - 1;
    std::vector<SpectrumPoint> points(periods.size());
    const int blocks = static_cast<int>((periods.size() + kBlock - 1) / kBlock);
    if (threads <= 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::max(1, std::min(threads, blocks));

    // Contiguous shares of blocks; this thread takes the first share itself.
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(threads));
    auto share = [&](int t) {
        try {
            integrateBlocks(groundAcceleration, count, timeStep, damping, periods, points, blocks * t / threads,
                            blocks * (t + 1) / threads);
        } catch (...) {
            failures[static_cast<std::size_t>(t)] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads) - 1);
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(share, t);
    share(0);
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return points;
}

} // namespace response
