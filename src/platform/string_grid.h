#pragma once
// A grid of text cells with one fixed row and one fixed column. The cell
// texts live apart from the row count: fewer rows hide texts without
// clearing them, more rows show them again; a cell never written is empty.
// Tab and Shift+Tab leave the grid like any other control, also from an open
// cell editor; the arrow keys move between cells.
// An editable grid always shows the editor of its current cell while it has
// the focus: a cell that becomes current (by click, arrow key or Tab) opens
// with its text selected, so typing replaces it, and a click inside the open
// editor places the caret. The editor opens at once, never after a delay, and
// an open editor is never opened again over the text being typed.
#include <QAbstractTableModel>
#include <QTableView>

#include <map>
#include <utility>

namespace platform {

class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    StringGridModel(int columns, bool editable, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The fixed row's text over a column, the fixed column's beside a row:
    // the captions a copied selection carries.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setRows(int rows);
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);

private:
    std::map<std::pair<int, int>, QString> cells_; // (column, row) -> text
    int rows_ = 2;
    int columns_;
    bool editable_;
};

class StringGrid : public QTableView {
    Q_OBJECT
public:
    StringGrid(int columns, int columnWidth, bool editable, QWidget* parent = nullptr);
    int rowCount() const { return model_->rowCount(); }
    void setRowCount(int rows);
    QString cell(int column, int row) const { return model_->cell(column, row); }
    void setCell(int column, int row, const QString& text) { model_->setCell(column, row, text); }
    // Writes an open cell editor's text into its cell and closes the editor,
    // as leaving the cell does; commands call it before they read the cells.
    void commitEdit();

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Opens the current cell's editor with its text selected, unless one is open.
    void showCurrentEditor();

    StringGridModel* model_;
    bool editable_;
};

} // namespace platform
