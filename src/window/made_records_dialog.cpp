/*
 * Makes earthquake records that fit a design spectrum, either a set generated from a seed or one
 * existing record matched to it, and hands their files on to a check list or a record library.
 * make() reads the text boxes, computes inside runner_, writes the files once the run has ended,
 * then draws the chart and lets showMade() fill the table and enable the two follow-up buttons.
 * made_ and madePaths_ run in parallel, one path for each record, and useRecords() and
 * addToLibrary() work from the paths. The kind given to the constructor decides which input
 * widgets exist; those of the other kind stay null.
 */
#include "window/made_records_dialog.h"

#include "window/fitted_image.h"
#include "window/record_set_window.h"
#include "window/value_text.h"
#include "window/window_placement.h"
#include "files/record_library.h"
#include "files/record_list.h"
#include "platform/errors.h"
#include "platform/file_access.h"
#include "platform/number_text.h"
#include "platform/save_file.h"
#include "response/spectrum.h"
#include "studies/library.h"
#include "views/set_check_chart.h"

#include <QComboBox>
#include <QCoreApplication>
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

#include <cmath>
#include <filesystem>
#include <limits>

namespace app {

namespace {

constexpr int kChartWidth = 640;
constexpr int kChartHeight = 420;

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// A number box's value; a message naming the box and nothing when it does not read.
std::optional<double> numberIn(platform::UiSeam& seam, const QLineEdit* edit, const QString& box)
{
    // textToFloat reports unreadable text by throwing. The empty catch lets that case fall through
    // to the message below, which a value that reads but is not finite also reaches.
    try {
        const double value = platform::textToFloat(toUtf8(edit->text().trimmed()));
        if (std::isfinite(value))
            return value;
    } catch (const platform::AppError&) {
    }
    seam.showMessage(QCoreApplication::translate("app::MadeRecordsDialog", "%1 \"%2\" 不是数。").arg(box, edit->text()));
    return std::nullopt;
}

// Sa (g) of samples in g at the periods, for the chart.
std::vector<double> spectrumOf(const std::vector<double>& samples, double timeStep, double damping,
                               const std::vector<double>& periods)
{
    // One sample longer than the record, so the ground motion starts from zero: sample i lands at
    // index i + 1, and {a, b, c} becomes {0, a, b, c}.
    std::vector<double> ground(samples.size() + 1);
    std::copy(samples.begin(), samples.end(), ground.begin() + 1);
    std::vector<double> sa;
    // make() pairs the result with the periods by index, so there has to be one value for each
    // period, in the same order.
    for (const response::SpectrumPoint& point : response::responseSpectrum(ground, timeStep, damping, periods))
        sa.push_back(point.sa);
    return sa;
}

std::vector<double> chartPeriods(const response::DesignSpectrum& design)
{
    // Stops where the design spectrum stops, and at 10 s at the latest: a spectrum ending at 6 s
    // is charted from 0.02 to 6 s, one ending at 15 s from 0.02 to 10 s.
    return response::periodsEvenInLog(0.02, std::min(10.0, design.longestPeriod()), 120);
}

} // namespace

MadeRecordsDialog::MadeRecordsDialog(Kind kind, const RecordSetWindow& window, platform::UiSeam& seam, QWidget* parent)
    : QDialog(parent), kind_(kind), window_(window), seam_(seam)
{
    setWindowTitle(kind == Kind::Artificial ? tr("生成人工波") : tr("拟合"));
    // Has to come before the lines below, which fill and connect the widgets it creates. It reads
    // kind_, and the null tests that follow rely on it leaving the other kind's widgets uncreated.
    createControls();
    // Copied once. Later edits here do not go back to the window, and later edits there do not
    // show here.
    designEdit->setText(window.designEdit->text());
    // Made records go beside the window's list by default.
    if (folderEdit && !window.listEdit->text().trimmed().isEmpty())
        folderEdit->setText(QFileInfo(window.listEdit->text().trimmed()).dir().filePath(QStringLiteral("artificial")));
    folderDialog = {QString(), QString(), QString(), false, true};
    recordDialog = {tr("地震动记录|*.at2;*.txt;*.csv;*.dat|所有文件|*"), QString(), QString(), false};
    outDialog = {tr("时程文件|*.txt|所有文件|*"), QStringLiteral("*.txt"), QStringLiteral("matched.txt"), true};
    listDialog = {tr("记录列表|*.txt;*.lst|所有文件|*"), QStringLiteral("*.txt"), QStringLiteral("with-made.txt"), true};
    libraryDialog = {tr("记录库|*.sqlite;*.db|所有文件|*"), QStringLiteral("*.sqlite"), QStringLiteral("library.sqlite"),
                     true};
    // Turns a member function into a click handler that runs under platform::runGuarded, so an
    // error the handler does not catch itself, such as a list that cannot be read in useRecords(),
    // does not escape into Qt's event loop. The handler pointer is captured by value because the
    // slot outlives this constructor.
    const auto guarded = [this](void (MadeRecordsDialog::*handler)()) {
        return [this, handler] { platform::runGuarded(seam_, [this, handler] { (this->*handler)(); }); };
    };
    connect(makeButton, &QPushButton::clicked, this, guarded(&MadeRecordsDialog::make));
    connect(useButton, &QPushButton::clicked, this, guarded(&MadeRecordsDialog::useRecords));
    connect(libraryButton, &QPushButton::clicked, this, guarded(&MadeRecordsDialog::addToLibrary));
    if (folderButton)
        connect(folderButton, &QPushButton::clicked, this, [this] {
            // The dialog starts from what the box says now, typed text included. Cancelling leaves
            // the box as it was.
            folderDialog.FileName = folderEdit->text();
            if (seam_.execute(folderDialog))
                folderEdit->setText(folderDialog.FileName);
        });
    if (recordButton)
        connect(recordButton, &QPushButton::clicked, this, [this] {
            if (seam_.execute(recordDialog)) {
                recordEdit->setText(recordDialog.FileName);
                // An output name is proposed when the box is blank, so a name the user has already
                // given is kept. completeBaseName drops just the last suffix: a.b.at2 gives
                // a.b-matched.txt in the record's own folder.
                if (outEdit->text().trimmed().isEmpty()) {
                    const QFileInfo source(recordDialog.FileName);
                    outEdit->setText(source.dir().filePath(source.completeBaseName() + QStringLiteral("-matched.txt")));
                }
            }
        });
    if (outButton)
        connect(outButton, &QPushButton::clicked, this, [this] {
            outDialog.FileName = outEdit->text();
            if (platform::executeSave(seam_, outDialog))
                outEdit->setText(outDialog.FileName);
        });
    // Puts the dialog in its empty state, with both follow-up buttons disabled until records are
    // made.
    clearMade();
}

void MadeRecordsDialog::createControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* inputs = new QGridLayout;
    int row = 0;
    // Captures row by reference, so each label goes on the row being filled at the time of the
    // call.
    const auto label = [&](const QString& text, int column) { inputs->addWidget(new QLabel(text, this), row, column); };
    const auto edit = [this](const QString& text, const QString& tip = {}) {
        auto* line = new QLineEdit(text, this);
        line->setToolTip(tip);
        return line;
    };

