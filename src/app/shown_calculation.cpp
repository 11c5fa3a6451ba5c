#include "app/shown_calculation.h"

#include "app/value_text.h"

#include <QCoreApplication>
#include <QFileInfo>


namespace app {


QString describeCalculation(const ShownCalculation& shown)
{
    const analysis::Calculation& calculation = *shown.calculation;
    return QCoreApplication::translate("ShownCalculation", "计算 #%1：模型 %2，%3 层，地震记录 %4 × %5，阻尼比 %6，时间间隔 %7 s，%8 步")
        .arg(shown.number)
        .arg(shown.model)
        .arg(calculation.model.storyCount)
        .arg(QFileInfo(QString::fromStdString(calculation.record.path)).fileName())
        .arg(shown.multiplier)
        .arg(shortText(calculation.settings.damping))
        .arg(shortText(calculation.settings.timeStep))
        .arg(calculation.settings.steps) +
           // The building as modelled, where it is not the textbook calculation.
           (calculation.settings.modal.kind == analysis::ModalDamping::Kind::PerMode
                ? QCoreApplication::translate("ShownCalculation", "，逐振型阻尼比 %1")
                      .arg(QString::fromStdString(analysis::modalDampingText(calculation.settings.modal)))
            : calculation.settings.modal.kind == analysis::ModalDamping::Kind::Rayleigh
                ? QCoreApplication::translate("ShownCalculation", "，Rayleigh 阻尼 %1")
                      .arg(QString::fromStdString(analysis::modalDampingText(calculation.settings.modal)))
                : QString()) +
           (calculation.model.pDelta() ? QCoreApplication::translate("ShownCalculation", "，计入 P-Delta") : QString());
}

} // namespace app
