#include "window/command_line.h"

#include "window/tform1.h"
#include "platform/ui_seam.h"

namespace app {

void openCommandLineProjects(TForm1& form, platform::UiSeam& seam, const QStringList& arguments)
{
    // A file the desktop hands over needs no extension check here: a file that
    // is not a project is refused by name, which tells the user more than silence.
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(u'-'))
            continue;
        platform::runGuarded(seam, [&form, &argument] { form.loadProject(argument); });
    }
}

} // namespace app
