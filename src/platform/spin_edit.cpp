#include "platform/spin_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace platform {

SpinEdit::SpinEdit(int minimum, int maximum, int value, QWidget* parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setSingleStep(1);
    setValue(value);
    setKeyboardTracking(false);
    lineEdit()->setReadOnly(true); // no typing, pasting or cutting
    // The wheel neither steps nor takes focus: scrolling over the window must
    // not change the story count.
    setFocusPolicy(Qt::StrongFocus);
}

void SpinEdit::wheelEvent(QWheelEvent* event)
{
    event->ignore(); // left to the parent, as over any other part of the window
}

void SpinEdit::keyPressEvent(QKeyEvent* event)
{
    // Page keys would step by ten and skip story counts the table never showed.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->ignore();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

} // namespace platform
