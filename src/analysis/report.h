#pragma once
// The calculation report, sections (1) to (8): every intermediate matrix of
// the modal solution and the modal histories, one "%0.4E" cell of 12
// characters per number. Formatting is a stage of its own: a run that needs
// no report never formats one.
#include "analysis/calculation.h"
#include "analysis/modal_solution.h"
#include "analysis/step_recorder.h"
#include "platform/text_sink.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace analysis {

// Receives the report in pieces of whole lines, each line ending in '\n'.
using ReportSink = platform::TextSink;
using StringReportSink = platform::StringSink;

// The text right-aligned in a field of `width` characters, never truncated.
std::string PAD_LEFT(int width, const std::string& text);

constexpr int kReportCellWidth = 12;
// Writes one report cell, "%0.4E" right-aligned in 12 characters with the
// locale's decimal separator, and returns the end. `out` needs room for
// kMaxReportCell characters. Exactly platform::formatScientific(value, 4)
// padded, without allocating.
constexpr int kMaxReportCell = 32;
char* writeReportCell(char* out, double value);

namespace cell_digits {
// The digit pairs 00..99 and the three exponent digits of 0..309.
struct Tables {
    char twoDigits[100][2]{};
    char exponentDigits[310][3]{};
    constexpr Tables()
    {
        for (int n = 0; n < 100; ++n) {
            twoDigits[n][0] = static_cast<char>('0' + n / 10);
            twoDigits[n][1] = static_cast<char>('0' + n % 10);
        }
        for (int e = 0; e < 310; ++e) {
            exponentDigits[e][0] = static_cast<char>('0' + e / 100);
            exponentDigits[e][1] = static_cast<char>('0' + e / 10 % 10);
            exponentDigits[e][2] = static_cast<char>('0' + e % 10);
        }
    }
};
inline constexpr Tables kTables{};
} // namespace cell_digits

// The same cells, with the decimal separator and the powers of ten looked up
// once: the report writes one cell for every mode at every step, so the
// usual cell is written here inline, twelve characters straight into place.
class ReportCellWriter {
public:
    ReportCellWriter();
    char* write(char* out, double value) const
    {
        const double a = std::fabs(value);
        // Outside this range (zero, the extremes, infinities, NaN) the exact path writes the cell.
        if (!(a > 1e-290 && a < 1e290))
            return writeExactly(out, value);
        // floor(binary exponent · log10 2) from the bits, in integers (78913 / 2^18
        // is log10 2 to 2e-7); the loop mends the estimate when it is one off.
        const int binaryExponent = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7ff) - 1023;
        int e = (binaryExponent * 78913) >> 18;
        double scaled = a * powers_[3 - e];
        if (scaled < 1000.0) {
            e -= 1;
            scaled = a * powers_[3 - e];
        } else if (scaled >= 10000.0) {
            e += 1;
            scaled = a * powers_[3 - e];
        }
        // a·10^(3 - e) is within 1e-12 of its true value: its four digits are
        // certain unless the fraction lies that close to one half.
        if (!(scaled >= 1000.0 && scaled < 10000.0))
            return writeExactly(out, value);
        const int whole = static_cast<int>(scaled); // positive: truncation is the floor
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) < 1e-9)
            return writeExactly(out, value);
        int digits = whole + (fraction > 0.5 ? 1 : 0);
        if (digits == 10000) {
            digits = 1000;
            ++e;
        }
        const char* high = cell_digits::kTables.twoDigits[digits / 100];
        const char* low = cell_digits::kTables.twoDigits[digits % 100];
        out[0] = ' ';
        out[1] = value < 0 ? '-' : ' ';
        out[2] = high[0];
        out[3] = separator_;
        out[4] = high[1];
        out[5] = low[0];
        out[6] = low[1];
        out[7] = 'E';
        out[8] = e < 0 ? '-' : '+';
        const char* exponent = cell_digits::kTables.exponentDigits[e < 0 ? -e : e];
        out[9] = exponent[0];
        out[10] = exponent[1];
        out[11] = exponent[2];
        return out + 12;
    }

private:
    // Zero, the extremes and near-ties, as platform::formatScientific writes them.
    char* writeExactly(char* out, double value) const;

    char separator_;
    const double* powers_; // powers_[k] = 10^k for k from -308 to 308
};
// The same cell as a string.
std::string reportCell(double value);

// The report's size in bytes when every cell has its usual 12 characters;
// a hint for the buffer.
std::size_t estimatedReportSize(int storyCount, int steps);

// Lines go into a buffer of fixed size that is handed to the sink whenever
// it fills, so a report of any length touches only this much fresh memory.
class ReportWriter {
public:
    explicit ReportWriter(ReportSink& sink, std::size_t capacity = std::size_t{1} << 18);
    ~ReportWriter();

    // Sections (1) to (7) and the heading of (8); the first line is empty.
    void head(const ModalSolution& solution, const std::vector<double>& dampingRatios); // [1..N]
    // One line of section (8): the sorted modes' displacements[1..N] at one step.
    void historyLine(const std::vector<double>& modalDisplacement, int N);
    void flush();

    // Room for one more line of `cells` cells, then its cells and its end.
    void reserveLine(int cells);
    void cell(double value)
    {
        used_ = static_cast<std::size_t>(cells_.write(buffer_.data() + used_, value) - buffer_.data());
    }
    void endLine() { buffer_[used_++] = '\n'; }
    void text(std::string_view line);

private:
    void matrix(const Matrix& values, int N);
    void column(const std::vector<double>& values, int N);

    ReportSink& sink_;
    ReportCellWriter cells_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

// Section (8) as the steps run: one line a step, every sorted mode's
// displacement. Sections (1) to (7) are written when the recorder is made,
// so the whole report streams into the sink in one pass.
class ReportRecorder final : public StepRecorder {
public:
    // `dampingRatios`: each sorted mode's, [1..N] (modeDampingRatios).
    ReportRecorder(const ModalSolution& solution, const std::vector<double>& dampingRatios, ReportSink& sink);
    void record(const StepState& state) override;
    void finish() override { writer_.flush(); }

private:
    ReportWriter writer_;
    int modeCount_;
};

// Sections (1) to (8) of the calculation; the first line is empty, as the
// report pane starts.
void formatReport(const Calculation& calculation, ReportSink& sink, Progress& progress);
std::string formatReport(const Calculation& calculation);

} // namespace analysis
