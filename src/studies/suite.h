#pragma once
// Suites: many ground-motion records through one model, each record on its
// own, on several threads, as mdof-batch, the record-set window and Python run them. The model is solved once; every
// record only steps the modes and tracks its peaks, so a suite costs little
// more than reading its records.
#include "analysis/inputs.h"
#include "analysis/modal_solution.h"
#include "analysis/units.h"
#include "analysis/progress.h"
#include "analysis/setting.h"
#include "files/record_list.h"
#include "files/suite_summary.h"
#include "response/design_spectrum.h"
#include "studies/scale_target.h"

#include <optional>
#include <string>
#include <vector>

namespace studies {

using files::RecordOutcome;
using files::SuiteEntry;

// Chunk `index` (1..count) of `count` nearly equal runs of the entries, in
// list order, so that chunks 1..count joined give the whole list back.
std::vector<SuiteEntry> chunkOf(const std::vector<SuiteEntry>& entries, int index, int count);

// The same model, damping and options for every record of the suite.
struct SuiteSettings {
    analysis::Model model;
    analysis::ModalSolution solution;
    double damping = 0.0;
    analysis::ModalDamping modalDamping; // uniform: `damping` for every mode
    std::optional<int> steps;          // every record's step count, or each record's own length
    analysis::Setting<double> multiplier; // for records without their own
    analysis::Setting<double> timeStep;   // for records that do not state their time step
    bool timeStepBinds = false;           // given by the user: a record that states its own must agree
    analysis::Units units;             // declared: records converted in, peaks and pga converted out
    std::optional<ScaleTarget> scaleTo;
    const response::DesignSpectrum* design = nullptr;
    std::pair<double, double> scalePeriods; // the periods a record is scaled to the design spectrum over
    std::vector<double> checkPeriods;       // each record's Sa (g) is kept at these, for the record-set check
    // The damping records' spectra are taken at: the code's check damping
    // with a design spectrum (5 % for EN 1998-1 and ASCE 7), else the building's.
    double spectrumDamping() const;
};

// The periods a record is scaled to a design spectrum over: 40 periods evenly in log T.
std::vector<double> scaleGrid(std::pair<double, double> periods);

// The factor that brings a record, already in the model's units, to the
// target: its peak ground acceleration to the target's (g), or its mean
// spectral acceleration over `periods` (40 periods evenly in log T) to the
// design spectrum's. Throws AppError for a record without motion.
double scaleFactorTo(const analysis::Record& record, const ScaleTarget& target, const response::DesignSpectrum* design,
                     std::pair<double, double> periods, const analysis::Units& units);
// The record scaled by that factor, every sample; returns the factor.
double scaleRecordTo(analysis::Record& record, const ScaleTarget& target, const response::DesignSpectrum* design,
                     std::pair<double, double> periods, const analysis::Units& units);

// The suite's common factor (`scaleTo->suite`): the least factor, at least 1,
// that brings the mean of the successful records' spectra (each after its own
// factor, outcome.scaleSpectrum) to 90 % of the target at every scaling period.
double suiteFactor(const SuiteSettings& settings, const std::vector<RecordOutcome>& outcomes);
// Every successful outcome times that factor (the analysis is linear), each
// told the factor; runSuite does this itself for a suite target.
void applySuiteFactor(const SuiteSettings& settings, std::vector<RecordOutcome>& outcomes);

// Runs every entry on up to `jobs` threads; `progress` (called from the
// threads, may throw analysis::Cancelled) learns the share of records done. The outcomes are in the entries'
// order whatever the number of threads, and each is computed the same way on
// any thread, so the results do not depend on `jobs`.
std::vector<RecordOutcome> runSuite(const SuiteSettings& settings, const std::vector<SuiteEntry>& entries, int jobs,
                                    analysis::Progress* progress = nullptr);

// Each record's Sa (g) at `periods`, read again as the suite read it and
// scaled by its factor, for a picture of the set; a record that failed, or
// can no longer be read, has none (an empty row).
std::vector<std::vector<double>> recordSpectra(const SuiteSettings& settings, const std::vector<SuiteEntry>& entries,
                                               const std::vector<RecordOutcome>& outcomes,
                                               const std::vector<double>& periods);

// A file name in the output folder for each entry: the record's stem and
// `suffix`, with "-2", "-3", ... added to later records whose stem repeats.
std::vector<std::string> outputNames(const std::vector<SuiteEntry>& entries, const std::string& suffix);

} // namespace studies
