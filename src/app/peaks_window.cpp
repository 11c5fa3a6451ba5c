#include "app/peaks_window.h"

#include "files/csv.h"
#include "files/response_csv.h"
#include "platform/number_text.h"
#include "platform/save_file.h"
#include "app/value_text.h"
#include "views/envelope_chart.h"

#include <QBuffer>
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

namespace app {

namespace {

// With the example's record (GM1.TXT × 1000) lengths are millimetres; other
// records and multipliers carry their own unit, which the note under the
// caption explains.
const QString kLengthUnit = QStringLiteral("mm");

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Enough decimals that every step's time is exact: 0.02 s steps show 2.34, 0.005 s steps 2.345.
int timeDecimals(double timeStep)
{
    for (int decimals = 0; decimals < 6; ++decimals) {
        const double scaled = timeStep * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, scaled))
            return decimals;
    }
    return 6;
}

QTableWidget* table(const QStringList& headers, int rows, QWidget* parent)
{
    auto* widget = new QTableWidget(rows, static_cast<int>(headers.size()), parent);
    widget->setHorizontalHeaderLabels(headers);
    widget->verticalHeader()->setVisible(false);
    widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    widget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return widget;
}

void setCell(QTableWidget* table, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

} // namespace

QString PeaksWindow::refusal(int calculatedStories, int shownStories)
{
    if (calculatedStories != 0 && calculatedStories != shownStories)
        return QStringLiteral("没有可显示的峰值响应：最近一次完成的计算是 %1 层，而窗口现在显示 %2 层。\r"
                              "请先按“计算”重新计算。")
            .arg(calculatedStories)
            .arg(shownStories);
    return QStringLiteral("没有可显示的峰值响应：还没有完成的计算。\r请先按“计算”。");
}

PeaksWindow::PeaksWindow(const ShownCalculation& shown, platform::UiSeam& seam, QWidget* parent)
    : QWidget(parent, Qt::Window), seam_(seam)
{
    setAttribute(Qt::WA_DeleteOnClose);
    storiesDialog = {QStringLiteral("CSV 文件|*.csv"), QStringLiteral("*.csv"), QStringLiteral("peaks.csv"), true};
    modesDialog = {QStringLiteral("CSV 文件|*.csv"), QStringLiteral("*.csv"), QStringLiteral("modes.csv"), true};
    rsaDialog = {QStringLiteral("CSV 文件|*.csv"), QStringLiteral("*.csv"), QStringLiteral("rsa.csv"), true};
    chartDialog = {QStringLiteral("PNG 图像|*.png"), QStringLiteral("*.png"), QStringLiteral("envelopes.png"), true};
    createControls();
    auto guarded = [this](void (PeaksWindow::*command)()) {
        return [this, command] { platform::runGuarded(seam_, [this, command] { (this->*command)(); }); };
    };
    connect(saveStoriesButton, &QPushButton::clicked, this, guarded(&PeaksWindow::saveStories));
    connect(saveModesButton, &QPushButton::clicked, this, guarded(&PeaksWindow::saveModes));
    connect(saveRsaButton, &QPushButton::clicked, this, guarded(&PeaksWindow::saveRsa));
    connect(saveChartButton, &QPushButton::clicked, this, guarded(&PeaksWindow::saveChart));
    showCalculation(shown);
}

void PeaksWindow::showCalculation(const ShownCalculation& shown)
{
    shown_ = shown;
    const analysis::Calculation& calculation = *shown_.calculation;
    setWindowTitle(QStringLiteral("峰值响应 — 计算 #%1").arg(shown_.number));
    summaryLabel->setText(describeCalculation(shown_));
    earlierLabel->hide();
    peaks_ = response::storyPeaks(calculation);
    modes_ = response::modalProperties(calculation);
    rsa_ = response::responseSpectrumAnalysis(calculation);
    storyTable->setRowCount(peaks_.storyCount);
    modeTable->setRowCount(static_cast<int>(modes_.modes.size()) - 1);
    rsaTable->setRowCount(peaks_.storyCount);
    fillStoryTable();
    fillModeTable();
    fillRsaTable();
    modeNote_->setText(QStringLiteral("Γ 随振型的缩放而变（此处振型顶层为 1）；Γφ 和有效质量与缩放无关。总质量 %1。")
                           .arg(valueText(modes_.totalMass)));
    redrawChart();
}

