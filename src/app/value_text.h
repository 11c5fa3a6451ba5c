#pragma once
// Numbers as the response windows show them in their tables.
#include <QString>

namespace app {

// Four significant digits at least, in fixed notation with the user's decimal
// separator: 0.01475 and 0.01459 stay apart, 1234.5 reads 1234.5.
QString valueText(double value);
// The shortest text that reads back as the number, with the user's decimal
// separator: the inputs as the user typed them, 0.05 rather than 0.05000.
QString shortText(double value);

} // namespace app
