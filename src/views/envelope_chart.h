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

// Both envelopes in an image of the given size. `lengthUnit` is the
// displacement unit for the axis titles, e.g. "mm".
QImage drawEnvelopes(const response::StoryPeaks& peaks, int width, int height, const QString& lengthUnit);

} // namespace views
