/*
 * Lets the user enter a model's units, story heights, modal damping and P-Delta choice, and hands
 * them back as values. The constructor fills the widgets from the units and heights it is given;
 * damping and P-Delta come in afterwards through setModelChoices(). The getters read the widgets
 * at the moment of the call, so the widgets themselves hold the state, apart from the damping
 * texts kept for the kinds not on show. OK leads to accept(), which asks problem() to check the
 * input through those same getters and closes the dialog when there is nothing to report.
 */
#include "window/model_units_dialog.h"
#include "window/window_placement.h"

#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/table_clipboard.h"
#include "platform/ui_seam.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// First entry of both unit boxes, so index 0 means undeclared in each. It is marked here for
// translation and translated by tr() where it is added.
const char* const kUndeclared = QT_TRANSLATE_NOOP("app::ModelUnitsDialog", "未声明（记录单位 × 倍数）");

} // namespace

// The boxes get their entries and initial choices before their signals are connected, so no slot
// runs on a half-built dialog. The two show functions are therefore called once by hand, to bring
// the dependent widgets into line with the initial choices.
ModelUnitsDialog::ModelUnitsDialog(const analysis::Units& units, int storyCount,
                                   const std::vector<std::string>& heights, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("单位与层高"));
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    modelUnitsBox = new QComboBox(this);
    modelUnitsBox->addItem(tr(kUndeclared));
    for (const std::string& name : analysis::modelUnitsNames())
        modelUnitsBox->addItem(QString::fromStdString(name));
    recordUnitBox = new QComboBox(this);
    recordUnitBox->addItem(tr(kUndeclared));
    for (const std::string& name : analysis::recordUnitNames())
        recordUnitBox->addItem(QString::fromStdString(name));
    // With undeclared units both boxes stay on index 0, which a combo box selects by itself when
    // its first entry is added.
    if (units.declared()) {
        modelUnitsBox->setCurrentText(QString::fromStdString(analysis::unitsName(units.model)));
        recordUnitBox->setCurrentText(QString::fromStdString(analysis::unitName(units.record)));
    }
    form->addRow(tr("模型单位（质量-刚度-层高）"), modelUnitsBox);
    form->addRow(tr("地震波单位"), recordUnitBox);
    layout->addLayout(form);
    auto* rule = new QLabel(tr("t-kN-m：质量 t，刚度 kN/m，层高 m；kg-N-m：kg，N/m，m；kip-in：kip·s²/in，kip/in，in。\n"
                                           "声明两者后结果为 mm（in）、kN（kip）、kN·m（kip·in）和 g，"
                                           "地震波输入倍数只是比例系数：按记录原样计算为 1。\n"
                                           "未声明时一切结果为“记录单位 × 倍数”（GM1.TXT 以 m/s² 乘 1000 得 mm）。"),
                            this);
    rule->setWordWrap(true);
    layout->addWidget(rule);

    heightUnitLabel = new QLabel(this);
    layout->addWidget(heightUnitLabel);
    heightTable = new QTableWidget(storyCount, 1, this);
    heightTable->setHorizontalHeaderLabels({tr("层高")});
    heightTable->horizontalHeader()->setStretchLastSection(true);
    QStringList rows;
    for (int i = 1; i <= storyCount; ++i)
        rows << QStringLiteral("Story_%1").arg(i);
    heightTable->setVerticalHeaderLabels(rows);
    // Each row gets an item, blank where no height is given, because the buttons, pasteHeights()
    // and heights() use item(i, 0) directly and rely on one being there.
    for (int i = 0; i < storyCount; ++i)
        heightTable->setItem(i, 0, new QTableWidgetItem(i < static_cast<int>(heights.size())
                                                            ? QString::fromStdString(heights[static_cast<std::size_t>(i)])
                                                            : QString()));
    layout->addWidget(heightTable, 1);
    // A column of heights copied from a spreadsheet goes in from the current story.
    platform::enableTableClipboard(heightTable, std::nullopt,
                                   [this](const std::vector<QStringList>& block) { pasteHeights(block); });

    auto* shortcuts = new QHBoxLayout;
    uniformHeight = new QLineEdit(this);
    uniformHeight->setPlaceholderText(tr("统一层高"));
    uniformButton = new QPushButton(tr("各层都用此层高"), this);
    clearButton = new QPushButton(tr("不用层高"), this);
    shortcuts->addWidget(uniformHeight);
    shortcuts->addWidget(uniformButton);
    shortcuts->addWidget(clearButton);
    layout->addLayout(shortcuts);
    // The text is copied without a check; problem() judges it when OK is pressed. An empty field
    // blanks the whole column, just as the other button does.
    connect(uniformButton, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < heightTable->rowCount(); ++i)
            heightTable->item(i, 0)->setText(uniformHeight->text().trimmed());
    });
    connect(clearButton, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < heightTable->rowCount(); ++i)
            heightTable->item(i, 0)->setText(QString());
    });

    auto* modelled = new QGroupBox(tr("阻尼与重力二阶效应"), this);
    auto* modelledForm = new QFormLayout(modelled);
    dampingKindBox = new QComboBox(modelled);
    dampingKindBox->addItems({tr("各振型同一阻尼比（主窗口的阻尼比）"), tr("逐振型阻尼比"), tr("Rayleigh 阻尼")});
    dampingEdit = new QLineEdit(modelled);
    modelledForm->addRow(tr("振型阻尼"), dampingKindBox);
    modelledForm->addRow(tr("阻尼比"), dampingEdit);
    pDeltaBox = new QCheckBox(tr("计入重力二阶效应 P-Delta"), modelled);
    modelledForm->addRow(pDeltaBox);
    auto* modelledNote = new QLabel(tr("P-Delta 需声明单位与层高；重力荷载取项目给出的各层 gravity_load，未给出时取 g × 该层及以上质量。"
                                       "以上用于峰值响应、反应谱分析与记录组检验；“计算”及计算书仍用主窗口的阻尼比、不计 P-Delta。"),
                                    modelled);
    modelledNote->setWordWrap(true);
    modelledForm->addRow(modelledNote);
    layout->addWidget(modelled);
    connect(dampingKindBox, &QComboBox::currentIndexChanged, this, &ModelUnitsDialog::showDampingKind);
    showDampingKind();

    problemLabel = new QLabel(this);
    problemLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    problemLabel->setWordWrap(true);
    layout->addWidget(problemLabel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    // OK goes through this class's accept(), which may keep the dialog open. Cancel goes straight
    // to QDialog::reject, so unreadable input does not stop the user from leaving.
    connect(buttons, &QDialogButtonBox::accepted, this, &ModelUnitsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(modelUnitsBox, &QComboBox::currentIndexChanged, this, &ModelUnitsDialog::showHeightUnit);
    showHeightUnit();
    keepPlacement(*this, QStringLiteral("units"), QSize(480, 700));
}

// The checks come first and the writing last, so a refused block leaves the column as it was.
void ModelUnitsDialog::pasteHeights(const std::vector<QStringList>& block)
{
    // currentRow() is -1 when no cell is current; the paste then starts at Story_1.
    const int first = std::max(heightTable->currentRow(), 0);
    const int rows = static_cast<int>(block.size());
    int columns = 0;
    // The widest row decides the column count. An empty block counts 0 columns and is refused
    // below.
    for (const QStringList& cells : block)
        columns = std::max(columns, static_cast<int>(cells.size()));
    // The story count is the main window's: a block for more stories is refused, not cut.
    if (columns != 1 || first + rows > heightTable->rowCount()) {
        // With 5 stories and Story_3 current, first is 2 and 3 rows fit. A block of 4 rows gives 2
        // + 4 = 6 > 5 and is refused, and the message names Story_3 and the 3 rows left.
        problemLabel->setText(tr("粘贴被拒绝：层高须为一列，且不多于从 Story_%1 起的 %2 层（粘贴内容为 %3 行 %4 列）。"
                                 "层高未改动。")
                                  .arg(first + 1)
                                  .arg(heightTable->rowCount() - first)
                                  .arg(rows)
                                  .arg(columns));
        return;
    }
    if (const auto bad = platform::firstNonNumber(block, 1)) {
        problemLabel->setText(tr("粘贴被拒绝：粘贴内容第 %1 行的“%2”不是数字（应填入 Story_%3）。层高未改动。")
                                  .arg(bad->first + 1)
                                  .arg(block[static_cast<std::size_t>(bad->first)].value(0).trimmed())
                                  .arg(first + bad->first + 1));
        return;
    }
    for (int row = 0; row < rows; ++row)
        heightTable->item(first + row, 0)->setText(block[static_cast<std::size_t>(row)][0].trimmed());
    // Removes the message of an earlier refusal, which no longer applies.
    problemLabel->clear();
}

void ModelUnitsDialog::showHeightUnit()
{
    // Undeclared heights share the displacement unit, so that drift over height stays a pure
    // ratio. Names other than kip-in fall through to metres, so a new unit system with another
    // length needs its own case here.
    const QString unit = modelUnitsBox->currentIndex() == 0 ? tr("位移单位（记录单位 × 倍数）")
                         : modelUnitsBox->currentText() == QStringLiteral("kip-in") ? QStringLiteral("in")
                                                                                     : QStringLiteral("m");
    heightUnitLabel->setText(tr("各层层高，单位：%1（第 1 层在地面）").arg(unit));
}

void ModelUnitsDialog::showDampingKind()
{
    // Each kind keeps its own text: ratios per mode do not read as anchors.
    const int kind = dampingKindBox->currentIndex();
    // The old text must be stored before shownKind_ and the edit change. Going from kind 1 with
    // "0.02,0.03" to kind 2 puts that text in slot 1 and shows slot 2; going back brings it up
    // again.
    dampingTexts_[shownKind_] = dampingEdit->text();
    shownKind_ = kind;
    dampingEdit->setText(dampingTexts_[kind]);
    // Kind 0 takes the ratio from the main window, so there is nothing to type here.
    dampingEdit->setEnabled(kind != 0);
    dampingEdit->setPlaceholderText(kind == 1   ? tr("每振型一个，第 1 振型起，例如 0.02,0.03,0.05（末项用于其后各振型）")
                                    : kind == 2 ? tr("周期:阻尼比,周期:阻尼比，例如 1.2:0.05,0.2:0.05")
                                                : QString());
}

void ModelUnitsDialog::setModelChoices(const analysis::ModalDamping& damping, bool pDelta)
{
    // The kind is set before the text. A change of index runs showDampingKind(), which files the
    // present text under the old kind and replaces the edit's content; a text set earlier would
    // end up in the wrong slot.
    dampingKindBox->setCurrentIndex(damping.kind == analysis::ModalDamping::Kind::PerMode    ? 1
                                    : damping.kind == analysis::ModalDamping::Kind::Rayleigh ? 2
                                                                                             : 0);
    dampingEdit->setText(QString::fromStdString(analysis::modalDampingText(damping)));
    pDeltaBox->setChecked(pDelta);
}

// Kind 0 returns a default ModalDamping without looking at the text. The field's label goes to the
// parsers as the origin of the text.
analysis::ModalDamping ModelUnitsDialog::readDamping() const
{
    const std::string text = dampingEdit->text().trimmed().toStdString();
    const std::string origin = tr("阻尼比").toStdString();
    if (dampingKindBox->currentIndex() == 1)
        return analysis::parseModeDamping(text, origin);
    if (dampingKindBox->currentIndex() == 2)
        return analysis::parseRayleigh(text, origin);
    return {};
}

// Turns text that does not read into the default damping instead of throwing. The reason is not
// reported here, so callers should take this value after problem() has come back empty.
analysis::ModalDamping ModelUnitsDialog::modalDamping() const
{
    try {
        return readDamping();
    } catch (const platform::AppError&) {
        return {};
    }
}

bool ModelUnitsDialog::pDelta() const
{
    return pDeltaBox->isChecked();
}

// Looks both names up from the text on show. The undeclared entry is not a unit name, so its
// lookup gives nothing and the member keeps its default.
analysis::Units ModelUnitsDialog::units() const
{
    analysis::Units units;
    if (const auto model = analysis::modelUnitsNamed(modelUnitsBox->currentText().toStdString()))
        units.model = *model;
    if (const auto record = analysis::recordUnitNamed(recordUnitBox->currentText().toStdString()))
        units.record = *record;
    return units;
}

// All blank means no heights and gives an empty vector. One filled cell is enough to return every
// row, blanks included, so that problem() can name the gap: "3", "", "3" gives three texts and a
// complaint about Story_2.
std::vector<std::string> ModelUnitsDialog::heights() const
{
    std::vector<std::string> texts;
    bool any = false;
    for (int i = 0; i < heightTable->rowCount(); ++i) {
        texts.push_back(heightTable->item(i, 0)->text().trimmed().toStdString());
        any = any || !texts.back().empty();
    }
    return any ? texts : std::vector<std::string>{};
}

// Returns the first problem found, in the order units, heights, damping, P-Delta. The last check
// relies on the heights having passed by then.
QString ModelUnitsDialog::problem() const
{
    const analysis::Units chosen = units();
    // True when exactly one of the two is undeclared.
    if ((chosen.model == analysis::ModelUnits::Undeclared) != (chosen.record == analysis::RecordUnit::Undeclared))
        return tr("模型单位与地震波单位须同时声明，或都不声明。");
    const std::vector<std::string> texts = heights();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QString story = QStringLiteral("Story_%1").arg(i + 1);
        if (texts[i].empty())
            return story + tr(" 的层高为空：请给出每层的层高，或都不填。");
        double value = 0.0;
        try {
            value = platform::textToFloat(texts[i]);
        } catch (const platform::AppError&) {
            // Text that is no number becomes -1, so it gets the same message as a height that is
            // not positive.
            value = -1.0;
        }
        // Written as !(value > 0.0) so that NaN is refused too; infinity needs the separate test.
        if (!(value > 0.0) || !std::isfinite(value))
            return story + tr(" 的层高 '%1' 须为正数。").arg(QString::fromStdString(texts[i]));
    }
    try {
        // Called for its exception alone; the damping it returns is dropped.
        readDamping();
    } catch (const platform::AppError& error) {
        return platform::localisedMessage(QString::fromStdString(error.what()));
    }
    // P-Delta divides the gravity load by the story height. An empty list is refused here, and a
    // zero height was already refused above.
    if (pDeltaBox->isChecked() && (!chosen.declared() || texts.empty()))
        return tr("P-Delta 需声明单位并给出各层层高：几何刚度为重力荷载除以层高。");
    return {};
}

// An empty reason both clears the label and closes the dialog; otherwise the dialog stays open
// with the reason shown and the input intact.
void ModelUnitsDialog::accept()
{
    const QString why = problem();
    problemLabel->setText(why);
    if (why.isEmpty())
        QDialog::accept();
}

} // namespace app