void PeaksWindow::markEarlier()
{
    earlierLabel->setText(QStringLiteral("最近一次“计算”没有完成（取消或出错）：此窗口显示的是较早的计算 #%1。")
                              .arg(shown_.number));
    earlierLabel->show();
}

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
    auto* units = new QLabel(
        QStringLiteral("单位随输入：位移、层间位移取放大后记录的长度单位（示例 GM1.TXT × 1000 为 mm）；"
                       "层剪力 = 刚度单位 × 位移单位；楼层绝对加速度与放大后的记录同单位。"
                       "峰值为绝对值最大处带符号的值及其时刻。"),
        this);
    units->setWordWrap(true);
    layout->addWidget(units);

    // Tables above, the chart below; the user moves the boundaries.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    auto* tables = new QSplitter(Qt::Horizontal, splitter);
    tables->setChildrenCollapsible(false);
    // Two-line headers: the quantity over its unit, so narrow columns keep both.
    const QString time = QStringLiteral("时刻\n(s)");
    storyTable = table({QStringLiteral("楼层"), QStringLiteral("位移\n(%1)").arg(kLengthUnit), time,
                        QStringLiteral("层间位移\n(%1)").arg(kLengthUnit), time,
                        QStringLiteral("层剪力\n(刚度×%1)").arg(kLengthUnit), time,
                        QStringLiteral("绝对加速度\n(%1/s²)").arg(kLengthUnit), time},
                       0, tables);
    auto* modeColumn = new QWidget(tables);
    auto* modeLayout = new QVBoxLayout(modeColumn);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeTable = table({QStringLiteral("振型"), QStringLiteral("周期\n(s)"), QStringLiteral("频率\n(Hz)"),
                       QStringLiteral("参与\n系数 Γ"), QStringLiteral("有效\n质量"), QStringLiteral("质量比\n(%)"),
                       QStringLiteral("累计\n(%)")},
                      0, modeColumn);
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
        QStringLiteral("振型分解反应谱法（本记录、本阻尼比的反应谱，SRSS 与 CQC 组合）与时程峰值之比："), rsaBox);
    rsaTitle->setWordWrap(true);
    rsaLayout->addWidget(rsaTitle);
    QStringList rsaHeaders{QStringLiteral("楼层")};
    for (const QString& quantity : {QStringLiteral("位移"), QStringLiteral("层间位移"), QStringLiteral("层剪力")})
        rsaHeaders << quantity + QStringLiteral("\nSRSS") << quantity + QStringLiteral("\nCQC")
                   << QStringLiteral("SRSS/\n时程") << QStringLiteral("CQC/\n时程");
    rsaTable = table(rsaHeaders, 0, rsaBox);
    rsaLayout->addWidget(rsaTable);

    // The chart is drawn at whatever size the splitter gives it.
    chartLabel = new QLabel(splitter);
    chartLabel->setMinimumSize(320, 160);
    chartLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    chartLabel->setAlignment(Qt::AlignCenter);
    chartLabel->installEventFilter(this);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 3);
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    saveStoriesButton = new QPushButton(QStringLiteral("保存楼层峰值 CSV"), this);
    saveModesButton = new QPushButton(QStringLiteral("保存振型参数 CSV"), this);
    saveRsaButton = new QPushButton(QStringLiteral("保存反应谱法 CSV"), this);
    saveChartButton = new QPushButton(QStringLiteral("保存包络图 PNG"), this);
    buttons->addStretch();
    buttons->addWidget(saveStoriesButton);
    buttons->addWidget(saveModesButton);
    buttons->addWidget(saveRsaButton);
    buttons->addWidget(saveChartButton);
    layout->addLayout(buttons);
    // As large as a common screen allows, never larger than the screen.
    QSize size(1100, 860);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() - QSize(16, 48));
    resize(size);
}

