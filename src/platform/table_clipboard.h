#pragma once
// Tables and the clipboard, as a spreadsheet exchanges them: tab-separated
// cells, one row a line. Every table of the windows copies its selection
// through here (Ctrl+C and 复制 in its context menu), with its header row, and
// an input table takes a block pasted from a spreadsheet through here.
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QTableView;

namespace platform {

// A block of cells as a spreadsheet copies it: rows parted by line breaks
// (LF, CRLF or a lone CR), cells by tabs. The line break after the last row
// ends it and starts no row; a text without any is one row.
std::vector<QStringList> tabSeparatedCells(const QString& text);

// Rows of cells as a spreadsheet takes them: cells parted by tabs, every row
// ended by a line break. A tab or line break inside a cell becomes a blank.
QString tabSeparatedText(const std::vector<QStringList>& rows);

// The selected cells of the view: first the header of every column that
// holds a selected cell (the model's horizontal header), then every row that
// holds one, over those columns; a cell among them that is not selected is
// left empty. With labelColumn, that column's cell leads every row, selected
// or not (a grid's fixed column of story names), under its own header.
std::vector<QStringList> selectedCells(const QTableView& view, std::optional<int> labelColumn = {});

// The first cell of the block that is not a number as the window reads
// numbers (platform::textToFloat), as its row and column in the block
// (from 0), or nothing. A missing cell of a short row counts as empty text.
std::optional<std::pair<int, int>> firstNonNumber(const std::vector<QStringList>& block, int columns);

// Ctrl+C on the view, and 复制 in its context menu, put selectedCells on the
// clipboard. With `paste`, Ctrl+V and 粘贴 hand it the clipboard's block
// instead of pasting into one cell; an open cell editor keeps its own Ctrl+C
// and Ctrl+V for text within its cell (a single cell selected, no tab or
// line break on the clipboard).
void enableTableClipboard(QTableView* view, std::optional<int> labelColumn = {},
                          std::function<void(const std::vector<QStringList>&)> paste = {});

} // namespace platform
