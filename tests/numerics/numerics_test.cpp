/*
 * Checks the numerics routines for eigenvalues, linear systems, matrix products and building
 * response in time, first against worked results and limits, then against independent oracles.
 * Indices run from 1, so the helpers allocate one extra slot and many tests put a sentinel in slot
 * 0 to show that it is neither read into a result nor written. The routines overwrite their
 * arguments, so a test that needs the input afterwards copies it first. The plain Gauss-Jordan and
 * Jacobi loops serve as references whose results must match bit for bit, which makes the order of
 * their floating-point operations part of the contract. The time integration is compared with a
 * Taylor series instead, within a tolerance.
 */
#include "numerics/numerics.h"
#include "platform/fp_faults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <limits>
#include <string>
#include <vector>

using numerics::Matrix;

namespace {

// Counts what the routines tell the user.
struct CountingNotifier : platform::Notifier {
    // Kept in order of arrival, so comparing the whole vector checks the text and the number of
    // messages at once.
    std::vector<std::string> messages;
    void notify(const std::string& message) override { messages.push_back(message); }
};

// A 1-based matrix of order n from its rows; row 0 and column 0 hold garbage
// that no routine may read.
Matrix matrix(const std::vector<std::vector<double>>& rows, double slotZero = 12345.0)
{
    // The order comes from the number of rows, so each row must have at least that many values; a
    // shorter one would be read past its end.
    const std::size_t n = rows.size();
    Matrix m(n + 1, std::vector<double>(n + 1, slotZero));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            m[i + 1][j + 1] = rows[i][j];
    return m;
}

// The 1-based counterpart for right-hand sides and output vectors: {5, 7} becomes {999, 5, 7}, and
// a test can later check that the 999 is still there.
std::vector<double> vector1(const std::vector<double>& values, double slotZero = 999.0)
{
    std::vector<double> v{slotZero};
    v.insert(v.end(), values.begin(), values.end());
    return v;
}

// Symmetric and tridiagonal. The diagonal holds sums of neighbouring stiffnesses, 800 + 1600 =
// 2400, 1600 + 2400 = 4000, 2400 + 3200 = 5600, and the last floor has 3200 alone. With unit
// masses the eigenvalues are the squared circular frequencies.
const std::vector<std::vector<double>> kUnitMassBuilding{
    {2400, -1600, 0, 0}, {-1600, 4000, -2400, 0}, {0, -2400, 5600, -3200}, {0, 0, -3200, 3200}};

} // namespace

// ---- JACOBI ----------------------------------------------------------------------

TEST(Jacobi, DiagonalInputReturnsAtOnce)
{
    // The off-diagonal sum is already zero, so no rotation is due. The outputs start with wrong
    // values (9 in the vectors, -1 in the count) to prove that the early return still sets the
    // identity and a zero count.
    Matrix a = matrix({{3, 0, 0}, {0, -1, 0}, {0, 0, 7}});
    const Matrix before = a;
    std::vector<double> values(4, 0.0);
    Matrix vectors = matrix({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}});
    int rotations = -1;
    CountingNotifier notifier;
    numerics::JACOBI(a, 3, values, vectors, rotations, notifier);
    EXPECT_EQ(rotations, 0);
    EXPECT_EQ(a, before);
    // Eigenvalues come back in diagonal order, not sorted, and the leading 0 is the untouched slot
    // 0.
    EXPECT_EQ(values, (std::vector<double>{0, 3, -1, 7}));
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(vectors[i][j], i == j ? 1.0 : 0.0);
    EXPECT_EQ(vectors[0][0], 12345.0); // row 0 untouched
    EXPECT_TRUE(notifier.messages.empty());
}

