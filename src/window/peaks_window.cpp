/*
 * Shows the peak response of one finished calculation: story peaks, modal properties, a response
 * spectrum analysis set against the time history, and an envelope chart. showCalculation() first
 * computes everything into local values and takes them over when that has succeeded, so the
 * tables, the chart and the saved files describe the same calculation. The fill functions and
 * redrawChart() then work from those stored results. The drift limit box changes the colouring and
 * the chart without computing the response again. The save commands write the stored results, not
 * the text in the cells.
 */
#include "window/peaks_window.h"

#include "window/language.h"
#include "response/quantities.h"
#include "window/window_placement.h"

#include "files/csv.h"
#include "files/output_tables.h"
#include "files/response_csv.h"
#include "platform/number_text.h"
#include "platform/image_file.h"
#include "platform/save_file.h"
#include "window/value_text.h"
#include "views/envelope_chart.h"
#include "response/result_units.h"

#include <QCoreApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace app {

namespace {

// The units the tables and the chart are labelled with: engineering units
// when the calculation declared them, otherwise what the numbers are.
struct ShownUnits {
    QString length, force, moment, acceleration;
};

ShownUnits shownUnits(const analysis::Units& units)
{
    // Without declared units the labels spell out how the number came about: displacement is
    // acceleration integrated twice over time, hence the s², and force is stiffness times
    // displacement.
    if (!units.declared())
        return {PeaksWindow::tr("记录单位×倍数·s²"), PeaksWindow::tr("刚度×位移单位"),
                PeaksWindow::tr("剪力×层高单位"), PeaksWindow::tr("记录单位×倍数")};
    const analysis::ResultUnits result = analysis::resultUnits(units);
    return {QString::fromStdString(result.lengthLabel), QString::fromStdString(result.forceLabel),
            QString::fromStdString(result.momentLabel), QString::fromStdString(result.accelerationLabel)};
}

// A declared text in the window's language.
QString shownText(const response::Caption& caption)
{
    return QString::fromUtf8(app::shownLanguage() == app::Language::English ? caption.english : caption.chinese);
}

// A column of the peaks table as the window heads it: the quantity over its
// unit, on two lines so narrow columns keep both. A column without a caption
// here shows the name its CSV file gives it.
QString columnCaption(const files::Column& column, const ShownUnits& units)
{
    if (!column.caption)
        return QString::fromLatin1(column.name);
    const QString caption = shownText(*column.caption);
    // These four quantities have a unit, which arg() puts in the caption's %1 place. Other
    // captions are returned as they stand.
    switch (column.quantity) {
    case files::Quantity::Length: return caption.arg(units.length);
    case files::Quantity::Force: return caption.arg(units.force);
    case files::Quantity::Moment: return caption.arg(units.moment);
    case files::Quantity::Acceleration: return caption.arg(units.acceleration);
    default: return caption;
    }
}

// The drift-ratio limits an engineer checks first: GB 50011 Tables 5.5.1 and
// 5.5.5, ASCE 7-22 Table 12.12-1 (risk category I or II).
struct LimitChoice {
    // The text up to its first space is also used alone as the limit's short name; the whole text
    // appears in the list.
    const char* text;
    // Zero stands for no limit: no line in the chart and no marked cells.
    double ratio;
};
// The order is that of the combo box, whose index is used directly as the index here. Each limit's
// text has to start with its ratio and a space, in the translation as well: "1/550 GB 50011 ..."
// is cut to "1/550" for the chart and the note.
const LimitChoice kDriftLimits[] = {
    {QT_TRANSLATE_NOOP("app::PeaksWindow", "不画限值"), 0.0},
    {QT_TRANSLATE_NOOP("app::PeaksWindow", "1/550 GB 50011 钢筋混凝土框架（多遇）"), 1.0 / 550},
    {QT_TRANSLATE_NOOP("app::PeaksWindow", "1/800 GB 50011 框架-抗震墙、框架-核心筒（多遇）"), 1.0 / 800},
    {QT_TRANSLATE_NOOP("app::PeaksWindow", "1/1000 GB 50011 抗震墙、筒中筒（多遇）"), 1.0 / 1000},
    {QT_TRANSLATE_NOOP("app::PeaksWindow", "1/250 GB 50011 多、高层钢结构（多遇）"), 1.0 / 250},
    {QT_TRANSLATE_NOOP("app::PeaksWindow", "1/50 GB 50011 钢筋混凝土框架（罕遇）"), 1.0 / 50},
    {QT_TRANSLATE_NOOP("app::PeaksWindow", "1/100 GB 50011 抗震墙（罕遇）"), 1.0 / 100},
    {QT_TRANSLATE_NOOP("app::PeaksWindow", "0.020 ASCE 7 其他结构（I、II 类）"), 0.020},
    {QT_TRANSLATE_NOOP("app::PeaksWindow", "0.025 ASCE 7 四层及以下（I、II 类）"), 0.025},
    {QT_TRANSLATE_NOOP("app::PeaksWindow", "0.010 ASCE 7 砌体抗震墙结构"), 0.010},
};

// A drift ratio as a ratio and as 1/n, the way codes state their limits.
QString ratioText(double ratio)
{
    const QString value = valueText(ratio);
    // Zero has no 1/n form and would divide by zero. The sign stays on the value and n is taken
    // from the magnitude: -0.0025 gets (1/400) after it.
    return ratio == 0.0 ? value : QStringLiteral("%1 (1/%2)").arg(value).arg(std::lround(1.0 / std::fabs(ratio)));
}

// Enough decimals that every step's time is exact: 0.02 s steps show 2.34, 0.005 s steps 2.345.
int timeDecimals(double timeStep)
{
    // Tries 0 to 5 decimals and takes the first at which the scaled step is a whole number. A step
    // of 0.005 gives 0.005, 0.05, 0.5 and then 5, so 3 decimals. The tolerance absorbs binary
    // rounding, as 0.02 has no exact binary form.
    for (int decimals = 0; decimals < 6; ++decimals) {
        const double scaled = timeStep * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, scaled))
            return decimals;
    }
    // A step such as 1/300 s has no finite decimal form; six decimals is the cap.
    return 6;
}

} // namespace

