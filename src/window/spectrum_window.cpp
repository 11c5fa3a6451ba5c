/*
 * Shows the response spectrum of a calculation's record in a chart and the
 * response-spectrum-method peaks of its stories in a table, and saves either. showCalculation
 * computes into a separate Values and moves it into the members only on success; the table, the
 * chart and the CSV files are then made from those members. A design spectrum adds a curve and
 * further columns, and its story results must be recomputed before the table is filled. A
 * calculation has to be shown before a design spectrum is set or the chart is drawn, because both
 * read through shown_.calculation.
 */
#include "window/spectrum_window.h"
#include "window/window_placement.h"

#include "response/record_set_check.h"
#include "response/result_units.h"

#include "window/value_text.h"
#include "files/response_csv.h"
#include "platform/image_file.h"
#include "platform/number_text.h"
#include "platform/save_file.h"
#include "platform/table_clipboard.h"
#include "response/peaks.h"
#include "studies/record_set.h"
#include "views/spectrum_chart.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

SpectrumWindow::SpectrumWindow(platform::UiSeam& seam, QWidget* parent)
    : QWidget(parent, Qt::Window), seam_(seam)
{
    // Closing the window deletes it, so a plain pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    csvDialog_ = {tr("CSV 文件|*.csv"), QStringLiteral("*.csv"), QStringLiteral("spectrum.csv"), true};
    pngDialog_ = {tr("PNG 图片|*.png"), QStringLiteral("*.png"), QStringLiteral("spectrum.png"), true};
    rsaDialog_ = {tr("CSV 文件|*.csv"), QStringLiteral("*.csv"), QStringLiteral("rsa.csv"), true};
    createControls();
}

// Works from its arguments alone and changes no member or widget, so a run that is cancelled
// halfway leaves the window as it was.
SpectrumWindow::Values SpectrumWindow::computeValues(const app::ShownCalculation& shown, analysis::Progress& progress)
{
    const analysis::Calculation& calculation = *shown.calculation;
    const analysis::ModalSolution& solution = calculation.solution;
    Values values;
    // Modes are numbered from 1 and element 0 is skipped: for 4 stories this copies elements 1 to
    // 4. The mass ratios below skip element 0 too, so both lists start at mode 1 and share an
    // index.
    values.modalPeriods.assign(solution.shapes.periods.begin() + 1,
                               solution.shapes.periods.begin() + 1 + solution.storyCount);
    const response::ModalProperties properties = response::modalProperties(calculation);
    for (std::size_t k = 1; k < properties.modes.size(); ++k)
        values.modalMassRatios.push_back(properties.modes[k].effectiveMassRatio);
    const analysis::ResultUnits result = analysis::resultUnits(calculation.settings.units);
    // The shares follow the number of periods each part works through: 290 chart periods and 10
    // modes give the chart 290 / 300, about 97% of the bar, and the modes the rest.
    const std::vector<double> periods = response::buildingSpectrumPeriods(solution);
    // The bar shares out the periods of the two spectra.
    const double chartPart = static_cast<double>(periods.size()) / (periods.size() + values.modalPeriods.size());
    analysis::PartProgress chartProgress(progress, 0.0, chartPart);
    analysis::PartProgress modesProgress(progress, chartPart, 1.0);
    // The spectrum and the story peaks are computed in the calculation's own units and converted
    // afterwards, both with the same result units, so the chart and the table agree.
    values.spectrum = response::inResultUnits(
        response::responseSpectrum(calculation.record.samples, calculation.record.timeStep,
                                   calculation.settings.damping, periods, 0, &chartProgress),
        result);
    values.stories = response::inResultUnits(response::responseSpectrumAnalysis(calculation, &modesProgress), result);
    // periods[1] is the first mode's period T1, which the effective duration is compared with in
    // the label.
    values.measures = response::shownMeasures(calculation.record.samples, calculation.record.timeStep,
                                             calculation.settings.units, solution.shapes.periods[1]);
    return values;
}

