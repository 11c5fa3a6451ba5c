#pragma once
// The peak-response window: the story peaks and the modal properties of the
// main window's latest completed calculation in two tables, the
// response-spectrum analysis beside them, their envelopes over the height in
// a chart, and commands that save each as a file. The main window hands it
// every new completed calculation; what takes a pass over the steps or the
// record runs away from the event loop, with progress and 取消. While the
// latest 计算 did not complete, or its values here were cancelled, it says
// that it shows an earlier one. Splitters share the room between the
// tables and the chart, which is drawn at the size it is given, so the
// window works from a 1024 × 600 screen up.
#include "analysis/calculation.h"
#include "window/shown_calculation.h"
#include "window/stage_runner.h"
#include "platform/ui_seam.h"
#include "response/peaks.h"
#include "response/rsa.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace app {

class PeaksWindow : public QWidget {
    Q_OBJECT
public:
    // Empty until it is given a calculation to show.
    PeaksWindow(platform::UiSeam& seam, QWidget* parent = nullptr);

    // Shows this calculation instead of the one shown, once its values are
    // computed. False when the user cancelled them: what was shown stays,
    // and the window says it is earlier.
    bool showCalculation(const ShownCalculation& shown);
    // Says that the latest 计算 did not complete, so what is shown is earlier.
    void markEarlier();
    const ShownCalculation& shown() const { return shown_; }
    // Computes the values of a calculation; tests set its dialog delay and press 取消.
    StageRunner& stageRunner() { return runner_; }

    // Why there is nothing to show: the story count of the last completed
    // calculation (0 for none) against the story count the main window shows.
    static QString refusal(int calculatedStories, int shownStories);

    const response::StoryPeaks& peaks() const { return peaks_; }
    const response::ModalProperties& modes() const { return modes_; }
    const QImage& chart() const { return chart_; }

    QLabel* summaryLabel = nullptr;
    QLabel* earlierLabel = nullptr; // shown while the latest 计算 did not complete
    QTableWidget* storyTable = nullptr;
    QTableWidget* modeTable = nullptr;
    // Response-spectrum analysis beside the time history: SRSS and CQC and
    // their ratios to the time-history peaks, story by story.
    QTableWidget* rsaTable = nullptr;
    QLabel* chartLabel = nullptr;
    QComboBox* driftLimitBox = nullptr; // the drift-ratio limit drawn on its envelope
    QLabel* driftLimitNote = nullptr;   // how many stories exceed it; their table cells are marked
    QPushButton* saveStoriesButton = nullptr;
    QPushButton* saveModesButton = nullptr;
    QPushButton* saveRsaButton = nullptr;
    QPushButton* saveChartButton = nullptr;
    platform::FileDialog storiesDialog;
    platform::FileDialog modesDialog;
    platform::FileDialog rsaDialog;
    platform::FileDialog chartDialog;

    void saveStories();
    void saveModes();
    void saveRsa();
    void saveChart();
    // Draws the envelopes at the chart area's size.
    void redrawChart();
    // Marks the drift ratios beyond the chosen limit in the story table and counts their stories.
    void markDriftLimit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the window shows of one calculation, in the units its tables are
    // labelled with.
    struct Values {
        response::StoryPeaks peaks;
        response::ModalProperties modes;
        std::vector<response::StoryRsa> rsa; // story 1 first
    };
    static Values computeValues(const ShownCalculation& shown, analysis::Progress& progress);

    void createControls();
    void fillStoryTable();
    void fillModeTable();
    void fillRsaTable();
    void saveText(platform::FileDialog& dialog, const std::string& text);

    ShownCalculation shown_;
    platform::UiSeam& seam_;
    StageRunner runner_{this};
    QLabel* modeNote_ = nullptr;
    QLabel* unitsNote_ = nullptr;
    QString lengthUnit_;
    response::StoryPeaks peaks_;
    std::vector<response::StoryRsa> rsa_; // story 1 first
    response::ModalProperties modes_;
    QImage chart_;
};

} // namespace app
