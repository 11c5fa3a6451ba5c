#include "numerics/numerics.h"

#include "platform/fp_faults.h"

#include <bit>
#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace numerics {

const char* const kSingularMessage = "Singular matrix.";

namespace {

bool isNegativeZero(double value)
{
    return std::bit_cast<std::uint64_t>(value) == 0x8000000000000000ull;
}

// Gauss-Jordan elimination with full pivoting, computing exactly what the
// plain loops compute (the sign of a zero included), with two shortcuts that
// matter for the diagonal matrices Calculate solves once per mode:
//  - a row whose multiplier is zero is left alone, because subtracting a
//    signed zero changes an element only when the element is -0; rows are
//    known to hold no -0 or are scanned for it;
//  - each row's largest remaining element is remembered between passes and
//    found again only when the row or its chosen column changed.
class GaussJordan {
public:
    GaussJordan(Matrix& a, int n, std::span<double> rhs)
        : a_(a), n_(n), rhs_(rhs), used_(n + 1, 0), pivotRow_(n + 1, 0), pivotColumn_(n + 1, 0),
          rowMax_(n + 1, 0.0), rowArg_(n + 1, 0), rowKnown_(n + 1, false), rowHasNegativeZero_(n + 1, false)
    {
        for (int j = 1; j <= n_; ++j)
            rowHasNegativeZero_[j] = scanNegativeZero(j);
    }

    void run(platform::Notifier& notifier)
    {
        for (int i = 1; i <= n_; ++i) {
            int r = 0, c = 0;
            findPivot(r, c);
            if (c == 0) // every remaining element is not a number
                throw platform::FloatingPointError(platform::kInvalidOperationMessage);
            ++used_[c];
            for (int j = 1; j <= n_; ++j) // the column leaves the search
                if (rowArg_[j] == c)
                    rowKnown_[j] = false;
            if (r != c) {
                std::swap(a_[r], a_[c]); // whole rows: columns 1..N alike
                std::swap(rhs_[r], rhs_[c]);
                swapRowState(r, c);
            }
            pivotRow_[i] = r;
            pivotColumn_[i] = c;
            double* pivot = a_[c].data();
            if (pivot[c] == 0.0) {
                notifier.notify(kSingularMessage);
                throw platform::FloatingPointError(platform::kDivisionByZeroMessage);
            }
            const double reciprocal = 1.0 / pivot[c];
            pivot[c] = 1.0;
            bool pivotFinite = true;
            for (int l = 1; l <= n_; ++l) {
                pivot[l] *= reciprocal;
                pivotFinite = pivotFinite && std::isfinite(pivot[l]);
            }
            rhs_[c] *= reciprocal;
            rowKnown_[c] = false;
            rowHasNegativeZero_[c] = scanNegativeZero(c);
            for (int l = 1; l <= n_; ++l)
                if (l != c)
                    eliminate(l, c, pivot, pivotFinite);
        }
        for (int i = n_; i >= 1; --i) {
            const int p = pivotRow_[i], q = pivotColumn_[i];
            if (p != q)
                for (int k = 1; k <= n_; ++k)
                    std::swap(a_[k][p], a_[k][q]);
        }
    }

private:
    bool scanNegativeZero(int j) const
    {
        const double* row = a_[j].data();
        for (int m = 1; m <= n_; ++m)
            if (isNegativeZero(row[m]))
                return true;
        return false;
    }

    void swapRowState(int r, int c)
    {
        std::swap(rowMax_[r], rowMax_[c]);
        std::swap(rowArg_[r], rowArg_[c]);
        std::swap(rowKnown_[r], rowKnown_[c]);
        std::swap(rowHasNegativeZero_[r], rowHasNegativeZero_[c]);
    }

    // The row's largest magnitude among the unused columns, and the last
    // column holding it (0 when every such element is not a number).
    void measureRow(int j)
    {
        const double* row = a_[j].data();
        double best = -1.0;
        int arg = 0;
        for (int k = 1; k <= n_; ++k) {
            if (used_[k] != 0)
                continue;
            const double magnitude = std::fabs(row[k]);
            if (magnitude >= best) {
                best = magnitude;
                arg = k;
            }
        }
        rowMax_[j] = best;
        rowArg_[j] = arg;
        rowKnown_[j] = true;
    }

