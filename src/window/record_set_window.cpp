/*
 * Checks a list of ground-motion records against a design spectrum for the building of one
 * calculation, and shows verdict, tables and chart. run() clears the old results, refuses
 * incomplete input, reads the list, computes through runner_ and then fills the members
 * showCheck() displays. A changed record class takes a shorter path: chooseClass() notes it in
 * choices_ and judgeAgain() judges the stored results anew. listed_ keeps the classes the list
 * states, choices_ those that differ from them, and saveList() writes the two merged. Records
 * picked from the library or made here arrive as a saved list and pass through run() as well.
 */
#include "window/record_set_window.h"
#include "window/window_placement.h"
#include "platform/ui_seam.h"

#include "window/fitted_image.h"
#include "window/library_select_dialog.h"
#include "window/made_records_dialog.h"
#include "analysis/defaults.h"
#include "studies/runs.h"
#include "window/value_text.h"
#include "files/csv.h"
#include "files/record_file.h"
#include "files/record_list.h"
#include "files/response_csv.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/image_file.h"
#include "platform/save_file.h"
#include "response/spectrum.h"
#include "views/set_check_chart.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace app {

namespace {

// An engine's text (a test, a class source, an error) in the window's language.
QString engineText(const std::string& text)
{
    return platform::localisedMessage(QString::fromUtf8(text));
}

// The chart is drawn once per check at this size, and the same image goes to the label and to the
// saved PNG, so these numbers also set the size of the file.
constexpr int kChartWidth = 760;
constexpr int kChartHeight = 470;
constexpr int kChartPeriods = 80;

// Scaling left out: each record as listed, times its own multiplier.
const QString kNoScaling = QStringLiteral("none");

// Periods evenly in log T around the check's periods, reaching below the
// check's range and past it, within what the code's spectrum defines.
std::vector<double> chartPeriods(const response::DesignSpectrum& design, const std::vector<double>& buildingPeriods,
                                 const std::vector<double>& checkPeriods)
{
    // The lower end is 0.05 s unless half the first check period is shorter: a first period of 0.2
    // s gives 0.1 and keeps 0.05, one of 0.06 s gives 0.03 and moves the end there.
    double low = 0.05;
    if (!checkPeriods.empty())
        low = std::min(low, 0.5 * checkPeriods.front());
    // Without modal periods 1.0 s stands in, which leaves the upper end at 4 s. A fundamental
    // period of 2 s gives 2.5 × 2 = 5 s instead, and the spectrum's longest defined period caps
    // either.
    const double fundamental = buildingPeriods.empty() ? 1.0 : buildingPeriods.front();
    const double high = std::min(design.longestPeriod(), std::max(4.0, 2.5 * fundamental));
    return response::periodsEvenInLog(low, high, kChartPeriods);
}

// Lays the chosen classes over the list's entries, order and count unchanged, so index r still
// means the same record. Choices are looked up by the text the record is listed under, so two
// lines naming it the same way both take the choice; an entry without one is copied as it is.
std::vector<files::SuiteEntry> withChoices(const std::vector<files::SuiteEntry>& listed,
                                           const std::map<std::string, bool>& choices)
{
    std::vector<files::SuiteEntry> entries;
    for (const files::SuiteEntry& entry : listed) {
        const auto choice = choices.find(entry.listed);
        entries.push_back(choice == choices.end() ? entry : studies::withChosenClass(entry, choice->second));
    }
    return entries;
}

} // namespace

// shown_ is set in the initialiser list because createControls() already describes the building
// from it. The spectrum text can be put in only afterwards, when designEdit exists.
RecordSetWindow::RecordSetWindow(const ShownCalculation& shown, const QString& designSpectrum,
                                 platform::UiSeam& seam, QWidget* parent)
    : QWidget(parent, Qt::Window), shown_(shown), seam_(seam)
{
    // Qt deletes the window when it is closed, so a pointer to it kept elsewhere must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("记录组检验"));
    createControls();
    designEdit->setText(designSpectrum);

    // The last value tells opening from saving: false for the list to be checked, true for the
    // three files this window writes.
    listDialog = {tr("记录列表|*.txt;*.lst|所有文件|*"), QStringLiteral("*.txt"), QString(), false};
    csvDialog = {tr("CSV 文件|*.csv"), QStringLiteral("*.csv"), QStringLiteral("check.csv"), true};
    chartDialog = {tr("PNG 图像|*.png"), QStringLiteral("*.png"), QStringLiteral("set-check.png"), true};
    listSaveDialog = {tr("记录列表|*.txt;*.lst|所有文件|*"), QStringLiteral("*.txt"), QString(), true};
    connect(listButton, &QPushButton::clicked, this, [this] { platform::runGuarded(seam_, [this] { chooseList(); }); });
    connect(selectButton, &QPushButton::clicked, this,
            [this] { platform::runGuarded(seam_, [this] { selectFromLibrary(); }); });
    connect(artificialButton, &QPushButton::clicked, this,
            [this] { platform::runGuarded(seam_, [this] { makeRecords(true); }); });
    connect(matchButton, &QPushButton::clicked, this,
            [this] { platform::runGuarded(seam_, [this] { makeRecords(false); }); });
    connect(runButton, &QPushButton::clicked, this, [this] { platform::runGuarded(seam_, [this] { run(); }); });
    connect(saveCsvButton, &QPushButton::clicked, this, [this] { platform::runGuarded(seam_, [this] { saveCsv(); }); });
    connect(saveChartButton, &QPushButton::clicked, this,
            [this] { platform::runGuarded(seam_, [this] { saveChart(); }); });
    connect(saveListButton, &QPushButton::clicked, this, [this] { platform::runGuarded(seam_, [this] { saveList(); }); });
}

