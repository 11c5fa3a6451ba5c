#include "numerics/numerics.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace numerics {

// The test whether h is negligible against g must be made with the 64-bit
// significand of the x87 extended format, not in Double.
static_assert(std::numeric_limits<long double>::digits == 64,
              "JACOBI needs a long double with a 64-bit significand");

const char* const kNoConvergenceMessage = " 50 iterations should never happen";

void JACOBI(Matrix& MAT, int N, std::span<double> EIGVAL, Matrix& EIGVEC, int& ROT_COUNT,
            platform::Notifier& notifier)
{
    if (N < 1 || N > kJacobiMaxOrder)
        throw platform::AppError("JACOBI: the order " + std::to_string(N) + " lies outside 1.." +
                                 std::to_string(kJacobiMaxOrder));
    const auto n = static_cast<std::size_t>(N);
    if (MAT.size() <= n || EIGVEC.size() <= n || EIGVAL.size() <= n)
        throw platform::AppError("JACOBI: the arrays are too small for order " + std::to_string(N));
    for (std::size_t i = 1; i <= n; ++i)
        if (MAT[i].size() <= n || EIGVEC[i].size() <= n)
            throw platform::AppError("JACOBI: the arrays are too small for order " + std::to_string(N));

    std::array<double, kJacobiMaxOrder + 1> diagBase{}; // diagonal at the start of the sweep
    std::array<double, kJacobiMaxOrder + 1> diagAcc{};  // corrections made during the sweep

    for (int p = 1; p <= N; ++p) {
        for (int q = 1; q <= N; ++q)
            EIGVEC[p][q] = 0.0;
        EIGVEC[p][p] = 1.0;
    }
    for (int p = 1; p <= N; ++p) {
        diagBase[p] = MAT[p][p];
        EIGVAL[p] = diagBase[p];
        diagAcc[p] = 0.0;
    }
    ROT_COUNT = 0;

    for (int sweep = 1; sweep <= kJacobiMaxSweeps; ++sweep) {
        double offSum = 0.0;
        for (int p = 1; p <= N - 1; ++p)
            for (int q = p + 1; q <= N; ++q)
                offSum += std::fabs(MAT[p][q]);
        if (offSum == 0.0)
            return;
        const double thresh = sweep < 4 ? 0.2 * offSum / (N * N) : 0.0;

        for (int p = 1; p <= N - 1; ++p) {
            for (int q = p + 1; q <= N; ++q) {
                const double g = 100.0 * std::fabs(MAT[p][q]);
                if (sweep > 4 && std::fabs(EIGVAL[p]) + g == std::fabs(EIGVAL[p]) &&
                    std::fabs(EIGVAL[q]) + g == std::fabs(EIGVAL[q])) {
                    MAT[p][q] = 0.0;
                    continue;
                }
                if (!(std::fabs(MAT[p][q]) > thresh))
                    continue;

                double h = EIGVAL[q] - EIGVAL[p];
                double t;
                const long double absH = std::fabs(h);
                if (absH + static_cast<long double>(g) == absH) {
                    t = MAT[p][q] / h;
                } else {
                    const double theta = 0.5 * h / MAT[p][q];
                    t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                    if (theta < 0.0)
                        t = -t;
                }
                const double c = 1.0 / std::sqrt(1.0 + t * t);
                const double s = t * c;
                const double tau = s / (1.0 + c);
                h = t * MAT[p][q];
                diagAcc[p] -= h;
                diagAcc[q] += h;
                EIGVAL[p] -= h;
                EIGVAL[q] += h;
                MAT[p][q] = 0.0;

                auto rotate = [s, tau](double& G, double& H) {
                    const double g0 = G, h0 = H;
                    G = g0 - s * (h0 + g0 * tau);
                    H = h0 + s * (g0 - h0 * tau);
                };
                for (int j = 1; j <= p - 1; ++j)
                    rotate(MAT[j][p], MAT[j][q]);
                double* rowP = MAT[p].data();
                for (int j = p + 1; j <= q - 1; ++j)
                    rotate(rowP[j], MAT[j][q]);
                double* rowQ = MAT[q].data();
                for (int j = q + 1; j <= N; ++j)
                    rotate(rowP[j], rowQ[j]);
                for (int j = 1; j <= N; ++j)
                    rotate(EIGVEC[j][p], EIGVEC[j][q]);
                ++ROT_COUNT;
            }
        }
        for (int p = 1; p <= N; ++p) {
            diagBase[p] += diagAcc[p];
            EIGVAL[p] = diagBase[p];
            diagAcc[p] = 0.0;
        }
    }
    notifier.notify(kNoConvergenceMessage);
}

} // namespace numerics
