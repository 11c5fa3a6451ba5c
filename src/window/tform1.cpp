/*
 * Gathers the texts of the main window's boxes and story table, has them calculated, and shows the
 * results in its own panes and in the result windows that are open. A calculation goes from
 * requestTexts() through studies::resolve() and calculate(), where a CalculationView paints each
 * step as it is reached, to showInToolWindows() and the report pane. The workspace holds the
 * numbers being drawn; the story count of its results is compared with the table's before they are
 * used, since the table can change afterwards. Files, projects and imported records write into the
 * same boxes and members that the next calculation reads, so the order of those writes matters.
 * Most commands run through guard(), because they report bad input by throwing.
 */
#include "window/tform1.h"
#include "window/window_placement.h"

#include "window/value_text.h"
#include "window/report_print.h"
#include "analysis/report.h"
#include "window/spectrum_window.h"

#include "workspace/calculate.h"
#include "studies/runs.h"
#include "files/csv.h"
#include "window/peaks_window.h"
#include "window/model_units_dialog.h"
#include "window/record_set_window.h"
#include "files/project_file.h"
#include "analysis/defaults.h"
#include "platform/version.h"
#include "platform/save_file.h"
#include "platform/text_lines.h"
#include "files/model_file.h"
#include "files/record_file.h"
#include "workspace/results.h"
#include "platform/image_view.h"
#include "platform/lines_view.h"
#include "platform/number_text.h"
#include "platform/pick_list.h"
#include "platform/spin_edit.h"
#include "platform/status_panels.h"
#include "platform/string_grid.h"
#include "platform/table_clipboard.h"
#include "views/chart.h"
#include "views/mode_shape.h"
#include "views/story_history.h"

#include <QCoreApplication>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QActionGroup>
#include <QPrintDialog>
#include <QPrinter>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

namespace {

using app::fromUtf8;
using app::toUtf8;

template <typename Widget>
Widget* place(Widget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Labels size themselves to their caption, from their top-left corner.
QLabel* label(const QString& caption, QWidget* parent, int left, int top, int width, int height)
{
    // The given width is a minimum: a longer caption widens the label to the right, while the
    // height stays as given.
    auto* text = place(new QLabel(caption, parent), left, top, width, height);
    text->resize(std::max(width, text->sizeHint().width()), height);
    return text;
}

// The caption of the box to its right: a caption wider than its place (a
// translation's) grows to the left, so it never runs under the box.
QLabel* boxCaption(const QString& caption, QWidget* parent, int left, int top, int width, int height)
{
    QLabel* text = label(caption, parent, left, top, width, height);
    // A caption 60 wide in a place 24 wide at left 64 moves to 64 + 24 - 60 = 28, so its right
    // edge stays at 88. It stops 2 pixels from the parent's left edge, however long it is.
    if (text->width() > width)
        text->move(std::max(2, left + width - text->width()), top);
    return text;
}

// The status panel that names the record the next Calculate reads.
constexpr int kRecordPanel = 7;

// The formats the record import reads; the one-sample-a-line filter first,
// since GM1.TXT's own format is the one the window documents.
QString recordFilter()
{
    return QCoreApplication::translate("TForm1", "GM_Data|*.txt|PEER AT2|*.AT2;*.at2|"
                                                 "时间-数值|*.csv;*.txt;*.dat|所有文件|*");
}

// A number for an input box: the shortest text that reads back as the same
// value, with the user's decimal separator.
QString boxNumber(double value)
{
    QString text = QString::fromStdString(files::csvNumber(value));
    text.replace(u'.', QChar::fromLatin1(platform::decimalSeparator()));
    return text;
}

QLineEdit* edit(const QString& text, QWidget* parent, int left, int top, int width, int height)
{
    return place(new QLineEdit(text, parent), left, top, width, height);
}

QPushButton* button(const QString& caption, QWidget* parent, int left, int top, int width, int height)
{
    auto* pushButton = place(new QPushButton(caption, parent), left, top, width, height);
    pushButton->setAutoDefault(false);
    return pushButton;
}

QFrame* loweredPanel(QWidget* parent, int left, int top, int width, int height)
{
    auto* frame = place(new QFrame(parent), left, top, width, height);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
    return frame;
}

} // namespace

// What the window shows while Calculate runs, at the steps where it shows it.
class TForm1::CalculationView final : public workspace::CalculateObserver {
public:
    explicit CalculationView(TForm1& form) : form_(form) {}

    // Kind 1 of DRAW_IMAGE_GM() reads the samples and the step from the workspace, so the record
    // has to be stored there before this is called.
    void recordLoaded() override { form_.DRAW_IMAGE_GM(1, form_.ws_.GM_COUNT, form_.Image2); }

    void modesListed(int count) override
    {
        form_.ComboBox1->clearItems();
        // Mode j stands at index j - 1 of the list; ComboBox1Change() and Timer1Timer() add the 1
        // back.
        for (int j = 1; j <= count; ++j)
            form_.ComboBox1->addPick(QStringLiteral("mode %1").arg(j));
    }

    void reportCleared() override { form_.clearMemo(); }

    void rotationsCounted(int rotations) override { form_.StatusBar1->setPanelText(5, QString::number(rotations)); }

    // Shows the first mode from the shapes handed in, not from the workspace's results as
    // ComboBox1Change() does. The periods are counted from 1, so periods[1] belongs to the mode at
    // list index 0.
    void firstModeChosen(const analysis::ModeShapes& shapes) override
    {
        form_.ComboBox1->setItemIndex(0);
        const int N = form_.ws_.NSTORY;
        form_.showMode(shapes.periods[1], workspace::sortedModeComponents(shapes, 1), N);
        form_.StatusBar1->setPanelText(1, QString::number(N));
        form_.StatusBar1->setPanelText(3, fromUtf8(platform::formatFixed(shapes.periods[1], 3)));
    }

    void runStage(const std::string& stage, const std::function<void(analysis::Progress&)>& work) override
    {
        // Returns only when the work has ended, though the event loop runs meanwhile. 取消 comes out
        // of here as analysis::Cancelled, which calculate() catches.
        form_.stageRunner_.run(fromUtf8(stage), work);
    }

    void storiesListed(int count) override
    {
        form_.ComboBox2->clearItems();
        for (int i = 1; i <= count; ++i)
            form_.ComboBox2->addPick(QStringLiteral("STORY%1").arg(i));
        form_.ComboBox2->setItemIndex(0);
    }

    // Kept for the status panel's note and for the result windows. calculate() empties it before
    // each run, so a factor found there belongs to the latest one.
    void recordScaled(double factor) override { form_.scaleFactor_ = factor; }

    void notify(const std::string& message) override { form_.seam_.showMessage(fromUtf8(message)); }

private:
    TForm1& form_;
};

TForm1::TForm1(Workspace& workspace, platform::UiSeam& seam, QWidget* parent)
    : QMainWindow(parent), ws_(workspace), seam_(seam), stageRunner_(this)
{
    // Closing the window deletes it, so it has to be allocated with new and not used after it was
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("MDOF多自由度体系时程分析方法（振型叠加法）"));
    // Single border, not resizable; system menu and minimise only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    setFont(arial);
    createControls();
    createMenu();
    // The two actions are made by createMenu() and the pane by createControls(), so this has to
    // follow both.
    Memo2->addActions({saveReportAction, printReportAction});
    // The window takes its size from its contents, which createControls() fixes, and the user
    // cannot drag it to another.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Centred the first time and where it was left afterwards, always on the screen; scrolled where the screen is smaller.
    app::scrollWhenLargerThanScreen(*this);
    app::keepPlacement(*this, QStringLiteral("main"));
    // Connected after the controls have their start values, so that filling them runs no handler.
    // FormCreate() follows because it writes to the status bar and to the menu of recent projects,
    // which must exist by then.
    connectHandlers();
    FormCreate();
}

TForm1::~TForm1()
{
    FormDestroy();
}

