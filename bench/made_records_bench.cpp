// Artificial records fitted to GB 50011 (8, frequent, II, group 1, 5 %): one
// 40-s record at 0.01 s on one core, and seven on both cores; beside them,
// as the yardstick of the same run, one response spectrum of such a record
// at the 400 periods its fit is measured at.
#include "response/spectrum.h"
#include "studies/record_maker.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

studies::ArtificialAsked gbAsked(std::uint64_t seed)
{
    studies::ArtificialAsked asked;
    asked.target = response::parseDesignSpectrum("gb50011:intensity=8,level=frequent,site=II,group=1", 0.05);
    asked.duration = 40.0;
    asked.timeStep = 0.01;
    asked.envelope = studies::defaultEnvelope(asked.duration);
    asked.seed = seed;
    return asked;
}

void BM_ArtificialRecordOneCore(benchmark::State& state)
{
    const auto asked = gbAsked(1);
    int number = 0;
    for (auto _ : state) {
        const studies::MadeRecord made = studies::makeArtificial(asked, 1 + number++ % 7);
        benchmark::DoNotOptimize(made.peak);
        if (!made.fits)
            state.SkipWithError("a record missed the target");
    }
}
BENCHMARK(BM_ArtificialRecordOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SevenArtificialRecordsTwoCores(benchmark::State& state)
{
    const auto asked = gbAsked(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(studies::makeArtificialSet(asked, 7, 2).size());
}
BENCHMARK(BM_SevenArtificialRecordsTwoCores)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneSpectrumOfAnArtificialRecord(benchmark::State& state)
{
    const studies::MadeRecord made = studies::makeArtificial(gbAsked(1), 1);
    std::vector<double> ground(made.acceleration.size() + 1);
    std::copy(made.acceleration.begin(), made.acceleration.end(), ground.begin() + 1);
    const auto periods = response::periodsEvenInLog(0.05, 6.0, 400);
    for (auto _ : state)
        benchmark::DoNotOptimize(response::responseSpectrum(ground, 0.01, 0.05, periods, 1).size());
}
BENCHMARK(BM_OneSpectrumOfAnArtificialRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
