#include "app/spectrum_window.h"

#include "files/response_csv.h"
#include "platform/save_file.h"
#include "views/spectrum_chart.h"

#include <QFileInfo>

#include <QBuffer>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

SpectrumWindow::SpectrumWindow(std::shared_ptr<const analysis::Calculation> calculation, platform::UiSeam& seam,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), calculation_(std::move(calculation)), seam_(seam)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("反应谱"));
    const analysis::ModalSolution& solution = calculation_->solution;
    modalPeriods_.assign(solution.shapes.periods.begin() + 1,
                         solution.shapes.periods.begin() + 1 + solution.storyCount);
    spectrum_ = response::responseSpectrum(calculation_->record.samples, calculation_->record.timeStep,
                                           calculation_->settings.damping, response::defaultPeriods(modalPeriods_));
    stories_ = response::responseSpectrumAnalysis(*calculation_);
    csvDialog_ = {QStringLiteral("CSV 文件|*.csv"), QStringLiteral("*.csv"), QStringLiteral("spectrum.csv"), true};
    pngDialog_ = {QStringLiteral("PNG 图片|*.png"), QStringLiteral("*.png"), QStringLiteral("spectrum.png"), true};
    createControls();
    fillRsaTable();
    redrawChart();
}

void SpectrumWindow::createControls()
{
    ordinateBox = new QComboBox(this);
    ordinateBox->addItems({QStringLiteral("Sa 拟加速度"), QStringLiteral("Sv 拟速度"), QStringLiteral("Sd 位移")});
    scaleBox = new QComboBox(this);
    scaleBox->addItems({QStringLiteral("对数周期轴"), QStringLiteral("线性周期轴")});
    saveCsvButton = new QPushButton(QStringLiteral("保存数据 (CSV)"), this);
    savePngButton = new QPushButton(QStringLiteral("保存图片 (PNG)"), this);
    chartLabel = new QLabel(this);
    chartLabel->setFixedSize(760, 440);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("纵轴"), this));
    controls->addWidget(ordinateBox);
    controls->addWidget(scaleBox);
    controls->addStretch();
    controls->addWidget(saveCsvButton);
    controls->addWidget(savePngButton);

    rsaTable = new QTableWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(chartLabel);
    layout->addWidget(new QLabel(QStringLiteral("振型分解反应谱法: 各楼层峰值 (SRSS 与 CQC 组合; 层剪力 = 层刚度 × 层间位移)"), this));
    layout->addWidget(rsaTable);

    auto guarded = [this](void (SpectrumWindow::*command)()) {
        return [this, command] { platform::runGuarded(seam_, [this, command] { (this->*command)(); }); };
    };
    connect(ordinateBox, &QComboBox::currentIndexChanged, this, guarded(&SpectrumWindow::redrawChart));
    connect(scaleBox, &QComboBox::currentIndexChanged, this, guarded(&SpectrumWindow::redrawChart));
    connect(saveCsvButton, &QPushButton::clicked, this, guarded(&SpectrumWindow::saveCsv));
    connect(savePngButton, &QPushButton::clicked, this, guarded(&SpectrumWindow::savePng));
}

void SpectrumWindow::fillRsaTable()
{
    const QStringList headers = {QStringLiteral("楼层"),           QStringLiteral("位移 SRSS (mm)"),
                                 QStringLiteral("位移 CQC (mm)"),  QStringLiteral("层间位移 SRSS (mm)"),
                                 QStringLiteral("层间位移 CQC (mm)"), QStringLiteral("层剪力 SRSS"),
                                 QStringLiteral("层剪力 CQC")};
    rsaTable->setColumnCount(static_cast<int>(headers.size()));
    rsaTable->setHorizontalHeaderLabels(headers);
    rsaTable->setRowCount(static_cast<int>(stories_.size()));
    rsaTable->verticalHeader()->setVisible(false);
    rsaTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The top story first, as a building is drawn.
    for (int row = 0; row < static_cast<int>(stories_.size()); ++row) {
        const response::StoryRsa& story = stories_[stories_.size() - 1 - static_cast<std::size_t>(row)];
        const QString cells[] = {QString::number(story.story), fixed(story.displacementSrss, 3),
                                 fixed(story.displacementCqc, 3), fixed(story.driftSrss, 3),
                                 fixed(story.driftCqc, 3),         fixed(story.shearSrss, 1),
                                 fixed(story.shearCqc, 1)};
        for (int column = 0; column < static_cast<int>(std::size(cells)); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            rsaTable->setItem(row, column, item);
        }
    }
    rsaTable->resizeColumnsToContents();
    rsaTable->resizeRowsToContents();
    // Tall enough for every story of a low building; a tall one scrolls.
    const int shownRows = std::min(10, static_cast<int>(stories_.size()));
    int height = rsaTable->horizontalHeader()->sizeHint().height() + 2 * rsaTable->frameWidth();
    for (int row = 0; row < shownRows; ++row)
        height += rsaTable->rowHeight(row);
    rsaTable->setFixedHeight(height);
}

void SpectrumWindow::redrawChart()
{
    views::SpectrumChart chart;
    chart.ordinate = static_cast<views::SpectrumOrdinate>(ordinateBox->currentIndex());
    chart.scale = scaleBox->currentIndex() == 0 ? views::PeriodScale::Logarithmic : views::PeriodScale::Linear;
    chart.damping = calculation_->settings.damping;
    chart.modalPeriods = modalPeriods_;
    chart.record = QFileInfo(QString::fromStdString(calculation_->record.path)).fileName();
    chart_ = views::drawSpectrumChart(spectrum_, chart, chartLabel->width(), chartLabel->height());
    chartLabel->setPixmap(QPixmap::fromImage(chart_));
}

void SpectrumWindow::saveCsv()
{
    if (!platform::executeSave(seam_, csvDialog_))
        return;
    platform::saveFileAtomically(csvDialog_.FileName.toStdString(), files::spectrumCsv(spectrum_));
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