void RecordSetWindow::createControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* inputs = new QGridLayout;
    inputs->addWidget(new QLabel(tr("记录列表："), this), 0, 0);
    listEdit = new QLineEdit(this);
    listEdit->setPlaceholderText(tr("每行一个记录文件，可跟倍数；注释为 artificial 的行是人工波"));
    inputs->addWidget(listEdit, 0, 1, 1, 3);
    listButton = new QPushButton(tr("选择…"), this);
    inputs->addWidget(listButton, 0, 4);
    selectButton = new QPushButton(tr("从记录库选波…"), this);
    selectButton->setToolTip(tr("按规范的规则从记录库中为本建筑选出一组记录，经检验后作为记录列表"));
    inputs->addWidget(selectButton, 0, 5);
    artificialButton = new QPushButton(tr("生成人工波…"), this);
    artificialButton->setToolTip(tr("生成与设计反应谱相符的人工波，与列表中的记录一起检验"));
    inputs->addWidget(artificialButton, 0, 6);
    matchButton = new QPushButton(tr("拟合…"), this);
    matchButton->setToolTip(tr("把一条实际记录调整到与设计反应谱相符（频域修正加小波），与列表中的记录一起检验"));
    inputs->addWidget(matchButton, 1, 6);

    inputs->addWidget(new QLabel(tr("设计反应谱："), this), 1, 0);
    designEdit = new QLineEdit(this);
    designEdit->setPlaceholderText(QStringLiteral("gb50011:intensity=8,level=frequent,site=II,group=1 | "
                                                  "asce7:sds=1.0,sd1=0.6,tl=8 | ec8:ag=0.25,ground=C,type=1"));
    inputs->addWidget(designEdit, 1, 1);
    inputs->addWidget(new QLabel(tr("缩放："), this), 1, 2);
    scaleBox = new QComboBox(this);
    // Editable, so the items are only examples: checkRequest() passes on whatever text stands
    // here, and "none" or an empty box means no scaling.
    scaleBox->setEditable(true);
    scaleBox->addItems({kNoScaling, QStringLiteral("pga=code"), QStringLiteral("pga=0.2g"), QStringLiteral("spectrum"),
                        QStringLiteral("spectrum,suite"), QStringLiteral("spectrum:0.1-1.5")});
    scaleBox->setToolTip(tr("none 不缩放；pga=code 按 GB 50011 时程分析的峰值加速度；pga=数值[g|gal|m/s2]；"
                            "spectrum 按检验周期范围与设计反应谱一致（ASCE 7 与 EN 1998-1 按 5% 阻尼）；"
                            "spectrum:T1-T2 自定周期范围 (s)；后加 ,suite 再对整组乘同一系数，"
                            "使平均谱在最低处达到目标谱的 90%（ASCE 7、EN 1998-1）"));
    scaleBox->setMinimumContentsLength(16);
    inputs->addWidget(scaleBox, 1, 3);
    runButton = new QPushButton(tr("检验"), this);
    runButton->setDefault(true);
    inputs->addWidget(runButton, 1, 4);
    inputs->setColumnStretch(1, 1);
    layout->addLayout(inputs);

    aboutLabel = new QLabel(this);
    aboutLabel->setWordWrap(true);
    layout->addWidget(aboutLabel);
    verdictLabel = new QLabel(this);
    verdictLabel->setWordWrap(true);
    verdictLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(verdictLabel);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    tabs = new QTabWidget(splitter);
    // Made without columns, like designTable below: their headings depend on the building's units
    // and story heights, so setDesignHeaders() sets them again for each building shown.
    recordTable = resultTable({}, tabs);
    testTable = resultTable(
        {tr("检验项", "a column: one test"), tr("条文"), tr("值"), tr("限值"), tr("结果", "a column: one test's")}, tabs);
    // The tests' names are sentences: they wrap, so the value, limit and result stay in sight.
    testTable->horizontalHeader()->setStretchLastSection(false);
    testTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // A clause ("GB 50011-2010 §5.1.2 commentary") wraps in a narrow column rather than squeezing the test's name.
    testTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    // Wide enough for this sample clause on one line plus 12 pixels of margin; a longer clause
    // wraps, and the rows grow to fit it.
    testTable->setColumnWidth(1, testTable->fontMetrics().horizontalAdvance(QStringLiteral("EN 1998-1 §3.2.3.1.2(4)")) + 12);
    testTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    testTable->setWordWrap(true);
    designTable = resultTable({}, tabs);
    tabs->addTab(recordTable, tr("各记录"));
    tabs->addTab(testTable, tr("检验项"));
    tabs->addTab(designTable, tr("楼层设计值"));
    // The widget made here must be a FittedImage, since clearResults() and showCheck() cast
    // chartLabel to one without a test.
    chartLabel = addChartBeside(splitter, tabs, layout);

    auto* buttons = new QHBoxLayout;
    saveCsvButton = new QPushButton(tr("保存检验 CSV"), this);
    saveChartButton = new QPushButton(tr("保存反应谱图 PNG"), this);
    saveListButton = new QPushButton(tr("保存列表…"), this);
    saveListButton->setToolTip(tr("把各记录的类别（天然/人工）写入记录列表的注释"));
    buttons->addWidget(saveListButton);
    buttons->addStretch();
    buttons->addWidget(saveCsvButton);
    buttons->addWidget(saveChartButton);
    layout->addLayout(buttons);
    // These two calls need the labels, tables, chart and save buttons, so they come after all of
    // them are made. clearResults() also leaves the save buttons disabled until a check has run.
    describeBuilding();
    clearResults();
    keepPlacement(*this, QStringLiteral("record-set"), QSize(1280, 760));
}

