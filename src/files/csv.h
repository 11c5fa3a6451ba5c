#pragma once
// Numbers in the CSV files the program writes: a point as decimal separator
// in every locale and the shortest text that reads back as the same double,
// so a spreadsheet or a script gets every bit the program computed.
#include <string>
#include <string_view>

namespace files {

constexpr int kMaxCsvNumber = 32;
// Writes the number and returns the end; `out` needs kMaxCsvNumber characters.
char* writeCsvNumber(char* out, double value);
void appendCsvNumber(std::string& line, double value);
std::string csvNumber(double value);

} // namespace files
