#pragma once
// Each response quantity of a story declared once: its CSV name and its
// time's, what it measures (for its unit), which buildings have it, how it
// follows a record scaled after the analysis, and the window's caption. The
// peaks table (CSV, window, Python), the result units and a suite's scaling
// all read this list, so a new quantity is this line, its computation and
// its test.
#include "analysis/units.h"
#include "response/peaks.h"

#include <optional>
#include <span>

namespace response {

// What a value measures, for its unit: a table keeps the name alone, the
// window puts the unit under its caption.
enum class Quantity { Count, Length, Force, Moment, Acceleration, Velocity, Ratio, Time, Period, Frequency, Mass };

// The factor from the model's consistent units to those the value is shown in.
double shownFactor(Quantity quantity, const analysis::ResultUnits& units);

// A caption of the window in both its languages; "%1" stands for the unit.
struct Caption {
    const char* chinese;
    const char* english;
};

struct StoryQuantity {
    enum class Needs { Nothing, Heights, Gravity };
    // How it follows the record scaled by a factor after a linear analysis:
    // with it (a response), or not at all (a ratio of two responses, a property).
    enum class Scaling { WithRecord, Unchanged };

    const char* name;     // "drift_ratio"
    const char* timeName; // "drift_ratio_time", or nullptr for a value without a time
    Quantity quantity;
    Peak StoryPeak::*peak;    // a peak with its time, or
    double StoryPeak::*value; // a value of the story
    Needs needs;
    Scaling scaling;
    bool mayBeInfinite; // a ratio over a load that may be zero: infinite is its value (an empty CSV cell)
    Caption caption; // the window's, on two lines so that narrow columns keep it whole
};

// In the order --peaks has always written them: scripts read the columns by place too.
std::span<const StoryQuantity> storyQuantities();
// Whether the story peaks hold the quantity.
bool holds(const StoryPeaks& peaks, const StoryQuantity& quantity);

// Each modal property declared once: its CSV name, what it measures and, where
// the window's mode table shows it, its caption, how it is written there and
// the tip that says what it means.
struct ModeQuantity {
    enum class Shown { Value, Percent, ThreeDecimals, FourDecimals };

    const char* name;
    Quantity quantity;
    double ModeProperties::*value; // nullptr: the mode's number
    std::optional<Caption> caption; // none: in the CSV, not in the window
    Shown shown;
    std::optional<Caption> tip;
};

// In the order --modes has always written them.
std::span<const ModeQuantity> modeQuantities();

struct ShownMeasures;

// Each measure of a record declared once, as every table shows it (after the
// multiplier and any scaling; see shownMeasures): --record-info, the check's
// records, a suite summary's measures and Python read this list.
struct MeasureQuantity {
    // How it follows the record scaled by a factor after the analysis: with
    // its size, with its square (an integral of a²), or not at all (a time).
    enum class Scaling { WithRecord, Squared, Unchanged };

    const char* name;
    Quantity quantity;
    // Its value; none where the units do not give one (Arias intensity without declared units).
    std::optional<double> (*value)(const ShownMeasures& measures);
    Scaling scaling;
    // A suite summary lists it among the measures (the pga stands with the peaks there).
    bool summaryMeasure;
};

std::span<const MeasureQuantity> measureQuantities();
// The value of a record scaled by `factor` after its measures were taken.
double scaledMeasure(const MeasureQuantity& measure, double value, double factor);

// The window's captions of the story and of a time column.
extern const Caption kStoryCaption;
extern const Caption kTimeCaption;

} // namespace response
