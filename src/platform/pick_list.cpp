/*
 * Blocks the combo box's signals during changes from code and passes user activation on as
 * userChanged.
 */
#include "platform/pick_list.h"

#include <QSignalBlocker>

namespace platform {

PickList::PickList(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int) { emit userChanged(); });
}

void PickList::clearItems()
{
    const QSignalBlocker blocker(this);
    clear();
}

void PickList::addPick(const QString& text)
{
    const QSignalBlocker blocker(this);
    const int chosen = currentIndex();
    addItem(text);
    // Qt makes the first item added to an empty box current; this puts back -1.
    setCurrentIndex(chosen);
}

void PickList::setItemIndex(int index)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

} // namespace platform
