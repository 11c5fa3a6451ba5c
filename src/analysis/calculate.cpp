#include "analysis/calculate.h"

#include "files/record_file.h"
#include "numerics/numerics.h"
#include "platform/fp_faults.h"
#include "platform/number_text.h"

#include <cmath>
#include <numbers>

namespace analysis {

namespace {

using platform::AppError;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

void addMatrixSection(std::vector<std::string>& report, const matrx2& matrix, int N)
{
    for (int r = 1; r <= N; ++r) {
        std::string line;
        line.reserve(static_cast<std::size_t>(12 * N));
        for (int c = 1; c <= N; ++c)
            line += reportCell(matrix[r][c]);
        report.push_back(std::move(line));
    }
}

template <typename Vector>
void addVectorSection(std::vector<std::string>& report, const Vector& vector, int N)
{
    for (int i = 1; i <= N; ++i)
        report.push_back(reportCell(vector[i]));
}

double parseCell(const std::string& text, int story, const char* column)
{
    try {
        return platform::textToFloat(text);
    } catch (const AppError& error) {
        throw AppError("Story_" + std::to_string(story) + ", column " + column + ": " + error.what());
    }
}

double parseBox(const std::string& text, const char* caption)
{
    try {
        return platform::textToFloat(text);
    } catch (const AppError& error) {
        throw AppError(std::string(caption) + ": " + error.what());
    }
}

} // namespace

int parseSteps(const std::string& text)
{
    try {
        return platform::textToInt(text);
    } catch (const AppError& error) {
        throw AppError(std::string("总计算步数 (number of steps): ") + error.what());
    }
}

std::string PAD_LEFT(int width, const std::string& text)
{
    if (static_cast<int>(text.size()) >= width)
        return text;
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string reportCell(double value)
{
    return PAD_LEFT(12, platform::formatScientific(value, 4));
}

void sortPeriods(std::array<double, kFixedSlots>& PERIOD, std::array<int, kFixedSlots>& MODE_ORDER, int N)
{
    for (int pass = 1; pass <= N; ++pass) // every pass runs; there is no early exit
        for (int i = 1; i <= N - pass; ++i)
            if (PERIOD[i] < PERIOD[i + 1]) {
                std::swap(PERIOD[i], PERIOD[i + 1]);
                std::swap(MODE_ORDER[i], MODE_ORDER[i + 1]);
            }
}

void normaliseByGreatest(const std::vector<double>& row, std::vector<double>& normalised, int N)
{
    double greatest = row[1];
    for (int i = 1; i <= N; ++i)
        if (row[i] > greatest)
            greatest = row[i];
    for (int i = 1; i <= N; ++i)
        normalised[i] = row[i] / greatest;
}

std::vector<std::string> calculate(Workspace& ws, const CalculateInputs& inputs, CalculateObserver& observer)
{
    const int N = ws.NSTORY;
    if (N < 2 || N > kMaxStories || inputs.massTexts.size() < static_cast<std::size_t>(N) ||
        inputs.stiffnessTexts.size() < static_cast<std::size_t>(N))
        throw AppError("Calculate needs the masses and stiffnesses of 2 to 100 stories.");

    // (1-5) The record, all or nothing, then its chart.
    const double timeStep = parseBox(inputs.timeStepText, "时间间隔 (time step)");
    const double multiplier = parseBox(inputs.multiplierText, "地震波输入倍数 (multiplier)");
    const std::vector<double> samples = files::readRecord(inputs.recordPath, multiplier);
    files::storeRecord(ws, samples, timeStep);
    observer.recordLoaded();

    // From here on the results are being replaced.
    ws.CALC_NSTORY = 0;
    ws.CALC_NSTEP = 0;
    resizeMatrix(ws.MODAL_HIST, N + 1, kMinHistorySlots);

    // (7) Stiffness before mass in every row.
    for (int i = 1; i <= N; ++i) {
        ws.STORY_STIFF[i] = parseCell(inputs.stiffnessTexts[i - 1], i, "Stiff");
        ws.STORY_MASS[i] = parseCell(inputs.massTexts[i - 1], i, "Mass");
    }

    // (8-10) B = M^-1/2 K M^-1/2 of the shear building.
    matrx2 scratch;
    for (matrx2* matrix : {&ws.MAT_B, &ws.EIG_V, &scratch, &ws.MODE_RAW, &ws.MODE_MAXNORM, &ws.MODE_TOPNORM})
        resizeMatrix(*matrix, N + 1, N + 1);
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j)
            ws.MAT_B[i][j] = 0.0;
    for (int i = 1; i <= N; ++i)
        if (!(ws.STORY_MASS[i] > 0.0))
            throw AppError("Story_" + std::to_string(i) + ", column Mass: the mass '" + inputs.massTexts[i - 1] +
                           "' must be greater than zero.");
    const auto& m = ws.STORY_MASS;
    const auto& k = ws.STORY_STIFF;
    auto& B = ws.MAT_B;
    platform::clearFpFaults();
    // Off-diagonal terms divide by the product of two square roots, not by
    // the square root of the product.
    for (int i = 2; i <= N - 1; ++i) {
        B[i][i] = (k[i] + k[i + 1]) / m[i];
        B[i][i - 1] = -k[i] / (std::sqrt(m[i - 1]) * std::sqrt(m[i]));
        B[i][i + 1] = -k[i + 1] / (std::sqrt(m[i]) * std::sqrt(m[i + 1]));
    }
    B[1][1] = (k[1] + k[2]) / m[1];
    B[1][2] = -k[2] / (std::sqrt(m[1]) * std::sqrt(m[2]));
    B[N][N] = k[N] / m[N];
    B[N][N - 1] = -k[N] / (std::sqrt(m[N - 1]) * std::sqrt(m[N]));
    platform::raiseFpFaults();

    // (11-12)
    observer.modesListed(N);
    std::vector<std::string> report;
    report.reserve(static_cast<std::size_t>(16 + 7 * N + 1000));
    observer.reportCleared();
    report.emplace_back();
    report.emplace_back("(1) Matrix B:");
    addMatrixSection(report, ws.MAT_B, N);

    // (13-15) The eigenproblem.
    int rotations = 0;
    platform::clearFpFaults();
    numerics::JACOBI(ws.MAT_B, N, ws.EIG_D, ws.EIG_V, rotations, observer);
    platform::raiseFpFaults();
    report.emplace_back("(2) eigenValue result d:");
    addVectorSection(report, ws.EIG_D, N);
    observer.rotationsCounted(rotations);

    // (16-18) Periods, longest first; equal periods keep their eigen order.
    for (int j = 1; j <= N; ++j) {
        platform::clearFpFaults();
        ws.PERIOD[j] = kTwoPi / std::sqrt(ws.EIG_D[j]);
        platform::settle(ws.PERIOD[j]);
        try {
            platform::raiseFpFaults();
        } catch (const platform::FloatingPointError& error) {
            throw platform::FloatingPointError(std::string(error.what()) + ": eigenvalue " + std::to_string(j) +
                                               " of matrix B is " + platform::formatScientific(ws.EIG_D[j], 4) +
                                               "; every story stiffness must be greater than zero.");
        }
    }
    for (int j = 1; j <= N; ++j)
        ws.MODE_ORDER[j] = j;
    sortPeriods(ws.PERIOD, ws.MODE_ORDER, N);

    // (19) Eigenvector j of B turned into story displacements x_i = v_ij / sqrt(m_i).
    std::vector<double> working(static_cast<std::size_t>(N) + 1, 0.0);
    platform::clearFpFaults();
    for (int j = 1; j <= N; ++j) {
        for (int r = 0; r <= N; ++r)
            for (int c = 0; c <= N; ++c)
                scratch[r][c] = 0.0;
        for (int i = 1; i <= N; ++i)
            scratch[i][i] = std::sqrt(m[i]);
        for (int i = 1; i <= N; ++i)
            working[i] = ws.EIG_V[i][j];
        numerics::SOLVE_LINEAR(scratch, N, working, observer);
        for (int i = 1; i <= N; ++i)
            ws.MODE_RAW[j][i] = working[i];
    }
    platform::raiseFpFaults();

    // (20) Each row divided by its greatest signed component.
    platform::clearFpFaults();
    for (int j = 1; j <= N; ++j) {
        normaliseByGreatest(ws.MODE_RAW[j], ws.MODE_MAXNORM[j], N);
        platform::settle(ws.MODE_MAXNORM[j][N]);
    }
    platform::raiseFpFaults();

    // (21-23)
    observer.firstModeChosen();

    // (24) Each row divided by its top-story component.
    platform::clearFpFaults();
    for (int j = 1; j <= N; ++j) {
        const double top = ws.MODE_MAXNORM[j][N];
        for (int i = 1; i <= N; ++i)
            ws.MODE_TOPNORM[j][i] = ws.MODE_MAXNORM[j][i] / top;
        platform::settle(ws.MODE_TOPNORM[j][1]);
    }
    platform::raiseFpFaults();

    // (25-27) Mode-shape matrix: rows top story first, columns sorted modes.
    for (matrx2* matrix : {&ws.PHI, &ws.MAT_M, &ws.GEN_M})
        resizeMatrix(*matrix, N + 1, N + 1);
    resizeVector(ws.GEN_P, N + 1);
    resizeVector(ws.GEN_MD, N + 1);
    for (int r = 1; r <= N; ++r)
        for (int c = 1; c <= N; ++c)
            ws.PHI[r][c] = ws.MODE_TOPNORM[ws.MODE_ORDER[c]][N + 1 - r];
    report.emplace_back();
    report.emplace_back("(3) Mode Shape Matrix:");
    addMatrixSection(report, ws.PHI, N);

    // (28-32) Mass matrix in the same reversed story order, generalized mass.
    for (int r = 1; r <= N; ++r)
        for (int c = 1; c <= N; ++c)
            ws.MAT_M[r][c] = 0.0;
    for (int r = 1; r <= N; ++r)
        ws.MAT_M[r][r] = m[N + 1 - r];
    platform::clearFpFaults();
    numerics::ABA(N, ws.PHI, ws.MAT_M, ws.GEN_M);
    for (int c = 1; c <= N; ++c)
        ws.GEN_MD[c] = ws.GEN_M[c][c];
    platform::raiseFpFaults();
    report.emplace_back();
    report.emplace_back("(4) Mass Matrix:");
    addMatrixSection(report, ws.MAT_M, N);
    report.emplace_back();
    report.emplace_back("(5) Generalized Mass Matrix:");
    addMatrixSection(report, ws.GEN_M, N);

    // (33-34) Generalized loading of a ground motion that moves every story alike.
    platform::clearFpFaults();
    numerics::ABT(N, ws.PHI, ws.MAT_M, ws.GEN_P);
    platform::raiseFpFaults();
    report.emplace_back();
    report.emplace_back("(6) Generalized Loading Vector:");
    addVectorSection(report, ws.GEN_P, N);

    // (35) The modal equations; the damping column shows the ratio the
    // integration below uses.
    const double damping = parseBox(inputs.dampingText, "阻尼比 (damping ratio)");
    report.emplace_back();
    report.emplace_back("(7) Modal Equation:");
    report.emplace_back("        Mass        Damp       Stiff        Load ");
    platform::clearFpFaults();
    for (int c = 1; c <= N; ++c) {
        const double omega = kTwoPi / ws.PERIOD[c];
        report.push_back(reportCell(1.0) + reportCell(2.0 * damping * omega) + reportCell(omega * omega) +
                         reportCell(ws.GEN_P[c] / ws.GEN_MD[c]));
    }
    platform::raiseFpFaults();

    // (36) Integrate every modal equation; the boxes are read for every mode.
    int steps = 0;
    std::vector<double> paddedRecord; // the record with the ground at rest after its end
    std::span<const double> record;
    for (int c = 1; c <= N; ++c) {
        const double period = ws.PERIOD[c];
        const double modeDamping = parseBox(inputs.dampingText, "阻尼比 (damping ratio)");
        const double loadFactor = ws.GEN_P[c] / ws.GEN_MD[c];
        steps = parseSteps(inputs.stepsText);
        const double modeTimeStep = parseBox(inputs.timeStepText, "时间间隔 (time step)");
        if (c == 1) {
            if (steps < 0)
                throw AppError("总计算步数 (number of steps): " + std::to_string(steps) +
                               " is negative; enter 0 to " + std::to_string(kMaxSteps) + " steps.");
            if (steps > kMaxSteps)
                throw AppError("总计算步数 (number of steps): " + std::to_string(steps) + " exceeds the limit of " +
                               std::to_string(kMaxSteps) + " steps.");
            if (modeTimeStep == 0.0)
                throw AppError("时间间隔 (time step): '" + inputs.timeStepText + "' is zero; " +
                               platform::kInvalidOperationMessage + ".");
            if (!(std::fabs(modeDamping) < 1.0))
                throw AppError("阻尼比 (damping ratio): '" + inputs.dampingText +
                               "' must lie strictly between -1 and 1; " + platform::kInvalidOperationMessage + ".");
            if (steps + 1 > static_cast<int>(ws.MODAL_HIST[0].size()))
                resizeMatrix(ws.MODAL_HIST, N + 1, steps + 1);
            if (ws.GM_COUNT >= steps) {
                record = std::span<const double>(ws.GM_ACC.data(), static_cast<std::size_t>(ws.GM_COUNT) + 1);
            } else {
                paddedRecord.assign(static_cast<std::size_t>(steps) + 1, 0.0);
                for (int s = 1; s <= ws.GM_COUNT; ++s)
                    paddedRecord[s] = ws.GM_ACC[s];
                record = paddedRecord;
            }
        }
        numerics::CALC_TIME_HIST(steps, period, modeDamping, modeTimeStep, loadFactor, ws.MODAL_HIST[c], record);
    }

    // (37) One line per step, one column per sorted mode.
    report.emplace_back();
    report.emplace_back("(8) Modal Timehistory Result:");
    report.reserve(report.size() + static_cast<std::size_t>(steps));
    for (int s = 1; s <= steps; ++s) {
        std::string line;
        line.reserve(static_cast<std::size_t>(12 * N));
        for (int c = 1; c <= N; ++c)
            line += reportCell(ws.MODAL_HIST[c][s]);
        report.push_back(std::move(line));
    }

    // (38-39)
    observer.storiesListed(N);
    ws.CALC_NSTORY = N;
    ws.CALC_NSTEP = steps;
    return report;
}

} // namespace analysis
