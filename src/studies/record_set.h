#pragma once
// The record-set check of a suite, as mdof-batch --check and the window's
// 记录组检验 both make it: the building's periods and mass ratios decide the
// periods a code compares over, every record is run as the suite runs it,
// and the records' peaks are set against the design spectrum's CQC result.
// One path for both, so that the window's file is byte for byte the batch's.
#include "studies/scale_target.h"
#include "studies/suite.h"
#include "analysis/calculation.h"
#include "response/record_set_check.h"
#include "response/rsa.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace studies {

// The building's modal periods (longest first) and effective mass ratios.
struct BuildingPeriods {
    std::vector<double> periods;
    std::vector<double> massRatios;
};
BuildingPeriods buildingPeriods(const analysis::Model& model, const analysis::ModalSolution& solution);

// The periods a record is scaled to the design spectrum over: the target's
// own, or else the code's check range for the building; none without a
// design spectrum (a peak-acceleration target needs no periods).
std::pair<double, double> scalePeriods(const std::optional<ScaleTarget>& target, const response::DesignSpectrum* design,
                                       const BuildingPeriods& building);

// The design spectrum's response-spectrum analysis of the calculation's
// building (its model, modes and damping), in the model's units: the CQC a
// record-set check sets the records against. The units must be declared.
std::vector<response::StoryRsa> designRsa(const analysis::Calculation& calculation,
                                          const response::DesignSpectrum& design, const BuildingPeriods& building);

// Sets the design spectrum of the settings: the periods records are scaled
// over (the target's own, or the code's check range) and, for a check, the
// periods each record's spectrum is kept at. `design` must outlive the settings.
void useDesignSpectrum(SuiteSettings& settings, const response::DesignSpectrum& design,
                       const BuildingPeriods& building, bool forCheck);

// The check of the suite's outcomes: the records as the check reads them and
// its verdict, tests, spectra and design values. `settings.design` is set.
struct RecordSetResult {
    std::vector<response::SetRecord> records;
    response::SetCheck check;
};
RecordSetResult checkSuite(const SuiteSettings& settings, const std::vector<SuiteEntry>& entries,
                           const std::vector<RecordOutcome>& outcomes, const BuildingPeriods& building);

// A listed record with the class the user chose for it in the record-set
// window over what its list line says; its class source says both.
SuiteEntry withChosenClass(const SuiteEntry& entry, bool artificial);

} // namespace studies
