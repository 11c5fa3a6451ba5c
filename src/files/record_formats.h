#pragma once
// Ground-motion records in the formats engineers bring to the program:
//   one sample a line   the program's own format, numbers in the user's locale;
//   PEER NGA .AT2       the strong-motion database's files: four header lines,
//                       then samples in g, several a line;
//   time-value text     two columns, time in seconds and acceleration, as
//                       spreadsheets and other programs export them; one
//                       whose comment line reads "# time (s), acceleration
//                       (g)", as the program's made records do, states its
//                       unit and is read into m/s² like an AT2.
// The format is judged from the content, so a renamed file still reads.
#include <optional>
#include <string>
#include <vector>

namespace files {

enum class RecordFormat { OnePerLine, PeerAt2, TimeValue };

struct GroundRecord {
    // Accelerations in `unit`, before the user's multiplier is applied.
    std::vector<double> samples;
    // Seconds between samples, when the file states it (AT2, time-value).
    std::optional<double> timeStep;
    RecordFormat format = RecordFormat::OnePerLine;
    // "m/s²" for AT2 and a time-value file in g (converted from g); "" when the file does not say.
    std::string unit;
};

// g in m/s², the standard gravity the AT2 samples are converted with.
inline constexpr double standardGravity = 9.80665;

// The format the lines are written in. An AT2 file is known by its count
// line (line 4, NPTS and DT); a time-value file by two numbers on its first
// data line; anything else is read one sample a line, except that a file
// named *.AT2 is read as AT2 so that a broken header is reported as such.
RecordFormat detectRecordFormat(const std::vector<std::string>& lines, const std::string& path);

// All or nothing: an error throws platform::AppError naming the file, and
// the line number and text where a line is at fault.
GroundRecord parseGroundRecord(const std::vector<std::string>& lines, const std::string& path);
GroundRecord readGroundRecord(const std::string& path);

} // namespace files
