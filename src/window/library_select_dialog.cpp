/*
 * Lets the user pick a set of records from a library, shows how the candidates ranked and saves
 * the picked list. openLibrary or buildLibrary names the library; select reads the boxes through
 * readSettings, has the set chosen and checked under runner_, and hands the result to showSet;
 * useSet writes the list and accepts the dialog. settings_ holds what was last asked, while
 * chosen_ and chart_ hold the present result. clearSet empties that result before a new pick and
 * whenever the library changes, so a shown set belongs to the library and settings it was picked
 * with.
 */
#include "window/library_select_dialog.h"

#include "window/fitted_image.h"
#include "window/record_set_window.h"
#include "window/value_text.h"
#include "window/window_placement.h"
#include "files/record_library.h"
#include "files/record_list.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/save_file.h"
#include "studies/library.h"
#include "studies/record_filter.h"
#include "studies/scale_target.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The size the chart image is drawn at. FittedImage scales it to the pane, so these fix its
// proportions rather than its size on screen.
constexpr int kChartWidth = 640;
constexpr int kChartHeight = 420;
// A folder's unreadable files named in the message after it is added; the rest counted.
constexpr std::size_t kFailuresNamed = 12;

// Both the entry offered in the scaling box and the word compared with its text; a blank box is
// treated the same way.
const QString kNoScaling = QStringLiteral("none");

// Gives a positive finite number or nothing: "0", "-1" and text that does not parse all give
// nothing. The parse error is swallowed here so that readSettings can name both limits in a single
// message.
std::optional<double> factorOf(const QString& text)
{
    try {
        const double value = platform::textToFloat(toUtf8(text.trimmed()));
        if (value > 0.0 && std::isfinite(value))
            return value;
    } catch (const platform::AppError&) {
    }
    return std::nullopt;
}

} // namespace

LibrarySelectDialog::LibrarySelectDialog(const RecordSetWindow& window,
                                         const std::optional<files::ProjectSelection>& settings,
                                         platform::UiSeam& seam, QWidget* parent)
    : QDialog(parent), window_(window), seam_(seam)
{
    setWindowTitle(tr("从记录库选波"));
    if (settings) {
        settings_ = *settings;
    } else {
        // The first pick scales as the window's check does.
        const QString scaling = window.scaleBox->currentText().trimmed();
        if (!scaling.isEmpty() && scaling != kNoScaling)
            settings_.scaleTo = toUtf8(scaling);
    }
    // The order matters: showSettings writes into the widgets createControls makes, and clearSet
    // touches the table, the chart and the use button.
    createControls();
    showSettings();
    clearSet();

    // Only listDialog starts with a file name, because useSet sets none. The handlers of the other
    // three fill in FileName from the library box before each showing.
    libraryDialog = {tr("记录库|*.sqlite;*.db|所有文件|*"), QStringLiteral("*.sqlite"), QString(), false};
    folderDialog = {QString(), QString(), QString(), false, true};
    libraryFileDialog = {tr("记录库|*.sqlite;*.db|所有文件|*"), QStringLiteral("*.sqlite"), QString(), true};
    listDialog = {tr("记录列表|*.txt;*.lst|所有文件|*"), QStringLiteral("*.txt"), QStringLiteral("chosen.txt"), true};
    // Makes a click slot of a member function, run inside platform::runGuarded. Handlers catch the
    // errors they have their own words for; others, such as a failed save in useSet, pass through
    // to runGuarded.
    const auto guarded = [this](void (LibrarySelectDialog::*handler)()) {
        return [this, handler] { platform::runGuarded(seam_, [this, handler] { (this->*handler)(); }); };
    };
    connect(openButton, &QPushButton::clicked, this, guarded(&LibrarySelectDialog::openLibrary));
    connect(buildButton, &QPushButton::clicked, this, guarded(&LibrarySelectDialog::buildLibrary));
    connect(selectButton, &QPushButton::clicked, this, guarded(&LibrarySelectDialog::select));
    connect(useButton, &QPushButton::clicked, this, guarded(&LibrarySelectDialog::useSet));
}

LibrarySelectDialog::~LibrarySelectDialog() = default;

