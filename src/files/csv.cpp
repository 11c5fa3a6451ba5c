/*
 * Builds CSV text in memory, with numbers in the shortest form that reads back to the same double,
 * whatever the locale. A table starts from its header; each cell call places any comma first, then
 * appends its value. endRow closes the row, and take hands over the finished text.
 */
#include "files/csv.h"

#include "platform/errors.h"

#include <charconv>
#include <cmath>

namespace files {

char* writeCsvNumber(char* out, double value)
{
    if (value == 0.0)
        value = 0.0; // no "-0" in a table
    // No terminating zero is written: the returned pointer marks the end.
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
    // Quotes are added only where needed, with inner ones doubled: a"b becomes "a""b".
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

CsvTable::CsvTable(std::string_view header) : header_(header), text_(header)
{
    text_ += '\n';
}

void CsvTable::separate()
{
    // The row's first cell adds no comma and leaves column_ at 0; the second moves it to 1.
    if (rowStarted_) {
        text_ += ',';
        ++column_;
    }
    rowStarted_ = true;
}

CsvTable& CsvTable::number(double value)
{
    separate();
    if (!std::isfinite(value)) {
        // The column's name from the header: the field's position among its commas.
        std::string column;
        // With header "a,b,c" and column_ 1, this collects "b"; names must therefore hold no
        // commas.
        int field = 0;
        for (const char c : header_) {
            if (c == ',')
                ++field;
            else if (field == column_)
                column += c;
        }
        throw platform::AppError("The value of " + column + " in row " + std::to_string(row_) + " (" +
                                 (std::isnan(value) ? "not a number" : "infinite") +
                                 ") is too large for a number: the inputs scale the response beyond what "
                                 "can be computed; use a smaller multiplier or scale.");
    }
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
    // Nothing is escaped here, so the caller passes a field that is already valid CSV.
    separate();
    text_ += field;
    return *this;
}

void CsvTable::endRow()
{
    text_ += '\n';
    rowStarted_ = false;
    column_ = 0;
    ++row_;
}

std::string CsvTable::take()
{
    std::string taken = std::move(text_);
    // A moved-from string has unspecified content, so it is emptied explicitly; the header is not
    // put back.
    text_.clear();
    return taken;
}

} // namespace files
