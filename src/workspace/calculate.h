#pragma once
// The window's Calculate: the engine's stages run in order on the texts the
// user typed, with each stage's values copied into the workspace items the
// views and the files read, at the point where the stage completes. A
// failure leaves the workspace as far along as the command got.
#include "analysis/calculation.h"
#include "analysis/defaults.h"
#include "analysis/modal_solution.h"
#include "analysis/progress.h"
#include "platform/errors.h"
#include "response/peaks.h"
#include "studies/request.h"
#include "workspace/workspace.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace workspace {

using analysis::Calculation;
using analysis::ModeShapes;
using analysis::NoProgress;
using analysis::Progress;
namespace defaults = analysis::defaults;

// The window's boxes, table and choices as typed: what its Calculate is given.
struct CalculateInputs {
    std::string multiplierText = defaults::kMultiplierText; // Edit3
    std::string dampingText = defaults::kDampingText;       // Edit4
    std::string stepsText = defaults::kStepsText;           // Edit5
    std::string timeStepText = defaults::kTimeStepText;     // Edit6
    std::vector<std::string> massTexts;      // StringGrid1 column "Mass", story 1 first
    std::vector<std::string> stiffnessTexts; // StringGrid1 column "Stiff", story 1 first
    std::vector<std::string> heightTexts;    // 单位与层高, story 1 first; empty: no heights
    analysis::Units units;                   // 单位与层高; undeclared: the record's unit times the multiplier
    std::string recordPath = defaults::kRecordFile;
    // False: the record is one sample a line at the time-step box's step (GM1.TXT).
    // True: any format the program reads; a file that states its time step
    // must agree with the time-step box, and is integrated at its own step.
    bool anyFormat = false;
    std::optional<studies::Given> designSpectrum; // the project's or a window's choice, with where it came from
    std::optional<studies::Given> scaleTo;        // every record scaled to it before the integration
};

// The inputs as the request's texts, each named by the box it stands in.
studies::RequestTexts requestTexts(const CalculateInputs& inputs);

// What the window shows while a calculation runs. Each event marks the point
// of the command where the window changes and carries what it shows, so the
// window never reads a workspace that is half replaced. Messages the
// numerical routines raise ("Singular matrix.") must be shown: notify has no
// default.
class CalculateObserver : public platform::Notifier {
public:
    void notify(const std::string& message) override = 0;
    virtual void recordLoaded() {}                       // the record is in GM_ACC: draw it
    virtual void modesListed(int /*count*/) {}           // fill the mode list
    virtual void reportCleared() {}                      // empty the report pane
    virtual void rotationsCounted(int /*rotations*/) {}
    virtual void firstModeChosen(const ModeShapes& /*shapes*/) {} // show sorted mode 1 of these shapes
    virtual void storiesListed(int /*count*/) {}         // fill the story list
    virtual void recordScaled(double /*factor*/) {}      // the record was scaled to the request's target

    // Runs one long stage (named for a progress display). The window runs it
    // away from its event loop; by default it runs here and now.
    virtual void runStage(const std::string& /*stage*/, const std::function<void(Progress&)>& work)
    {
        NoProgress progress;
        work(progress);
    }
};

constexpr int kMinHistorySlots = 1001; // MODAL_HIST rows never hold fewer than steps 1..1000

// Runs the whole analysis of the request (the window's table of
// workspace.NSTORY stories, its boxes, units, record and scaling) and returns
// the report text, every line ending in '\n'. The boxes' values are taken
// at the steps of the command that use them, so a box that does not read is
// refused there. Errors leave the command at the step that failed; what the
// earlier steps wrote stays written. When `completed` is given, it receives
// the calculation's values once it has completed; when `peaks` is given, it
// receives the story peaks too, gathered in the same pass over the steps as
// the report rather than in a second one.
std::string calculate(Workspace& workspace, const studies::Request& request, CalculateObserver& observer,
                      Calculation* completed = nullptr, response::StoryPeaks* peaks = nullptr);
// The same for the inputs, resolved.
std::string calculate(Workspace& workspace, const CalculateInputs& inputs, CalculateObserver& observer,
                      Calculation* completed = nullptr, response::StoryPeaks* peaks = nullptr);

// The components of sorted mode `mode` (1-based) as the mode boxes show them.
const std::vector<double>& sortedModeComponents(const ModeShapes& shapes, int mode);

} // namespace workspace
