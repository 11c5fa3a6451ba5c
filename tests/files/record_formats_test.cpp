#include "files/record_formats.h"
#include "platform/errors.h"
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using files::GroundRecord;
using files::RecordFormat;

namespace {

// g in m/s², written out so that a wrong constant in the reader shows.
constexpr double gravity = 9.80665;

std::vector<double> inG(std::vector<double> values)
{
    for (double& value : values)
        value *= gravity;
    return values;
}

// The four header lines of an AT2 file around the two that matter.
std::string at2(const std::string& quantityLine, const std::string& countLine, const std::string& data)
{
    return "PEER NGA STRONG MOTION DATABASE RECORD\nSYNTHETIC MOTION FOR TESTS\n" + quantityLine + "\n" + countLine +
           "\n" + data;
}

std::string withCrLf(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

const std::string inUnitsOfG = "ACCELERATION TIME SERIES IN UNITS OF G";

// Restores the point separator after a case that switched to a comma.
struct SeparatorScope {
    explicit SeparatorScope(char separator) { platform::setDecimalSeparator(separator); }
    ~SeparatorScope() { platform::setDecimalSeparator('.'); }
};

class RecordFormatsTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(RecordFormatsTest, ReadsEveryLayoutOfTheThreeFormats)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<double> samples;
        std::optional<double> timeStep;
        RecordFormat format;
        const char* fileName = "record.txt";
        char separator = '.';
    };
    const std::string fiveALine = " .1000000E-02  .2000000E-02 -.3000000E-02  .4000000E-02  .5000000E-02\n"
                                  "-.6000000E-02  .7000000E-02\n";
    const std::string eightALine = "0.01 0.02 0.03 0.04 0.05 0.06 0.07 0.08\n0.09 0.10\n";
    const std::vector<double> seven = inG({0.001, 0.002, -0.003, 0.004, 0.005, -0.006, 0.007});
    const std::vector<double> ten = inG({0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.10});
    const Case cases[] = {
        // PEER NGA .AT2: both forms of line 4, any spacing, samples in g.
        {"AT2 NPTS= form, no leading zero, trailing comma, 5 a line",
         at2(inUnitsOfG, "NPTS=      7, DT=   .0050 SEC,", fiveALine), seven, 0.005, RecordFormat::PeerAt2},
        {"AT2 NPTS= form, leading zero, no commas, lower case heading",
         at2("Acceleration time series in units of g", "NPTS=  7  DT= 0.0050 SEC", fiveALine), seven, 0.005,
         RecordFormat::PeerAt2},
        {"AT2 NPTS= form with the filter's corners after the step",
         at2(inUnitsOfG, "NPTS=      7, DT=   .0050 SEC,  -5 POLE @      .03000 HZ,   0 POLE @      .00000", fiveALine),
         seven, 0.005, RecordFormat::PeerAt2},
        {"AT2 NPTS= form without blanks", at2(inUnitsOfG, "NPTS=7,DT=.0050 SEC", fiveALine), seven, 0.005,
         RecordFormat::PeerAt2},
        {"AT2 count-first form, 8 a line", at2(inUnitsOfG, "  10    0.0040    NPTS, DT", eightALine), ten, 0.004,
         RecordFormat::PeerAt2},
        {"AT2 count-first form, commas, no leading zero",
         at2(inUnitsOfG, "10, .0040, NPTS, DT,", eightALine), ten, 0.004, RecordFormat::PeerAt2},
        {"AT2 exponents run together", at2(inUnitsOfG, "NPTS= 3, DT= .01 SEC", "1.234E-02-5.678E-03+1.000E+00\n"),
         inG({0.01234, -0.005678, 1.0}), 0.01, RecordFormat::PeerAt2},
        {"AT2 plain numbers run together", at2(inUnitsOfG, "NPTS= 4, DT= .01 SEC", "-0.001-0.002 0.003-.004\n"),
         inG({-0.001, -0.002, 0.003, -0.004}), 0.01, RecordFormat::PeerAt2},
        {"AT2 with CR LF", withCrLf(at2(inUnitsOfG, "NPTS= 2, DT= .02 SEC", "0.5 -0.25\n\n")), inG({0.5, -0.25}), 0.02,
         RecordFormat::PeerAt2},
        {"AT2 blank and whitespace lines at the end", at2(inUnitsOfG, "NPTS= 3, DT= .02 SEC", "0.1 0.2\n0.3\n\n \t\n"),
         inG({0.1, 0.2, 0.3}), 0.02, RecordFormat::PeerAt2},
        // Time-value text: values as they are, step from the time column.
        {"time-value with blanks", "0.00 0.1\n0.01 0.2\n0.02 -0.3\n", {0.1, 0.2, -0.3}, 0.01, RecordFormat::TimeValue},
        {"time-value with tabs and CR LF", "0\t0.1\r\n0.01\t0.2\r\n", {0.1, 0.2}, 0.01, RecordFormat::TimeValue},
        {"time-value with commas", "0.000,1.5\n0.005,-2.5\n0.010,3e-1\n", {1.5, -2.5, 0.3}, 0.005,
         RecordFormat::TimeValue},
        {"time-value with semicolons and blanks", "0.0 ; 1\n0.02 ;2\n", {1.0, 2.0}, 0.02, RecordFormat::TimeValue},
        {"time-value under # header lines", "# synthetic\n  # dt = 0.01 s\n0 1\n0.01 2\n", {1.0, 2.0}, 0.01,
         RecordFormat::TimeValue},
        {"time-value under a title line", "time,acceleration\n0,1\n0.01,2\n", {1.0, 2.0}, 0.01,
         RecordFormat::TimeValue},
        {"time-value starting at one step", "0.005 1\n0.010 2\n0.015 3\n", {1.0, 2.0, 3.0}, 0.005,
         RecordFormat::TimeValue},
        {"time-value with times rounded to ten digits", "0 1\n0.3333333333 2\n0.6666666667 3\n1 4\n",
         {1.0, 2.0, 3.0, 4.0}, 0.3333333333, RecordFormat::TimeValue},
        {"time-value with exponents written without E", "0 .5-100\n0.01 -.25+105\n", {0.5e-100, -0.25e105}, 0.01,
         RecordFormat::TimeValue},
        {"time-value in whole seconds two apart", "0 1\n2 2\n4 3\n", {1.0, 2.0, 3.0}, 2.0, RecordFormat::TimeValue},
        {"time-value with blank lines at the end", "0 1\n0.01 2\n\n \n", {1.0, 2.0}, 0.01, RecordFormat::TimeValue},
        // One sample a line: the user's decimal separator, no step.
        {"one a line", "0.1\n-0.2\n3E-1\n", {0.1, -0.2, 0.3}, std::nullopt, RecordFormat::OnePerLine},
        {"one a line with blank lines at the end", "0.1\r\n0.2\r\n\r\n  \r\n", {0.1, 0.2}, std::nullopt,
         RecordFormat::OnePerLine},
        {"one a line with comma decimals is not two columns", "0,5\n0,25\n", {0.5, 0.25}, std::nullopt,
         RecordFormat::OnePerLine, "record.txt", ','},
        {"one a line, one sample", "7", {7.0}, std::nullopt, RecordFormat::OnePerLine},
        {"AT2 content under another name", at2(inUnitsOfG, "NPTS= 1, DT= .01 SEC", "0.5\n"), inG({0.5}), 0.01,
         RecordFormat::PeerAt2, "motion.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeparatorScope separator(c.separator);
        const GroundRecord record = files::readGroundRecord(write(c.fileName, c.text));
        EXPECT_EQ(record.format, c.format);
        ASSERT_EQ(record.samples.size(), c.samples.size());
        for (std::size_t k = 0; k < c.samples.size(); ++k)
            EXPECT_DOUBLE_EQ(record.samples[k], c.samples[k]) << "sample " << k;
        ASSERT_EQ(record.timeStep.has_value(), c.timeStep.has_value());
        if (c.timeStep) {
            EXPECT_DOUBLE_EQ(*record.timeStep, *c.timeStep);
        }
        EXPECT_EQ(record.unit, c.format == RecordFormat::PeerAt2 ? "m/s²" : "");
    }
}

TEST_F(RecordFormatsTest, RefusesAFaultyRecordNamingFileLineAndText)
{
    struct Case {
        const char* name;
        std::string text;
        std::string message; // after `Ground-motion record "<path>"`
        const char* fileName = "record.txt";
        char separator = '.';
    };
    const std::string longLine = [] {
        std::string line;
        for (int k = 0; k < 25; ++k)
            line += "0.1 ";
        return line + "x";
    }();
    const Case cases[] = {
        // AT2
        {"AT2 truncated", at2(inUnitsOfG, "NPTS= 10, DT= .005 SEC", "0.1 0.2 0.3 0.4 0.5\n0.6 0.7\n\n"),
         ", line 6 \"0.6 0.7\": the record ends after 7 of the 10 samples line 4 announces"},
        {"AT2 header only", at2(inUnitsOfG, "NPTS= 10, DT= .005 SEC", ""),
         ", line 4 \"NPTS= 10, DT= .005 SEC\": the record ends after 0 of the 10 samples line 4 announces"},
        {"AT2 in cm/s²", at2("ACCELERATION TIME SERIES IN UNITS OF CM/S/S", "NPTS= 1, DT= .005 SEC", "1\n"),
         ", line 3 \"ACCELERATION TIME SERIES IN UNITS OF CM/S/S\": the samples are in CM/S/S; "
         "only records in g can be read"},
        {"AT2 unit not named", at2("ACCELERATION TIME SERIES", "NPTS= 1, DT= .005 SEC", "1\n"),
         ", line 3 \"ACCELERATION TIME SERIES\": the unit is not named (line 3 should read \"... IN UNITS OF G\")"},
        {"AT2 of velocities", at2("VELOCITY TIME SERIES IN UNITS OF CM/S", "NPTS= 1, DT= .005 SEC", "1\n"),
         ", line 3 \"VELOCITY TIME SERIES IN UNITS OF CM/S\": not an acceleration record (line 3 should read "
         "\"ACCELERATION ... IN UNITS OF G\")"},
        {"AT2 count with a fraction", at2(inUnitsOfG, "NPTS= 7.5, DT= .005 SEC", "1\n"),
         ", line 4 \"NPTS= 7.5, DT= .005 SEC\": expected the count and time step as \"NPTS= 4000, DT= .0050 SEC\" "
         "or \"4000 .0050 NPTS, DT\""},
        {"AT2 with text after the step that is no filter corner", at2(inUnitsOfG, "NPTS= 1, DT= .005 SEC, BANDPASS", "1\n"),
         ", line 4 \"NPTS= 1, DT= .005 SEC, BANDPASS\": expected the count and time step as \"NPTS= 4000, DT= .0050 SEC\" "
         "or \"4000 .0050 NPTS, DT\""},
        {"AT2 without DT", at2(inUnitsOfG, "NPTS= 7", "1\n"),
         ", line 4 \"NPTS= 7\": expected the count and time step as \"NPTS= 4000, DT= .0050 SEC\" "
         "or \"4000 .0050 NPTS, DT\""},
        {"AT2 zero step", at2(inUnitsOfG, "7 0.0 NPTS, DT", "1\n"),
         ", line 4 \"7 0.0 NPTS, DT\": expected the count and time step as \"NPTS= 4000, DT= .0050 SEC\" "
         "or \"4000 .0050 NPTS, DT\""},
        {"AT2 named .AT2 without its count line", "PEER\nSYNTHETIC\n" + inUnitsOfG + "\n 7 0.005\n0.1\n",
         ", line 4 \" 7 0.005\": expected the count and time step as \"NPTS= 4000, DT= .0050 SEC\" "
         "or \"4000 .0050 NPTS, DT\"",
         "broken.AT2"},
        {"AT2 named .at2 shorter than its header", "PEER\nSYNTHETIC\n",
         ": the file ends before line 4, which gives the count and time step of a PEER .AT2 record", "short.at2"},
        {"AT2 letter after a sample", at2(inUnitsOfG, "NPTS= 3, DT= .01 SEC", "0.1 0.2x 0.3\n"),
         ", line 5 \"0.1 0.2x 0.3\": no number at column 5"},
        {"AT2 control characters quoted", at2(inUnitsOfG, "NPTS= 3, DT= .01 SEC", "0.1\t\x01 0.2\n"),
         ", line 5 \"0.1\\t\\x01 0.2\": no number at column 5"},
        {"AT2 long line cut to 80 characters", at2(inUnitsOfG, "NPTS= 100, DT= .01 SEC", longLine + "\n"),
         ", line 5 \"" + longLine.substr(0, 80) + "...\": no number at column 101"},
        {"AT2 blank line between data lines", at2(inUnitsOfG, "NPTS= 3, DT= .02 SEC", "0.1 0.2\n\n0.3\n\n"),
         ", line 6 \"\": blank line before the last sample"},
        {"AT2 text after NPTS samples", at2(inUnitsOfG, "NPTS= 3, DT= .02 SEC", "0.1 0.2\n0.3\nend of data\n"),
         ", line 7 \"end of data\": no number at column 1"},
        {"AT2 text after a blank line is named as text",
         at2(inUnitsOfG, "NPTS= 3, DT= .02 SEC", "0.1 0.2 0.3\n\n  -- END --\n"),
         ", line 7 \"  -- END --\": no number at column 3"},
        {"AT2 more samples than NPTS", at2(inUnitsOfG, "NPTS= 3, DT= .02 SEC", "0.1 0.2\n0.3 0.4\n0.5\n"),
         ", line 6 \"0.3 0.4\": the data hold 5 samples, more than the 3 line 4 announces; the first extra one is on "
         "this line"},
        // Time-value
        {"time-value index column from 1", "1 0.1\n2 0.2\n3 0.3\n",
         ", line 1 \"1 0.1\": the first column looks like a sample number (whole numbers one apart) rather than a time "
         "in seconds; give the times in seconds, or write the record one sample a line"},
        {"time-value index column from 0 under a title line", "n;acc\n0;0.1\n1.0;0.2\n",
         ", line 2 \"0;0.1\": the first column looks like a sample number (whole numbers one apart) rather than a time "
         "in seconds; give the times in seconds, or write the record one sample a line"},
        {"time-value step changes", "0 1\n0.01 2\n0.02 3\n0.035 4\n0.04 5\n",
         ", line 4 \"0.035 4\": the time step changes from 0.01 s to 0.015 s; the samples must be evenly spaced"},
        {"time-value step off by more than a millionth", "0 1\n0.01 2\n0.0200001 3\n",
         ", line 3 \"0.0200001 3\": the time step changes from 0.01 s to 0.0100001 s; the samples must be evenly "
         "spaced"},
        {"time-value starts elsewhere", "# synthetic\n0.5 1\n0.51 2\n",
         ", line 2 \"0.5 1\": the time column starts at 0.5 s, neither at 0 nor at one step (0.01 s)"},
        {"time-value time stands still", "0 1\n0 2\n", ", line 2 \"0 2\": the time does not increase"},
        {"time-value three columns", "0 1\n0.01 2 3\n",
         ", line 2 \"0.01 2 3\": expected a time and an acceleration, separated by blanks, a comma or a semicolon"},
        {"time-value blank line inside", "0 1\n\n0.02 2\n", ", line 2 \"\": blank line before the last sample"},
        {"time-value one row", "time acc\n0 1\n",
         ": a time-value record needs at least two rows to give its time step"},
        // One sample a line
        {"one a line blank inside", "0.1\n\n0.2\n", ", line 2 \"\": blank line before the last sample"},
        {"one a line, text", "0.1\nabc\n", ", line 2 \"abc\": not a number (one sample a line, decimal separator '.')"},
        {"one a line, text in a comma locale", "0,1\nx\n",
         ", line 2 \"x\": not a number (one sample a line, decimal separator ',')", "record.txt", ','},
        {"empty file", "", ": the file holds no samples"},
        {"blank lines only", "\r\n  \r\n", ": the file holds no samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeparatorScope separator(c.separator);
        const std::string path = write(c.fileName, c.text);
        try {
            files::readGroundRecord(path);
            ADD_FAILURE() << "accepted";
        } catch (const platform::AppError& error) {
            EXPECT_EQ(std::string(error.what()), "Ground-motion record \"" + path + "\"" + c.message);
        }
    }
}

TEST_F(RecordFormatsTest, AnAt2SampleOfOneGIsStandardGravity)
{
    const GroundRecord record =
        files::parseGroundRecord({"PEER", "SYNTHETIC", inUnitsOfG, "NPTS= 2, DT= .01 SEC", "1.0 -0.5"}, "x.AT2");
    ASSERT_EQ(record.samples.size(), 2u);
    EXPECT_DOUBLE_EQ(record.samples[0], 9.80665);
    EXPECT_DOUBLE_EQ(record.samples[1], -4.903325);
}

TEST_F(RecordFormatsTest, ReadsTheSyntheticDatabaseLayoutFixture)
{
    const GroundRecord record =
        files::readGroundRecord(MDOF_SOURCE_DIR "/tests/files/fixtures/synthetic_pulse.AT2");
    EXPECT_EQ(record.format, RecordFormat::PeerAt2);
    EXPECT_EQ(record.samples,
              inG({0.0, 0.0125, -0.025, 0.05, -0.1, 0.2, -0.1, 0.05, -0.025, 0.0125, -0.00625, 0.0}));
    EXPECT_EQ(record.timeStep, std::optional<double>(0.01));
}

// Fortran's E format writes an exponent beyond 99 without the letter. Each
// token is one number, rounded as the same text with the letter would be.
TEST_F(RecordFormatsTest, ReadsAnExponentWithoutItsLetterAsOneNumberExactly)
{
    struct Case {
        const char* written;
        std::vector<const char*> values; // as strtod reads them
    };
    const Case cases[] = {
        {".1234567-100", {".1234567e-100"}},
        {"0.5+123", {"0.5e+123"}},
        {"-.25-105", {"-.25e-105"}},
        {"5.-100", {"5.e-100"}},
        {".4940656-323", {".4940656e-323"}}, // the smallest subnormal
        {"-.1234567-100-.2345678+101", {"-.1234567e-100", "-.2345678e+101"}},
        // Not exponents: the number has one already, or four digits follow the sign.
        {"1.234E-02-100", {"1.234E-02", "-100"}},
        {"0.5-1000", {"0.5", "-1000"}},
        {"1.5E-03", {"1.5E-03"}},
        {"-2.5e+1", {"-2.5e+1"}},
        {"3", {"3"}},
        {"-0.0", {"-0.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string count = "NPTS= " + std::to_string(c.values.size()) + ", DT= .01 SEC";
        const GroundRecord record =
            files::parseGroundRecord({"PEER", "SYNTHETIC", inUnitsOfG, count, c.written}, "x.AT2");
        ASSERT_EQ(record.samples.size(), c.values.size());
        for (std::size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(record.samples[k]),
                      std::bit_cast<std::uint64_t>(std::strtod(c.values[k], nullptr) * files::standardGravity))
                << "sample " << k << ": " << record.samples[k];
    }
}

TEST_F(RecordFormatsTest, ReadsTheThreeDigitExponentsOfTheDatabaseLayout)
{
    const GroundRecord record =
        files::readGroundRecord(MDOF_SOURCE_DIR "/tests/files/fixtures/three_digit_exponents.AT2");
    EXPECT_EQ(record.samples, inG({0.0, 0.1234567e-100, -0.25e-105, 0.2808, -0.1404, 0.0702, 0.0}));
    EXPECT_EQ(record.timeStep, std::optional<double>(0.005));
}
