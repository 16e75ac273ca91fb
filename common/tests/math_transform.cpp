#include <gtest/gtest.h>

#include <cmath>

#include "CMathMatrix.h"
#include "CMathTransform.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

void Apply(const double M[4][4], const double p[3], double out[3]) {
    ASSERT_EQ(CMathTransform::zfpt00(3, 1, 3, p, M, out), 0);
}

void ExpectPoint(const double p[3], double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(p[0], x, tol);
    EXPECT_NEAR(p[1], y, tol);
    EXPECT_NEAR(p[2], z, tol);
}

void ExpectInverse(const double M[4][4], const double Minv[4][4]) {
    double P[4][4];
    CMathMatrix::zqmx02(4, 4, &M[0][0], 4, 4, &Minv[0][0], &P[0][0]);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(P[i][j], i == j ? 1.0 : 0.0, 1e-12);
}
}  // namespace

TEST(MathTransform, RotationAboutAnAxisThroughAPoint) {
    const double P[3] = {1, 0, 0}, axis[3] = {0, 0, 1}, p[3] = {2, 0, 0};
    double M[4][4], Minv[4][4], q[3], back[3];
    ASSERT_EQ(CMathTransform::zfmx01(3, P, axis, kPi / 2, M, Minv), 0);
    Apply(M, p, q);
    ExpectPoint(q, 1, 1, 0);
    Apply(Minv, q, back);
    ExpectPoint(back, 2, 0, 0);
    EXPECT_EQ(M[3][0], 0.0);
    EXPECT_EQ(M[3][3], 1.0);

    // 2-D: the axis argument is not read, only P's x and y count.
    const double P2[2] = {1, 0};
    ASSERT_EQ(CMathTransform::zfmx01(2, P2, nullptr, kPi / 2, M, Minv), 0);
    Apply(M, p, q);
    ExpectPoint(q, 1, 1, 0);

    const double null[3] = {0, 0, 1e-10};
    EXPECT_EQ(CMathTransform::zfmx01(3, P, null, 1.0, M, Minv), -2);
    EXPECT_EQ(CMathTransform::zfmx01(4, P, axis, 1.0, M, Minv), -1);
}

TEST(MathTransform, FrameChangeAndMirroring) {
    const double X1[3] = {1, 0, 0}, Y1[3] = {0, 1, 0}, Z1[3] = {0, 0, 1}, O1[3] = {0, 0, 0};
    // Frame 2: rotated a quarter turn about z, at (5, 0, 0).
    const double X2[3] = {0, 1, 0}, Y2[3] = {-1, 0, 0}, Z2[3] = {0, 0, 1}, O2[3] = {5, 0, 0};
    double M[4][4], Minv[4][4], q[3];
    ASSERT_EQ(CMathTransform::zfmx02(3, X1, Y1, Z1, O1, X2, Y2, Z2, O2, M, Minv), 0);
    const double p[3] = {5, 2, 1};  // world point = frame-1 coordinates
    Apply(M, p, q);
    ExpectPoint(q, 2, 0, 1);  // in frame 2
    ExpectInverse(M, Minv);

    const double Zm[3] = {0, 0, -1};
    EXPECT_EQ(CMathTransform::zfmx02(3, X1, Y1, Zm, O1, X2, Y2, Z2, O2, M, Minv), 1);
    const double flat[3] = {0, 0, 0};
    EXPECT_EQ(CMathTransform::zfmx02(3, X1, Y1, Z1, O1, X2, Y2, flat, O2, M, Minv), -2);
    EXPECT_EQ(CMathTransform::zfmx02(1, X1, Y1, Z1, O1, X2, Y2, Z2, O2, M, Minv), -1);
}

TEST(MathTransform, LocalFrame) {
    const double O[3] = {1, 2, 3}, Z[3] = {0, 0, 2}, X[3] = {3, 0, 0};
    double M[4][4], Minv[4][4], q[3];
    ASSERT_EQ(CMathTransform::zfmx03(O, Z, X, M, Minv), 0);
    Apply(M, O, q);
    ExpectPoint(q, 0, 0, 0);
    const double p[3] = {2, 2, 3};
    Apply(M, p, q);
    ExpectPoint(q, 1, 0, 0);
    const double local[3] = {0, 1, 0};
    Apply(Minv, local, q);
    ExpectPoint(q, 1, 3, 3);

    const double null[3] = {0, 0, 0};
    EXPECT_EQ(CMathTransform::zfmx03(O, null, X, M, Minv), -1);
    EXPECT_EQ(M[3][3], 0.0);  // cleared before the failure
    EXPECT_EQ(CMathTransform::zfmx03(O, Z, null, M, Minv), -1);
}

