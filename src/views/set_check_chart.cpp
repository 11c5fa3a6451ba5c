/*
 * Paints the record-set check into an image with a logarithmic period axis and a linear value
 * axis. The data's extent is found first, because the ticks come from it and the two mapping
 * functions take their scale from the first and last tick. Painting then goes from back to front:
 * shaded range, grid, labels, clipped curves and check periods, and last the legend. Decade and
 * value ticks and the label format are shared with the spectrum chart.
 */
#include "views/set_check_chart.h"

#include "views/spectrum_chart.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace views {

namespace {

const QColor kDesignColour(200, 0, 0);
const QColor kRecordColour(150, 150, 170);
const QColor kMeanColour(0, 0, 200);
const QColor kCheckColour(255, 236, 190);

} // namespace

// Builds the 1-2-5 series over whole decades, then drops end values while the neighbour inside
// still brackets the range. For 0.05 to 4 the decades are 0.01 to 10; trimming leaves 0.05, 0.1,
// 0.2, 0.5, 1, 2 and 5. Both arguments must be positive because decadeTicks takes their
// logarithms.
std::vector<double> periodTicks(double low, double high)
{
    // Decades alone leave a 0.05-4 s range with two labels; 1-2-5 gives it
    // seven without crowding, all of them round.
    const std::vector<double> decades = decadeTicks(low, high);
    std::vector<double> ticks;
    for (std::size_t d = 0; d < decades.size(); ++d)
        for (const double m : {1.0, 2.0, 5.0}) {
            const double tick = decades[d] * m;
            // The last decade is already at or above `high`, so its multiples by 2 and 5 would lie
            // outside the range.
            if (d + 1 == decades.size() && m > 1.0)
                break;
            ticks.push_back(tick);
        }
    // Trim to the 1-2-5 values that bracket the range.
    while (ticks.size() > 2 && ticks[1] <= low * (1 + 1e-9))
        ticks.erase(ticks.begin());
    // The second-last tick decides: with 4 as the upper end, 10 goes because 5 already covers it,
    // and 5 stays because 2 does not. Two ticks remain at least, which keeps the axis from having
    // zero length.
    while (ticks.size() > 2 && ticks[ticks.size() - 2] >= high * (1 - 1e-9))
        ticks.pop_back();
    return ticks;
}

