#pragma once
// Text to number and number to text with the user's decimal separator as it
// stood at program start. Every input box, table cell and record line goes
// through here, and every number the report, the listings and the files show.
#include <string>
#include <string_view>

namespace platform {

char decimalSeparator();
// Called once at program start (and by tests that need a comma locale).
void setDecimalSeparator(char separator);

// Optional blanks, optional sign, digits with an optional fraction after the
// decimal separator or a point, optional exponent, optional blanks; nothing else.
// Throws AppError "'<text>' is not a valid floating point value", the text as
// quoteForMessage shows it.
double textToFloat(std::string_view text);
// Like textToFloat without fraction or exponent, within 32 bits.
// Throws AppError "'<text>' is not a valid integer value".
int textToInt(std::string_view text);

// Fixed notation with `decimals` digits after the separator: "%0.3f".
std::string formatFixed(double value, int decimals);
// Scientific notation with `precision` significant digits, exponent sign
// always written and at least three exponent digits: "%0.4E" -> 1.867E+003.
std::string formatScientific(double value, int precision);

// The nearest integer, halves to the even integer, for drawing coordinates.
// Far-off values are clamped so that a coordinate always fits an int.
int roundHalfEven(double value);

} // namespace platform
