#pragma once
// The model file: line 1 the story count, then every story's mass text, then
// every story's stiffness text, all verbatim as they stand in the table; a
// model with heights has every story's height text after them (3N + 1 lines).
#include <string>
#include <vector>

namespace files {

struct ModelTexts {
    int storyCount = 0;
    std::vector<std::string> masses;      // story 1 first
    std::vector<std::string> stiffnesses; // story 1 first
    std::vector<std::string> heights;     // story 1 first; empty: the model has none
};

// The four-story building the window starts with.
ModelTexts defaultModel();

std::vector<std::string> modelFileLines(const ModelTexts& model);

// Checks the whole file before anything is taken from it: a story count of
// 2..100 on line 1, 2N + 1 lines at least, then either only blank lines or N
// height lines (and only blank lines after those).
// Throws AppError naming the file and what is wrong.
ModelTexts parseModelFile(const std::vector<std::string>& lines, const std::string& path);

} // namespace files
