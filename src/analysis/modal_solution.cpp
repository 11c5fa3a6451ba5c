#include "analysis/modal_solution.h"

#include "numerics/numerics.h"
#include "platform/fp_faults.h"
#include "platform/number_text.h"

#include <cmath>
#include <numbers>

namespace analysis {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

Matrix squareMatrix(int N)
{
    return Matrix(static_cast<std::size_t>(N) + 1, std::vector<double>(static_cast<std::size_t>(N) + 1, 0.0));
}

} // namespace

void sortPeriods(std::vector<double>& periods, std::vector<int>& modeOrder, int N)
{
    for (int pass = 1; pass <= N; ++pass) // every pass runs; there is no early exit
        for (int i = 1; i <= N - pass; ++i)
            if (periods[i] < periods[i + 1]) {
                std::swap(periods[i], periods[i + 1]);
                std::swap(modeOrder[i], modeOrder[i + 1]);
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

Matrix buildMatrixB(const Model& model)
{
    const int N = model.storyCount;
    const auto& m = model.mass;
    const auto& k = model.stiffness;
    Matrix B = squareMatrix(N);
    platform::clearFpFaults();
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
    return B;
}

Eigensolution solveEigenproblem(const Matrix& matrixB, int storyCount, platform::Notifier& notifier)
{
    const int N = storyCount;
    Matrix working = matrixB; // JACOBI overwrites the upper triangle
    Eigensolution eigen;
    eigen.eigenvalues.assign(static_cast<std::size_t>(N) + 1, 0.0);
    eigen.eigenvectors = squareMatrix(N);
    platform::clearFpFaults();
    numerics::JACOBI(working, N, eigen.eigenvalues, eigen.eigenvectors, eigen.rotations, notifier);
    platform::raiseFpFaults();
    return eigen;
}

ModeShapes findModeShapes(const Model& model, const Eigensolution& eigen, platform::Notifier& notifier)
{
    const int N = model.storyCount;
    ModeShapes shapes;
    shapes.periods.assign(static_cast<std::size_t>(N) + 1, 0.0);
    shapes.modeOrder.assign(static_cast<std::size_t>(N) + 1, 0);
    for (int j = 1; j <= N; ++j) {
        platform::clearFpFaults();
        shapes.periods[j] = kTwoPi / std::sqrt(eigen.eigenvalues[j]);
        platform::settle(shapes.periods[j]);
        try {
            platform::raiseFpFaults();
        } catch (const platform::FloatingPointError& error) {
            throw platform::FloatingPointError(std::string(error.what()) + ": eigenvalue " + std::to_string(j) +
                                               " of matrix B is " +
                                               platform::formatScientific(eigen.eigenvalues[j], 4) +
                                               "; every story stiffness must be greater than zero.");
        }
    }
    for (int j = 1; j <= N; ++j)
        shapes.modeOrder[j] = j;
    sortPeriods(shapes.periods, shapes.modeOrder, N);

    // Eigenvector j of B turned into story displacements x_i = v_ij / sqrt(m_i).
    shapes.raw = squareMatrix(N);
    shapes.maxNormalised = squareMatrix(N);
    Matrix scratch = squareMatrix(N);
    std::vector<double> working(static_cast<std::size_t>(N) + 1, 0.0);
    platform::clearFpFaults();
    for (int j = 1; j <= N; ++j) {
        for (auto& row : scratch)
            std::fill(row.begin(), row.end(), 0.0);
        for (int i = 1; i <= N; ++i)
            scratch[i][i] = std::sqrt(model.mass[i]);
        for (int i = 1; i <= N; ++i)
            working[i] = eigen.eigenvectors[i][j];
        numerics::SOLVE_LINEAR(scratch, N, working, notifier);
        for (int i = 1; i <= N; ++i)
            shapes.raw[j][i] = working[i];
    }
    platform::raiseFpFaults();

    platform::clearFpFaults();
    for (int j = 1; j <= N; ++j) {
        normaliseByGreatest(shapes.raw[j], shapes.maxNormalised[j], N);
        platform::settle(shapes.maxNormalised[j][N]);
    }
    platform::raiseFpFaults();
    return shapes;
}

void completeModalSolution(const Model& model, ModalSolution& solution)
{
    const int N = model.storyCount;
    const ModeShapes& shapes = solution.shapes;

    solution.topNormalised = squareMatrix(N);
    platform::clearFpFaults();
    for (int j = 1; j <= N; ++j) {
        const double top = shapes.maxNormalised[j][N];
        for (int i = 1; i <= N; ++i)
            solution.topNormalised[j][i] = shapes.maxNormalised[j][i] / top;
        platform::settle(solution.topNormalised[j][1]);
    }
    platform::raiseFpFaults();

    // Rows top story first, columns sorted modes.
    solution.phi = squareMatrix(N);
    for (int r = 1; r <= N; ++r)
        for (int c = 1; c <= N; ++c)
            solution.phi[r][c] = solution.topNormalised[shapes.modeOrder[c]][N + 1 - r];

    solution.massMatrix = squareMatrix(N);
    for (int r = 1; r <= N; ++r)
        solution.massMatrix[r][r] = model.mass[N + 1 - r];
    solution.generalisedMass = squareMatrix(N);
    solution.modalMass.assign(static_cast<std::size_t>(N) + 1, 0.0);
    solution.modalLoad.assign(static_cast<std::size_t>(N) + 1, 0.0);
    platform::clearFpFaults();
    numerics::ABA(N, solution.phi, solution.massMatrix, solution.generalisedMass);
    for (int c = 1; c <= N; ++c)
        solution.modalMass[c] = solution.generalisedMass[c][c];
    platform::raiseFpFaults();

    platform::clearFpFaults();
    numerics::ABT(N, solution.phi, solution.massMatrix, solution.modalLoad);
    platform::raiseFpFaults();
}

ModalSolution solveModes(const Model& model, platform::Notifier& notifier)
{
    ModalSolution solution;
    solution.storyCount = model.storyCount;
    solution.matrixB = buildMatrixB(model);
    solution.eigen = solveEigenproblem(solution.matrixB, model.storyCount, notifier);
    solution.shapes = findModeShapes(model, solution.eigen, notifier);
    completeModalSolution(model, solution);
    return solution;
}

} // namespace analysis
