// Reading a ground-motion record of 100,000 samples, file to samples, in each
// format the program detects. A long record at 0.005 s is 500 s of motion;
// opening it should feel instant (under 20 ms).
#include "files/record_formats.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int sampleCount = 100000;
constexpr double timeStep = 0.005;

// A synthetic decaying oscillation in g, nothing recorded.
double sampleInG(int k) { return 0.3 * std::sin(0.37 * k) * std::exp(-k / 40000.0); }

std::string benchFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

std::string writeOnePerLine()
{
    const std::string path = benchFile("mdof-bench-one-per-line.txt");
    std::ofstream out(path, std::ios::binary);
    char line[64];
    for (int k = 0; k < sampleCount; ++k) {
        std::snprintf(line, sizeof line, "%.6f\r\n", 9.80665 * sampleInG(k));
        out << line;
    }
    return path;
}

// The database's layout: five samples a line in Fortran E format, run
// together where a value is negative.
std::string writeAt2()
{
    const std::string path = benchFile("mdof-bench-record.AT2");
    std::ofstream out(path, std::ios::binary);
    out << "PEER NGA STRONG MOTION DATABASE RECORD\r\nSYNTHETIC BENCHMARK MOTION\r\n"
           "ACCELERATION TIME SERIES IN UNITS OF G\r\n";
    out << "NPTS=  " << sampleCount << ", DT=   .0050 SEC,\r\n";
    char value[32];
    for (int k = 0; k < sampleCount; ++k) {
        std::snprintf(value, sizeof value, "%14.7E", sampleInG(k));
        out << value << ((k % 5 == 4 || k + 1 == sampleCount) ? "\r\n" : "");
    }
    return path;
}

std::string writeTimeValue()
{
    const std::string path = benchFile("mdof-bench-time-value.csv");
    std::ofstream out(path, std::ios::binary);
    out << "time,acceleration\r\n";
    char line[64];
    for (int k = 0; k < sampleCount; ++k) {
        std::snprintf(line, sizeof line, "%.3f,%.6f\r\n", k * timeStep, 9.80665 * sampleInG(k));
        out << line;
    }
    return path;
}

void readRecord(benchmark::State& state, const std::string& path, files::RecordFormat expected)
{
    std::size_t samples = 0;
    for (auto _ : state) {
        const files::GroundRecord record = files::readGroundRecord(path);
        if (record.format != expected || record.samples.size() != static_cast<std::size_t>(sampleCount))
            state.SkipWithError("the record did not read back as written");
        samples = record.samples.size();
        benchmark::DoNotOptimize(record.samples.data());
    }
    state.counters["samples"] = static_cast<double>(samples);
    std::filesystem::remove(path);
}

} // namespace

static void BM_ReadRecordOnePerLine(benchmark::State& state)
{
    readRecord(state, writeOnePerLine(), files::RecordFormat::OnePerLine);
}
static void BM_ReadRecordPeerAt2(benchmark::State& state)
{
    readRecord(state, writeAt2(), files::RecordFormat::PeerAt2);
}
static void BM_ReadRecordTimeValue(benchmark::State& state)
{
    readRecord(state, writeTimeValue(), files::RecordFormat::TimeValue);
}
BENCHMARK(BM_ReadRecordOnePerLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordPeerAt2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordTimeValue)->Unit(benchmark::kMillisecond);
