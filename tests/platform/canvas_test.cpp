/*
 * Draws shapes and text on small canvases and reads single pixels back, often in pairs on either
 * side of an edge, so that a range one pixel too long or too short shows up. Colours and brush
 * style are canvas state read when a shape is drawn, so they are set before the call they affect.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Canvas, LinesStopOnePixelShortOfTheirEnd)
{
    Canvas canvas(20, 20);
    canvas.moveTo(2, 5);
    canvas.lineTo(10, 5);
    EXPECT_EQ(canvas.pixel(2, 5), colors::black);
    EXPECT_EQ(canvas.pixel(9, 5), colors::black);
    EXPECT_EQ(canvas.pixel(10, 5), colors::white);
    // The pen moves to the full end point although that pixel stays white, so a following line
    // starts there without leaving a gap.
    EXPECT_EQ(canvas.penX(), 10);
    canvas.lineTo(10, 5); // zero length draws nothing
    EXPECT_EQ(canvas.pixel(10, 5), colors::white);
}

TEST(Canvas, RectanglesCoverUpToButNotIncludingTheSecondCorner)
{
    Canvas canvas(20, 20);
    canvas.penColor = colors::red;
    canvas.brushColor = colors::blue;
    canvas.rectangle(2, 3, 8, 9);
    EXPECT_EQ(canvas.pixel(2, 3), colors::red);
    // Corners (2, 3) and (8, 9) cover x 2 to 7 and y 3 to 8, which makes (7, 8) the last outlined
    // pixel.
    EXPECT_EQ(canvas.pixel(7, 8), colors::red);
    EXPECT_EQ(canvas.pixel(8, 8), colors::white);
    EXPECT_EQ(canvas.pixel(7, 9), colors::white);
    EXPECT_EQ(canvas.pixel(4, 5), colors::blue);
    canvas.brushStyle = BrushStyle::Clear;
    canvas.penColor = colors::black;
    canvas.rectangle(10, 10, 15, 15);
    EXPECT_EQ(canvas.pixel(12, 12), colors::white); // a clear brush leaves the inside
    EXPECT_EQ(canvas.pixel(10, 12), colors::black);
}

TEST(Canvas, EllipsesFillTheirBoxAndClipAtTheEdge)
{
    Canvas canvas(20, 20);
    canvas.penColor = colors::red;
    canvas.brushColor = colors::red;
    canvas.ellipse(16, 6, 24, 14); // centred on x = 20, outside the 20-pixel width
    EXPECT_EQ(canvas.pixel(19, 10), colors::red);
    EXPECT_EQ(canvas.pixel(16, 10), colors::red);
    EXPECT_EQ(canvas.pixel(15, 10), colors::white);
    EXPECT_EQ(canvas.pixel(16, 6), colors::white); // the box's corner is outside the ellipse
}

TEST(Canvas, TextIsWrittenOverAnOpaqueBrushBox)
{
    Canvas canvas(100, 30);
    canvas.brushColor = colors::blue;
    const int width = canvas.textWidth("20.00");
    EXPECT_GT(width, 10);
    EXPECT_GT(canvas.textHeight("20.00"), 8);
    canvas.textOut(5, 5, "20.00");
    EXPECT_EQ(canvas.pixel(5, 5), colors::blue);
    // The brush box is exactly as wide as textWidth reports, so its last column is 5 + width - 1.
    EXPECT_EQ(canvas.pixel(5 + width - 1, 5), colors::blue);
    EXPECT_EQ(canvas.pixel(5 + width, 5), colors::white);
}
