#include "app/spectrum_window.h"

#include "app/value_text.h"
#include "files/response_csv.h"
#include "platform/save_file.h"
#include "response/peaks.h"
#include "views/spectrum_chart.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

SpectrumWindow::SpectrumWindow(const app::ShownCalculation& shown, platform::UiSeam& seam, QWidget* parent)
    : QWidget(parent, Qt::Window), seam_(seam)
{
    setAttribute(Qt::WA_DeleteOnClose);
    csvDialog_ = {QStringLiteral("CSV 文件|*.csv"), QStringLiteral("*.csv"), QStringLiteral("spectrum.csv"), true};
    pngDialog_ = {QStringLiteral("PNG 图片|*.png"), QStringLiteral("*.png"), QStringLiteral("spectrum.png"), true};
    rsaDialog_ = {QStringLiteral("CSV 文件|*.csv"), QStringLiteral("*.csv"), QStringLiteral("rsa.csv"), true};
    createControls();
    showCalculation(shown);
}

void SpectrumWindow::showCalculation(const app::ShownCalculation& shown)
{
    shown_ = shown;
    const analysis::Calculation& calculation = *shown_.calculation;
    setWindowTitle(QStringLiteral("反应谱 — 计算 #%1").arg(shown_.number));
    summaryLabel->setText(app::describeCalculation(shown_));
    earlierLabel->hide();
    const analysis::ModalSolution& solution = calculation.solution;
    modalPeriods_.assign(solution.shapes.periods.begin() + 1, solution.shapes.periods.begin() + 1 + solution.storyCount);
    const response::ModalProperties properties = response::modalProperties(calculation);
    modalMassRatios_.clear();
    for (std::size_t k = 1; k < properties.modes.size(); ++k)
        modalMassRatios_.push_back(properties.modes[k].effectiveMassRatio);
    spectrum_ = response::responseSpectrum(calculation.record.samples, calculation.record.timeStep,
                                           calculation.settings.damping, response::defaultPeriods(modalPeriods_));
    stories_ = response::responseSpectrumAnalysis(calculation);
    fillRsaTable();
    redrawChart();
}

void SpectrumWindow::markEarlier()
{
    earlierLabel->setText(QStringLiteral("最近一次“计算”没有完成（取消或出错）：此窗口显示的是较早的计算 #%1。")
                              .arg(shown_.number));
    earlierLabel->show();
}

void SpectrumWindow::createControls()
{
    summaryLabel = new QLabel(this);
    summaryLabel->setWordWrap(true);
    earlierLabel = new QLabel(this);
    earlierLabel->setWordWrap(true);
    earlierLabel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    earlierLabel->hide();
    ordinateBox = new QComboBox(this);
    ordinateBox->addItems({QStringLiteral("Sa 拟加速度"), QStringLiteral("Sv 拟速度"), QStringLiteral("Sd 位移")});
    scaleBox = new QComboBox(this);
    scaleBox->addItems({QStringLiteral("对数周期轴"), QStringLiteral("线性周期轴")});
    saveCsvButton = new QPushButton(QStringLiteral("保存数据 (CSV)"), this);
    savePngButton = new QPushButton(QStringLiteral("保存图片 (PNG)"), this);
    saveRsaButton = new QPushButton(QStringLiteral("保存反应谱法 (CSV)"), this);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("纵轴"), this));
    controls->addWidget(ordinateBox);
    controls->addWidget(scaleBox);
    controls->addStretch();
    controls->addWidget(saveCsvButton);
    controls->addWidget(savePngButton);
    controls->addWidget(saveRsaButton);

    // The chart above, the table below; the user moves the boundary.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    chartLabel = new QLabel(splitter);
    chartLabel->setMinimumSize(360, 220);
    chartLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    chartLabel->setAlignment(Qt::AlignCenter);
    chartLabel->installEventFilter(this);
    auto* tableBox = new QWidget(splitter);
    auto* tableLayout = new QVBoxLayout(tableBox);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("振型分解反应谱法: 各楼层峰值 (SRSS 与 CQC 组合; 层剪力 = 层刚度 × 层间位移)"),
                             tableBox);
    title->setWordWrap(true);
    tableLayout->addWidget(title);
    rsaTable = new QTableWidget(tableBox);
    rsaTable->setMinimumHeight(90);
    tableLayout->addWidget(rsaTable);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summaryLabel);
    layout->addWidget(earlierLabel);
    layout->addLayout(controls);
    layout->addWidget(splitter, 1);

    auto guarded = [this](void (SpectrumWindow::*command)()) {
        return [this, command] { platform::runGuarded(seam_, [this, command] { (this->*command)(); }); };
    };
    connect(ordinateBox, &QComboBox::currentIndexChanged, this, guarded(&SpectrumWindow::redrawChart));
    connect(scaleBox, &QComboBox::currentIndexChanged, this, guarded(&SpectrumWindow::redrawChart));
    connect(saveCsvButton, &QPushButton::clicked, this, guarded(&SpectrumWindow::saveCsv));
    connect(savePngButton, &QPushButton::clicked, this, guarded(&SpectrumWindow::savePng));
    connect(saveRsaButton, &QPushButton::clicked, this, guarded(&SpectrumWindow::saveRsa));
    // As large as a common screen allows, never larger than the screen.
    QSize size(880, 800);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() - QSize(16, 48));
    resize(size);
}

