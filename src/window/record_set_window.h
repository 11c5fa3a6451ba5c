#pragma once
// 记录组检验: the record-set check a seismic code asks of a time-history
// analysis, for the building of the main window's last completed
// calculation. The user picks a record list, the design spectrum and the
// scaling; the window runs every record as mdof-batch's suite does and shows
// the verdict, each record against the design spectrum's CQC base shear, the
// code's tests, the design values per story and the spectra in a chart. The
// saved CSV is the file mdof-batch --check writes for the same inputs.
// Each record's class (natural or artificial) is a choice in its row: a new
// choice judges the records already run again, and 保存列表… writes the
// classes into the list's comments. A new 检验 of the same list keeps the
// choices not yet saved; a check of another list drops them, saying so.
// 从记录库选波… picks the list from a record library instead (see
// library_select_dialog.h) and checks it here; 生成人工波… and 拟合… make
// records that fit the design spectrum (made_records_dialog.h) and check
// them here with the list's.
#include "analysis/calculation.h"
#include "analysis/units.h"
#include "window/shown_calculation.h"
#include "window/stage_runner.h"
#include "files/project_file.h"
#include "platform/ui_seam.h"
#include "response/design_spectrum.h"
#include "response/record_set_check.h"
#include "studies/library.h"
#include "studies/runs.h"
#include "views/set_check_chart.h"

#include <QImage>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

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
    QPushButton* selectButton = nullptr; // 从记录库选波…
    QPushButton* artificialButton = nullptr; // 生成人工波…
    QPushButton* matchButton = nullptr;      // 拟合…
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
    QPushButton* saveListButton = nullptr;
    platform::FileDialog listDialog;
    platform::FileDialog csvDialog;
    platform::FileDialog chartDialog;
    platform::FileDialog listSaveDialog;

    void chooseList();
    // 从记录库选波…: a set picked in its dialog becomes the list, checked here unscaled (its multipliers are the factors).
    void selectFromLibrary();
    // 生成人工波… and 拟合…: records made in their dialog, with this list's, become the list checked here.
    void makeRecords(bool artificial);
    // Runs the check with the texts as they stand; a refusal is a message and leaves the tables empty.
    void run();
    void saveCsv();
    void saveChart();
    // The record of the table's row is natural or artificial: the check is judged again, nothing is rerun.
    void chooseClass(int row, bool artificial);
    // The list checked, each record's line marked with its class as shown.
    void saveList();

    // The last check's file, as mdof-batch --check writes it; empty before a check.
    const std::string& checkCsv() const { return csv_; }
    const QImage& chart() const { return chart_; }
    // Runs the check; tests set its dialog delay and press Cancel.
    StageRunner& stageRunner() { return runner_; }

    // Why this window's building and spectrum cannot be checked (units not
    // declared, no design spectrum), or empty.
    QString checkRefusal() const;
    // The check's request: this window's design spectrum, the scaling given
    // ("none", "pga=code", ...) and the list (empty: none, for a pick from the
    // library) over the calculation's own request. Throws AppError naming the text at fault.
    studies::Request checkRequest(const QString& scaling, const std::string& listPath) const;
    // How records that state no time step or unit are read into a library:
    // as this window's check reads them, at the calculation's.
    studies::LibraryAdding libraryAdding() const;
    // The check's chart: each record's spectrum, read again and scaled as it
    // was run, over periods wider than the check's; their mean and the code's target.
    static views::SetCheckChart checkChart(const response::DesignSpectrum& design, const studies::RecordSetRun& run,
                                           const std::vector<files::SuiteEntry>& entries);

    // What the last pick from the library asked, the library's path as the
    // file system names it; nothing before one (or a project that keeps one).
    const std::optional<files::ProjectSelection>& selectionSettings() const { return selection_; }
    void setSelectionSettings(const std::optional<files::ProjectSelection>& settings) { selection_ = settings; }

signals:
    // A pick from the library asked something else than the last: the project keeps it.
    void selectionSettingsChanged();

private:
    void createControls();
    void describeBuilding();
    void setDesignHeaders();
    void clearResults();
    void showCheck(const std::vector<response::SetRecord>& records, const response::SetCheck& check);
    QComboBox* classBox(int row);
    std::vector<files::SuiteEntry> entriesAsChosen() const;
    void judgeAgain();

    ShownCalculation shown_;
    const analysis::Calculation& calculation() const { return *shown_.calculation; }
    // The calculation's own texts without its spectrum and scaling, under this window's.
    studies::RequestTexts calculationTexts() const;
    platform::UiSeam& seam_;
    StageRunner runner_{this}; // the records run away from the event loop, with progress and 取消
    std::optional<response::DesignSpectrum> design_;
    std::string csv_;
    QImage chart_;
    // The check shown: its request, its records' outcomes and the list's records as read.
    std::optional<studies::Request> request_;
    studies::RecordSetRun checked_;
    std::vector<files::SuiteEntry> listed_;
    std::string checkedList_;
    // Classes chosen here and not yet saved, by the record's path as listed, for the list choicesList_.
    std::map<std::string, bool> choices_;
    QString choicesList_;
    std::optional<files::ProjectSelection> selection_;
};

} // namespace app
