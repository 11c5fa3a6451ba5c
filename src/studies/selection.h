#pragma once
// Picking a suite from the record library: the records whose scaled mean
// spectrum lies closest to the code's target, under the rules the codes set
// on a record set. Reads the library's measures and spectra only, never a
// record file.
#include "analysis/inputs.h"
#include "analysis/modal_solution.h"
#include "files/record_library.h"

#include <cstddef>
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
};

struct Selection {
    std::vector<std::size_t> records; // into the library, in library (path) order
    std::vector<double> factors;      // each record's scale factor
    double misfit = 0.0;
    std::vector<double> meanSpectrum; // of the scaled records, g at the rules' periods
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

// A set picked for the request's building from the library: the building
// solved, the rules made, the set chosen and written as a record list whose
// multipliers are the factors (converted, for a record without a stated
// unit, from the unit it was added in to the request's record unit).
struct ChosenSet {
    analysis::Model model;
    analysis::ModalSolution solution;
    Selection selection;
    std::size_t candidates = 0; // the library's records
    std::string list;
};
ChosenSet chooseSet(const Request& request, const files::RecordLibrary& library, int count,
                    std::pair<double, double> scaleLimits, double naturalShare, int perEvent);

} // namespace studies