QString PeaksWindow::refusal(int calculatedStories, int shownStories)
{
    // A calculated count of 0 means that no calculation has finished. The first message needs a
    // finished calculation whose story count differs from the one on show; other cases, equal
    // counts included, get the second.
    if (calculatedStories != 0 && calculatedStories != shownStories)
        return tr("没有可显示的峰值响应：最近一次完成的计算是 %1 层，而窗口现在显示 %2 层。\r"
                              "请先按“计算”重新计算。")
            .arg(calculatedStories)
            .arg(shownStories);
    return tr("没有可显示的峰值响应：还没有完成的计算。\r请先按“计算”。");
}

PeaksWindow::PeaksWindow(platform::UiSeam& seam, QWidget* parent)
    : QWidget(parent, Qt::Window), seam_(seam)
{
    // Closing the window deletes it, so a pointer kept elsewhere does not outlive the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Each kind of file has a dialog record of its own, with its filter and proposed name. The
    // save functions read the chosen path back from the record's FileName.
    storiesDialog = {tr("CSV 文件|*.csv"), QStringLiteral("*.csv"), QStringLiteral("peaks.csv"), true};
    modesDialog = {tr("CSV 文件|*.csv"), QStringLiteral("*.csv"), QStringLiteral("modes.csv"), true};
    rsaDialog = {tr("CSV 文件|*.csv"), QStringLiteral("*.csv"), QStringLiteral("rsa.csv"), true};
    chartDialog = {tr("PNG 图像|*.png"), QStringLiteral("*.png"), QStringLiteral("envelopes.png"), true};
    createControls();
    // Wraps a save command so that a click runs it inside platform::runGuarded. The returned
    // lambda holds copies of this and of the member pointer, as it is called long after the
    // constructor has ended.
    auto guarded = [this](void (PeaksWindow::*command)()) {
        return [this, command] { platform::runGuarded(seam_, [this, command] { (this->*command)(); }); };
    };
    connect(saveStoriesButton, &QPushButton::clicked, this, guarded(&PeaksWindow::saveStories));
    connect(saveModesButton, &QPushButton::clicked, this, guarded(&PeaksWindow::saveModes));
    connect(saveRsaButton, &QPushButton::clicked, this, guarded(&PeaksWindow::saveRsa));
    connect(saveChartButton, &QPushButton::clicked, this, guarded(&PeaksWindow::saveChart));
}

