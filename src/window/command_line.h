#pragma once
// What the window does with the files it is started with: `mdof house.json`,
// and the desktop's "open with" for a project file.
#include <QStringList>

class TForm1;
namespace platform {
class UiSeam;
}

namespace app {

// Opens each file named among the arguments (the program's name first, as
// QCoreApplication::arguments gives them) as 打开项目 opens a project: a file
// that cannot be read or taken shows the error box, and the window stays as
// it was. Options (anything starting with '-') are left to main.
void openCommandLineProjects(TForm1& form, platform::UiSeam& seam, const QStringList& arguments);

} // namespace app