QImage drawSetCheckChart(const SetCheckChart& chart, int width, int height)
{
    // At the smallest size, 240 by 180, the margins below still leave a plot of 150 by 94 pixels.
    QImage image(std::max(width, 240), std::max(height, 180), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QRectF plot(QPointF(70, 34), QPointF(image.width() - 20, image.height() - 52));

    // Without periods the axes are still drawn, from 0.1 to 1 s.
    double shortest = 0.1, longest = 1.0, top = 0.0;
    if (!chart.periods.empty()) {
        shortest = chart.periods.front();
        longest = chart.periods.back();
    }
    // Skipping values that are not finite matters for the axis: one infinity would make its top
    // infinite.
    auto raise = [&top](const std::vector<double>& values) {
        for (const double value : values)
            if (std::isfinite(value))
                top = std::max(top, value);
    };
    raise(chart.design);
    raise(chart.mean);
    for (const std::vector<double>& record : chart.records)
        raise(record);
    const std::vector<double> xTicks = periodTicks(shortest, longest);
    // With no positive value the axis runs to 1, so py never divides by zero.
    const std::vector<double> yTicks = roundTicks(0.0, top > 0.0 ? top : 1.0, 5);
    const double logFrom = std::log10(xTicks.front()), logTo = std::log10(xTicks.back());
    // Periods must be positive here because of the logarithm; the check range is tested for that
    // before it is shaded.
    auto px = [&](double period) {
        return plot.left() + (std::log10(period) - logFrom) / (logTo - logFrom) * plot.width();
    };
    auto py = [&](double value) {
        return plot.bottom() - (value - yTicks.front()) / (yTicks.back() - yTicks.front()) * plot.height();
    };

    // The range the code compares over, under everything else.
    if (chart.checkRange.second > chart.checkRange.first && chart.checkRange.first > 0.0)
        painter.fillRect(QRectF(QPointF(std::max(plot.left(), px(chart.checkRange.first)), plot.top()),
                                QPointF(std::min(plot.right(), px(chart.checkRange.second)), plot.bottom())),
                         kCheckColour);

    painter.setPen(QPen(QColor(215, 215, 215), 1));
    for (const double tick : xTicks)
        painter.drawLine(QPointF(px(tick), plot.top()), QPointF(px(tick), plot.bottom()));
    for (const double tick : yTicks)
        painter.drawLine(QPointF(plot.left(), py(tick)), QPointF(plot.right(), py(tick)));
    painter.setPen(Qt::black);
    for (const double tick : xTicks) {
        const QString label = QString::fromStdString(tickLabel(tick));
        painter.drawText(QPointF(px(tick) - metrics.horizontalAdvance(label) / 2.0, plot.bottom() + 16), label);
    }
    for (const double tick : yTicks) {
        const QString label = QString::fromStdString(tickLabel(tick));
        painter.drawText(QPointF(plot.left() - 6 - metrics.horizontalAdvance(label), py(tick) + 4), label);
    }
    painter.drawRect(plot);
    const QString periodTitle = QCoreApplication::translate("Charts", "T 周期 (s)");
    painter.drawText(QPointF(plot.center().x() - metrics.horizontalAdvance(periodTitle) / 2.0, plot.bottom() + 38),
                     periodTitle);
    const QString valueTitle = QStringLiteral("Sa (g)");
    painter.save();
    // Text turned by -90 degrees runs upwards from its origin, so starting half its width below
    // the centre centres it.
    painter.translate(22, plot.center().y() + metrics.horizontalAdvance(valueTitle) / 2.0);
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), valueTitle);
    painter.restore();
    painter.drawText(QPointF(plot.left(), plot.top() - 12), chart.title);

    // Set only after the labels and titles, which lie outside the plot. The extra pixel keeps
    // strokes along the frame from being cut.
    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    // A curve breaks where its value is missing, as the design spectrum is beyond the code's last period.
    auto curve = [&](const std::vector<double>& values) {
        QPainterPath path;
        bool drawing = false;
        for (std::size_t i = 0; i < chart.periods.size() && i < values.size(); ++i) {
            if (!std::isfinite(values[i])) {
                // The next finite value starts a new piece with moveTo, so the gap is not bridged;
                // a lone value between two gaps adds no line.
                drawing = false;
                continue;
            }
            const QPointF point(px(chart.periods[i]), py(values[i]));
            if (drawing)
                path.lineTo(point);
            else
                path.moveTo(point);
            drawing = true;
        }
        painter.drawPath(path);
    };
    // Later curves cover earlier ones, so the thin records go first and the mean ends on top of
    // the design spectrum.
    painter.setPen(QPen(kRecordColour, 1));
    for (const std::vector<double>& record : chart.records)
        curve(record);
    painter.setPen(QPen(kDesignColour, 2));
    curve(chart.design);
    painter.setPen(QPen(kMeanColour, 2.5));
    curve(chart.mean);
    painter.setPen(QPen(QColor(120, 80, 0), 1, Qt::DashLine));
    for (const double period : chart.checkPeriods)
        painter.drawLine(QPointF(px(period), plot.top()), QPointF(px(period), plot.bottom()));
    painter.setClipping(false);

    // The legend, top right inside the plot, where short-period plateaus leave room.
    struct Entry {
        QPen pen;
        QString label;
    };
    // These pens repeat the ones the curves were drawn with, so a change to either must be made in
    // both.
    std::vector<Entry> entries{
        {QPen(kDesignColour, 2), QCoreApplication::translate("Charts", "设计反应谱")},
        {QPen(kMeanColour, 2.5),
         chart.meanLabel.isEmpty() ? QCoreApplication::translate("Charts", "平均反应谱") : chart.meanLabel},
        {QPen(kRecordColour, 1),
         chart.recordsLabel.isEmpty() ? QCoreApplication::translate("Charts", "各记录（缩放后）") : chart.recordsLabel},
    };
    if (!chart.checkPeriods.empty())
        entries.push_back({QPen(QColor(120, 80, 0), 1, Qt::DashLine), QCoreApplication::translate("Charts", "检验周期")});
    int widest = 0;
    for (const Entry& entry : entries)
        widest = std::max(widest, metrics.horizontalAdvance(entry.label));
    // The 48 pixels hold the 24-pixel sample line, a gap of 6 before the text and 18 after it. The
    // white box starts 6 pixels further left and so ends 6 pixels inside the frame.
    const double left = plot.right() - widest - 48, lineHeight = 18;
    painter.fillRect(QRectF(left - 6, plot.top() + 6, widest + 48, lineHeight * entries.size() + 8), Qt::white);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const double y = plot.top() + 18 + lineHeight * static_cast<double>(k);
        painter.setPen(entries[k].pen);
        painter.drawLine(QPointF(left, y), QPointF(left + 24, y));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(left + 30, y + 4), entries[k].label);
    }
    return image;
}

} // namespace views
