#pragma once
// A drawing surface with the semantics the charts and the mode-shape figure
// are laid out for: integer pixel coordinates, a pen position, lines that
// stop one pixel short of their end point, rectangles and ellipses that cover
// X1..X2-1 and Y1..Y2-1, text written over an opaque brush-coloured box and
// measured on this canvas. Pen, brush and font persist between drawings.
#include <QFont>
#include <QImage>
#include <QRgb>

#include <string>
#include <vector>

namespace platform {

namespace colors {
constexpr QRgb black = qRgb(0, 0, 0);
constexpr QRgb white = qRgb(255, 255, 255);
constexpr QRgb red = qRgb(255, 0, 0);
constexpr QRgb blue = qRgb(0, 0, 255);
constexpr QRgb gridGrey = qRgb(200, 200, 200);
} // namespace colors

enum class BrushStyle { Solid, Clear };

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    const QImage& image() const { return image_; }
    QRgb pixel(int x, int y) const { return image_.pixel(x, y) | 0xff000000u; }

    QRgb penColor = colors::black;
    int penWidth = 1;
    QRgb brushColor = colors::white;
    BrushStyle brushStyle = BrushStyle::Solid;

    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void rectangle(int x1, int y1, int x2, int y2);
    void ellipse(int x1, int y1, int x2, int y2);
    void textOut(int x, int y, const std::string& text);
    int textWidth(const std::string& text) const;
    int textHeight(const std::string& text) const;

    int penX() const { return penX_; }
    int penY() const { return penY_; }

    // Tests read the drawing operations back, e.g. "TextOut(118,219,Displacement)".
    void setRecorder(std::vector<std::string>* recorder) { recorder_ = recorder; }

private:
    void plotPen(int x, int y);
    void setPixel(int x, int y, QRgb color);
    void record(const std::string& operation);

    QImage image_;
    QFont font_;
    int penX_ = 0;
    int penY_ = 0;
    std::vector<std::string>* recorder_ = nullptr;
};

} // namespace platform
