#include "views/chart.h"

#include "platform/number_text.h"

#include <algorithm>
#include <vector>

namespace views {

using platform::roundHalfEven;
namespace colors = platform::colors;

void drawTimeHistory(platform::Canvas& canvas, std::span<const double> samples, int count, double dt,
                     const std::string& title)
{
    const int W = canvas.width();
    const int H = canvas.height();
    canvas.penColor = colors::black;
    canvas.brushColor = colors::white;
    canvas.rectangle(0, 0, W, H);
    canvas.rectangle(60, 20, W - 30, H - 40);

    // Never read past the series, whatever the caller asks for.
    count = std::min<long>(count, samples.empty() ? 0 : static_cast<long>(samples.size()) - 1);
    if (count < 2)
        return;
    const std::vector<double> Y(samples.begin(), samples.begin() + count + 1);
    double ymax = 0.0, ymin = 0.0; // the value range always contains zero
    for (int j = 1; j <= count; ++j) {
        ymax = std::max(ymax, Y[j]);
        ymin = std::min(ymin, Y[j]);
    }
    if (!(ymax > ymin))
        return;
    const double sy = (H - 60) / (ymax - ymin); // pixels per unit
    const double sx = static_cast<double>(W - 90) / (count - 1); // pixels per sample

    canvas.penColor = colors::gridGrey;
    for (int k = 1; k <= 5; ++k) {
        const std::string text = platform::formatFixed((k / 5.0) * count * dt, 2);
        const int x = roundHalfEven(k * (W - 90) / 5.0 + 60);
        canvas.moveTo(x, H - 40);
        canvas.lineTo(x, 20);
        canvas.textOut(x - canvas.textWidth(text) / 2, H - 40, text);
    }
    for (int k = 0; k <= 5; ++k) {
        const std::string text = platform::formatFixed(ymax - (k / 5.0) * (ymax - ymin), 2);
        const int y = roundHalfEven(k * (H - 60) / 5.0 + 20);
        canvas.moveTo(60, y);
        canvas.lineTo(W - 30, y);
        canvas.textOut(60 - canvas.textWidth(text) - 5, y - canvas.textHeight(text) / 2, text);
    }

    canvas.penColor = colors::black;
    const int y0 = roundHalfEven((H - 40) - (0 - ymin) * sy);
    canvas.moveTo(60, y0);
    canvas.lineTo(W - 30, y0);
    canvas.textOut(roundHalfEven(W / 2.0 - canvas.textWidth(title) / 2), H - 20, title);

    canvas.penColor = colors::red;
    canvas.brushColor = colors::red;
    for (int j = 1; j <= count; ++j) {
        const int x = roundHalfEven(60 + (j - 1) * sx);
        const int y = roundHalfEven((H - 40) - (Y[j] - ymin) * sy);
        if (j == 1)
            canvas.moveTo(x, y);
        else
            canvas.lineTo(x, y);
    }

    // The frame's outline again, over the grid, the label boxes and the curve's ends.
    canvas.brushStyle = platform::BrushStyle::Clear;
    canvas.penColor = colors::black;
    canvas.rectangle(60, 20, W - 30, H - 40);
    canvas.brushStyle = platform::BrushStyle::Solid;
}

} // namespace views
