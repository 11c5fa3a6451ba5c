/*
 * Puts a calculation into one line of text: its number, model, record and settings, followed by
 * what modelledBuildingText adds for special damping and P-Delta. The calculation pointer must be
 * set, as describeCalculation reads through it unchecked.
 */
#include "window/shown_calculation.h"

#include "window/value_text.h"

#include <QCoreApplication>
#include <QFileInfo>


namespace app {


QString modelledBuildingText(const analysis::Calculation& calculation)
{
    const analysis::ModalDamping& damping = calculation.settings.modal;
    const QString dampingText = QString::fromStdString(analysis::modalDampingText(damping));
    QString text;
    // Another kind of damping adds nothing, since describeCalculation already gives the damping
    // ratio. Each clause brings its own leading comma, so the result can be appended as it is,
    // even when empty.
    if (damping.kind == analysis::ModalDamping::Kind::PerMode)
        text = QCoreApplication::translate("ShownCalculation", "，逐振型阻尼比 %1").arg(dampingText);
    else if (damping.kind == analysis::ModalDamping::Kind::Rayleigh)
        text = QCoreApplication::translate("ShownCalculation", "，Rayleigh 阻尼 %1").arg(dampingText);
    if (calculation.model.pDelta())
        text += QCoreApplication::translate("ShownCalculation", "，计入 P-Delta");
    return text;
}

QString describeCalculation(const ShownCalculation& shown)
{
    const analysis::Calculation& calculation = *shown.calculation;
    // Only the record's file name is shown, without its folders.
    return QCoreApplication::translate("ShownCalculation", "计算 #%1：模型 %2，%3 层，地震记录 %4 × %5，阻尼比 %6，时间间隔 %7 s，%8 步")
        .arg(shown.number)
        .arg(shown.model)
        .arg(calculation.model.storyCount)
        .arg(QFileInfo(QString::fromStdString(calculation.record.path)).fileName())
        .arg(shown.multiplier)
        .arg(shortText(calculation.settings.damping))
        .arg(shortText(calculation.settings.timeStep))
        .arg(calculation.settings.steps) +
           modelledBuildingText(calculation);
}

} // namespace app
