// The spectrum chart's axes: round ticks, decades, labels, and where the
// modal periods are marked.
#include "views/spectrum_chart.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <vector>

namespace {

// A data range and the ticks wanted for it. The last tick may lie beyond high, as 10 does for 9.3,
// so that the axis covers the whole range.
struct TickCase {
    double low, high;
    std::vector<double> expected;
};

class RoundTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(RoundTicks, StepIsOneTwoOrFiveTimesAPowerOfTen)
{
    const TickCase c = GetParam();
    // The 5 is a target for the number of steps, not a count of ticks: 0 to 1234 would need 246.8
    // a step, takes 500 instead and ends with four ticks.
    const std::vector<double> ticks = views::roundTicks(c.low, c.high, 5);
    // A wrong length ends the test here, before the loop uses positions in ticks to index
    // expected.
    ASSERT_EQ(ticks.size(), c.expected.size());
    // The tolerance is absolute up to 1 and relative above it, 1.5e-9 at 1500, since multiples of
    // a step such as 0.1 carry rounding errors.
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], c.expected[i], 1e-12 * std::max(1.0, std::fabs(c.expected[i]))) << i;
}

// In the last case high passes 3000 by no more than rounding noise, which must not add a tick at
// 4000.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTicks,
    ::testing::Values(TickCase{0.0, 10.0, {0, 2, 4, 6, 8, 10}}, TickCase{0.0, 9.3, {0, 2, 4, 6, 8, 10}},
                      TickCase{0.0, 1234.0, {0, 500, 1000, 1500}}, TickCase{0.0, 0.37, {0, 0.1, 0.2, 0.3, 0.4}},
                      TickCase{0.0, 0.0, {0, 0.2}}, // nothing to show still gives an axis
                      TickCase{0.0, 3000.0000000001, {0, 1000, 2000, 3000}}));

struct DecadeCase {
    double low, high;
    std::vector<double> expected;
};

class DecadeTicks : public ::testing::TestWithParam<DecadeCase> {};

TEST_P(DecadeTicks, PowersOfTenEnclosingTheRange)
{
    const DecadeCase c = GetParam();
    const std::vector<double> ticks = views::decadeTicks(c.low, c.high);
    ASSERT_EQ(ticks.size(), c.expected.size());
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_DOUBLE_EQ(ticks[i], c.expected[i]) << i;
}

// A bound that is itself a power of ten stays the end of the axis, as 0.01 and 10 do, while 12
// extends it to 100. The range 0.3 to 0.6 lies within one decade and gets both its ends.
INSTANTIATE_TEST_SUITE_P(Cases, DecadeTicks,
                         ::testing::Values(DecadeCase{0.02, 10.0, {0.01, 0.1, 1, 10}},
                                           DecadeCase{0.01, 10.0, {0.01, 0.1, 1, 10}},
                                           DecadeCase{0.05, 12.0, {0.01, 0.1, 1, 10, 100}},
                                           DecadeCase{0.3, 0.6, {0.1, 1}}));

struct LabelCase {
    double value;
    const char* expected;
};

class TickLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(TickLabel, RoundTextWithoutExponent)
{
    EXPECT_EQ(views::tickLabel(GetParam().value), GetParam().expected);
}

// In a double 3 * 0.1 is slightly more than 0.3, so the label has to round, and negative zero has
// to lose its sign.
INSTANTIATE_TEST_SUITE_P(Cases, TickLabel,
                         ::testing::Values(LabelCase{0.01, "0.01"}, LabelCase{0.1, "0.1"}, LabelCase{10.0, "10"},
                                           LabelCase{2500.0, "2500"}, LabelCase{3 * 0.1, "0.3"},
                                           LabelCase{-0.0, "0"}, LabelCase{12000.0, "12000"}));

