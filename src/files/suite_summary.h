#pragma once
// The suite summary CSV: one row per record in list order, then the mean,
// median and max of the successful records' absolute values, once per scale
// factor. The statistics are computed from the rows' own number texts (each
// reads back as the double it was written from), so a summary merged from
// chunk summaries is the same bytes as one written by a single run.
#include "platform/errors.h"
#include "response/peaks.h"
#include "response/record_measures.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace files {

// One record's result in a suite: its peaks at its own multiplier, or why it failed.
struct RecordOutcome {
    int samples = 0;
    double timeStep = 0.0;
    double peakGroundAcceleration = 0.0; // max |scaled sample|
    response::StoryPeaks peaks;
    std::string error;                   // empty on success
    bool recordRead = false;             // samples and timeStep are known
    std::optional<double> scaleFactor;   // the factor the record was scaled by to its target, the suite's included
    std::optional<double> suiteFactor;   // the one factor every record of the suite took after its own
    std::vector<double> checkSpectrum;   // Sa (g) at a record-set check's periods
    std::vector<double> scaleSpectrum;   // Sa (g) over the scaling periods, for the suite's factor
    // The scaled record's measures in the units results are shown in: pga in
    // g, pgv in the velocity unit, pgd in the length unit; Arias intensity in
    // m/s when the units are declared.
    response::RecordMeasures measures;
    std::optional<double> ariasIntensity;
    double durationRatio = 0.0;          // effective duration over the building's T1
};

// The columns a summary has beyond the ones every summary has.
struct SummaryColumns {
    bool scale = false;       // a scale column after record (--scales)
    bool heights = false;     // max_drift_ratio, max_drift_ratio_story, base_overturning_moment
    bool scaleFactor = false; // scale_factor, last (--scale-to)
    bool operator==(const SummaryColumns&) const = default;
};

// A record's row without its name and scale: samples, dt, pga,
// roof_displacement, roof_displacement_time, max_drift, max_drift_story,
// base_shear, max_floor_acceleration, max_floor_acceleration_story, error.
using SummaryFields = std::vector<std::string>;

// The record's row with every response multiplied by `factor`: the analysis
// is linear, so a scaled record's peaks are the peaks times the factor, at
// the same steps and stories (pga by |factor|).
// With heights, max_drift_ratio, max_drift_ratio_story and
// base_overturning_moment follow; then every summary's pgv, pgd,
// arias_intensity (empty without declared units), d5_75, d5_95,
// effective_duration and duration_ratio; then scale_factor.
SummaryFields summaryFields(const RecordOutcome& outcome, double factor, const SummaryColumns& columns);

struct SummaryRow {
    std::string record; // as listed
    SummaryFields fields;
};

// The rows of one scale factor; `scale` is empty for a summary without a
// scale column.
struct SummaryBlock {
    std::string scale;
    std::vector<SummaryRow> rows;
};

std::string summaryHeader(const SummaryColumns& columns);
// Every block's rows followed by its mean, median and max rows.
std::string summaryCsv(const std::vector<SummaryBlock>& blocks, const SummaryColumns& columns);

// What a chunk summary (--chunk K/M) says it is, in comment lines before its
// header: which run of the list it holds and everything that shapes its
// numbers, so that a merge can prove its chunks are one suite, each whole.
struct ChunkStamp {
    int index = 0;               // K
    int count = 0;               // M
    std::size_t firstRecord = 1; // the list entry (from 1) the chunk starts at
    std::size_t records = 0;     // entries in the chunk
    std::size_t listRecords = 0; // entries in the whole list
    std::vector<std::string> scales; // the scale column's texts, one block each; empty: no scale column
    SummaryColumns columns;          // scale: as scales says; heights and scale factor read from the header
    // ("list", ...), ("model", ...), ("damping", ...), ...: the same texts for
    // every chunk of one suite.
    std::vector<std::pair<std::string, std::string>> run;
};

// A short fingerprint of a text (64-bit FNV-1a, in hex): it tells two
// lists or models apart, against mistakes rather than forgery.
std::string fingerprint(const std::string& text);

// The stamp's lines, then the summary of the chunk's blocks.
std::string chunkSummaryCsv(const ChunkStamp& stamp, const std::vector<SummaryBlock>& blocks);

// A merge the inputs cannot make: not chunk summaries of one suite, a chunk
// given twice or missing, or a chunk cut short or changed. It names the file.
struct MergeRefusal : platform::AppError {
    using platform::AppError::AppError;
};

// Chunk summaries of one list, in any order, joined into the summary one
// run over the whole list writes, byte for byte. Throws MergeRefusal unless
// the texts are every chunk of one suite exactly once, each as written.
std::string mergeSummaries(const std::vector<std::string>& texts, const std::vector<std::string>& names);

} // namespace files
