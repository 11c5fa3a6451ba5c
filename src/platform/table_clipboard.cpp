/*
 * Turns a table's selection into tab-separated text for the clipboard, and clipboard text back
 * into rows of cells. An event filter owned by the view hears the key presses of the view and of
 * widgets added to its viewport; the context menu's actions call the same copy and paste as the
 * keys. Copying runs selectedCells, then tabSeparatedText. Pasting runs tabSeparatedCells and
 * hands the block to the caller's function; nothing here writes to the model itself.
 */
#include "platform/table_clipboard.h"

#include "platform/errors.h"
#include "platform/number_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTableView>

#include <set>

namespace platform {

namespace {

QString cellText(QString text)
{
    text.replace(u'\t', u' ');
    // CR LF goes before the lone characters, so that it becomes one blank and not two: "a\r\nb"
    // gives "a b".
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

// One line break is enough, even at the end: "5\n" counts as a block and goes to paste_ from an
// open editor too, while "5" is left to the editor.
bool holdsBlock(const QString& text)
{
    return text.contains(u'\t') || text.contains(u'\n') || text.contains(u'\r');
}

// Watches the view and its cell editors for the clipboard's keys.
class TableClipboard final : public QObject {
public:
    TableClipboard(QTableView* view, std::optional<int> labelColumn,
                   std::function<void(const std::vector<QStringList>&)> paste)
        : QObject(view), view_(view), labelColumn_(labelColumn), paste_(std::move(paste))
    {
        setObjectName(QStringLiteral("tableClipboard"));
        view->installEventFilter(this);
        // A cell editor is made a child of the viewport when it opens.
        viewport_ = view->viewport();
        viewport_->installEventFilter(this);
    }

    void copy() const
    {
        // An empty result leaves the clipboard as it was.
        const std::vector<QStringList> cells = selectedCells(*view_, labelColumn_);
        if (!cells.empty())
            QApplication::clipboard()->setText(tabSeparatedText(cells));
    }

    bool canPaste() const { return static_cast<bool>(paste_); }

    void paste() const
    {
        // Empty text stops here, since tabSeparatedCells would make it one row with one empty
        // cell.
        const QString text = QApplication::clipboard()->text();
        if (paste_ && !text.isEmpty())
            paste_(tabSeparatedCells(text));
    }

    // Qt keeps one entry per filter object, so watching the same widget again does not handle its
    // keys twice.
    void watch(QWidget* editor) { editor->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The viewport as it was when the view was built: the filter still hears
        // events while the view is destroyed, when its scroll area is gone.
        if (watched == viewport_) {
            // ChildAdded can arrive while the child is still being constructed, when it is a
            // QWidget but not yet its final class; the cast asks for no more than that.
            if (event->type() == QEvent::ChildAdded)
                if (auto* editor = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                    watch(editor);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The filter sits on the view, the viewport and the viewport's child widgets alone, so a
        // key press that comes from neither of the first two is taken as coming from an editor.
        const bool inEditor = watched != view_;
        if (key->matches(QKeySequence::Copy)) {
            // In an open editor a single cell's text is the editor's to copy.
            if (inEditor && view_->selectionModel()->selectedIndexes().size() < 2)
                return false;
            // Returning true ends the event here; the view's own key handling would otherwise put
            // the current cell's text on the clipboard instead.
            copy();
            return true;
        }
        if (key->matches(QKeySequence::Paste) && paste_) {
            if (inEditor && !holdsBlock(QApplication::clipboard()->text()))
                return false;
            paste();
            return true;
        }
        return false;
    }

private:
    QTableView* view_;
    QWidget* viewport_ = nullptr;
    std::optional<int> labelColumn_;
    std::function<void(const std::vector<QStringList>&)> paste_;
};

} // namespace

std::vector<QStringList> tabSeparatedCells(const QString& text)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(u'\r', u'\n');
    // Just one break is taken off, so "1\t2\r\n3\r\n" gives {1, 2} and {3}, while a blank line
    // before the end stays as a row with one empty cell. Rows may differ in length.
    if (normalised.endsWith(u'\n'))
        normalised.chop(1);
    std::vector<QStringList> rows;
    for (const QString& line : normalised.split(u'\n'))
        rows.push_back(line.split(u'\t'));
    return rows;
}

QString tabSeparatedText(const std::vector<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells << cellText(cell);
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

std::vector<QStringList> selectedCells(const QTableView& view, std::optional<int> labelColumn)
{
    const QAbstractItemModel* model = view.model();
    const QItemSelectionModel* selection = view.selectionModel();
    if (!model || !selection)
        return {};
    // The sets drop duplicates and sort by model index, so the order in which the cells were
    // selected has no effect on the copy.
    std::set<int> rows, columns;
    // Without a labelColumn the last comparison is true for each index and leaves nothing out.
    // With one, a selection of label cells alone counts as empty.
    for (const QModelIndex& index : selection->selectedIndexes())
        if (!view.isRowHidden(index.row()) && !view.isColumnHidden(index.column()) && index.column() != labelColumn) {
            rows.insert(index.row());
            columns.insert(index.column());
        }
    if (rows.empty())
        return {};
    std::vector<int> shown(columns.begin(), columns.end());
    // The loop above kept the label column out of the set, so it appears once, in front, whatever
    // its index. With label column 0 and the cells (row 0, column 1) and (row 2, column 3)
    // selected, shown is 0, 1, 3 and row 0 becomes label, value, empty.
    if (labelColumn)
        shown.insert(shown.begin(), *labelColumn);
    std::vector<QStringList> cells;
    QStringList header;
    for (const int column : shown)
        header << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    cells.push_back(header);
    for (const int row : rows) {
        QStringList line;
        for (const int column : shown) {
            const QModelIndex index = model->index(row, column);
            line << (column == labelColumn || selection->isSelected(index) ? model->data(index, Qt::DisplayRole).toString()
                                                                            : QString());
        }
        cells.push_back(line);
    }
    return cells;
}

// Searches row by row, left to right. Cells past `columns` are not looked at, and an exception
// other than AppError passes through to the caller.
std::optional<std::pair<int, int>> firstNonNumber(const std::vector<QStringList>& block, int columns)
{
    for (int row = 0; row < static_cast<int>(block.size()); ++row)
        for (int column = 0; column < columns; ++column) {
            const QStringList& cells = block[static_cast<std::size_t>(row)];
            const QString text = column < cells.size() ? cells[column] : QString();
            try {
                platform::textToFloat(text.toStdString());
            } catch (const AppError&) {
                return std::pair{row, column};
            }
        }
    return std::nullopt;
}

void enableTableClipboard(QTableView* view, std::optional<int> labelColumn,
                          std::function<void(const std::vector<QStringList>&)> paste)
{
    auto* clipboard = new TableClipboard(view, labelColumn, std::move(paste));
    // The commands in the context menu too, for those who look for them there.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copyAction = new QAction(QCoreApplication::translate("platform::TableClipboard", "复制"), view);
    QObject::connect(copyAction, &QAction::triggered, clipboard, [clipboard] { clipboard->copy(); });
    view->addAction(copyAction);
    // Asks the clipboard object, because `paste` was moved into it above and can no longer be
    // tested.
    if (clipboard->canPaste()) {
        auto* pasteAction = new QAction(QCoreApplication::translate("platform::TableClipboard", "粘贴"), view);
        QObject::connect(pasteAction, &QAction::triggered, clipboard, [clipboard] { clipboard->paste(); });
        view->addAction(pasteAction);
    }
}

} // namespace platform
