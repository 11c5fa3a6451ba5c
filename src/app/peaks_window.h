#pragma once
// The peak-response window: the story peaks and the modal properties of the
// main window's last completed calculation in two tables, their envelopes
// over the height in a chart, and commands that save each as a file. It
// holds its own copy of the calculation's values, so a new Calculate in the
// main window leaves what it shows unchanged.
#include "analysis/calculation.h"
#include "platform/ui_seam.h"
#include "response/peaks.h"
#include "response/rsa.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

namespace app {

class PeaksWindow : public QWidget {
    Q_OBJECT
public:
    PeaksWindow(std::shared_ptr<const analysis::Calculation> calculation, platform::UiSeam& seam,
                QWidget* parent = nullptr);

    // Why there is nothing to show: the story count of the last completed
    // calculation (0 for none) against the story count the main window shows.
    static QString refusal(int calculatedStories, int shownStories);
    // Which calculation the window shows, in one line.
    static QString describe(const analysis::Calculation& calculation);

    const response::StoryPeaks& peaks() const { return peaks_; }
    const response::ModalProperties& modes() const { return modes_; }
    const QImage& chart() const { return chart_; }

    QLabel* summaryLabel = nullptr;
    QTableWidget* storyTable = nullptr;
    QTableWidget* modeTable = nullptr;
    // Response-spectrum analysis beside the time history: SRSS and CQC and
    // their ratios to the time-history peaks, story by story.
    QTableWidget* rsaTable = nullptr;
    QLabel* chartLabel = nullptr;
    QPushButton* saveStoriesButton = nullptr;
    QPushButton* saveModesButton = nullptr;
    QPushButton* saveChartButton = nullptr;
    platform::FileDialog storiesDialog;
    platform::FileDialog modesDialog;
    platform::FileDialog chartDialog;

    void saveStories();
    void saveModes();
    void saveChart();

private:
    void createControls();
    void fillStoryTable();
    void fillModeTable();
    void fillRsaTable();
    void saveText(platform::FileDialog& dialog, const std::string& text);

    std::shared_ptr<const analysis::Calculation> calculation_;
    platform::UiSeam& seam_;
    response::StoryPeaks peaks_;
    std::vector<response::StoryRsa> rsa_; // story 1 first
    response::ModalProperties modes_;
    QImage chart_;
};

} // namespace app
