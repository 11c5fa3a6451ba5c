// The response spectrum the spectrum window computes on opening: 200 periods
// of a 4,000-sample record, on one thread and on every core; and the same on a
// record sampled twice as coarsely, where more periods are short against the
// step and more of the peaks lie between samples.
#include "response/spectrum.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A broadband synthetic record in mm/s², samples[1..count] like a Record.
std::vector<double> syntheticRecord(int count, double timeStep = 0.01)
{
    std::vector<double> samples(static_cast<std::size_t>(count) + 1, 0.0);
    for (int i = 1; i <= count; ++i) {
        const double t = (i - 1) * timeStep;
        samples[i] = 3000.0 * std::exp(-0.1 * t) * (std::sin(7.1 * t) + 0.6 * std::sin(19.3 * t) + 0.3 * std::sin(2.3 * t));
    }
    return samples;
}

} // namespace

static void BM_ResponseSpectrum(benchmark::State& state)
{
    const std::vector<double> record = syntheticRecord(4000);
    const std::vector<double> periods = response::defaultPeriods();
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto points = response::responseSpectrum(record, 0.01, 0.05, periods, threads);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["periods"] = static_cast<double>(periods.size());
}
// 1: one core (the target is under 10 ms); 0: every core there is.
BENCHMARK(BM_ResponseSpectrum)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ResponseSpectrumCoarseStep(benchmark::State& state)
{
    const std::vector<double> record = syntheticRecord(4000, 0.02);
    const std::vector<double> periods = response::defaultPeriods();
    for (auto _ : state) {
        auto points = response::responseSpectrum(record, 0.02, 0.05, periods, 1);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["periods"] = static_cast<double>(periods.size());
}
BENCHMARK(BM_ResponseSpectrumCoarseStep)->Unit(benchmark::kMillisecond)->UseRealTime();