// Builds the rows from top to bottom. The widgets are owned by their Qt parents, so the member
// pointers are plain references that must not be deleted.
void LibrarySelectDialog::createControls()
{
    auto* layout = new QVBoxLayout(this);

    auto* library = new QHBoxLayout;
    library->addWidget(new QLabel(tr("记录库："), this));
    libraryEdit = new QLineEdit(this);
    libraryEdit->setPlaceholderText(tr("mdof-batch --library 建立的 SQLite 文件，或从文件夹建库"));
    library->addWidget(libraryEdit, 1);
    openButton = new QPushButton(tr("打开记录库…"), this);
    library->addWidget(openButton);
    buildButton = new QPushButton(tr("从文件夹建库…"), this);
    // Read here only for the tooltip's text. buildLibrary asks the window again, so a build takes
    // the values that hold at that moment.
    const studies::LibraryAdding adding = window_.libraryAdding();
    buildButton->setToolTip(
        tr("读入文件夹（含子文件夹）中程序能读的所有记录；已在库中且未改动的文件不再读。"
           "未注明时间间隔与单位的记录（每行一个数）按本次计算的 %1 s 与 %2 读入。")
            .arg(adding.timeStep.value ? shortText(*adding.timeStep.value) : QStringLiteral("?"),
                 adding.unit == analysis::RecordUnit::Undeclared ? tr("未声明的单位")
                                                                 : fromUtf8(analysis::unitName(adding.unit))));
    library->addWidget(buildButton);
    artificialBox = new QCheckBox(tr("作为人工波"), this);
    artificialBox->setToolTip(tr("从文件夹加入的记录是人工波（非实际记录），选波时按天然波比例计"));
    library->addWidget(artificialBox);
    layout->addLayout(library);
    libraryLabel = new QLabel(this);
    libraryLabel->setWordWrap(true);
    layout->addWidget(libraryLabel);

    auto* rules = new QGridLayout;
    rules->addWidget(new QLabel(tr("记录数："), this), 0, 0);
    countBox = new QSpinBox(this);
    countBox->setRange(1, 1000);
    rules->addWidget(countBox, 0, 1);
    rules->addWidget(new QLabel(tr("天然波比例："), this), 0, 2);
    naturalShareEdit = new QLineEdit(this);
    naturalShareEdit->setPlaceholderText(tr("按规范"));
    naturalShareEdit->setToolTip(tr("组中天然记录至少占的比例，如 2/3 或 0.5；空：按规范（GB 50011 为 2/3，其他规范不限）"));
    rules->addWidget(naturalShareEdit, 0, 3);
    rules->addWidget(new QLabel(tr("缩放系数范围："), this), 0, 4);
    auto* limits = new QHBoxLayout;
    lowestFactorEdit = new QLineEdit(this);
    highestFactorEdit = new QLineEdit(this);
    // Room for eight characters such as "0000.000", measured in the dialog's font, so the two
    // limits stay narrow at any font size.
    for (QLineEdit* edit : {lowestFactorEdit, highestFactorEdit})
        edit->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000.000")));
    limits->addWidget(lowestFactorEdit);
    limits->addWidget(new QLabel(QStringLiteral("–"), this));
    limits->addWidget(highestFactorEdit);
    rules->addLayout(limits, 0, 5);
    rules->addWidget(new QLabel(tr("同一地震最多："), this), 0, 6);
    perEventBox = new QSpinBox(this);
    perEventBox->setRange(0, 1000);
    // A spin box shows its special text at its minimum, so 0 reads as "no limit" here, and 0 is
    // the number passed on to the selection.
    perEventBox->setSpecialValueText(tr("不限"));
    rules->addWidget(perEventBox, 0, 7);

    rules->addWidget(new QLabel(tr("筛选条件："), this), 1, 0);
    whereEdit = new QLineEdit(this);
    whereEdit->setPlaceholderText(QStringLiteral("pga > 0.1 AND d5_95 >= 10"));
    whereEdit->setToolTip(tr("按记录库的列筛选：pga (g)、pgv (m/s)、pgd (m)、arias_intensity (m/s)、d5_75、d5_95、"
                             "effective_duration、dt (s)、samples 用 < <= > >= = !=；class (natural/artificial)、"
                             "event、station、component、format、unit、path 用 = !=；AND、OR、NOT 与括号组合"));
    rules->addWidget(whereEdit, 1, 1, 1, 3);
    rules->addWidget(new QLabel(tr("缩放："), this), 1, 4);
    scaleBox = new QComboBox(this);
    // Editable, so that another value such as pga=0.35g can be typed; readSettings therefore has
    // to check the text.
    scaleBox->setEditable(true);
    scaleBox->addItems({kNoScaling, QStringLiteral("pga=code"), QStringLiteral("pga=0.2g"), QStringLiteral("spectrum")});
    scaleBox->setToolTip(tr("选波时每条记录各自的缩放：none 不缩放；pga=code 或 pga=数值[g|gal|m/s2]；"
                            "spectrum 在检验周期范围内与设计反应谱一致"));
    rules->addWidget(scaleBox, 1, 5);
    selectButton = new QPushButton(tr("选波"), this);
    // Enter in one of the edit boxes starts a pick, rather than opening a library or closing the
    // dialog.
    selectButton->setDefault(true);
    rules->addWidget(selectButton, 1, 6, 1, 2);
    rules->setColumnStretch(3, 1);
    layout->addLayout(rules);

    designLabel = new QLabel(this);
    designLabel->setWordWrap(true);
    // Copied once while the dialog is built; a later edit of the window's design box does not
    // change this label.
    designLabel->setText(tr("设计反应谱（记录组检验）：%1").arg(window_.designEdit->text().trimmed().isEmpty()
                                                                 ? tr("未给出")
                                                                 : window_.designEdit->text().trimmed()));
    layout->addWidget(designLabel);
    verdictLabel = new QLabel(this);
    verdictLabel->setWordWrap(true);
    verdictLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(verdictLabel);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    candidateTable = resultTable({tr("排名"), tr("记录"), tr("地震"), tr("类别"), tr("缩放系数"), tr("自身失配"),
                                  tr("入选 / 排除原因")},
                                 splitter);
    // The table is already the splitter's child; addChartBeside puts it first and the chart
    // second. The chart is a FittedImage, which clearSet and showSet rely on when they cast
    // chartLabel back to call setImage.
    chartLabel = addChartBeside(splitter, candidateTable, layout);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    useButton = new QPushButton(tr("使用此组…"), this);
    useButton->setToolTip(tr("保存所选记录组为记录列表（与 mdof-batch --select 的 --list 相同），并在记录组检验中检验"));
    buttons->addWidget(useButton);
    auto* closeButton = new QPushButton(tr("关闭"), this);
    // Closing rejects the dialog even when a set is shown. Only useSet accepts it, after the list
    // has been written, so an accepted dialog has a saved list.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    keepPlacement(*this, QStringLiteral("library-select"), QSize(1180, 720));
}

