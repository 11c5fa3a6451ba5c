#include "files/model_file.h"

#include "platform/errors.h"
#include "platform/message_quote.h"
#include "platform/number_text.h"
#include "analysis/inputs.h"

namespace files {

ModelTexts defaultModel()
{
    return {4, {"3", "2", "2", "1"}, {"3200", "2400", "1600", "800"}};
}

std::vector<std::string> modelFileLines(const ModelTexts& model)
{
    std::vector<std::string> lines;
    lines.reserve(2 * model.masses.size() + 1);
    lines.push_back(std::to_string(model.storyCount));
    lines.insert(lines.end(), model.masses.begin(), model.masses.end());
    lines.insert(lines.end(), model.stiffnesses.begin(), model.stiffnesses.end());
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
    // Blank lines may trail the model (an editor's last line break); anything
    // else there is another model or a wrong story count, not ours to ignore.
    for (std::size_t k = needed; k < lines.size(); ++k)
        if (lines[k].find_first_not_of(" \t") != std::string::npos)
            throw platform::AppError(file + ", line " + std::to_string(k + 1) + ": " +
                                     platform::quoteForMessage(lines[k]) + " follows the " +
                                     std::to_string(needed) + " lines of a " + std::to_string(count) +
                                     "-story model.");
    ModelTexts model;
    model.storyCount = count;
    model.masses.assign(lines.begin() + 1, lines.begin() + 1 + count);
    model.stiffnesses.assign(lines.begin() + 1 + count, lines.begin() + 1 + 2 * count);
    return model;
}

} // namespace files
