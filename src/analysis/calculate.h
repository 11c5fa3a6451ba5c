#pragma once
// Calculate: from the input texts and the ground-motion record to the modal
// analysis, the modal time histories in the workspace and the calculation
// report, sections (1) to (8). The window collects the texts and shows what
// comes back; the batch runner does the same without a window.
#include "platform/errors.h"
#include "workspace/workspace.h"

#include <string>
#include <vector>

namespace analysis {

struct CalculateInputs {
    std::string multiplierText = "1000"; // Edit3: record multiplier
    std::string dampingText = "0.05";    // Edit4: damping ratio
    std::string stepsText = "1000";      // Edit5: number of steps
    std::string timeStepText = "0.02";   // Edit6: time step in seconds
    std::vector<std::string> massTexts;      // StringGrid1 column "Mass", story 1 first
    std::vector<std::string> stiffnessTexts; // StringGrid1 column "Stiff", story 1 first
    std::string recordPath = "GM1.TXT";      // looked up in the current folder
};

// What the window shows while a calculation runs. Each call marks the point
// of the command where the window changes, so that a failure later leaves
// the window as far along as the command got.
class CalculateObserver : public platform::Notifier {
public:
    virtual void recordLoaded() {}              // the record is in GM_ACC: draw it
    virtual void modesListed(int /*count*/) {}  // fill the mode list
    virtual void reportCleared() {}             // empty the report pane
    virtual void rotationsCounted(int /*rotations*/) {}
    virtual void firstModeChosen() {}           // show mode 1, the story count and its period
    virtual void storiesListed(int /*count*/) {} // fill the story list
    void notify(const std::string&) override {}
};

constexpr int kMinHistorySlots = 1001; // MODAL_HIST rows never hold fewer than steps 1..1000
constexpr int kMaxSteps = 100000;

// The text right-aligned in a field of `width` characters, never truncated.
std::string PAD_LEFT(int width, const std::string& text);
// One 12-character report cell: "%0.4E" right-aligned.
std::string reportCell(double value);

// Edit5's step count; a bad text raises an error naming the box.
int parseSteps(const std::string& text);

// Sorts PERIOD[1..N] longest first by bubble sort, carrying MODE_ORDER along;
// equal periods are never swapped, so they keep their eigen order.
void sortPeriods(std::array<double, kFixedSlots>& PERIOD, std::array<int, kFixedSlots>& MODE_ORDER, int N);
// Divides row[1..N] by its greatest signed component (not the greatest
// magnitude): an all-negative row comes out positive with its component
// nearest to zero at 1.
void normaliseByGreatest(const std::vector<double>& row, std::vector<double>& normalised, int N);

// Runs the whole analysis for workspace.NSTORY stories and returns the report
// lines. Errors leave the command at the step that failed; what the earlier
// steps wrote stays written.
std::vector<std::string> calculate(Workspace& workspace, const CalculateInputs& inputs,
                                   CalculateObserver& observer);

} // namespace analysis