// The mode marks sit at their period on the log axis: 1 s is two thirds of
// the way from 0.01 s to 10 s across the plot (x from 90 to width - 24).
TEST(SpectrumChart, ModalPeriodIsMarkedAtItsLogPosition)
{
    // With all ordinates equal the curve is flat, so a column with many red rows can only come
    // from a mark.
    std::vector<response::SpectrumPoint> points;
    for (double period : response::defaultPeriods())
        points.push_back({period, 1.0, 1.0, 1.0, 1.0});
    views::SpectrumChart chart;
    chart.ordinate = views::SpectrumOrdinate::Displacement;
    chart.modalPeriods = {1.0};
    const QImage image = views::drawSpectrumChart(points, chart, 760, 440);
    // 90 + 646 * 2 / 3 = 520.67, which rounds to column 521.
    const int markX = static_cast<int>(std::lround(90 + (760 - 24 - 90) * 2.0 / 3.0));
    // Counts the reddish pixels of a column in rows 40 to 379. The loose thresholds also accept
    // pixels blended with the background.
    auto redRows = [&](int x) {
        int count = 0;
        for (int y = 40; y < 440 - 60; ++y) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 150 && c.green() < 120 && c.blue() < 120;
        }
        return count;
    };
    // The mark may fall on either column or be shared by both, so their counts are added. The
    // column 20 pixels to the left shows that the red is a narrow line.
    EXPECT_GT(redRows(markX) + redRows(markX - 1), 100);
    EXPECT_EQ(redRows(markX - 20), 0);
}

TEST(SpectrumChart, OrdinateTitlesCarryUnits)
{
    // Undeclared units: what the numbers are, not a unit they may not be in.
    EXPECT_EQ(views::ordinateTitle(views::SpectrumOrdinate::PseudoAcceleration), "Sa 拟加速度 (记录单位×倍数)");
    EXPECT_EQ(views::ordinateTitle(views::SpectrumOrdinate::Displacement), "Sd 位移 (记录单位×倍数·s²)");
    // The units stand in the order acceleration, velocity, displacement, and a title takes the one
    // of its own ordinate.
    const views::SpectrumUnits declared{"g", "mm/s", "mm"};
    EXPECT_EQ(views::ordinateTitle(views::SpectrumOrdinate::PseudoAcceleration, declared), "Sa 拟加速度 (g)");
    EXPECT_EQ(views::ordinateTitle(views::SpectrumOrdinate::PseudoVelocity, declared), "Sv 拟速度 (mm/s)");
    EXPECT_EQ(views::ordinateTitle(views::SpectrumOrdinate::Displacement, declared), "Sd 位移 (mm)");
}

} // namespace

namespace {

// A title longer than the plot is high (English, undeclared units) puts its
// unit on a second line; nothing it draws runs past the image's edge.
TEST(SpectrumChart, TheValueTitleFitsBesideThePlot)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString title = QStringLiteral("Sd displacement (record unit × multiplier·s²)");
    // The limits below are derived from the measured width, so the cases stay 10 pixels on either
    // side of it whatever font the platform supplies.
    const int width = metrics.horizontalAdvance(title);
    struct Case {
        double plotHeight;
        int room;
        QStringList lines;
    };
    // The room exceeds the title's width in both cases, so the plot's height alone decides whether
    // the title is split.
    const Case cases[] = {
        {width + 10.0, width + 40, {title}},
        {width - 10.0, width + 40, {QStringLiteral("Sd displacement"), QStringLiteral("(record unit × multiplier·s²)")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(views::axisTitleLines(title, metrics, c.plotHeight, c.room), c.lines);
    // Less than the unit's own width, so a split before the bracket is not enough here, and the
    // lines still have to keep within the room.
    const int narrow = metrics.horizontalAdvance(QStringLiteral("(record unit × mult"));
    for (const QString& line : views::axisTitleLines(title, metrics, 40.0, narrow))
        EXPECT_LE(metrics.horizontalAdvance(line), narrow) << line.toStdString();
}

} // namespace
