#pragma once
// The runs a request asks for, prepared alike for every door: one record
// through the building (the window's Calculate, a single mdof-batch run,
// mdof.calculate) and a suite of records through it (mdof-batch's suites,
// the record-set check of the window, mdof-batch --check and Python).
#include "analysis/calculation.h"
#include "analysis/progress.h"
#include "platform/errors.h"
#include "response/peaks.h"
#include "studies/record_input.h"
#include "studies/record_set.h"
#include "studies/request.h"
#include "studies/suite.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace studies {

// How the request reads its records.
RecordReading recordReading(const Request& request);

// The single record of the request, read and converted; the model's values;
// the settings checked. Nothing is solved yet.
analysis::Calculation readCalculation(const Request& request, const files::ModelTexts& model);

// What solving adds to a single run.
struct SolvedRun {
    std::optional<double> scaleFactor; // the record was scaled to the request's target by it
    // A step count given that leaves the end of the record out: what it analyses, in words.
    std::optional<std::string> shortfall;
};

// The modes, the record scaled to its target (the design spectrum's range
// needs the building's periods) and the steps: the request's count, or the
// whole record and a fundamental period after it.
SolvedRun solveCalculation(analysis::Calculation& calculation, const Request& request, platform::Notifier& notifier);

// What a single run does once its modes are solved, the window's Calculate
// too: the record scaled to the request's target, and the step count into
// `settings` (the request's, or the whole record and a fundamental period after it).
SolvedRun completeRun(analysis::Record& record, analysis::AnalysisSettings& settings, const Request& request,
                      const analysis::Model& model, const analysis::ModalSolution& solution);

// The window's Calculate is the textbook calculation: its table's model,
// one damping ratio for every mode. The same request modelled as an
// engineer models the building (each story's gravity load, P-Delta, each
// mode's damping) is that calculation with the model of modelOf(request,
// texts), its modes solved again with P-Delta, and the request's modal
// damping; the record and the steps stay.
struct ModelledBuilding {
    analysis::Model model;
    analysis::ModalSolution solution; // its modes, solved for its own histories (with P-Delta, the reduced stiffness's)
    analysis::ModalDamping damping;
    // The histories differ from the textbook calculation's (P-Delta, or
    // damping that is not one ratio for every mode).
    bool ownHistories = false;
};
// Everything checked before the textbook calculation runs: a story that
// loses its stiffness, a mode damped outside 0..1. Throws AppError.
ModelledBuilding modelledBuilding(const Request& request, const files::ModelTexts& texts, platform::Notifier& notifier);
analysis::Calculation modelledCalculation(const analysis::Calculation& textbook, const ModelledBuilding& building);

// The window's Calculate reports the textbook's building; the analysis
// windows show the building as modelled. Before the calculation: the
// modelled building a request asks for by a choice of its own (P-Delta,
// damping per mode, the floors' gravity loads), checked before anything is
// replaced; none where it asks for none. Throws AppError.
std::optional<ModelledBuilding> askedBuilding(const Request& request, platform::Notifier& notifier);
// After it: the calculation the analysis windows show, and the peaks they
// take from the report's pass over the steps (`peaks`, when it made them),
// or none where the modelled building has histories of its own, over which
// they make their own pass. Declared units alone model the building too:
// its gravity, for the stability coefficient.
struct AnalysedCalculation {
    std::shared_ptr<const analysis::Calculation> calculation;
    std::shared_ptr<response::StoryPeaks> peaks;
};
AnalysedCalculation analysedCalculation(const Request& request, std::shared_ptr<const analysis::Calculation> textbook,
                                        std::optional<ModelledBuilding> building,
                                        std::shared_ptr<response::StoryPeaks> peaks, platform::Notifier& notifier);

// The request's record alone, scaled to its target where the target needs no
// building (a peak acceleration, or the design spectrum over given periods):
// a record's spectrum is a property of the record.
struct ScaledRecord {
    analysis::Record record;
    std::optional<double> scaleFactor;
};
ScaledRecord readScaledRecord(const Request& request);

// The suite's settings for a building already solved; with `forCheck` each
// record's spectrum is kept at the periods the code's check compares. They
// point at the request's design spectrum: the request must outlive them.
SuiteSettings suiteSettings(const Request& request, const analysis::Model& model,
                            const analysis::ModalSolution& solution, const BuildingPeriods& building, bool forCheck);

// The record-set check: every record through the building as the suite runs
// it, then checked against the request's design spectrum (which it needs).
struct RecordSetRun {
    std::vector<files::RecordOutcome> outcomes;
    RecordSetResult result;
    std::string csv;         // as mdof-batch --check writes it
    SuiteSettings settings;  // as the records were run (valid while the request lives)
    BuildingPeriods building;
};
RecordSetRun runRecordSet(const Request& request, const analysis::Model& model, const analysis::ModalSolution& solution,
                          const std::vector<files::SuiteEntry>& entries, int jobs, analysis::Progress* progress = nullptr);

// The run's check made again from its records' outcomes for entries whose
// classes changed (the same records, in the same order): nothing is read or
// run again. `request` is the one the run was made with.
void recheckRecordSet(RecordSetRun& run, const Request& request, const std::vector<files::SuiteEntry>& entries);

// The same for the request's own building: its model read and its modes
// solved first (a numerical routine's notice ends the run, as a failure).
RecordSetRun runRecordSet(const Request& request, const std::vector<files::SuiteEntry>& entries, int jobs,
                          analysis::Progress* progress = nullptr);

// Every core, or `jobs` when given (at least 1).
int threadsFor(int jobs);

} // namespace studies
