// 文件 › 保存报告 and 打印…: the calculation report as mdof-batch writes it,
// and on paper (a PDF here) page by page.
#include "form_fixture.h"

#include "window/report_print.h"

#include <QAction>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <string>

namespace {

// The pages of a PDF as Qt writes it: one "/Type /Page" object a page.
int pdfPages(const QByteArray& pdf)
{
    return static_cast<int>(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

void printToPdf(QPrinter& printer, const QString& file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
}

std::string lines(int count, std::size_t width = 1)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(width, 'x') + '\n';
    return text;
}

class ReportTest : public FormTest {
protected:
    // The print dialog answered with a PDF file.
    void printWith(const QString& file)
    {
        seam.dialogScript = [file](QDialog& dialog) {
            printToPdf(*dynamic_cast<QPrintDialog&>(dialog).printer(), file);
            return true;
        };
        form->printReportAction->trigger();
        seam.dialogScript = nullptr;
    }
};

} // namespace

TEST_F(ReportTest, TheSavedReportIsMdofBatchsReport)
{
    calculate();
    const QString shown = form->memoLines().join(u'\n') + u'\n';
    form->Button5->click(); // the pane now lists a story's history; the report is still the report
    seam.answers.push_back(path("report.txt"));
    form->saveReportAction->trigger();
    ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();
    ASSERT_EQ(seam.shown.size(), 1u);
    EXPECT_TRUE(seam.shown[0].forSaving);
    EXPECT_EQ(seam.shown[0].DefaultExt, QStringLiteral("*.txt"));

    QProcess batch;
    batch.setWorkingDirectory(folder.path());
    batch.start(QStringLiteral(MDOF_BATCH_EXE), {"--steps", "1000", "--report", "batch.txt"});
    ASSERT_TRUE(batch.waitForFinished(60000));
    ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
    const QByteArray saved = bytes(path("report.txt"));
    EXPECT_EQ(saved, bytes(path("batch.txt")));
    EXPECT_EQ(QString::fromUtf8(saved), shown);
    EXPECT_EQ(saved.count('\n'), 1044); // 16 + 7·4 + 1000 lines
}

TEST_F(ReportTest, WithoutACalculationThereIsNoReportToSaveOrPrint)
{
    write(path("report.txt"), "kept");
    for (QAction* command : {form->saveReportAction, form->printReportAction}) {
        seam.messages.clear();
        bool asked = false;
        seam.dialogScript = [&asked](QDialog&) { return asked = true; };
        command->trigger();
        ASSERT_EQ(seam.messages.size(), 1u) << command->text().toStdString();
        EXPECT_TRUE(seam.messages[0].contains(QStringLiteral("计算"))) << seam.messages[0].toStdString();
        EXPECT_TRUE(seam.shown.empty());
        EXPECT_FALSE(asked);
    }
    // A failed calculation leaves none either, and nothing saved is touched.
    form->StringGrid1->setCell(1, 2, QStringLiteral("x"));
    form->Button2->click();
    seam.answers.push_back(path("report.txt"));
    form->saveReportAction->trigger();
    EXPECT_EQ(bytes(path("report.txt")), QByteArray("kept"));
}

TEST_F(ReportTest, TheKeysOpenAndSaveProjectsAndPrint)
{
    EXPECT_EQ(form->openProjectAction->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(form->saveProjectAction->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(form->printReportAction->shortcut(), QKeySequence(QKeySequence::Print));
    EXPECT_EQ(form->printReportAction->shortcut().toString(), QStringLiteral("Ctrl+P"));
    EXPECT_TRUE(form->N1->actions().contains(form->saveReportAction));
    EXPECT_TRUE(form->Memo2->actions().contains(form->printReportAction)) << "also in the report pane's menu";
}

TEST_F(ReportTest, ThePrintedReportHasThePagesItsLinesNeed)
{
    calculate();
    printWith(path("report.pdf"));
    ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();

    QPrinter printer(QPrinter::HighResolution);
    printToPdf(printer, path("unused.pdf"));
    const app::ReportPageLayout layout = app::reportPageLayout(printer);
    // 8-point type on the default paper: some 70 lines of 96 characters.
    EXPECT_GT(layout.linesPerPage, 50);
    EXPECT_LT(layout.linesPerPage, 100);
    EXPECT_GE(layout.charactersPerLine, 48) << "a line of the four-story report fits whole";
    const int expected = (1044 + layout.linesPerPage - 1) / layout.linesPerPage;
    EXPECT_GT(expected, 10);
    EXPECT_EQ(pdfPages(bytes(path("report.pdf"))), expected);
}

TEST_F(ReportTest, PagesBreakAfterAFullPageAndWideLinesAfterAWholeCell)
{
    QPrinter printer(QPrinter::HighResolution);
    printToPdf(printer, path("layout.pdf"));
    const app::ReportPageLayout layout = app::reportPageLayout(printer);
    ASSERT_EQ(layout.charactersPerLine % 12, 0) << "a printed line holds whole cells";
    const int full = layout.linesPerPage;
    const auto width = static_cast<std::size_t>(layout.charactersPerLine);
    // A row of a hundred stories' cells takes this many printed lines.
    const int pieces = static_cast<int>((1200 + width - 1) / width);
    const int rows = full / 2 + 1;
    const struct {
        std::string report;
        int pages;
    } cases[] = {
        {lines(full), 1},
        {lines(full + 1), 2},
        {lines(3 * full), 3},
        {"", 1},
        {lines(full, width), 1},         // as wide as the page: one printed line each
        {lines(full, width + 1), 2},     // one character more: two each
        {lines(rows, 1200), (rows * pieces + full - 1) / full},
    };
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const std::string& report = cases[c].report;
        EXPECT_EQ(app::reportPageCount(report, layout), cases[c].pages) << c;
        const QString file = path(qPrintable(QStringLiteral("case%1.pdf").arg(c)));
        printToPdf(printer, file);
        EXPECT_EQ(app::printReport(printer, report), cases[c].pages) << c;
        EXPECT_EQ(pdfPages(bytes(file)), cases[c].pages) << c;
    }

    // A page range chosen in the dialog prints those pages only.
    printToPdf(printer, path("range.pdf"));
    printer.setFromTo(2, 3);
    EXPECT_EQ(app::printReport(printer, lines(4 * full)), 2);
    EXPECT_EQ(pdfPages(bytes(path("range.pdf"))), 2);
}