void TForm1::createControls()
{
    auto* client = new QWidget(this);
    // The places below are pixels in this area, or in the group box or panel that holds the
    // control. The status bar at 699 with height 19 ends exactly at 718; a control placed beyond
    // these bounds would be cut off.
    client->setFixedSize(1062, 718);
    setCentralWidget(client);

    GroupBox1 = place(new QGroupBox(tr("楼层信息"), client), 8, 8, 209, 345);
    Label1 = boxCaption(tr("楼层"), GroupBox1, 16, 24, 24, 14);
    // The stored value is shown before the change handler is attached.
    SpinEdit1 = place(new platform::SpinEdit(2, kMaxStories, 4, GroupBox1), 72, 16, 129, 23);
    // Column 0 holds the story names, column 1 the masses and column 2 the stiffnesses. Row 0 is
    // the heading, so story i is row i wherever the table is read or filled.
    StringGrid1 = place(new platform::StringGrid(3, 55, true, GroupBox1), 8, 48, 192, 289);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Captions and values alternate: panels 0, 2 and 4 are captions, panels 1, 3 and 5 take the
    // story count, the first period and the rotation count that CalculationView writes. The widths
    // add up to the bar's 1062, so widening one panel means narrowing another.
    StatusBar1 = place(new platform::StatusPanels({{tr("楼层"), 50},
                                                   {QString(), 50},
                                                   {tr("周期"), 60},
                                                   {QString(), 50},
                                                   {tr("迭代数"), 90},
                                                   {QString(), 50},
                                                   {QString(), 50},
                                                   {QString(), 662}}, // the record Calculate reads and where its step came from
                                                  client),
                       0, 699, 1062, 19);

    GroupBox2 = place(new QGroupBox(tr("结果"), client), 224, 8, 185, 97);
    Label2 = boxCaption(tr("振型"), GroupBox2, 64, 24, 24, 14);
    Label3 = boxCaption(tr("周期"), GroupBox2, 64, 48, 24, 14);
    Label4 = boxCaption(tr("频率"), GroupBox2, 64, 68, 24, 14);
    ComboBox1 = place(new platform::PickList(GroupBox2), 96, 16, 81, 20);
    Edit1 = edit(QString(), GroupBox2, 96, 40, 81, 22);
    Edit2 = edit(QString(), GroupBox2, 96, 64, 81, 22);

    // The frame's line takes one pixel on each side, so a picture of 180 × 300 needs a panel of
    // 182 × 302 and starts at 1, 1. The two chart panels are measured in the same way.
    Panel1 = loweredPanel(client, 416, 16, 182, 302);
    Image1 = place(new platform::ImageView(180, 300, Panel1), 1, 1, 180, 300);

    StringGrid2 = place(new platform::StringGrid(2, 64, false, client), 224, 112, 185, 241);
    StringGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Copied cells carry the story names of the fixed column; the story table
    // also takes a block of masses and stiffnesses pasted from a spreadsheet.
    platform::enableTableClipboard(StringGrid1, 0, [this](const std::vector<QStringList>& block) {
        // The table calls this itself, not through a connection made in connectHandlers(), so the
        // guard has to be put around it here.
        platform::runGuarded(seam_, [this, &block] { pasteStories(block); });
    });
    platform::enableTableClipboard(StringGrid2, 0);

    Button2 = button(tr("计算"), client, 440, 328, 75, 25);
    Button3 = button(tr("动画"), client, 520, 328, 75, 25);

    Label6 = label(QStringLiteral("Calculation"), client, 16, 368, 52, 14);
    // The report pane lays out only the lines on screen: a report of 100
    // stories and 100,000 steps (120 MB) shows at once. Its lines are not
    // wrapped, so every step stays one line; the horizontal bar reaches the
    // end of the longest.
    Memo2 = place(new platform::LinesView("Memo2", client), 8, 388, 587, 293);
    QFont courier(QStringLiteral("Courier New"));
    courier.setPixelSize(11);
    courier.setStyleHint(QFont::Monospace);
    Memo2->setFont(courier);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setContextMenuPolicy(Qt::ActionsContextMenu); // the report's save and print, also from the pane

    Label5 = label(tr("地震波(Ground Motion Data)"), client, 606, 70, 139, 14);
    Panel2 = loweredPanel(client, 604, 90, 437, 241);
    Image2 = place(new platform::ImageView(435, 239, Panel2), 1, 1, 435, 239);

    Label7 = label(QStringLiteral("Story Displacement"), client, 613, 349, 93, 14);
    ComboBox2 = place(new platform::PickList(client), 720, 343, 105, 22);
    Button4 = button(tr("导入地震波"), client, 966, 337, 75, 25);
    Panel3 = loweredPanel(client, 604, 371, 437, 219);
    Image3 = place(new platform::ImageView(435, 217, Panel3), 1, 1, 435, 217);
    Button5 = button(tr("显示文本"), client, 884, 596, 75, 25);
    Button1 = button(tr("显示时程"), client, 965, 595, 75, 25);

    Label8 = boxCaption(tr("地震波输入倍数"), client, 616, 16, 84, 14);
    Edit3 = edit(QString::fromLatin1(analysis::defaults::kMultiplierText), client, 706, 8, 121, 22);
    Label9 = boxCaption(tr("阻尼比"), client, 662, 40, 36, 14);
    Edit4 = edit(QString::fromLatin1(analysis::defaults::kDampingText), client, 706, 36, 121, 22);
    Label11 = boxCaption(tr("时间间隔"), client, 844, 14, 48, 14);
    Edit6 = edit(QString::fromLatin1(analysis::defaults::kTimeStepText), client, 904, 8, 121, 22);
    Label10 = boxCaption(tr("总计算步数"), client, 838, 39, 60, 14);
    Edit5 = edit(QString::fromLatin1(analysis::defaults::kStepsText), client, 904, 36, 121, 22);

    Timer1 = new QTimer(this);
    // One step of the animation every 50 ms, 20 a second. The timer is created stopped;
    // Button3Click() starts it.
    Timer1->setInterval(50);

    // Each dialog is given as filter, default extension, file name and whether it saves. They are
    // members because the handlers read the chosen path back from FileName after the dialog has
    // closed.
    SaveDialog1 = {tr("数据文件|*.dat"), QStringLiteral("*.dat"), QString(), true};
    OpenDialog1 = {tr("数据文件|*.dat"), QStringLiteral("*.dat"), QString(), false};
    SaveDialog2 = {tr("输出文件|*.out"), QStringLiteral("*.out"), QString(), true};
    ReportDialog = {tr("文本文件|*.txt"), QStringLiteral("*.txt"), QStringLiteral("report.txt"), true};
    RecordDialog = {recordFilter(), QStringLiteral("*.txt"), QString(), false};
    ProjectOpenDialog = {tr("项目文件|*.json"), QStringLiteral("*.json"), QString(), false};
    ProjectSaveDialog = {tr("项目文件|*.json"), QStringLiteral("*.json"), QString(), true};

    const QList<QWidget*> tabOrder{SpinEdit1, StringGrid1, ComboBox1, Edit1, Edit2, StringGrid2, Button2, Button3,
                                   Memo2, ComboBox2, Button1, Edit3, Edit4, Edit5, Edit6, Button4, Button5};
    // setTabOrder() links two neighbours at a time, so the 17 controls need 16 calls. A control
    // added to the window has to be put into the list to get its place in the order.
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
}

void TForm1::createMenu()
{
    // The window's own items have no shortcut keys and no accelerator letters;
    // the keys everybody knows (Ctrl+O, Ctrl+S, Ctrl+P) belong to the later entries.
    N1 = menuBar()->addMenu(tr("文件"));
    N6 = N1->addAction(tr("打开"));
    N7 = N1->addAction(tr("保存"));
    openProjectAction = N1->addAction(tr("打开项目"));
    openProjectAction->setShortcut(QKeySequence::Open);
    saveProjectAction = N1->addAction(tr("保存项目"));
    saveProjectAction->setShortcut(QKeySequence::Save);
    recentProjectsMenu = N1->addMenu(tr("最近的项目"));
    N1->addSeparator();
    saveReportAction = N1->addAction(tr("保存报告"));
    printReportAction = N1->addAction(tr("打印…"));
    printReportAction->setShortcut(QKeySequence::Print);
    N1->addSeparator();
    N8 = N1->addAction(tr("退出"));
    N2 = menuBar()->addMenu(tr("计算"));
    N3 = N2->addAction(tr("计算"));
    N5 = N2->addAction(tr("动画"));
    N4 = N2->addAction(tr("保存结果"));
    useImportedRecordAction = N2->addAction(tr("使用导入的地震波计算"));
    useImportedRecordAction->setCheckable(true);
    peaksAction = N2->addAction(tr("峰值响应"));
    spectrumAction = N2->addAction(tr("反应谱"));
    unitsAction = N2->addAction(tr("单位与层高"));
    recordSetAction = N2->addAction(tr("记录组检验"));
    N9 = menuBar()->addMenu(tr("帮助"));
    N10 = N9->addAction(tr("关于程序"));
    // Each language under its own name, so that it is found in either.
    languageMenu = N9->addMenu(tr("语言"));
    // An action group is exclusive unless told otherwise, so checking one language unchecks the
    // other. The first mark is put on the language the window is shown in, not on one saved for
    // the next start.
    auto* languages = new QActionGroup(languageMenu);
    chineseAction = languageMenu->addAction(QStringLiteral("中文"));
    englishAction = languageMenu->addAction(QStringLiteral("English"));
    for (QAction* action : {chineseAction, englishAction}) {
        action->setCheckable(true);
        languages->addAction(action);
    }
    (shownLanguage() == app::Language::English ? englishAction : chineseAction)->setChecked(true);
}

