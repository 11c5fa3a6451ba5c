// Adding records to the library against computing their spectra alone: the
// spectra should dominate, so adding costs at most twice the spectra (both
// on two threads, 5,000-sample records, the library's 100 periods at 5 %).
#include "files/record_library.h"
#include "response/spectrum.h"
#include "studies/library.h"
#include "studies/selection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

constexpr int kRecords = 100;
constexpr int kSamples = 5000;

// The records as AT2 files in a folder of their own, and their samples in m/s².
struct Records {
    std::filesystem::path folder;
    std::vector<std::vector<double>> samples;

    Records()
    {
        folder = std::filesystem::temp_directory_path() / "mdof-library-bench";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "records");
        for (int r = 0; r < kRecords; ++r) {
            std::vector<double> record(kSamples + 1, 0.0);
            char name[32];
            std::snprintf(name, sizeof name, "r%03d.AT2", r);
            std::ofstream file(folder / "records" / name);
            file << "PEER NGA STRONG MOTION DATABASE RECORD\nEVENT, STATION, 0\n"
                    "ACCELERATION TIME SERIES IN UNITS OF G\nNPTS= " << kSamples << ", DT= .0100 SEC\n";
            for (int k = 0; k < kSamples; ++k) {
                const double t = 0.01 * k;
                const double g = 0.3 * std::exp(-0.1 * t) * (std::sin((5.0 + 0.05 * r) * t) + 0.5 * std::sin(17.0 * t));
                char text[32];
                std::snprintf(text, sizeof text, "%.7e", g);
                file << text << (k % 5 == 4 ? "\n" : "  ");
                record[static_cast<std::size_t>(k) + 1] = std::strtod(text, nullptr) * 9.80665;
            }
            samples.push_back(std::move(record));
        }
    }
};

const Records& records()
{
    static const Records made;
    return made;
}

} // namespace

static void BM_LibraryAdd(benchmark::State& state)
{
    const Records& made = records();
    const std::string library = (made.folder / "lib.sqlite").string();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(library);
        state.ResumeTiming();
        files::RecordLibrary opened(library, studies::libraryPeriods());
        studies::LibraryAdding adding;
        adding.jobs = 2;
        const studies::AddReport report = studies::addToLibrary(opened, {(made.folder / "records").string()}, adding);
        benchmark::DoNotOptimize(report.added);
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_LibraryAdd)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the same spectra from samples already in memory, two records at a time.
static void BM_LibrarySpectraAlone(benchmark::State& state)
{
    const Records& made = records();
    const std::vector<double> periods = studies::libraryPeriods();
    for (auto _ : state) {
        std::jthread other([&] {
            for (int r = 1; r < kRecords; r += 2)
                benchmark::DoNotOptimize(response::responseSpectrum(made.samples[r], 0.01, 0.05, periods, 1).data());
        });
        for (int r = 0; r < kRecords; r += 2)
            benchmark::DoNotOptimize(response::responseSpectrum(made.samples[r], 0.01, 0.05, periods, 1).data());
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_LibrarySpectraAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// Selecting 7 of 10,000 indexed records over 40 periods, from the library's
// values alone (no record read, no spectrum computed): the target is under 1 s.
static void BM_SelectSevenOfTenThousand(benchmark::State& state)
{
    const std::vector<double> periods = studies::libraryPeriods();
    const auto shape = [](double t) { return t < 0.1 ? 1.0 + 15.0 * t : t < 0.4 ? 2.5 : 2.5 * 0.4 / t; };
    std::vector<files::LibraryRecord> library;
    for (int i = 0; i < 10000; ++i) {
        files::LibraryRecord record;
        record.path = "/records/R" + std::to_string(100000 + i) + ".AT2";
        record.natural = i % 3 != 0;
        record.event = "E" + std::to_string(i % 50);
        record.pga = 0.2;
        record.effectiveDuration = 4.0 + i % 10;
        const double slope = -1.2 + 1.5 * ((i * 7919) % 1000) / 1000.0;
        const double level = 0.1 + 0.9 * ((i * 104729) % 997) / 997.0;
        std::vector<double> sa;
        for (const double t : periods)
            sa.push_back(level * std::pow(t, slope) * shape(t));
        record.dampings = {0.05};
        record.spectra = {sa};
        library.push_back(std::move(record));
    }
    studies::SelectionRules rules;
    rules.count = 7;
    rules.periods = response::periodsEvenInLog(0.1, 3.0, 40);
    for (const double t : rules.periods)
        rules.target.push_back(0.6 * shape(t));
    rules.naturalShare = 2.0 / 3.0;
    rules.perEvent = 1;
    rules.shortestDuration = 5.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(studies::selectRecords(library, periods, rules).misfit);
}
BENCHMARK(BM_SelectSevenOfTenThousand)->Unit(benchmark::kMillisecond)->UseRealTime();
