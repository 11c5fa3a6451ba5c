#include "numerics/numerics.h"

namespace numerics {

namespace {

// T = A^T B over 1..N, every partial sum stored as a Double in increasing k.
Matrix transposeTimes(int N, const Matrix& A, const Matrix& B)
{
    const auto size = static_cast<std::size_t>(N + 1);
    Matrix transposed(size, std::vector<double>(size, 0.0));
    Matrix product(size, std::vector<double>(size, 0.0));
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j)
            transposed[i][j] = A[j][i];
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) {
            double sum = 0.0;
            for (int k = 1; k <= N; ++k)
                sum = transposed[i][k] * B[k][j] + sum;
            product[i][j] = sum;
        }
    return product;
}

} // namespace

void ABA(int N, const Matrix& A, const Matrix& B, Matrix& C)
{
    const Matrix T = transposeTimes(N, A, B);
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) {
            double sum = 0.0;
            for (int k = 1; k <= N; ++k)
                sum = T[i][k] * A[k][j] + sum;
            C[i][j] = sum;
        }
}

void ABT(int N, const Matrix& A, const Matrix& B, std::span<double> C)
{
    const Matrix T = transposeTimes(N, A, B);
    for (int i = 1; i <= N; ++i) {
        double sum = 0.0;
        for (int k = 1; k <= N; ++k)
            sum = sum + T[i][k];
        C[i] = sum;
    }
}

} // namespace numerics
