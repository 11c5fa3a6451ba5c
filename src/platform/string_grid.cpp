#include "platform/string_grid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>

namespace platform {

StringGridModel::StringGridModel(int columns, bool editable, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns), editable_(editable)
{
}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const bool fixed = index.row() == 0 || index.column() == 0;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cell(index.column(), index.row());
    if (role == Qt::BackgroundRole && fixed)
        return QApplication::palette().button();
    return {};
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    setCell(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (index.row() == 0 || index.column() == 0)
        return flags;
    flags |= Qt::ItemIsSelectable;
    if (editable_)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? cell(section, 0) : cell(0, section);
}

void StringGridModel::setRows(int rows)
{
    if (rows == rows_)
        return;
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
}

QString StringGridModel::cell(int column, int row) const
{
    const auto found = cells_.find({column, row});
    return found == cells_.end() ? QString() : found->second;
}

void StringGridModel::setCell(int column, int row, const QString& text)
{
    cells_[{column, row}] = text;
    if (row < rows_ && column < columns_) {
        const QModelIndex changed = index(row, column);
        emit dataChanged(changed, changed);
    }
}

StringGrid::StringGrid(int columns, int columnWidth, bool editable, QWidget* parent)
    : QTableView(parent), model_(new StringGridModel(columns, editable, this)), editable_(editable)
{
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(columnWidth);
    verticalHeader()->setDefaultSectionSize(24);
    verticalHeader()->setMinimumSectionSize(12);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // No click trigger: Qt's selected-click trigger opens the editor only after
    // the double-click interval and, while it waits, swallows the keys typed
    // into the cell. The editor of the current cell is opened by this class
    // at once instead (current change, press on the current cell, focus).
    setEditTriggers(editable ? QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                                   QAbstractItemView::EditKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
}

void StringGrid::commitEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The delegate has committed the text already; Tab in an editor moves the
    // focus on to the next control instead of into the next cell.
    const bool tabbed = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, tabbed ? QAbstractItemDelegate::NoHint : hint);
    if (tabbed)
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

bool StringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Opening an open editor again would write the cell's stored text over
    // what is being typed: give it the focus and the key instead.
    if (QWidget* open = index.isValid() ? indexWidget(index) : nullptr) {
        open->setFocus();
        if (event && event->type() == QEvent::KeyPress)
            QCoreApplication::sendEvent(open, event);
        return true;
    }
    return QTableView::edit(index, trigger, event);
}

void StringGrid::showCurrentEditor()
{
    const QModelIndex current = currentIndex();
    if (!editable_ || !current.isValid() || !(model_->flags(current) & Qt::ItemIsEditable) || indexWidget(current))
        return;
    QTableView::edit(current, QAbstractItemView::AllEditTriggers, nullptr);
    if (auto* line = qobject_cast<QLineEdit*>(indexWidget(current)))
        line->selectAll();
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    // A press on another cell makes it current, which opens its editor; a
    // press on the current cell whose editor was closed opens it here.
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()) == currentIndex())
        showCurrentEditor();
}

void StringGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // Entering by Tab shows the editor, as a click does; the focus the view
    // takes back from its own closing editor does not reopen it.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        showCurrentEditor();
}

void StringGrid::setRowCount(int rows)
{
    model_->setRows(rows);
}

} // namespace platform
