// The desktop program: one window for the seismic time-history analysis of a
// shear building by mode superposition.
#include "app/tform1.h"
#include "platform/system_locale.h"
#include "platform/ui_seam.h"
#include "workspace/workspace.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(platform::applicationTitle());
    // Numbers use the user's decimal separator as it stands at start-up.
    platform::useSystemDecimalSeparator();

    Workspace workspace;
    platform::DesktopSeam seam;
    auto* form = new TForm1(workspace, seam); // deleted when it closes
    seam.setOwner(form);
    form->show();
    return application.exec();
}
