#include "analysis/modal_solution.h"

#include "numerics/numerics.h"
#include "platform/fp_faults.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace analysis {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

Matrix squareMatrix(int N)
{
    return Matrix(static_cast<std::size_t>(N) + 1, std::vector<double>(static_cast<std::size_t>(N) + 1, 0.0));
}

// Runs one step of the solution with the fault flags cleared before and tested
// after, so that a floating-point fault names the quantity it spoiled: a bare
// "Floating point overflow" tells the engineer nothing about which input to mend.
// `describe` runs only after a fault, so it may look at what the step left to
// find the spoiled entry; it returns the quantity's name and what follows the
// fault's own text.
struct FaultText {
    std::string quantity;
    std::string cause;
};

void namedStep(const std::function<FaultText()>& describe, const std::function<void()>& step)
{
    platform::clearFpFaults();
    step();
    try {
        platform::raiseFpFaults();
    } catch (const platform::FloatingPointError& error) {
        const FaultText text = describe();
        throw platform::FloatingPointError(text.quantity + ": " + error.what() + "." + text.cause);
    }
}

std::function<FaultText()> named(std::string quantity)
{
    return [quantity = std::move(quantity)] { return FaultText{quantity, ""}; };
}

// Mode shapes are computed in eigen order; the engineer knows them by their
// sorted number, longest period first.
std::string modeName(const ModeShapes& shapes, int N, int eigenIndex)
{
    for (int k = 1; k <= N; ++k)
        if (shapes.modeOrder[k] == eigenIndex)
            return "The shape of mode " + std::to_string(k);
    return "The shape of eigenvector " + std::to_string(eigenIndex);
}

std::string storyRange(int first, int last)
{
    return first == last ? "story " + std::to_string(first)
                         : "stories " + std::to_string(first) + " to " + std::to_string(last);
}

// The first mode (column) whose entries a fault left infinite or not a
// number; 0 when every entry is finite.
int spoiledColumn(const Matrix& matrix, int N)
{
    for (int c = 1; c <= N; ++c)
        for (int r = 1; r <= N; ++r)
            if (!std::isfinite(matrix[r][c]))
                return c;
    return 0;
}

int spoiledEntry(const std::vector<double>& vector, int N)
{
    for (int c = 1; c <= N; ++c)
        if (!std::isfinite(vector[c]))
            return c;
    return 0;
}

// Where a mode's shape is scaled to 1 at a top story that barely moves, its
// other components become huge; say so, as that is the cause to look at.
std::string topScalingCause(const Matrix& phi, int N, int mode)
{
    double largest = 0.0;
    for (int r = 1; r <= N; ++r)
        if (std::isfinite(phi[r][mode]))
            largest = std::max(largest, std::fabs(phi[r][mode]));
    if (!(largest > 1e100))
        return "";
    return " Its shape is scaled to 1 at the top story, whose component is tiny next to the others (they reach " +
           platform::formatScientific(largest, 4) +
           "): the top story barely moves in this mode. Check the masses and stiffnesses for values far apart.";
}

} // namespace

double circularFrequency(double period)
{
    return kTwoPi / period;
}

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
    // The component of greatest magnitude, with its sign, so that the shape lies
    // within -1..1 whatever sign the eigen-solver gave it; of two equal in
    // magnitude the positive one, so that it reads +1.
    double greatest = row[1];
    for (int i = 1; i <= N; ++i)
        if (std::fabs(row[i]) > std::fabs(greatest) || (std::fabs(row[i]) == std::fabs(greatest) && row[i] > greatest))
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
    // Row i joins stories i - 1, i and i + 1: their stiffnesses over their masses.
    auto row = [N](int i) {
        return named("Matrix B, row " + std::to_string(i) + " (the stiffness over the mass of " +
                     storyRange(std::max(i - 1, 1), std::min(i + 1, N)) + ")");
    };
    for (int i = 2; i <= N - 1; ++i)
        namedStep(row(i), [&] {
            B[i][i] = (k[i] + k[i + 1]) / m[i];
            B[i][i - 1] = -k[i] / (std::sqrt(m[i - 1]) * std::sqrt(m[i]));
            B[i][i + 1] = -k[i + 1] / (std::sqrt(m[i]) * std::sqrt(m[i + 1]));
            platform::settle(B[i][i], B[i][i - 1], B[i][i + 1]);
        });
    namedStep(row(1), [&] {
        B[1][1] = (k[1] + k[2]) / m[1];
        B[1][2] = -k[2] / (std::sqrt(m[1]) * std::sqrt(m[2]));
        platform::settle(B[1][1], B[1][2]);
    });
    namedStep(row(N), [&] {
        B[N][N] = k[N] / m[N];
        B[N][N - 1] = -k[N] / (std::sqrt(m[N - 1]) * std::sqrt(m[N]));
        platform::settle(B[N][N], B[N][N - 1]);
    });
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
    for (int j = 1; j <= N; ++j)
        namedStep(named(modeName(shapes, N, j) + " (its eigenvector over the square roots of the masses)"),
                  [&] {
                      for (auto& row : scratch)
                          std::fill(row.begin(), row.end(), 0.0);
                      for (int i = 1; i <= N; ++i)
                          scratch[i][i] = std::sqrt(model.mass[i]);
                      for (int i = 1; i <= N; ++i)
                          working[i] = eigen.eigenvectors[i][j];
                      numerics::SOLVE_LINEAR(scratch, N, working, notifier);
                      for (int i = 1; i <= N; ++i)
                          shapes.raw[j][i] = working[i];
                  });

    for (int j = 1; j <= N; ++j)
        namedStep(named(modeName(shapes, N, j) + ", scaled to its largest component"), [&] {
            normaliseByGreatest(shapes.raw[j], shapes.maxNormalised[j], N);
            platform::settle(shapes.maxNormalised[j][N]);
        });
    return shapes;
}

