#include "analysis/report.h"
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace {

// The report's cell from the C library: "%.3E" with the exponent widened to
// three digits, right-aligned in 12 characters.
std::string cellFromPrintf(double value)
{
    if (std::isnan(value))
        return "         NAN";
    if (std::isinf(value))
        return value < 0 ? "        -INF" : "         INF";
    if (value == 0.0)
        value = 0.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3E", value);
    std::string text(buffer);
    const std::size_t e = text.find('E');
    std::string exponent = text.substr(e + 2);
    while (exponent.size() < 3)
        exponent.insert(0, "0");
    text = text.substr(0, e + 2) + exponent;
    return analysis::PAD_LEFT(12, text);
}

} // namespace

TEST(ReportCell, AwkwardValuesMatchPrintf)
{
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 1.2345, 1.2355, 1.23450000001, 9.9995, 9.99949999, 9.9995e10, -9.9995e-10,
        9.99950000000001e99, 99995.0, 0.00099995, 1.0005, 1.0015, 2.5e-3, 1.25e5, 1.125, 0.1, 0.3, 1e22, 1e23,
        9.999e22, 1e-5, 123456789012345678.0, 4.9406564584124654e-324, 2.2250738585072009e-308,
        2.2250738585072014e-308, DBL_MAX, -DBL_MAX, DBL_MIN, 1e290, 1e-290, 9.9995e289, 1.0e300, 1.867e3,
        -979.79589711327, 3.5527136788005009e-15, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (const double value : values)
        EXPECT_EQ(analysis::reportCell(value), cellFromPrintf(value)) << value;
}

TEST(ReportCell, RandomDoublesOfEveryMagnitudeMatchPrintf)
{
    std::mt19937_64 random(20261217);
    int compared = 0;
    for (int i = 0; i < 400000; ++i) {
        double value = std::bit_cast<double>(random());
        if (i % 2 == 0) // half of them near four-digit ties, where rounding is decided
            value = (std::floor(std::ldexp(static_cast<double>(random() >> 11), -53) * 9000.0 + 1000.0) + 0.5) *
                    std::pow(10.0, static_cast<int>(random() % 40) - 20);
        ASSERT_EQ(analysis::reportCell(value), cellFromPrintf(value)) << std::hexfloat << value;
        ++compared;
    }
    EXPECT_EQ(compared, 400000);
}

TEST(ReportCell, CommaLocale)
{
    platform::setDecimalSeparator(',');
    EXPECT_EQ(analysis::reportCell(-1234.5678), " -1,235E+003");
    EXPECT_EQ(analysis::reportCell(0.0), "  0,000E+000");
    platform::setDecimalSeparator('.');
}
