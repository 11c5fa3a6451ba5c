#include "platform/system_locale.h"

#include "platform/number_text.h"

#include <QLocale>

namespace platform {

void useSystemDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 128)
        setDecimalSeparator(static_cast<char>(point.at(0).unicode()));
}

} // namespace platform
