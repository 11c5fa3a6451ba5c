#include "views/envelope_chart.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace views {

double roundTickStep(double extent, int maxTicks)
{
    if (!(extent > 0.0) || maxTicks < 1)
        return 1.0;
    const double rough = extent / maxTicks;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= rough * (1.0 - 1e-12)) // a step of exactly extent/maxTicks is round enough
            return factor * power;
    return 10.0 * power;
}

namespace {

// The number under a tick: the steps are 1, 2 or 5 times a power of ten, so
// the power alone says how many decimals every tick needs.
QString tickText(double value, double step)
{
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    return QString::number(value, 'f', decimals);
}

struct Panel {
    QRectF plot;       // the area inside the axes
    double xExtent;    // value at the right edge (a whole number of ticks)
    double xStep;
    int levels;        // stories: the top level
    int levelStep;

    QPointF at(double value, double level) const
    {
        return {plot.left() + value / xExtent * plot.width(), plot.bottom() - level / levels * plot.height()};
    }
};

void drawAxes(QPainter& painter, const Panel& panel, const QString& xTitle, const QString& yTitle)
{
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(QPen(QColor(220, 220, 220), 1));
    for (int level = 0; level <= panel.levels; level += panel.levelStep)
        painter.drawLine(panel.at(0, level), panel.at(panel.xExtent, level));
    const int xTicks = static_cast<int>(std::lround(panel.xExtent / panel.xStep));
    for (int t = 0; t <= xTicks; ++t)
        painter.drawLine(panel.at(t * panel.xStep, 0), panel.at(t * panel.xStep, panel.levels));

    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(panel.plot.bottomLeft(), panel.plot.bottomRight());
    painter.drawLine(panel.plot.bottomLeft(), panel.plot.topLeft());
    for (int t = 0; t <= xTicks; ++t) {
        const QPointF p = panel.at(t * panel.xStep, 0);
        painter.drawLine(p, p + QPointF(0, 4));
        const QString text = tickText(t * panel.xStep, panel.xStep);
        painter.drawText(QPointF(p.x() - metrics.horizontalAdvance(text) / 2.0, p.y() + 6 + metrics.ascent()), text);
    }
    for (int level = 0; level <= panel.levels; level += panel.levelStep) {
        const QPointF p = panel.at(0, level);
        painter.drawLine(p, p - QPointF(4, 0));
        const QString text = QString::number(level);
        painter.drawText(QPointF(p.x() - 7 - metrics.horizontalAdvance(text), p.y() + metrics.ascent() / 2.0 - 1),
                         text);
    }
    painter.drawText(QPointF(panel.plot.center().x() - metrics.horizontalAdvance(xTitle) / 2.0,
                             panel.plot.bottom() + 12 + 2 * metrics.height()),
                     xTitle);
    painter.save();
    painter.translate(panel.plot.left() - 36, panel.plot.center().y() + metrics.horizontalAdvance(yTitle) / 2.0);
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), yTitle);
    painter.restore();
}

Panel panelFor(const QRectF& area, double largest, int levels)
{
    Panel panel;
    panel.plot = area.adjusted(58, 14, -16, -50);
    panel.xStep = roundTickStep(largest, 5);
    panel.xExtent = std::max(1, static_cast<int>(std::ceil(largest / panel.xStep * (1.0 - 1e-12)))) * panel.xStep;
    panel.levels = levels;
    panel.levelStep = std::max(1, static_cast<int>(roundTickStep(levels, 10)));
    return panel;
}

} // namespace

namespace {

// A story's value as a step line: the value belongs to the height between two floors.
void drawSteps(QPainter& painter, const Panel& panel, const std::vector<double>& values, int N, const QColor& colour)
{
    QPainterPath steps(panel.at(values[1], 0));
    for (int i = 1; i <= N; ++i) {
        if (i > 1)
            steps.lineTo(panel.at(values[i], i - 1));
        steps.lineTo(panel.at(values[i], i));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 2));
    painter.drawPath(steps);
}

} // namespace

QImage drawEnvelopes(const response::StoryPeaks& peaks, int width, int height, const QString& lengthUnit,
                     const DriftLimit* limit)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);

    const int N = peaks.storyCount;
    if (N < 1)
        return image;
    std::vector<double> displacement(N + 1, 0.0), drift(N + 1, 0.0);
    double largestDisplacement = 0.0, largestDrift = 0.0;
    for (int i = 1; i <= N; ++i) {
        displacement[i] = std::fabs(peaks.stories[i].displacement.value);
        drift[i] = std::fabs(peaks.stories[i].drift.value);
        largestDisplacement = std::max(largestDisplacement, displacement[i]);
        largestDrift = std::max(largestDrift, drift[i]);
    }
    const QString storyTitle = QCoreApplication::translate("Charts", "楼层（0 为地面）");

    const int panels = peaks.hasHeights ? 3 : 2;
    const double panelWidth = static_cast<double>(width) / panels;

    // The displacement belongs to a floor: points at the levels, joined.
    const Panel left = panelFor(QRectF(0, 0, panelWidth, height), largestDisplacement, N);
    drawAxes(painter, left, QCoreApplication::translate("Charts", "最大位移 |u| (%1)").arg(lengthUnit), storyTitle);
    QPainterPath path(left.at(0, 0));
    for (int i = 1; i <= N; ++i)
        path.lineTo(left.at(displacement[i], i));
    painter.setPen(QPen(QColor(200, 0, 0), 2));
    painter.drawPath(path);
    painter.setBrush(QColor(200, 0, 0));
    if (N <= 40)
        for (int i = 1; i <= N; ++i)
            painter.drawEllipse(left.at(displacement[i], i), 3, 3);

    // The drift belongs to a story, the height between two floors: a step line.
    const Panel right = panelFor(QRectF(panelWidth, 0, panelWidth, height), largestDrift, N);
    painter.setBrush(Qt::NoBrush);
    drawAxes(painter, right, QCoreApplication::translate("Charts", "最大层间位移 |Δu| (%1)").arg(lengthUnit), storyTitle);
    drawSteps(painter, right, drift, N, QColor(0, 0, 200));
    if (!peaks.hasHeights)
        return image;

    // The drift ratio, the quantity the codes limit, with the limit chosen.
    std::vector<double> ratio(N + 1, 0.0);
    double largestRatio = limit ? limit->ratio : 0.0;
    for (int i = 1; i <= N; ++i) {
        ratio[i] = std::fabs(peaks.stories[i].driftRatio.value);
        largestRatio = std::max(largestRatio, ratio[i]);
    }
    const Panel third = panelFor(QRectF(2 * panelWidth, 0, panelWidth, height), largestRatio * 1.05, N);
    drawAxes(painter, third, QCoreApplication::translate("Charts", "最大层间位移角 |Δu/h|"), storyTitle);
    drawSteps(painter, third, ratio, N, QColor(0, 130, 0));
    if (limit && limit->ratio > 0.0) {
        painter.setPen(QPen(QColor(200, 0, 0), 1.5, Qt::DashLine));
        painter.drawLine(third.at(limit->ratio, 0), third.at(limit->ratio, N));
        const QFontMetrics metrics = painter.fontMetrics();
        const QString text = limit->label;
        const QPointF top = third.at(limit->ratio, N);
        const double x = std::min(top.x() + 4, third.plot.right() - metrics.horizontalAdvance(text));
        painter.setPen(QColor(200, 0, 0));
        painter.drawText(QPointF(std::max(third.plot.left() + 2, x), top.y() + metrics.ascent() + 2), text);
    }
    return image;
}

} // namespace views
