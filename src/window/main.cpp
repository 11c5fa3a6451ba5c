// The desktop program: one window for the seismic time-history analysis of a
// shear building by mode superposition.
#include "window/command_line.h"
#include "window/language.h"
#include "window/program_settings.h"
#include "window/tform1.h"
#include "platform/system_locale.h"
#include "platform/ui_seam.h"
#include "platform/version.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // Answered before any window or display is needed, as scripts and packages ask it.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("mdof %s (commit %s)\n", platform::kVersion, platform::kCommit);
            return 0;
        }
    QApplication application(argc, argv);
    // Named before any translator is installed: the settings live under this name in either language.
    application.setApplicationName(platform::applicationTitle());
    app::useProgramSettings();
    const app::Translators translators(app::chosenLanguage(QSettings(), QLocale::system()));
    // Numbers use the user's decimal separator as it stands at start-up.
    platform::useSystemDecimalSeparator();

    Workspace workspace;
    platform::DesktopSeam seam;
    auto* form = new TForm1(workspace, seam); // deleted when it closes
    seam.setOwner(form);
    form->show();
    // Once the window is up, so that a file it refuses is told over the window, which stays.
    QTimer::singleShot(0, form, [form, &seam] { app::openCommandLineProjects(*form, seam, QApplication::arguments()); });
    return application.exec();
}
