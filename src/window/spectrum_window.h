#pragma once
// The window of 计算 › 反应谱: the response spectrum of the latest completed
// calculation's record at its damping, as a chart with its modal periods
// marked, and the response-spectrum analysis of its building per story.
// The main window hands it every new completed calculation; the spectra run
// away from the event loop, with progress and 取消. While the latest 计算
// did not complete, or its spectra here were cancelled, it says that it
// shows an earlier one. A splitter
// shares the height between the chart, drawn at the size it is given, and
// the table, so the window works from a 1024 × 600 screen up. Under the
// calculation's summary stand its record's measures (peaks, Arias intensity,
// durations), the numbers the record-set check and the suite summary give.
#include "analysis/calculation.h"
#include "window/shown_calculation.h"
#include "window/stage_runner.h"
#include "platform/ui_seam.h"
#include "response/rsa.h"
#include "response/spectrum.h"
#include "response/result_units.h"

#include <QImage>
#include "response/design_spectrum.h"

#include <QWidget>

#include <optional>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class SpectrumWindow : public QWidget {
    Q_OBJECT
public:
    // Empty until it is given a calculation to show.
    SpectrumWindow(platform::UiSeam& seam, QWidget* parent = nullptr);

    // Shows this calculation instead of the one shown, once its spectra are
    // computed. False when the user cancelled them: what was shown stays,
    // and the window says it is earlier.
    bool showCalculation(const app::ShownCalculation& shown);
    // Says that the latest 计算 did not complete, so what is shown is earlier.
    void markEarlier();
    const app::ShownCalculation& shown() const { return shown_; }
    // Computes the spectra of a calculation; tests set its dialog delay and press 取消.
    app::StageRunner& stageRunner() { return runner_; }

    QLabel* summaryLabel = nullptr;
    QLabel* measuresLabel = nullptr; // the record's pga, pgv, pgd, Arias intensity and durations
    QLabel* earlierLabel = nullptr;
    QComboBox* ordinateBox = nullptr; // Sa, Sv, Sd
    QComboBox* scaleBox = nullptr;    // 对数, 线性
    QLabel* chartLabel = nullptr;
    QPushButton* saveCsvButton = nullptr;
    QPushButton* savePngButton = nullptr;
    QPushButton* saveRsaButton = nullptr;
    QTableWidget* rsaTable = nullptr;
    // A code's design spectrum, as mdof-batch's --design-spectrum takes it;
    // 应用 draws it over Sa (in g: declared units only) and adds its RSA.
    QLineEdit* designEdit = nullptr;
    QPushButton* designButton = nullptr;
    QLabel* designNote = nullptr;

    const std::vector<response::SpectrumPoint>& spectrum() const { return spectrum_; }
    const response::ShownMeasures& recordMeasures() const { return measures_; }
    const std::vector<response::StoryRsa>& storyPeaks() const { return stories_; }
    // The chart as it is shown and saved.
    const QImage& chart() const { return chart_; }

    // The design spectrum text: empty for none. Refused with the parser's
    // message when it does not read; says why it is not drawn when the units are undeclared.
    void setDesignSpectrum(const QString& text);
    const std::optional<response::DesignSpectrum>& designSpectrum() const { return design_; }
    const std::vector<response::StoryRsa>& designRsa() const { return designRsa_; }

    // Commands.
    void redrawChart();
    void applyDesignSpectrum();
    void saveCsv();
    void savePng();
    void saveRsa();

signals:
    // The design spectrum applied, for the project file ("" when none).
    void designSpectrumChosen(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The record's spectrum and the response-spectrum analysis of one
    // calculation, in the units the chart and the table are labelled with.
    struct Values {
        std::vector<double> modalPeriods;    // mode 1 first
        std::vector<double> modalMassRatios; // effective-mass ratio of each mode, mode 1 first
        std::vector<response::SpectrumPoint> spectrum;
        std::vector<response::StoryRsa> stories; // story 1 first
        response::ShownMeasures measures;
    };
    static Values computeValues(const app::ShownCalculation& shown, analysis::Progress& progress);

    void createControls();
    void fillRsaTable();
    void describeMeasures();
    void computeDesignRsa();

    app::ShownCalculation shown_;
    platform::UiSeam& seam_;
    app::StageRunner runner_{this};
    std::vector<double> modalPeriods_;     // mode 1 first
    std::vector<double> modalMassRatios_;  // effective-mass ratio of each mode, mode 1 first
    std::vector<response::SpectrumPoint> spectrum_;
    std::vector<response::StoryRsa> stories_;
    response::ShownMeasures measures_;
    std::optional<response::DesignSpectrum> design_;
    std::vector<response::StoryRsa> designRsa_; // story 1 first; empty without a design spectrum
    QImage chart_;
    platform::FileDialog csvDialog_;
    platform::FileDialog pngDialog_;
    platform::FileDialog rsaDialog_;
};