app::Language TForm1::shownLanguage()
{
    return app::shownLanguage();
}

void TForm1::chooseLanguage(app::Language language)
{
    QSettings settings;
    app::saveLanguage(settings, language);
    settings.sync();
    // The window keeps its language until the next start. Choosing the one already on screen is
    // saved too, which takes back an earlier choice, but needs no message.
    if (language != shownLanguage())
        seam_.showMessage(language == app::Language::English
                              ? tr("下次启动程序时窗口将使用英文。")
                              : tr("下次启动程序时窗口将使用中文。"));
}

// Handlers may throw, as requestTexts() does when no record has been imported, and Qt does not
// support exceptions that leave a slot. The call therefore goes through platform::runGuarded(),
// with the seam for what has to be said.
void TForm1::guard(void (TForm1::*handler)())
{
    platform::runGuarded(seam_, [this, handler] { (this->*handler)(); });
}

void TForm1::connectHandlers()
{
    // The lambda takes no arguments, so signals with different ones, such as valueChanged with its
    // number and clicked with its state, can all lead to handlers without parameters.
    auto on = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this, [this, handler] { guard(handler); });
    };
    on(SpinEdit1, &QSpinBox::valueChanged, &TForm1::SpinEdit1Change);
    on(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    on(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    on(Button3, &QPushButton::clicked, &TForm1::Button3Click);
    on(Button4, &QPushButton::clicked, &TForm1::Button4Click);
    on(Button5, &QPushButton::clicked, &TForm1::Button5Click);
    on(ComboBox1, &platform::PickList::userChanged, &TForm1::ComboBox1Change);
    on(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
    on(N6, &QAction::triggered, &TForm1::N6Click);
    on(N7, &QAction::triggered, &TForm1::N7Click);
    on(N8, &QAction::triggered, &TForm1::N8Click);
    on(N3, &QAction::triggered, &TForm1::N3Click);
    on(N5, &QAction::triggered, &TForm1::N5Click);
    on(N4, &QAction::triggered, &TForm1::N4Click);
    on(N10, &QAction::triggered, &TForm1::N10Click);
    // The language handler takes an argument, which on() cannot pass, so these two connections
    // carry their own guard.
    connect(chineseAction, &QAction::triggered, this, [this] { platform::runGuarded(seam_, [this] { chooseLanguage(app::Language::Chinese); }); });
    connect(englishAction, &QAction::triggered, this, [this] { platform::runGuarded(seam_, [this] { chooseLanguage(app::Language::English); }); });
    on(useImportedRecordAction, &QAction::toggled, &TForm1::useImportedRecordToggled);
    on(peaksAction, &QAction::triggered, &TForm1::showPeakResponses);
    on(spectrumAction, &QAction::triggered, &TForm1::openSpectrumWindow);
    on(unitsAction, &QAction::triggered, &TForm1::editUnitsAndHeights);
    on(recordSetAction, &QAction::triggered, &TForm1::openRecordSetWindow);
    on(openProjectAction, &QAction::triggered, &TForm1::openProject);
    on(saveProjectAction, &QAction::triggered, &TForm1::saveProject);
    on(saveReportAction, &QAction::triggered, &TForm1::saveReport);
    on(printReportAction, &QAction::triggered, &TForm1::printReport);
    // The status panel says where the step in 时间间隔 came from, so it follows the box.
    connect(Edit6, &QLineEdit::textChanged, this, [this] { showRecordChoice(); });
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Qt sends a show event again when a minimised window comes back. Running FormShow() then
    // would write the default model over the user's table.
    if (!shown_) {
        shown_ = true;
        guard(&TForm1::FormShow);
    }
}

// ---- Start-up and the story count ------------------------------------------

void TForm1::FormCreate()
{
    // The line buffer through which model and result files are written. The file commands use it
    // without testing for null, so it has to exist before the first of them can run.
    ws_.FILE_LINES = std::make_unique<platform::TextLines>();
    chooseStartRecord(QCoreApplication::applicationDirPath());
    showRecentProjects();
}

void TForm1::chooseStartRecord(const QString& programFolder)
{
    const QString name = QString::fromLatin1(analysis::defaults::kRecordFile);
    startRecordNote_.clear();
    // A record in the current folder is preferred, and projectRecordPath_ is then left as it is.
    // Both callers come here with it empty, which the rest of the window takes to mean the default
    // record; a new caller has to empty it first.
    if (!QFileInfo::exists(name)) {
        QString example;
        // Both folders are taken from the program's own folder, not from the current one. When
        // both hold the example the first wins, because example is no longer empty for the second.
        // canonicalFilePath() removes the \"..\" from the path that is shown and saved.
        for (const char* folder : {"../share/mdof/examples", "../examples"}) {
            const QFileInfo file(QDir(programFolder).filePath(QString::fromLatin1(folder) + u'/' + name));
            if (file.isFile() && example.isEmpty())
                example = file.canonicalFilePath();
        }
        // Also set when no example was found: the path is then empty, the default name is still
        // what a calculation will ask for, and the note tells the user what to do.
        projectRecordPath_ = example;
        startRecordNote_ = example.isEmpty()
                               ? tr("（当前文件夹 %1 中没有 %2：请先导入地震波或打开工程）")
                                     .arg(QDir::toNativeSeparators(QDir::currentPath()), name)
                               : tr("（当前文件夹中没有 %1，计算读取示例 %2）").arg(name, QDir::toNativeSeparators(example));
    }
    showRecordChoice();
}

void TForm1::FormShow()
{
    StringGrid1->setCell(1, 0, QStringLiteral("Mass"));
    StringGrid1->setCell(2, 0, QStringLiteral("Stiff"));
    StringGrid2->setCell(1, 0, QStringLiteral("Mode"));
    // Called directly because the spin box signals only a change, and its start value was set
    // before the handler was connected. It has to come before the cells are filled, as it sets the
    // workspace's story count and the number of rows.
    SpinEdit1Change();
    const files::ModelTexts model = files::defaultModel();
    // Story i is row i of the table but element i - 1 of the model's texts; the same shift is
    // needed wherever a model is put into the table.
    for (int i = 1; i <= model.storyCount; ++i)
        StringGrid1->setCell(1, i, fromUtf8(model.masses[static_cast<std::size_t>(i - 1)]));
    for (int i = 1; i <= model.storyCount; ++i)
        StringGrid1->setCell(2, i, fromUtf8(model.stiffnesses[static_cast<std::size_t>(i - 1)]));
}

void TForm1::FormDestroy()
{
    ws_.FILE_LINES.reset();
}

// Carries the spin box's count into the workspace, the heights and both tables. Heights of 4, 3, 3
// become 4, 3, 3, 3, 3 for five stories and 4, 3 for two; where no heights were given, none are
// made up.
void TForm1::SpinEdit1Change()
{
    // Only the table's count changes here. CALC_NSTORY keeps the count of the last results, and a
    // difference between the two is how the other commands see that those results no longer fit
    // the table.
    ws_.NSTORY = SpinEdit1->value();
    // New stories take the height of the story below them; removed ones take theirs along.
    if (!heightTexts_.empty())
        heightTexts_.resize(static_cast<std::size_t>(ws_.NSTORY), heightTexts_.back());
    StringGrid1->setRowCount(ws_.NSTORY + 1);
    StringGrid2->setRowCount(ws_.NSTORY + 1);
    for (int i = 1; i <= ws_.NSTORY; ++i) {
        const QString name = QStringLiteral("Story_%1").arg(i);
        StringGrid1->setCell(0, i, name);
        StringGrid2->setCell(0, i, name);
    }
}

// Fills a pasted block into the masses and stiffnesses. Width and numbers are checked before the
// first change, so a refused paste leaves the table and the story count alone.
void TForm1::pasteStories(const std::vector<QStringList>& block)
{
    // Ends the editing of an open cell first, so that its text is in the table before the block is
    // laid over it.
    StringGrid1->commitEdit();
    // From the current cell; before the table has had one, from story 1's mass.
    const QModelIndex current = StringGrid1->currentIndex();
    // Column 0 and row 0 hold the names and headings; a paste that starts there is moved to the
    // first cell that takes a value.
    const int firstColumn = current.isValid() ? std::max(current.column(), 1) : 1;
    const int firstRow = current.isValid() ? std::max(current.row(), 1) : 1;
    const int rows = static_cast<int>(block.size());
    int columns = 0;
    for (const QStringList& cells : block)
        columns = std::max(columns, static_cast<int>(cells.size()));
    const QString columnNames[] = {QString(), QStringLiteral("Mass"), QStringLiteral("Stiff")};
    // From column 2 a block of two columns would end at 2 + 2 - 1 = 3 and is refused, with 3 - 2 =
    // 1 given as the number that fits. The test also keeps the index into columnNames within its
    // three entries further down.
    if (rows == 0 || firstColumn + columns - 1 > 2) {
        seam_.showMessage(tr("粘贴的内容有 %1 列，从 %2 列起表格只容得下 %3 列（Mass、Stiff；层高在 计算 › 单位与层高 中粘贴）。"
                             "表格未改动。")
                              .arg(columns)
                              .arg(columnNames[firstColumn])
                              .arg(3 - firstColumn));
        return;
    }
    // Stories beyond the most the table takes are left out, as the story count stops there.
    const int taken = std::min(rows, kMaxStories - firstRow + 1);
    // Only the lines that will be filled are checked, so a heading or remark below the last
    // possible story does not refuse the paste.
    const std::vector<QStringList> cells(block.begin(), block.begin() + taken);
    // The filling loop reads each line up to the widest line's column count, so it depends on this
    // check to turn down a shorter line. The message below allows for such a missing cell by
    // quoting an empty text.
    if (const auto bad = platform::firstNonNumber(cells, columns)) {
        const auto [row, column] = *bad;
        const QStringList& line = cells[static_cast<std::size_t>(row)];
        seam_.showMessage(tr("粘贴被拒绝：粘贴内容第 %1 行第 %2 列的“%3”不是数字（应填入 %4 的 %5 列）。表格未改动。")
                              .arg(row + 1)
                              .arg(column + 1)
                              .arg(column < line.size() ? line[column].trimmed() : QString())
                              .arg(QStringLiteral("Story_%1").arg(firstRow + row))
                              .arg(columnNames[firstColumn + column]));
        return;
    }
    // Three lines pasted from story 3 end at 3 + 3 - 1 = 5, so a table of four stories grows to
    // five.
    const int lastRow = firstRow + taken - 1;
    // The table grows before the cells are written, because their rows have to exist. A paste that
    // ends above the last story does not shorten it.
    if (lastRow > ws_.NSTORY)
        SpinEdit1->setValue(lastRow); // runs SpinEdit1Change, as the story count's own command does
    for (int row = 0; row < taken; ++row)
        for (int column = 0; column < columns; ++column)
            StringGrid1->setCell(firstColumn + column, firstRow + row, cells[static_cast<std::size_t>(row)][column].trimmed());
    StringGrid1->selectionModel()->select(
        QItemSelection(StringGrid1->model()->index(firstRow, firstColumn),
                       StringGrid1->model()->index(lastRow, firstColumn + columns - 1)),
        QItemSelectionModel::ClearAndSelect);
    if (taken < rows)
        seam_.showMessage(tr("楼层数最多为 %1：粘贴内容的后 %2 行未填入。").arg(kMaxStories).arg(rows - taken));
}

// ---- Menu commands that forward -------------------------------------------

void TForm1::N3Click()
{
    // Goes through the button, so the menu runs the same guarded handler, and a disabled button
    // would stop the menu entry as well.
    Button2->click();
}

void TForm1::N5Click()
{
    Button3->click();
}

void TForm1::N8Click()
{
    close();
}

QString TForm1::aboutText()
{
    // Three lines: the calculation and its version, the authors, where the instructions are.
    return tr("MDOF 多自由度剪切型结构地震时程分析（振型叠加法）%1\r"
              "由本程序的开发者编写\r"
              "使用说明见 README.md（程序目录中，安装后在 share/doc/mdof 中）")
        .arg(QStringLiteral(" ") + QString::fromLatin1(platform::kVersion));
}

void TForm1::N10Click()
{
    seam_.showScreenCentredMessage(aboutText());
}

// ---- Calculate and the record ----------------------------------------------

studies::RequestTexts TForm1::requestTexts() const
{
    // The boxes and cells are handed on as texts, just as typed; this method turns none of them
    // into a number. What it decides is which record is read and which of the project's settings
    // go along.
    workspace::CalculateInputs inputs;
    inputs.multiplierText = toUtf8(Edit3->text());
    inputs.dampingText = toUtf8(Edit4->text());
    inputs.stepsText = toUtf8(Edit5->text());
    inputs.timeStepText = toUtf8(Edit6->text());
    files::ModelTexts table = tableModel();
    inputs.massTexts = std::move(table.masses);
    inputs.stiffnessTexts = std::move(table.stiffnesses);
    inputs.heightTexts = std::move(table.heights);
    inputs.units = units_;
    // The imported file comes first and may be in any format the import knows. Otherwise the
    // project's or the example's path is used, and with neither the path stays unset, which leaves
    // the default record. An imported file is ignored while the entry is off, but it is not
    // forgotten.
    if (useImportedRecordAction->isChecked()) {
        if (importedRecordPath_.isEmpty())
            throw platform::AppError(toUtf8(tr("使用导入的地震波计算 is on, but no record has been imported yet: choose one with "
                                               "导入地震波, or switch the entry off to calculate with GM1.TXT.")));
        inputs.recordPath = toUtf8(importedRecordPath_);
        inputs.anyFormat = true;
    } else if (!projectRecordPath_.isEmpty()) {
        inputs.recordPath = toUtf8(projectRecordPath_); // one sample a line, as GM1.TXT
    }
    if (!designSpectrumText.isEmpty())
        inputs.designSpectrum = studies::Given{toUtf8(designSpectrumText), toUtf8(designSpectrumOrigin)};
    if (!scaleToText.isEmpty())
        inputs.scaleTo = studies::Given{toUtf8(scaleToText), toUtf8(scaleToOrigin)};
    studies::RequestTexts texts = workspace::requestTexts(inputs);
    const std::string origin = toUtf8(tr("单位与层高"));
    studies::layModalDamping(texts, modalDamping_, origin, origin);
    texts.pDelta = pDelta_;
    // A project's floor loads, while the table has the stories they were saved for.
    if (!gravityLoads_.empty() && gravityLoads_.size() == static_cast<std::size_t>(ws_.NSTORY))
        texts.gravityLoads = studies::GivenLoads{gravityLoads_, toUtf8(tr("项目的重力荷载 (gravity_load)")), true};
    return texts;
}

void TForm1::Button2Click()
{
    // A number still being typed in a cell has to reach the table before requestTexts() reads it,
    // or the calculation would use the old one.
    StringGrid1->commitEdit();
    const studies::RequestTexts texts = requestTexts();
    // Whatever is refused up to the call of calculate() leaves lastCalculation_ and the open
    // result windows as they were, since calculate() is what resets them.
    const studies::Request request = studies::resolve(texts);
    studies::FailingNotifier notifier;
    std::optional<studies::ModelledBuilding> building = studies::askedBuilding(request, notifier);
    // With 峰值响应 open, its peaks come from the report's pass over the steps, not a second one.
    auto peaks = peaksWindow_ ? std::make_shared<response::StoryPeaks>() : nullptr;
    std::optional<std::string> report = calculate(request, peaks.get());
    if (!report)
        return;
    showRecordCoverage(*lastCalculation_);
    clearStoryChart(); // the chart's history was the previous calculation's
    // lastCalculation_ is the calculation that calculate() has just stored, so this must not be
    // moved above the test of the report. The building and the peaks are moved from here and are
    // empty afterwards.
    const studies::AnalysedCalculation analysed =
        studies::analysedCalculation(request, lastCalculation_, std::move(building), std::move(peaks), notifier);
    showInToolWindows(analysed, texts);
    appendMemoText(std::move(*report)); // a long run's report is tens of megabytes: never copied
}

// Runs one calculation and returns its report. An empty result means that the user cancelled;
// other failures are thrown on. The peaks pointer may be null, when no window asks for them.
std::optional<std::string> TForm1::calculate(const studies::Request& request, response::StoryPeaks* peaks)
{
    CalculationView view(*this);
    // Reset before the run, so that what these members hold afterwards comes from this run alone:
    // a run that fails leaves no calculation, note or factor of the one before.
    lastCalculation_.reset();
    coverageNote_.clear();
    scaleFactor_.reset();
    // Filled apart from lastCalculation_ and stored there only after the run has reached its end,
    // so no other command can get hold of half a calculation.
    auto completed = std::make_shared<analysis::Calculation>();
    std::string report;
    try {
        report = workspace::calculate(ws_, request, view, completed.get(), peaks);
    } catch (const analysis::Cancelled&) {
        afterUnfinishedCalculation();
        return std::nullopt; // the user asked; the command ends as a failure at this point would
    } catch (...) {
        // The window is put in order first; then the error goes on to the guard around the
        // button's handler.
        afterUnfinishedCalculation();
        throw;
    }
    lastCalculation_ = std::move(completed);
    return report;
}

void TForm1::showInToolWindows(const studies::AnalysedCalculation& analysed, const studies::RequestTexts& texts)
{
    // The file's name is given only while the table still reads as it did when the file was opened
    // or saved. One changed cell makes it 未保存, and changing the cell back restores the name.
    const QString model =
        !modelFile_.isEmpty() && modelTexts() == modelFileTexts_ ? QFileInfo(modelFile_).fileName() : tr("未保存");
    // The running number lets the commands that open a window see whether it is behind: they
    // compare the window's number with this one. The value is kept even with no window open, since
    // one opened later starts from it.
    shownCalculation_ = {analysed.calculation, model, Edit3->text().trimmed(), ++calculationCount_,
                         std::make_shared<const studies::RequestTexts>(texts), scaleFactor_, analysed.peaks};
    // The answer of these calls is not needed: a window whose values were cancelled keeps its
    // older number, and asking for it from the menu computes them again.
    if (peaksWindow_)
        peaksWindow_->showCalculation(shownCalculation_);
    if (spectrumWindow_)
        spectrumWindow_->showCalculation(shownCalculation_);
    if (recordSetWindow_)
        recordSetWindow_->showCalculation(shownCalculation_);
}

void TForm1::afterUnfinishedCalculation()
{
    // Needed in either case below, because calculate() has already emptied the coverage note that
    // the panel still shows.
    showRecordChoice();
    if (ws_.CALC_NSTORY != 0)
        return; // failed before the results were touched: they, and what shows them, still stand
    clearStoryChart();
    if (peaksWindow_)
        peaksWindow_->markEarlier();
    if (spectrumWindow_)
        spectrumWindow_->markEarlier();
    if (recordSetWindow_)
        recordSetWindow_->markEarlier();
}

void TForm1::clearStoryChart()
{
    // With no samples and a count of 0 the chart is drawn without a history, under the same title
    // that the story histories have.
    views::drawTimeHistory(Image3->canvas(), {}, 0, 0.0, "Displacement");
    Image3->update();
}

files::ModelTexts TForm1::tableModel() const
{
    // Takes the cells as they stand. Text in a cell still being edited is not among them, so the
    // commands that calculate or save call commitEdit() first.
    files::ModelTexts model;
    model.storyCount = ws_.NSTORY;
    for (int i = 1; i <= ws_.NSTORY; ++i) {
        model.masses.push_back(toUtf8(StringGrid1->cell(1, i)));
        model.stiffnesses.push_back(toUtf8(StringGrid1->cell(2, i)));
    }
    model.heights = heightTexts_; // none: the model file is the 2N + 1 lines it always was
    return model;
}

std::vector<std::string> TForm1::modelTexts() const
{
    return files::modelFileLines(tableModel());
}

std::shared_ptr<const analysis::Calculation> TForm1::lastCalculation() const
{
    // After a calculation of four stories, setting the table to five makes this null, and setting
    // it back to four makes the calculation available again. A count of 0 means that there are no
    // complete results.
    if (ws_.CALC_NSTORY == 0 || ws_.CALC_NSTORY != ws_.NSTORY)
        return nullptr;
    return lastCalculation_;
}

void TForm1::Button4Click()
{
    if (seam_.execute(RecordDialog))
        importRecord(RecordDialog.FileName);
    // Drawn after a cancelled dialog too, and then from the record the workspace already holds.
    DRAW_IMAGE_GM(1, ws_.GM_COUNT, Image2);
}

void TForm1::importRecord(const QString& path)
{
    // The file is read completely before anything is stored, so one that cannot be read leaves the
    // earlier import in place. The multiplier and the step are taken from the boxes as they are at
    // this moment.
    const analysis::Record record =
        files::loadAnyRecord(toUtf8(path), analysis::readNumber(toUtf8(Edit3->text()), "地震波输入倍数 (multiplier)"),
                             analysis::readNumber(toUtf8(Edit6->text()), "时间间隔 (time step)"));
    // The samples of a record are counted from 1, so element 0 is left out of what is stored.
    storeRecord(ws_, std::span<const double>(record.samples).subspan(1), record.timeStep);
    importedRecordPath_ = path;
    // Emptied first, so that a file without a step of its own does not keep the step of the file
    // imported before it.
    importedTimeStep_.reset();
    if (record.timeStepFromFile)
        importedTimeStep_ = record.timeStep;
    importedSamples_ = record.count();
    // Calculate integrates at 时间间隔's step over 总计算步数 steps, so when it
    // is to read this record, the record's own step and its length go there.
    if (useImportedRecordAction->isChecked()) {
        useImportedRecordSettings();
        coverageNote_.clear();
    }
    showRecordChoice();
}

// Switched on with nothing imported yet, the boxes stay as they are; the panel says that no record
// was imported, and requestTexts() refuses to calculate until one is.
void TForm1::useImportedRecordToggled()
{
    // Switched on after the import: the record's own step and length go into
    // the boxes now, as they would have on import. Switched off: GM1.TXT is
    // analysed at the step the user had, not at the record's.
    if (useImportedRecordAction->isChecked() && !importedRecordPath_.isEmpty())
        useImportedRecordSettings();
    else if (!useImportedRecordAction->isChecked())
        giveBackBoxes();
    coverageNote_.clear(); // it told of the record the last Calculate read
    showRecordChoice();
}

void TForm1::useImportedRecordSettings()
{
    // Saved only the first time. With 0.02 and 1000 in the boxes, a record that sets 0.01 and 2000
    // and then one that sets 0.005 and 4000, switching off still brings back 0.02 and 1000, not
    // the first record's values.
    if (!boxesBeforeRecord_)
        boxesBeforeRecord_ = std::make_pair(Edit6->text(), Edit5->text());
    // Both texts are set before the boxes: changing 时间间隔 runs showRecordChoice() at once, which
    // compares the box with recordStepText_ to say where the step came from.
    recordStepText_.clear();
    if (importedTimeStep_)
        recordStepText_ = boxNumber(*importedTimeStep_);
    recordStepsText_ = QString::number(importedSamples_);
    // A record without a step of its own leaves the box to the user, and only the number of steps
    // is taken from it.
    if (!recordStepText_.isEmpty())
        Edit6->setText(recordStepText_);
    Edit5->setText(recordStepsText_);
}

void TForm1::giveBackBoxes()
{
    // Nothing is saved when no record has written into the boxes, and then there is nothing to
    // give back.
    if (!boxesBeforeRecord_)
        return;
    // A box the user has changed since keeps the user's newer text.
    if (!recordStepText_.isEmpty() && Edit6->text() == recordStepText_)
        Edit6->setText(boxesBeforeRecord_->first);
    if (Edit5->text() == recordStepsText_)
        Edit5->setText(boxesBeforeRecord_->second);
    // Emptied so that the next time a record's settings are used, the boxes are saved afresh with
    // what the user has in them by then.
    boxesBeforeRecord_.reset();
    recordStepText_.clear();
    recordStepsText_.clear();
}

void TForm1::showRecordCoverage(const analysis::Calculation& calculation)
{
    const analysis::Record& record = calculation.record;
    const int steps = calculation.settings.steps;
    coverageNote_.clear();
    // With 1000 steps over a record of 2000 samples at 0.02 s the note gives 20 s of 40 s. When
    // the steps reach the record's end or go past it, there is no such note.
    if (steps < record.count()) // the step count leaves the end of the record out: say how much was analysed
        coverageNote_ = tr("（只算了前 %1 s，共 %2 s）")
                            .arg(fromUtf8(analysis::secondsText(steps * record.timeStep)),
                                 fromUtf8(analysis::secondsText(record.count() * record.timeStep)));
    if (scaleFactor_) // the project's (or the record-set window's) target scaled the record
        coverageNote_ += tr("（按 %1 缩放 × %2）").arg(scaleToText, app::valueText(*scaleFactor_));
    showRecordChoice();
}

void TForm1::showRecordChoice()
{
    QString name = projectRecordPath_.isEmpty() ? QString::fromLatin1(analysis::defaults::kRecordFile)
                                                : QFileInfo(projectRecordPath_).fileName();
    const bool imported = useImportedRecordAction->isChecked();
    if (imported)
        name = importedRecordPath_.isEmpty() ? tr("未导入 (none imported)")
                                             : QFileInfo(importedRecordPath_).fileName();
    // Where the step the next Calculate integrates with comes from.
    const bool stepFromRecord = imported && !recordStepText_.isEmpty() && Edit6->text() == recordStepText_;
    const QString origin = stepFromRecord ? tr("取自 %1").arg(name) : tr("用户输入");
    // All values go into one arg() call, which replaces the markers in a single pass, so a % in a
    // file name is not taken for a marker. The start record's note is left out for an imported
    // record, as it speaks of another file.
    StatusBar1->setPanelText(kRecordPanel, tr("计算用地震波: %1，时间间隔 %2 s（%3）%4")
                                               .arg(name, Edit6->text().trimmed(), origin, coverageNote_) +
                                               (imported ? QString() : startRecordNote_));
}

void TForm1::DRAW_IMAGE_GM(int KI, int GM_STEP, platform::ImageView* IMAGE2)
{
    // 1 draws the ground acceleration, any other value the story displacement in STORY_HIST, which
    // prepareStoryHistory() must have filled. GM_STEP is the number of samples to draw; both kinds
    // use the record's step.
    if (KI == 1)
        views::drawTimeHistory(IMAGE2->canvas(), ws_.GM_ACC, GM_STEP, ws_.GM_DT, "Ground Motion Acceleration");
    else
        views::drawTimeHistory(IMAGE2->canvas(), ws_.STORY_HIST, GM_STEP, ws_.GM_DT, "Displacement");
    IMAGE2->update();
}

// ---- Mode shape and animation ----------------------------------------------

void TForm1::drawMode(int mode, int amplitude)
{
    // Reads the mode from the workspace's results, so the caller has to check the mode and the
    // story count first. The amplitude changes from frame to frame in the animation; showMode()
    // uses a fixed 50.
    views::drawModeShape(Image1->canvas(), views::modeComponents(ws_, mode), ws_.NSTORY, amplitude);
    Image1->update();
}

// Shows one mode's period, frequency, components and shape. It takes the values as arguments
// because it is also called during a calculation, with shapes that come straight from the
// solution. The components must cover storyCount stories.
void TForm1::showMode(double period, std::span<const double> components, int storyCount)
{
    const views::ModeDisplay display = views::describeMode(period, components, storyCount);
    Edit1->setText(fromUtf8(display.period));
    Edit2->setText(fromUtf8(display.frequency));
    for (int i = 1; i <= storyCount; ++i)
        StringGrid2->setCell(1, i, fromUtf8(display.components[static_cast<std::size_t>(i - 1)]));
    views::drawModeShape(Image1->canvas(), components, storyCount, 50);
    Image1->update();
}

void TForm1::ComboBox1Change()
{
    // With nothing chosen, an index of -1 gives mode 0, which is turned down below. Without
    // complete results CALC_NSTORY is 0 and matches no story count of the table, so the same test
    // covers that case.
    const int mode = ComboBox1->itemIndex() + 1;
    if (ws_.CALC_NSTORY != ws_.NSTORY || mode < 1 || mode > ws_.NSTORY)
        return;
    showMode(ws_.PERIOD[mode], views::modeComponents(ws_, mode), ws_.NSTORY);
}

void TForm1::Button3Click()
{
    // One button starts and stops. The phase lives in the workspace and is not reset here, so the
    // animation goes on from where it stood.
    if (Timer1->isActive())
        Timer1->stop();
    else
        Timer1->start();
}

void TForm1::Timer1Timer()
{
    // The timer also fires in the event loop of a running stage, so this can come in the middle of
    // a calculation. The phase moves on each time, but the tests below have to stay ahead of any
    // drawing.
    views::advanceAnimation(ws_);
    const int mode = ComboBox1->itemIndex() + 1;
    if (ws_.CALC_NSTORY != ws_.NSTORY || mode < 1 || mode > ws_.NSTORY)
        return; // nothing valid to draw; the animation goes on
    drawMode(mode, ws_.ANIM_PHASE);
}

// ---- Story displacement history ---------------------------------------------

bool TForm1::prepareStoryHistory(int& steps)
{
    // Read from the box each time, so a history may be asked for with another number of steps than
    // the calculation had; the refusal below decides whether the results can serve it. The caller
    // may use steps only when this returns true.
    steps = analysis::parseSteps(toUtf8(Edit5->text()));
    if (const auto refusal = views::storyHistoryRefusal(ws_, ComboBox2->itemIndex(), steps)) {
        seam_.showMessage(fromUtf8(*refusal));
        return false;
    }
    // Puts the chosen story's history into the workspace, where the chart and the listing take it
    // from. Stories count from 1 and the list from 0, hence the added 1.
    views::superposeStory(ws_, ComboBox2->itemIndex() + 1, steps);
    return true;
}

void TForm1::Button1Click()
{
    int steps = 0;
    if (prepareStoryHistory(steps))
        DRAW_IMAGE_GM(2, steps, Image3);
}

void TForm1::Button5Click()
{
    int steps = 0;
    if (!prepareStoryHistory(steps))
        return;
    clearMemo();
    appendMemo(views::storyListing(ws_, steps));
}

// ---- Files -------------------------------------------------------------------

void TForm1::N7Click()
{
    StringGrid1->commitEdit();
    if (!platform::executeSave(seam_, SaveDialog1))
        return;
    const std::vector<std::string> lines = modelTexts();
    ws_.FILE_LINES->lines = lines;
    ws_.FILE_LINES->saveToFile(toUtf8(SaveDialog1.FileName));
    // Remembered only once the file is written: if saving throws, the window still names the file
    // it was saved to or opened from before.
    modelFile_ = SaveDialog1.FileName;
    modelFileTexts_ = lines;
}

void TForm1::N6Click()
{
    OpenDialog1.Filter = tr("数据文件|*.dat");
    OpenDialog1.DefaultExt = QStringLiteral("*.dat");
    if (!seam_.execute(OpenDialog1))
        return;
    // Read and check the whole file before anything of the window changes.
    const std::string path = toUtf8(OpenDialog1.FileName);
    platform::TextLines file;
    file.loadFromFile(path);
    const files::ModelTexts model = files::parseModelFile(file.lines, path);
    *ws_.FILE_LINES = std::move(file);
    SpinEdit1->setValue(model.storyCount); // runs SpinEdit1Change when the count changes
    for (int i = 1; i <= model.storyCount; ++i)
        StringGrid1->setCell(1, i, fromUtf8(model.masses[static_cast<std::size_t>(i - 1)]));
    for (int i = 1; i <= model.storyCount; ++i)
        StringGrid1->setCell(2, i, fromUtf8(model.stiffnesses[static_cast<std::size_t>(i - 1)]));
    // Assigned after the story count was set, because SpinEdit1Change() fits the old heights to
    // the new count. The file's heights, or none, then replace them.
    heightTexts_ = model.heights;
    modelFile_ = OpenDialog1.FileName;
    // Taken from the table and not from the file's own lines, so that the comparison in
    // showInToolWindows() sees only real changes and not a different way of writing the file.
    modelFileTexts_ = modelTexts();
}

void TForm1::N4Click()
{
    // Asked before the dialog, so that nobody chooses a file name for results that cannot be
    // saved.
    if (const auto refusal = workspace::resultsRefusal(ws_, ws_.NSTORY)) {
        seam_.showMessage(fromUtf8(*refusal));
        return;
    }
    if (!platform::executeSave(seam_, SaveDialog2))
        return;
    ws_.FILE_LINES->lines = workspace::resultsFileLines(ws_, ws_.NSTORY);
    ws_.FILE_LINES->saveToFile(toUtf8(SaveDialog2.FileName));
}

// ---- Units, heights and projects ---------------------------------------------

void TForm1::setUnitsAndHeights(const analysis::Units& units, std::vector<std::string> heights)
{
    // A record in declared units is taken as recorded: the example's 1000 (m/s²
    // into mm) left in the multiplier box would make it a thousand times too strong.
    const analysis::Setting<double> multiplier = analysis::readNumber(toUtf8(Edit3->text()), "");
    // Applies only on the step from undeclared to declared units, so a multiplier the user types
    // afterwards survives further visits to the dialog. A box that holds no number has no value
    // here and is left alone.
    if (units.declared() && !units_.declared() && multiplier.value &&
        analysis::defaults::multiplierResetOnDeclaring(*multiplier.value)) {
        Edit3->setText(QString::fromLatin1(analysis::defaults::kDeclaredMultiplierText));
        // Said in a box: the status bar's first panel is the caption 楼层, and too narrow.
        seam_.showMessage(tr("已声明单位：地震波输入倍数改为 1（按记录原样计算）"));
    }
    // Set after the test above, which needs the units as they were before.
    units_ = units;
    heightTexts_ = std::move(heights);
}

void TForm1::editUnitsAndHeights()
{
    StringGrid1->commitEdit();
    app::ModelUnitsDialog dialog(units_, ws_.NSTORY, heightTexts_, this);
    dialog.setModelChoices(modalDamping_, pDelta_);
    // The dialog works on its own copies until it is accepted; a cancelled one changes neither the
    // units nor the heights nor the building's choices.
    if (seam_.runDialog(dialog)) {
        setUnitsAndHeights(dialog.units(), dialog.heights());
        setModelledBuilding(dialog.modalDamping(), dialog.pDelta());
    }
}

void TForm1::openRecordSetWindow()
{
    const std::shared_ptr<const analysis::Calculation> calculation = lastCalculation();
    if (!calculation) {
        seam_.showMessage(app::PeaksWindow::refusal(ws_.CALC_NSTORY, ws_.NSTORY));
        return;
    }
    // One window, which follows every completed calculation.
    if (recordSetWindow_) {
        recordSetWindow_->show();
        recordSetWindow_->raise();
        recordSetWindow_->activateWindow();
        return;
    }
    auto* window = new app::RecordSetWindow(shownCalculation_, designSpectrumText, seam_, this);
    recordSetWindow_ = window;
    // Put into the box before its signal is connected below, so that the project's own target is
    // not taken for one chosen in this window, which would change where it is said to come from.
    if (!scaleToText.isEmpty())
        window->scaleBox->setEditText(scaleToText);
    // The design spectrum and the scaling chosen here are the project's.
    connect(window->designEdit, &QLineEdit::editingFinished, this,
            [this, window] {
                designSpectrumText = window->designEdit->text().trimmed();
                designSpectrumOrigin = tr("记录组检验");
            });
    connect(window->scaleBox, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // The word none in the box is kept as an empty text, which requestTexts() and
        // saveProject() take as no scaling.
        scaleToText = text.trimmed() == QStringLiteral("none") ? QString() : text.trimmed();
        scaleToOrigin = tr("记录组检验");
    });
    // Handed over before the signal is connected, so that filling the window does not report the
    // settings back as a change.
    window->setSelectionSettings(selectionSettings);
    connect(window, &app::RecordSetWindow::selectionSettingsChanged, this,
            [this, window] { selectionSettings = window->selectionSettings(); });
    window->show();
}

void TForm1::openProject()
{
    if (seam_.execute(ProjectOpenDialog))
        loadProject(ProjectOpenDialog.FileName);
}

void TForm1::loadProject(const QString& path)
{
    const std::string file = toUtf8(path);
    const files::Project project = files::parseProject(platform::TextLines::readBytes(file), file);
    // Parsing the project and importing its record can both throw, so they come before the table
    // and the boxes are touched.
    if (project.recordPath && project.useImportedRecord)
        importRecord(fromUtf8(files::projectRecordFile(file, *project.recordPath)));
    const int N = static_cast<int>(project.masses.size());
    SpinEdit1->setValue(N); // runs SpinEdit1Change when the count changes
    for (int i = 1; i <= N; ++i) {
        StringGrid1->setCell(1, i, fromUtf8(files::csvNumber(project.masses[static_cast<std::size_t>(i - 1)])));
        StringGrid1->setCell(2, i, fromUtf8(files::csvNumber(project.stiffnesses[static_cast<std::size_t>(i - 1)])));
    }
    std::vector<std::string> heights;
    for (const double height : project.heights)
        heights.push_back(files::csvNumber(height));
    // Assigned directly and not through setUnitsAndHeights(), which could set the multiplier to 1
    // and show its message while a project is being opened.
    units_ = project.units; // as saved, the multiplier with it
    heightTexts_ = std::move(heights);
    modalDamping_ = project.modalDamping;
    pDelta_ = project.pDelta;
    gravityLoads_ = project.gravityLoads;
    // Has to come before the boxes are filled: a change of this entry runs
    // useImportedRecordToggled(), which writes its own values into 时间间隔 and 总计算步数. The project's
    // values follow and win.
    useImportedRecordAction->setChecked(project.recordPath && project.useImportedRecord);
    Edit3->setText(fromUtf8(files::csvNumber(project.multiplier)));
    Edit4->setText(fromUtf8(files::csvNumber(project.damping)));
    Edit6->setText(fromUtf8(files::csvNumber(project.timeStep)));
    Edit5->setText(QString::number(project.steps));
    designSpectrumText = project.designSpectrum ? fromUtf8(*project.designSpectrum) : QString();
    scaleToText = project.scaleTo ? fromUtf8(*project.scaleTo) : QString();
    designSpectrumOrigin = fromUtf8("design.spectrum in \"" + file + "\"");
    scaleToOrigin = fromUtf8("design.scale_to in \"" + file + "\"");
    selectionSettings = project.selection;
    // The library's path is worked out from where the project file lies, like the record's;
    // saveProject() does the reverse. An empty path stays empty.
    if (selectionSettings && !selectionSettings->library.empty())
        selectionSettings->library = files::projectRecordFile(file, selectionSettings->library);
    // An open window is told at once; one opened later gets the settings in openRecordSetWindow().
    if (recordSetWindow_)
        recordSetWindow_->setSelectionSettings(selectionSettings);
    // The record the project names, where it names it, whoever opens it and from where.
    projectRecordPath_ = project.recordPath && !project.useImportedRecord
                             ? fromUtf8(files::projectRecordFile(file, *project.recordPath))
                             : QString();
    // Empty when the project names no record, and also when it uses an imported one. In the second
    // case this settles what is read once the user switches the imported record off.
    if (projectRecordPath_.isEmpty())
        chooseStartRecord(QCoreApplication::applicationDirPath()); // GM1.TXT where the window runs, or the example
    else
        startRecordNote_.clear();
    // The table now comes from the project, so the result windows must not go on naming a model
    // file that was opened earlier.
    modelFile_.clear();
    showRecordChoice();
    // Reached only when the whole project has been taken over, so one that fails to open is not
    // put at the head of the list.
    rememberProject(path);
    setWindowFilePath(path);
}

void TForm1::saveProject()
{
    StringGrid1->commitEdit();
    // Every value is read before the file dialog opens: a project holds numbers, not texts.
    files::Project project;
    const files::ModelTexts texts = tableModel();
    // A cell that does not hold a usable number ends the command here, before a file is chosen and
    // long before one is written.
    analysis::Model model = analysis::readModel(texts.masses, texts.stiffnesses, texts.storyCount);
    if (!texts.heights.empty())
        analysis::readHeights(model, texts.heights);
    project.units = units_;
    project.modalDamping = modalDamping_;
    project.pDelta = pDelta_;
    // Loads saved for another number of stories cannot be matched to these, so they are left out
    // of the file.
    if (gravityLoads_.size() == static_cast<std::size_t>(texts.storyCount))
        project.gravityLoads = gravityLoads_;
    // The model's arrays are counted from 1, so the copies start at the second element and the
    // project gets exactly one value per story.
    project.masses.assign(model.mass.begin() + 1, model.mass.end());
    project.stiffnesses.assign(model.stiffness.begin() + 1, model.stiffness.end());
    if (model.hasHeights())
        project.heights.assign(model.height.begin() + 1, model.height.end());
    project.multiplier = analysis::parseBox(toUtf8(Edit3->text()), toUtf8(tr("地震波输入倍数 (multiplier)")).c_str());
    const analysis::AnalysisSettings settings =
        analysis::readSettings(toUtf8(Edit4->text()), toUtf8(Edit5->text()), toUtf8(Edit6->text()));
    project.damping = settings.damping;
    project.timeStep = settings.timeStep;
    project.steps = settings.steps;
    // With the entry on but nothing imported, the project is saved as using the default or the
    // project's record, so opening it does not look for an import that never took place.
    project.useImportedRecord = useImportedRecordAction->isChecked() && !importedRecordPath_.isEmpty();
    if (!designSpectrumText.isEmpty())
        project.designSpectrum = toUtf8(designSpectrumText);
    if (!scaleToText.isEmpty())
        project.scaleTo = toUtf8(scaleToText);
    if (!seam_.execute(ProjectSaveDialog))
        return;
    const std::string file = toUtf8(ProjectSaveDialog.FileName);
    // The record the next Calculate reads: the imported file, or GM1.TXT where the window runs.
    const QString record = project.useImportedRecord  ? importedRecordPath_
                           : !projectRecordPath_.isEmpty() ? projectRecordPath_
                                                           : QFileInfo(QString::fromUtf8(analysis::defaults::kRecordFile)).absoluteFilePath();
    project.recordPath = files::projectRecordPath(file, toUtf8(record));
    project.selection = selectionSettings;
    if (project.selection && !project.selection->library.empty())
        project.selection->library = files::projectRecordPath(file, project.selection->library);
    // An existing project is replaced only by a complete new one; if writing fails, the old file
    // remains and the list of recent projects is not changed.
    platform::saveFileAtomically(file, files::projectJson(project));
    rememberProject(ProjectSaveDialog.FileName);
    setWindowFilePath(ProjectSaveDialog.FileName);
}

void TForm1::rememberProject(const QString& path)
{
    QSettings settings;
    QStringList recent = settings.value(QStringLiteral("recentProjects")).toStringList();
    // Made absolute so that the entry still works when the program is started in another folder,
    // and so that one file is not listed under two relative names.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Removed before it is put in front: opening the third project of the list moves it to the top
    // and leaves the length unchanged. A ninth project pushes out the one not used for longest.
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > 8)
        recent.removeLast();
    settings.setValue(QStringLiteral("recentProjects"), recent);
    showRecentProjects();
}

