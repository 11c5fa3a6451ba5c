#pragma once
// 记录组检验: the record-set check a seismic code asks of a time-history
// analysis, for the building of the main window's last completed
// calculation. The user picks a record list, the design spectrum and the
// scaling; the window runs every record as mdof-batch's suite does and shows
// the verdict, each record against the design spectrum's CQC base shear, the
// code's tests, the design values per story and the spectra in a chart. The
// saved CSV is the file mdof-batch --check writes for the same inputs.
#include "analysis/calculation.h"
#include "analysis/units.h"
#include "app/shown_calculation.h"
#include "app/stage_runner.h"
#include "platform/ui_seam.h"
#include "response/design_spectrum.h"
#include "response/record_set_check.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace app {

class RecordSetWindow : public QWidget {
    Q_OBJECT
public:
    // The calculation gives the model, its modes, the damping and the time
    // step of records that do not state their own; `designSpectrum` is the
    // project's choice ("gb50011:intensity=8,..."), or empty for the user to give.
    RecordSetWindow(const ShownCalculation& shown, const QString& designSpectrum, platform::UiSeam& seam,
                    QWidget* parent = nullptr);

    // The building of a newer completed 计算: the check shown (of the earlier
    // one) is cleared, so nothing of an older building is saved as this one's.
    void showCalculation(const ShownCalculation& shown);
    // The last 计算 did not complete: the window still checks the building of
    // the one it names, and says so.
    void markEarlier();

    QLineEdit* listEdit = nullptr;
    QPushButton* listButton = nullptr;
    QLineEdit* designEdit = nullptr;
    QComboBox* scaleBox = nullptr; // editable: "none", "pga=code", "pga=0.2g", "spectrum", "spectrum:0.1-1.5"
    QPushButton* runButton = nullptr;
    QLabel* aboutLabel = nullptr;   // the building checked: its calculation, units and defaults
    QLabel* verdictLabel = nullptr;
    QTabWidget* tabs = nullptr;
    QTableWidget* recordTable = nullptr;
    QTableWidget* testTable = nullptr;
    QTableWidget* designTable = nullptr;
    QLabel* chartLabel = nullptr;
    QPushButton* saveCsvButton = nullptr;
    QPushButton* saveChartButton = nullptr;
    platform::FileDialog listDialog;
    platform::FileDialog csvDialog;
    platform::FileDialog chartDialog;

    void chooseList();
    // Runs the check with the texts as they stand; a refusal is a message and leaves the tables empty.
    void run();
    void saveCsv();
    void saveChart();

    // The last check's file, as mdof-batch --check writes it; empty before a check.
    const std::string& checkCsv() const { return csv_; }
    const QImage& chart() const { return chart_; }
    // Runs the check; tests set its dialog delay and press Cancel.
    StageRunner& stageRunner() { return runner_; }

private:
    void createControls();
    void describeBuilding();
    void setDesignHeaders();
    void clearResults();
    void showCheck(const std::vector<response::SetRecord>& records, const response::SetCheck& check);

    ShownCalculation shown_;
    const analysis::Calculation& calculation() const { return *shown_.calculation; }
    platform::UiSeam& seam_;
    StageRunner runner_{this}; // the records run away from the event loop, with progress and 取消
    std::optional<response::DesignSpectrum> design_;
    std::string csv_;
    QImage chart_;
};

} // namespace app