    label(tr("设计反应谱："), 0);
    designEdit = edit({});
    inputs->addWidget(designEdit, row, 1, 1, 3);
    label(tr("阻尼比："), 4);
    dampingEdit = edit(QStringLiteral("0.05"), tr("拟合的反应谱的阻尼比"));
    inputs->addWidget(dampingEdit, row, 5);
    ++row;
    // Both branches create stepEdit, with different meanings: here it is a required time step with
    // a default, below an optional one that may stay blank.
    if (kind_ == Kind::Artificial) {
        label(tr("条数："), 0);
        countBox = new QSpinBox(this);
        // The lower limit also matters to make(), which takes the first made record without
        // testing for an empty set.
        countBox->setRange(1, 1000);
        countBox->setValue(2);
        inputs->addWidget(countBox, row, 1);
        label(tr("持时 (s)："), 2);
        durationEdit = edit(QStringLiteral("40"));
        inputs->addWidget(durationEdit, row, 3);
        label(tr("时间间隔 (s)："), 4);
        stepEdit = edit(QStringLiteral("0.01"));
        inputs->addWidget(stepEdit, row, 5);
        ++row;
        label(tr("包络 (s)："), 0);
        envelopeEdit = edit({}, tr("上升段,平稳段,衰减段 (s)，如 4,20,16；空为持时的 10%、50%、40%"));
        envelopeEdit->setPlaceholderText(tr("上升,平稳,衰减"));
        inputs->addWidget(envelopeEdit, row, 1);
        label(tr("随机种子："), 2);
        seedEdit = edit(QStringLiteral("1"), tr("同一种子生成同样的记录"));
        inputs->addWidget(seedEdit, row, 3);
        ++row;
        label(tr("输出文件夹："), 0);
        folderEdit = edit({});
        inputs->addWidget(folderEdit, row, 1, 1, 4);
        folderButton = new QPushButton(tr("选择…"), this);
        inputs->addWidget(folderButton, row, 5);
    } else {
        label(tr("原记录："), 0);
        recordEdit = edit({});
        inputs->addWidget(recordEdit, row, 1, 1, 4);
        recordButton = new QPushButton(tr("选择…"), this);
        inputs->addWidget(recordButton, row, 5);
        ++row;
        label(tr("记录单位："), 0);
        unitBox = new QComboBox(this);
        // The empty item data is what make() recognises as no unit chosen. The other items carry
        // the unit name as data, which make() turns back into a unit.
        unitBox->addItem(tr("（文件注明）"), QString());
        for (const std::string& unit : analysis::recordUnitNames())
            unitBox->addItem(fromUtf8(unit), fromUtf8(unit));
        unitBox->setToolTip(tr("文件未注明单位时（每行一个数、时间-数值）的加速度单位；AT2 文件以 g 为单位"));
        inputs->addWidget(unitBox, row, 1);
        label(tr("时间间隔 (s)："), 2);
        stepEdit = edit({}, tr("文件未注明时间间隔时（每行一个数）"));
        inputs->addWidget(stepEdit, row, 3);
        label(tr("周期范围 (s)："), 4);
        rangeEdit = edit({}, tr("T1-T2，如 0.1-3；空为规范的范围（GB 50011 0.05-6 s，其余 0.05-4 s）"));
        inputs->addWidget(rangeEdit, row, 5);
        ++row;
        label(tr("输出文件："), 0);
        outEdit = edit({});
        inputs->addWidget(outEdit, row, 1, 1, 4);
        outButton = new QPushButton(tr("选择…"), this);
        inputs->addWidget(outButton, row, 5);
    }
    // The odd columns hold the input boxes, so they take the extra width while the label columns
    // keep theirs.
    inputs->setColumnStretch(1, 1);
    inputs->setColumnStretch(3, 1);
    inputs->setColumnStretch(5, 1);
    layout->addLayout(inputs);

