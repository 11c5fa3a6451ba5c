#pragma once
// The time-history chart: a sampled series as a red polyline over a five by
// five grey grid, time labels under the plot, value labels to its left, a
// black zero line and a title, inside margins of 60, 20, 30 and 40 pixels.
#include "platform/canvas.h"

#include <span>
#include <string>

namespace views {

// samples[1..count] are drawn (slot 0 carries no sample); dt is the time
// between samples in seconds. With fewer than two samples, or a series that
// is zero throughout, the scale is undefined and only the cleared image and
// the empty frame are drawn.
void drawTimeHistory(platform::Canvas& canvas, std::span<const double> samples, int count, double dt,
                     const std::string& title);

} // namespace views
