#pragma once
// A chart shown as large as its pane allows, keeping its proportions; the
// saved PNG is the image at its own size.
#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QSplitter>

namespace app {

class FittedImage final : public QLabel {
public:
    explicit FittedImage(QWidget* parent) : QLabel(parent)
    {
        setAlignment(Qt::AlignCenter);
        setMinimumSize(240, 160);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
    void setImage(const QImage& image)
    {
        image_ = image;
        fit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    void fit()
    {
        if (image_.isNull()) {
            clear();
            return;
        }
        setPixmap(QPixmap::fromImage(image_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    QImage image_;
};

// A table (or tabs of them) and its chart side by side in `splitter`, at
// equal stretch and neither collapsible, the pair taking the layout's spare
// height: the results pane of the windows that draw a set of spectra.
inline FittedImage* addChartBeside(QSplitter* splitter, QWidget* table, QBoxLayout* layout)
{
    auto* chart = new FittedImage(splitter);
    splitter->addWidget(table);
    splitter->addWidget(chart);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);
    return chart;
}

} // namespace app