// Works from its arguments alone and touches no widget or field, so a cancelled run leaves nothing
// to undo in the window.
PeaksWindow::Values PeaksWindow::computeValues(const ShownCalculation& shown, analysis::Progress& progress)
{
    const analysis::Calculation& calculation = *shown.calculation;
    const analysis::ResultUnits result = analysis::resultUnits(calculation.settings.units);
    // A pass over the steps superposes every mode at every story: it takes
    // most of the time when it is needed at all.
    const double stepsPart = shown.peaks ? 0.0 : 0.8;
    // With no peaks at hand, the pass over the steps fills the progress from 0 to 0.8 and the
    // spectrum analysis the rest. With peaks supplied, the first part has no width and the
    // spectrum analysis gets the whole range.
    analysis::PartProgress stepsProgress(progress, 0.0, stepsPart);
    analysis::PartProgress spectrumProgress(progress, stepsPart, 1.0);
    Values values;
    // Peaks and spectrum results are both converted to result units here, so they can be compared
    // directly later. Peaks that came with the calculation are used again instead of being
    // computed anew.
    values.peaks = response::inResultUnits(
        shown.peaks ? *shown.peaks : response::storyPeaks(calculation, stepsProgress), result);
    values.modes = response::modalProperties(calculation);
    values.rsa = response::inResultUnits(response::responseSpectrumAnalysis(calculation, &spectrumProgress), result);
    return values;
}

