#pragma once
// The second stage: the free vibration of the shear building. Each step is a
// function of its own, so the window can show what it has at the point where
// it has it; solveModes runs them all.
#include "analysis/inputs.h"
#include "platform/errors.h"

#include <vector>

namespace analysis {

using Matrix = std::vector<std::vector<double>>; // rows and columns from 1

// The eigenpairs of B = M^-1/2 K M^-1/2 as JACOBI delivers them (eigen order).
struct Eigensolution {
    std::vector<double> eigenvalues; // 1/s²
    Matrix eigenvectors;             // eigenvectors[i][j]: component i of eigenvector j
    int rotations = 0;
};

// Periods and story-order mode vectors (steps up to the first normalisation).
struct ModeShapes {
    std::vector<double> periods;  // seconds, longest first (sorted order)
    std::vector<int> modeOrder;   // eigen index of the k-th sorted mode
    Matrix raw;                   // [eigen index][story]: eigenvector j over sqrt(m_i)
    Matrix maxNormalised;         // raw rows divided by their component of greatest magnitude: -1..1
};

// Everything the report's sections (1) to (6) print and the integration needs.
struct ModalSolution {
    int storyCount = 0;
    Matrix matrixB;               // as built, before JACOBI overwrites its upper triangle
    Eigensolution eigen;
    ModeShapes shapes;
    Matrix topNormalised;         // maxNormalised rows divided by their top-story component
    Matrix phi;                   // [reversed story][sorted mode]: row 1 is the top story
    Matrix massMatrix;            // diagonal, reversed story order
    Matrix generalisedMass;       // phi^T M phi
    std::vector<double> modalMass; // its diagonal, sorted order
    std::vector<double> modalLoad; // phi^T M (1, ..., 1): a ground motion moves every story alike
    // Γ = modalLoad / modalMass, sorted order: the share of the ground motion
    // each modal equation takes. Computed here once; every output reads it.
    std::vector<double> participation;
    // Γ and the effective mass L²/M of each sorted mode with its shape scaled
    // to its largest component, as the mode table shows it: the engineer's
    // figures. Scaled to the top story instead, a mode whose top barely moves
    // has components in the millions and a Γ of rounding noise.
    std::vector<double> shapeParticipation;
    std::vector<double> effectiveMass; // mass unit of the table
    // √λ of each sorted mode, rad/s: the circular frequency for which the
    // story stiffnesses and the floors' inertia forces balance (K φ = λ M φ).
    // The integration uses numerics::integrationOmega of the period instead.
    std::vector<double> naturalFrequency;
};

// 2π / T at full precision, rad/s: the frequency of a period as the periods
// were computed from the eigenvalues, and as the report's modal equations
// (section (7)) print it.
double circularFrequency(double period);

// B of the shear building; off-diagonal terms divide by the product of two
// square roots, not by the square root of the product.
Matrix buildMatrixB(const Model& model);
// JACOBI on a copy of B. Its messages go to the notifier.
Eigensolution solveEigenproblem(const Matrix& matrixB, int storyCount, platform::Notifier& notifier);
// Periods sorted longest first (equal periods keep their eigen order), the
// physical mode vectors and their first normalisation.
ModeShapes findModeShapes(const Model& model, const Eigensolution& eigen, platform::Notifier& notifier);
// The top-story normalisation, PHI, the mass matrix, generalised masses and loads.
void completeModalSolution(const Model& model, ModalSolution& solution);

// All of the above in order.
ModalSolution solveModes(const Model& model, platform::Notifier& notifier);

// Sorts periods[1..N] longest first by bubble sort, carrying modeOrder along;
// equal periods are never swapped, so they keep their eigen order.
void sortPeriods(std::vector<double>& periods, std::vector<int>& modeOrder, int N);
// Divides row[1..N] by its component of greatest magnitude, sign included, so
// the result lies in -1..1 with +1 at that component (the positive one of two
// equal in magnitude).
void normaliseByGreatest(const std::vector<double>& row, std::vector<double>& normalised, int N);

} // namespace analysis
