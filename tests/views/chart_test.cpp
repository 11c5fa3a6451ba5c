#include "platform/canvas.h"
#include "views/chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using platform::Canvas;
namespace colors = platform::colors;

namespace {

std::vector<double> series(std::initializer_list<double> values)
{
    std::vector<double> samples{0.0};
    samples.insert(samples.end(), values);
    return samples;
}

std::vector<std::string> draw(Canvas& canvas, const std::vector<double>& samples, int count, double dt = 0.02,
                              const std::string& title = "Ground Motion Acceleration")
{
    std::vector<std::string> operations;
    canvas.setRecorder(&operations);
    views::drawTimeHistory(canvas, samples, count, dt, title);
    canvas.setRecorder(nullptr);
    return operations;
}

bool contains(const std::vector<std::string>& operations, const std::string& operation)
{
    return std::find(operations.begin(), operations.end(), operation) != operations.end();
}

// Rows of column x with the given colour, between the frame's top and bottom.
std::vector<int> rowsOf(const Canvas& canvas, int x, QRgb color, int from, int to)
{
    std::vector<int> rows;
    for (int y = from; y <= to; ++y)
        if (canvas.pixel(x, y) == color)
            rows.push_back(y);
    return rows;
}

} // namespace

TEST(Chart, GridOfTheRecordImage)
{
    Canvas image2(435, 239);
    const auto ops = draw(image2, series({-1, 1, 0.5}), 3);
    for (int x : {129, 198, 267, 336, 405}) {
        EXPECT_TRUE(contains(ops, "MoveTo(" + std::to_string(x) + ",199)")) << x;
        EXPECT_TRUE(contains(ops, "LineTo(" + std::to_string(x) + ",20)")) << x;
    }
    EXPECT_FALSE(contains(ops, "LineTo(60,20)")); // no time line on the left edge
    for (int y : {20, 56, 92, 127, 163, 199})
        EXPECT_TRUE(contains(ops, "MoveTo(60," + std::to_string(y) + ")")) << y;
    // The grid is grey inside the plot (x = 198 at mid-height, away from the curve and labels).
    EXPECT_EQ(image2.pixel(198, 30), colors::gridGrey);
    // The zero line at 199 - 89.5 = 109.5, the half going to 110.
    EXPECT_TRUE(contains(ops, "MoveTo(60,110)"));
    EXPECT_EQ(image2.pixel(300, 110), colors::black);
    // The title's top 20 pixels above the bottom, centred with the half to even.
    const int titleWidth = image2.textWidth("Ground Motion Acceleration");
    EXPECT_TRUE(contains(ops, "TextOut(" + std::to_string(static_cast<int>(std::nearbyint(217.5 - titleWidth / 2))) +
                                  ",219,Ground Motion Acceleration)"));
    // The frame's outline is redrawn last and black.
    EXPECT_EQ(ops.back(), "Rectangle(60,20,405,199)");
    EXPECT_EQ(image2.pixel(60, 100), colors::black);
    EXPECT_EQ(image2.pixel(404, 100), colors::black);
    EXPECT_EQ(image2.pixel(0, 0), colors::black); // the image's border
    EXPECT_EQ(image2.pixel(434, 238), colors::black);
}

TEST(Chart, StoryImageLabelsAndZeroLine)
{
    Canvas image3(435, 217);
    const auto ops = draw(image3, series({-1, 1}), 2, 0.02, "Displacement");
    for (int y : {20, 51, 83, 114, 146, 177})
        EXPECT_TRUE(contains(ops, "MoveTo(60," + std::to_string(y) + ")")) << y;
    EXPECT_TRUE(contains(ops, "MoveTo(60,98)")); // 177 - 78.5 = 98.5 -> 98
    const char* labels[] = {"1.00", "0.60", "0.20", "-0.20", "-0.60", "-1.00"};
    for (const char* label : labels) {
        const auto found = std::find_if(ops.begin(), ops.end(), [&](const std::string& op) {
            return op.rfind("TextOut(", 0) == 0 && op.size() > strlen(label) &&
                   op.compare(op.size() - strlen(label) - 1, strlen(label) + 1, std::string(label) + ")") == 0 &&
                   op[op.size() - strlen(label) - 2] == ',';
        });
        EXPECT_NE(found, ops.end()) << label;
    }
    const auto title = std::find_if(ops.begin(), ops.end(), [](const std::string& op) {
        return op.find(",197,Displacement)") != std::string::npos;
    });
    EXPECT_NE(title, ops.end());
    // The curve runs from the bottom-left corner (-1 at sample 1) to the top-right.
    EXPECT_TRUE(contains(ops, "MoveTo(60,177)"));
    EXPECT_TRUE(contains(ops, "LineTo(405,20)"));
    EXPECT_FALSE(rowsOf(image3, 232, colors::red, 90, 106).empty());
}

TEST(Chart, TimeLabelsCountTheWholeRecord)
{
    Canvas image2(435, 239);
    std::vector<double> samples(1001, 0.0);
    for (int j = 1; j <= 1000; ++j)
        samples[j] = std::sin(j * 0.1);
    const auto ops = draw(image2, samples, 1000);
    for (const char* label : {"4.00", "8.00", "12.00", "16.00", "20.00"}) {
        const bool found = std::any_of(ops.begin(), ops.end(), [&](const std::string& op) {
            return op.find(",199," + std::string(label) + ")") != std::string::npos;
        });
        EXPECT_TRUE(found) << label;
    }
    // Every sample is joined in order: one MoveTo and 999 LineTo for the curve.
    const auto lines = std::count_if(ops.begin(), ops.end(), [](const std::string& op) { return op.rfind("LineTo", 0) == 0; });
    EXPECT_EQ(lines, 5 + 6 + 1 + 999);
}

TEST(Chart, OneSignedSeriesPutsZeroOnAnEdge)
{
    Canvas image2(435, 239);
    auto ops = draw(image2, series({0.5, 2, 1}), 3);
    EXPECT_TRUE(contains(ops, "MoveTo(60,199)")); // zero line on the bottom edge
    EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [](const std::string& op) { return op.find(",0.00)") != std::string::npos; }));
    ops = draw(image2, series({-0.5, -2, -1}), 3);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "MoveTo(60,20)"), 2); // grid line and zero line on the top edge
    // Tiny values still fill the plot's height.
    ops = draw(image2, series({0.001, -0.002, 0.004}), 3);
    EXPECT_TRUE(contains(ops, "LineTo(405,20)"));
}

TEST(Chart, UndefinedScalesDrawTheEmptyFrameOnly)
{
    for (const auto& [samples, count] : std::vector<std::pair<std::vector<double>, int>>{
             {series({}), 0}, {series({3}), 1}, {series({0, 0, 0}), 3}, {series({1, 2}), 50}}) {
        Canvas image3(435, 217);
        const auto ops = draw(image3, samples, count);
        if (count == 50) { // more than the series holds: drawn from what it holds
            EXPECT_GT(ops.size(), 2u);
            continue;
        }
        EXPECT_EQ(ops, (std::vector<std::string>{"Rectangle(0,0,435,217)", "Rectangle(60,20,405,177)"}));
        EXPECT_EQ(image3.pixel(200, 100), colors::white);
    }
}
