#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CMathMatrix.h"

namespace {
std::vector<double> Product(int n, const std::vector<double>& A, const std::vector<double>& B) {
    std::vector<double> C(n * n);
    EXPECT_EQ(CMathMatrix::zqmx02(n, n, A.data(), n, n, B.data(), C.data()), 0);
    return C;
}

void ExpectIdentity(int n, const std::vector<double>& M, double tol) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) EXPECT_NEAR(M[i * n + j], i == j ? 1.0 : 0.0, tol) << i << "," << j;
}
}  // namespace

TEST(MathMatrix, DifferenceAndProductSizes) {
    const double A[6] = {1, 2, 3, 4, 5, 6}, B[6] = {6, 5, 4, 3, 2, 1};
    double C[9] = {};
    EXPECT_EQ(CMathMatrix::zqmx01(2, 3, A, B, C), 0);
    EXPECT_EQ(C[5], 5.0);
    EXPECT_EQ(CMathMatrix::zqmx01(0, 3, A, B, C), -1);
    EXPECT_EQ(CMathMatrix::zqmx01(2, 0, A, B, C), -2);

    // (2x3) * (3x2)
    EXPECT_EQ(CMathMatrix::zqmx02(2, 3, A, 3, 2, B, C), 0);
    EXPECT_EQ(C[0], 1 * 6 + 2 * 4 + 3 * 2);
    EXPECT_EQ(C[3], 4 * 5 + 5 * 3 + 6 * 1);

    struct Case {
        int m, n, p, q, status;
    } cases[] = {{0, 3, 3, 2, -1}, {2, 0, 3, 2, -2}, {2, 3, 0, 2, -3}, {2, 3, 3, 0, -4}, {2, 3, 2, 2, -5}};
    for (const Case& c : cases) {
        double out[4] = {7, 7, 7, 7};
        EXPECT_EQ(CMathMatrix::zqmx02(c.m, c.n, A, c.p, c.q, B, out), c.status);
        EXPECT_EQ(out[0], 7.0);  // nothing written
    }
}

TEST(MathMatrix, WrittenOutFourByFourMatchesTheGeneralLoop) {
    double A[16], B[16], v[4] = {1.5, -2, 0.25, 1};
    for (int i = 0; i < 16; ++i) {
        A[i] = std::sin(i + 1.0);
        B[i] = std::cos(2.0 * i);
    }
    double C[16], Cv[4];
    ASSERT_EQ(CMathMatrix::zqmx02(4, 4, A, 4, 4, B, C), 0);
    ASSERT_EQ(CMathMatrix::zqmx02(4, 4, A, 4, 1, v, Cv), 0);
    for (int i = 0; i < 4; ++i) {
        double sv = 0;
        for (int k = 0; k < 4; ++k) sv += A[i * 4 + k] * v[k];
        EXPECT_DOUBLE_EQ(Cv[i], sv);
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += A[i * 4 + k] * B[k * 4 + j];
            EXPECT_DOUBLE_EQ(C[i * 4 + j], s);
        }
    }
}

TEST(MathMatrix, GeneralInverseOfEverySize) {
    for (int n = 1; n <= 10; ++n) {
        std::vector<double> A(n * n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) A[i * n + j] = std::sin(1.0 + i * 7 + j * 3) + (i == j ? 0.5 : 0.0);
        std::vector<double> X(n * n);
        ASSERT_EQ(CMathMatrix::zqmx03(n, A.data(), X.data()), 0) << n;
        ExpectIdentity(n, Product(n, A, X), 1e-9);
        ExpectIdentity(n, Product(n, X, A), 1e-9);
    }
}

TEST(MathMatrix, InverseNeedsRowExchangesAndMayWorkInPlace) {
    // Zero on the diagonal forces exchanges; rows of very different scale test the scaling.
    std::vector<double> A = {0, 2, 0, 1, 1e6, 0, 0, 0, 3, 0, 0, 4, 0, 1, 1, 0};
    std::vector<double> X = A;
    ASSERT_EQ(CMathMatrix::zqmx03(4, X.data(), X.data()), 0);
    ExpectIdentity(4, Product(4, A, X), 1e-9);
}

TEST(MathMatrix, SingularMatrixInverseFails) {
    struct Case {
        int n;
        std::vector<double> A;
    } cases[] = {
        {1, {0}},
        {2, {1, 2, 2, 4}},                                      // dependent rows
        {3, {1, 0, 0, 0, 0, 0, 0, 0, 1}},                       // zero row
        {4, {1, 0, 0, 5, 0, 0, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}},  // zero column
    };
    for (const Case& c : cases) {
        std::vector<double> X(c.n * c.n, 0.0);
        EXPECT_EQ(CMathMatrix::zqmx03(c.n, c.A.data(), X.data()), -2) << c.n;
    }
    const double A[1] = {1};
    double X[121];
    EXPECT_EQ(CMathMatrix::zqmx03(0, A, X), -1);
    EXPECT_EQ(CMathMatrix::zqmx03(11, X, X), -1);
}

TEST(MathMatrix, Determinant) {
    struct Case {
        int n;
        std::vector<double> A;
        double det;
    } cases[] = {
        {1, {-3}, -3},
        {2, {0, 1, 1, 0}, -1},  // one exchange
        {2, {1, 2, 3, 4}, -2},
        {3, {2, 0, 0, 0, 3, 0, 0, 0, 4}, 24},
        {3, {1, 2, 3, 4, 5, 6, 7, 8, 10}, -3},
        {4, {1, 0, 0, 5, 0, 0, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}, 0},  // zero column gives 0, not NaN
        {3, {0, 0, 0, 1, 2, 3, 4, 5, 6}, 0},                       // zero row
        {4, {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 0, 1, 0}, 0},  // dependent rows
    };
    for (const Case& c : cases) {
        std::vector<double> copy = c.A;
        double det = 99;
        EXPECT_EQ(CMathMatrix::zqmx04(c.n, c.A.data(), det), 0);
        EXPECT_NEAR(det, c.det, 1e-12) << c.n;
        EXPECT_EQ(copy, c.A);  // A is not changed
    }
    double det = 0;
    const double A[1] = {1};
    EXPECT_EQ(CMathMatrix::zqmx04(0, A, det), -1);
    EXPECT_EQ(CMathMatrix::zqmx04(5, A, det), -1);
}

TEST(MathMatrix, GaussJordanInverse) {
    const double A[4][4] = {{0, 2, 0, 1}, {3, 0, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 1}};
    double X[4][4];
    ASSERT_EQ(CMathMatrix::zqmx13(A, X), 0);
    std::vector<double> flatA(&A[0][0], &A[0][0] + 16), flatX(&X[0][0], &X[0][0] + 16);
    ExpectIdentity(4, Product(4, flatA, flatX), 1e-12);

    const double zeroColumn[4][4] = {{1, 0, 0, 5}, {0, 0, 0, 6}, {0, 0, 1, 7}, {0, 0, 0, 1}};
    EXPECT_EQ(CMathMatrix::zqmx13(zeroColumn, X), -2);
    const double tinyPivot[4][4] = {{1, 0, 0, 0}, {0, 1e-19, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_EQ(CMathMatrix::zqmx13(tinyPivot, X), -2);
    const double smallPivot[4][4] = {{1, 0, 0, 0}, {0, 1e-17, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_EQ(CMathMatrix::zqmx13(smallPivot, X), 0);
    EXPECT_DOUBLE_EQ(X[1][1], 1e17);
}
