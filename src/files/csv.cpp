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

void appendCsvField(std::string& line, std::string_view field)
{
    if (field.find_first_of(",\"\n\r") == std::string_view::npos) {
        line += field;
        return;
    }
    line += '"';
    for (const char c : field) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

CsvTable::CsvTable(std::string_view header) : text_(header)
{
    text_ += '\n';
}

void CsvTable::separate()
{
    if (rowStarted_)
        text_ += ',';
    rowStarted_ = true;
}

CsvTable& CsvTable::number(double value)
{
    separate();
    appendCsvNumber(text_, value);
    return *this;
}

CsvTable& CsvTable::integer(long long value)
{
    separate();
    char digits[24];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
}

CsvTable& CsvTable::text(std::string_view field)
{
    separate();
    appendCsvField(text_, field);
    return *this;
}

CsvTable& CsvTable::raw(std::string_view field)
{
    separate();
    text_ += field;
    return *this;
}

void CsvTable::endRow()
{
    text_ += '\n';
    rowStarted_ = false;
}

std::string CsvTable::take()
{
    std::string taken = std::move(text_);
    text_.clear();
    return taken;
}

} // namespace files
