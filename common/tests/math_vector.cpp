#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CMathVector.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kAngleTol = 0.00026;
}  // namespace

TEST(MathVector, SumsDifferencesAndDotRefuseBadDimension) {
    const double a[4] = {1, 2, 3, 4}, b[4] = {10, 20, 30, 40};
    double c[4] = {};
    ASSERT_EQ(CMathVector::zqvt00(4, a, b, c), 0);
    EXPECT_EQ(c[3], 44.0);
    ASSERT_EQ(CMathVector::zqvt01(4, a, b, c), 0);
    EXPECT_EQ(c[0], -9.0);
    double dot = 7.0;
    ASSERT_EQ(CMathVector::zqvt02(4, a, b, dot), 0);
    EXPECT_EQ(dot, 300.0);

    dot = 7.0;
    EXPECT_EQ(CMathVector::zqvt02(0, a, b, dot), -1);
    EXPECT_EQ(dot, 0.0);
    EXPECT_EQ(CMathVector::zqvt00(0, a, b, c), -1);
    EXPECT_EQ(CMathVector::zqvt01(-1, a, b, c), -1);
    double length = 0.0;
    EXPECT_EQ(CMathVector::zqvt06(0, a, length), -1);
}

TEST(MathVector, CrossProductMayOverwriteItsInput) {
    double a[3] = {1, 2, 3};
    const double b[3] = {4, 5, 6};
    EXPECT_EQ(CMathVector::zqvt03(a, b, a), 0);
    EXPECT_EQ(a[0], -3.0);
    EXPECT_EQ(a[1], 6.0);
    EXPECT_EQ(a[2], -3.0);
}

TEST(MathVector, NormaliseAtTheNullBorder) {
    struct Case {
        double x;
        int status;
        double length;
        double unit;
    } cases[] = {
        {1e-10, -2, 0.0, 1e-10},  // squared 1e-20: null, unit is a copy
        {1e-9, 0, 1e-9, 1.0},     // squared exactly 1e-18: not below the threshold
        {1e-8, 0, 1e-8, 1.0},
        {-5.0, 0, 5.0, -1.0},
    };
    for (const Case& c : cases) {
        const double v[3] = {c.x, 0, 0};
        double length = -1, unit[3] = {9, 9, 9};
        EXPECT_EQ(CMathVector::zqvt04(3, v, length, unit), c.status) << c.x;
        EXPECT_DOUBLE_EQ(length, c.length) << c.x;
        EXPECT_DOUBLE_EQ(unit[0], c.unit) << c.x;
        EXPECT_EQ(unit[1], 0.0);
    }
    double length = 0, unit[3];
    const double v[3] = {3, 4, 0};
    EXPECT_EQ(CMathVector::zqvt04(0, v, length, unit), -1);
}

TEST(MathVector, UnsignedAngle) {
    struct Case {
        double a[3], b[3];
        int status;
        double angle, tol;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 0, kPi / 2, 1e-15},
        {{1, 0, 0}, {-1, 0, 0}, 0, kPi, 1e-15},
        {{-2, 0, 0}, {1e-3, 0, 0}, 0, kPi, 1e-15},
        {{1, 0, 0}, {1, 1, 0}, 0, kPi / 4, 1e-15},
        {{0.1, 0.7, 0.3}, {0.1, 0.7, 0.3}, 0, 0.0, 1e-7},  // the cosine rounds near 1
        {{0, 0, 0}, {1, 0, 0}, -2, 0.0, 0.0},
        {{1e-200, 0, 0}, {1e-200, 0, 0}, -2, 0.0, 0.0},  // product of lengths underflows
    };
    for (const Case& c : cases) {
        double angle = 99;
        EXPECT_EQ(CMathVector::zqvt05(3, c.a, c.b, angle), c.status);
        EXPECT_NEAR(angle, c.angle, c.tol);
    }
    // The same vector, scaled, over many values where the cosine lands just above 1.
    for (int i = 1; i < 200; ++i) {
        const double v[3] = {0.1 * i, 0.37 * i, 1.0 / i};
        double angle = 99;
        ASSERT_EQ(CMathVector::zqvt05(3, v, v, angle), 0);
        ASSERT_FALSE(std::isnan(angle));
        ASSERT_LT(angle, 1e-7);
    }
    double angle = 1;
    const double a[3] = {1, 0, 0};
    EXPECT_EQ(CMathVector::zqvt05(0, a, a, angle), -1);
    EXPECT_EQ(angle, 0.0);
}

