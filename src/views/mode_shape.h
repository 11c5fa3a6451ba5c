#pragma once
// The mode-shape figure: the building as a vertical cantilever at x = 90 from
// the ground (y = 280) to the top (y = 20), every story a red dot displaced
// by amplitude x component pixels (positive to the left), joined by a red
// line and tied to the axis by a blue floor line. Also every animation frame.
#include "platform/canvas.h"
#include "workspace/workspace.h"

#include <span>
#include <string>
#include <vector>

namespace views {

// components[1..storyCount], story 1 the lowest. Starts from and ends with a
// black pen of width 1 and a solid white brush.
void drawModeShape(platform::Canvas& canvas, std::span<const double> components, int storyCount, int amplitude);

// What the mode boxes show for sorted mode m (1-based): period and frequency
// with three decimals and the greatest-component-normalised vector.
struct ModeDisplay {
    std::string period;    // seconds
    std::string frequency; // Hz, the plain reciprocal of the period
    std::vector<std::string> components; // story 1 first
};
ModeDisplay describeMode(const Workspace& workspace, int mode, int storyCount);
// The same from a period and the components[1..storyCount] themselves.
ModeDisplay describeMode(double period, std::span<const double> components, int storyCount);

// The components of sorted mode m, as the figure reads them.
std::span<const double> modeComponents(const Workspace& workspace, int mode);

// One animation step: the amplitude moves by 5 pixels and turns beyond +-50.
void advanceAnimation(Workspace& workspace);

} // namespace views
