// Tables and the clipboard as a spreadsheet user meets them: a block of
// masses and stiffnesses pasted into the story table, heights into 单位与层高,
// and every result table copied out with its header row.
#include "form_fixture.h"

#include "window/model_units_dialog.h"
#include "window/peaks_window.h"
#include "window/spectrum_window.h"
#include "platform/table_clipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

namespace {

// Rows of "mass<TAB>stiffness" with CRLF line breaks, as a spreadsheet on Windows copies them.
QString storyBlock(int rows, int from = 1)
{
    QString text;
    for (int i = from; i < from + rows; ++i)
        text += QStringLiteral("%1\t%2\r\n").arg(1.5 + i).arg(1000 * i);
    return text;
}

QStringList copiedLines()
{
    return QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
}

class ClipboardTest : public FormTest {
protected:
    // Ctrl+V on the story table with the cell (column, row) current, in its open editor as a user has it.
    void pasteAt(int column, int row, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        form->StringGrid1->setFocus();
        form->StringGrid1->setCurrentIndex(form->StringGrid1->model()->index(row, column));
        QWidget* editor = form->StringGrid1->indexWidget(form->StringGrid1->currentIndex());
        ASSERT_NE(editor, nullptr) << "the current cell's editor is open";
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    }
    QStringList table() const
    {
        QStringList cells;
        for (int row = 0; row <= 101; ++row)
            cells << form->StringGrid1->cell(1, row) + u'|' + form->StringGrid1->cell(2, row);
        return cells;
    }
};

} // namespace

TEST_F(ClipboardTest, ABlockFromASpreadsheetFillsTheStoriesAndRaisesTheirCount)
{
    pasteAt(1, 1, storyBlock(30));
    EXPECT_TRUE(seam.messages.empty()) << seam.messages.front().toStdString();
    EXPECT_EQ(form->SpinEdit1->value(), 30);
    EXPECT_EQ(ws.NSTORY, 30);
    EXPECT_EQ(form->StringGrid2->rowCount(), 31);
    EXPECT_EQ(form->StringGrid1->cell(0, 30), QStringLiteral("Story_30"));
    for (int i : {1, 17, 30}) {
        EXPECT_EQ(form->StringGrid1->cell(1, i), QString::number(1.5 + i)) << i;
        EXPECT_EQ(form->StringGrid1->cell(2, i), QString::number(1000 * i)) << i;
    }
    calculate(); // the pasted model is one Calculate reads
    // Looking at it: MDOF_SCREENSHOTS=folder keeps the window after the paste, and its 文件 menu.
    if (const QByteArray shots = qgetenv("MDOF_SCREENSHOTS"); !shots.isEmpty()) {
        form->grab().save(QString::fromLocal8Bit(shots) + "/pasted.png");
        form->N1->popup(form->mapToGlobal(QPoint(0, 0)));
        form->N1->grab().save(QString::fromLocal8Bit(shots) + "/file_menu.png");
        form->N1->hide();
    }

    // A column into Stiff from story 3 leaves the masses and the stories above as they were.
    pasteAt(2, 3, QStringLiteral("7\n8\n"));
    EXPECT_EQ(form->StringGrid1->cell(2, 3), QStringLiteral("7"));
    EXPECT_EQ(form->StringGrid1->cell(2, 4), QStringLiteral("8"));
    EXPECT_EQ(form->StringGrid1->cell(2, 5), QStringLiteral("5000"));
    EXPECT_EQ(form->StringGrid1->cell(1, 3), QString::number(4.5));
    EXPECT_EQ(form->SpinEdit1->value(), 30);

    // The same keys on the table itself, its editor closed.
    form->StringGrid1->commitEdit();
    QApplication::clipboard()->setText(QStringLiteral("9"));
    QTest::keyClick(form->StringGrid1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->StringGrid1->cell(2, 3), QStringLiteral("9"));
}

TEST_F(ClipboardTest, AHundredAndFiftyRowsStopAtAHundredStories)
{
    pasteAt(1, 1, storyBlock(150));
    EXPECT_EQ(form->SpinEdit1->value(), 100);
    EXPECT_EQ(ws.NSTORY, 100);
    EXPECT_EQ(form->StringGrid1->cell(2, 100), QStringLiteral("100000"));
    EXPECT_TRUE(form->StringGrid1->cell(2, 101).isEmpty()) << "nothing is kept beyond the last story";
    ASSERT_EQ(seam.messages.size(), 1u);
    EXPECT_TRUE(seam.messages[0].contains(QStringLiteral("100"))) << seam.messages[0].toStdString();
    EXPECT_TRUE(seam.messages[0].contains(QStringLiteral("50"))) << "the rows left out are said";
}