TEST(Jacobi, TwoByTwoTakesOneFortyFiveDegreeRotation)
{
    // Equal diagonal elements give theta = 0 and so t = 1, a rotation by 45 degrees. The
    // eigenvalues become 2 - 1 = 1 and 2 + 1 = 3, and each vector component has the size
    // 1/sqrt(2).
    Matrix a = matrix({{2, 1}, {1, 2}});
    std::vector<double> values(3, 0.0);
    Matrix vectors = matrix({{0, 0}, {0, 0}});
    int rotations = 0;
    CountingNotifier notifier;
    numerics::JACOBI(a, 2, values, vectors, rotations, notifier);
    EXPECT_EQ(rotations, 1);
    EXPECT_DOUBLE_EQ(values[1], 1.0);
    EXPECT_DOUBLE_EQ(values[2], 3.0);
    EXPECT_DOUBLE_EQ(vectors[1][1], 1 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(vectors[2][1], -1 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(vectors[1][2], 1 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(vectors[2][2], 1 / std::sqrt(2.0));
    EXPECT_EQ(a[1][2], 0.0);
    EXPECT_EQ(a[2][1], 1.0); // the lower triangle is never written
}

TEST(Jacobi, FourStoryBuildingInUnsortedSweepOrder)
{
    Matrix clean = matrix(kUnitMassBuilding);
    Matrix garbage = clean;
    for (int i = 2; i <= 4; ++i)
        for (int j = 1; j < i; ++j)
            garbage[i][j] = 1.0e6 * i - j; // the lower triangle must not matter
    // Separate outputs for the two runs allow the exact comparisons below: garbage under the
    // diagonal may not change even the last bit.
    std::vector<double> values(5), valuesGarbage(5);
    Matrix vectors = matrix(std::vector<std::vector<double>>(4, std::vector<double>(4))), vectorsGarbage = vectors;
    int rotations = 0, rotationsGarbage = 0;
    CountingNotifier notifier;
    numerics::JACOBI(clean, 4, values, vectors, rotations, notifier);
    numerics::JACOBI(garbage, 4, valuesGarbage, vectorsGarbage, rotationsGarbage, notifier);

    // The order is the one the sweeps leave, with 8762.17 before 4537.26; callers that need
    // ascending modes must sort. The sum agrees with the trace, 2400 + 4000 + 5600 + 3200 = 15200,
    // to the printed digits.
    const double expected[] = {140.486, 1760.08, 8762.17, 4537.26};
    // The tolerance follows the printed digits: 0.0006 for the first value with its three
    // decimals, 0.006 for the others with two.
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(values[k], expected[k - 1], 0.006 * (k == 1 ? 0.1 : 1.0)) << k;
    EXPECT_EQ(values, valuesGarbage);
    EXPECT_EQ(vectors, vectorsGarbage);
    EXPECT_EQ(rotations, rotationsGarbage);
    // Order 4 has 4 * 3 / 2 = 6 elements above the diagonal, so one sweep makes at most six
    // rotations; more than six means that a further sweep was needed.
    EXPECT_GT(rotations, 6);
    for (int k = 1; k <= 4; ++k) // A v = lambda v, column by column
        for (int i = 1; i <= 4; ++i) {
            // The product uses the constant and not the matrix passed in, because JACOBI has
            // overwritten the upper triangle of that one.
            double product = 0;
            for (int j = 1; j <= 4; ++j)
                product += kUnitMassBuilding[i - 1][j - 1] * vectors[j][k];
            EXPECT_NEAR(product, values[k] * vectors[i][k], 1e-8);
        }
    for (int p = 1; p <= 4; ++p) // the upper triangle is swept to zero
        for (int q = p + 1; q <= 4; ++q)
            EXPECT_EQ(clean[p][q], 0.0);
    EXPECT_TRUE(notifier.messages.empty());
}

TEST(Jacobi, RunningOutOfSweepsTellsOnceAndReturns)
{
    // An off-diagonal part that never becomes zero: a not-a-number element
    // is never rotated and never negligible.
    Matrix a = matrix({{1, std::nan("")}, {0, 2}});
    std::vector<double> values(3);
    Matrix vectors = matrix({{0, 0}, {0, 0}});
    int rotations = -1;
    CountingNotifier notifier;
    numerics::JACOBI(a, 2, values, vectors, rotations, notifier);
    // Running out of sweeps is reported through the notifier and not by an exception, so a caller
    // that must know has to look at the messages. The text is compared exactly, leading space
    // included.
    EXPECT_EQ(notifier.messages, std::vector<std::string>{" 50 iterations should never happen"});
    EXPECT_EQ(rotations, 0);
    // No rotation took place, so the diagonal comes back as it went in.
    EXPECT_EQ(values[1], 1.0);
    EXPECT_EQ(values[2], 2.0);
}

TEST(Jacobi, RefusesAnOrderBeyondItsWorkVectorsBeforeTouchingAnything)
{
    // The storage is large enough for order 101 (indices up to 101), so the refusal can only come
    // from the order itself. The prefilled 7.0 and -1 show that the check runs before the first
    // write.
    Matrix a(102, std::vector<double>(102, 1.0));
    std::vector<double> values(102, 7.0);
    Matrix vectors(102, std::vector<double>(102, 7.0));
    int rotations = -1;
    platform::SilentNotifier silent;
    EXPECT_THROW(numerics::JACOBI(a, 101, values, vectors, rotations, silent), platform::AppError);
    EXPECT_EQ(rotations, -1);
    EXPECT_EQ(vectors[1][1], 7.0);
    // The opposite case: order 3 is acceptable in itself, but this matrix has storage for order 2
    // only, while the values and vectors have room to spare.
    Matrix small = matrix({{1, 0}, {0, 1}});
    EXPECT_THROW(numerics::JACOBI(small, 3, values, vectors, rotations, silent), platform::AppError);
}

// ---- SOLVE_LINEAR ----------------------------------------------------------------

TEST(SolveLinear, SolvesAndInvertsInPlace)
{
    // Plain 0-based data; the loop below converts it. One call gives two results, the solution in
    // place of the right-hand side and the inverse in place of the matrix.
    struct Case {
        std::vector<std::vector<double>> a;
        std::vector<double> rhs;
        std::vector<double> solution;
        std::vector<std::vector<double>> inverse;
    };
    // The first case has zeros on the diagonal and can only be solved by exchanging rows. In the
    // second, the first equation checks as 2 * 6 + 15 - 23 = 4.
    const Case cases[] = {
        {{{0, 1}, {1, 0}}, {5, 7}, {7, 5}, {{0, 1}, {1, 0}}},
        {{{2, 1, 1}, {1, 3, 2}, {1, 0, 0}}, {4, 5, 6}, {6, 15, -23}, {{0, 0, 1}, {-2, 1, 3}, {3, -1, -5}}},
        {{{4}}, {2}, {0.5}, {{0.25}}},
        {{{2, 0, 0}, {0, 4, 0}, {0, 0, 8}}, {2, 2, 2}, {1, 0.5, 0.25}, {{0.5, 0, 0}, {0, 0.25, 0}, {0, 0, 0.125}}},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.a.size());
        Matrix a = matrix(c.a);
        std::vector<double> rhs = vector1(c.rhs);
        CountingNotifier notifier;
        numerics::SOLVE_LINEAR(a, n, rhs, notifier);
        for (int i = 1; i <= n; ++i) {
            EXPECT_NEAR(rhs[i], c.solution[i - 1], 1e-12) << "n=" << n << " i=" << i;
            for (int j = 1; j <= n; ++j)
                EXPECT_NEAR(a[i][j], c.inverse[i - 1][j - 1], 1e-12) << "n=" << n;
        }
        EXPECT_EQ(rhs[0], 999.0);
        EXPECT_EQ(a[0][0], 12345.0);
        EXPECT_TRUE(notifier.messages.empty());
    }
}

TEST(SolveLinear, ZeroPivotTellsOnceThenDividesByZero)
{
    // The pivots are taken by size: 4 gives 8 / 4 = 2 in row 3, then 2 gives 2 / 2 = 1 in row 1,
    // and the zero pivot of row 2 is met last. That row keeps its 3.
    Matrix a = matrix({{2, 0, 0}, {0, 0, 0}, {0, 0, 4}});
    std::vector<double> rhs = vector1({2, 3, 8});
    CountingNotifier notifier;
    try {
        numerics::SOLVE_LINEAR(a, 3, rhs, notifier);
        FAIL() << "no error for a singular matrix";
    } catch (const platform::FloatingPointError& error) {
        EXPECT_STREQ(error.what(), "Floating point division by zero");
    }
    // The message comes in addition to the exception, and exactly once.
    EXPECT_EQ(notifier.messages, std::vector<std::string>{"Singular matrix."});
    // The non-zero pivots were taken first and reduced; the zero one was not.
    EXPECT_EQ(rhs[1], 1.0);
    EXPECT_EQ(rhs[3], 2.0);
    EXPECT_EQ(rhs[2], 3.0);
}

TEST(SolveLinear, ServesOrdersAboveFifty)
{
    // A diagonal of square roots has the known solution i / sqrt(i), so a large order can be
    // checked without a second solver.
    const int n = 100;
    Matrix a(n + 1, std::vector<double>(n + 1, 0.0));
    std::vector<double> rhs(n + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        a[i][i] = std::sqrt(double(i));
        rhs[i] = i;
    }
    platform::SilentNotifier silent;
    numerics::SOLVE_LINEAR(a, n, rhs, silent);
    for (int i = 1; i <= n; ++i)
        EXPECT_DOUBLE_EQ(rhs[i], i / std::sqrt(double(i)));
}

// ---- ABA and ABT -------------------------------------------------------------------

TEST(MatrixProducts, IdentitiesAndADirtyOutput)
{
    // The three fill values differ, so an index that slips to slot 0 in either input or in the
    // output would show in a sum.
    const Matrix identity = matrix({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, -5.0);
    const Matrix a = matrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, -7.0);
    Matrix c = matrix({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}, 42.0);
    std::vector<double> v = vector1({9, 9, 9}, 42.0);

    // ABA forms A^T B A, here with B as the identity. The matrix is not symmetric, so a wrong
    // transposition is noticed: c[1][1] is 1 + 16 + 49 = 66, whereas A A^T would give 1 + 4 + 9 =
    // 14.
    numerics::ABA(3, a, identity, c); // A^T A
    numerics::ABT(3, a, identity, v); // column sums of A
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            double expected = 0;
            for (int k = 1; k <= 3; ++k)
                expected += a[k][i] * a[k][j];
            EXPECT_EQ(c[i][j], expected);
        }
        EXPECT_EQ(v[i], a[1][i] + a[2][i] + a[3][i]);
    }
    EXPECT_EQ(c[0][0], 42.0);
    EXPECT_EQ(v[0], 42.0);

    // The outputs still hold the previous products, so a routine that added to them without
    // clearing first would fail here.
    numerics::ABA(3, identity, a, c); // B itself
    numerics::ABT(3, identity, a, v); // row sums of B
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(c[i][j], a[i][j]);
        EXPECT_EQ(v[i], a[i][1] + a[i][2] + a[i][3]);
    }

    // Order 1 by hand: 3 * 2 * 3 = 18 for the matrix product and 3 * 2 = 6 for the vector.
    const Matrix one = matrix({{3}}), mass = matrix({{2}});
    Matrix c1 = matrix({{0}});
    std::vector<double> v1 = vector1({0});
    numerics::ABA(1, one, mass, c1);
    numerics::ABT(1, one, mass, v1);
    EXPECT_EQ(c1[1][1], 18.0);
    EXPECT_EQ(v1[1], 6.0);
}

