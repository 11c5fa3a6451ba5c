// Peak story responses of a completed calculation: every step of every mode
// stepped again and superposed onto every story. Targets: 20 stories with
// 20,000 steps under 20 ms, 100 stories with 20,000 steps under 100 ms.
#include "bench_support.h"
#include "files/record_file.h"

#include "analysis/gravity.h"
#include "response/peaks.h"

#include <benchmark/benchmark.h>

namespace {

analysis::Calculation benchCalculation(int stories, int steps)
{
    std::vector<std::string> masses, stiffnesses;
    bench::buildingTexts(stories, masses, stiffnesses);
    struct Quiet final : platform::Notifier {
        void notify(const std::string&) override {}
    } quiet;
    analysis::Calculation calculation;
    calculation.model = analysis::readModel(masses, stiffnesses, stories);
    calculation.record = files::loadRecord(bench::syntheticRecord(steps), analysis::readNumber("1", "multiplier"), analysis::readNumber("0.01", "time step"));
    calculation.settings = analysis::readSettings("0.05", std::to_string(steps), "0.01");
    calculation.solution = analysis::solveModes(calculation.model, quiet);
    return calculation;
}

} // namespace

static void BM_StoryPeaks(benchmark::State& state)
{
    const analysis::Calculation calculation =
        benchCalculation(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        response::StoryPeaks peaks = response::storyPeaks(calculation);
        benchmark::DoNotOptimize(peaks.stories.data());
    }
}
BENCHMARK(BM_StoryPeaks)->Args({20, 20000})->Args({100, 20000})->Unit(benchmark::kMillisecond);

// The same building with 3 m stories: alone (third argument 0), and as
// modelled (1), the stories carrying g times their masses with P-Delta and
// Rayleigh damping anchored at the first and fifth periods. Each mode's ratio
// is worked out once before the steps, so the two should cost the same;
// compare them in one run.
static void BM_StoryPeaksWithHeights(benchmark::State& state)
{
    analysis::Calculation calculation =
        benchCalculation(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    calculation.model.height.assign(calculation.model.mass.size(), 3.0);
    if (state.range(2) != 0) {
        analysis::applyGravity(calculation.model, analysis::floorWeights(calculation.model, 9.81), true);
        struct Quiet final : platform::Notifier {
            void notify(const std::string&) override {}
        } quiet;
        calculation.solution = analysis::solveModes(calculation.model, quiet);
        const std::vector<double>& periods = calculation.solution.shapes.periods;
        calculation.settings.modal = analysis::parseRayleigh(
            std::to_string(periods[1]) + ":0.05," + std::to_string(periods[5]) + ":0.05", "--rayleigh");
    }
    for (auto _ : state) {
        response::StoryPeaks peaks = response::storyPeaks(calculation);
        benchmark::DoNotOptimize(peaks.stories.data());
    }
}
BENCHMARK(BM_StoryPeaksWithHeights)
    ->ArgNames({"stories", "steps", "modelled"})
    ->Args({20, 20000, 0})
    ->Args({20, 20000, 1})
    ->Args({100, 20000, 0})
    ->Args({100, 20000, 1})
    ->Unit(benchmark::kMillisecond);

static void BM_ModalProperties(benchmark::State& state)
{
    const analysis::Calculation calculation = benchCalculation(static_cast<int>(state.range(0)), 10);
    for (auto _ : state) {
        response::ModalProperties properties = response::modalProperties(calculation);
        benchmark::DoNotOptimize(properties.modes.data());
    }
}
BENCHMARK(BM_ModalProperties)->Arg(100)->Unit(benchmark::kMicrosecond);