void TForm1::showRecentProjects()
{
    recentProjectsMenu->clear();
    const QStringList recent = QSettings().value(QStringLiteral("recentProjects")).toStringList();
    for (const QString& path : recent) {
        QAction* action = recentProjectsMenu->addAction(QFileInfo(path).fileName());
        action->setToolTip(path);
        // The path is captured by value in both lambdas: loading the project rebuilds this menu
        // and deletes the very action being handled, so the running call needs a copy of its own.
        connect(action, &QAction::triggered, this, [this, path] {
            platform::runGuarded(seam_, [this, path] { loadProject(path); });
        });
    }
    recentProjectsMenu->setEnabled(!recent.isEmpty());
}

void TForm1::showPeakResponses()
{
    const std::shared_ptr<const analysis::Calculation> calculation = lastCalculation();
    if (!calculation) {
        seam_.showMessage(app::PeaksWindow::refusal(ws_.CALC_NSTORY, ws_.NSTORY));
        return;
    }
    // One window, which follows every completed calculation: a second one
    // over it could only show the same.
    if (!peaksWindow_) {
        auto* window = new app::PeaksWindow(seam_, this); // deletes itself when closed
        // Filled before it is shown, and peaksWindow_ is set only afterwards, so cancelling the
        // first computation leaves no empty window. It was never closed, so it has to be deleted
        // by hand.
        if (!window->showCalculation(shownCalculation_)) {
            delete window; // cancelled: it has nothing to show
            return;
        }
        peaksWindow_ = window;
    } else if (peaksWindow_->shown().number != shownCalculation_.number) {
        peaksWindow_->showCalculation(shownCalculation_); // its values of the latest one were cancelled
    }
    peaksWindow_->show();
    peaksWindow_->raise();
    peaksWindow_->activateWindow();
}