// ---- CALC_TIME_HIST --------------------------------------------------------------

namespace {

// Runs the integration into a history filled with -99, so an entry that was not written stands
// out. The history gets steps + 1 slots because entry 0 is unused; the record has to reach index
// steps as well.
std::vector<double> integrate(int steps, double period, double damping, double dt, double loadFactor,
                              const std::vector<double>& record)
{
    std::vector<double> hist(static_cast<std::size_t>(steps) + 1, -99.0);
    numerics::CALC_TIME_HIST(steps, period, damping, dt, loadFactor, hist, record);
    return hist;
}

} // namespace

// A constant ground acceleration from the first sample on, on a building at
// rest: the step response x(t) = -(1/ω²)[1 - e^(-ξωt)(cos ω_D t + ξω/ω_D sin ω_D t)]
// (Chopra, the response to a step force), at every step and in its static limit.
TEST(CalcTimeHist, ConstantLoadFromRestIsTheStepResponse)
{
    struct Case {
        double period, damping, dt;
    };
    for (const Case& c : {Case{1.0, 0.05, 0.02}, Case{0.3, 0.0, 0.01}, Case{2.0, 0.2, 0.05}}) {
        const int steps = 4000;
        const std::vector<double> ones(steps + 1, 1.0);
        const std::vector<double> hist = integrate(steps, c.period, c.damping, c.dt, 1.0, ones);
        // The shortened 2π has to be the same as the routine's. In the undamped case with T = 0.3,
        // a fuller value would shift the phase by about 7e-4 radians after 40 seconds, far beyond
        // the tolerance.
        const double omega = 6.28318 / c.period;
        const double omegaD = omega * std::sqrt(1.0 - c.damping * c.damping);
        for (int i = 1; i <= steps; ++i) {
            // Sample 1 is the state at time zero, so i steps of the history cover i - 1 intervals.
            const double t = (i - 1) * c.dt;
            const double expected = -(1.0 - std::exp(-c.damping * omega * t) *
                                                (std::cos(omegaD * t) + c.damping * omega / omegaD * std::sin(omegaD * t))) /
                                    (omega * omega);
            // The tolerance is scaled by 1/ω², the static displacement, so it is equally strict
            // for the stiff and the soft case.
            ASSERT_NEAR(hist[i], expected, 1e-12 / (omega * omega)) << "T=" << c.period << " step " << i;
        }
        EXPECT_EQ(hist[0], -99.0);
    }
    // The static limit of the documented case: -1/ω² = -0.0253303.
    const std::vector<double> ones(4001, 1.0);
    // After about 80 seconds the transient has decayed by e^-25, which leaves the static value.
    // The tolerance is half a unit of its last printed digit.
    EXPECT_NEAR(integrate(4000, 1.0, 0.05, 0.02, 1.0, ones)[4000], -0.0253303, 5e-8);
}

