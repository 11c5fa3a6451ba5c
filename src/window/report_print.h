#pragma once
// The calculation report on paper, or in a PDF through the print dialog's
// "print to file": the report's lines in a monospaced font, as many on a page
// as its height holds, the page number under them. A line wider than the page
// is broken after the last whole cell that fits (cells are 12 characters), so
// the columns of a tall building's matrices stay aligned on the lines that
// continue it.
#include <QFont>

#include <string_view>

class QPrinter;

namespace app {

struct ReportPageLayout {
    int linesPerPage = 1;     // report lines on a page, the page number's lines not counted
    int charactersPerLine = 1; // at most this many characters on a printed line
};

// The report's font on paper.
QFont reportPrintFont();

// How the report is laid out on this printer's page (its paper, orientation,
// margins and resolution as set).
ReportPageLayout reportPageLayout(QPrinter& printer);

// The pages the report takes on that layout: every line at least one printed
// line, a long one as many as its pieces.
int reportPageCount(std::string_view report, const ReportPageLayout& layout);

// Prints the report (lines ended by '\n') to the printer, the pages of its
// page range only when it has one, and returns the pages printed. Throws
// platform::AppError when the printer or its file cannot be opened.
int printReport(QPrinter& printer, std::string_view report);

} // namespace app
