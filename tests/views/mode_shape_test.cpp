/*
 * Checks the drawing of a mode shape by the two traces it leaves: the operations the canvas
 * records and the pixels of the finished image. drawShape records one drawing, and ellipses keeps
 * its dots, whose boxes give each story's deflection and height. The expected numbers put the axis
 * at x = 90, the ground at y = 280 and the top story at y = 20. The last two tests step the
 * animation, whose phase serves as the drawing's amplitude.
 */
#include "platform/canvas.h"
#include "views/mode_shape.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::Canvas;
namespace colors = platform::colors;

namespace {

std::vector<std::string> drawShape(Canvas& canvas, std::vector<double> components, int amplitude = 50)
{
    // Components count from 1, the lowest story first, so a placeholder takes index 0 and the
    // count passed on is the size less one.
    components.insert(components.begin(), 0.0);
    std::vector<std::string> operations;
    canvas.setRecorder(&operations);
    views::drawModeShape(canvas, components, static_cast<int>(components.size()) - 1, amplitude);
    // The recorder points at a local vector, so the canvas has to let go of it before the function
    // returns; a test may draw on the same canvas again.
    canvas.setRecorder(nullptr);
    return operations;
}

std::vector<std::string> ellipses(const std::vector<std::string>& operations)
{
    std::vector<std::string> found;
    // The order of drawing is kept, so dots[i] in the tests belongs to story i + 1, counted from
    // the ground.
    std::copy_if(operations.begin(), operations.end(), std::back_inserter(found),
                 [](const std::string& op) { return op.rfind("Ellipse", 0) == 0; });
    return found;
}

} // namespace

TEST(ModeShape, DotsStandAtTheRoundedDeflections)
{
    Canvas image1(180, 300);
    // Components 1, -1, 0, 0.25, 0.75, -0.25 over six stories.
    const auto ops = drawShape(image1, {1, -1, 0, 0.25, 0.75, -0.25});
    // x = 90 - 50 * component, halves going to the even number: 0.25 gives 77.5 and so 78, 0.75
    // gives 52.5 and so 52.
    const int xs[] = {40, 140, 90, 78, 52, 102};
    const auto dots = ellipses(ops);
    ASSERT_EQ(dots.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const int y = static_cast<int>(std::nearbyint(280 - 260.0 * (i + 1) / 6));
        EXPECT_EQ(dots[static_cast<std::size_t>(i)], "Ellipse(" + std::to_string(xs[i] - 4) + "," + std::to_string(y - 4) +
                                                         "," + std::to_string(xs[i] + 4) + "," + std::to_string(y + 4) + ")");
    }
    // The dot of component 1 is red around x = 40; the blue floor line runs to it from the axis.
    const int y1 = static_cast<int>(std::nearbyint(280 - 260.0 / 6));
    EXPECT_EQ(image1.pixel(40, y1), colors::red);
    EXPECT_EQ(image1.pixel(70, y1), colors::blue);
    // The axis (width 2) and the ground are black; the frame too.
    EXPECT_EQ(image1.pixel(85, 280), colors::black);
    EXPECT_EQ(image1.pixel(0, 0), colors::black);
    EXPECT_EQ(image1.pixel(179, 299), colors::black);
    // Drawing ends with a black pen of width 1 and a solid white brush.
    EXPECT_EQ(image1.penColor, colors::black);
    EXPECT_EQ(image1.penWidth, 1);
    EXPECT_EQ(image1.brushColor, colors::white);
}

TEST(ModeShape, StoryHeightsHalvesToEven)
{
    Canvas image1(180, 300);
    const auto dots = ellipses(drawShape(image1, std::vector<double>(8, 0.0)));
    // Eight stories stand 260 / 8 = 32.5 pixels apart: the first at 247.5 goes up to 248, the
    // third at 182.5 goes down to 182.
    const int ys[] = {248, 215, 182, 150, 118, 85, 52, 20};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dots[static_cast<std::size_t>(i)],
                  "Ellipse(86," + std::to_string(ys[i] - 4) + ",94," + std::to_string(ys[i] + 4) + ")");
    const auto two = ellipses(drawShape(image1, {0, 0}));
    EXPECT_EQ(two, (std::vector<std::string>{"Ellipse(86,146,94,154)", "Ellipse(86,16,94,24)"}));
}

TEST(ModeShape, AtAmplitudeZeroTheShapeLiesOnTheAxis)
{
    Canvas image1(180, 300);
    const auto dots = ellipses(drawShape(image1, {0.4, 1.0}, 0));
    EXPECT_EQ(dots, (std::vector<std::string>{"Ellipse(86,146,94,154)", "Ellipse(86,16,94,24)"}));
    EXPECT_EQ(image1.pixel(90, 100), colors::red);   // the red shape over the axis
    EXPECT_EQ(image1.pixel(89, 100), colors::black); // the axis is two pixels wide
    EXPECT_EQ(image1.pixel(91, 100), colors::white);
}

TEST(ModeShape, DotBeyondTheEdgeIsClipped)
{
    Canvas image1(180, 300);
    drawShape(image1, {0, -1.8}); // centre at x = 180, just outside
    EXPECT_EQ(image1.pixel(179, 17), colors::red);
    EXPECT_EQ(image1.pixel(177, 22), colors::red);
    // This pixel lies inside the dot's box, 176 to 184 by 16 to 24, yet is blue: the line shows
    // over the dot.
    EXPECT_EQ(image1.pixel(179, 20), colors::blue); // the floor line runs to the edge
}

TEST(ModeShape, AnimationAmplitudeSwingsBetweenPlusAndMinusFiftyFive)
{
    Workspace ws;
    std::vector<int> amplitudes;
    for (int tick = 0; tick < 44 + 12; ++tick) {
        views::advanceAnimation(ws);
        amplitudes.push_back(ws.ANIM_PHASE);
    }
    std::vector<int> expected;
    for (int a = -5; a >= -55; a -= 5)
        expected.push_back(a);
    for (int a = -50; a <= 55; a += 5)
        expected.push_back(a);
    for (int a = 50; a >= -55; a -= 5)
        expected.push_back(a);
    // The runs above hold 11 + 22 + 22 = 55 values, so this one is bounded by the 56 ticks and
    // adds a single -50.
    for (int a = -50; expected.size() < amplitudes.size(); a += 5)
        expected.push_back(a);
    EXPECT_EQ(amplitudes, expected);
    // A full cycle takes 44 ticks.
    EXPECT_EQ(amplitudes[10], -55);
    EXPECT_EQ(amplitudes[32], 55);
    EXPECT_EQ(amplitudes[54], -55);
}

TEST(ModeShape, FirstTickDrawsMinusFive)
{
    Workspace ws;
    views::advanceAnimation(ws);
    Canvas image1(180, 300);
    const auto dots = ellipses(drawShape(image1, {0.5, 1.0}, ws.ANIM_PHASE));
    EXPECT_EQ(dots[1], "Ellipse(91,16,99,24)"); // the component of 1 at x = 95
}
