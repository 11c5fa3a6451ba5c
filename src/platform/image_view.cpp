/*
 * Paints the whole canvas unscaled on a widget fixed to the same size, so Qt need not erase the
 * background first.
 */
#include "platform/image_view.h"

#include <QPainter>

namespace platform {

ImageView::ImageView(int width, int height, QWidget* parent) : QWidget(parent), canvas_(width, height)
{
    setFixedSize(width, height);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_.image());
}

} // namespace platform
