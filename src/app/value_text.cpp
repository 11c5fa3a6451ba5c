#include "app/value_text.h"

#include "files/csv.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cmath>

namespace app {

QString valueText(double value)
{
    const double magnitude = std::fabs(value);
    const int integerDigits = magnitude >= 1.0 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 0;
    int decimals = std::max(0, 4 - integerDigits);
    if (magnitude > 0.0 && magnitude < 1.0)
        decimals = std::min(10, 3 - static_cast<int>(std::floor(std::log10(magnitude))));
    return QString::fromStdString(platform::formatFixed(value, decimals));
}

QString shortText(double value)
{
    std::string text = files::csvNumber(value);
    std::replace(text.begin(), text.end(), '.', platform::decimalSeparator());
    return QString::fromStdString(text);
}

} // namespace app