bool SpectrumWindow::showCalculation(const app::ShownCalculation& shown)
{
    Values values;
    // The new results land in the local values, never straight in the members. If the run does not
    // complete, the function returns here with the earlier calculation still shown, and the
    // message names both numbers so the two cannot be confused.
    if (!runForNewerCalculation(runner_, tr("反应谱：计算 #%1").arg(shown.number),
                                [&](analysis::Progress& progress) { values = computeValues(shown, progress); },
                                shown_.calculation != nullptr, earlierLabel,
                                tr("计算 #%1 的反应谱已取消：此窗口显示的是较早的计算 #%2。"
                                   "选 计算 › 反应谱 可再显示计算 #%1。")
                                    .arg(shown.number)
                                    .arg(shown_.number)))
        return false;
    // Set before the calls below, which read the units, damping, model and record from it.
    // computeDesignRsa must then come before fillRsaTable: the table reads the design results by
    // the same story index as stories_, so results of a building with another number of stories
    // must be gone by then.
    shown_ = shown;
    modalPeriods_ = std::move(values.modalPeriods);
    modalMassRatios_ = std::move(values.modalMassRatios);
    spectrum_ = std::move(values.spectrum);
    stories_ = std::move(values.stories);
    measures_ = values.measures;
    setWindowTitle(tr("反应谱 — 计算 #%1").arg(shown_.number));
    summaryLabel->setText(app::describeCalculation(shown_));
    describeMeasures();
    earlierLabel->hide();
    computeDesignRsa();
    fillRsaTable();
    redrawChart();
    return true;
}

void SpectrumWindow::describeMeasures()
{
    const response::RecordMeasures& m = measures_.measures;
    const QString ratio = QString::fromStdString(platform::formatFixed(measures_.durationRatio, 2));
    const analysis::ResultUnits result = analysis::resultUnits(shown_.calculation->settings.units);
    // Whether Arias intensity has a value chooses the wording: with it the values carry the result
    // units' labels, without it they are quoted in the record's units times the multiplier.
    if (measures_.ariasIntensity) {
        // The first nine markers are filled in a single pass and %10 by a second call, when it is
        // the lowest marker left.
        measuresLabel->setText(tr("记录：PGA %1 g，PGV %2 %3，PGD %4 %5，Arias 强度 %6 m/s，D5-75 %7 s，D5-95 %8 s，"
                                  "有效持时 %9 s = %10 T1")
                                   .arg(app::valueText(m.pga), app::valueText(m.pgv),
                                        QString::fromStdString(result.velocityLabel), app::valueText(m.pgd),
                                        QString::fromStdString(result.lengthLabel), app::valueText(*measures_.ariasIntensity),
                                        app::valueText(m.d5_75), app::valueText(m.d5_95),
                                        app::valueText(m.effectiveDuration))
                                   .arg(ratio));
        return;
    }
    // Without declared units Arias intensity has no unit to be quoted in.
    measuresLabel->setText(tr("记录（单位未声明）：PGA %1 记录单位×倍数，PGV %2 记录单位×倍数·s，PGD %3 记录单位×倍数·s²，"
                              "D5-75 %4 s，D5-95 %5 s，有效持时 %6 s = %7 T1")
                               .arg(app::valueText(m.pga), app::valueText(m.pgv), app::valueText(m.pgd),
                                    app::valueText(m.d5_75), app::valueText(m.d5_95),
                                    app::valueText(m.effectiveDuration), ratio));
}

// The results stay as they are and can still be saved; only the warning appears. The next
// successful showCalculation hides it again.
void SpectrumWindow::markEarlier()
{
    earlierLabel->setText(tr("最近一次“计算”没有完成（取消或出错）：此窗口显示的是较早的计算 #%1。")
                              .arg(shown_.number));
    earlierLabel->show();
}