bool SpectrumWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chartLabel && event->type() == QEvent::Resize && shown_.calculation)
        redrawChart();
    return QWidget::eventFilter(watched, event);
}

void SpectrumWindow::fillRsaTable()
{
    const QStringList headers = {QStringLiteral("楼层"),           QStringLiteral("位移 SRSS (mm)"),
                                 QStringLiteral("位移 CQC (mm)"),  QStringLiteral("层间位移 SRSS (mm)"),
                                 QStringLiteral("层间位移 CQC (mm)"), QStringLiteral("层剪力 SRSS"),
                                 QStringLiteral("层剪力 CQC")};
    rsaTable->clear();
    rsaTable->setColumnCount(static_cast<int>(headers.size()));
    rsaTable->setHorizontalHeaderLabels(headers);
    rsaTable->setRowCount(static_cast<int>(stories_.size()));
    rsaTable->verticalHeader()->setVisible(false);
    rsaTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The top story first, as a building is drawn; four significant digits at least.
    for (int row = 0; row < static_cast<int>(stories_.size()); ++row) {
        const response::StoryRsa& story = stories_[stories_.size() - 1 - static_cast<std::size_t>(row)];
        const QString cells[] = {QString::number(story.story),   app::valueText(story.displacementSrss),
                                 app::valueText(story.displacementCqc), app::valueText(story.driftSrss),
                                 app::valueText(story.driftCqc),  app::valueText(story.shearSrss),
                                 app::valueText(story.shearCqc)};
        for (int column = 0; column < static_cast<int>(std::size(cells)); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            rsaTable->setItem(row, column, item);
        }
    }
    rsaTable->resizeColumnsToContents();
    rsaTable->resizeRowsToContents();
}

void SpectrumWindow::redrawChart()
{
    views::SpectrumChart chart;
    chart.ordinate = static_cast<views::SpectrumOrdinate>(ordinateBox->currentIndex());
    chart.scale = scaleBox->currentIndex() == 0 ? views::PeriodScale::Logarithmic : views::PeriodScale::Linear;
    chart.damping = shown_.calculation->settings.damping;
    chart.modalPeriods = modalPeriods_;
    chart.modalMassRatios = modalMassRatios_;
    chart.record = QFileInfo(QString::fromStdString(shown_.calculation->record.path)).fileName();
    const QSize area = chartLabel->size().expandedTo(chartLabel->minimumSize());
    chart_ = views::drawSpectrumChart(spectrum_, chart, area.width(), area.height());
    chartLabel->setPixmap(QPixmap::fromImage(chart_));
}

void SpectrumWindow::saveCsv()
{
    if (!platform::executeSave(seam_, csvDialog_))
        return;
    platform::saveFileAtomically(csvDialog_.FileName.toStdString(), files::spectrumCsv(spectrum_));
}

void SpectrumWindow::saveRsa()
{
    if (!platform::executeSave(seam_, rsaDialog_))
        return;
    platform::saveFileAtomically(rsaDialog_.FileName.toStdString(), files::rsaCsv(stories_));
}

void SpectrumWindow::savePng()
{
    if (!platform::executeSave(seam_, pngDialog_))
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    chart_.save(&buffer, "PNG");
    platform::saveFileAtomically(pngDialog_.FileName.toStdString(), std::string_view(bytes.constData(), bytes.size()));
}
