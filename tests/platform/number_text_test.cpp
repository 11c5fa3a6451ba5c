/*
 * Runs number texts and values through parsing, message quoting, formatting and rounding, and
 * compares the results, down to the full wording of the errors. Rejected input is expected as an
 * AppError whose message quotes the text. Parsing and formatting share one decimal separator that
 * outlives a test, so the test that changes it has to restore the point before another one runs.
 */
#include "platform/errors.h"
#include "platform/message_quote.h"
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

namespace {

// Restores the point separator after a test that switched to a comma.
struct SeparatorScope {
    // Tied to a scope so that the point also returns when a test is left early by an exception.
    explicit SeparatorScope(char separator) { setDecimalSeparator(separator); }
    ~SeparatorScope() { setDecimalSeparator('.'); }
};

} // namespace

TEST(NumberText, ParsesTheNumberFormatOfInputsAndRecords)
{
    struct Case {
        const char* text;
        double value;
    };
    // Surrounding blanks are ignored and digits may be missing on one side of the point. A value
    // too small for a double, such as 1e-400, becomes zero, whereas 1e400 in the next test is an
    // error.
    const Case cases[] = {
        {"0.1", 0.1},  {"-0.25", -0.25}, {"2E-2", 0.02},    {"  3200  ", 3200.0}, {"+5", 5.0},
        {"3.5e3", 3500.0}, {"1e+2", 100.0}, {".5", 0.5},    {"5.", 5.0},          {"1e-400", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(textToFloat(c.text), c.value) << c.text;
}

TEST(NumberText, RejectsEverythingElseQuotingTheText)
{
    struct Case {
        std::string text;
        std::string quoted; // as the message shows it
    };
    // The literal with the NUL is split because "\02" would be read as one octal escape, and its
    // length of 3 is given because a plain C string would end at the NUL. The last case has 100001
    // characters, of which the message keeps 80.
    const Case cases[] = {
        {"", "''"},         {" ", "' '"},       {"abc", "'abc'"},   {"1,000", "'1,000'"}, {"1\t", "'1\\t'"},
        {"\t1", "'\\t1'"}, {"1 2", "'1 2'"},   {"1e", "'1e'"},     {"e5", "'e5'"},       {".", "'.'"},
        {"0x10", "'0x10'"}, {"1e400", "'1e400'"}, {"--1", "'--1'"}, {"1.2.3", "'1.2.3'"},
        {std::string("1\0" "2", 3), "'1\\x002'"}, {std::string(100000, '7') + "x", "'" + std::string(80, '7') + "...'"},
    };
    for (const Case& c : cases) {
        try {
            textToFloat(c.text);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.quoted;
        } catch (const AppError& error) {
            EXPECT_EQ(std::string(error.what()), c.quoted + " is not a valid floating point value");
        }
    }
}

TEST(NumberText, QuotesForMessagesCutAndEscaped)
{
    struct Case {
        std::string text;
        std::size_t maxCharacters;
        std::string quoted;
    };
    // The dots appear only if something was cut: with a limit of 3, "abc" stays whole and "abcdef"
    // does not. The accented case holds three characters in six bytes, and its limit of 2 keeps
    // four of those bytes.
    const Case cases[] = {
        {"0.02", 80, "'0.02'"},
        {"a\tb\r\n", 80, "'a\\tb\\r\\n'"},
        {std::string("\0\x1B\x7F z", 5), 80, "'\\x00\\x1B\\x7F z'"},
        {"abcdef", 3, "'abc...'"},
        {"abc", 3, "'abc'"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "'\xC3\xA9\xC3\xA9...'"}, // cut between characters, not bytes
        {std::string(50'000'000, 'x'), 80, "'" + std::string(80, 'x') + "...'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quoteForMessage(c.text, c.maxCharacters), c.quoted) << c.quoted;
}

TEST(NumberText, CommaLocaleTakesCommaAndPointButWritesComma)
{
    SeparatorScope comma(',');
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"0,5", 0.5}, {"0.02", 0.02}, {"-1,25E+2", -125.0}, {" 3.5e-1 ", 0.35}, {",5", 0.5}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(textToFloat(c.text), c.value) << c.text;
    // One number may hold a single separator of either kind. "1,000.5" is therefore refused
    // instead of being read with a thousands separator.
    for (const char* bad : {"1,000.5", "1.000,5", "1,,5", "1..5"})
        EXPECT_THROW(textToFloat(bad), AppError) << bad;
    EXPECT_EQ(formatFixed(0.5, 7), "0,5000000");
    // The digit count means significant digits here but decimals in formatFixed: 4 gives 1,867
    // with three decimals, while 7 above gives seven.
    EXPECT_EQ(formatScientific(1866.667, 4), "1,867E+003");
    EXPECT_EQ(formatScientific(0.125, 6), "1,25000E-001");
}

TEST(NumberText, IntegersWithinThirtyTwoBits)
{
    EXPECT_EQ(textToInt(" 1000 "), 1000);
    EXPECT_EQ(textToInt("-7"), -7);
    EXPECT_EQ(textToInt("2147483647"), std::numeric_limits<int>::max());
    EXPECT_EQ(textToInt("-2147483648"), std::numeric_limits<int>::min());
    // 2147483648 is one past the largest int, and the twenty nines do not fit 64 bits either, so
    // both must be caught as overflow and not wrap round.
    for (const char* text : {"", "1.0", "1e3", "2147483648", "12a", "- 1", "99999999999999999999"}) {
        try {
            textToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const AppError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(NumberText, FormatsAsTheReportAndFilesWriteThem)
{
    struct Case {
        double value;
        bool scientific;
        int digits;
        const char* text;
    };
    // Exponents have a sign and at least three digits, and negative zero loses its minus sign in
    // both formats.
    const Case cases[] = {
        {1866.667, true, 4, "1.867E+003"},   {-979.796, true, 4, "-9.798E+002"}, {0.0, true, 4, "0.000E+000"},
        {-0.0, true, 4, "0.000E+000"},       {1.0, true, 4, "1.000E+000"},       {1.5e-16, true, 4, "1.500E-016"},
        {2.5e123, true, 4, "2.500E+123"},    {0.125, true, 6, "1.25000E-001"},   {-45.0, true, 6, "-4.50000E+001"},
        {0.00123457, true, 6, "1.23457E-003"}, {0.4726504, false, 3, "0.473"},   {0.5, false, 7, "0.5000000"},
        {-1.0, false, 7, "-1.0000000"},      {20.0, false, 2, "20.00"},          {1234567.0, false, 2, "1234567.00"},
        {-0.0, false, 3, "0.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.scientific ? formatScientific(c.value, c.digits) : formatFixed(c.value, c.digits), c.text)
            << c.value;
}

TEST(NumberText, DrawingCoordinatesRoundHalvesToEven)
{
    // A tie goes to the even neighbour, so 77.5 goes up to 78 but 52.5 down to 52. 98.51 is no tie
    // and goes to the nearer 99.
    EXPECT_EQ(roundHalfEven(77.5), 78);
    EXPECT_EQ(roundHalfEven(52.5), 52);
    EXPECT_EQ(roundHalfEven(102.5), 102);
    EXPECT_EQ(roundHalfEven(-0.5), 0);
    EXPECT_EQ(roundHalfEven(109.5), 110);
    EXPECT_EQ(roundHalfEven(98.5), 98);
    EXPECT_EQ(roundHalfEven(98.51), 99);
    EXPECT_EQ(roundHalfEven(1e300), 1000000000); // far-off values stay within an int
    // NaN needs a defined result of its own, because converting it to int directly is undefined
    // behaviour in C++.
    EXPECT_EQ(roundHalfEven(std::nan("")), 0);
}
