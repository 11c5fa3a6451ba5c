#include "app/model_units_dialog.h"
#include "app/window_placement.h"

#include "platform/errors.h"
#include "platform/number_text.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace app {

namespace {

const char* const kUndeclared = QT_TRANSLATE_NOOP("app::ModelUnitsDialog", "未声明（记录单位 × 倍数）");

} // namespace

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
    for (int i = 0; i < storyCount; ++i)
        heightTable->setItem(i, 0, new QTableWidgetItem(i < static_cast<int>(heights.size())
                                                            ? QString::fromStdString(heights[static_cast<std::size_t>(i)])
                                                            : QString()));
    layout->addWidget(heightTable, 1);

    auto* shortcuts = new QHBoxLayout;
    uniformHeight = new QLineEdit(this);
    uniformHeight->setPlaceholderText(tr("统一层高"));
    uniformButton = new QPushButton(tr("各层都用此层高"), this);
    clearButton = new QPushButton(tr("不用层高"), this);
    shortcuts->addWidget(uniformHeight);
    shortcuts->addWidget(uniformButton);
    shortcuts->addWidget(clearButton);
    layout->addLayout(shortcuts);
    connect(uniformButton, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < heightTable->rowCount(); ++i)
            heightTable->item(i, 0)->setText(uniformHeight->text().trimmed());
    });
    connect(clearButton, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < heightTable->rowCount(); ++i)
            heightTable->item(i, 0)->setText(QString());
    });

    problemLabel = new QLabel(this);
    problemLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    problemLabel->setWordWrap(true);
    layout->addWidget(problemLabel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ModelUnitsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(modelUnitsBox, &QComboBox::currentIndexChanged, this, &ModelUnitsDialog::showHeightUnit);
    showHeightUnit();
    keepPlacement(*this, QStringLiteral("units"), QSize(460, 560));
}

void ModelUnitsDialog::showHeightUnit()
{
    const QString unit = modelUnitsBox->currentIndex() == 0 ? tr("位移单位（记录单位 × 倍数）")
                         : modelUnitsBox->currentText() == QStringLiteral("kip-in") ? QStringLiteral("in")
                                                                                     : QStringLiteral("m");
    heightUnitLabel->setText(tr("各层层高，单位：%1（第 1 层在地面）").arg(unit));
}

analysis::Units ModelUnitsDialog::units() const
{
    analysis::Units units;
    if (const auto model = analysis::modelUnitsNamed(modelUnitsBox->currentText().toStdString()))
        units.model = *model;
    if (const auto record = analysis::recordUnitNamed(recordUnitBox->currentText().toStdString()))
        units.record = *record;
    return units;
}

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

QString ModelUnitsDialog::problem() const
{
    const analysis::Units chosen = units();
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
            value = -1.0;
        }
        if (!(value > 0.0) || !std::isfinite(value))
            return story + tr(" 的层高 '%1' 须为正数。").arg(QString::fromStdString(texts[i]));
    }
    return {};
}

void ModelUnitsDialog::accept()
{
    const QString why = problem();
    problemLabel->setText(why);
    if (why.isEmpty())
        QDialog::accept();
}

} // namespace app