void RecordSetWindow::describeBuilding()
{
    const analysis::Calculation& building = calculation();
    const analysis::Units& units = building.settings.units;
    // Each arg() fills the lowest-numbered marker left, so the calls must stay in the order of %1
    // to %7. The modelled-building text is joined to the damping ratio and shares its marker.
    aboutLabel->setText(tr("%1：%2 层，阻尼比 %3，记录未注明时间间隔时取 %4 s；单位：%5，记录 %6；"
                           "列表中未给倍数的记录乘以 %7。")
                            .arg(tr("计算 #%1").arg(shown_.number))
                            .arg(building.model.storyCount)
                            .arg(fromUtf8(files::csvNumber(building.settings.damping)) + modelledBuildingText(building))
                            .arg(fromUtf8(files::csvNumber(building.settings.timeStep)))
                            .arg(units.declared() ? fromUtf8(analysis::unitsName(units.model)) : tr("未声明"))
                            .arg(units.declared() ? fromUtf8(analysis::unitName(units.record)) : tr("未声明"))
                            .arg(shown_.multiplier));
    // The headings depend on the same calculation as the text above, so they are renewed together
    // and cannot name the units of a building shown before.
    setDesignHeaders();
}

void RecordSetWindow::setDesignHeaders()
{
    const analysis::ResultUnits shown = analysis::resultUnits(calculation().settings.units);
    // Undeclared, the units are words in the window's language, as in the peak tables.
    const QString force = shown.declared ? fromUtf8(shown.forceLabel) : tr("刚度×位移单位");
    const QString length = shown.declared ? fromUtf8(shown.lengthLabel) : tr("记录单位×倍数·s²");
    const QString velocity = shown.declared ? fromUtf8(shown.velocityLabel) : tr("记录单位×倍数·s");
    const QString displacement = shown.declared ? fromUtf8(shown.lengthLabel) : tr("记录单位×倍数·s²");
    // showCheck() fills this table by column number, 0 to 14 in this order. A heading added,
    // removed or moved here needs the same change there, or values land under the wrong name.
    const QStringList recordHeaders{tr("记录"),
                                    tr("类别"),
                                    tr("类别依据"),
                                    tr("缩放系数"),
                                    QStringLiteral("PGA\n(g)"),
                                    tr("PGV\n(%1)").arg(velocity),
                                    tr("PGD\n(%1)").arg(displacement),
                                    tr("Arias 强度\n(m/s)"),
                                    tr("D5-75\n(s)"),
                                    tr("D5-95\n(s)"),
                                    tr("有效持时\n(s)"),
                                    tr("有效持时\n/ T1"),
                                    tr("基底剪力\n(%1)").arg(force),
                                    tr("与 CQC\n之比"),
                                    tr("错误")};
    recordTable->setColumnCount(static_cast<int>(recordHeaders.size()));
    recordTable->setHorizontalHeaderLabels(recordHeaders);
    QStringList designHeaders{tr("楼层")};
    struct Quantity {
        QString name, unit;
    };
    // The order of the quantities, and the test for heights below, must match the values
    // showCheck() writes. There are three columns to a quantity after the story column: 1 + 3 × 3
    // = 10 without story heights, 1 + 5 × 3 = 16 with them.
    std::vector<Quantity> quantities{{tr("位移"), length},
                                     {tr("层间位移"), length},
                                     {tr("层剪力"), force}};
    if (calculation().model.hasHeights()) {
        quantities.push_back({tr("层间位移角"), QStringLiteral("rad")});
        quantities.push_back({tr("倾覆力矩"), shown.declared ? fromUtf8(shown.momentLabel) : tr("剪力×层高单位")});
    }
    for (const Quantity& quantity : quantities)
        for (const QString& source : {tr("时程"), QStringLiteral("CQC"), tr("设计值")})
            designHeaders << QStringLiteral("%1 %2\n(%3)").arg(quantity.name, source, quantity.unit);
    designTable->setColumnCount(static_cast<int>(designHeaders.size()));
    designTable->setHorizontalHeaderLabels(designHeaders);
}