// The counterpart of readSettings: an unset natural share becomes an empty box and an unset
// scaling becomes "none". The spin boxes clamp what they are given, so a stored count of 0 would
// show as 1.
void LibrarySelectDialog::showSettings()
{
    libraryEdit->setText(fromUtf8(settings_.library));
    countBox->setValue(settings_.count);
    naturalShareEdit->setText(settings_.naturalShare ? shortText(*settings_.naturalShare) : QString());
    lowestFactorEdit->setText(shortText(settings_.scaleLimits.first));
    highestFactorEdit->setText(shortText(settings_.scaleLimits.second));
    perEventBox->setValue(settings_.perEvent);
    whereEdit->setText(fromUtf8(settings_.where));
    scaleBox->setEditText(settings_.scaleTo ? fromUtf8(*settings_.scaleTo) : kNoScaling);
    if (settings_.library.empty())
        libraryLabel->setText(tr("尚未选择记录库：打开一个，或从文件夹建库。"));
}

// Returns a reference, so the empty case needs a string that outlives the call. A reference to a
// real list holds only until clearSet drops chosen_.
const std::string& LibrarySelectDialog::chosenList() const
{
    static const std::string none;
    return chosen_ ? chosen_->list : none;
}

// Empty both without a chosen set and with a set that carries no check. The reference ends with
// chosen_, as for chosenList.
const std::string& LibrarySelectDialog::checkCsv() const
{
    static const std::string none;
    return chosen_ && chosen_->check ? chosen_->check->csv : none;
}

// Takes the total and the artificial part and derives the rest: 120 and 20 show as 120, 100 and
// 20. The subtraction is unsigned, so `artificial` must not exceed `records`.
void LibrarySelectDialog::describeLibrary(std::size_t records, std::size_t artificial)
{
    libraryLabel->setText(tr("记录库中有 %1 条记录（天然 %2 条，人工 %3 条）。")
                              .arg(records)
                              .arg(records - artificial)
                              .arg(artificial));
}

