#pragma once
// Where the program's windows open: inside the screen's available area
// (whatever the screen, a 1024×600 netbook's included), centred the first
// time, and where the user left them afterwards, kept in the settings.
#include <QSize>
#include <QString>

class QMainWindow;
class QWidget;

namespace app {

// Places `window` when it is first shown and keeps its geometry under `key`
// whenever it is hidden. A window starts at most as large as the available
// area; one laid out larger than that is shrunk to it (its layout must allow
// that). `preferred` (if valid) is the size it starts at where there is room.
void keepPlacement(QWidget& window, const QString& key, QSize preferred = {});

// The main window's client area is fixed in size and in every control's
// position. Where the screen's available area cannot hold it with its menu
// and frame, the client is put in a scroll area, unchanged, and the window
// takes the size of the area; otherwise nothing changes.
void scrollWhenLargerThanScreen(QMainWindow& window);

} // namespace app
