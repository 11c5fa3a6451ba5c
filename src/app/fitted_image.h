#pragma once
// A chart shown as large as its pane allows, keeping its proportions; the
// saved PNG is the image at its own size.
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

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

} // namespace app
