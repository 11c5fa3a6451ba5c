#pragma once
// The suite summary CSV: one row per record in list order, then the mean,
// median and max of the successful records' absolute values, once per scale
// factor. The statistics are computed from the rows' own number texts (each
// reads back as the double it was written from), so a summary merged from
// chunk summaries is the same bytes as one written by a single run.
#include "response/peaks.h"

#include <string>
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
};

// A record's row without its name and scale: samples, dt, pga,
// roof_displacement, roof_displacement_time, max_drift, max_drift_story,
// base_shear, max_floor_acceleration, max_floor_acceleration_story, error.
using SummaryFields = std::vector<std::string>;

// The record's row with every response multiplied by `factor`: the analysis
// is linear, so a scaled record's peaks are the peaks times the factor, at
// the same steps and stories (pga by |factor|).
SummaryFields summaryFields(const RecordOutcome& outcome, double factor);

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

std::string summaryHeader(bool withScale);
// Every block's rows followed by its mean, median and max rows.
std::string summaryCsv(const std::vector<SummaryBlock>& blocks, bool withScale);

// The summaries of consecutive chunks of one list, in list order, joined into
// the summary of the whole list. Throws AppError naming the file at fault
// when a text is not a summary or their columns or scales differ.
std::string mergeSummaries(const std::vector<std::string>& texts, const std::vector<std::string>& names);

} // namespace files