// Returns false when the values were not completed; the window then keeps its earlier calculation
// and results.
bool PeaksWindow::showCalculation(const ShownCalculation& shown)
{
    Values values;
    // The local values are filled by reference inside the runner. shown_ is still the earlier
    // calculation at this point: its number goes into the cancel message, and its pointer tells
    // whether there is an earlier one at all.
    if (!runForNewerCalculation(runner_, tr("峰值响应：计算 #%1").arg(shown.number),
                                [&](analysis::Progress& progress) { values = computeValues(shown, progress); },
                                shown_.calculation != nullptr, earlierLabel,
                                tr("计算 #%1 的峰值响应已取消：此窗口显示的是较早的计算 #%2。"
                                   "选 计算 › 峰值响应 可再显示计算 #%1。")
                                    .arg(shown.number)
                                    .arg(shown_.number)))
        return false;
    // From here on the new results replace the old ones together; nothing above has changed a
    // stored result.
    shown_ = shown;
    peaks_ = std::move(values.peaks);
    modes_ = std::move(values.modes);
    rsa_ = std::move(values.rsa);
    const analysis::Calculation& calculation = *shown_.calculation;
    setWindowTitle(tr("峰值响应 — 计算 #%1").arg(shown_.number));
    summaryLabel->setText(describeCalculation(shown_));
    earlierLabel->hide();
    const analysis::ResultUnits result = analysis::resultUnits(calculation.settings.units);
    const ShownUnits units = shownUnits(calculation.settings.units);
    lengthUnit_ = units.length;
    // The columns --peaks writes, each under its caption and unit.
    QStringList headers;
    // Headers come from the same table that fillStoryTable() reads, so captions and values cannot
    // get out of step.
    for (const files::Column& column : files::peaksTable(peaks_).columns)
        headers << columnCaption(column, units);
    // The column count comes first, because header labels are applied to existing columns only.
    storyTable->setColumnCount(static_cast<int>(headers.size()));
    storyTable->setHorizontalHeaderLabels(headers);
    if (calculation.settings.units.declared()) {
        // Stories count from 1, so stories[1] holds the base shear. The peaks are already in
        // result units, and dividing by result.force takes the shear back to the model's own force
        // unit: with kg-N-m, 500 kN becomes 500000 N.
        const double coefficient =
            response::baseShearCoefficient(peaks_.stories[1].shear.value / result.force, calculation.model,
                                           calculation.settings.units);
        // Peaks carry their sign, but the coefficient is quoted as a magnitude.
        unitsNote_->setText(tr("单位：位移 %1，剪力 %2，倾覆力矩 %3，加速度 %4。基底剪力系数 V/W = %5。"
                                           "峰值为绝对值最大处带符号的值及其时刻。")
                                .arg(units.length, units.force, units.moment, units.acceleration,
                                     valueText(std::fabs(coefficient))));
    } else {
        unitsNote_->setText(tr("未声明单位（计算 › 单位与层高）：位移、层间位移为“记录单位×倍数”"
                                           "（示例 GM1.TXT 以 m/s² × 1000 为 mm）；层剪力 = 刚度单位 × 位移单位；"
                                           "楼层绝对加速度与放大后的记录同单位。峰值为绝对值最大处带符号的值及其时刻。"));
    }
    // Drift ratios need story heights; without them a limit has nothing to be compared with.
    driftLimitBox->setEnabled(peaks_.hasHeights);
    storyTable->setRowCount(peaks_.storyCount);
    // Entry 0 of the modes is not a mode. Three modes make four entries and three rows.
    modeTable->setRowCount(static_cast<int>(modes_.modes.size()) - 1);
    rsaTable->setRowCount(peaks_.storyCount);
    // The table is filled before markDriftLimit() runs, as that function colours cells that
    // already exist.
    fillStoryTable();
    markDriftLimit();
    fillModeTable();
    fillRsaTable();
    // Finds how many leading modes reach 90% and 99%, counted separately for roof displacement and
    // for base shear.
    const response::ModesNeeded ninety = response::modesNeeded(modes_, 0.90);
    const response::ModesNeeded ninetyNine = response::modesNeeded(modes_, 0.99);
    modeNote_->setText(tr("Γ 随振型的缩放而变（此处振型顶层为 1）；Γφ 和有效质量与缩放无关。总质量 %1。"
                          "顶层位移达 90%/99%：前 %2/%3 个振型；基底剪力达 90%/99%：前 %4/%5 个振型。")
                           .arg(valueText(modes_.totalMass))
                           .arg(ninety.roofDisplacement)
                           .arg(ninetyNine.roofDisplacement)
                           .arg(ninety.baseShear)
                           .arg(ninetyNine.baseShear));
    // Adds a line to the units note. The note was set afresh above for this calculation, so the
    // line does not pile up when calculations follow one another.
    if (peaks_.hasGravity) {
        // The story the codes' gravity checks bind first.
        int worstTheta = 1, worstRatio = 1;
        // A large stability coefficient is unfavourable but a small stiffness-to-weight ratio is,
        // so one search looks for the maximum and the other for the minimum. Both start at story
        // 1, and the strict comparisons let the lower story win a tie.
        for (int i = 2; i <= peaks_.storyCount; ++i) {
            if (peaks_.stories[i].stabilityCoefficient > peaks_.stories[worstTheta].stabilityCoefficient)
                worstTheta = i;
            if (peaks_.stories[i].stiffnessToWeight < peaks_.stories[worstRatio].stiffnessToWeight)
                worstRatio = i;
        }
        unitsNote_->setText(unitsNote_->text() + QStringLiteral("\n") +
                            tr("%1稳定系数最大 θ = %2（Story_%3；ASCE 7-22 §12.8.7：θ ≤ 0.10 时可不计 P-Delta）；"
                               "刚重比最小 kh/P = %4（Story_%5；JGJ 3-2010 §5.4.1 框架 ≥ 20 可不计重力二阶效应，"
                               "§5.4.4 ≥ 10 满足整体稳定）。")
                                .arg(calculation.model.pDelta() ? tr("已计入 P-Delta。") : QString())
                                .arg(fromUtf8(platform::formatFixed(peaks_.stories[worstTheta].stabilityCoefficient, 4)))
                                .arg(worstTheta)
                                .arg(valueText(peaks_.stories[worstRatio].stiffnessToWeight))
                                .arg(worstRatio));
    }
    // Comes last because the chart needs the new peaks and length unit.
    redrawChart();
    return true;
}

