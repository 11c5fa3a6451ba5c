#include "window/program_settings.h"

#include <QCoreApplication>
#include <QSettings>

namespace app {

void useProgramSettings()
{
    // The folder Qt uses for an application that names no organisation.
    const QString earlierOrganisation = QStringLiteral("Unknown Organization");
    QCoreApplication::setOrganizationName(QStringLiteral("MDOF"));
    QSettings current;
    if (!current.allKeys().isEmpty())
        return;
    const QSettings earlier(QSettings::NativeFormat, QSettings::UserScope, earlierOrganisation,
                            QCoreApplication::applicationName());
    for (const QString& key : earlier.allKeys())
        current.setValue(key, earlier.value(key));
}

} // namespace app
