#include "platform/system_locale.h"

#include "platform/number_text.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

namespace platform {

void useSystemDecimalSeparator()
{
    // The user's numeric locale (LC_ALL, LC_NUMERIC, LANG), read without
    // changing the process's own: the number formatting of the C library
    // stays as it is.
    const locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        return;
    const char* point = ::nl_langinfo_l(RADIXCHAR, user);
    if (point && point[0] != '\0' && point[1] == '\0' && static_cast<unsigned char>(point[0]) < 128)
        setDecimalSeparator(point[0]);
    ::freelocale(user);
}

} // namespace platform
