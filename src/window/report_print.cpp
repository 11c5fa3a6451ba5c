/*
 * Breaks the report's text into pieces no wider than the page, counts the pages they fill and
 * draws them one page after another. Counting and drawing walk the text with the same line
 * breaker, so the total in each foot agrees with the pages printed. The layout is measured on the
 * printer itself, so its paper, margins and resolution must be set before printReport is called.
 * Pages outside the chosen range are still walked, which keeps their numbers right, but nothing is
 * drawn for them.
 */
#include "window/report_print.h"

#include "analysis/report.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Calls piece(text) for every printed line of the report, in order.
template <typename Piece>
void forEachPrintedLine(std::string_view report, int width, Piece&& piece)
{
    if (!report.empty() && report.back() == '\n')
        report.remove_suffix(1); // the last line's end starts no line
    const auto size = static_cast<std::size_t>(width);
    for (;;) {
        const std::size_t end = report.find('\n');
        std::string_view line = report.substr(0, end);
        // The body runs once even for an empty line, so a blank line keeps its row. At width 24 a
        // line of 50 gives pieces of 24, 24 and 2, and one of 48 gives two with no empty third.
        // The width must be at least 1, or the line would never shrink; reportPageLayout keeps to
        // that.
        do {
            piece(line.substr(0, size));
            line.remove_prefix(std::min(size, line.size()));
        } while (!line.empty());
        if (end == std::string_view::npos)
            break;
        report.remove_prefix(end + 1);
    }
}

} // namespace

QFont reportPrintFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(8.0);
    return font;
}

ReportPageLayout reportPageLayout(QPrinter& printer)
{
    const QFontMetricsF metrics(reportPrintFont(), &printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    ReportPageLayout layout;
    // Two lines at the foot: a blank one and the page number.
    layout.linesPerPage = std::max(1, static_cast<int>(std::floor(page.height() / metrics.lineSpacing())) - 2);
    const int characters = std::max(1, static_cast<int>(std::floor(page.width() / metrics.horizontalAdvance(u'0'))));
    // Rounded down to whole cells: with cells of 12, room for 100 gives 100 / 12 * 12 = 96. A page
    // narrower than one cell uses the room it has.
    layout.charactersPerLine = characters >= analysis::kReportCellWidth
                                   ? characters / analysis::kReportCellWidth * analysis::kReportCellWidth
                                   : characters;
    return layout;
}

int reportPageCount(std::string_view report, const ReportPageLayout& layout)
{
    long long lines = 0;
    forEachPrintedLine(report, layout.charactersPerLine, [&](std::string_view) { ++lines; });
    // Rounded up: 61 lines at 60 a page give (61 + 59) / 60 = 2. An empty report still has one
    // blank line, so the count is at least 1.
    return static_cast<int>((lines + layout.linesPerPage - 1) / layout.linesPerPage);
}

int printReport(QPrinter& printer, std::string_view report)
{
    const ReportPageLayout layout = reportPageLayout(printer);
    const int pages = reportPageCount(report, layout);
    QPainter painter;
    if (!painter.begin(&printer))
        throw platform::AppError(
            QCoreApplication::translate("app::ReportPrint", "无法打印：打印机或输出文件 %1 无法打开。")
                .arg(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName())
                .toStdString());
    const QFont font = reportPrintFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const double lineSpacing = metrics.lineSpacing();
    // The pages the print dialog chose (all when it chose none); each keeps its number in the whole report.
    const int first = std::clamp(printer.fromPage() > 0 ? printer.fromPage() : 1, 1, pages);
    // A range past the end is cut to the report: pages 3 to 9 of 5 print 3 to 5.
    const int last = std::clamp(printer.toPage() > 0 ? printer.toPage() : pages, first, pages);
    int page = 1, row = 0;
    const auto footer = [&] {
        const QRectF foot(0.0, (layout.linesPerPage + 1) * lineSpacing, area.width(), lineSpacing);
        painter.drawText(foot, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("%1 / %2").arg(page).arg(pages));
    };
    forEachPrintedLine(report, layout.charactersPerLine, [&](std::string_view line) {
        // A page is turned only when a line needs the next one, so a report that exactly fills its
        // pages gets no blank sheet. QPainter::begin already opened the first printed page, hence
        // newPage is called only after it.
        if (row == layout.linesPerPage) {
            if (page >= first && page <= last)
                footer();
            ++page;
            row = 0;
            if (page > first && page <= last)
                printer.newPage();
        }
        if (page >= first && page <= last)
            painter.drawText(QPointF(0.0, row * lineSpacing + metrics.ascent()),
                             QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        ++row;
    });
    // No further line comes to turn the final page, so its foot is drawn here. When the range
    // ended earlier, that foot was drawn at the turn.
    if (page <= last)
        footer();
    painter.end();
    return last - first + 1;
}

} // namespace app