void SpectrumWindow::createControls()
{
    summaryLabel = new QLabel(this);
    summaryLabel->setWordWrap(true);
    measuresLabel = new QLabel(this);
    measuresLabel->setWordWrap(true);
    measuresLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    earlierLabel = new QLabel(this);
    earlierLabel->setWordWrap(true);
    earlierLabel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    earlierLabel->hide();
    ordinateBox = new QComboBox(this);
    // The order is fixed: redrawChart casts the index straight to views::SpectrumOrdinate, so an
    // item added or moved here needs the same change in that enumeration.
    ordinateBox->addItems({tr("Sa 拟加速度"), tr("Sv 拟速度"), tr("Sd 位移")});
    scaleBox = new QComboBox(this);
    // redrawChart takes index 0 as the logarithmic axis and any other as linear.
    scaleBox->addItems({tr("对数周期轴"), tr("线性周期轴")});
    saveCsvButton = new QPushButton(tr("保存数据 (CSV)"), this);
    savePngButton = new QPushButton(tr("保存图片 (PNG)"), this);
    saveRsaButton = new QPushButton(tr("保存反应谱法 (CSV)"), this);

    designEdit = new QLineEdit(this);
    designEdit->setPlaceholderText(tr("设计谱，如 gb50011:intensity=8,level=frequent,site=II,group=1"));
    designEdit->setToolTip(tr("gb50011:intensity=6|7|7.5|8|8.5|9,level=frequent|rare,site=I0|I1|II|III|IV,group=1|2|3"
                                          "（或 alpha_max=…,tg=…）；asce7:sds=…,sd1=…,tl=…；ec8:ag=…,ground=A…E,type=1|2"));
    designButton = new QPushButton(tr("应用设计谱"), this);
    designNote = new QLabel(this);
    designNote->setWordWrap(true);
    auto* designRow = new QHBoxLayout;
    designRow->addWidget(new QLabel(tr("设计谱"), this));
    designRow->addWidget(designEdit, 1);
    designRow->addWidget(designButton);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(tr("纵轴"), this));
    controls->addWidget(ordinateBox);
    controls->addWidget(scaleBox);
    controls->addStretch();
    controls->addWidget(saveCsvButton);
    controls->addWidget(savePngButton);
    controls->addWidget(saveRsaButton);

    // The chart above, the table below; the user moves the boundary.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    // Neither the chart nor the table can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    chartLabel = new QLabel(splitter);
    chartLabel->setMinimumSize(360, 220);
    // A label normally asks for the size of its pixmap. As the pixmap is drawn to fit the label,
    // that would keep the window from being made smaller again; with the policy ignored, the
    // splitter alone decides the size.
    chartLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    chartLabel->setAlignment(Qt::AlignCenter);
    // The label's resizes come to eventFilter, which draws the chart anew at the new size instead
    // of stretching the old picture.
    chartLabel->installEventFilter(this);
    auto* tableBox = new QWidget(splitter);
    auto* tableLayout = new QVBoxLayout(tableBox);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(tr("振型分解反应谱法: 各楼层峰值 (SRSS 与 CQC 组合; 层剪力 = 层刚度 × 层间位移)"),
                             tableBox);
    title->setWordWrap(true);
    tableLayout->addWidget(title);
    rsaTable = new QTableWidget(tableBox);
    rsaTable->setMinimumHeight(90);
    platform::enableTableClipboard(rsaTable);
    tableLayout->addWidget(rsaTable);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summaryLabel);
    layout->addWidget(measuresLabel);
    layout->addWidget(earlierLabel);
    layout->addLayout(controls);
    layout->addLayout(designRow);
    layout->addWidget(designNote);
    layout->addWidget(splitter, 1);

    // Wraps a member function for connect, so that each control's command goes through runGuarded
    // with this window's seam. The wrapper takes no parameters, and Qt then drops the index or
    // checked state the signal carries.
    auto guarded = [this](void (SpectrumWindow::*command)()) {
        return [this, command] { platform::runGuarded(seam_, [this, command] { (this->*command)(); }); };
    };
    // Connected only after the boxes are filled: adding the first item changes the current index,
    // and redrawChart would run with no calculation to read.
    connect(ordinateBox, &QComboBox::currentIndexChanged, this, guarded(&SpectrumWindow::redrawChart));
    connect(scaleBox, &QComboBox::currentIndexChanged, this, guarded(&SpectrumWindow::redrawChart));
    connect(saveCsvButton, &QPushButton::clicked, this, guarded(&SpectrumWindow::saveCsv));
    connect(savePngButton, &QPushButton::clicked, this, guarded(&SpectrumWindow::savePng));
    connect(saveRsaButton, &QPushButton::clicked, this, guarded(&SpectrumWindow::saveRsa));
    connect(designButton, &QPushButton::clicked, this, guarded(&SpectrumWindow::applyDesignSpectrum));
    connect(designEdit, &QLineEdit::returnPressed, this, guarded(&SpectrumWindow::applyDesignSpectrum));
    // As large as a common screen allows, never larger than the screen.
    app::keepPlacement(*this, QStringLiteral("spectrum"), QSize(880, 800));
}

