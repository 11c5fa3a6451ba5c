#pragma once
// The response-spectrum chart: one spectral quantity against the period on a
// logarithmic or linear period axis, with round tick values, axis titles with
// units and the building's modal periods marked. Drawn with QPainter on an
// image of its own rather than on the main window's canvas: the curve spans
// decades and reads better antialiased, and nothing here has to match the
// old charts pixel for pixel.
#include "response/spectrum.h"

#include <QFontMetrics>
#include <QImage>
#include <QStringList>

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace views {

enum class SpectrumOrdinate { PseudoAcceleration, PseudoVelocity, Displacement };
enum class PeriodScale { Logarithmic, Linear };

// Ticks at a round step (1, 2 or 5 times a power of ten) from the largest
// multiple of the step at or below `low` to the smallest at or above `high`,
// about `wanted` of them; the first and last are the axis ends.
std::vector<double> roundTicks(double low, double high, int wanted = 5);
// The powers of ten from the one at or below `low` to the one at or above
// `high` (both positive): the ends and labelled ticks of a log axis.
std::vector<double> decadeTicks(double low, double high);
// A tick value as it is printed: at most 6 significant digits, no exponent
// for the magnitudes of periods and spectral values ("0.01", "2500").
std::string tickLabel(double value);

// The units the spectral values are in: declared, "g", "mm/s" and "mm" (or
// "in/s", "in"); undeclared, the record's unit times the multiplier.
struct SpectrumUnits {
    std::string acceleration = "记录单位×倍数";
    std::string velocity = "记录单位×倍数/s";
    std::string length = "记录单位×倍数·s²";
};

// The value axis title with its unit, e.g. "Sa 拟加速度 (g)".
std::string ordinateTitle(SpectrumOrdinate ordinate, const SpectrumUnits& units = {});
// The value axis's title as drawn up the left edge: one line where it is no
// longer than the plot is high, else its quantity and its "(unit)" on two
// lines; a line longer than `room` pixels ends in an ellipsis.
QStringList axisTitleLines(const QString& title, const QFontMetrics& metrics, double plotHeight, int room);
double ordinateValue(const response::SpectrumPoint& point, SpectrumOrdinate ordinate);

struct SpectrumChart {
    SpectrumOrdinate ordinate = SpectrumOrdinate::PseudoAcceleration;
    PeriodScale scale = PeriodScale::Logarithmic;
    double damping = 0.0;              // for the title
    QString record;                    // the record's file name, for the title
    std::vector<double> modalPeriods;  // s, mode 1 first; marked T1, T2, ...
    // Effective-mass ratio of each mode (mode 1 first). When given, only the
    // modes that carry mass (1 % or more) and mode 1 are drawn and labelled
    // Tk; the others get a short mark at the top edge, so a hundred modes do
    // not pile up. When empty, every mode is labelled where there is room.
    std::vector<double> modalMassRatios;
    SpectrumUnits units;
    // A code's design spectrum (period, Sa in g) drawn over Sa, with its name.
    std::vector<std::pair<double, double>> design;
    QString designName;
};

// The chart of the points (ascending periods) on a white image of the given
// size. With the pseudo-acceleration, the peak absolute acceleration is drawn
// too, dashed, for comparison.
QImage drawSpectrumChart(const std::vector<response::SpectrumPoint>& points, const SpectrumChart& chart,
                         int width = 760, int height = 440);

} // namespace views