void RecordSetWindow::showCalculation(const ShownCalculation& shown)
{
    shown_ = shown;
    // The spectrum and scaling the calculation was given (an opened project's) are the ones to check against.
    if (shown_.texts && shown_.texts->designSpectrum)
        designEdit->setText(fromUtf8(shown_.texts->designSpectrum->text));
    // The two inputs are treated differently when the calculation's texts lack them: a missing
    // spectrum leaves what the user typed, a missing scaling sets the box to "none". Without texts
    // at all, both inputs stay.
    if (shown_.texts)
        scaleBox->setEditText(shown_.texts->scaleTo ? fromUtf8(shown_.texts->scaleTo->text) : kNoScaling);
    describeBuilding();
    // Goes before the message below, because it empties the verdict label too. The old tables must
    // go as well: they belong to the previous building and may have other columns.
    clearResults();
    verdictLabel->setText(tr("已换为最近一次计算的建筑；请按“检验”重新检验。"));
}

void RecordSetWindow::markEarlier()
{
    // Only the verdict's text is replaced. The tables, the chart and the stored check stay, and
    // changing a record's class shows the verdict again.
    verdictLabel->setText(tr("最近一次计算未完成：本窗口检验的仍是上面所写那次计算的建筑。"));
}

void RecordSetWindow::clearResults()
{
    csv_.clear();
    chart_ = QImage();
    verdictLabel->clear();
    for (QTableWidget* each : {recordTable, testTable, designTable})
        each->setRowCount(0);
    // chart_ was made a null image above, so this empties the picture; a null chart_ is also what
    // makes saveChart() do nothing.
    static_cast<FittedImage*>(chartLabel)->setImage(chart_);
    saveCsvButton->setEnabled(false);
    saveChartButton->setEnabled(false);
    saveListButton->setEnabled(false);
    // The classes chosen stay for the next check; the records they were shown with go.
    request_.reset();
    // Reset along with request_, because checked_.settings.design points at the spectrum held
    // there and would dangle if checked_ outlived it.
    checked_ = {};
    listed_.clear();
    checkedList_.clear();
}

void RecordSetWindow::chooseList()
{
    // The dialog starts from the list now in the field. When it is cancelled the field keeps its
    // text, and choosing a file starts no check by itself.
    listDialog.FileName = listEdit->text();
    if (seam_.execute(listDialog))
        listEdit->setText(listDialog.FileName);
}

// An empty string means the check may go ahead; otherwise it is the message to show. The unit is
// asked for before the spectrum, so a user lacking both is told about the unit first.
QString RecordSetWindow::checkRefusal() const
{
    // The check is only worth its numbers with a known unit and spectrum.
    if (!calculation().settings.units.declared())
        return tr("记录组检验需要声明单位（菜单“单位与层高”）：设计反应谱以 g 计，"
                  "记录必须换算到同一单位。");
    if (designEdit->text().trimmed().isEmpty())
        return tr("请输入设计反应谱，例如 gb50011:intensity=8,level=frequent,site=II,group=1。");
    return {};
}

studies::RequestTexts RecordSetWindow::calculationTexts() const
{
    // A copy, so the calculation's own texts stay whole. Its spectrum and scaling are taken out
    // because this window has its own: were a scaling of pga=0.2g left in, choosing "none" here,
    // which gives no scaling text, could not override it.
    studies::RequestTexts texts = *shown_.texts;
    texts.designSpectrum.reset();
    texts.scaleTo.reset();
    return texts;
}

studies::Request RecordSetWindow::checkRequest(const QString& scaling, const std::string& listPath) const
{
    // This window's spectrum, scaling and list over the request of the
    // calculation checked, as mdof-batch --project lays --records over a
    // project's: the calculation's step count and time step are its own record's.
    const studies::RequestTexts under = calculationTexts();
    studies::RequestTexts texts;
    texts.designSpectrum = studies::Given{toUtf8(designEdit->text().trimmed()), toUtf8(tr("设计反应谱"))};
    const QString scaleText = scaling.trimmed();
    // "none" is compared exactly after trimming, so "None" is not taken for it and goes on as a
    // scaling text. No scaling is expressed by leaving scaleTo unset.
    if (!scaleText.isEmpty() && scaleText != kNoScaling)
        texts.scaleTo = studies::Given{toUtf8(scaleText), toUtf8(tr("缩放"))};
    // The list may be left out, for a request that needs only the spectrum and the scaling.
    if (!listPath.empty())
        texts.recordList = studies::Given{listPath, toUtf8(tr("记录列表"))};
    texts.anyFormat = true;
    texts.suite = true;
    // Texts that cannot be resolved surface as an AppError, which run() catches and shows as a
    // message.
    return studies::resolve(texts, &under);
}