TEST(CalcTimeHist, CoefficientsShowInImpulseAndFreeResponse)
{
    // A sample first shows up in the step that ends on it: x2 = B12 * P2.
    std::vector<double> impulse(10, 0.0);
    // The load varies linearly between samples, so a lone sample acts as a triangle: it loads the
    // step that ends on it through B12 and B22, and the step that starts on it through B11.
    impulse[2] = 1.0;
    const std::vector<double> hist = integrate(3, 1.0, 0.05, 0.02, 1.0, impulse);
    EXPECT_EQ(hist[1], 0.0);
    EXPECT_NEAR(hist[2], -6.640535e-05, 5e-12);
    // x3 = A11 x2 + A12 v2 + B11 P2, v2 = B22 P2 (A12 = 0.01982259, B22 = -0.009945157).
    EXPECT_NEAR(hist[3], 0.9921476 * -6.640535e-05 + 0.01982259 * -0.009945157 + -0.0001324978, 1e-9);

    // From rest under a first sample of 1 and nothing after it: x2 = B11 P1,
    // v2 = B21 P1, then x3 = A11 x2 + A12 v2 (A11 = 0.9921476, A12 = 0.01982259,
    // B11 = -0.0001324978, B21 = -0.009877437).
    std::vector<double> first(10, 0.0);
    first[1] = 1.0;
    const std::vector<double> free = integrate(3, 1.0, 0.05, 0.02, 1.0, first);
    EXPECT_EQ(free[1], 0.0);
    EXPECT_NEAR(free[2], -0.0001324978, 5e-11); // B11 to its seven printed digits
    // The history holds displacements only, so the velocity after the first step is entered by
    // hand as B21 * P1.
    const double v2 = -0.009877437;
    EXPECT_NEAR(free[3], 0.9921476 * free[2] + 0.01982259 * v2 + 0.0, 1e-9);
}

