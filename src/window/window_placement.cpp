/*
 * Keeps windows within the screen and remembers where they were. An event filter attached to a
 * window places it at its first show, from saved settings or centred, and saves its geometry
 * whenever it is hidden afterwards. Separately, a main window too large for the screen gets its
 * central widget wrapped in a scroll area. Both paths measure the screen's available area less the
 * window frame.
 */
#include "window/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QWidget>

namespace app {

namespace {

QRect availableArea(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 600);
}

// The frame the window system draws around the client: known once the
// window exists, else a title bar and thin borders.
QMargins frameOf(const QWidget& window)
{
    const QRect frame = window.frameGeometry(), client = window.geometry();
    if (frame != client && frame.contains(client))
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    // Left, top, right, bottom: the estimate used while frame and client rectangles are still
    // equal.
    return {4, 30, 4, 4};
}

// Owned by the window it watches through the QObject parent, so the reference to the window stays
// valid for as long as the filter is in use.
class Placement final : public QObject {
public:
    Placement(QWidget& window, const QString& key, QSize preferred)
        : QObject(&window), window_(window), key_(QStringLiteral("windows/") + key + QStringLiteral("/geometry")),
          preferred_(preferred)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_) {
            // Only the first show places the window; later shows leave it where the user put it. A
            // hide before that saves nothing, so it can't overwrite the stored geometry.
            if (event->type() == QEvent::Show && !placed_) {
                placed_ = true;
                place();
            } else if (event->type() == QEvent::Hide && placed_) {
                QSettings().setValue(key_, window_.saveGeometry());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        const QRect area = availableArea(window_);
        const QMargins frame = frameOf(window_);
        const QSize room = area.size().shrunkBy(frame);
        const QByteArray saved = QSettings().value(key_).toByteArray();
        const bool restored = !saved.isEmpty() && window_.restoreGeometry(saved);
        QSize size = window_.size();
        if (!restored && preferred_.isValid())
            size = preferred_;
        // The minimum size is applied last and wins, so a window may still exceed the room.
        size = size.boundedTo(room).expandedTo(window_.minimumSize());
        if (size != window_.size() && window_.minimumSize() != window_.maximumSize())
            window_.resize(size);
        // The client's top left so that the frame lies within the area: where it was, or centred.
        const QSize framedSize = window_.size().grownBy(frame);
        // Works on the client's corner, while pos() gives the frame's. Centring a 400 by 300
        // client in a 1024 by 600 area at the origin, with the estimated frame, gives (312, 163).
        QPoint at = restored ? window_.pos() + QPoint(frame.left(), frame.top())
                             : area.topLeft() + QPoint((area.width() - framedSize.width()) / 2 + frame.left(),
                                                       (area.height() - framedSize.height()) / 2 + frame.top());
        const QRect client(at, window_.size());
        const QRect framed = client.marginsAdded(frame);
        QPoint shift;
        if (framed.right() > area.right())
            shift.rx() = area.right() - framed.right();
        if (framed.bottom() > area.bottom())
            shift.ry() = area.bottom() - framed.bottom();
        // Left and top are checked after right and bottom and override them: a frame too large for
        // the area keeps its title bar and left edge on screen and runs over at the far side.
        if (framed.left() + shift.x() < area.left())
            shift.rx() = area.left() - framed.left();
        if (framed.top() + shift.y() < area.top())
            shift.ry() = area.top() - framed.top();
        at += shift;
        // move() takes the frame's corner, so the margins added above come off again.
        window_.move(at - QPoint(frame.left(), frame.top()));
    }

    QWidget& window_;
    QString key_;
    QSize preferred_;
    bool placed_ = false;
};

} // namespace

// Call before the window is first shown, with a key of its own, as windows sharing a key would
// overwrite each other's geometry.
void keepPlacement(QWidget& window, const QString& key, QSize preferred)
{
    new Placement(window, key, preferred);
}

void scrollWhenLargerThanScreen(QMainWindow& window)
{
    QWidget* client = window.centralWidget();
    if (!client)
        return;
    const QRect area = availableArea(window);
    const QMargins frame = frameOf(window);
    const int menu = window.menuWidget() ? window.menuWidget()->sizeHint().height() : 0;
    const QSize whole(client->width(), client->height() + menu);
    const QSize room = area.size().shrunkBy(frame);
    if (whole.width() <= room.width() && whole.height() <= room.height())
        return;
    auto* scroll = new QScrollArea(&window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    // Releases the client first, since setCentralWidget deletes a central widget it replaces.
    window.takeCentralWidget();
    scroll->setWidget(client); // the client keeps its fixed size and every control its place
    window.setCentralWidget(scroll);
    window.layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for a scroll bar is added both ways so that one bar doesn't force the other: a 1000
    // wide client with a 16 pixel vertical bar needs 1016.
    const QSize fitting =
        QSize(whole.width() + bar, whole.height() + bar).boundedTo(room);
    window.setFixedSize(fitting);
}

} // namespace app
