/*
 * Turns numbers into text with the user's decimal separator, and builds and fills read-only result
 * tables whose column fitting can be suspended while many cells are written.
 */
#include "window/value_text.h"

#include "files/csv.h"
#include "platform/number_text.h"
#include "platform/table_clipboard.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace app {

QString valueText(double value)
{
    // The sign is left out so that negative values get the same number of decimals; 12.3 has two
    // integer digits and so two decimals, and zero gets four.
    const double magnitude = std::fabs(value);
    const int integerDigits = magnitude >= 1.0 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 0;
    int decimals = std::max(0, 4 - integerDigits);
    // Leading zeros don't count as digits: for 0.01475 the floor of the logarithm is -2, giving
    // five decimals. The cap of ten means values below 1e-7 show fewer than four significant
    // digits.
    if (magnitude > 0.0 && magnitude < 1.0)
        decimals = std::min(10, 3 - static_cast<int>(std::floor(std::log10(magnitude))));
    return QString::fromStdString(platform::formatFixed(value, decimals));
}

QString shortText(double value)
{
    std::string text = files::csvNumber(value);
    std::replace(text.begin(), text.end(), '.', platform::decimalSeparator());
    return QString::fromStdString(text);
}

QTableWidget* resultTable(const QStringList& headers, QWidget* parent)
{
    auto* widget = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    widget->setHorizontalHeaderLabels(headers);
    widget->verticalHeader()->setVisible(false);
    widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    widget->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    widget->horizontalHeader()->setStretchLastSection(true);
    platform::enableTableClipboard(widget);
    return widget;
}

void setResultCell(QTableWidget* table, int row, int column, const QString& text, bool number)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // The table takes ownership of the item and deletes the one it replaces; the row must already
    // exist.
    table->setItem(row, column, item);
}

ResultTableFill::ResultTableFill(QTableWidget* table) : table_(table)
{
    // Interactive mode stops refitting on each cell; the destructor restores it, so the table must
    // outlive this object.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

ResultTableFill::~ResultTableFill()
{
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

} // namespace app