studies::LibraryAdding RecordSetWindow::libraryAdding() const
{
    // Resolved as a set of records but without spectrum, scaling or list, so it works before those
    // are filled in. The time step and record unit thus come out by the same rules as for a check.
    studies::RequestTexts suite;
    suite.suite = true;
    const studies::RequestTexts under = calculationTexts();
    const studies::Request request = studies::resolve(suite, &under);
    studies::LibraryAdding adding;
    adding.timeStep = request.timeStep;
    adding.unit = request.units.record;
    return adding;
}

void RecordSetWindow::selectFromLibrary()
{
    // The dialog starts from the settings kept in selection_ and gets this window as well as its
    // parent.
    LibrarySelectDialog dialog(*this, selection_, seam_, this);
    const bool used = seam_.runDialog(dialog);
    // What was asked is kept whether or not the set was used: the next pick starts from it.
    if (dialog.settings() != selection_) {
        // Stored before the signal goes out, so a listener that reads the settings finds the new
        // ones. Unchanged settings send no signal.
        selection_ = dialog.settings();
        emit selectionSettingsChanged();
    }
    if (!used || dialog.savedList().isEmpty())
        return;
    listEdit->setText(dialog.savedList());
    // The list's multipliers are the factors the records were picked with:
    // scaled again, the check would no longer be the pick's.
    scaleBox->setEditText(kNoScaling);
    run();
    // run() returns nothing and can end early with a message. It empties the results first, so CSV
    // text present now comes from this check, and only then is the note about the library added to
    // the verdict.
    if (!checkCsv().empty())
        verdictLabel->setText(verdictLabel->text() +
                              tr("<br>选自记录库：列表中的倍数即各记录的缩放系数，故缩放为 none。"));
}

// Serves both buttons: true makes artificial records, false matches a recorded one to the
// spectrum. The saved list replaces the one in the field, and unlike a pick from the library it is
// checked with the scaling that stands in the box.
void RecordSetWindow::makeRecords(bool artificial)
{
    MadeRecordsDialog dialog(artificial ? MadeRecordsDialog::Kind::Artificial : MadeRecordsDialog::Kind::Matched, *this,
                             seam_, this);
    if (!seam_.runDialog(dialog) || dialog.savedList().isEmpty())
        return;
    listEdit->setText(dialog.savedList());
    run();
}

// Called from within run()'s stage, away from the event loop, so it works from its arguments and
// touches no widget; the drawing is left to run().
views::SetCheckChart RecordSetWindow::checkChart(const response::DesignSpectrum& design, const studies::RecordSetRun& run,
                                                 const std::vector<files::SuiteEntry>& entries)
{
    views::SetCheckChart chart;
    chart.periods = chartPeriods(design, run.building.periods, run.result.check.checkPeriods);
    // A record without a spectrum is left out here, so it neither draws a curve nor counts in the
    // mean below. chart.records can therefore be shorter than the list, and its indices are not
    // the table's rows.
    for (std::vector<double>& sa : studies::recordSpectra(run.settings, entries, run.outcomes, chart.periods))
        if (!sa.empty())
            chart.records.push_back(std::move(sa));
    // The records are compared with the code's target at its own damping (5 % for EN 1998-1 and ASCE 7).
    const response::DesignSpectrum target = response::checkTarget(design);
    // Where the target is undefined at a period, NaN keeps the curve as long as chart.periods, so
    // the values still line up with their periods.
    for (const double period : chart.periods)
        chart.design.push_back(target.sa(period).value_or(std::numeric_limits<double>::quiet_NaN()));
    // The mean is summed in shares: two records with 0.4 and 0.6 at a period add 0.2 and 0.3 and
    // give 0.5. With no records the loop is not entered and nothing is divided by zero, but a row
    // of zeros would remain, so it is cleared.
    chart.mean.assign(chart.periods.size(), 0.0);
    for (const std::vector<double>& sa : chart.records)
        for (std::size_t k = 0; k < sa.size(); ++k)
            chart.mean[k] += sa[k] / static_cast<double>(chart.records.size());
    if (chart.records.empty())
        chart.mean.clear();
    chart.checkRange = response::checkPeriodRange(design, run.building.periods, run.building.massRatios);
    // Forty log-spaced periods would hide the curves; a few modal periods are worth marking.
    if (run.result.check.checkPeriods.size() <= 10)
        chart.checkPeriods = run.result.check.checkPeriods;
    chart.title = tr("%1  阻尼比 %2").arg(fromUtf8(design.text), fromUtf8(files::csvNumber(target.damping)));
    return chart;
}

