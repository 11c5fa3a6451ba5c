#pragma once
// The record-set check a seismic code asks of a time-history analysis: each
// record's base shear against the design spectrum's CQC result, the set's
// mean spectrum against the design spectrum, and the design values per
// story (GB 50011 §5.1.2, EN 1998-1 §3.2.3.1.2, ASCE 7-22 §16.2 in its
// one-component form). Values in, values out.
#include "response/design_spectrum.h"
#include "response/result_units.h"
#include "response/peaks.h"
#include "response/record_measures.h"
#include "response/rsa.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace response {

// The periods over which a code compares spectra and scales records, from
// the building's modal periods (longest first, [0..N-1]) and the modes'
// effective mass ratios: GB 50011 the modes that together carry 90 % of the
// mass; EN 1998-1 0.2 T1 to 2 T1; ASCE 7-22 from the lesser of 0.2 T1 and the
// period where 90 % of the mass is reached, to 2 T1. Each range ends at the
// longest period the code's spectrum defines.
std::pair<double, double> checkPeriodRange(const DesignSpectrum& design, const std::vector<double>& periods,
                                           const std::vector<double>& massRatios);
// Periods in a range at which spectra are compared and records scaled.
constexpr int kCheckPeriodCount = 40;

// The periods at which spectra are compared: GB 50011 the modal periods of
// those modes; the others kCheckPeriodCount periods evenly in log T over the range.
std::vector<double> checkPeriods(const DesignSpectrum& design, const std::vector<double>& periods,
                                 const std::vector<double>& massRatios);

// Each mode's spectral displacement from the design spectrum, [1..N] (slot 0
// unused), in the model's length unit: Sa(Tn)·g / ωn², ωn = 2π/Tn, with g in
// that unit. Throws AppError for a modal period beyond the code's spectrum.
std::vector<double> designModalDisplacements(const DesignSpectrum& design, const std::vector<double>& periods,
                                             double gravity);

// The damping ratio a code's record-set check compares spectra at: EN 1998-1
// and ASCE 7 compare 5 %-damped spectra whatever the structure's damping;
// GB 50011's influence coefficient is the structure's own.
double checkSpectrumDamping(const DesignSpectrum& design);
// The spectrum the records are compared with and scaled to: the design
// spectrum at checkSpectrumDamping.
DesignSpectrum checkTarget(const DesignSpectrum& design);

// One record of the set, after any scaling, in the units results are shown in.
struct SetRecord {
    std::string name;
    bool natural = true;
    std::string classSource;        // why the record counts as natural or artificial, in words
    std::optional<double> scaleFactor; // none: not scaled, or failed before its factor was known
    double pga = 0.0;               // g
    RecordMeasures measures;        // of the scaled record, in the units results are shown in
    std::optional<double> ariasIntensity; // m/s, with declared units
    StoryPeaks peaks;               // per story
    std::vector<double> spectrum;   // Sa in g at the check periods
    std::string error;              // a record that failed takes no part
};

// A record's measures as the check's table and Python show them: its pga (g),
// its measures and Arias intensity, and its effective duration over T1.
ShownMeasures shownMeasures(const SetRecord& record, double firstPeriod);

struct SetTest {
    std::string name;
    std::string clause; // "GB 50011-2010 §5.1.2", ...
    double value = 0.0;
    std::string limit; // "≥ 0.65", "within ±20 %", ...
    bool pass = true;
    bool advice = false; // the commentary's advice: shown, not required
};
// A test's outcome as the check's table writes it: PASS or FAIL for a required
// test, ok or advice for the commentary's advice.
const char* testOutcome(const SetTest& test);

// A story's design value of one quantity: the time histories' mean (7 or
// more records) or envelope (fewer), the design spectrum's CQC value, and the
// larger of the two.
struct DesignValue {
    double timeHistory = 0.0, cqc = 0.0, design = 0.0;
};
struct StoryDesign {
    int story = 0;
    DesignValue displacement, drift, driftRatio, shear, moment;
};

// The check's verdict: INCOMPLETE when a record of the set failed to read or
// analyse, since the tests then judge a set that is not the one submitted.
enum class SetVerdict { Pass, Fail, Incomplete };
const char* verdictText(SetVerdict verdict);

struct SetCheck {
    std::vector<double> baseShearRatios; // each record's |base shear| over the CQC base shear; 0 for a failed record
    std::vector<double> checkPeriods;
    std::vector<double> designSpectrum; // at the check periods, g
    std::vector<double> meanSpectrum;   // of the successful records, g
    std::vector<SetTest> tests;
    bool pass = true;                   // every required test passes
    SetVerdict verdict = SetVerdict::Pass;
    double firstPeriod = 0.0;           // T1, s
    std::optional<double> suiteFactor;  // the one factor the whole set took after each record's own
    bool meanOfTimeHistories = true;    // 7 or more records: the mean; fewer: the envelope
    std::vector<StoryDesign> stories;   // [0..N-1], story 1 first
};

// `designRsa` is the CQC of the design spectrum in the units shown, and
// `designDriftRatios` its drift ratios per story (empty without heights).
SetCheck checkRecordSet(const DesignSpectrum& design, const std::vector<double>& periods,
                        const std::vector<double>& massRatios, const std::vector<SetRecord>& records,
                        const std::vector<StoryRsa>& designRsa, const std::vector<double>& designDriftRatios);

} // namespace response