void TForm1::openSpectrumWindow()
{
    // The analysis needs the modal solution and the damping of a calculation,
    // not only a record, so the window opens for a completed one only.
    const auto calculation = lastCalculation();
    if (!calculation) {
        // Tells results of another story count from no results at all: after a calculation of four
        // stories with the table now at five, the message gives both numbers.
        if (ws_.CALC_NSTORY != 0 && ws_.CALC_NSTORY != ws_.NSTORY)
            seam_.showMessage(tr("反应谱需要一次完成的计算：最近一次完成的计算是 %1 层，而窗口现在显示 %2 层。\r"
                                             "请先按“计算”重新计算。")
                                  .arg(ws_.CALC_NSTORY)
                                  .arg(ws_.NSTORY));
        else
            seam_.showMessage(tr("反应谱需要一次完成的计算: 请先按“计算”。"));
        return;
    }
    if (!spectrumWindow_) {
        auto* window = new SpectrumWindow(seam_, this);
        if (!window->showCalculation(shownCalculation_)) {
            delete window; // cancelled: it has nothing to show
            return;
        }
        spectrumWindow_ = window;
        // The design spectrum is the project's choice, shown and changed here.
        if (!designSpectrumText.isEmpty())
            platform::runGuarded(seam_, [this] { spectrumWindow_->setDesignSpectrum(designSpectrumText); });
        // Connected after the project's text was handed over, so that this cannot be taken for a
        // choice made in the window. From here on, what is applied there goes into the next
        // calculation and the saved project.
        connect(spectrumWindow_, &SpectrumWindow::designSpectrumChosen, this,
                [this](const QString& text) {
                    designSpectrumText = text;
                    designSpectrumOrigin = tr("反应谱");
                });
    } else if (spectrumWindow_->shown().number != shownCalculation_.number) {
        spectrumWindow_->showCalculation(shownCalculation_); // its spectra of the latest one were cancelled
    }
    spectrumWindow_->show();
    spectrumWindow_->raise();
    spectrumWindow_->activateWindow();
}

