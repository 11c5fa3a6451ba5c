#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

Canvas::Canvas(int width, int height)
    : image_(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32)
{
    image_.fill(colors::white);
    font_ = QFont(QStringLiteral("Arial"));
    font_.setPixelSize(11);
}

void Canvas::record(const std::string& operation)
{
    if (recorder_)
        recorder_->push_back(operation);
}

void Canvas::setPixel(int x, int y, QRgb color)
{
    if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height())
        reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = color;
}

void Canvas::plotPen(int x, int y)
{
    if (penWidth <= 1) {
        setPixel(x, y, penColor);
        return;
    }
    // A wide pen is a square centred on the line's pixel.
    const int from = -(penWidth / 2);
    for (int dy = from; dy < from + penWidth; ++dy)
        for (int dx = from; dx < from + penWidth; ++dx)
            setPixel(x + dx, y + dy, penColor);
}

void Canvas::moveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
    record("MoveTo(" + std::to_string(x) + "," + std::to_string(y) + ")");
}

void Canvas::lineTo(int x, int y)
{
    record("LineTo(" + std::to_string(x) + "," + std::to_string(y) + ")");
    // Bresenham from the pen position; the end point itself is not drawn.
    long x0 = penX_, y0 = penY_;
    const long dx = std::labs(x - x0), dy = -std::labs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    long error = dx + dy;
    // Far-off coordinates are clipped to a margin around the image first so
    // that a wild value cannot make the loop run for long.
    const long margin = 4L * (image_.width() + image_.height()) + 16;
    const bool farOff = std::labs(x0) > margin || std::labs(y0) > margin || std::labs(x) > margin ||
                        std::labs(y) > margin;
    if (!farOff) {
        while (x0 != x || y0 != y) {
            plotPen(static_cast<int>(x0), static_cast<int>(y0));
            const long doubled = 2 * error;
            if (doubled >= dy) {
                error += dy;
                x0 += sx;
            }
            if (doubled <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    } else {
        // Sample the segment at the image's resolution instead.
        const double length = std::hypot(double(x - penX_), double(y - penY_));
        const double steps = std::min(length, 4.0 * (image_.width() + image_.height()));
        for (int i = 0; i < static_cast<int>(steps); ++i) {
            const double t = i / steps;
            plotPen(static_cast<int>(std::lround(penX_ + t * (x - penX_))),
                    static_cast<int>(std::lround(penY_ + t * (y - penY_))));
        }
    }
    penX_ = x;
    penY_ = y;
}

void Canvas::rectangle(int x1, int y1, int x2, int y2)
{
    record("Rectangle(" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
           std::to_string(y2) + ")");
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    const int left = std::max(x1, 0), right = std::min(x2, image_.width());
    const int top = std::max(y1, 0), bottom = std::min(y2, image_.height());
    if (left >= right || top >= bottom)
        return;
    // The pen's outline lies inside the rectangle, on its outermost pixels.
    const int w = std::max(penWidth, 1);
    for (int y = top; y < bottom; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        if (y < y1 + w || y >= y2 - w) {
            std::fill(line + left, line + right, penColor);
            continue;
        }
        if (brushStyle == BrushStyle::Solid)
            std::fill(line + left, line + right, brushColor);
        for (int x = left; x < right && x < x1 + w; ++x)
            line[x] = penColor;
        for (int x = std::max(left, x2 - w); x < right; ++x)
            line[x] = penColor;
    }
}

void Canvas::ellipse(int x1, int y1, int x2, int y2)
{
    record("Ellipse(" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
           std::to_string(y2) + ")");
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const double rx = (x2 - x1) / 2.0, ry = (y2 - y1) / 2.0;
    if (rx <= 0 || ry <= 0)
        return;
    auto inside = [&](int x, int y) {
        const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    const int left = std::max(x1, 0), right = std::min(x2, image_.width());
    const int top = std::max(y1, 0), bottom = std::min(y2, image_.height());
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (edge)
                setPixel(x, y, penColor);
            else if (brushStyle == BrushStyle::Solid)
                setPixel(x, y, brushColor);
        }
}

void Canvas::textOut(int x, int y, const std::string& text)
{
    record("TextOut(" + std::to_string(x) + "," + std::to_string(y) + "," + text + ")");
    const QString qtext = QString::fromStdString(text);
    const QFontMetrics metrics(font_);
    QPainter painter(&image_);
    if (brushStyle == BrushStyle::Solid)
        painter.fillRect(x, y, metrics.horizontalAdvance(qtext), metrics.height(), QColor(brushColor));
    painter.setFont(font_);
    painter.setPen(QColor(colors::black));
    painter.drawText(x, y + metrics.ascent(), qtext);
}

int Canvas::textWidth(const std::string& text) const
{
    return QFontMetrics(font_).horizontalAdvance(QString::fromStdString(text));
}

int Canvas::textHeight(const std::string&) const
{
    return QFontMetrics(font_).height();
}

} // namespace platform