// Reads the whole library once as a test before taking it. Until that succeeds the box, settings_
// and the present set stay as they were.
void LibrarySelectDialog::openLibrary()
{
    libraryDialog.FileName = libraryEdit->text().trimmed();
    if (!seam_.execute(libraryDialog))
        return;
    const QString path = libraryDialog.FileName;
    // Tested first because buildLibrary makes new libraries through the same RecordLibrary class;
    // a mistyped path is answered with a message and does not reach it.
    if (!QFileInfo::exists(path)) {
        seam_.showMessage(tr("记录库 \"%1\" 不存在；可用“从文件夹建库…”建立。").arg(path));
        return;
    }
    std::vector<files::LibraryRecord> records;
    try {
        // The library object is a temporary that ends with this statement; only the copied records
        // remain for counting.
        records = files::RecordLibrary(toUtf8(path), studies::libraryPeriods()).records();
    } catch (const platform::AppError& error) {
        seam_.showMessage(tr("记录库未能打开：") + fromUtf8(error.what()));
        return;
    }
    // Only now is the old set dropped, since it was picked from the library being replaced.
    clearSet();
    libraryEdit->setText(path);
    settings_.library = toUtf8(path);
    describeLibrary(records.size(), static_cast<std::size_t>(std::count_if(
                                        records.begin(), records.end(),
                                        [](const files::LibraryRecord& record) { return !record.natural; })));
}

// Asks for the folder and then for the library file; cancelling either leaves everything
// unchanged. The adding runs under runner_ and ends in one of three ways: done, cancelled with the
// finished batches kept, or failed.
void LibrarySelectDialog::buildLibrary()
{
    // Starts the folder dialog where the present library lies; absolutePath also resolves a
    // relative path typed in the box.
    folderDialog.FileName = libraryEdit->text().isEmpty() ? QString()
                                                          : QFileInfo(libraryEdit->text().trimmed()).absolutePath();
    if (!seam_.execute(folderDialog))
        return;
    const QString folder = folderDialog.FileName;
    if (!QFileInfo(folder).isDir()) {
        seam_.showMessage(tr("文件夹 \"%1\" 不存在。").arg(folder));
        return;
    }
    // A library already there is brought up to date: only new and changed files are read.
    libraryFileDialog.FileName = libraryEdit->text().trimmed().isEmpty()
                                     ? QDir(folder).filePath(QStringLiteral("library.sqlite"))
                                     : libraryEdit->text().trimmed();
    if (!seam_.execute(libraryFileDialog))
        return;
    const QString path = libraryFileDialog.FileName;
    // The window supplies the reading defaults, such as time step and unit; the file and the
    // artificial mark come from this dialog.
    studies::LibraryAdding adding = window_.libraryAdding();
    adding.libraryFile = toUtf8(path);
    adding.artificial = artificialBox->isChecked();
    // Dropped before the build starts, because the records behind the set may change. It stays
    // dropped when the build is cancelled or fails.
    clearSet();
    studies::AddReport report;
    std::size_t held = 0, artificial = 0;
    // Called inside the task, where the library object lives, and leaves its totals in the outer
    // variables for the messages after the run.
    const auto count = [&](const files::RecordLibrary& library) {
        const std::vector<files::LibraryRecord> records = library.records();
        held = records.size();
        artificial = static_cast<std::size_t>(std::count_if(
            records.begin(), records.end(), [](const files::LibraryRecord& record) { return !record.natural; }));
    };
    try {
        runner_.run(tr("从文件夹建库"), [&](analysis::Progress& progress) {
            files::RecordLibrary library(adding.libraryFile, studies::libraryPeriods());
            // A cancelled build must still count what the library holds before the exception
            // leaves and closes it; otherwise the message below would report 0 records. The
            // rethrow lets the outer handler tell the user.
            try {
                report = studies::addToLibrary(library, {toUtf8(folder)}, adding, &progress);
            } catch (const analysis::Cancelled&) {
                count(library);
                throw;
            }
            count(library);
        });
    } catch (const analysis::Cancelled&) {
        // Each batch of records is written in one transaction: what stands is whole.
        libraryEdit->setText(path);
        settings_.library = toUtf8(path);
        describeLibrary(held, artificial);
        seam_.showMessage(tr("已取消建库。记录库 \"%1\" 中有 %2 条完整的记录；其余文件未加入，"
                             "再次从同一文件夹建库可补全。")
                              .arg(path)
                              .arg(held));
        return;
    } catch (const platform::AppError& error) {
        // The library box and settings_ keep their earlier library here, unlike after a cancel,
        // where the new file is usable and is taken over.
        seam_.showMessage(tr("记录库未能建立：") + fromUtf8(error.what()));
        return;
    }
    libraryEdit->setText(path);
    settings_.library = toUtf8(path);
    describeLibrary(held, artificial);
    QString message = tr("从 \"%1\" 加入 %2 条记录，%3 条未改动，%4 个文件未能读入。")
                          .arg(folder)
                          .arg(report.added)
                          .arg(report.unchanged)
                          .arg(report.failures.size());
    // With 15 unreadable files, 12 get a line each and the line after the loop counts the other 3;
    // with 12 or fewer that line is left out.
    for (std::size_t f = 0; f < report.failures.size() && f < kFailuresNamed; ++f) {
        const auto& [file, reason] = report.failures[f];
        // A reason that names its file needs no name before it.
        message += u'\r' + (reason.find(file) == std::string::npos ? fromUtf8(file) + QStringLiteral("：") : QString()) +
                   fromUtf8(reason);
    }
    if (report.failures.size() > kFailuresNamed)
        message += u'\r' + tr("……另有 %1 个文件未能读入。").arg(report.failures.size() - kFailuresNamed);
    seam_.showMessage(message);
}