// Warns that the window is behind the latest attempt. The results stay as they are, and the
// warning stands until showCalculation() next succeeds and hides it.
void PeaksWindow::markEarlier()
{
    earlierLabel->setText(tr("最近一次“计算”没有完成（取消或出错）：此窗口显示的是较早的计算 #%1。")
                              .arg(shown_.number));
    earlierLabel->show();
}

// Builds the widgets without results; showCalculation() sets the rows and texts later. The
// constructor calls this before it connects the save buttons, which are created here.
void PeaksWindow::createControls()
{
    auto* layout = new QVBoxLayout(this);
    summaryLabel = new QLabel(this);
    summaryLabel->setWordWrap(true);
    layout->addWidget(summaryLabel);
    earlierLabel = new QLabel(this);
    earlierLabel->setWordWrap(true);
    earlierLabel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    earlierLabel->hide();
    layout->addWidget(earlierLabel);
    unitsNote_ = new QLabel(this);
    unitsNote_->setWordWrap(true);
    layout->addWidget(unitsNote_);

    // Tables above, the chart below; the user moves the boundaries.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    // Keeps a pane from being dragged down to nothing, where the user could lose sight of it.
    splitter->setChildrenCollapsible(false);
    auto* tables = new QSplitter(Qt::Horizontal, splitter);
    tables->setChildrenCollapsible(false);
    storyTable = resultTable({tr("楼层")}, tables); // its columns follow the calculation shown
    auto* modeColumn = new QWidget(tables);
    auto* modeLayout = new QVBoxLayout(modeColumn);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    // Quantities without a caption get no column. fillModeTable() skips the same ones, and the two
    // must agree or values would land under the wrong headers.
    QStringList modeHeaders;
    for (const response::ModeQuantity& quantity : response::modeQuantities())
        if (quantity.caption)
            modeHeaders << shownText(*quantity.caption);
    modeTable = resultTable(modeHeaders, modeColumn);
    // Counts captioned quantities only, so it follows the table's columns and not the position in
    // modeQuantities(). The tips are set after the table exists, as they belong to its header
    // items.
    int modeColumnIndex = 0;
    for (const response::ModeQuantity& quantity : response::modeQuantities())
        if (quantity.caption) {
            if (quantity.tip)
                modeTable->horizontalHeaderItem(modeColumnIndex)->setToolTip(shownText(*quantity.tip));
            ++modeColumnIndex;
        }
    modeLayout->addWidget(modeTable);
    modeNote_ = new QLabel(modeColumn);
    modeNote_->setWordWrap(true);
    modeLayout->addWidget(modeNote_);
    tables->setStretchFactor(0, 3);
    tables->setStretchFactor(1, 2);

    auto* rsaBox = new QWidget(splitter);
    auto* rsaLayout = new QVBoxLayout(rsaBox);
    rsaLayout->setContentsMargins(0, 0, 0, 0);
    auto* rsaTitle = new QLabel(
        tr("振型分解反应谱法（本记录的反应谱，各振型取其阻尼比，SRSS 与 CQC 组合）与时程峰值之比："), rsaBox);
    rsaTitle->setWordWrap(true);
    rsaLayout->addWidget(rsaTitle);
    // One story column and four for each of three quantities: SRSS, CQC and their two ratios to
    // the time history, 13 in all. fillRsaTable() writes its cells in this order.
    QStringList rsaHeaders{tr("楼层")};
    for (const QString& quantity : {tr("位移"), tr("层间位移"), tr("层剪力")})
        rsaHeaders << quantity + QStringLiteral("\nSRSS") << quantity + QStringLiteral("\nCQC")
                   << tr("SRSS/\n时程") << tr("CQC/\n时程");
    rsaTable = resultTable(rsaHeaders, rsaBox);
    rsaLayout->addWidget(rsaTable);

    // The chart is drawn at whatever size the splitter gives it.
    chartLabel = new QLabel(splitter);
    chartLabel->setMinimumSize(320, 160);
    // With a normal policy the pixmap's size would become the label's size hint, and a chart once
    // drawn large would resist being made smaller. Ignored leaves the size to the splitter.
    chartLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    chartLabel->setAlignment(Qt::AlignCenter);
    // Lets eventFilter() see the label's resize events, so the chart can be drawn again at the new
    // size.
    chartLabel->installEventFilter(this);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 3);
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    driftLimitBox = new QComboBox(this);
    for (const LimitChoice& choice : kDriftLimits)
        driftLimitBox->addItem(tr(choice.text));
    // Starts on the 1/550 limit. It is chosen before the signal is connected, so no redraw is set
    // off while there are no results.
    driftLimitBox->setCurrentIndex(1);
    // The long names of the limits open in the list; closed, the box stays narrow enough for a small screen.
    driftLimitBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    driftLimitBox->setMinimumContentsLength(24);
    // The opened list is made as wide as its longest entry plus a margin, independent of the
    // narrow closed box.
    driftLimitBox->view()->setMinimumWidth(driftLimitBox->view()->sizeHintForColumn(0) + 24);
    driftLimitBox->setToolTip(tr("层间位移角包络图上的限值（需层高：计算 › 单位与层高）"));
    // The limit appears both as a line in the chart and as colour in the story table, so both
    // follow the box.
    connect(driftLimitBox, &QComboBox::currentIndexChanged, this, [this] {
        redrawChart();
        markDriftLimit();
    });
    buttons->addWidget(new QLabel(tr("位移角限值"), this));
    buttons->addWidget(driftLimitBox);
    driftLimitNote = new QLabel(this);
    buttons->addWidget(driftLimitNote);
    saveStoriesButton = new QPushButton(tr("保存楼层峰值 CSV"), this);
    saveModesButton = new QPushButton(tr("保存振型参数 CSV"), this);
    saveRsaButton = new QPushButton(tr("保存反应谱法 CSV"), this);
    saveChartButton = new QPushButton(tr("保存包络图 PNG"), this);
    buttons->addStretch();
    buttons->addWidget(saveStoriesButton);
    buttons->addWidget(saveModesButton);
    buttons->addWidget(saveRsaButton);
    buttons->addWidget(saveChartButton);
    layout->addLayout(buttons);
    // As large as a common screen allows, never larger than the screen.
    keepPlacement(*this, QStringLiteral("peaks"), QSize(1100, 860));
}

