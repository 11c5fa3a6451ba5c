#include "numerics/numerics.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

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

    // The work is done on flat copies: the upper triangle of A in one block,
    // and the eigenvectors transposed, so that their rotation (the longest
    // loop) runs over two contiguous rows. Each element sees exactly the
    // operations of the classic triangle-and-columns loops, in the same order,
    // so the results are the same to the bit.
    const std::size_t stride = n + 1;
    std::vector<double> a(stride * stride, 0.0);
    std::vector<double> vt(stride * stride, 0.0); // vt[p][j] = EIGVEC[j][p]
    for (int p = 1; p <= N; ++p)
        for (int q = p; q <= N; ++q)
            a[p * stride + q] = MAT[p][q];
    for (int p = 1; p <= N; ++p)
        vt[p * stride + p] = 1.0;
    auto writeBack = [&] {
        for (int p = 1; p <= N; ++p) {
            for (int q = p + 1; q <= N; ++q)
                MAT[p][q] = a[p * stride + q];
            for (int j = 1; j <= N; ++j)
                EIGVEC[j][p] = vt[p * stride + j];
        }
    };

    std::array<double, kJacobiMaxOrder + 1> diagBase{}; // diagonal at the start of the sweep
    std::array<double, kJacobiMaxOrder + 1> diagAcc{};  // corrections made during the sweep
    for (int p = 1; p <= N; ++p) {
        diagBase[p] = a[p * stride + p];
        EIGVAL[p] = diagBase[p];
        diagAcc[p] = 0.0;
    }
    ROT_COUNT = 0;
    for (int sweep = 1; sweep <= kJacobiMaxSweeps; ++sweep) {
        double offSum = 0.0;
        for (int p = 1; p <= N - 1; ++p)
            for (int q = p + 1; q <= N; ++q)
                offSum += std::fabs(a[p * stride + q]);
        if (offSum == 0.0) {
            writeBack();
            return;
        }
        const double thresh = sweep < 4 ? 0.2 * offSum / (N * N) : 0.0;
        for (int p = 1; p <= N - 1; ++p) {
            double* __restrict rowP = a.data() + p * stride;
            for (int q = p + 1; q <= N; ++q) {
                double* __restrict rowQ = a.data() + q * stride;
                const double apq = rowP[q];
                const double g = 100.0 * std::fabs(apq);
                if (sweep > 4 && std::fabs(EIGVAL[p]) + g == std::fabs(EIGVAL[p]) &&
                    std::fabs(EIGVAL[q]) + g == std::fabs(EIGVAL[q])) {
                    rowP[q] = 0.0;
                    continue;
                }
                if (!(std::fabs(apq) > thresh))
                    continue;
                double h = EIGVAL[q] - EIGVAL[p];
                double t;
                const long double absH = std::fabs(h);
                if (absH + static_cast<long double>(g) == absH) {
                    t = apq / h;
                } else {
                    const double theta = 0.5 * h / apq;
                    t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                    if (theta < 0.0)
                        t = -t;
                }
                const double c = 1.0 / std::sqrt(1.0 + t * t);
                const double s = t * c;
                const double tau = s / (1.0 + c);
                h = t * apq;
                diagAcc[p] -= h;
                diagAcc[q] += h;
                EIGVAL[p] -= h;
                EIGVAL[q] += h;
                rowP[q] = 0.0;
                auto rotateRange = [s, tau](double* __restrict G, double* __restrict H, int first, int last) {
                    for (int j = first; j <= last; ++j) {
                        const double g0 = G[j], h0 = H[j];
                        G[j] = g0 - s * (h0 + g0 * tau);
                        H[j] = h0 + s * (g0 - h0 * tau);
                    }
                };
                // Above row p the pair lies in columns p and q; between p and q
                // in row p and column q; beyond q in rows p and q.
                double* const base = a.data();
                for (int j = 1; j <= p - 1; ++j) {
                    double& G = base[j * stride + p];
                    double& H = base[j * stride + q];
                    const double g0 = G, h0 = H;
                    G = g0 - s * (h0 + g0 * tau);
                    H = h0 + s * (g0 - h0 * tau);
                }
                for (int j = p + 1; j <= q - 1; ++j) {
                    double& H = base[j * stride + q];
                    const double g0 = rowP[j], h0 = H;
                    rowP[j] = g0 - s * (h0 + g0 * tau);
                    H = h0 + s * (g0 - h0 * tau);
                }
                rotateRange(rowP, rowQ, q + 1, N);
                rotateRange(vt.data() + p * stride, vt.data() + q * stride, 1, N);
                ++ROT_COUNT;
            }
        }
        for (int p = 1; p <= N; ++p) {
            diagBase[p] += diagAcc[p];
            EIGVAL[p] = diagBase[p];
            diagAcc[p] = 0.0;
        }
    }
    writeBack();
    notifier.notify(kNoConvergenceMessage);
}

} // namespace numerics