// Turns the boxes into settings, or shows a message for the first entry that cannot be used and
// returns nothing. It works on a copy, so a refused entry leaves settings_ untouched and fields
// without a box keep their values.
std::optional<files::ProjectSelection> LibrarySelectDialog::readSettings()
{
    files::ProjectSelection asked = settings_;
    asked.library = toUtf8(libraryEdit->text().trimmed());
    asked.count = countBox->value();
    // The copy still carries the previous share; without the reset, an emptied box would keep it
    // instead of meaning "by the code".
    asked.naturalShare.reset();
    if (!naturalShareEdit->text().trimmed().isEmpty()) {
        asked.naturalShare = studies::naturalShareOf(toUtf8(naturalShareEdit->text().trimmed()));
        if (!asked.naturalShare) {
            seam_.showMessage(tr("天然波比例 \"%1\" 不是 0 到 1 之间的比例（如 2/3 或 0.67）；留空则按规范。")
                                  .arg(naturalShareEdit->text().trimmed()));
            return std::nullopt;
        }
    }
    const std::optional<double> lowest = factorOf(lowestFactorEdit->text());
    const std::optional<double> highest = factorOf(highestFactorEdit->text());
    // Equal limits pass, so 1 – 1 allows only records whose factor is 1. The missing values are
    // tested first because the comparison dereferences both.
    if (!lowest || !highest || *highest < *lowest) {
        seam_.showMessage(tr("缩放系数范围 \"%1\" – \"%2\" 不是两个正数（下限不大于上限），如 0.25 – 4。")
                              .arg(lowestFactorEdit->text().trimmed(), highestFactorEdit->text().trimmed()));
        return std::nullopt;
    }
    asked.scaleLimits = {*lowest, *highest};
    asked.perEvent = perEventBox->value();
    asked.where = toUtf8(whereEdit->text().trimmed());
    if (!asked.where.empty()) {
        try {
            // Built only to have the text parsed: a faulty condition throws here, before any
            // library is opened. The selection later gets the text, not this object.
            const studies::RecordFilter filter(asked.where);
        } catch (const platform::AppError& error) {
            seam_.showMessage(fromUtf8(error.what())); // "The filter ...": it names the box itself
            return std::nullopt;
        }
    }
    const QString scaling = scaleBox->currentText().trimmed();
    // Cleared for the same reason as the share: "none" or a blank box has to remove an earlier
    // scaling.
    asked.scaleTo.reset();
    if (!scaling.isEmpty() && scaling != kNoScaling) {
        // Each record is picked at its own factor: a range of periods of its
        // own or one factor for the whole set has no meaning for a pick.
        bool own = true;
        try {
            const studies::ScaleTarget target = studies::parseScaleTarget(toUtf8(scaling));
            // pga=0.2g has neither a suite mark nor periods and passes; the same text with ,suite
            // is refused.
            own = !target.suite && !target.periods;
        } catch (const platform::AppError&) {
            // A text that is no scaling at all is named by the request below.
        }
        if (!own) {
            seam_.showMessage(tr("选波时每条记录各自缩放：缩放应为 none、pga=code、pga=数值 或 spectrum"
                                 "（不带周期范围，也不带 ,suite），而不是 \"%1\"。")
                                  .arg(scaling));
            return std::nullopt;
        }
        asked.scaleTo = toUtf8(scaling);
    }
    return asked;
}