bool PeaksWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chartLabel && event->type() == QEvent::Resize && shown_.calculation)
        redrawChart();
    return QWidget::eventFilter(watched, event);
}

void PeaksWindow::redrawChart()
{
    const QSize area = chartLabel->size().expandedTo(chartLabel->minimumSize());
    chart_ = views::drawEnvelopes(peaks_, area.width(), area.height(), kLengthUnit);
    chartLabel->setPixmap(QPixmap::fromImage(chart_));
}

void PeaksWindow::fillStoryTable()
{
    const int decimals = timeDecimals(peaks_.timeStep);
    for (int i = 1; i <= peaks_.storyCount; ++i) {
        const response::StoryPeak& story = peaks_.stories[i];
        const int row = i - 1;
        setCell(storyTable, row, 0, QString::number(i));
        int column = 1;
        for (const response::Peak* peak : {&story.displacement, &story.drift, &story.shear, &story.acceleration}) {
            setCell(storyTable, row, column++, valueText(peak->value));
            setCell(storyTable, row, column++, fromUtf8(platform::formatFixed(peak->time, decimals)));
        }
    }
}

void PeaksWindow::fillRsaTable()
{
    for (int i = 1; i <= peaks_.storyCount; ++i) {
        const response::StoryRsa& rsa = rsa_[static_cast<std::size_t>(i - 1)];
        const response::StoryPeak& history = peaks_.stories[i];
        const int row = i - 1;
        setCell(rsaTable, row, 0, QString::number(i));
        const struct {
            double srss, cqc, timeHistory;
        } quantities[] = {{rsa.displacementSrss, rsa.displacementCqc, history.displacement.value},
                          {rsa.driftSrss, rsa.driftCqc, history.drift.value},
                          {rsa.shearSrss, rsa.shearCqc, history.shear.value}};
        int column = 1;
        for (const auto& quantity : quantities) {
            const double peak = std::fabs(quantity.timeHistory);
            auto ratio = [peak](double value) { return peak > 0.0 ? QString::number(value / peak, 'f', 3) : QStringLiteral("-"); };
            setCell(rsaTable, row, column++, valueText(quantity.srss));
            setCell(rsaTable, row, column++, valueText(quantity.cqc));
            setCell(rsaTable, row, column++, ratio(quantity.srss));
            setCell(rsaTable, row, column++, ratio(quantity.cqc));
        }
    }
}

void PeaksWindow::fillModeTable()
{
    for (std::size_t k = 1; k < modes_.modes.size(); ++k) {
        const response::ModeProperties& mode = modes_.modes[k];
        const int row = static_cast<int>(k) - 1;
        setCell(modeTable, row, 0, QString::number(k));
        setCell(modeTable, row, 1, valueText(mode.period));
        setCell(modeTable, row, 2, valueText(mode.frequency));
        setCell(modeTable, row, 3, valueText(mode.participation));
        setCell(modeTable, row, 4, valueText(mode.effectiveMass));
        setCell(modeTable, row, 5, fromUtf8(platform::formatFixed(100.0 * mode.effectiveMassRatio, 2)));
        setCell(modeTable, row, 6, fromUtf8(platform::formatFixed(100.0 * mode.cumulativeRatio, 2)));
    }
}

void PeaksWindow::saveText(platform::FileDialog& dialog, const std::string& text)
{
    if (!platform::executeSave(seam_, dialog))
        return;
    platform::saveFileAtomically(dialog.FileName.toStdString(), text);
}

void PeaksWindow::saveStories()
{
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
    if (!platform::executeSave(seam_, chartDialog))
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    chart_.save(&buffer, "PNG");
    platform::saveFileAtomically(chartDialog.FileName.toStdString(),
                                 std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace app
