#pragma once
// Picking a suite from the record library: the records whose scaled mean
// spectrum lies closest to the code's target, under the rules the codes set
// on a record set. Reads the library's measures and spectra only, never a
// record file.
#include "analysis/inputs.h"
#include "files/project_file.h"
#include "response/design_code.h"
#include "analysis/modal_solution.h"
#include "analysis/progress.h"
#include "files/record_library.h"
#include "studies/runs.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace studies {

// How each record is scaled before it is compared: the caller resolves a
// ScaleTarget (pga=code, the spectrum's range) into one of these.
enum class SelectionScaling {
    None,                  // factor 1
    PeakGroundAcceleration, // targetPga over the record's pga
    Spectrum,              // the target's mean Sa over the periods over the record's
};

struct SelectionRules {
    int count = 7;
    std::vector<double> periods; // s, within the library's periods
    std::vector<double> target;  // Sa in g at `periods`: the code's check target
    SelectionScaling scaling = SelectionScaling::Spectrum;
    double targetPga = 0.0;      // g, for PeakGroundAcceleration
    std::pair<double, double> scaleLimits{0.25, 4.0};
    double naturalShare = 0.0;   // least share of natural records in the set
    int perEvent = 0;            // most records of one event; 0: no limit
    double shortestDuration = 0.0; // s, least effective duration (GB: 5 T1)
    double damping = 0.05;       // which of the library's spectra is compared
    // The set's tests on its mean (the codes' check): the scaled mean spectrum
    // over the target at every period within [lowestRatio, highestRatio], and
    // the mean scaled pga at least leastMeanPga (g). A set that meets them is
    // preferred to any that does not; among those that do, the misfit decides.
    double lowestRatio = 0.0;
    double highestRatio = std::numeric_limits<double>::infinity();
    double leastMeanPga = 0.0;
    // Library records the door leaves out before anything else (a --where
    // filter), and those a check of an earlier set failed: indices into the library.
    std::vector<std::size_t> leftOut;
    std::vector<std::size_t> failedCheck;
};

// Why a library record is not a candidate, for a table of them: the first
// rule it fails, in the order the rules are applied.
enum class Barred {
    No,            // a candidate
    LeftOut,       // by the door: see SelectionRules::leftOut
    FailedCheck,   // it failed the check of an earlier set: see SelectionRules::failedCheck
    NoSpectrum,    // no spectrum at the rules' damping, or one not positive at the periods
    TooShort,      // effective duration below rules.shortestDuration
    OutsideLimits, // its scale factor lies outside rules.scaleLimits
};

// Every library record as the selection saw it, in the order of its own fit:
// the candidates by their own misfit (their scaled spectrum alone against the
// target), best first, then the barred records in library order.
struct RankedRecord {
    std::size_t record = 0; // into the library
    Barred barred = Barred::No;
    double factor = 1.0;    // its scale factor (+inf where it has none)
    double misfit = 0.0;    // its own; +inf for a barred record
    bool chosen = false;
};

struct Selection {
    std::vector<std::size_t> records; // into the library, in library (path) order
    std::vector<double> factors;      // each record's scale factor
    double misfit = 0.0;
    bool meetsMeanTests = true;       // the mean's tests of the rules hold (see SelectionRules)
    std::vector<double> meanSpectrum; // of the scaled records, g at the rules' periods
    std::vector<RankedRecord> ranked; // every library record
};

// The set of rules.count records of `library` (whose spectra are at
// `libraryPeriods`) that fits the target best. Throws AppError when the rules
// are malformed or no set can meet them, naming the rule.
Selection selectRecords(const std::vector<files::LibraryRecord>& library, const std::vector<double>& libraryPeriods,
                        const SelectionRules& rules);

// The misfit of a mean spectrum: the mean over the periods of
// (ln mean_k − ln target_k)²; +inf where a mean is not positive.
double selectionMisfit(const std::vector<double>& meanSpectrum, const std::vector<double>& target);