TEST(MathTransform, FrameMotion) {
    const double X1[3] = {1, 0, 0}, Y1[3] = {0, 1, 0}, Z1[3] = {0, 0, 1}, O1[3] = {1, 1, 0};
    const double X2[3] = {0, 1, 0}, Y2[3] = {-1, 0, 0}, Z2[3] = {0, 0, 1}, O2[3] = {0, 0, 4};
    double M[4][4], Minv[4][4], q[3];
    ASSERT_EQ(CMathTransform::zfmx04(3, X1, Y1, Z1, O1, X2, Y2, Z2, O2, M, Minv), 0);
    Apply(M, O1, q);
    ExpectPoint(q, 0, 0, 4);
    const double p[3] = {2, 1, 0};  // O1 + X1
    Apply(M, p, q);
    ExpectPoint(q, 0, 1, 4);  // O2 + X2
    ExpectInverse(M, Minv);

    const double Zm[3] = {0, 0, -1};
    EXPECT_EQ(CMathTransform::zfmx04(3, X1, Y1, Z1, O1, X2, Y2, Zm, O2, M, Minv), 1);
    const double null[3] = {0, 0, 0};
    EXPECT_EQ(CMathTransform::zfmx04(3, null, Y1, Z1, O1, X2, Y2, Z2, O2, M, Minv), -2);
    EXPECT_EQ(CMathTransform::zfmx04(0, X1, Y1, Z1, O1, X2, Y2, Z2, O2, M, Minv), -1);

    // 2-D: only x and y of the vectors count.
    const double a[2] = {1, 0}, b[2] = {0, 1}, o[2] = {0, 0}, c[2] = {0, 1}, d[2] = {-1, 0}, e[2] = {3, 0};
    ASSERT_EQ(CMathTransform::zfmx04(2, a, b, nullptr, o, c, d, nullptr, e, M, Minv), 0);
    const double p2[3] = {1, 0, 7};
    Apply(M, p2, q);
    ExpectPoint(q, 3, 1, 7);
}

TEST(MathTransform, ApplyingToArrays) {
    double M[4][4] = {{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 30}, {0, 0, 0, 1}};
    // 2-D points with stride 3: the third value of each stays as it was.
    double pts[6] = {1, 0, 111, 0, 1, 222}, out[6];
    ASSERT_EQ(CMathTransform::zfpt00(2, 2, 3, pts, M, out), 0);
    const double want[6] = {10, 21, 111, 9, 20, 222};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], want[i]) << i;

    // 3-D in place, with an extra component per element that is kept.
    double inPlace[8] = {1, 0, 0, -5, 0, 0, 1, -6};
    ASSERT_EQ(CMathTransform::zfpt00(3, 2, 4, inPlace, M, inPlace), 0);
    const double want3[8] = {10, 21, 30, -5, 10, 20, 31, -6};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(inPlace[i], want3[i]) << i;

    double vec[3] = {1, 0, 0}, vout[3];
    ASSERT_EQ(CMathTransform::zfvt00(3, 1, 3, vec, M, vout), 0);
    EXPECT_EQ(vout[0], 0.0);
    EXPECT_EQ(vout[1], 1.0);
    EXPECT_EQ(vout[2], 0.0);

    struct Case {
        int dim, count, stride, status;
    } cases[] = {{1, 1, 3, -1}, {4, 1, 4, -1}, {3, 0, 3, -2}, {3, 1, 2, -3}, {2, 1, 2, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CMathTransform::zfpt00(c.dim, c.count, c.stride, pts, M, out), c.status);
        EXPECT_EQ(CMathTransform::zfvt00(c.dim, c.count, c.stride, pts, M, out), c.status);
    }
}

// With frame 1 the world frame, the motion onto frame 2 is frame 2 itself and the change
// of coordinates into frame 2 is its inverse.
TEST(MathTransform, MotionAndFrameChangeAreInverse) {
    const double X1[3] = {1, 0, 0}, Y1[3] = {0, 1, 0}, Z1[3] = {0, 0, 1}, O1[3] = {0, 0, 0};
    const double P[3] = {0.3, -2, 5}, axis[3] = {1, 2, -0.5};
    double R[4][4], Rinv[4][4];
    ASSERT_EQ(CMathTransform::zfmx01(3, P, axis, 0.7, R, Rinv), 0);
    ExpectInverse(R, Rinv);
    double X2[3], Y2[3], Z2[3], O2[3] = {R[0][3], R[1][3], R[2][3]};
    for (int i = 0; i < 3; ++i) {
        X2[i] = R[i][0];
        Y2[i] = R[i][1];
        Z2[i] = R[i][2];
    }
    double motion[4][4], motionInv[4][4], change[4][4], changeInv[4][4];
    ASSERT_EQ(CMathTransform::zfmx04(3, X1, Y1, Z1, O1, X2, Y2, Z2, O2, motion, motionInv), 0);
    ASSERT_EQ(CMathTransform::zfmx02(3, X1, Y1, Z1, O1, X2, Y2, Z2, O2, change, changeInv), 0);
    ExpectInverse(motion, change);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(motion[i][j], R[i][j], 1e-12);
    // The rotation keeps the point on its axis where it is.
    double q[3];
    Apply(R, P, q);
    ExpectPoint(q, P[0], P[1], P[2]);
}