TEST(CalcTimeHist, EdgeCases)
{
    const std::vector<double> zeros(101, 0.0), ones(101, 1.0);
    // Zero load is reached in two ways, through a zero record and through a zero load factor. The
    // exact comparison with 0.0 also accepts a negative zero.
    const std::vector<double> fromZeros = integrate(100, 0.3, 0.05, 0.01, 5.0, zeros);
    const std::vector<double> fromNoLoad = integrate(100, 0.3, 0.05, 0.01, 0.0, ones);
    for (int i = 1; i <= 100; ++i) {
        EXPECT_EQ(fromZeros[i], 0.0);
        EXPECT_EQ(fromNoLoad[i], 0.0);
    }
    // A single step has no interval to integrate; it only writes the state at rest.
    const std::vector<double> single = integrate(1, 1.0, 0.05, 0.02, 1.0, ones);
    EXPECT_EQ(single[1], 0.0);

    // Without damping a free vibration keeps its amplitude; with a negative
    // damping ratio above -1 it grows.
    std::vector<double> kick(2001, 0.0);
    kick[1] = 1.0;
    // Returns the largest displacement in the first and in the second 1000 steps. At 0.001 s a
    // step and a period of 1 s, each half spans one full vibration, so both contain a peak.
    auto amplitudes = [&](double damping) {
        const std::vector<double> hist = integrate(2000, 1.0, damping, 0.001, 1.0, kick);
        double early = 0, late = 0;
        for (int i = 1; i <= 1000; ++i)
            early = std::max(early, std::fabs(hist[i]));
        for (int i = 1001; i <= 2000; ++i)
            late = std::max(late, std::fabs(hist[i]));
        return std::pair{early, late};
    };
    const auto [undampedEarly, undampedLate] = amplitudes(0.0);
    EXPECT_NEAR(undampedLate / undampedEarly, 1.0, 1e-4);
    const auto [growingEarly, growingLate] = amplitudes(-0.05);
    // Over one period the amplitude grows by about e^(0.05 * 2π) = 1.37, hence the bound of 1.3.
    EXPECT_GT(growingLate, 1.3 * growingEarly);
}
// Inputs that leave the coefficients undefined must raise the fault before the first write to the
// history, entry 1 included. A period of 0 divides by zero when ω is formed; a damping ratio of
// -1.5 asks for the square root of 1 - 2.25 = -1.25.
TEST(CalcTimeHist, UndefinedCoefficientsRaiseTheirFaultAndLeaveTheHistory)
{
    struct Case {
        double period, damping, dt;
        const char* message;
    };
    const Case cases[] = {
        {0.0, 0.05, 0.02, "Floating point division by zero"},
        {1.0, 1.0, 0.02, "Invalid floating point operation"},
        {1.0, -1.5, 0.02, "Invalid floating point operation"},
        {1.0, 0.05, 0.0, "Invalid floating point operation"},
    };
    const std::vector<double> ones(11, 1.0);
    for (const Case& c : cases) {
        std::vector<double> hist(11, -99.0);
        try {
            numerics::CALC_TIME_HIST(10, c.period, c.damping, c.dt, 1.0, hist, ones);
            ADD_FAILURE() << "no fault for T1=" << c.period << " DAMP=" << c.damping << " DT1=" << c.dt;
        } catch (const platform::FloatingPointError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(hist, std::vector<double>(11, -99.0));
    }
}

TEST(CalcTimeHist, StepCountsThatDoNotFitAreRefused)
{
    // The vectors differ in length so that each limit is tested by itself: this history serves up
    // to 10 steps, the record below up to 5.
    std::vector<double> hist(11, -99.0);
    const std::vector<double> record(6, 1.0);
    // Six steps need record[6], but the last index is 5; the history would have had room.
    EXPECT_THROW(numerics::CALC_TIME_HIST(6, 1.0, 0.05, 0.02, 1.0, hist, record), platform::AppError);
    // Here the record is long enough and the history is the one that falls short, with 10 as its
    // last index.
    EXPECT_THROW(numerics::CALC_TIME_HIST(11, 1.0, 0.05, 0.02, 1.0, hist, std::vector<double>(20)),
                 platform::AppError);
    EXPECT_THROW(numerics::CALC_TIME_HIST(-1, 1.0, 0.05, 0.02, 1.0, hist, record), platform::AppError);
    EXPECT_EQ(hist, std::vector<double>(11, -99.0));
    numerics::CALC_TIME_HIST(0, 1.0, 0.05, 0.02, 1.0, hist, record); // nothing to do
    EXPECT_EQ(hist, std::vector<double>(11, -99.0));
}

namespace {

// The displacement at time t of x'' + 2ξω x' + ω² x = -L (a + b t), from
// rest (x(0) = 0, x'(0) = 0), summed as the Taylor
// series of the continuous solution in long double: an oracle that shares
// nothing with the step coefficients and holds its digits for small ω t.
double rampResponse(double omega, double damping, double load, double a, double b, double dt, double t)
{
    // The recurrence starts from c_0 = c_1 = 0, which is the state at rest. Matching the powers of
    // t in the equation of motion gives c_(k+2) from c_k and c_(k+1).
    long double previous = 0.0L, current = 0.0L; // c_k and c_(k+1)
    long double sum = 0.0L, power = 1.0L;
    for (int k = 0; k < 200; ++k) {
        // Term k is added before the power moves on, so the sum holds c_k t^k. The calling test
        // keeps ω t at 1.8 or less (nine intervals of 0.2), where 200 terms are ample.
        sum += previous * power;
        power *= t;
        // The load is a straight line, so it enters only the first two coefficients. With load 2
        // and a = 1.5, c_2 = -3 / 2 = -1.5, and the motion begins as -1.5 t².
        const long double forcing = k == 0 ? load * a : k == 1 ? load * b : 0.0L;
        const long double next = (-forcing - (long double)omega * omega * previous -
                                  2.0L * damping * omega * (k + 1) * current) /
                                 ((k + 1) * (k + 2));
        previous = current;
        current = next;
    }
    return static_cast<double>(sum);
}

} // namespace

TEST(CalcTimeHist, MatchesTheContinuousSolutionForAnyOmegaTimesDt)
{
    // A ground acceleration linear in time is integrated exactly by the method,
    // so every difference from the continuous solution is rounding. Rows on
    // both sides of ω·Δt = 0.05, down to steps the closed forms cancel away.
    struct Case {
        double period, damping, dt, slope;
        double tolerance; // relative to the largest displacement
    };
    // Dividing by 6.28318 makes the numerator ω·Δt itself for a period of 1, so 0.2 and 0.06 lie
    // above 0.05 and 0.04 lies below. The rows just above, at 0.06, carry the loosest tolerance,
    // 1e-10.
    const Case cases[] = {
        {1.0, 0.05, 0.2 / 6.28318, 0.0, 1e-13},   {1.0, 0.5, 0.2 / 6.28318, 3.0, 1e-13},
        {1.0, 0.05, 0.06 / 6.28318, 3.0, 1e-10},  {1.0, 0.0, 0.06 / 6.28318, 0.0, 1e-10},
        {1.0, 0.05, 0.04 / 6.28318, 3.0, 1e-13},  {1.0, 0.5, 0.04 / 6.28318, 0.0, 1e-13},
        {1.0, 0.05, 1e-4, 3.0, 1e-13},            {1.0, 0.05, 1e-8, 0.0, 1e-13},
        {6.28318e5, 0.05, 0.02, 3.0, 1e-13},      {1.0, -0.05, 1e-6, 3.0, 1e-13},
        {1.0, 0.05, 1e-300, 0.0, 1e-13},
    };
    const int steps = 10;
    const double load = 2.0, start = 1.5;
    for (const Case& c : cases) {
        const double omega = 6.28318 / c.period;
        std::vector<double> record(steps + 1, 0.0), expected(steps + 1, 0.0);
        double peak = 0.0;
        for (int i = 1; i <= steps; ++i) {
            const double t = (i - 1) * c.dt;
            // The record samples the same line that the oracle integrates, without the load
            // factor, which each side applies for itself.
            record[i] = start + c.slope * t;
            expected[i] = rampResponse(omega, c.damping, load, start, c.slope, c.dt, t);
            // Errors are measured against the largest displacement of the run. With a step of
            // 1e-300 the squares of the times underflow a double, so the peak is 0 and the history
            // has to be exactly 0 too.
            peak = std::max(peak, std::fabs(expected[i]));
        }
        const std::vector<double> hist = integrate(steps, c.period, c.damping, c.dt, load, record);
        for (int i = 1; i <= steps; ++i)
            EXPECT_LE(std::fabs(hist[i] - expected[i]), c.tolerance * peak)
                << "T1=" << c.period << " DAMP=" << c.damping << " DT1=" << c.dt << " step " << i << ": "
                << hist[i] << " against " << expected[i];
    }
}

// ---- SOLVE_LINEAR against the plain loops ------------------------------------------
//
// The solver skips work the plain Gauss-Jordan loops would do without effect.
// This is those loops, written out, as the oracle for bit-identical results.

namespace {

// Gauss-Jordan elimination with full pivoting, leaving the inverse in a and the solution in b.
// Each pass takes the largest element outside the rows and columns already used, brings it to the
// diagonal by exchanging rows, and clears its column. A zero pivot throws with both arguments
// partly reduced.
void plainGaussJordan(Matrix& a, int n, std::vector<double>& b)
{
    std::vector<int> used(n + 1, 0), rows(n + 1), columns(n + 1);
    for (int i = 1; i <= n; ++i) {
        // Starting at 0 with a >= comparison lets a zero element be chosen, so a singular matrix
        // still yields a position and is caught by the pivot test below. Among equal elements the
        // last one scanned wins; another choice could change the rounding.
        double big = 0.0;
        int r = 0, c = 0;
        for (int j = 1; j <= n; ++j)
            if (used[j] != 1)
                for (int k = 1; k <= n; ++k)
                    if (used[k] == 0 && std::fabs(a[j][k]) >= big) {
                        big = std::fabs(a[j][k]);
                        r = j;
                        c = k;
                    }
        ++used[c];
        if (r != c) {
            for (int l = 1; l <= n; ++l)
                std::swap(a[r][l], a[c][l]);
            std::swap(b[r], b[c]);
        }
        rows[i] = r;
        columns[i] = c;
        if (a[c][c] == 0.0)
            throw platform::FloatingPointError("singular");
        const double p = 1.0 / a[c][c];
        // Putting 1 in the pivot's place before scaling leaves 1/pivot there, which lets the
        // inverse grow in the same storage.
        a[c][c] = 1.0;
        for (int l = 1; l <= n; ++l)
            a[c][l] *= p;
        b[c] *= p;
        for (int l = 1; l <= n; ++l)
            if (l != c) {
                // The factor is saved before its place is cleared. The loop also runs for a factor
                // of 0, and that can matter: -0.0 - (-0.0) gives +0.0, and infinity times 0 gives
                // not-a-number.
                const double f = a[l][c];
                a[l][c] = 0.0;
                for (int m = 1; m <= n; ++m)
                    a[l][m] = a[l][m] - a[c][m] * f;
                b[l] = b[l] - b[c] * f;
            }
    }
    // The row exchanges come back as column exchanges of the inverse, undone last to first. For
    // {{0, 1}, {1, 0}} the tie picks row 2, column 1; exchanging the rows gives the identity, and
    // swapping columns 2 and 1 here restores the matrix, which is its own inverse.
    for (int i = n; i >= 1; --i)
        if (rows[i] != columns[i])
            for (int k = 1; k <= n; ++k)
                std::swap(a[k][rows[i]], a[k][columns[i]]);
}

// Compares representations: unlike ==, it tells 0.0 from -0.0 and accepts two not-a-number values
// with the same bits.
bool sameBits(double x, double y)
{
    return std::memcmp(&x, &y, sizeof x) == 0;
}

} // namespace

TEST(SolveLinear, BitIdenticalToThePlainLoops)
{
    // A fixed seed, with the remainder taken by hand instead of a library distribution, keeps a
    // failing trial reproducible.
    std::mt19937 random(7);
    const double palette[] = {0.0, -0.0, 1.0, -1.0, 2.0, 0.5, -3.0, 1e-300, -0.0, 0.0};
    for (int trial = 0; trial < 400; ++trial) {
        const int n = 1 + static_cast<int>(random() % 9);
        Matrix a(n + 1, std::vector<double>(n + 1, 0.0));
        std::vector<double> b(n + 1, 0.0);
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                const int choice = static_cast<int>(random() % 14);
                // Ten of fourteen choices come from the palette, four of them signed zeros, so
                // sparse and singular systems turn up. The rest are multiples of 1/128 between
                // -3.90625 and 3.8984375, which are exact in binary.
                a[i][j] = choice < 10 ? palette[choice] : std::ldexp(double(random() % 1000) - 500, -7);
            }
            b[i] = palette[random() % 10];
            if (trial % 3 == 0)
                a[i][i] = 1.0 + i; // mostly diagonal systems too
        }
        Matrix expected = a;
        std::vector<double> expectedB = b;
        bool plainFailed = false;
        try {
            plainGaussJordan(expected, n, expectedB);
        } catch (const platform::FloatingPointError&) {
            plainFailed = true;
        }
        platform::SilentNotifier silent;
        bool failed = false;
        try {
            numerics::SOLVE_LINEAR(a, n, b, silent);
        } catch (const platform::FloatingPointError&) {
            failed = true;
        }
        // Both solvers must agree on which systems are singular. After a failure the arrays are
        // only partly reduced and are not compared.
        ASSERT_EQ(failed, plainFailed) << "trial " << trial;
        if (failed)
            continue;
        for (int i = 1; i <= n; ++i) {
            ASSERT_TRUE(sameBits(b[i], expectedB[i])) << "trial " << trial << " rhs " << i;
            for (int j = 1; j <= n; ++j)
                ASSERT_TRUE(sameBits(a[i][j], expected[i][j])) << "trial " << trial << " at " << i << "," << j;
        }
    }
}