void RecordSetWindow::run()
{
    // Clearing comes first, so a refusal or an error further down leaves an empty window rather
    // than an older result beside the new inputs.
    clearResults();
    design_.reset();
    const analysis::Calculation& building = calculation();
    // Refusals first, each before any record is read.
    if (const QString refusal = checkRefusal(); !refusal.isEmpty()) {
        seam_.showMessage(refusal);
        return;
    }
    const std::string listPath = toUtf8(listEdit->text().trimmed());
    if (listPath.empty()) {
        seam_.showMessage(tr("请先选择记录列表文件。"));
        return;
    }
    studies::Request request;
    try {
        // Resolved before the list is read, so a mistake in the spectrum or scaling text is
        // reported without touching the file.
        request = checkRequest(scaleBox->currentText(), listPath);
    } catch (const platform::AppError& error) {
        seam_.showMessage(fromUtf8(error.what()));
        return;
    }
    // Kept as a member because the stage below draws the target from it. checkRefusal() has
    // already turned away an empty spectrum text.
    design_ = request.design;
    std::vector<files::SuiteEntry> entries;
    try {
        entries = files::readRecordList(listPath);
    } catch (const platform::AppError& error) {
        seam_.showMessage(tr("记录列表：") + fromUtf8(error.what()));
        return;
    }
    if (entries.empty()) {
        seam_.showMessage(tr("记录列表 \"%1\" 中没有记录。").arg(fromUtf8(listPath)));
        return;
    }
    // Classes chosen and not saved belong to their list: kept for the records it still lists, dropped for another list.
    const QString listFile = QFileInfo(fromUtf8(listPath)).absoluteFilePath();
    // Both sides are absolute paths, so the same list typed as a relative path does not count as
    // another one and keeps its choices.
    if (listFile != choicesList_ && !choices_.empty()) {
        seam_.showMessage(tr("在本窗口为记录列表 \"%1\" 选定的 %2 条记录类别尚未保存，检验另一列表时不再使用。")
                              .arg(choicesList_)
                              .arg(choices_.size()));
        choices_.clear();
    }
    choicesList_ = listFile;
    // A choice survives only while some line with its text still states the other class. If a
    // record was chosen as artificial and the list has since been edited to say so, the choice
    // adds nothing and goes; so does one whose record is no longer listed.
    std::erase_if(choices_, [&](const auto& choice) {
        return std::none_of(entries.begin(), entries.end(), [&](const files::SuiteEntry& entry) {
            return entry.listed == choice.first && entry.artificial != choice.second;
        });
    });
    // A copy with the choices applied; entries itself keeps the list's own classes, which
    // chooseClass() needs later to tell a choice from the list's statement.
    const std::vector<files::SuiteEntry> chosen = withChoices(entries, choices_);

    // The records, and their spectra for the chart over a wider range than the
    // check's periods, away from the event loop.
    studies::RecordSetRun checked;
    views::SetCheckChart chart;
    // The stage writes into locals, and the members are set after it returns, so the window's own
    // state does not change while the records are computed.
    runner_.run(tr("记录组检验"), [&](analysis::Progress& progress) {
        checked = studies::runRecordSet(request, building.model, building.solution, chosen, 0, &progress);
        chart = checkChart(*design_, checked, chosen);
    });
    csv_ = checked.csv;
    chart_ = views::drawSetCheckChart(chart, kChartWidth, kChartHeight);

    listed_ = std::move(entries);
    checkedList_ = listPath;
    // The stored check goes in before showCheck() is called, because that reads listed_, choices_
    // and chart_ besides its arguments, and later class changes start from these members.
    request_ = std::move(request);
    checked_ = std::move(checked);
    // request was moved into request_, so the pointer is set to the spectrum at its new place; one
    // into the local would dangle when run() returns.
    checked_.settings.design = &*request_->design;
    showCheck(checked_.result.records, checked_.result.check);
    saveCsvButton->setEnabled(true);
    saveChartButton->setEnabled(true);
    saveListButton->setEnabled(true);

    // Failures are reported after the results are shown, so the other records' numbers are already
    // in the tables when the message appears.
    QStringList failures;
    for (const response::SetRecord& record : checked_.result.records)
        if (!record.error.empty())
            failures << engineText(record.error);
    if (!failures.isEmpty())
        seam_.showMessage(tr("%1 条记录（共 %2 条）未能计算，不参与检验：\r")
                              .arg(failures.size())
                              .arg(checked_.result.records.size()) +
                          failures.join(u'\r'));
}