TEST_F(ClipboardTest, ABlockThatDoesNotFitOrHoldsTextIsRefusedWhole)
{
    calculate();
    const QStringList before = table();
    const struct {
        int column, row;
        QString text;
        QStringList named; // what the message names
    } cases[] = {
        {1, 1, storyBlock(16) + QStringLiteral("3\t24OO\r\n") + storyBlock(13, 18),
         {QStringLiteral("第 17 行第 2 列"), QStringLiteral("“24OO”"), QStringLiteral("Story_17"), QStringLiteral("Stiff")}},
        {2, 2, QStringLiteral("5\n\n6\n"), {QStringLiteral("第 2 行第 1 列"), QStringLiteral("Story_3")}},
        {1, 1, QStringLiteral("3\t3200\t3.6\n"), {QStringLiteral("3 列"), QStringLiteral("单位与层高")}},
        {2, 1, QStringLiteral("3\t3200\n"), {QStringLiteral("2 列"), QStringLiteral("Stiff")}},
    };
    for (const auto& c : cases) {
        seam.messages.clear();
        pasteAt(c.column, c.row, c.text);
        ASSERT_EQ(seam.messages.size(), 1u) << c.text.toStdString();
        for (const QString& part : c.named)
            EXPECT_TRUE(seam.messages[0].contains(part)) << seam.messages[0].toStdString() << " / " << part.toStdString();
        EXPECT_EQ(form->SpinEdit1->value(), 4);
        EXPECT_EQ(table(), before) << c.text.toStdString();
    }
    EXPECT_TRUE(form->lastCalculation()) << "the calculation shown still stands";
}

TEST_F(ClipboardTest, TheHeightsTableTakesAColumnOfHeights)
{
    app::ModelUnitsDialog dialog({}, 4, {}, nullptr);
    dialog.heightTable->setCurrentCell(0, 0);
    QApplication::clipboard()->setText(QStringLiteral("4.2\r\n3.6\r\n3.6\r\n3.3\r\n"));
    QTest::keyClick(dialog.heightTable, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialog.heights(), (std::vector<std::string>{"4.2", "3.6", "3.6", "3.3"}));
    EXPECT_TRUE(dialog.problemLabel->text().isEmpty());

    // Five heights for four stories, or a word among them: refused, the heights as they were.
    for (const char* text : {"3\n3\n3\n3\n3\n", "3\nthree\n"}) {
        QApplication::clipboard()->setText(QString::fromLatin1(text));
        QTest::keyClick(dialog.heightTable, Qt::Key_V, Qt::ControlModifier);
        EXPECT_FALSE(dialog.problemLabel->text().isEmpty()) << text;
        EXPECT_EQ(dialog.heights(), (std::vector<std::string>{"4.2", "3.6", "3.6", "3.3"})) << text;
    }
    EXPECT_TRUE(dialog.problemLabel->text().contains(QStringLiteral("“three”"))) << dialog.problemLabel->text().toStdString();
}

TEST_F(ClipboardTest, EveryTableCopiesItsSelectionWithItsHeaderRow)
{
    calculate();
    // The mode table: the story names of its fixed column lead the rows.
    form->StringGrid2->selectAll();
    QTest::keyClick(form->StringGrid2, Qt::Key_C, Qt::ControlModifier);
    QStringList copied = copiedLines();
    ASSERT_EQ(copied.size(), 5);
    EXPECT_EQ(copied[0], QStringLiteral("\tMode"));
    EXPECT_EQ(copied[4], QStringLiteral("Story_4\t") + form->StringGrid2->cell(1, 4));

    // The story table, from its open editor, with two cells selected.
    form->StringGrid1->setFocus();
    form->StringGrid1->setCurrentIndex(form->StringGrid1->model()->index(1, 1));
    form->StringGrid1->selectionModel()->select(
        QItemSelection(form->StringGrid1->model()->index(1, 1), form->StringGrid1->model()->index(2, 2)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(form->StringGrid1->indexWidget(form->StringGrid1->currentIndex()), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copiedLines(), (QStringList{"\tMass\tStiff", "Story_1\t3\t3200", "Story_2\t2\t2400"}));

    // The result windows' tables, by the keys and by their context menus.
    form->peaksAction->trigger();
    auto* peaks = form->findChild<app::PeaksWindow*>();
    form->spectrumAction->trigger();
    auto* spectrum = form->findChild<SpectrumWindow*>();
    ASSERT_TRUE(peaks && spectrum);
    for (QTableWidget* result : {peaks->storyTable, peaks->modeTable, peaks->rsaTable, spectrum->rsaTable}) {
        QApplication::clipboard()->clear();
        result->selectRow(0);
        QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
        copied = copiedLines();
        ASSERT_EQ(copied.size(), 2) << result->objectName().toStdString();
        const QStringList header = copied[0].split(u'\t');
        ASSERT_EQ(header.size(), result->columnCount());
        EXPECT_EQ(header[1], result->horizontalHeaderItem(1)->text().replace(u'\n', u' '));
        EXPECT_EQ(copied[1].split(u'\t')[0], result->item(0, 0)->text());

        QApplication::clipboard()->clear();
        ASSERT_FALSE(result->actions().isEmpty());
        result->actions().front()->trigger(); // 复制
        EXPECT_EQ(copiedLines().size(), 2);
    }
}
