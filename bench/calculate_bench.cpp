// Calculate without the window, report text included, and mdof-batch as a
// whole process.
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

static void BM_Calculate(benchmark::State& state)
{
    const int stories = static_cast<int>(state.range(0));
    const int steps = static_cast<int>(state.range(1));
    workspace::CalculateInputs inputs;
    bench::buildingTexts(stories, inputs.massTexts, inputs.stiffnessTexts);
    inputs.stepsText = std::to_string(steps);
    inputs.recordPath = bench::syntheticRecord(steps);
    struct Quiet final : workspace::CalculateObserver {
        void notify(const std::string&) override {}
    } quiet;
    std::size_t bytes = 0;
    for (auto _ : state) {
        Workspace ws;
        ws.NSTORY = stories;
        bytes = workspace::calculate(ws, inputs, quiet).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["report_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Calculate)->Args({4, 1000})->Args({100, 1000})->Args({20, 20000})->Unit(benchmark::kMillisecond);

// The whole mdof-batch process, start-up included, report written to a file.
static void BM_BatchProcess(benchmark::State& state)
{
    const int stories = static_cast<int>(state.range(0));
    const int steps = static_cast<int>(state.range(1));
    std::vector<std::string> masses, stiffnesses;
    bench::buildingTexts(stories, masses, stiffnesses);
    const std::string model = "/tmp/mdof-bench-model-" + std::to_string(stories) + ".dat";
    {
        std::ofstream out(model, std::ios::binary);
        out << stories << "\r\n";
        for (const auto& m : masses)
            out << m << "\r\n";
        for (const auto& k : stiffnesses)
            out << k << "\r\n";
    }
    const std::string command = std::string(MDOF_BATCH_EXE) + " --model " + model + " --record " +
                                bench::syntheticRecord(steps) + " --steps " + std::to_string(steps) +
                                " --report /tmp/mdof-bench-report.txt";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("mdof-batch failed");
}
BENCHMARK(BM_BatchProcess)->Args({100, 1000})->Args({20, 20000})->Unit(benchmark::kMillisecond)->UseRealTime();