// Shared by a new check and by judgeAgain(), so it writes all the cells anew and relies on nothing
// left from the last call. records and listed_ must be in the same order, since row r reads both.
void RecordSetWindow::showCheck(const std::vector<response::SetRecord>& records, const response::SetCheck& check)
{
    int failed = 0;
    for (const response::SetRecord& record : records)
        failed += !record.error.empty();
    QString verdict;
    switch (check.verdict) {
    case response::SetVerdict::Pass: verdict = tr("<b style='color:#007000'>PASS 通过</b>"); break;
    case response::SetVerdict::Fail: verdict = tr("<b style='color:#c00000'>FAIL 不通过</b>"); break;
    case response::SetVerdict::Incomplete:
        verdict = tr("<b style='color:#a06400'>INCOMPLETE 不完整</b>：有记录未能计算，以下检验不是对所提交记录组的结论");
        break;
    }
    verdict += check.meanOfTimeHistories
                   ? tr("　设计值取时程平均值与 CQC 的较大者（7 条及以上记录）")
                   : tr("　设计值取时程包络值与 CQC 的较大者（少于 7 条记录）");
    verdict += tr("　%1 条记录").arg(records.size());
    if (check.suiteFactor)
        verdict += tr("　整组系数 %1").arg(valueText(*check.suiteFactor));
    // What fails, named, so the user need not search the tests table for it.
    QStringList failing;
    // A failed test that is only advice is not named here; it appears in the tests table in amber.
    // The names are escaped because the verdict is rich text, where a "<" in a name would be read
    // as markup.
    for (const response::SetTest& test : check.tests)
        if (!test.pass && !test.advice)
            failing << engineText(test.name).toHtmlEscaped();
    if (!failing.isEmpty())
        verdict += tr("<br>未通过：") + failing.join(tr("；"));
    if (failed > 0)
        verdict += tr("，<span style='color:#c00000'>%1 条未能计算</span>").arg(failed);
    // Counts choices, not rows: a record listed twice under the same text counts once.
    if (!choices_.empty())
        verdict += tr("<br>%1 条记录的类别是在本窗口选定的，尚未写入记录列表（“保存列表…”）。").arg(choices_.size());
    verdictLabel->setText(verdict);

    recordTable->setRowCount(static_cast<int>(records.size()));
    for (std::size_t r = 0; r < records.size(); ++r) {
        const response::SetRecord& record = records[r];
        const int row = static_cast<int>(r);
        setResultCell(recordTable, row, 0, fromUtf8(record.name), false);
        setResultCell(recordTable, row, 1, record.natural ? tr("天然") : tr("人工"), false);
        {
            QComboBox* box = classBox(row);
            // Setting the index would otherwise emit currentIndexChanged and run chooseClass(),
            // which judges again and comes back into this method while it is still filling the
            // table.
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(record.natural ? 0 : 1);
        }
        // For a chosen class the column still says what the list itself gives as its source, so
        // the user sees what was overridden.
        const bool chosenHere = r < listed_.size() && choices_.count(listed_[r].listed) > 0;
        setResultCell(recordTable, row, 2,
                      chosenHere ? tr("在本窗口选定（列表 %1）").arg(engineText(listed_[r].classSource))
                                 : engineText(record.classSource),
                      false);
        // A failed record's numbers were never computed: its cells stay empty.
        const bool ran = record.error.empty();
        const response::RecordMeasures& m = record.measures;
        // The default of -1 decimals means valueText()'s own format, while 0 or more gives that
        // many fixed places. A missing value is left blank, as a failed record's are, so it cannot
        // be mistaken for zero.
        const auto number = [&](int column, std::optional<double> value, int decimals = -1) {
            const QString text = !ran || !value                  ? QString()
                                 : decimals < 0                  ? valueText(*value)
                                                                 : fromUtf8(platform::formatFixed(*value, decimals));
            setResultCell(recordTable, row, column, text);
        };
        number(3, record.scaleFactor);
        number(4, record.pga);
        number(5, m.pgv);
        number(6, m.pgd);
        number(7, record.ariasIntensity);
        number(8, m.d5_75);
        number(9, m.d5_95);
        number(10, m.effectiveDuration);
        // The duration in multiples of the first period: 12 s with a first period of 0.8 s reads
        // 15.00.
        number(11, m.effectiveDuration / check.firstPeriod, 2);
        // A magnitude, as the ratio beside it; the CSV keeps the signed peak.
        number(12, record.peaks.stories.size() > 1 ? std::fabs(record.peaks.stories[1].shear.value) : 0.0);
        number(13, check.baseShearRatios[r], 3);
        setResultCell(recordTable, row, 14, engineText(record.error), false);
    }

    testTable->setRowCount(static_cast<int>(check.tests.size()));
    for (std::size_t t = 0; t < check.tests.size(); ++t) {
        const response::SetTest& test = check.tests[t];
        const int row = static_cast<int>(t);
        setResultCell(testTable, row, 0, engineText(test.name), false);
        setResultCell(testTable, row, 1, engineText(test.clause), false);
        // Counts read as counts ("3", not "3.000").
        const bool count = test.value == std::round(test.value) && std::fabs(test.value) < 1e9;
        setResultCell(testTable, row, 2, count ? QString::number(static_cast<long long>(test.value)) : valueText(test.value));
        setResultCell(testTable, row, 3, engineText(test.limit), false);
        const QString outcome = test.advice ? (test.pass ? tr("ok（建议）") : tr("advice 建议"))
                                            : (test.pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
        setResultCell(testTable, row, 4, outcome, false);
        // The cell has to be written before it is coloured, since item() returns null for an empty
        // one. Amber marks advice, red a failed requirement.
        if (!test.pass)
            testTable->item(row, 4)->setForeground(test.advice ? QColor(160, 100, 0) : QColor(200, 0, 0));
    }

    designTable->setRowCount(static_cast<int>(check.stories.size()));
    for (std::size_t s = 0; s < check.stories.size(); ++s) {
        const response::StoryDesign& story = check.stories[s];
        const int row = static_cast<int>(s);
        setResultCell(designTable, row, 0, QString::number(story.story));
        // In the order of the headings from setDesignHeaders() and under the same test for
        // heights; otherwise the numbers would shift against their columns.
        std::vector<const response::DesignValue*> values{&story.displacement, &story.drift, &story.shear};
        if (calculation().model.hasHeights())
            values.insert(values.end(), {&story.driftRatio, &story.moment});
        // Column 0 holds the story, and each quantity then takes three cells: displacement 1 to 3,
        // drift 4 to 6, shear 7 to 9, and with heights drift ratio 10 to 12 and moment 13 to 15.
        int column = 1;
        for (const response::DesignValue* value : values)
            for (const double number : {value->timeHistory, value->cqc, value->design})
                setResultCell(designTable, row, column++, valueText(number));
    }
    // After a change of class this is the same picture as before: judgeAgain() leaves chart_
    // alone.
    static_cast<FittedImage*>(chartLabel)->setImage(chart_);
}

QComboBox* RecordSetWindow::classBox(int row)
{
    // An existing box is reused, which also matters while it is sending its own signal: a changed
    // class leads back here through judgeAgain(), and replacing the box then would delete the
    // sender. It also keeps the connection below from being made twice.
    if (auto* box = qobject_cast<QComboBox*>(recordTable->cellWidget(row, 1)))
        return box;
    auto* box = new QComboBox(recordTable);
    box->addItems({tr("天然"), tr("人工")});
    box->setToolTip(tr("GB 50011 要求天然记录不少于 2/3；改选后按已算的结果重新判定"));
    recordTable->setCellWidget(row, 1, box);
    // The slot holds the row, not the record, and chooseClass() looks the record up when the user
    // acts. Index 1 is the artificial class, in the order the items were added.
    connect(box, &QComboBox::currentIndexChanged, this,
            [this, row](int index) { platform::runGuarded(seam_, [=, this] { chooseClass(row, index == 1); }); });
    return box;
}

std::vector<files::SuiteEntry> RecordSetWindow::entriesAsChosen() const
{
    return withChoices(listed_, choices_);
}

void RecordSetWindow::chooseClass(int row, bool artificial)
{
    // Without a stored request there is no check to judge again, and a row beyond listed_ has no
    // record behind it; both are ignored.
    if (!request_ || row < 0 || static_cast<std::size_t>(row) >= listed_.size())
        return;
    // A record listed twice is one file: its rows change together. The list's own class is no choice.
    const files::SuiteEntry& entry = listed_[static_cast<std::size_t>(row)];
    // Going back to the list's class removes the choice instead of storing it. If the list says
    // natural, picking artificial stores true and picking natural again erases it, so the count of
    // unsaved choices returns to zero.
    if (entry.artificial == artificial)
        choices_.erase(entry.listed);
    else
        choices_[entry.listed] = artificial;
    judgeAgain();
}

void RecordSetWindow::judgeAgain()
{
    // Updates checked_ in place from the results already computed, without a new stage. request_
    // must be set: chooseClass() tests it, and saveList() gets here only with a filled listed_,
    // which run() sets together with it.
    studies::recheckRecordSet(checked_, *request_, entriesAsChosen());
    // The CSV carries the new judgement too, so it is taken over before a save could write the old
    // one.
    csv_ = checked_.csv;
    showCheck(checked_.result.records, checked_.result.check);
}

void RecordSetWindow::saveList()
{
    if (listed_.empty())
        return;
    // Offers the list that was checked, not the text in the field, which may have been changed
    // since; the classes belong to the former.
    listSaveDialog.FileName = fromUtf8(checkedList_);
    if (!platform::executeSave(seam_, listSaveDialog))
        return;
    const std::string savedAs = toUtf8(listSaveDialog.FileName);
    try {
        // Reads from the checked list and writes to the chosen name, which may be the same file.
        // On an error the method returns with the choices still in place, so the user can save
        // again.
        files::saveRecordListClasses(checkedList_, savedAs, entriesAsChosen());
    } catch (const platform::AppError& error) {
        seam_.showMessage(tr("记录列表未保存：") + fromUtf8(error.what()));
        return;
    }
    // The list now says every class: its lines are where each comes from, and a new 检验 reads it.
    listed_ = files::readRecordList(savedAs);
    checkedList_ = savedAs;
    choices_.clear();
    // Stored as an absolute path, the form run() compares with, so the next check of this file is
    // not taken for a change of list.
    choicesList_ = QFileInfo(listSaveDialog.FileName).absoluteFilePath();
    listEdit->setText(listSaveDialog.FileName);
    // With the choices gone, the classes come from the saved list alone. Judging again renews the
    // source column and drops the note about unsaved choices from the verdict.
    judgeAgain();
}

void RecordSetWindow::saveCsv()
{
    // The empty test comes first, so without a result no dialog opens; a cancelled dialog writes
    // nothing.
    if (csv_.empty() || !platform::executeSave(seam_, csvDialog))
        return;
    platform::saveFileAtomically(csvDialog.FileName.toStdString(), csv_);
}

void RecordSetWindow::saveChart()
{
    if (chart_.isNull() || !platform::executeSave(seam_, chartDialog))
        return;
    // Writes the image as drawn by the last check, at its drawn size and not at the size it has in
    // the window.
    platform::saveImageAtomically(chartDialog.FileName.toStdString(), chart_);
}

} // namespace app
