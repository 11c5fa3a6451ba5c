#include "platform/spin_edit.h"

#include <QLineEdit>

namespace platform {

SpinEdit::SpinEdit(int minimum, int maximum, int value, QWidget* parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setSingleStep(1);
    setValue(value);
    setKeyboardTracking(false);
    lineEdit()->setReadOnly(true); // no typing, pasting or cutting
}

} // namespace platform
