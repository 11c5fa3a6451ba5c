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

namespace {

// 10,000 records of varied level and slope around a design-like shape, a
// third artificial, 50 events, effective durations 4 to 13 s.
const auto kShape = [](double t) { return t < 0.1 ? 1.0 + 15.0 * t : t < 0.4 ? 2.5 : 2.5 * 0.4 / t; };

std::vector<files::LibraryRecord> tenThousand()
{
    const std::vector<double> periods = studies::libraryPeriods();
    std::vector<files::LibraryRecord> library;
    for (int i = 0; i < 10000; ++i) {
        files::LibraryRecord record;
        record.path = "/records/downloads/NGA-West2/RSN" + std::to_string(100000 + i) + "_EVENT_STATION-000.AT2";
        record.hash = std::to_string(0x9e3779b97f4a7c15ULL * static_cast<unsigned long long>(i + 1));
        record.format = "PEER AT2";
        record.samples = 5000;
        record.timeStep = 0.01;
        record.unit = "g";
        record.event = "Event " + std::to_string(i % 50) + ", Somewhere";
        record.station = "Station " + std::to_string(i);
        record.component = "000";
        record.natural = i % 3 != 0;
        record.pga = 0.2 + 0.001 * (i % 100);
        record.pgv = 0.3, record.pgd = 0.1, record.ariasIntensity = 1.5, record.d5_75 = 5.0, record.d5_95 = 12.0;
        record.effectiveDuration = 4.0 + i % 10;
        const double slope = -1.2 + 1.5 * ((i * 7919) % 1000) / 1000.0;
        const double level = 0.1 + 0.9 * ((i * 104729) % 997) / 997.0;
        std::vector<double> sa;
        for (const double t : periods)
            sa.push_back(level * std::pow(t, slope) * kShape(t));
        record.dampings = {0.05};
        record.spectra = {sa};
        library.push_back(std::move(record));
    }
    return library;
}

studies::SelectionRules sevenOver40Periods()
{
    studies::SelectionRules rules;
    rules.count = 7;
    rules.periods = response::periodsEvenInLog(0.1, 3.0, 40);
    for (const double t : rules.periods)
        rules.target.push_back(0.6 * kShape(t));
    rules.naturalShare = 2.0 / 3.0;
    rules.perEvent = 1;
    rules.shortestDuration = 5.0;
    rules.lowestRatio = 0.9 * 1.02;
    return rules;
}

} // namespace

// Selecting 7 of 10,000 indexed records over 40 periods, from the library's
// values alone (no record read, no spectrum computed): the target is under 1 s.
static void BM_SelectSevenOfTenThousand(benchmark::State& state)
{
    const std::vector<double> periods = studies::libraryPeriods();
    const std::vector<files::LibraryRecord> library = tenThousand();
    const studies::SelectionRules rules = sevenOver40Periods();
    for (auto _ : state)
        benchmark::DoNotOptimize(studies::selectRecords(library, periods, rules).misfit);
}
BENCHMARK(BM_SelectSevenOfTenThousand)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same from the library file: every record and its spectrum read from
// SQLite, then the set picked. The counter `bytes` is the file's size (the
// target: under 100 MB for 10,000 records at one damping).
static void BM_SelectSevenFromTheLibraryFile(benchmark::State& state)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "mdof-library-bench-10000.sqlite";
    std::filesystem::remove(file);
    {
        files::RecordLibrary library(file.string(), studies::libraryPeriods());
        library.put(tenThousand());
    }
    const files::RecordLibrary library(file.string(), studies::libraryPeriods());
    const studies::SelectionRules rules = sevenOver40Periods();
    for (auto _ : state) {
        const std::vector<files::LibraryRecord> records = library.records();
        benchmark::DoNotOptimize(studies::selectRecords(records, library.periods(), rules).misfit);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    state.counters["records"] = 10000;
}
BENCHMARK(BM_SelectSevenFromTheLibraryFile)->Unit(benchmark::kMillisecond)->UseRealTime();