// The selection as a record list files::readRecordList reads: each record's
// path, a comma and its factor, "  # artificial" after an artificial record.
// Throws AppError for a path that line cannot hold.
std::string chosenList(const std::vector<files::LibraryRecord>& library, const Selection& selection);

} // namespace studies

namespace studies {

struct Request;

// The code's rules for a set picked for the request's building: the check's
// periods and target (at the code's damping), the request's scaling (none,
// a peak acceleration, or the design spectrum over the check's periods),
// and for GB 50011 two thirds natural and an effective duration of 5 T1.
// `count`, the scale limits, the natural share (negative: the code's) and
// the per-event limit come from the door. Throws AppError for a scaling the
// selection cannot take (a range of its own, a suite factor).
SelectionRules selectionRules(const Request& request, const std::vector<double>& buildingPeriods,
                              const std::vector<double>& massRatios, int count, std::pair<double, double> scaleLimits,
                              double naturalShare, int perEvent);

// What a door asks of a selection beside its request.
struct SelectionAsked {
    int count = 7;
    std::pair<double, double> scaleLimits{0.25, 4.0};
    double naturalShare = -1.0; // negative: the code's (GB 50011: 2/3; others: none)
    int perEvent = 0;           // most records of one event; 0: no limit
    std::string where;          // a record filter (studies/record_filter.h); empty: every record
};

// What a pick of `count` records asks before a door's own options: the rules
// a project's selection block keeps, else the defaults.
SelectionAsked selectionAsked(int count, const std::optional<files::ProjectSelection>& kept);

// A natural share as a door is given it, "2/3" or "0.67": a share from 0 to 1;
// nothing for any other text.
std::optional<double> naturalShareOf(const std::string& text);

// A set picked for the request's building from the library: the building
// solved, the rules made, the set chosen and written as a record list whose
// multipliers are the factors (converted, for a record without a stated
// unit, from the unit it was added in to the request's record unit).
//
// With `check`, the list is proved by the record-set check a later
// mdof-batch --records LIST --check gives. A set that fails a test the
// library cannot judge (GB 50011's base shear of each record and of the
// mean needs the time histories) is not the end: the records below the
// base-shear limits are left out and the next best set is picked and
// checked, up to kMostSetsTried sets. The set returned is the first that
// passes, or else the closest (fewest failing tests; then the earliest).
constexpr int kMostSetsTried = 8;

struct ChosenSet {
    analysis::Model model;
    analysis::ModalSolution solution;
    std::vector<files::LibraryRecord> records; // the library as read: the selection's indices are into it
    std::vector<double> libraryPeriods;
    SelectionRules rules;
    Selection selection;
    std::size_t candidates = 0; // the library's records
    std::string list;
    // With `check`: the list's check (its settings point into *checkRequest,
    // which stays where it is however the ChosenSet moves), how many sets
    // were checked, and, when none passed, the closest set's failing tests in
    // words ("the mean base shear ratio 0.74 below ≥ 0.80 (GB 50011-2010 §5.1.2); ...").
    std::unique_ptr<Request> checkRequest;
    std::optional<RecordSetRun> check;
    int setsTried = 0;
    std::string failing;
};
ChosenSet chooseSet(const Request& request, const files::RecordLibrary& library, const SelectionAsked& asked,
                    bool check = false, int jobs = 0, analysis::Progress* progress = nullptr);

// chooseSet's proof of a chosen set (its records, periods, rules, selection
// and list set), with the list of a selection and the check of a list given.
// `limits`: the code's limits on the records' base shear (GB 50011's), which
// decide the records a failed set leaves out; none: only failed records are.
void proveSet(ChosenSet& chosen, const std::optional<response::BaseShearLimits>& limits,
              const std::function<std::string(Selection&)>& listOf,
              const std::function<RecordSetRun(const std::string&)>& check);

} // namespace studies