// Returns the dialog to the state without a set. The null image makes FittedImage clear its label,
// and the disabled button keeps useSet from being reached with nothing to save.
void LibrarySelectDialog::clearSet()
{
    chosen_.reset();
    chart_ = QImage();
    verdictLabel->clear();
    candidateTable->setRowCount(0);
    static_cast<FittedImage*>(chartLabel)->setImage(chart_);
    useButton->setEnabled(false);
}

// Runs one pick: read the boxes, make sure the window and the library can answer, choose and check
// the set, then show it. Each refusal returns early with the result area already empty.
void LibrarySelectDialog::select()
{
    // Comes before the boxes are read, so that a refused, cancelled or failed pick does not leave
    // an older set beside the new settings.
    clearSet();
    const std::optional<files::ProjectSelection> asked = readSettings();
    if (!asked)
        return;
    // What was asked is kept even when it cannot be answered yet: the next pick, and the project, start from it.
    settings_ = *asked;
    if (const QString refusal = window_.checkRefusal(); !refusal.isEmpty()) {
        seam_.showMessage(refusal);
        return;
    }
    if (asked->library.empty()) {
        seam_.showMessage(tr("请先打开记录库，或从文件夹建库。"));
        return;
    }
    if (!QFileInfo::exists(fromUtf8(asked->library))) {
        seam_.showMessage(tr("记录库 \"%1\" 不存在；可用“从文件夹建库…”建立。").arg(fromUtf8(asked->library)));
        return;
    }
    studies::Request request;
    try {
        request = window_.checkRequest(scaleBox->currentText(), {});
    } catch (const platform::AppError& error) {
        seam_.showMessage(fromUtf8(error.what()));
        return;
    }
    // A share of -1 stands for an empty box. It cannot be mistaken for an entered one, since
    // readSettings takes only shares from 0 to 1.
    const studies::SelectionAsked selection{asked->count, asked->scaleLimits, asked->naturalShare.value_or(-1.0),
                                            asked->perEvent, asked->where};
    // Filled in a local object and moved to chosen_ only after the run succeeds, so a cancelled or
    // failed run leaves no half-made set behind.
    auto chosen = std::make_unique<studies::ChosenSet>();
    views::SetCheckChart chart;
    try {
        runner_.run(tr("选波"), [&](analysis::Progress& progress) {
            const files::RecordLibrary library(asked->library, studies::libraryPeriods());
            *chosen = studies::chooseSet(request, library, selection, true, 0, &progress);
            // The chart's entries are read back from the list text itself, the same text useSet
            // saves, so the curves show the set as the file will describe it.
            const std::vector<files::SuiteEntry> entries = files::recordListEntries(chosen->list, "chosen list");
            chart = RecordSetWindow::checkChart(*chosen->checkRequest->design, *chosen->check, entries);
        });
    } catch (const analysis::Cancelled&) {
        // A cancel is the user's own act, so it is noted in the empty verdict line rather than in
        // a message box.
        verdictLabel->setText(tr("选波已取消。"));
        return;
    } catch (const platform::AppError& error) {
        seam_.showMessage(tr("未能选出记录组：") + fromUtf8(error.what()));
        return;
    }
    // showSet reads both chosen_ and chart_, so both are set before it is called.
    chosen_ = std::move(chosen);
    chart_ = views::drawSetCheckChart(chart, kChartWidth, kChartHeight);
    showSet();
}

