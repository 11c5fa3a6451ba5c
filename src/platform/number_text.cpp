/*
 * Turns text into numbers and numbers into text with std::from_chars and std::to_chars, which
 * ignore the C locale, and handles the user's decimal separator itself. Reading a float checks the
 * syntax by hand while building a copy with a point, then converts that copy; writing formats with
 * a point and swaps the separator in afterwards. Both directions share gDecimalSeparator, so
 * changing it affects later reads and writes alike. Text that does not parse ends in an AppError
 * that quotes it as it was passed in.
 */
#include "platform/number_text.h"

#include "platform/errors.h"
#include "platform/message_quote.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

char gDecimalSeparator = '.';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Spaces alone are trimmed; a tab or line break stays in the text and makes the number invalid.
std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

[[noreturn]] void notAFloat(std::string_view text)
{
    throw AppError(quoteForMessage(text) + " is not a valid floating point value");
}

[[noreturn]] void notAnInt(std::string_view text)
{
    throw AppError(quoteForMessage(text) + " is not a valid integer value");
}

// The special values in the words the report prints for them: NAN, INF and -INF.
bool formatSpecial(double value, std::string& out)
{
    // Returns false with `out` untouched for a finite value, which the caller then formats itself.
    if (std::isnan(value)) {
        out = "NAN";
        return true;
    }
    if (std::isinf(value)) {
        out = value < 0 ? "-INF" : "INF";
        return true;
    }
    return false;
}

} // namespace

char decimalSeparator() { return gDecimalSeparator; }

void setDecimalSeparator(char separator) { gDecimalSeparator = separator; }

double textToFloat(std::string_view text)
{
    const std::string_view body = trimBlanks(text);
    std::string normalised; // the same number with '.' as separator, for from_chars
    normalised.reserve(body.size());
    std::size_t i = 0;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
        negative = body[i] == '-';
        // A plus sign is dropped, because from_chars does not accept one in front of a number.
        if (negative)
            normalised += '-';
        ++i;
    }
    int digits = 0;
    int integerDigits = 0; // significant digits before the separator
    while (i < body.size() && isDigit(body[i])) {
        // Leading zeros do not count: "007.5" has one integer digit and "0.5" has none. The range
        // check after the conversion uses this as the number's magnitude.
        if (integerDigits > 0 || body[i] != '0')
            ++integerDigits;
        normalised += body[i++];
        ++digits;
    }
    // A point is read in every locale: records and model files come from
    // programs and colleagues whose separator is not the user's.
    if (i < body.size() && (body[i] == gDecimalSeparator || body[i] == '.')) {
        normalised += '.';
        ++i;
        while (i < body.size() && isDigit(body[i])) {
            normalised += body[i++];
            ++digits;
        }
    }
    // Digits on either side of the separator are enough, so "5." and ".5" pass; a lone separator,
    // an empty text or a word such as "nan" does not.
    if (digits == 0)
        notAFloat(text);
    long exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        normalised += 'e';
        ++i;
        bool exponentNegative = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            exponentNegative = body[i] == '-';
            normalised += body[i++];
        }
        int exponentDigits = 0;
        while (i < body.size() && isDigit(body[i])) {
            // Stops growing once it has six digits, at most 999999, so a long exponent cannot
            // overflow; the digits still go into the copy and are checked.
            if (exponent < 100000)
                exponent = exponent * 10 + (body[i] - '0');
            normalised += body[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            notAFloat(text);
        if (exponentNegative)
            exponent = -exponent;
    }
    if (i != body.size())
        notAFloat(text);

    double value = 0.0;
    // Converts the magnitude alone; the sign is applied on return, so "-0" gives a negative zero.
    const char* first = normalised.data() + (negative ? 1 : 0);
    const auto result = std::from_chars(first, normalised.data() + normalised.size(), value);
    // from_chars reports too large and too small with the same code, so the magnitude tells them
    // apart: "1e400" gives 1 + 400 and is refused, "1e-400" gives 1 - 400 and becomes zero.
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for a Double reads as zero; too large is not a number we can hold.
        if (integerDigits + exponent > 0)
            notAFloat(text);
        value = 0.0;
    } else if (result.ec != std::errc()) {
        notAFloat(text);
    }
    return negative ? -value : value;
}

int textToInt(std::string_view text)
{
    const std::string_view body = trimBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
        negative = body[i] == '-';
        ++i;
    }
    // Nothing but blanks or a bare sign.
    if (i == body.size())
        notAnInt(text);
    long long value = 0;
    for (; i < body.size(); ++i) {
        if (!isDigit(body[i]))
            notAnInt(text);
        value = value * 10 + (body[i] - '0');
        // One above the int maximum is let through here because -2147483648 needs it. Testing
        // after each digit also keeps value far from overflowing, however long the text.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            notAnInt(text);
    }
    if (negative)
        value = -value;
    // Refuses 2147483648 without a minus sign, which the loop let pass.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        notAnInt(text);
    return static_cast<int>(value);
}

std::string formatFixed(double value, int decimals)
{
    std::string out;
    if (formatSpecial(value, out))
        return out;
    if (value == 0.0)
        value = 0.0; // no minus sign on a negative zero
    // The largest double has 309 digits before the point; with sign and separator that leaves room
    // for 89 decimals, a limit the caller must keep to for such values.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.assign(buffer, result.ptr);
    if (const auto dot = out.find('.'); dot != std::string::npos)
        out[dot] = gDecimalSeparator;
    return out;
}

// `precision` counts all significant digits, so one less goes after the separator, and the
// exponent gets at least three digits: 1234.5 with precision 3 gives "1.23E+003" when the
// separator is a point.
std::string formatScientific(double value, int precision)
{
    std::string out;
    if (formatSpecial(value, out))
        return out;
    if (value == 0.0)
        value = 0.0;
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    out.reserve(text.size() + 2);
    out.append(text.substr(0, e));
    if (const auto dot = out.find('.'); dot != std::string::npos)
        out[dot] = gDecimalSeparator;
    out += 'E';
    out += text[e + 1]; // the exponent's sign, always written
    const std::string_view exponentDigits = text.substr(e + 2);
    // to_chars writes at least two exponent digits, so "03" becomes "003" and "120" stays as it
    // is.
    for (std::size_t n = exponentDigits.size(); n < 3; ++n)
        out += '0';
    out.append(exponentDigits);
    return out;
}

int roundHalfEven(double value)
{
    constexpr double limit = 1.0e9;
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    // Infinities are caught by the limits, which lie within int.
    if (std::isnan(value))
        return 0;
    if (value > limit)
        return static_cast<int>(limit);
    if (value < -limit)
        return -static_cast<int>(limit);
    // 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value)); // default rounding: halves to even
}

} // namespace platform
