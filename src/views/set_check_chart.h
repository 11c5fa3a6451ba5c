#pragma once
// The record-set check's chart: the design spectrum, each record's spectrum
// as scaled (thin) and the records' mean (bold), Sa in g against the period
// on a logarithmic axis, with the periods the code compares at marked. The
// eye judges "the mean follows the design spectrum at the building's periods"
// faster from this than from the table of numbers.
#include <QImage>
#include <QString>

#include <utility>
#include <vector>

namespace views {

struct SetCheckChart {
    std::vector<double> periods;              // s, ascending: where the curves are drawn
    std::vector<double> design;               // Sa (g) at `periods`; NaN where the code defines none
    std::vector<std::vector<double>> records; // each record's Sa (g) at `periods`
    std::vector<double> mean;                 // the records' mean Sa (g) at `periods`
    std::vector<double> checkPeriods;         // s: the periods the check compares at, marked
    std::pair<double, double> checkRange{0.0, 0.0}; // s: shaded when it is a range
    QString title;
    // The legend's names for the bold and the thin curves; empty: the check's
    // ("平均反应谱", "各记录（缩放后）"). The check periods are named only when marked.
    QString meanLabel, recordsLabel;
};

// The period axis's ticks: 1, 2 and 5 times the powers of ten from the one
// at or below `low` to the one at or above `high`, the ends included.
std::vector<double> periodTicks(double low, double high);

QImage drawSetCheckChart(const SetCheckChart& chart, int width = 720, int height = 440);

} // namespace views
