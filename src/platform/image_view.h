#pragma once
// A widget that shows a canvas; the views draw on the canvas, never on the widget.
#include "platform/canvas.h"

#include <QWidget>

namespace platform {

class ImageView : public QWidget {
    Q_OBJECT
public:
    ImageView(int width, int height, QWidget* parent = nullptr);
    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Canvas canvas_;
};

} // namespace platform
