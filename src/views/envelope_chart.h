#pragma once
// The peak-response envelopes over the height of the building: the greatest
// floor displacement and the greatest story drift against the story number,
// story 1 at the bottom and the ground at level 0, side by side.
#include "response/peaks.h"

#include <QImage>
#include <QString>

namespace views {

// A round step for an axis from 0 to `extent` with at most `maxTicks`
// intervals: 1, 2 or 5 times a power of ten. Zero or less gives 1.
double roundTickStep(double extent, int maxTicks);

// A drift-ratio limit drawn on the drift-ratio envelope, e.g. 1/550 with its
// source "GB 50011 钢筋混凝土框架（多遇）".
struct DriftLimit {
    double ratio = 0.0;
    QString label;
};

// Both envelopes in an image of the given size, and with story heights the
// drift-ratio envelope beside them, with the limit when one is given.
// `lengthUnit` is the displacement unit for the axis titles, e.g. "mm".
QImage drawEnvelopes(const response::StoryPeaks& peaks, int width, int height, const QString& lengthUnit,
                     const DriftLimit* limit = nullptr);

} // namespace views
