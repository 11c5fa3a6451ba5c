// Cells to and from the clipboard as a spreadsheet exchanges them.
#include "platform/table_clipboard.h"

#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using Block = std::vector<QStringList>;

} // namespace

TEST(TableClipboard, ReadsTheBlocksSpreadsheetsCopy)
{
    const struct {
        const char* text;
        Block cells;
    } cases[] = {
        {"3\t3200\n2\t2400\n", {{"3", "3200"}, {"2", "2400"}}},  // LF, the last row ended
        {"3\t3200\r\n2\t2400\r\n", {{"3", "3200"}, {"2", "2400"}}}, // CRLF, as Windows spreadsheets copy
        {"3\t3200\r2\t2400", {{"3", "3200"}, {"2", "2400"}}},    // lone CRs, the last row not ended
        {"4.5\r\n", {{"4.5"}}},                                  // one cell
        {"1\t\t3\n", {{"1", "", "3"}}},                          // an empty cell keeps its place
        {"1\n\n2\n", {{"1"}, {""}, {"2"}}},                      // an empty row among them stays a row
        {"a\tb", {{"a", "b"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::tabSeparatedCells(QString::fromUtf8(c.text)), c.cells) << c.text;
}

TEST(TableClipboard, WritesRowsThatReadBackCellForCell)
{
    const Block rows{{"Story", "位移 SRSS\n(mm)"}, {"1", "2.5\t"}};
    const QString text = platform::tabSeparatedText(rows);
    EXPECT_EQ(text, QStringLiteral("Story\t位移 SRSS (mm)\n1\t2.5 \n"));
    const Block back = platform::tabSeparatedCells(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].size(), 2);
}

TEST(TableClipboard, CopiesTheSelectionUnderItsHeaders)
{
    QTableWidget table(4, 3);
    table.setHorizontalHeaderLabels({"story", "drift", "shear"});
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            table.setItem(row, column, new QTableWidgetItem(QStringLiteral("%1.%2").arg(row).arg(column)));
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);

    EXPECT_TRUE(platform::selectedCells(table).empty()) << "nothing selected, nothing copied";

    // Two cells apart: the rows and columns between them, the unselected cells empty.
    table.setCurrentCell(1, 0, QItemSelectionModel::Select);
    table.setCurrentCell(3, 2, QItemSelectionModel::Select);
    EXPECT_EQ(platform::selectedCells(table),
              (Block{{"story", "shear"}, {"1.0", ""}, {"", "3.2"}}));

    // A label column leads every row, selected or not.
    table.clearSelection();
    table.setCurrentCell(2, 1, QItemSelectionModel::Select);
    EXPECT_EQ(platform::selectedCells(table, 0), (Block{{"story", "drift"}, {"2.0", "2.1"}}));
}

TEST(TableClipboard, FindsTheFirstCellThatIsNotANumber)
{
    const struct {
        Block block;
        int columns;
        std::optional<std::pair<int, int>> bad;
    } cases[] = {
        {{{"3", "3200"}, {" 2.5 ", "1e3"}}, 2, std::nullopt},
        {{{"3", "3200"}, {"2", "24OO"}}, 2, std::pair{1, 1}},
        {{{"3", ""}}, 2, std::pair{0, 1}},           // an empty cell is no number
        {{{"3", "3200"}, {"2"}}, 2, std::pair{1, 1}}, // nor a missing one of a short row
        {{{"3 kN"}}, 1, std::pair{0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::firstNonNumber(c.block, c.columns), c.bad) << c.block[0].join(u'|').toStdString();
}
