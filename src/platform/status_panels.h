#pragma once
// A status bar of fixed-width text panels, numbered from 0.
#include <QWidget>

#include <vector>

class QLabel;

namespace platform {

class StatusPanels : public QWidget {
    Q_OBJECT
public:
    StatusPanels(const std::vector<std::pair<QString, int>>& panels, QWidget* parent = nullptr);
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    int panelWidth(int index) const;
    int panelCount() const { return static_cast<int>(labels_.size()); }

private:
    std::vector<QLabel*> labels_;
};

} // namespace platform
