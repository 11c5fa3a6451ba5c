/*
 * Draws a response spectrum as an image and supplies the tick, label and title helpers it is built
 * from. The drawing function first finds the greatest value among the curves it will show, turns
 * the ranges into round ticks, and builds an Axis from the first and last tick of each direction;
 * grid, curves and modal periods all go through those two axes. Curves and modal lines are clipped
 * to the plot, while titles and the legend are painted with clipping off. The absolute
 * acceleration, the design spectrum and the legend belong to the pseudo-acceleration chart only.
 */
#include "views/spectrum_chart.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace views {

namespace {

// Axis ends computed from sums of steps may sit an ulp past a round value;
// this much of a step is not worth another tick.
constexpr double kTickSlack = 1e-9;

QString text(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Maps one axis from values to pixels, linearly or by log10.
struct Axis {
    double from = 0.0, to = 1.0; // values at the ends
    double pixelFrom = 0.0, pixelTo = 1.0;
    bool logarithmic = false;

    // Interpolates between the two ends, in log10 when asked: with 0.1 to 10 on pixels 90 to 490,
    // the value 1 lands at 290. The ends must differ, and on a logarithmic axis the ends and the
    // value must be positive. Values outside the ends are extrapolated, not clamped, so the caller
    // has to clip. pixelFrom may exceed pixelTo, as it does on the value axis.
    double pixel(double value) const
    {
        const double a = logarithmic ? std::log10(from) : from;
        const double b = logarithmic ? std::log10(to) : to;
        const double v = logarithmic ? std::log10(value) : value;
        return pixelFrom + (v - a) / (b - a) * (pixelTo - pixelFrom);
    }
};

} // namespace

// Picks a step of 1, 2, 5 or 10 times a power of ten and widens both ends to whole steps. For 0 to
// 0.9 with 5 wanted, the raw step 0.18 becomes 0.2 and the ticks run from 0 to 1. `wanted` is a
// target, not a limit: 0.5 to 5.5 gives a step of 1 and six intervals, 0 to 6.
std::vector<double> roundTicks(double low, double high, int wanted)
{
    double span = high - low;
    // An empty or reversed range borrows the size of `high`, or 1 when that is zero, so the
    // logarithm below gets a positive number. For 3 to 3 with 5 wanted the step is 1 and the ticks
    // are 3 and 4.
    if (!(span > 0.0))
        span = std::fabs(high) > 0.0 ? std::fabs(high) : 1.0;
    const double raw = span / std::max(wanted, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normalised = raw / magnitude;
    const double step = (normalised <= 1.0 ? 1.0 : normalised <= 2.0 ? 2.0 : normalised <= 5.0 ? 5.0 : 10.0) * magnitude;
    const long long first = static_cast<long long>(std::floor(low / step + kTickSlack));
    // The slack is subtracted here and added for the lower end, so both ends lean inwards: a
    // quotient of 3.0000000000000004 stays at 3 instead of adding a fourth step.
    long long last = static_cast<long long>(std::ceil(high / step - kTickSlack));
    // Guarantees two different ticks, which Axis::pixel needs for its division.
    if (last <= first)
        last = first + 1;
    std::vector<double> ticks;
    for (long long i = first; i <= last; ++i)
        ticks.push_back(static_cast<double>(i) * step);
    // Ticks are multiples of the step rather than a running sum, so rounding errors do not build
    // up along the axis.
    return ticks;
}

// Takes the powers of ten that enclose the range: 0.05 to 4 gives 0.01, 0.1, 1 and 10. Both
// arguments must be positive, since the logarithm of zero is not finite and cannot be converted to
// an exponent. When both are 1 the single decade is widened to 1 and 10.
std::vector<double> decadeTicks(double low, double high)
{
    const int first = static_cast<int>(std::floor(std::log10(low) + kTickSlack));
    int last = static_cast<int>(std::ceil(std::log10(high) - kTickSlack));
    if (last <= first)
        last = first + 1;
    std::vector<double> ticks;
    for (int k = first; k <= last; ++k)
        ticks.push_back(std::pow(10.0, k));
    return ticks;
}

std::string tickLabel(double value)
{
    if (value == 0.0)
        return "0"; // never "-0"
    char buffer[32];
    // Six significant digits hide the rounding left by the multiplication, so 0.30000000000000004
    // prints as 0.3, and trailing zeros are dropped.
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

namespace {

// An axis title in the window's language; the unit too when it is one of the
// undeclared labels ("记录单位×倍数"), which are words rather than symbols.
const char* const kUndeclaredUnits[] = {QT_TRANSLATE_NOOP("Charts", "记录单位×倍数"),
                                        QT_TRANSLATE_NOOP("Charts", "记录单位×倍数/s"),
                                        QT_TRANSLATE_NOOP("Charts", "记录单位×倍数·s²")};

// `title` is both the lookup key for the translation and the fallback text, and must contain %1
// for the unit. A unit that is not in the list above is inserted as it stands. The translation is
// looked up on each call, so titles follow the language in force when the chart is drawn.
std::string chartText(const char* title, const std::string& unit)
{
    QString shownUnit = text(unit);
    for (const char* undeclared : kUndeclaredUnits)
        if (unit == undeclared)
            shownUnit = QCoreApplication::translate("Charts", undeclared);
    return QCoreApplication::translate("Charts", title).arg(shownUnit).toStdString();
}

} // namespace

// Displacement leaves the switch for the last return, which also gives the function a result for a
// value outside the enumerators. ordinateValue is built the same way, and a new ordinate needs a
// case in both, or it is shown as displacement.
std::string ordinateTitle(SpectrumOrdinate ordinate, const SpectrumUnits& units)
{
    switch (ordinate) {
    case SpectrumOrdinate::PseudoAcceleration:
        return chartText(QT_TRANSLATE_NOOP("Charts", "Sa 拟加速度 (%1)"), units.acceleration);
    case SpectrumOrdinate::PseudoVelocity:
        return chartText(QT_TRANSLATE_NOOP("Charts", "Sv 拟速度 (%1)"), units.velocity);
    case SpectrumOrdinate::Displacement:
        break;
    }
    return chartText(QT_TRANSLATE_NOOP("Charts", "Sd 位移 (%1)"), units.length);
}

QStringList axisTitleLines(const QString& title, const QFontMetrics& metrics, double plotHeight, int room)
{
    QStringList lines{title};
    const qsizetype unitAt = title.lastIndexOf(QStringLiteral(" ("));
    // Splits before the last bracket and drops the space, so "Sd (mm)" becomes "Sd" and "(mm)". A
    // title without a bracket stays whole and can only be shortened. The split is decided by the
    // plot's height, the shortening by `room`, which may be larger.
    if (metrics.horizontalAdvance(title) > plotHeight && unitAt > 0)
        lines = {title.left(unitAt), title.mid(unitAt + 1)};
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, room);
    return lines;
}

double ordinateValue(const response::SpectrumPoint& point, SpectrumOrdinate ordinate)
{
    switch (ordinate) {
    case SpectrumOrdinate::PseudoAcceleration:
        return point.sa;
    case SpectrumOrdinate::PseudoVelocity:
        return point.sv;
    case SpectrumOrdinate::Displacement:
        break;
    }
    return point.sd;
}

QImage drawSpectrumChart(const std::vector<response::SpectrumPoint>& points, const SpectrumChart& chart, int width,
                         int height)
{
    // At the smallest size, 200 by 150, the plot still has 86 by 38 pixels, so neither axis
    // collapses.
    QImage image(std::max(width, 200), std::max(height, 150), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font);

    const bool withAbsolute = chart.ordinate == SpectrumOrdinate::PseudoAcceleration;
    // With two curves the legend takes a line of its own above the plot, where
    // it covers neither the curves nor the period labels.
    const QRectF plot(QPointF(90, withAbsolute ? 56 : 36), QPointF(image.width() - 24, image.height() - 56));

    double shortest = 1.0, longest = 10.0, top = 0.0;
    // The first and last points are taken as the range, so the points must be in ascending order
    // of period.
    if (!points.empty()) {
        shortest = points.front().period;
        longest = points.back().period;
    }
    // The greatest value has to cover each curve drawn further down, or the clip would cut off its
    // peak.
    for (const response::SpectrumPoint& point : points) {
        top = std::max(top, ordinateValue(point, chart.ordinate));
        if (withAbsolute)
            top = std::max(top, point.absoluteAcceleration);
    }
    const bool withDesign = withAbsolute && !chart.design.empty();
    if (withDesign)
        for (const auto& [period, sa] : chart.design)
            top = std::max(top, sa);
    // A linear axis starts at 0 whatever the shortest period is; a logarithmic one cannot, and
    // starts at the decade at or below it.
    const bool logarithmic = chart.scale == PeriodScale::Logarithmic;
    const std::vector<double> periodTicks =
        logarithmic ? decadeTicks(shortest, longest) : roundTicks(0.0, longest, 5);
    const std::vector<double> valueTicks = roundTicks(0.0, top > 0.0 ? top : 1.0, 5);
    const Axis x{periodTicks.front(), periodTicks.back(), plot.left(), plot.right(), logarithmic};
    // The bottom edge is given first because pixel rows count downwards while values grow upwards.
    const Axis y{valueTicks.front(), valueTicks.back(), plot.bottom(), plot.top(), false};

    // Grid and tick labels.
    painter.setPen(QPen(QColor(215, 215, 215), 1));
    for (double tick : periodTicks)
        painter.drawLine(QPointF(x.pixel(tick), plot.top()), QPointF(x.pixel(tick), plot.bottom()));
    for (double tick : valueTicks)
        painter.drawLine(QPointF(plot.left(), y.pixel(tick)), QPointF(plot.right(), y.pixel(tick)));
    if (logarithmic) {
        // Unlabelled 2..9 lines inside each decade, so the log scale reads at a glance.
        painter.setPen(QPen(QColor(238, 238, 238), 1));
        for (std::size_t d = 0; d + 1 < periodTicks.size(); ++d)
            for (int m = 2; m <= 9; ++m) {
                const double px = x.pixel(periodTicks[d] * m);
                painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
            }
    }
    painter.setPen(Qt::black);
    for (double tick : periodTicks) {
        const QString label = text(tickLabel(tick));
        painter.drawText(QPointF(x.pixel(tick) - metrics.horizontalAdvance(label) / 2.0, plot.bottom() + 16), label);
    }
    for (double tick : valueTicks) {
        const QString label = text(tickLabel(tick));
        painter.drawText(QPointF(plot.left() - 6 - metrics.horizontalAdvance(label), y.pixel(tick) + 4), label);
    }
    painter.drawRect(plot);

    // Axis titles and the chart's title.
    const QString periodTitle = QCoreApplication::translate("Charts", "周期 T (s)");
    painter.drawText(QPointF(plot.center().x() - metrics.horizontalAdvance(periodTitle) / 2.0, plot.bottom() + 38),
                     periodTitle);
    // The value axis's title along the left edge; one longer than the plot is
    // high (a long unit, in English) takes a second line for its unit, and
    // what still does not fit ends in an ellipsis rather than off the image.
    const QStringList titleLines = axisTitleLines(text(ordinateTitle(chart.ordinate, chart.units)), metrics,
                                                  plot.height(), std::max(20, image.height() - 8));
    for (qsizetype line = 0; line < titleLines.size(); ++line) {
        const QString& shown = titleLines[line];
        // The turned text runs upwards from this point, so the limits keep both its ends 4 pixels
        // inside the image. The lines were shortened to the image height less 8, which keeps the
        // lower limit from passing the upper one. This `top` is a pixel position and hides the
        // data maximum of the same name.
        const double top = std::clamp(plot.center().y() + metrics.horizontalAdvance(shown) / 2.0, 4.0 + metrics.horizontalAdvance(shown),
                                      image.height() - 4.0);
        painter.save();
        painter.translate(titleLines.size() == 1 ? 22.0 : 16.0 + 16.0 * static_cast<double>(line), top);
        painter.rotate(-90);
        painter.drawText(QPointF(0, 0), shown);
        painter.restore();
    }
    char damping[32];
    std::snprintf(damping, sizeof damping, "%.4g", chart.damping * 100.0);
    QString title = QCoreApplication::translate("Charts", "反应谱  阻尼比 %1%").arg(QString::fromLatin1(damping));
    if (!chart.record.isEmpty())
        title += QCoreApplication::translate("Charts", "  地震记录 ") + chart.record;
    painter.drawText(QPointF(plot.left(), withAbsolute ? 20 : plot.top() - 12), title);

    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    // The modal periods, under the curve.
    painter.setPen(QPen(QColor(200, 0, 0), 1, Qt::DashLine));
    // Close periods would print their labels over each other: each label
    // takes the first row down from the top where it clears the ones before.
    constexpr std::size_t kLabelRows = 3;
    // Modes whose mass ratio is below 0.01 get a 6-pixel mark at the top edge instead of a full
    // line.
    constexpr double kMassThreshold = 0.01;
    std::vector<double> rowEnds; // pixel extent of the labels placed in each row
    std::vector<double> rowStarts;
    for (std::size_t k = 0; k < chart.modalPeriods.size(); ++k) {
        const double px = x.pixel(chart.modalPeriods[k]);
        // The first mode, and modes without a ratio of their own, count as carrying mass. With
        // ratios 0.8, 0.005 and 0.1, the first and third get full lines labelled T1 and T3: the
        // numbers follow the mode, not the lines drawn.
        const bool carriesMass = k == 0 || k >= chart.modalMassRatios.size() ||
                                 chart.modalMassRatios[k] >= kMassThreshold;
        if (!carriesMass && !chart.modalMassRatios.empty()) {
            painter.setPen(QPen(QColor(200, 0, 0), 1));
            painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.top() + 6));
            continue;
        }
        painter.setPen(QPen(QColor(200, 0, 0), 1, Qt::DashLine));
        painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        const QString label = QStringLiteral("T%1").arg(k + 1);
        const double start = px + 3, end = start + metrics.horizontalAdvance(label) + 3;
        std::size_t row = 0;
        // Each row remembers one extent from its leftmost to its rightmost label, so a gap inside
        // it counts as taken. With labels 16 pixels wide, lines at 100 and 110 give extents 103 to
        // 122 and 113 to 132, which overlap, so the second goes to row 1; a third line at 125
        // starts at 128 and fits row 0 again.
        while (row < rowEnds.size() && !(start >= rowEnds[row] || end <= rowStarts[row]))
            ++row;
        // Tested before a row is added, so there are never more than three.
        if (row == kLabelRows)
            continue; // no room left: the line stands unlabelled
        if (row == rowEnds.size()) {
            rowEnds.push_back(end);
            rowStarts.push_back(start);
        } else {
            rowEnds[row] = std::max(rowEnds[row], end);
            rowStarts[row] = std::min(rowStarts[row], start);
        }
        painter.setPen(QColor(200, 0, 0));
        painter.drawText(QPointF(start, plot.top() + 14 + 14 * static_cast<double>(row)), label);
    }
    // `value` picks the quantity from a point, so the ordinate and the absolute acceleration share
    // one path builder.
    auto curve = [&](auto value) {
        QPainterPath path;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPointF p(x.pixel(points[i].period), y.pixel(value(points[i])));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.drawPath(path);
    };
    painter.setPen(QPen(QColor(0, 0, 200), 2));
    curve([&](const response::SpectrumPoint& p) { return ordinateValue(p, chart.ordinate); });
    if (withAbsolute) {
        // Over Sa, which it follows closely at moderate damping.
        painter.setPen(QPen(QColor(0, 150, 0), 1.2, Qt::DashLine));
        curve([](const response::SpectrumPoint& p) { return p.absoluteAcceleration; });
    }
    if (withDesign) {
        QPainterPath path;
        for (std::size_t i = 0; i < chart.design.size(); ++i) {
            // The design spectrum has its own periods, independent of the points; what falls
            // beyond the axis is clipped.
            const QPointF p(x.pixel(chart.design[i].first), y.pixel(chart.design[i].second));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.setPen(QPen(QColor(230, 120, 0), 2.5));
        painter.drawPath(path);
    }
    painter.setClipping(false);
    // Legend on its own line above the plot: Sa and the absolute acceleration
    // right-aligned, the design spectrum's name at the left in what is left.
    const QString first = QStringLiteral("Sa = ω²·Sd");
    const QString second = QCoreApplication::translate("Charts", "峰值绝对加速度 |ẍ + a_g|");
    // Laid out from the right edge leftwards: each text has 28 pixels before it for its 22-pixel
    // sample line and a gap of 6, with 16 more between the two entries.
    const double secondX = plot.right() - metrics.horizontalAdvance(second);
    const double firstX = secondX - 28 - 16 - metrics.horizontalAdvance(first);
    if (withDesign) {
        painter.setPen(QPen(QColor(230, 120, 0), 2.5));
        const double baseline = plot.top() - 10;
        painter.drawLine(QPointF(plot.left(), baseline - 4), QPointF(plot.left() + 22, baseline - 4));
        painter.setPen(Qt::black);
        // The name may reach to 16 pixels before the sample line of the first curve. On a narrow
        // image this can be negative, hence the floor of zero for the shortened text.
        const double room = (withAbsolute ? firstX - 28 - 16 : plot.right()) - (plot.left() + 28);
        const QString name = QCoreApplication::translate("Charts", "设计谱 ") + chart.designName;
        painter.drawText(QPointF(plot.left() + 28, baseline),
                         metrics.elidedText(name, Qt::ElideRight, static_cast<int>(std::max(0.0, room))));
    }

    if (withAbsolute) {
        const double baseline = plot.top() - 10;
        painter.setPen(QPen(QColor(0, 0, 200), 2));
        painter.drawLine(QPointF(firstX - 28, baseline - 4), QPointF(firstX - 6, baseline - 4));
        painter.setPen(QPen(QColor(0, 150, 0), 1.2, Qt::DashLine));
        painter.drawLine(QPointF(secondX - 28, baseline - 4), QPointF(secondX - 6, baseline - 4));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(firstX, baseline), first);
        painter.drawText(QPointF(secondX, baseline), second);
    }
    return image;
}

} // namespace views
