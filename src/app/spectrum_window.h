#pragma once
// The window of 计算 › 反应谱: the response spectrum of the last completed
// calculation's record at its damping, as a chart with its modal periods
// marked, and the response-spectrum analysis of its building per story.
// It keeps the calculation it was opened for, so a later Calculate in the
// main window does not change what it shows.
#include "analysis/calculation.h"
#include "platform/ui_seam.h"
#include "response/rsa.h"
#include "response/spectrum.h"

#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class SpectrumWindow : public QWidget {
    Q_OBJECT
public:
    SpectrumWindow(std::shared_ptr<const analysis::Calculation> calculation, platform::UiSeam& seam,
                   QWidget* parent = nullptr);

    QComboBox* ordinateBox = nullptr; // Sa, Sv, Sd
    QComboBox* scaleBox = nullptr;    // 对数, 线性
    QLabel* chartLabel = nullptr;
    QPushButton* saveCsvButton = nullptr;
    QPushButton* savePngButton = nullptr;
    QTableWidget* rsaTable = nullptr;

    const std::vector<response::SpectrumPoint>& spectrum() const { return spectrum_; }
    const std::vector<response::StoryRsa>& storyPeaks() const { return stories_; }
    // The chart as it is shown and saved.
    const QImage& chart() const { return chart_; }

    // Commands.
    void redrawChart();
    void saveCsv();
    void savePng();

private:
    void createControls();
    void fillRsaTable();

    std::shared_ptr<const analysis::Calculation> calculation_;
    platform::UiSeam& seam_;
    std::vector<double> modalPeriods_; // mode 1 first
    std::vector<response::SpectrumPoint> spectrum_;
    std::vector<response::StoryRsa> stories_;
    QImage chart_;
    platform::FileDialog csvDialog_;
    platform::FileDialog pngDialog_;
};