    // The element a row-by-row scan with ">=" would find last among the largest.
    void findPivot(int& r, int& c)
    {
        double big = 0.0;
        for (int j = 1; j <= n_; ++j) {
            if (used_[j] == 1)
                continue;
            if (!rowKnown_[j])
                measureRow(j);
            if (rowArg_[j] != 0 && rowMax_[j] >= big) {
                big = rowMax_[j];
                r = j;
                c = rowArg_[j];
            }
        }
    }

    void eliminate(int l, int c, const double* pivot, bool pivotFinite)
    {
        double* row = a_[l].data();
        const double f = row[c];
        row[c] = 0.0;
        if (f == 0.0 && pivotFinite) {
            // Each element minus a signed zero: only a -0 can change.
            row[c] = row[c] - pivot[c] * f;
            if (rowHasNegativeZero_[l]) {
                for (int m = 1; m <= n_; ++m)
                    if (isNegativeZero(row[m]))
                        row[m] = row[m] - pivot[m] * f;
                rowHasNegativeZero_[l] = scanNegativeZero(l);
            }
        } else {
            bool negativeZero = false;
            for (int m = 1; m <= n_; ++m) {
                row[m] = row[m] - pivot[m] * f;
                negativeZero = negativeZero || isNegativeZero(row[m]);
            }
            rowHasNegativeZero_[l] = negativeZero;
            rowKnown_[l] = false;
        }
        rhs_[l] = rhs_[l] - rhs_[c] * f;
    }

    Matrix& a_;
    const int n_;
    std::span<double> rhs_;
    std::vector<int> used_;        // how often each column was the pivot column
    std::vector<int> pivotRow_;    // where the pivot of each pass stood
    std::vector<int> pivotColumn_;
    std::vector<double> rowMax_;
    std::vector<int> rowArg_;
    std::vector<char> rowKnown_;
    std::vector<char> rowHasNegativeZero_;
};

// The elimination above on a diagonal matrix whose diagonal is finite and
// positive and whose other elements are all +0 (Calculate's sqrt(m) systems),
// with only the operations that can change a value: the pivots are taken
// largest first (the last of equals), each pivot row is scaled by its
// reciprocal, and every other right-hand side loses the pivot's times +0,
// which can turn a -0 into +0 or spread a NaN. Returns false, untouched, for
// any other matrix.
bool solveDiagonal(Matrix& a, int n, std::span<double> rhs)
{
    for (int r = 1; r <= n; ++r) {
        const double* row = a[r].data();
        for (int c = 1; c <= n; ++c) {
            if (c == r) {
                if (!(row[c] > 0.0 && row[c] <= std::numeric_limits<double>::max()))
                    return false;
            } else if (std::bit_cast<std::uint64_t>(row[c]) != 0) {
                return false;
            }
        }
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = i + 1;
    // Largest first; among equal pivots the later row first, as the scan with ">=" picks it.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return a[x][x] > a[y][y] || (a[x][x] == a[y][y] && x > y);
    });
    for (const int c : order) {
        const double reciprocal = 1.0 / a[c][c];
        a[c][c] = 1.0 * reciprocal;
        rhs[c] *= reciprocal;
        const double product = rhs[c] * 0.0;
        for (int l = 1; l <= n; ++l)
            if (l != c)
                rhs[l] = rhs[l] - product;
    }
    return true;
}

} // namespace

void SOLVE_LINEAR(Matrix& MAT, int N, std::span<double> RHS, platform::Notifier& notifier)
{
    if (N < 1)
        return;
    const auto n = static_cast<std::size_t>(N);
    bool fits = MAT.size() > n && RHS.size() > n;
    for (std::size_t i = 1; fits && i <= n; ++i)
        fits = MAT[i].size() > n;
    if (!fits)
        throw platform::AppError("SOLVE_LINEAR: the arrays are too small for order " + std::to_string(N));
    if (solveDiagonal(MAT, N, RHS))
        return;
    GaussJordan(MAT, N, RHS).run(notifier);
}

} // namespace numerics
