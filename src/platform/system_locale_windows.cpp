#include "platform/system_locale.h"

#include "platform/number_text.h"

#include <windows.h>

// Windows's side of system_locale.cpp.
namespace platform {

void useSystemDecimalSeparator()
{
    // The user's regional settings, as the window on Windows reads them; the C
    // library's own locale stays "C".
    wchar_t point[8] = {};
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, point, 8) == 2 && point[0] != 0 &&
        point[0] < 128)
        setDecimalSeparator(static_cast<char>(point[0]));
}

} // namespace platform