TEST(MathVector, CrossUnitAndPointDistance) {
    const double x[3] = {2, 0, 0}, y[3] = {0, 3, 0};
    double mag = 0, unit[3];
    EXPECT_EQ(CMathVector::zqvt08(x, y, mag, unit), 0);
    EXPECT_DOUBLE_EQ(mag, 6.0);
    EXPECT_DOUBLE_EQ(unit[2], 1.0);
    EXPECT_EQ(CMathVector::zqvt08(x, x, mag, unit), 1);
    EXPECT_EQ(mag, 0.0);

    const double p[3] = {4, 6, 0}, q[3] = {1, 2, 0};
    double dist = 0;
    EXPECT_EQ(CMathVector::zqvt09(3, p, q, dist, unit), 0);
    EXPECT_DOUBLE_EQ(dist, 5.0);
    EXPECT_DOUBLE_EQ(unit[0], 0.6);  // from q towards p
    EXPECT_DOUBLE_EQ(unit[1], 0.8);
    const double r[3] = {1 + 1e-19, 2, 0};
    EXPECT_EQ(CMathVector::zqvt09(3, r, q, dist, unit), 1);
    EXPECT_EQ(CMathVector::zqvt09(0, r, q, dist, unit), -1);
}

TEST(MathVector, SignedAngles) {
    struct Case2 {
        double a[2], b[2];
        int status;
        double angle;
    } cases[] = {
        {{1, 0}, {0, -1}, 0, 3 * kPi / 2}, {{1, 0}, {1, 0}, 0, 0.0}, {{1, 0}, {0, 1}, 0, kPi / 2},
        {{1, 0}, {-1, 0}, 0, kPi},         {{0, 0}, {1, 0}, 1, 0.0},
    };
    for (const Case2& c : cases) {
        double angle = 99;
        EXPECT_EQ(CMathVector::zqvt12(c.a, c.b, angle), c.status);
        EXPECT_NEAR(angle, c.angle, 1e-15);
    }

    const double a[3] = {1, 0, 0}, b[3] = {1, 1, 0}, up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
    double first = 0, second = 0;
    EXPECT_EQ(CMathVector::zqvt13(a, b, up, first), 0);
    EXPECT_NEAR(first, kPi / 4, 1e-15);
    EXPECT_EQ(CMathVector::zqvt13(a, b, down, second), 0);
    EXPECT_NEAR(second, 2 * kPi - first, 1e-15);
    EXPECT_EQ(CMathVector::zqvt13(a, a, down, second), 0);
    EXPECT_EQ(second, 0.0);  // zero stays zero, never 2 pi
    const double null[3] = {0, 0, 0};
    EXPECT_EQ(CMathVector::zqvt13(a, null, up, second), 1);
    EXPECT_EQ(second, 0.0);
}

TEST(MathVector, DirectionTestsAtTheToleranceBorder) {
    // b at an angle of just inside and just outside the tolerance from a.
    const double inside = kAngleTol * 0.99, outside = kAngleTol * 1.01;
    const double a[3] = {1, 0, 0};
    const double in[3] = {std::cos(inside), std::sin(inside), 0};
    const double out[3] = {std::cos(outside), std::sin(outside), 0};
    const double anti[3] = {-2, 0, 0};
    const double antiOut[3] = {-std::cos(outside), std::sin(outside), 0};
    const double perpIn[3] = {std::sin(inside), std::cos(inside), 0};
    const double perpOut[3] = {std::sin(outside), std::cos(outside), 0};
    const double null[3] = {0, 0, 0};
    struct Case {
        const double* b;
        int parallel, same, perpendicular;
    } cases[] = {
        {in, 0, 0, 1},     {out, 1, 1, 1},     {anti, 0, 1, 1}, {antiOut, 1, 1, 1},
        {perpIn, 1, 1, 0}, {perpOut, 1, 1, 1}, {null, 2, 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMathVector::zkvt00(3, a, c.b, kAngleTol), c.parallel) << c.b[0];
        EXPECT_EQ(CMathVector::zkvt01(3, a, c.b, kAngleTol), c.same) << c.b[0];
        EXPECT_EQ(CMathVector::zkvt02(3, a, c.b, kAngleTol), c.perpendicular) << c.b[0];
    }
    EXPECT_EQ(CMathVector::zkvt00(0, a, a, kAngleTol), -1);
    EXPECT_EQ(CMathVector::zkvt01(0, a, a, kAngleTol), -1);
    EXPECT_EQ(CMathVector::zkvt02(0, a, a, kAngleTol), -1);
}

TEST(MathVector, FixedToleranceParallelTest) {
    const double a[3] = {1, 0, 0};
    const double tiny[3] = {1e-10, 0, 0};  // exactly at the length border
    const double small[3] = {2e-10, 0, 0};
    const double anti[3] = {-3, 0, 0};
    const double near[3] = {1, 1e-11, 0};
    const double apart[3] = {1, 1e-9, 0};
    struct Case {
        const double* b;
        int status;
    } cases[] = {{tiny, 2}, {small, 0}, {anti, 0}, {near, 0}, {apart, 1}};
    for (const Case& c : cases) EXPECT_EQ(CMathVector::zkvt03(3, a, c.b), c.status) << c.b[0];
    EXPECT_EQ(CMathVector::zkvt03(0, a, a), -1);
}
