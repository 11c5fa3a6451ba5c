#pragma once
// The main window: the model input, the four analysis parameters, the result
// controls, three drawing surfaces, the report pane, the status bar, the menu
// and the file dialogs. Handlers collect the inputs, call the rooms below and
// show what they return.
#include "analysis/calculation.h"
#include "window/language.h"
#include "window/shown_calculation.h"
#include "window/stage_runner.h"
#include "files/model_file.h"
#include "files/project_file.h"
#include "platform/ui_seam.h"
#include "studies/request.h"
#include "studies/runs.h"
#include "workspace/workspace.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>
#include <span>
#include <string>
#include <vector>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class SpectrumWindow;
namespace app {
class PeaksWindow;
class RecordSetWindow;
}

namespace platform {
class ImageView;
class LinesView;
class PickList;
class SpinEdit;
class StatusPanels;
class StringGrid;
} // namespace platform

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1(Workspace& workspace, platform::UiSeam& seam, QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls, by their numbered component names, which the handlers' names follow.
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    platform::SpinEdit* SpinEdit1 = nullptr;
    platform::StringGrid* StringGrid1 = nullptr;
    platform::StatusPanels* StatusBar1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    platform::PickList* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QFrame* Panel1 = nullptr;
    platform::ImageView* Image1 = nullptr;
    platform::StringGrid* StringGrid2 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Label6 = nullptr;
    platform::LinesView* Memo2 = nullptr;
    QLabel* Label5 = nullptr;
    QFrame* Panel2 = nullptr;
    platform::ImageView* Image2 = nullptr;
    QLabel* Label7 = nullptr;
    platform::PickList* ComboBox2 = nullptr;
    QPushButton* Button4 = nullptr;
    QFrame* Panel3 = nullptr;
    platform::ImageView* Image3 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* N1 = nullptr;
    QMenu* N2 = nullptr;
    QMenu* N9 = nullptr;
    QAction* N6 = nullptr;
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* N3 = nullptr;
    QAction* N5 = nullptr;
    QAction* N4 = nullptr;
    QAction* N10 = nullptr;
    // 计算 menu, checkable, off at start: Calculate reads the record last
    // imported (any format) instead of GM1.TXT.
    QAction* useImportedRecordAction = nullptr;
    QAction* peaksAction = nullptr; // 计算 > 峰值响应
    QAction* spectrumAction = nullptr; // 计算 › 反应谱
    QAction* unitsAction = nullptr;    // 计算 › 单位与层高
    QAction* recordSetAction = nullptr; // 计算 › 记录组检验
    QAction* openProjectAction = nullptr; // 文件 › 打开项目
    QAction* saveProjectAction = nullptr; // 文件 › 保存项目
    QMenu* recentProjectsMenu = nullptr;  // 文件 › 最近的项目
    QAction* saveReportAction = nullptr;  // 文件 › 保存报告, also in the report pane's context menu
    QAction* printReportAction = nullptr; // 文件 › 打印…, Ctrl+P
    QMenu* languageMenu = nullptr;        // 帮助 › 语言: 中文 or English, from the next start
    QAction* chineseAction = nullptr;
    QAction* englishAction = nullptr;
    platform::FileDialog ProjectOpenDialog;
    platform::FileDialog ProjectSaveDialog;
    platform::FileDialog SaveDialog1;
    platform::FileDialog OpenDialog1;
    platform::FileDialog SaveDialog2;
    // The record import's own dialog: its formats, and the folder and file of
    // the last record chosen, apart from the model file's.
    platform::FileDialog RecordDialog;
    platform::FileDialog ReportDialog; // 保存报告

    // Handlers.
    void FormCreate();
    // Without GM1.TXT in the current folder (a start from the desktop menu
    // opens in the home folder), Calculate reads the example record installed
    // beside the program under `programFolder` (../share/mdof/examples, or
    // ../examples in a build tree); the status bar says which, or that there
    // is none and what to do.
    void chooseStartRecord(const QString& programFolder);
    void FormShow();
    void FormDestroy();
    void SpinEdit1Change();
    // A block of cells from a spreadsheet into the story table from its
    // current cell, the story count raised to fit (at most 100); refused
    // whole, naming the cell, when a cell is not a number or the block is too wide.
    void pasteStories(const std::vector<QStringList>& block);
    void Button2Click();
    void Button4Click();
    void ComboBox1Change();
    void Button1Click();
    void Button5Click();
    void Button3Click();
    void Timer1Timer();
    void N3Click();
    void N5Click();
    void N8Click();
    void N10Click();
    void N6Click();
    void N7Click();
    void N4Click();
    void useImportedRecordToggled();
    // Opens the peak-response window on the last completed calculation.
    void showPeakResponses();
    // Opens the response-spectrum window for the last completed calculation.
    void openSpectrumWindow();
    void editUnitsAndHeights();
    void openRecordSetWindow();
    void openProject();
    void saveProject();
    // The last completed calculation's report, the bytes mdof-batch --report
    // writes for the same inputs; saved whole or not at all.
    void saveReport();
    // The same report through the print dialog (a printer, or a PDF file).
    void printReport();
    // Reads the project file and puts every value of it into the window; a
    // file that cannot be read or taken changes nothing.
    void loadProject(const QString& path);
    // The record file into the workspace as 导入地震波 does.
    void importRecord(const QString& path);

    const analysis::Units& units() const { return units_; }
    // 单位与层高's modelled building: how the modes are damped and P-Delta.
    void setModelledBuilding(const analysis::ModalDamping& damping, bool pDelta)
    {
        modalDamping_ = damping;
        pDelta_ = pDelta;
    }
    const std::vector<std::string>& heightTexts() const { return heightTexts_; }
    void setUnitsAndHeights(const analysis::Units& units, std::vector<std::string> heights);
    // The design spectrum and scaling the project keeps ("gb50011:...", "pga=code"; empty: none).
    QString designSpectrumText;
    QString scaleToText;
    // Where each came from, for messages: the project's key, or the window that set it.
    QString designSpectrumOrigin;
    QString scaleToOrigin;
    // What the last pick from the record library asked (记录组检验 › 从记录库选波…), its library's path as
    // the file system names it; the project keeps it.
    std::optional<files::ProjectSelection> selectionSettings;
    // What the window is given for a Calculate: its boxes, table, units,
    // record and scaling, each named as the window shows it.
    studies::RequestTexts requestTexts() const;

    // The chart of series KI (1 the record, 2 the story history) in an image.
    void DRAW_IMAGE_GM(int KI, int GM_STEP, platform::ImageView* IMAGE2);

    // Memo2's lines, as a list of lines would give them.
    QStringList memoLines() const;
    static QString aboutText();
    // Runs Calculate's long stages; tests set its dialog delay and press Cancel.
    app::StageRunner& stageRunner() { return stageRunner_; }
    // The last completed calculation, or nothing while none stands for the stories shown.
    std::shared_ptr<const analysis::Calculation> lastCalculation() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class CalculationView;

    void createControls();
    void createMenu();
    void connectHandlers();
    void clearMemo();
    void appendMemo(const std::vector<std::string>& lines);
    void appendMemoText(std::string text);
    // Mode boxes, mode table and figure for one mode's period and components[1..storyCount].
    void showMode(double period, std::span<const double> components, int storyCount);
    bool prepareStoryHistory(int& steps);
    void drawMode(int mode, int amplitude);
    void guard(void (TForm1::*handler)());
    // 帮助 › 语言: saves the choice for the next start.
    void chooseLanguage(app::Language language);

public:
    // The language the window's texts are in, as the translations installed make it.
    static app::Language shownLanguage();

private:
    // The record the next Calculate reads, in its status panel.
    void showRecordChoice();
    // The imported record's time step and length into 时间间隔 and 总计算步数.
    void useImportedRecordSettings();
    // After a Calculate whose step count left the end of the record out: how much it analysed.
    void showRecordCoverage(const analysis::Calculation& calculation);
    // Switched off: the boxes the record wrote get the user's texts back.
    void giveBackBoxes();
    // The model in the table (story count, masses, stiffnesses) with the heights of 单位与层高.
    files::ModelTexts tableModel() const;
    // The texts of that model, in model-file order.
    std::vector<std::string> modelTexts() const;
    // The recent projects, newest first, from the settings into the menu.
    void showRecentProjects();
    void rememberProject(const QString& path);
    // The calculation whose report the commands save and print; says so when there is none.
    std::shared_ptr<const analysis::Calculation> reportedCalculation();
    // The textbook calculation of Calculate and its report (the peaks of its
    // pass over the steps into `peaks`, when given); nothing when the user stopped it.
    std::optional<std::string> calculate(const studies::Request& request, response::StoryPeaks* peaks);
    // The building as modelled, shown by every tool window that is open.
    void showInToolWindows(const studies::AnalysedCalculation& analysed, const studies::RequestTexts& texts);
    // After a Calculate that replaced the results without completing.
    void afterUnfinishedCalculation();
    // The story-history chart without a history, as before any was drawn.
    void clearStoryChart();

    Workspace& ws_;
    platform::UiSeam& seam_;
    bool shown_ = false;
    app::StageRunner stageRunner_;
    // The values of the last Calculate that completed; the windows of peak
    // responses and spectra read them (valid while ws_.CALC_NSTORY is not 0).
    std::shared_ptr<const analysis::Calculation> lastCalculation_;
    // The file of the last successful import; empty until one succeeds.
    QString importedRecordPath_;
    // The record of the opened project while 使用导入的地震波计算 is off: read
    // one sample a line from where the project names it, as mdof-batch --project reads it.
    QString projectRecordPath_;
    QString startRecordNote_; // why the record Calculate reads is not GM1.TXT here, until a project names one
    std::optional<double> importedTimeStep_; // seconds, when the imported file states it
    int importedSamples_ = 0;                // samples of the last successful import
    // 时间间隔 and 总计算步数 as the user had them before an imported record
    // wrote its own; given back when 使用导入的地震波计算 is switched off.
    std::optional<std::pair<QString, QString>> boxesBeforeRecord_;
    QString recordStepText_;  // what the record wrote into 时间间隔 (empty: nothing)
    QString recordStepsText_; // what it wrote into 总计算步数
    QString coverageNote_;    // how much of the record the last Calculate analysed, when not all
    std::optional<double> scaleFactor_; // what the last Calculate scaled its record by, when it had a target
    // The model file last opened or saved and its texts: a calculation of
    // exactly these texts names the file, any other is unsaved.
    QString modelFile_;
    std::vector<std::string> modelFileTexts_;
    int calculationCount_ = 0;
    analysis::Units units_;                // 单位与层高
    std::vector<std::string> heightTexts_; // every story's height text, or empty
    // The building as modelled (单位与层高): how the modes are damped, P-Delta,
    // the floors' gravity loads (a project's; empty: g times the masses). The
    // analysis windows take them; Calculate and its report stay the textbook's.
    analysis::ModalDamping modalDamping_;
    bool pDelta_ = false;
    std::vector<double> gravityLoads_;
    app::ShownCalculation shownCalculation_; // the latest completed calculation, as the windows name it
    QPointer<app::PeaksWindow> peaksWindow_;
    QPointer<SpectrumWindow> spectrumWindow_;
    QPointer<app::RecordSetWindow> recordSetWindow_;
};