bool PeaksWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Before the first calculation there are no peaks to draw, so early resizes are let through
    // without a redraw. The event goes on to the label in either case.
    if (watched == chartLabel && event->type() == QEvent::Resize && shown_.calculation)
        redrawChart();
    return QWidget::eventFilter(watched, event);
}

void PeaksWindow::redrawChart()
{
    // During layout the label can be smaller than its minimum; the chart is still drawn at no less
    // than 320 by 160.
    const QSize area = chartLabel->size().expandedTo(chartLabel->minimumSize());
    // currentIndex() is -1 when nothing is selected. The clamp turns that into entry 0, no limit,
    // and keeps the index inside the array.
    const LimitChoice& choice = kDriftLimits[std::clamp(driftLimitBox->currentIndex(), 0,
                                                        static_cast<int>(std::size(kDriftLimits)) - 1)];
    const views::DriftLimit limit{choice.ratio, QString::fromUtf8(choice.text).section(u' ', 0, 0)};
    // A null pointer means that no limit line is drawn. The image is kept in chart_, so
    // saveChart() writes the picture last drawn, at the size it has on screen.
    chart_ = views::drawEnvelopes(peaks_, area.width(), area.height(), lengthUnit_,
                                  choice.ratio > 0.0 ? &limit : nullptr);
    chartLabel->setPixmap(QPixmap::fromImage(chart_));
}

