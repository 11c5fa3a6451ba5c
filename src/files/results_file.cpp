/*
 * Lays out the modal results as lines of text, without writing them anywhere: the general overload
 * asks two callbacks for the periods and components, counting modes and stories from 1, and the
 * other overload feeds it from the engine's mode shapes.
 */
#include "files/results_file.h"

#include "platform/number_text.h"

namespace files {

std::vector<std::string> resultsFileLines(int storyCount, const std::function<double(int)>& periodOf,
                                          const std::function<double(int, int)>& componentOf)
{
    auto value = [](double number) { return platform::formatFixed(number, 7) + ' '; };
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(storyCount) + 3);
    lines.emplace_back("Period");
    std::string periods;
    for (int j = 1; j <= storyCount; ++j)
        periods += value(periodOf(j));
    lines.push_back(periods);
    lines.emplace_back("Mode");
    for (int i = 1; i <= storyCount; ++i) {
        std::string story;
        for (int j = 1; j <= storyCount; ++j)
            story += value(componentOf(j, i));
        lines.push_back(story);
    }
    return lines;
}

std::vector<std::string> resultsFileLines(const analysis::ModeShapes& shapes, int storyCount)
{
    // The periods are indexed by the sorted mode j itself, the shapes through modeOrder[j]; mixing
    // the two would pair a period with another mode's shape.
    return resultsFileLines(
        storyCount, [&](int j) { return shapes.periods[j]; },
        [&](int j, int i) { return shapes.maxNormalised[shapes.modeOrder[j]][i]; });
}

} // namespace files
