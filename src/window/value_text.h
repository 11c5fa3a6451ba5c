#pragma once
// Numbers as the response windows show them in their tables, and the tables.
#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

#include <string>

namespace app {

// The engine's UTF-8 text for a widget.
inline QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// A widget's text for the engine, in UTF-8.
inline std::string toUtf8(const QString& text)
{
    return text.toStdString();
}

// Four significant digits at least, in fixed notation with the user's decimal
// separator: 0.01475 and 0.01459 stay apart, 1234.5 reads 1234.5.
QString valueText(double value);
// The shortest text that reads back as the number, with the user's decimal
// separator: the inputs as the user typed them, 0.05 rather than 0.05000.
QString shortText(double value);

// A read-only table of results with these column headers and no rows yet.
// Every column keeps its header and numbers whole (a narrow window scrolls
// the table); the last takes the width left over. Ctrl+C copies its
// selection with the headers, as a spreadsheet takes it.
QTableWidget* resultTable(const QStringList& headers, QWidget* parent);
// A cell's text, numbers to the right, words (number = false) to the left.
void setResultCell(QTableWidget* table, int row, int column, const QString& text, bool number = true);

// Held while a shown result table's cells are set: its columns fit their
// contents once, when it is let go. Fitted after every cell, a table on
// screen measured the text of every row again for each cell it was given,
// seconds for a hundred stories.
class ResultTableFill {
public:
    explicit ResultTableFill(QTableWidget* table);
    ~ResultTableFill();
    ResultTableFill(const ResultTableFill&) = delete;
    ResultTableFill& operator=(const ResultTableFill&) = delete;

private:
    QTableWidget* table_;
};

} // namespace app
