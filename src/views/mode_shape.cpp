/*
 * Draws one mode as a stick figure, formats its numbers and steps the animation. Component arrays
 * are read from index 1. Drawing and formatting from given components need no workspace; the
 * overload for a sorted mode looks its data up there and hands it on, and the animation step
 * changes only the phase and direction kept there.
 */
#include "views/mode_shape.h"

#include "platform/number_text.h"

namespace views {

using platform::roundHalfEven;
namespace colors = platform::colors;

void drawModeShape(platform::Canvas& canvas, std::span<const double> components, int storyCount, int amplitude)
{
    canvas.rectangle(0, 0, canvas.width(), canvas.height());
    canvas.penWidth = 2;
    canvas.moveTo(90, 20);
    canvas.lineTo(90, 280); // the building's axis
    canvas.moveTo(80, 280);
    canvas.lineTo(100, 280); // the ground
    canvas.penWidth = 1;
    for (int x = 80; x <= 95; x += 5) { // the ground's hatch
        canvas.moveTo(x, 285);
        canvas.lineTo(x + 5, 280);
    }
    canvas.penColor = colors::red;
    canvas.moveTo(90, 280);
    for (int i = 1; i <= storyCount && static_cast<std::size_t>(i) < components.size(); ++i) {
        const int x = roundHalfEven(90 - amplitude * components[i]);
        const int y = roundHalfEven(280 - (260 * i) / static_cast<double>(storyCount));
        canvas.brushColor = colors::red;
        canvas.ellipse(x - 4, y - 4, x + 4, y + 4);
        canvas.lineTo(x, y);
        // The floor line runs from the axis out to the dot, so the next red segment starts from
        // this story.
        canvas.penColor = colors::blue;
        canvas.moveTo(90, y);
        canvas.lineTo(x, y);
        canvas.penColor = colors::red;
    }
    canvas.penColor = colors::black;
    canvas.brushColor = colors::white;
}

std::span<const double> modeComponents(const Workspace& workspace, int mode)
{
    return workspace.MODE_MAXNORM[workspace.MODE_ORDER[mode]];
}

ModeDisplay describeMode(const Workspace& workspace, int mode, int storyCount)
{
    // PERIOD is indexed by the sorted number itself, while the vector is reached through
    // MODE_ORDER.
    return describeMode(workspace.PERIOD[mode], modeComponents(workspace, mode), storyCount);
}

ModeDisplay describeMode(double period, std::span<const double> components, int storyCount)
{
    ModeDisplay display;
    display.period = platform::formatFixed(period, 3);
    display.frequency = platform::formatFixed(1.0 / period, 3);
    // Needs storyCount + 1 components, since index 0 is skipped.
    for (int i = 1; i <= storyCount; ++i)
        display.components.push_back(platform::formatFixed(components[i], 3));
    return display;
}

void advanceAnimation(Workspace& workspace)
{
    workspace.ANIM_PHASE += workspace.ANIM_DIR ? 5 : -5;
    // From 50 the phase goes to 55, turns, and returns to 50, which does not turn it again.
    if (workspace.ANIM_PHASE > 50)
        workspace.ANIM_DIR = !workspace.ANIM_DIR;
    if (workspace.ANIM_PHASE < -50)
        workspace.ANIM_DIR = !workspace.ANIM_DIR;
}

} // namespace views