TEST(Jacobi, AnElementAtTheThresholdWaitsForALaterSweep)
{
    // Off-diagonal 1 and 44 over N = 3: the first-sweep threshold is
    // 0.2 * 45 / 9 = 1 exactly, so the element 1 is not rotated in sweep 1;
    // just above 1 it is, and the sweeps take another course.
    auto rotationsWith = [](double element) {
        // The elements sum to 1 + 44 + 0 = 45. With the next double above 1 the sum still rounds
        // to 45, so the threshold stays at 1 while the element moves just past it.
        Matrix a = matrix({{5, element, 0}, {element, 7, 44}, {0, 44, 11}});
        std::vector<double> values(4);
        Matrix vectors = matrix({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
        int rotations = 0;
        platform::SilentNotifier silent;
        numerics::JACOBI(a, 3, values, vectors, rotations, silent);
        return rotations;
    };
    // Guards the premise: if this expression rounded to anything but 1, the comparison below would
    // no longer test equality with the threshold.
    EXPECT_EQ(0.2 * 45.0 / (3 * 3), 1.0);
    EXPECT_NE(rotationsWith(1.0), rotationsWith(std::nextafter(1.0, 2.0)));
}

TEST(SolveLinear, DiagonalSystemsBitIdenticalToThePlainLoops)
{
    // The sqrt(m) systems of the mode vectors: ties among the pivots, signed
    // zeros, infinities and NaNs on the right-hand side.
    std::mt19937 random(11);
    // No value is zero, so the plain loops cannot throw and need no try block here. The repeated
    // 2.0 makes ties likely, and with more than seven rows they are certain.
    const double diagonal[] = {1.0, 2.0, 2.0, 0.5, 1e-300, 1e300, 3.0};
    const double rhs[] = {0.0, -0.0, 1.0, -2.5, 1e-310, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(), -0.0};
    for (int trial = 0; trial < 400; ++trial) {
        const int n = 1 + static_cast<int>(random() % 12);
        Matrix a(n + 1, std::vector<double>(n + 1, 0.0));
        std::vector<double> b(n + 1, 0.0);
        for (int i = 1; i <= n; ++i) {
            a[i][i] = diagonal[random() % 7];
            // Even trials use only the five finite entries. In odd ones an infinity turns the
            // other rows into not-a-number through the product with 0, and a solver that skips
            // zero factors has to reproduce that.
            b[i] = trial % 2 == 0 ? rhs[random() % 5] : rhs[random() % 8];
        }
        Matrix expected = a;
        std::vector<double> expectedB = b;
        plainGaussJordan(expected, n, expectedB);
        platform::SilentNotifier silent;
        numerics::SOLVE_LINEAR(a, n, b, silent);
        for (int i = 1; i <= n; ++i) {
            ASSERT_TRUE(sameBits(b[i], expectedB[i])) << "trial " << trial << " rhs " << i;
            for (int j = 1; j <= n; ++j)
                ASSERT_TRUE(sameBits(a[i][j], expected[i][j])) << "trial " << trial << " at " << i << "," << j;
        }
    }
}

namespace {

// The classic cyclic Jacobi loops on the upper triangle and the columns,
// written out as the reference the kernel's flat storage must match.
void plainJacobi(Matrix& a, int n, std::vector<double>& d, Matrix& v, int& rotations)
{
    // b holds the diagonal as it was at the start of the sweep and z collects the sweep's changes.
    // d is updated at once for use within the sweep, then rebuilt from b + z to limit the build-up
    // of rounding.
    std::vector<double> b(n + 1), z(n + 1, 0.0);
    for (int p = 1; p <= n; ++p) {
        for (int q = 1; q <= n; ++q)
            v[p][q] = 0.0;
        v[p][p] = 1.0;
        b[p] = d[p] = a[p][p];
    }
    rotations = 0;
    for (int sweep = 1; sweep <= 50; ++sweep) {
        double sm = 0.0;
        for (int p = 1; p <= n - 1; ++p)
            for (int q = p + 1; q <= n; ++q)
                sm += std::fabs(a[p][q]);
        if (sm == 0.0)
            return;
        // The first three sweeps rotate only elements above a fifth of the sum divided by n²;
        // later ones take on whatever is not zero.
        const double thresh = sweep < 4 ? 0.2 * sm / (n * n) : 0.0;
        for (int p = 1; p <= n - 1; ++p)
            for (int q = p + 1; q <= n; ++q) {
                const double g = 100.0 * std::fabs(a[p][q]);
                // From the fifth sweep on, an element so small that even a hundred times its size
                // leaves both diagonal values unchanged is set to zero without counting a
                // rotation.
                if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
                    a[p][q] = 0.0;
                } else if (std::fabs(a[p][q]) > thresh) {
                    double h = d[q] - d[p], t;
                    // The sum is compared in long double, so where that type is wider than double,
                    // a g that double would round away can still select the full formula.
                    const long double absH = std::fabs(h);
                    if (absH + static_cast<long double>(g) == absH) {
                        // For a very large theta, t is practically 1 / (2 theta), which is a / h;
                        // this avoids squaring theta.
                        t = a[p][q] / h;
                    } else {
                        const double theta = 0.5 * h / a[p][q];
                        // The smaller root of t² + 2 theta t - 1 = 0 keeps the rotation within 45
                        // degrees. Theta = 0 gives t = 1.
                        t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                        if (theta < 0.0)
                            t = -t;
                    }
                    const double c = 1.0 / std::sqrt(1.0 + t * t), s = t * c, tau = s / (1.0 + c);
                    h = t * a[p][q];
                    z[p] -= h;
                    z[q] += h;
                    d[p] -= h;
                    d[q] += h;
                    a[p][q] = 0.0;
                    // Old values are copied first because both results need both of them. With tau
                    // = s / (1 + c) this equals c g0 - s h0 and s g0 + c h0, but the form decides
                    // the last bits and must stay as written.
                    auto rotate = [&](double& G, double& H) {
                        const double g0 = G, h0 = H;
                        G = g0 - s * (h0 + g0 * tau);
                        H = h0 + s * (g0 - h0 * tau);
                    };
                    // Three loops keep the access above the diagonal, where the partner of an
                    // element may lie in a column or a row. For p = 2, q = 3 and n = 4, the first
                    // pairs a[1][2] with a[1][3] and the last a[2][4] with a[3][4].
                    for (int j = 1; j <= p - 1; ++j)
                        rotate(a[j][p], a[j][q]);
                    for (int j = p + 1; j <= q - 1; ++j)
                        rotate(a[p][j], a[j][q]);
                    for (int j = q + 1; j <= n; ++j)
                        rotate(a[p][j], a[q][j]);
                    for (int j = 1; j <= n; ++j)
                        rotate(v[j][p], v[j][q]);
                    ++rotations;
                }
            }
        for (int p = 1; p <= n; ++p) {
            b[p] += z[p];
            d[p] = b[p];
            z[p] = 0.0;
        }
    }
}

} // namespace

TEST(Jacobi, BitIdenticalToTheClassicLoops)
{
    std::mt19937 random(5);
    for (int trial = 0; trial < 60; ++trial) {
        const int n = 2 + static_cast<int>(random() % 30);
        Matrix a(n + 1, std::vector<double>(n + 1, 0.0));
        for (int p = 1; p <= n; ++p)
            for (int q = p; q <= n; ++q) {
                // Zero is chosen about one time in six; otherwise an integer up to 10000 in size
                // is scaled by a power of two down to 1/2048, which stays exact. The lower
                // triangle is left at zero, as neither version reads it.
                const int choice = static_cast<int>(random() % 6);
                a[p][q] = choice == 0 ? 0.0 : std::ldexp(double(random() % 20001) - 10000.0, -static_cast<int>(random() % 12));
                if (trial % 2 == 0 && q > p + 1)
                    a[p][q] = 0.0; // tridiagonal, as a shear building's B
            }
        Matrix expectedA = a, expectedV(n + 1, std::vector<double>(n + 1, 0.0)), v = expectedV;
        std::vector<double> expectedD(n + 1, 0.0), d(n + 1, 0.0);
        int expectedRotations = 0, rotations = 0;
        plainJacobi(expectedA, n, expectedD, expectedV, expectedRotations);
        platform::SilentNotifier silent;
        numerics::JACOBI(a, n, d, v, rotations, silent);
        ASSERT_EQ(rotations, expectedRotations) << "trial " << trial;
        for (int p = 1; p <= n; ++p) {
            ASSERT_TRUE(sameBits(d[p], expectedD[p])) << "trial " << trial << " eigenvalue " << p;
            for (int q = 1; q <= n; ++q) {
                ASSERT_TRUE(sameBits(v[p][q], expectedV[p][q])) << "trial " << trial << " vector " << p << "," << q;
                // Only the part above the diagonal is compared; the eigenvalues are delivered in
                // d.
                if (q > p)
                    ASSERT_TRUE(sameBits(a[p][q], expectedA[p][q])) << "trial " << trial << " at " << p << "," << q;
            }
        }
    }
}
