#include "files/model_file.h"

#include "platform/errors.h"
#include "platform/message_quote.h"
#include "platform/number_text.h"
#include "analysis/inputs.h"

#include <algorithm>

namespace files {

ModelTexts defaultModel()
{
    return {4, {"3", "2", "2", "1"}, {"3200", "2400", "1600", "800"}};
}

std::vector<std::string> modelFileLines(const ModelTexts& model)
{
    std::vector<std::string> lines;
    lines.reserve(3 * model.masses.size() + 1);
    lines.push_back(std::to_string(model.storyCount));
    lines.insert(lines.end(), model.masses.begin(), model.masses.end());
    lines.insert(lines.end(), model.stiffnesses.begin(), model.stiffnesses.end());
    lines.insert(lines.end(), model.heights.begin(), model.heights.end());
    return lines;
}

ModelTexts parseModelFile(const std::vector<std::string>& lines, const std::string& path)
{
    const std::string file = "Model file \"" + path + "\"";
    if (lines.empty())
        throw platform::AppError(file + " is empty: line 1 should hold the story count.");
    int count = 0;
    try {
        count = platform::textToInt(lines[0]);
    } catch (const platform::AppError& error) {
        throw platform::AppError(file + ", line 1: " + error.what());
    }
    if (count < 2 || count > analysis::kMaxModelStories)
        throw platform::AppError(file + ", line 1: the story count " + std::to_string(count) +
                                 " lies outside 2.." + std::to_string(analysis::kMaxModelStories) + ".");
    const std::size_t needed = 2 * static_cast<std::size_t>(count) + 1;
    if (lines.size() < needed)
        throw platform::AppError(file + " has " + std::to_string(lines.size()) + " lines; a " +
                                 std::to_string(count) + "-story model needs " + std::to_string(needed) +
                                 " (line " + std::to_string(lines.size() + 1) + " is missing).");
    // Blank lines may trail the model (an editor's last line break). Anything
    // else there is the stories' heights, N lines, or another model or a wrong
    // story count, not ours to ignore.
    const auto blank = [&](std::size_t k) { return lines[k].find_first_not_of(" \t") == std::string::npos; };
    std::size_t end = needed;
    if (lines.size() > needed && !blank(needed)) {
        end = needed + static_cast<std::size_t>(count);
        for (std::size_t k = needed; k < std::min(end, lines.size()); ++k)
            if (blank(k))
                throw platform::AppError(file + ", line " + std::to_string(k + 1) + ": the height of story " +
                                         std::to_string(k - needed + 1) + " is blank; a model with heights has " +
                                         std::to_string(end) + " lines (" + std::to_string(count) + " heights).");
        if (lines.size() < end)
            throw platform::AppError(file + " has " + std::to_string(lines.size()) + " lines; a " +
                                     std::to_string(count) + "-story model with heights needs " +
                                     std::to_string(end) + " (line " + std::to_string(lines.size() + 1) +
                                     " is missing).");
    }
    for (std::size_t k = end; k < lines.size(); ++k)
        if (!blank(k))
            throw platform::AppError(file + ", line " + std::to_string(k + 1) + ": " +
                                     platform::quoteForMessage(lines[k]) + " follows the " + std::to_string(end) +
                                     " lines of a " + std::to_string(count) + "-story model" +
                                     (end > needed ? " with heights." : "."));
    ModelTexts model;
    model.storyCount = count;
    model.masses.assign(lines.begin() + 1, lines.begin() + 1 + count);
    model.stiffnesses.assign(lines.begin() + 1 + count, lines.begin() + 1 + 2 * count);
    if (end > needed)
        model.heights.assign(lines.begin() + 1 + 2 * count, lines.begin() + 1 + 3 * count);
    return model;
}

} // namespace files
