#include "analysis/report.h"

#include "platform/fp_faults.h"
#include "platform/number_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace analysis {

namespace {

// Powers of ten from 1e-308 to 1e308: exact up to 1e22, the nearest double
// beyond.
struct PowersOfTen {
    static constexpr int kOffset = 308;
    std::array<double, 617> value{};
    PowersOfTen()
    {
        for (int k = -308; k <= 308; ++k)
            value[static_cast<std::size_t>(k + kOffset)] = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
    }
};

const PowersOfTen& powersOfTen()
{
    static const PowersOfTen powers;
    return powers;
}

char* writePadded(char* out, std::string_view text)
{
    for (std::size_t n = text.size(); n < static_cast<std::size_t>(kReportCellWidth); ++n)
        *out++ = ' ';
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

} // namespace

ReportCellWriter::ReportCellWriter()
    : separator_(platform::decimalSeparator()), powers_(powersOfTen().value.data() + PowersOfTen::kOffset)
{
}

char* ReportCellWriter::writeExactly(char* out, double value) const
{
    if (value == 0.0) {
        std::memcpy(out, "  0.000E+000", 12);
        out[3] = separator_;
        return out + 12;
    }
    return writePadded(out, platform::formatScientific(value, 4));
}

std::string PAD_LEFT(int width, const std::string& text)
{
    if (static_cast<int>(text.size()) >= width)
        return text;
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

char* writeReportCell(char* out, double value)
{
    return ReportCellWriter().write(out, value);
}

std::string reportCell(double value)
{
    char cell[kMaxReportCell];
    return std::string(cell, writeReportCell(cell, value));
}

std::size_t estimatedReportSize(int storyCount, int steps)
{
    const std::size_t N = static_cast<std::size_t>(storyCount);
    const std::size_t row = N * kReportCellWidth + 1;
    return 300 + 4 * N * row + 2 * N * 13 + N * 49 + static_cast<std::size_t>(steps) * row;
}

ReportWriter::ReportWriter(ReportSink& sink, std::size_t capacity) : sink_(sink), buffer_(capacity) {}

ReportWriter::~ReportWriter() = default;

void ReportWriter::reserveLine(int cells)
{
    const std::size_t needed = static_cast<std::size_t>(cells) * kMaxReportCell + 64;
    if (used_ + needed > buffer_.size()) {
        flush();
        if (needed > buffer_.size())
            buffer_.resize(needed);
    }
}

void ReportWriter::text(std::string_view line)
{
    reserveLine(static_cast<int>(line.size() / kMaxReportCell) + 1);
    std::memcpy(buffer_.data() + used_, line.data(), line.size());
    used_ += line.size();
    buffer_[used_++] = '\n';
}

void ReportWriter::flush()
{
    if (used_ > 0)
        sink_.write(std::string_view(buffer_.data(), used_));
    used_ = 0;
}

void ReportWriter::matrix(const Matrix& values, int N)
{
    for (int r = 1; r <= N; ++r) {
        reserveLine(N);
        for (int c = 1; c <= N; ++c)
            cell(values[r][c]);
        endLine();
    }
}

void ReportWriter::column(const std::vector<double>& values, int N)
{
    for (int i = 1; i <= N; ++i) {
        reserveLine(1);
        cell(values[i]);
        endLine();
    }
}

void ReportWriter::head(const ModalSolution& solution, const std::vector<double>& dampingRatios)
{
    const int N = solution.storyCount;
    text("");
    text("(1) Matrix B:");
    matrix(solution.matrixB, N);
    text("(2) eigenValue result d:");
    column(solution.eigen.eigenvalues, N);
    text("");
    text("(3) Mode Shape Matrix:");
    matrix(solution.phi, N);
    text("");
    text("(4) Mass Matrix:");
    matrix(solution.massMatrix, N);
    text("");
    text("(5) Generalized Mass Matrix:");
    matrix(solution.generalisedMass, N);
    text("");
    text("(6) Generalized Loading Vector:");
    column(solution.modalLoad, N);

    // The damping column shows the ratio the integration used.
    text("");
    text("(7) Modal Equation:");
    text("        Mass        Damp       Stiff        Load ");
    platform::clearFpFaults();
    for (int c = 1; c <= N; ++c) {
        const double omega = circularFrequency(solution.shapes.periods[c]);
        reserveLine(4);
        cell(1.0);
        cell(2.0 * dampingRatios[c] * omega);
        cell(omega * omega);
        cell(solution.participation[c]);
        endLine();
    }
    platform::raiseFpFaults();

    // One line per step follows, one column per sorted mode.
    text("");
    text("(8) Modal Timehistory Result:");
}

void ReportWriter::historyLine(const std::vector<double>& modalDisplacement, int N)
{
    reserveLine(N);
    for (int c = 1; c <= N; ++c)
        cell(modalDisplacement[c]);
    endLine();
}

ReportRecorder::ReportRecorder(const ModalSolution& solution, const std::vector<double>& dampingRatios,
                               ReportSink& sink)
    : writer_(sink), modeCount_(solution.storyCount)
{
    writer_.head(solution, dampingRatios);
}

void ReportRecorder::record(const StepState& state)
{
    writer_.historyLine(state.modes.displacement(), modeCount_);
}

void formatReport(const Calculation& calculation, ReportSink& sink, Progress& progress)
{
    ReportRecorder report(calculation.solution, modeDampingRatios(calculation), sink);
    StepRecorder* const recorders[] = {&report};
    runSteps(calculation, recorders, progress);
}

std::string formatReport(const Calculation& calculation)
{
    StringReportSink sink;
    sink.text.reserve(estimatedReportSize(calculation.solution.storyCount, calculation.settings.steps));
    NoProgress progress;
    formatReport(calculation, sink, progress);
    return std::move(sink.text);
}

} // namespace analysis
