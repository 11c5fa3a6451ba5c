#pragma once
// A pick-only drop-down list whose selection only the user's choice reports:
// clearing leaves no item chosen, adding items chooses none, and setting the
// item index from code raises no change.
#include <QComboBox>

namespace platform {

class PickList : public QComboBox {
    Q_OBJECT
public:
    explicit PickList(QWidget* parent = nullptr);
    void clearItems();
    void addPick(const QString& text);
    int itemIndex() const { return currentIndex(); }
    void setItemIndex(int index);

signals:
    void userChanged();
};

} // namespace platform
