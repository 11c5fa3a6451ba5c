#include "numerics/numerics.h"

#include "platform/fp_faults.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace numerics {

const char* const kSingularMessage = "Singular matrix.";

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

    // Bookkeeping sized by the order, so every story count is served.
    std::vector<int> pivotUsed(n + 1, 0), pivotRow(n + 1, 0), pivotColumn(n + 1, 0);

    for (int i = 1; i <= N; ++i) {
        double big = 0.0;
        int r = 0, c = 0;
        for (int j = 1; j <= N; ++j) {
            if (pivotUsed[j] == 1)
                continue;
            const double* row = MAT[j].data();
            for (int k = 1; k <= N; ++k) {
                if (pivotUsed[k] == 0 && std::fabs(row[k]) >= big) {
                    big = std::fabs(row[k]);
                    r = j;
                    c = k;
                }
            }
        }
        if (c == 0) // every remaining element is not a number
            throw platform::FloatingPointError(platform::kInvalidOperationMessage);
        ++pivotUsed[c];
        if (r != c) {
            std::swap(MAT[r], MAT[c]); // exchanging whole rows exchanges columns 1..N alike
            std::swap(RHS[r], RHS[c]);
        }
        pivotRow[i] = r;
        pivotColumn[i] = c;
        double* pivot = MAT[c].data();
        if (pivot[c] == 0.0) {
            notifier.notify(kSingularMessage);
            throw platform::FloatingPointError(platform::kDivisionByZeroMessage);
        }
        const double reciprocal = 1.0 / pivot[c];
        pivot[c] = 1.0;
        for (int l = 1; l <= N; ++l)
            pivot[l] *= reciprocal;
        RHS[c] *= reciprocal;
        for (int l = 1; l <= N; ++l) {
            if (l == c)
                continue;
            double* row = MAT[l].data();
            const double f = row[c];
            row[c] = 0.0;
            for (int m = 1; m <= N; ++m)
                row[m] = row[m] - pivot[m] * f;
            RHS[l] = RHS[l] - RHS[c] * f;
        }
    }
    for (int i = N; i >= 1; --i) {
        const int a = pivotRow[i], b = pivotColumn[i];
        if (a != b)
            for (int k = 1; k <= N; ++k)
                std::swap(MAT[k][a], MAT[k][b]);
    }
}

} // namespace numerics