// ---- The report pane -----------------------------------------------------------

namespace {

// The report streamed into the file being saved, which replaces the old one only when whole.
class AtomicFileSink final : public platform::TextSink {
public:
    explicit AtomicFileSink(platform::AtomicFile& file) : file_(file) {}
    void write(std::string_view text) override { file_.write(text); }

private:
    platform::AtomicFile& file_;
};

} // namespace

// Gives the calculation whose report can be saved or printed, or null after telling the user there
// is none. Unlike lastCalculation() it does not compare story counts: a report belongs to its
// calculation, whatever the table shows now.
std::shared_ptr<const analysis::Calculation> TForm1::reportedCalculation()
{
    // The report is formatted again from the calculation it was shown for, so
    // it is there whatever the pane shows now (a story's listing, say).
    if (!lastCalculation_)
        seam_.showMessage(tr("还没有计算报告：请先按“计算”。"));
    return lastCalculation_;
}

void TForm1::saveReport()
{
    const std::shared_ptr<const analysis::Calculation> calculation = reportedCalculation();
    if (!calculation || !platform::executeSave(seam_, ReportDialog))
        return;
    platform::AtomicFile file(toUtf8(ReportDialog.FileName));
    AtomicFileSink sink(file);
    try {
        // The report is formatted and written on the worker thread. The file and the sink live in
        // this method, which is enough because run() does not return before that thread has ended.
        stageRunner_.run(tr("保存计算报告"),
                         [&](analysis::Progress& progress) { analysis::formatReport(*calculation, sink, progress); });
    } catch (const analysis::Cancelled&) {
        return; // the old file stays as it was
    }
    // Reached only with the whole report written; a cancelled or failed run leaves the method
    // without it.
    file.commit();
}