    auto* run = new QHBoxLayout;
    // The second argument of tr() lets translators give the button's word a different translation
    // from the same word in the window title.
    makeButton = new QPushButton(kind_ == Kind::Artificial ? tr("生成") : tr("拟合", "a button: match the record"), this);
    makeButton->setDefault(true);
    run->addWidget(makeButton);
    summaryLabel = new QLabel(this);
    summaryLabel->setWordWrap(true);
    summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    run->addWidget(summaryLabel, 1);
    layout->addLayout(run);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    // The seven columns must stay in the order in which showMade() lists its cells.
    recordTable = new QTableWidget(0, 7, splitter);
    recordTable->setHorizontalHeaderLabels({tr("记录"), tr("类别"), tr("Sa/目标 最小"), tr("Sa/目标 最大"), tr("峰值 (g)"),
                                            tr("有效持时 (s)"), tr("±10% 以内")});
    recordTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recordTable->verticalHeader()->setVisible(false);
    recordTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // clearMade() and make() cast this label to FittedImage without a check, so it must be one.
    chartLabel = addChartBeside(splitter, recordTable, layout);

    auto* buttons = new QHBoxLayout;
    libraryButton = new QPushButton(tr("加入记录库…"), this);
    libraryButton->setToolTip(tr("把生成的记录作为人工波加入记录库（新建或已有）"));
    useButton = new QPushButton(tr("加入检验列表…"), this);
    useButton->setToolTip(tr("把记录组检验的列表与生成的记录写成一个列表，在记录组检验中检验"));
    auto* close = new QPushButton(tr("关闭"), this);
    // Closing rejects the dialog. It is accepted from useRecords() alone, which tells the caller
    // that savedList() holds a list.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(libraryButton);
    buttons->addStretch();
    buttons->addWidget(useButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Each kind passes its own name, so the two do not share one placement.
    keepPlacement(*this, kind_ == Kind::Artificial ? QStringLiteral("artificial") : QStringLiteral("match"),
                  QSize(1100, 680));
}

void MadeRecordsDialog::clearMade()
{
    // The records and their paths are cleared together because they are matched by index. Files
    // already written stay on disk.
    made_.clear();
    madePaths_.clear();
    chart_ = QImage();
    recordTable->setRowCount(0);
    static_cast<FittedImage*>(chartLabel)->setImage(QImage());
    summaryLabel->clear();
    useButton->setEnabled(false);
    libraryButton->setEnabled(false);
}

void MadeRecordsDialog::make()
{
    // Clearing comes before any input is read, so each early return below leaves no earlier result
    // on show or open to use.
    clearMade();
    const std::optional<double> damping = numberIn(seam_, dampingEdit, tr("阻尼比"));
    if (!damping)
        return;
    response::DesignSpectrum design;
    try {
        // The damping ratio is part of the target, so it has to be read first. The same ratio, as
        // design.damping, is used for the records' spectra, which keeps the curves comparable.
        design = response::parseDesignSpectrum(toUtf8(designEdit->text().trimmed()), *damping);
    } catch (const platform::AppError& error) {
        seam_.showMessage(tr("设计反应谱：") + fromUtf8(error.what()));
        return;
    }
    // One period grid serves the target and the records' spectra, so index k means the same period
    // in each curve.
    std::vector<double> periods = chartPeriods(design);
    std::vector<std::vector<double>> before;
    std::vector<std::vector<double>> spectra;
    if (kind_ == Kind::Artificial) {
        studies::ArtificialAsked asked;
        asked.target = design;
        const std::optional<double> duration = numberIn(seam_, durationEdit, tr("持时"));
        // The step is read only if the duration was, so the user gets one message at a time and
        // the single test below covers both.
        const std::optional<double> step = duration ? numberIn(seam_, stepEdit, tr("时间间隔")) : std::nullopt;
        if (!step)
            return;
        asked.duration = *duration;
        asked.timeStep = *step;
        // The starting value stands for text that does not read, so "abc" and "-3" end in the same
        // message. Zero is accepted.
        long long seed = -1;
        try {
            seed = platform::textToInt(toUtf8(seedEdit->text().trimmed()));
        } catch (const platform::AppError&) {
        }
        if (seed < 0) {
            seam_.showMessage(tr("随机种子 \"%1\" 不是 0 或正整数。").arg(seedEdit->text()));
            return;
        }
        asked.seed = static_cast<std::uint64_t>(seed);
        // Checked before the run, so the user does not wait for records that have nowhere to go.
        const QString folder = folderEdit->text().trimmed();
        if (folder.isEmpty()) {
            seam_.showMessage(tr("请选择输出文件夹。"));
            return;
        }
        try {
            // A blank box scales the envelope with the duration: 40 s gives 4 s of rise, 20 s of
            // steady shaking and 16 s of decay.
            asked.envelope = envelopeEdit->text().trimmed().isEmpty()
                                 ? studies::defaultEnvelope(asked.duration)
                                 : studies::parseEnvelope(toUtf8(envelopeEdit->text().trimmed()));
            // Refuses an unusable request here, before the run starts.
            studies::checkArtificialAsked(asked);
        } catch (const platform::AppError& error) {
            seam_.showMessage(fromUtf8(error.what()));
            return;
        }
        studies::ArtificialSet set;
        try {
            // The run computes and writes nothing to disk, which is why a cancelled run can
            // truthfully report that no file was written.
            runner_.run(tr("生成人工波"), [&](analysis::Progress& progress) {
                // Making the records takes the first nine tenths of the progress, leaving the rest
                // for their spectra.
                analysis::PartProgress making(progress, 0.0, 0.9);
                set = studies::makeArtificialFiles(asked, countBox->value(), 0, &making);
                for (const studies::MadeRecord& made : set.records)
                    spectra.push_back(spectrumOf(made.acceleration, made.timeStep, design.damping, periods));
            });
        } catch (const analysis::Cancelled&) {
            summaryLabel->setText(tr("已取消，未写入文件。"));
            return;
        } catch (const platform::AppError& error) {
            seam_.showMessage(tr("未能生成人工波：") + fromUtf8(error.what()));
            return;
        }
        const std::filesystem::path directory = platform::pathFromText(toUtf8(folder));
        std::error_code error;
        // A folder that already exists is not an error, and this overload reports through the
        // error code instead of throwing.
        std::filesystem::create_directories(directory, error);
        // names, texts and records are parallel. Adding each path in this order keeps madePaths_
        // in step with made_.
        for (std::size_t i = 0; i < set.records.size(); ++i) {
            const std::string path = platform::pathText(directory / set.names[i]);
            platform::saveFileAtomically(path, set.texts[i]);
            madePaths_.push_back(path);
        }
        // The set's own list goes beside the records but not into madePaths_, so it is never taken
        // for a record later.
        platform::saveFileAtomically(platform::pathText(directory / "artificial.txt"), set.list);
        made_ = std::move(set.records);
    } else {
        studies::MatchAsked asked;
        asked.target = design;
        const QString source = recordEdit->text().trimmed();
        const QString out = outEdit->text().trimmed();
        if (source.isEmpty() || out.isEmpty()) {
            seam_.showMessage(tr("请选择原记录与输出文件。"));
            return;
        }
        // Blank means the step is left to the file. Text that is present but does not read has
        // already been reported by numberIn, so make() just stops.
        std::optional<double> step;
        if (!stepEdit->text().trimmed().isEmpty() && !(step = numberIn(seam_, stepEdit, tr("时间间隔"))))
            return;
        // Stays unset for the first item of the box, whose data is empty.
        std::optional<analysis::RecordUnit> unit;
        if (const QString name = unitBox->currentData().toString(); !name.isEmpty())
            unit = analysis::recordUnitNamed(toUtf8(name));
        try {
            // A blank box leaves asked.range at its default.
            if (!rangeEdit->text().trimmed().isEmpty())
                asked.range = studies::parsePeriodRange(toUtf8(rangeEdit->text().trimmed()));
        } catch (const platform::AppError& error) {
            seam_.showMessage(tr("周期范围：") + fromUtf8(error.what()));
            return;
        }
        studies::MatchedFile matched;
        try {
            runner_.run(tr("拟合"), [&](analysis::Progress&) {
                matched = studies::matchRecordFile(toUtf8(source), unit, step, asked);
                const studies::MadeRecord& made = matched.record;
                spectra.push_back(spectrumOf(made.acceleration, made.timeStep, design.damping, periods));
                // The scaled source is set against the matched record at the same time step and
                // damping, so the chart shows what the matching itself changed.
                before.push_back(spectrumOf(matched.scaledSource, made.timeStep, design.damping, periods));
            });
        } catch (const analysis::Cancelled&) {
            summaryLabel->setText(tr("已取消，未写入文件。"));
            return;
        } catch (const platform::AppError& error) {
            seam_.showMessage(tr("未能拟合：") + fromUtf8(error.what()));
            return;
        }
        // Written after the run, so cancelling or failing to match leaves an existing output file
        // untouched.
        platform::saveFileAtomically(toUtf8(out), matched.text);
        madePaths_.push_back(toUtf8(out));
        made_.push_back(std::move(matched.record));
    }

    views::SetCheckChart chart;
    chart.periods = periods;
    // Where the design spectrum has no value a NaN takes its place, so the curve keeps one entry
    // for each period.
    for (const double period : periods)
        chart.design.push_back(design.sa(period).value_or(std::numeric_limits<double>::quiet_NaN()));
    // The first record's range stands for the whole set. There is one here, since the count box
    // starts at 1 and matching adds exactly one.
    chart.checkRange = made_.front().range;
    if (kind_ == Kind::Artificial) {
        chart.records = spectra;
        chart.mean.assign(periods.size(), 0.0);
        // Builds the arithmetic mean period by period: two records with 0.8 g and 1.0 g add 0.4
        // and 0.5, giving 0.9 g.
        for (const std::vector<double>& sa : spectra)
            for (std::size_t k = 0; k < sa.size(); ++k)
                chart.mean[k] += sa[k] / static_cast<double>(spectra.size());
        chart.recordsLabel = tr("各人工波");
    } else {
        // Matching reuses the set chart's curves: the mean is the matched record and the single
        // record curve is the scaled source.
        chart.records = before;
        chart.mean = spectra.front();
        chart.meanLabel = tr("拟合后");
        chart.recordsLabel = tr("原记录（缩放后）");
    }
    chart_ = views::drawSetCheckChart(chart, kChartWidth, kChartHeight);
    static_cast<FittedImage*>(chartLabel)->setImage(chart_);
    // Comes last because it enables the follow-up buttons, which need the files written and
    // madePaths_ filled.
    showMade(design);
}

void MadeRecordsDialog::showMade(const response::DesignSpectrum& design)
{
    recordTable->setRowCount(static_cast<int>(made_.size()));
    int missing = 0;
    for (std::size_t i = 0; i < made_.size(); ++i) {
        const studies::MadeRecord& made = made_[i];
        const int row = static_cast<int>(i);
        const QStringList cells{QFileInfo(fromUtf8(madePaths_[i])).fileName(),
                                kind_ == Kind::Artificial ? tr("人工") : tr("人工（拟合）"),
                                fixed(made.lowestRatio, 3),
                                fixed(made.highestRatio, 3),
                                fixed(made.peak, 6),
                                fixed(made.effectiveDuration, 2),
                                made.fits ? tr("是") : tr("否")};
        for (int column = 0; column < cells.size(); ++column)
            recordTable->setItem(row, column, new QTableWidgetItem(cells[column]));
        missing += made.fits ? 0 : 1;
    }
    const studies::MadeRecord& first = made_.front();
    // The damping goes in last with its percent sign attached, 0.05 becoming 5.0%, so no later
    // arg() scans that sign as a placeholder.
    QString summary = tr("拟合周期范围 %1–%2 s，%3 阻尼；文件已写入。")
                          .arg(fromUtf8(platform::formatFixed(first.range.first, 2)))
                          .arg(fromUtf8(platform::formatFixed(first.range.second, 2)))
                          .arg(fixed(design.damping * 100.0, 1) + QStringLiteral("%"));
    if (kind_ == Kind::Matched)
        summary += tr("原记录先乘以 %1；拟合后的位移时程与原记录（缩放后）的相关系数为 %2。")
                       .arg(fixed(first.scaleFactor, 4), fixed(first.displacementCorrelation, 3));
    // QLabel detects the tags and shows the summary as rich text.
    if (missing > 0)
        summary += tr("<br><b>%1 条记录在某些周期超出目标谱 ±10%</b>（见“±10% 以内”一列）。").arg(missing);
    summaryLabel->setText(summary);
    useButton->setEnabled(true);
    libraryButton->setEnabled(true);
}

void MadeRecordsDialog::useRecords()
{
    // The button is disabled while nothing is made, but the method is public and takes the first
    // path below.
    if (madePaths_.empty())
        return;
    // The window's records as its list reads them, their classes spelled out.
    std::vector<files::SuiteEntry> current;
    // Read from the window now, not when the dialog opened. With no list there, the new list holds
    // the made records alone.
    const QString listed = window_.listEdit->text().trimmed();
    if (!listed.isEmpty())
        current = files::readRecordList(toUtf8(listed));
    const QFileInfo first(fromUtf8(madePaths_.front()));
    // Proposes the folder of the first made file and keeps the last file name: set.txt chosen
    // elsewhere before comes back as set.txt beside the new records.
    listDialog.FileName = first.dir().filePath(listDialog.FileName.isEmpty() ? QStringLiteral("with-made.txt")
                                                                             : QFileInfo(listDialog.FileName).fileName());
    if (!platform::executeSave(seam_, listDialog))
        return;
    // Full paths keep the entries valid whichever folder the list is saved in.
    const auto absolute = [](const std::string& path) {
        std::error_code error;
        return platform::pathText(std::filesystem::absolute(platform::pathFromText(path), error));
    };
    std::string text = "# records of " + (listed.isEmpty() ? std::string("no list") : toUtf8(listed)) +
                       " and records made to fit " + toUtf8(designEdit->text().trimmed()) + "\n";
    for (const files::SuiteEntry& entry : current) {
        text += absolute(entry.path);
        if (entry.multiplier)
            text += ", " + *entry.multiplier;
        // The class follows the path and multiplier as a trailing remark, for example "/rec/a.at2,
        // 1.5  # natural". An entry that is not artificial but carries a made note is marked
        // natural explicitly, so the class it has now is stated in the new list. One with neither
        // a stated class nor a note gets no remark.
        if (entry.artificial)
            text += "  # artificial";
        else if (entry.saysNatural || !entry.madeNote.empty())
            text += "  # natural";
        text += "\n";
    }
    for (const std::string& path : madePaths_)
        text += absolute(path) + (kind_ == Kind::Artificial ? "  # artificial\n" : "  # artificial: spectrum-matched\n");
    platform::saveFileAtomically(toUtf8(listDialog.FileName), text);
    // Set once the write has returned and before accept(), so whoever sees the dialog accepted can
    // read the path.
    savedList_ = listDialog.FileName;
    accept();
}

void MadeRecordsDialog::addToLibrary()
{
    // With nothing made, the file dialog does not open. An existing library is a normal choice
    // here, since records are added to it.
    if (madePaths_.empty() || !seam_.execute(libraryDialog))
        return;
    // Starts from the window's settings and overrides two: the library just chosen, and the class,
    // because both kinds of made record count as artificial.
    studies::LibraryAdding adding = window_.libraryAdding();
    adding.libraryFile = toUtf8(libraryDialog.FileName);
    adding.artificial = true;
    studies::AddReport report;
    try {
        runner_.run(tr("加入记录库"), [&](analysis::Progress& progress) {
            // The library object lives inside the run, so it is destroyed before any message is
            // shown, also when adding is cancelled or fails.
            files::RecordLibrary library(adding.libraryFile, studies::libraryPeriods());
            // Passes the paths, not the records in memory, so what goes into the library comes
            // from the written files.
            report = studies::addToLibrary(library, madePaths_, adding, &progress);
        });
    } catch (const analysis::Cancelled&) {
        return;
    } catch (const platform::AppError& error) {
        seam_.showMessage(tr("未能加入记录库：") + fromUtf8(error.what()));
        return;
    }
    // The dialog stays open afterwards, so the same records can still be put into a check list.
    seam_.showMessage(tr("已把 %1 条记录作为人工波加入记录库 \"%2\"（%3 条未改动）。")
                          .arg(report.added)
                          .arg(libraryDialog.FileName)
                          .arg(report.unchanged));
}

} // namespace app
