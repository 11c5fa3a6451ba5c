#pragma once
// The CSV files the program writes. Numbers have a point as decimal
// separator in every locale and are the shortest text that reads back as the
// same double, so a spreadsheet or a script gets every bit the program
// computed; text fields are quoted as RFC 4180 asks. Every table goes through
// CsvTable, so all of them agree on both.
#include <string>
#include <string_view>

namespace files {

constexpr int kMaxCsvNumber = 32;
// Writes the number and returns the end; `out` needs kMaxCsvNumber characters.
char* writeCsvNumber(char* out, double value);
void appendCsvNumber(std::string& line, double value);
std::string csvNumber(double value);
// The field as it is, or in double quotes (inner quotes doubled) when it
// holds a comma, a quote or a line break.
void appendCsvField(std::string& line, std::string_view field);

// A table built row by row into one text: the header line, then rows whose
// fields are separated by commas, every line ending in '\n'. A number that
// is not finite (an overflow upstream) is refused naming its column and row:
// a table never holds inf or nan.
class CsvTable {
public:
    explicit CsvTable(std::string_view header);

    CsvTable& number(double value);
    CsvTable& integer(long long value);
    CsvTable& text(std::string_view field);
    // A field that is already CSV text (a number written earlier).
    CsvTable& raw(std::string_view field);
    CsvTable& empty() { return raw({}); }
    void endRow();

    const std::string& text() const { return text_; }
    std::size_t size() const { return text_.size(); }
    // The text so far, leaving the table empty: a long table is handed out in pieces.
    std::string take();

private:
    void separate();

    std::string header_;
    std::string text_;
    int column_ = 0; // of the field about to be written
    int row_ = 1;    // rows after the header, from 1
    bool rowStarted_ = false;
};

} // namespace files