void TForm1::printReport()
{
    const std::shared_ptr<const analysis::Calculation> calculation = reportedCalculation();
    if (!calculation)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(tr("MDOF 计算报告"));
    QPrintDialog dialog(&printer, this);
    if (!seam_.runDialog(dialog))
        return;
    // The dialog comes first, so a cancelled print costs no formatting. The text is then built in
    // memory on the worker thread, and only the printing itself happens here, after run() has
    // returned.
    platform::StringSink report;
    try {
        stageRunner_.run(tr("准备打印计算报告"),
                         [&](analysis::Progress& progress) { analysis::formatReport(*calculation, report, progress); });
    } catch (const analysis::Cancelled&) {
        return;
    }
    app::printReport(printer, report.text);
}

void TForm1::clearMemo()
{
    Memo2->clear();
}

void TForm1::appendMemoText(std::string text)
{
    if (text.empty())
        return;
    // reportCleared() empties the pane during a run, so a new report finds it empty and takes the
    // first branch. Text added to a pane that already has lines goes behind them.
    if (Memo2->lineCount() == 0)
        Memo2->setText(std::move(text)); // the report's bytes move into the pane, no copy
    else
        Memo2->appendText(text);
}

void TForm1::appendMemo(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return;
    std::string text;
    // The size is added up first so that the text is allocated once: the lines ab and c need 3 + 2
    // = 5 bytes with their line ends. The last line gets its end too, so a later addition starts
    // on a new line.
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 1;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    appendMemoText(std::move(text));
}

QStringList TForm1::memoLines() const
{
    return Memo2->lines();
}
