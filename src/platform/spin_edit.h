#pragma once
// A spin edit whose value changes only through its buttons, the Up and Down
// keys or code, one step at a time; a write clamps to the range and notifies
// synchronously, and writing the value already shown notifies nothing.
#include <QSpinBox>

namespace platform {

class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    SpinEdit(int minimum, int maximum, int value, QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace platform
