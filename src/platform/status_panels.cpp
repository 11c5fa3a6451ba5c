/*
 * Lays out one child label per panel from left to right and reaches each by its index.
 */
#include "platform/status_panels.h"

#include <QLabel>

namespace platform {

StatusPanels::StatusPanels(const std::vector<std::pair<QString, int>>& panels, QWidget* parent) : QWidget(parent)
{
    int left = 0;
    for (const auto& [text, width] : panels) {
        auto* label = new QLabel(text, this);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The 2 pixels left off form a gap: width 100 gives a 98-pixel label.
        label->setGeometry(left, 1, width - 2, 18);
        label->setIndent(2);
        left += width;
        labels_.push_back(label);
    }
}

QString StatusPanels::panelText(int index) const
{
    // A negative index casts to a huge one, so at throws std::out_of_range.
    return labels_.at(static_cast<std::size_t>(index))->text();
}

void StatusPanels::setPanelText(int index, const QString& text)
{
    labels_.at(static_cast<std::size_t>(index))->setText(text);
}

int StatusPanels::panelWidth(int index) const
{
    // Adds the gap back: 98 gives 100.
    return labels_.at(static_cast<std::size_t>(index))->width() + 2;
}

} // namespace platform