void PeaksWindow::markDriftLimit()
{
    const LimitChoice& choice = kDriftLimits[std::clamp(driftLimitBox->currentIndex(), 0,
                                                        static_cast<int>(std::size(kDriftLimits)) - 1)];
    // The numbers are taken from the table of results, not from the cells, whose text is rounded
    // and formatted.
    const files::OutputTable table = files::peaksTable(peaks_);
    int column = -1;
    // The column is found by its CSV name, so it may move without a change here. If it is absent,
    // column stays -1: the loop below does not run and the note is cleared.
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        if (std::string_view(table.columns[c].name) == "drift_ratio")
            column = static_cast<int>(c);
    const QString limitText = tr(choice.text).section(u' ', 0, 0);
    int beyond = 0;
    // Row numbers are those fillStoryTable() used, so a value and its cell belong to the same
    // story. The magnitude is compared, and strictly: -0.0021 exceeds 1/550 (about 0.00182), while
    // a ratio equal to the limit passes.
    for (std::size_t row = 0; column >= 0 && row < table.rows.size(); ++row) {
        QTableWidgetItem* cell = storyTable->item(static_cast<int>(row), column);
        if (!cell)
            continue;
        // Beyond the limit: red on pink, and said in words for a reader who does not see colour.
        const bool exceeds = choice.ratio > 0.0 && std::fabs(table.rows[row][static_cast<std::size_t>(column)]) > choice.ratio;
        beyond += exceeds ? 1 : 0;
        // Cells within the limit are reset to the default brushes and an empty tip, which removes
        // the marks of a stricter limit chosen before.
        cell->setBackground(exceeds ? QColor(255, 220, 220) : QBrush());
        cell->setForeground(exceeds ? QColor(176, 0, 0) : QBrush());
        cell->setToolTip(exceeds ? tr("超过限值 %1").arg(limitText) : QString());
    }
    // No column or no limit leaves the note empty, so that it does not claim a check that was not
    // made.
    if (column < 0 || choice.ratio <= 0.0)
        driftLimitNote->clear();
    else if (beyond == 0)
        driftLimitNote->setText(tr("各层均不超过 %1").arg(limitText));
    else
        driftLimitNote->setText(tr("%1 层超过 %2").arg(beyond).arg(limitText));
    driftLimitNote->setStyleSheet(beyond > 0 ? QStringLiteral("color: #b00000; font-weight: bold") : QString());
}

void PeaksWindow::fillStoryTable()
{
    const ResultTableFill fill(storyTable);
    // One count of decimals for the whole table, taken from the time step, so the peak times line
    // up and tell neighbouring steps apart.
    const int decimals = timeDecimals(peaks_.timeStep);
    const files::OutputTable table = files::peaksTable(peaks_);
    for (std::size_t row = 0; row < table.rows.size(); ++row)
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const double value = table.rows[row][c];
            QString text;
            // The kind of quantity decides the format. An infinite ratio is caught before
            // ratioText(), which would round 1/∞ to 0 and show 1/0.
            switch (table.columns[c].quantity) {
            case files::Quantity::Count: text = QString::number(static_cast<long long>(value)); break;
            case files::Quantity::Time: text = fromUtf8(platform::formatFixed(value, decimals)); break;
            case files::Quantity::Ratio: text = std::isinf(value) ? QStringLiteral("∞") : ratioText(value); break;
            default: text = valueText(value); break;
            }
            setResultCell(storyTable, static_cast<int>(row), static_cast<int>(c), text);
        }
}

