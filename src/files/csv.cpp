#include "files/csv.h"

#include <charconv>

namespace files {

char* writeCsvNumber(char* out, double value)
{
    if (value == 0.0)
        value = 0.0; // no "-0" in a table
    return std::to_chars(out, out + kMaxCsvNumber, value).ptr;
}

void appendCsvNumber(std::string& line, double value)
{
    char text[kMaxCsvNumber];
    line.append(text, writeCsvNumber(text, value));
}

std::string csvNumber(double value)
{
    std::string text;
    appendCsvNumber(text, value);
    return text;
}

} // namespace files