// Fills the verdict, the table and the chart from chosen_, which must hold a set with its check:
// both are dereferenced without a test.
void LibrarySelectDialog::showSet()
{
    const studies::ChosenSet& chosen = *chosen_;
    const response::SetCheck& check = chosen.check->result.check;
    QString verdict;
    switch (check.verdict) {
    case response::SetVerdict::Pass: verdict = tr("<b style='color:#007000'>PASS 通过</b>"); break;
    case response::SetVerdict::Fail: verdict = tr("<b style='color:#c00000'>FAIL 不通过</b>"); break;
    case response::SetVerdict::Incomplete: verdict = tr("<b style='color:#a06400'>INCOMPLETE 不完整</b>"); break;
    }
    verdict += tr("　从 %1 条记录中选出 %2 条，失配 %3，检验了 %4 组")
                   .arg(chosen.candidates)
                   .arg(chosen.selection.records.size())
                   .arg(fromUtf8(platform::formatFixed(chosen.selection.misfit, 4)))
                   .arg(chosen.setsTried);
    // The label's text is HTML, so the reason is escaped; a "<" in it would otherwise be taken for
    // the start of a tag.
    if (!chosen.failing.empty())
        verdict += tr("<br>没有一组能通过检验；下表 ✓ 为最接近的一组，它未通过：") +
                   platform::localisedMessage(fromUtf8(chosen.failing)).toHtmlEscaped();
    verdictLabel->setText(verdict);

    // The last column's text. A record that is not barred gets a tick if it was chosen and stays
    // blank if it only ranked; a barred one names what kept it out.
    const auto reason = [&](const studies::RankedRecord& ranked) -> QString {
        switch (ranked.barred) {
        case studies::Barred::No: return ranked.chosen ? QStringLiteral("✓") : QString();
        case studies::Barred::LeftOut: return tr("被筛选条件排除");
        case studies::Barred::FailedCheck: return tr("检验后排除");
        case studies::Barred::NoSpectrum: return tr("无该阻尼反应谱");
        case studies::Barred::TooShort: return tr("有效持时不足");
        case studies::Barred::OutsideLimits: return tr("缩放系数超限");
        }
        return {};
    };
    const std::vector<studies::RankedRecord>& ranked = chosen.selection.ranked;
    const ResultTableFill fill(candidateTable);
    candidateTable->setRowCount(static_cast<int>(ranked.size()));
    int rank = 0;
    // Rows follow the ranking, barred records included, while each.record is the index into
    // chosen.records, which has an order of its own.
    for (std::size_t r = 0; r < ranked.size(); ++r) {
        const studies::RankedRecord& each = ranked[r];
        const files::LibraryRecord& record = chosen.records[each.record];
        const int row = static_cast<int>(r);
        // Only records that are not barred use up a rank: a usable, a barred and another usable
        // record show 1, blank and 2.
        setResultCell(candidateTable, row, 0, each.barred == studies::Barred::No ? QString::number(++rank) : QString());
        const QString path = fromUtf8(record.path);
        setResultCell(candidateTable, row, 1, QFileInfo(path).fileName(), false);
        candidateTable->item(row, 1)->setToolTip(path);
        setResultCell(candidateTable, row, 2, fromUtf8(record.event), false);
        setResultCell(candidateTable, row, 3, record.natural ? tr("天然") : tr("人工"), false);
        // A factor or misfit that is infinite or not a number leaves its cell blank instead of
        // printing "inf" or "nan".
        setResultCell(candidateTable, row, 4, std::isfinite(each.factor) ? valueText(each.factor) : QString());
        setResultCell(candidateTable, row, 5, std::isfinite(each.misfit) ? valueText(each.misfit) : QString());
        setResultCell(candidateTable, row, 6, reason(each), false);
        // Tints the whole row of a chosen record. It comes after the cells are filled because
        // item() returns null for a cell that has none yet.
        if (each.chosen)
            for (int column = 0; column < candidateTable->columnCount(); ++column)
                candidateTable->item(row, column)->setBackground(QColor(225, 245, 225));
    }
    static_cast<FittedImage*>(chartLabel)->setImage(chart_);
    useButton->setEnabled(true);
}

// Writes the list first, then remembers its name and closes. If the save dialog is cancelled or
// the write throws, savedList_ is unchanged, and the dialog stays open with its set for another
// try.
void LibrarySelectDialog::useSet()
{
    if (!chosen_)
        return;
    if (!platform::executeSave(seam_, listDialog))
        return;
    platform::saveFileAtomically(toUtf8(listDialog.FileName), chosen_->list);
    savedList_ = listDialog.FileName;
    accept();
}

} // namespace app