void PeaksWindow::fillRsaTable()
{
    const ResultTableFill fill(rsaTable);
    for (int i = 1; i <= peaks_.storyCount; ++i) {
        // rsa_ counts stories from 0 and peaks_.stories from 1: story 1 is rsa_[0], stories[1] and
        // table row 0.
        const response::StoryRsa& rsa = rsa_[static_cast<std::size_t>(i - 1)];
        const response::StoryPeak& history = peaks_.stories[i];
        const int row = i - 1;
        setResultCell(rsaTable, row, 0, QString::number(i));
        const struct {
            double srss, cqc, timeHistory;
        } quantities[] = {{rsa.displacementSrss, rsa.displacementCqc, history.displacement.value},
                          {rsa.driftSrss, rsa.driftCqc, history.drift.value},
                          {rsa.shearSrss, rsa.shearCqc, history.shear.value}};
        int column = 1;
        for (const auto& quantity : quantities) {
            // Spectrum results are compared with the size of the time-history peak, whatever its
            // sign: 11 against -10 shows 1.100. A peak of zero gives a dash instead of a division
            // by zero.
            const double peak = std::fabs(quantity.timeHistory);
            auto ratio = [peak](double value) { return peak > 0.0 ? QString::number(value / peak, 'f', 3) : QStringLiteral("-"); };
            setResultCell(rsaTable, row, column++, valueText(quantity.srss));
            setResultCell(rsaTable, row, column++, valueText(quantity.cqc));
            setResultCell(rsaTable, row, column++, ratio(quantity.srss));
            setResultCell(rsaTable, row, column++, ratio(quantity.cqc));
        }
    }
}

void PeaksWindow::fillModeTable()
{
    const ResultTableFill fill(modeTable);
    for (std::size_t k = 1; k < modes_.modes.size(); ++k) {
        const response::ModeProperties& mode = modes_.modes[k];
        const int row = static_cast<int>(k) - 1;
        int column = 0;
        for (const response::ModeQuantity& quantity : response::modeQuantities()) {
            if (!quantity.caption)
                continue;
            // quantity.value points to a member of ModeProperties. Where it is null the column is
            // the mode number, so k stands in and is printed as a whole number below.
            const double value = quantity.value ? mode.*quantity.value : static_cast<double>(k);
            QString text;
            // Percent columns hold fractions: 0.8123 is shown as 81.23.
            switch (quantity.shown) {
            case response::ModeQuantity::Shown::Value:
                text = quantity.value ? valueText(value) : QString::number(k);
                break;
            case response::ModeQuantity::Shown::Percent: text = fromUtf8(platform::formatFixed(100.0 * value, 2)); break;
            case response::ModeQuantity::Shown::ThreeDecimals: text = fromUtf8(platform::formatFixed(value, 3)); break;
            case response::ModeQuantity::Shown::FourDecimals: text = fromUtf8(platform::formatFixed(value, 4)); break;
            }
            setResultCell(modeTable, row, column++, text);
        }
    }
}

// Shared by the three CSV saves. The caller has already built the text when the dialog opens, and
// cancelling the dialog writes nothing.
void PeaksWindow::saveText(platform::FileDialog& dialog, const std::string& text)
{
    if (!platform::executeSave(seam_, dialog))
        return;
    platform::saveFileAtomically(dialog.FileName.toStdString(), text);
}

void PeaksWindow::saveStories()
{
    // Writes the peaks as held, in result units when units are declared, with the same columns as
    // the table on screen.
    saveText(storiesDialog, files::peaksCsv(peaks_));
}

void PeaksWindow::saveModes()
{
    saveText(modesDialog, files::modesCsv(modes_));
}

void PeaksWindow::saveRsa()
{
    saveText(rsaDialog, files::rsaCsv(rsa_));
}

void PeaksWindow::saveChart()
{
    // Same course as saveText(), but for an image: cancelling ends the command before the file is
    // touched.
    if (!platform::executeSave(seam_, chartDialog))
        return;
    platform::saveImageAtomically(chartDialog.FileName.toStdString(), chart_);
}

} // namespace app