void completeModalSolution(const Model& model, ModalSolution& solution)
{
    const int N = model.storyCount;
    const ModeShapes& shapes = solution.shapes;

    // The report and the modal equations scale every shape to 1 at the top
    // story. The shape is first divided by its greatest signed component: the
    // published report's figures carry the rounding of that intermediate
    // step, which the mode table's scaling by magnitude would not give.
    solution.topNormalised = squareMatrix(N);
    std::vector<double> bySignedGreatest(static_cast<std::size_t>(N) + 1, 0.0);
    for (int j = 1; j <= N; ++j) {
        const auto describe = [&] {
            return FaultText{modeName(shapes, N, j) + ", scaled to 1 at the top story",
                             " Its top-story component is tiny next to the others (" +
                                 platform::formatScientific(bySignedGreatest[N], 4) +
                                 " after scaling): the top story barely moves in this mode."};
        };
        namedStep(describe, [&] {
            const std::vector<double>& raw = shapes.raw[j];
            double greatest = raw[1];
            for (int i = 1; i <= N; ++i)
                if (raw[i] > greatest)
                    greatest = raw[i];
            for (int i = 1; i <= N; ++i)
                bySignedGreatest[i] = raw[i] / greatest;
            const double top = bySignedGreatest[N];
            for (int i = 1; i <= N; ++i)
                solution.topNormalised[j][i] = bySignedGreatest[i] / top;
            platform::settle(solution.topNormalised[j][1]);
        });
    }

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
    // A fault here comes from the mode shapes' size: name the first mode it spoiled.
    auto mode = [&](const char* quantity, int spoiled) {
        if (spoiled == 0)
            return FaultText{std::string(quantity) + " matrix", ""};
        return FaultText{std::string(quantity) + " of mode " + std::to_string(spoiled),
                         topScalingCause(solution.phi, N, spoiled)};
    };
    namedStep([&] { return mode("The generalised mass", spoiledColumn(solution.generalisedMass, N)); },
              [&] {
                  numerics::ABA(N, solution.phi, solution.massMatrix, solution.generalisedMass);
                  for (int c = 1; c <= N; ++c)
                      solution.modalMass[c] = solution.generalisedMass[c][c];
              });
    namedStep([&] { return mode("The generalised loading", spoiledEntry(solution.modalLoad, N)); },
              [&] { numerics::ABT(N, solution.phi, solution.massMatrix, solution.modalLoad); });

    solution.shapeParticipation.assign(static_cast<std::size_t>(N) + 1, 0.0);
    solution.effectiveMass.assign(static_cast<std::size_t>(N) + 1, 0.0);
    for (int k = 1; k <= N; ++k) {
        const std::vector<double>& shape = shapes.maxNormalised[shapes.modeOrder[k]]; // story order
        double load = 0.0, mass = 0.0; // φᵀM1 and φᵀMφ
        for (int i = 1; i <= N; ++i) {
            load += model.mass[i] * shape[i];
            mass += model.mass[i] * shape[i] * shape[i];
        }
        solution.shapeParticipation[k] = load / mass;
        solution.effectiveMass[k] = load * load / mass;
    }
    solution.participation.assign(static_cast<std::size_t>(N) + 1, 0.0);
    solution.naturalFrequency.assign(static_cast<std::size_t>(N) + 1, 0.0);
    namedStep([&] { return mode("The participation factor", spoiledEntry(solution.participation, N)); }, [&] {
        for (int k = 1; k <= N; ++k) {
            solution.participation[k] = solution.modalLoad[k] / solution.modalMass[k];
            // The eigenvalue passed the period's square root already, so it is positive here.
            solution.naturalFrequency[k] = std::sqrt(solution.eigen.eigenvalues[shapes.modeOrder[k]]);
        }
    });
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
