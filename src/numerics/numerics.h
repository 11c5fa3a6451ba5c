#pragma once
// The dense-matrix kernels of the mode-superposition method. Plain C++: no Qt,
// no globals. Every matrix is a vector of rows indexed from 1 (row 0 and
// column 0 exist and are neither read nor written). Their two own conditions
// go through a Notifier; arithmetic faults raise FloatingPointError.
#include "numerics/step_coefficients.h"
#include "platform/errors.h"

#include <span>
#include <vector>

namespace numerics {

using Matrix = std::vector<std::vector<double>>;

constexpr int kJacobiMaxOrder = 100; // size of the work vectors
constexpr int kJacobiMaxSweeps = 50;
extern const char* const kNoConvergenceMessage; // " 50 iterations should never happen"
extern const char* const kSingularMessage;      // "Singular matrix."

// Eigenvalues and eigenvectors of the symmetric matrix MAT (order N) by cyclic
// Jacobi sweeps with thresholds. Reads the diagonal and the strict upper
// triangle, leaves the upper triangle overwritten. EIGVAL[1..N] receives the
// eigenvalues (unsorted), EIGVEC's columns the eigenvectors, ROT_COUNT the
// rotations performed. Throws AppError for an N outside 1..100 or arrays too
// small for N, before anything is touched.
void JACOBI(Matrix& MAT, int N, std::span<double> EIGVAL, Matrix& EIGVEC, int& ROT_COUNT,
            platform::Notifier& notifier);

// Solves MAT x = RHS by Gauss-Jordan elimination with full pivoting. MAT
// becomes its inverse and RHS the solution. A zero pivot is reported as
// "Singular matrix." and then raises the division-by-zero error.
void SOLVE_LINEAR(Matrix& MAT, int N, std::span<double> RHS, platform::Notifier& notifier);

// C = A^T B A over rows and columns 1..N; C must already be large enough.
void ABA(int N, const Matrix& A, const Matrix& B, Matrix& C);
// C[i] = sum over k of (A^T B)[i][k], i.e. A^T B (1, ..., 1).
void ABT(int N, const Matrix& A, const Matrix& B, std::span<double> C);

// The modal displacement history of one mode (period T1, damping ratio DAMP)
// under the ground acceleration GM_ACC[1..NSTEP] scaled by LOAD_AMP, by the
// piecewise-exact method for a load linear within each step of DT1 seconds,
// one StepCoefficients::advance a step, from rest at the first sample.
// HIST[1..NSTEP] receives the displacements, and only after the last step.
// Throws AppError when NSTEP is negative or does not fit HIST or the record.
void CALC_TIME_HIST(int NSTEP, double T1, double DAMP, double DT1, double LOAD_AMP, std::span<double> HIST,
                    std::span<const double> GM_ACC);

} // namespace numerics
