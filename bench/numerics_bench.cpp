// The kernels at the story counts the program serves.
#include "bench_support.h"
#include "numerics/numerics.h"

#include <benchmark/benchmark.h>

static void BM_Jacobi(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto b = bench::shearBuildingB(n);
    std::vector<double> values(n + 1);
    numerics::Matrix vectors(n + 1, std::vector<double>(n + 1));
    platform::SilentNotifier silent;
    int rotations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto work = b;
        state.ResumeTiming();
        numerics::JACOBI(work, n, values, vectors, rotations, silent);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["rotations"] = rotations;
}
BENCHMARK(BM_Jacobi)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// The N solves of Calculate's mode-vector step: diag(sqrt m) against every eigenvector.
static void BM_SolveLinearPerMode(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto b = bench::shearBuildingB(n);
    std::vector<double> values(n + 1);
    numerics::Matrix vectors(n + 1, std::vector<double>(n + 1));
    platform::SilentNotifier silent;
    int rotations = 0;
    numerics::JACOBI(b, n, values, vectors, rotations, silent);
    numerics::Matrix scratch(n + 1, std::vector<double>(n + 1));
    std::vector<double> rhs(n + 1);
    for (auto _ : state) {
        for (int j = 1; j <= n; ++j) {
            for (auto& row : scratch)
                std::fill(row.begin(), row.end(), 0.0);
            for (int i = 1; i <= n; ++i) {
                scratch[i][i] = std::sqrt(3.0 - 2.0 * (i - 1) / n);
                rhs[i] = vectors[i][j];
            }
            numerics::SOLVE_LINEAR(scratch, n, rhs, silent);
            benchmark::DoNotOptimize(rhs.data());
        }
    }
}
BENCHMARK(BM_SolveLinearPerMode)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

static void BM_CalcTimeHist(benchmark::State& state)
{
    const int steps = static_cast<int>(state.range(0));
    std::vector<double> record(steps + 1), hist(steps + 1);
    for (int s = 1; s <= steps; ++s)
        record[s] = 3000.0 * std::sin(0.37 * s);
    for (auto _ : state) {
        numerics::CALC_TIME_HIST(steps, 0.4726504, 0.05, 0.02, 1.482, hist, record);
        benchmark::DoNotOptimize(hist.data());
    }
    state.SetItemsProcessed(state.iterations() * steps);
    state.counters["ns_per_step"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_CalcTimeHist)->Arg(100000)->Unit(benchmark::kMicrosecond);