bool SpectrumWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The label can be resized by the first layout before any calculation is shown, and there is
    // nothing to draw then. The event is passed on in either case, so the label still handles its
    // own resize.
    if (watched == chartLabel && event->type() == QEvent::Resize && shown_.calculation)
        redrawChart();
    return QWidget::eventFilter(watched, event);
}

void SpectrumWindow::applyDesignSpectrum()
{
    // Trimmed, so a field holding only blanks counts as empty and takes the design spectrum away.
    setDesignSpectrum(designEdit->text().trimmed());
}

// Empty text removes the design spectrum; other text is parsed at the damping of the calculation
// shown. The signal goes out last, when the table and the chart already follow the new choice, and
// only if nothing before it threw.
void SpectrumWindow::setDesignSpectrum(const QString& text)
{
    designEdit->setText(text);
    design_.reset();
    if (!text.isEmpty())
        design_ = response::parseDesignSpectrum(text.toStdString(), shown_.calculation->settings.damping);
    computeDesignRsa();
    fillRsaTable();
    redrawChart();
    emit designSpectrumChosen(text);
}

void SpectrumWindow::computeDesignRsa()
{
    // Cleared before the early returns, because an empty designRsa_ is how fillRsaTable and
    // saveRsa know to leave the design columns out.
    designRsa_.clear();
    designNote->clear();
    if (!design_)
        return;
    const analysis::Calculation& calculation = *shown_.calculation;
    const analysis::Units& units = calculation.settings.units;
    // Values in g can be set beside the record's only when its units are known. design_ itself is
    // kept, so the columns can appear once a calculation with declared units is shown.
    if (!units.declared()) {
        designNote->setText(tr("设计谱以 g 计：请先在 计算 › 单位与层高 中声明单位，再计算，才能与本记录的反应谱相比。"));
        return;
    }
    // Brought to the same result units as stories_, so that the two halves of a table row can be
    // compared directly.
    designRsa_ = response::inResultUnits(
        studies::designRsa(calculation, *design_, studies::buildingPeriods(calculation.model, calculation.solution)),
        analysis::resultUnits(units));
    designNote->setText(tr("设计谱 %1，阻尼比 %2：曲线画在 Sa 图上，其振型分解反应谱法结果列在表的右侧。")
                            .arg(QString::fromStdString(design_->text))
                            .arg(calculation.settings.damping));
}

// Builds the whole table anew from stories_ and designRsa_: 7 columns, or 13 with a design
// spectrum. Clearing also removes the old headers and cells, so none of the design columns outlive
// their spectrum.
void SpectrumWindow::fillRsaTable()
{
    const analysis::Units& units = shown_.calculation->settings.units;
    const analysis::ResultUnits result = analysis::resultUnits(units);
    const QString length = units.declared() ? QString::fromStdString(result.lengthLabel) : tr("记录单位×倍数·s²");
    const QString force = units.declared() ? QString::fromStdString(result.forceLabel) : tr("刚度×位移单位");
    QStringList headers = {tr("楼层"),
                           tr("位移 SRSS (%1)").arg(length),
                           tr("位移 CQC (%1)").arg(length),
                           tr("层间位移 SRSS (%1)").arg(length),
                           tr("层间位移 CQC (%1)").arg(length),
                           tr("层剪力 SRSS (%1)").arg(force),
                           tr("层剪力 CQC (%1)").arg(force)};
    // The headers run displacement, drift, shear, each SRSS before CQC. The cells appended below
    // follow the same order by hand, so a change to one must be made to the other.
    if (!designRsa_.empty())
        for (const auto& [quantity, unit] : {std::pair{tr("位移"), length}, {tr("层间位移"), length}, {tr("层剪力"), force}})
            headers << tr("设计谱%1 SRSS (%2)").arg(quantity, unit) << tr("设计谱%1 CQC (%2)").arg(quantity, unit);
    rsaTable->clear();
    rsaTable->setColumnCount(static_cast<int>(headers.size()));
    rsaTable->setHorizontalHeaderLabels(headers);
    rsaTable->setRowCount(static_cast<int>(stories_.size()));
    rsaTable->verticalHeader()->setVisible(false);
    rsaTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The top story first, as a building is drawn; four significant digits at least.
    for (int row = 0; row < static_cast<int>(stories_.size()); ++row) {
        // The stories are stored from the bottom up and shown from the top down: with 4 stories
        // row 0 reads element 3 and row 3 reads element 0.
        const response::StoryRsa& story = stories_[stories_.size() - 1 - static_cast<std::size_t>(row)];
        QStringList cells = {QString::number(story.story),   app::valueText(story.displacementSrss),
                             app::valueText(story.displacementCqc), app::valueText(story.driftSrss),
                             app::valueText(story.driftCqc),  app::valueText(story.shearSrss),
                             app::valueText(story.shearCqc)};
        if (!designRsa_.empty()) {
            // Read by the same reversed index, which needs designRsa_ to hold as many stories as
            // stories_.
            const response::StoryRsa& design = designRsa_[designRsa_.size() - 1 - static_cast<std::size_t>(row)];
            cells << app::valueText(design.displacementSrss) << app::valueText(design.displacementCqc)
                  << app::valueText(design.driftSrss) << app::valueText(design.driftCqc)
                  << app::valueText(design.shearSrss) << app::valueText(design.shearCqc);
        }
        for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it when it is cleared or replaced.
            rsaTable->setItem(row, column, item);
        }
    }
    rsaTable->resizeColumnsToContents();
    rsaTable->resizeRowsToContents();
}

