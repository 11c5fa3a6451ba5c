#pragma once
// The calculation report, sections (1) to (8): every intermediate matrix of
// the modal solution and the modal histories, one "%0.4E" cell of 12
// characters per number. Formatting is a stage of its own: a run that needs
// no report never formats one.
#include "analysis/calculation.h"
#include "analysis/modal_solution.h"
#include "analysis/step_recorder.h"
#include "platform/text_sink.h"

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
    void head(const ModalSolution& solution, double damping);
    // One line of section (8): the sorted modes' displacements[1..N] at one step.
    void historyLine(const std::vector<double>& modalDisplacement, int N);
    void flush();

    // Room for one more line of `cells` cells, then its cells and its end.
    void reserveLine(int cells);
    void cell(double value)
    {
        used_ = static_cast<std::size_t>(writeReportCell(buffer_.data() + used_, value) - buffer_.data());
    }
    void endLine() { buffer_[used_++] = '\n'; }
    void text(std::string_view line);

private:
    void matrix(const Matrix& values, int N);
    void column(const std::vector<double>& values, int N);

    ReportSink& sink_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

// Section (8) as the steps run: one line a step, every sorted mode's
// displacement. Sections (1) to (7) are written when the recorder is made,
// so the whole report streams into the sink in one pass.
class ReportRecorder final : public StepRecorder {
public:
    ReportRecorder(const ModalSolution& solution, double damping, ReportSink& sink);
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
