#pragma once
// The first stage of a calculation: the texts the user typed, parsed into
// values. Every error names the box or the table cell it came from.
#include "analysis/modal_damping.h"
#include "analysis/setting.h"
#include "analysis/units.h"

#include <string>
#include <vector>

namespace analysis {

// A shear building, story 1 at the ground. Indexed from 1 like the kernels'
// arrays; slot 0 is unused.
struct Model {
    int storyCount = 0;
    std::vector<double> mass;      // mass unit of the table
    std::vector<double> stiffness; // story stiffness, force unit per displacement unit
    // Story heights in the model's length unit, or empty: a model without
    // heights has no drift ratios and no overturning moments.
    std::vector<double> height;
    bool hasHeights() const { return !height.empty(); }
    // The gravity load each story carries (its floor's and every floor's
    // above), in the model's force unit, when known; else empty.
    std::vector<double> gravityLoad;
    bool hasGravity() const { return !gravityLoad.empty(); }
    // With P-Delta, `stiffness` is each story's stiffness less its geometric
    // stiffness P_i/h_i, and this the stiffness before; else empty.
    std::vector<double> firstOrderStiffness;
    bool pDelta() const { return !firstOrderStiffness.empty(); }
    double elasticStiffness(int story) const { return pDelta() ? firstOrderStiffness[story] : stiffness[story]; }
};

// The ground acceleration, already multiplied by the record multiplier, at a
// constant time step. samples[1..count()]; slot 0 is unused.
struct Record {
    std::vector<double> samples{0.0};
    double timeStep = 0.0; // seconds
    std::string path;      // where it was read from, for messages and summaries
    bool timeStepFromFile = false; // the file stated its time step (AT2, time-value text)
    // The file stated its unit (an AT2's g) and its samples were read into
    // m/s²: a declared record unit is that of the files that state none.
    bool inMetresPerSecondSquared = false;
    bool peerAt2 = false; // read as a PEER NGA AT2 file
    int count() const { return static_cast<int>(samples.size()) - 1; }
};

// How the modal equations are integrated.
struct AnalysisSettings {
    double damping = 0.0;  // ratio of critical, every mode alike unless `modal` says otherwise
    ModalDamping modal;    // per mode or Rayleigh; uniform: `damping` for every mode
    int steps = 0;         // steps integrated; the ground is at rest after the record ends
    double timeStep = 0.0; // seconds
    Units units;           // declared: the record is in the model's units and results are shown in engineering units
};

constexpr int kMinStories = 2;
constexpr int kMaxModelStories = 100;
constexpr int kMaxSteps = 100000;

// A box's number; a bad text raises an error prefixed with the box's caption.
double parseBox(const std::string& text, const char* caption);
// A step count; a bad text raises an error prefixed with the caption.
int parseSteps(const std::string& text, const char* caption = "总计算步数 (number of steps)");

// The table's texts, story 1 first. Each row's stiffness is read before its
// mass; a stiffness that is not a normal positive number (zero, negative,
// subnormal) or a mass of zero or below is refused naming its story.
Model readModel(const std::vector<std::string>& massTexts, const std::vector<std::string>& stiffnessTexts,
                int storyCount);

// The story heights' texts, story 1 first, into the model; each must be a
// positive number, refused naming its story.
void readHeights(Model& model, const std::vector<std::string>& heightTexts);

// The steps of free vibration that follow a record so that a peak after its
// end is not missed: at least one period, at least one step. A double, since
// a long period against a tiny step may count more steps than an int holds.
double freeVibrationSteps(double period, double timeStep);

// The steps that analyse the whole record and then at least one fundamental
// period of free vibration with the ground at rest, so that a peak after an
// abrupt end of the record is not missed (the spectrum's oscillators follow
// the same rule). Throws AppError naming the record when that is more than
// kMaxSteps steps.
int wholeRecordSteps(const Record& record, double fundamentalPeriod);

// The time of a step, (step - 1)·Δt, with the digits the time step is
// written with: step 482 at 0.01 s is 4.81 s, not the 4.8100000000000005 of
// the product. A step whose shortest text has no more than 15 decimals is
// its integer count of units of the last decimal; the time is that count
// times the step number over the power of ten, rounded once.
class StepClock {
public:
    explicit StepClock(double timeStep);
    double time(int step) const;

private:
    double timeStep_;
    long long units_ = 0;  // Δt in units of the last decimal; 0: the plain product
    double unitsPerSecond_ = 1.0;
};

// Seconds in a message: the time step's own digits, none of the binary noise
// of a product such as 481 × 0.01.
std::string secondsText(double seconds);

// The damping, step-count and time-step boxes, in that order, then their
// ranges (time step above zero, damping ratio from 0 to below 1); nothing is
// computed when one of them is refused.
// The messages name each setting as the caller shows it: the window's box
// captions by default, mdof-batch's options there.
struct SettingNames {
    const char* damping = "阻尼比 (damping ratio)";
    const char* steps = "总计算步数 (number of steps)";
    const char* timeStep = "时间间隔 (time step)";
};
AnalysisSettings readSettings(const std::string& dampingText, const std::string& stepsText,
                              const std::string& timeStepText, const SettingNames& names = {});

// The same for settings the door has read: each refused by its origin and
// text. A step count that was not given is 0 here: the caller decides it
// (the whole record and a fundamental period after it).
AnalysisSettings checkedSettings(const Setting<double>& damping, const Setting<int>& steps,
                                 const Setting<double>& timeStep);
// The time step alone: above zero. Returns it.
double checkTimeStep(const Setting<double>& timeStep);

} // namespace analysis