// Draws from the stored results without computing a spectrum again, so changing the ordinate or
// the axis, or resizing, costs only the drawing.
void SpectrumWindow::redrawChart()
{
    views::SpectrumChart chart;
    chart.ordinate = static_cast<views::SpectrumOrdinate>(ordinateBox->currentIndex());
    chart.scale = scaleBox->currentIndex() == 0 ? views::PeriodScale::Logarithmic : views::PeriodScale::Linear;
    chart.damping = shown_.calculation->settings.damping;
    chart.modalPeriods = modalPeriods_;
    chart.modalMassRatios = modalMassRatios_;
    chart.record = QFileInfo(QString::fromStdString(shown_.calculation->record.path)).fileName();
    const analysis::Units& units = shown_.calculation->settings.units;
    // With undeclared units the chart gets neither unit labels nor a design curve, in line with
    // computeDesignRsa, which then gives no design results.
    if (units.declared()) {
        const analysis::ResultUnits result = analysis::resultUnits(units);
        chart.units = {result.accelerationLabel, result.velocityLabel, result.lengthLabel};
        if (design_) {
            // The design curve is sampled at the record spectrum's own periods. A period for which
            // the design spectrum gives no value is left out, not drawn as zero.
            for (const response::SpectrumPoint& point : spectrum_)
                if (const std::optional<double> sa = design_->sa(point.period))
                    chart.design.emplace_back(point.period, *sa);
            chart.designName = QString::fromStdString(design_->text);
        }
    }
    // Before the first layout the label may be smaller than its minimum. Each side is raised
    // separately: 100 by 30 becomes 360 by 220, and 500 by 100 becomes 500 by 220.
    const QSize area = chartLabel->size().expandedTo(chartLabel->minimumSize());
    // Kept as an image beside the label's pixmap, because savePng writes this one.
    chart_ = views::drawSpectrumChart(spectrum_, chart, area.width(), area.height());
    chartLabel->setPixmap(QPixmap::fromImage(chart_));
}

void SpectrumWindow::saveCsv()
{
    // Leaving the dialog without a file ends the command with nothing written, here and in the
    // other two saves.
    if (!platform::executeSave(seam_, csvDialog_))
        return;
    // The same condition under which redrawChart draws the design curve, so the file has the
    // design values exactly when the chart is given them.
    const bool withDesign = design_ && shown_.calculation->settings.units.declared();
    platform::saveFileAtomically(csvDialog_.FileName.toStdString(),
                                 files::spectrumCsv(spectrum_, withDesign ? &*design_ : nullptr));
}

void SpectrumWindow::saveRsa()
{
    if (!platform::executeSave(seam_, rsaDialog_))
        return;
    // Every column the table shows, the design spectrum's too, as mdof-batch --rsa writes them.
    platform::saveFileAtomically(rsaDialog_.FileName.toStdString(),
                                 files::rsaCsv(stories_, designRsa_.empty() ? nullptr : &designRsa_));
}

void SpectrumWindow::savePng()
{
    if (!platform::executeSave(seam_, pngDialog_))
        return;
    // The picture as last drawn, with the ordinate, axis and size now on screen; a larger window
    // therefore gives a larger PNG.
    platform::saveImageAtomically(pngDialog_.FileName.toStdString(), chart_);
}
