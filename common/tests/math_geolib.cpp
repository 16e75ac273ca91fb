#include <gtest/gtest.h>

#include <cmath>

#include "CMathGeolib.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kLen = 0.01;
constexpr double kAng = 0.00026;

void ExpectPoint(const double* p, double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(p[0], x, tol);
    EXPECT_NEAR(p[1], y, tol);
    EXPECT_NEAR(p[2], z, tol);
}
}  // namespace

TEST(MathGeolib, FootOnALine) {
    const double P[3] = {3, 4, 0}, A[3] = {0, 0, 0}, D[3] = {2, 0, 0};
    double F[3], t = 0, dist = 0;
    ASSERT_EQ(CMathGeolib::zhpl00(3, P, 3, A, D, kLen, kAng, F, t, dist), 0);
    ExpectPoint(F, 3, 0, 0);
    EXPECT_DOUBLE_EQ(t, 1.5);  // in units of D
    EXPECT_DOUBLE_EQ(dist, 4.0);

    // Null direction: the threshold is min(0.01 / 100, 1e-5) = 1e-5.
    const double null[3] = {1e-5, 0, 0}, justAbove[3] = {1.1e-5, 0, 0};
    EXPECT_EQ(CMathGeolib::zhpl00(3, P, 3, A, null, kLen, kAng, F, t, dist), -9);
    EXPECT_EQ(CMathGeolib::zhpl00(3, P, 3, A, justAbove, kLen, kAng, F, t, dist), 0);
    const double A3[3] = {1, 1, 7};
    EXPECT_EQ(CMathGeolib::zhpl00(2, P, 3, A3, null, kLen, kAng, F, t, dist), 1);
    ExpectPoint(F, 1, 1, 7);
    EXPECT_EQ(t, 0.0);
    EXPECT_DOUBLE_EQ(dist, std::sqrt(4.0 + 9.0));
}

TEST(MathGeolib, FootOnASegment) {
    const double A[3] = {0, 0, 0}, B[3] = {4, 0, 0};
    struct Case {
        double P[3];
        int status;
        double F[3];
        double t;
    } cases[] = {
        {{2, 3, 0}, 0, {2, 0, 0}, 0.5},         // inside: t becomes the parameter
        {{5, 1, 0}, 1, {5, 0, 0}, 5.0},         // past the end: the foot on the line, t its distance
        {{4.005, 1000, 0}, 0, {4, 0, 0}, 1.0},  // snapped to B, perpendicular within 0.00026
        {{4.005, 1, 0}, 1, {4, 0, 0}, 1.0},     // snapped to B, not perpendicular
        {{-0.009, 2, 0}, 1, {0, 0, 0}, 0.0},    // snapped to A
        {{-0.011, 2, 0}, 1, {-0.011, 0, 0}, -0.011},
    };
    for (const Case& c : cases) {
        double F[3], t = 0, dist = 0;
        EXPECT_EQ(CMathGeolib::zhpl01(3, c.P, 3, A, B, kLen, kAng, F, t, dist), c.status) << c.P[0];
        ExpectPoint(F, c.F[0], c.F[1], c.F[2]);
        EXPECT_NEAR(t, c.t, 1e-12) << c.P[0];
        EXPECT_NEAR(dist, std::hypot(c.P[0] - F[0], c.P[1] - F[1]), 1e-12);
    }
    const double P[3] = {3, 4, 0};
    double F[3], t = 9, dist = 0;
    EXPECT_EQ(CMathGeolib::zhpl01(3, P, 3, A, A, kLen, kAng, F, t, dist), 2);
    EXPECT_EQ(t, 0.0);
    ExpectPoint(F, 0, 0, 0);
    EXPECT_DOUBLE_EQ(dist, 5.0);
}

TEST(MathGeolib, DistanceAlongASegment) {
    const double A[3] = {0, 0, 0}, B[3] = {0, 8, 0};
    struct Case {
        double d;
        int status;
        double u;
    } cases[] = {{0, 0, 0}, {2, 0, 0.25}, {8, 0, 1}, {8.0001, 1, -1}, {-0.0001, 1, -1}};
    for (const Case& c : cases) {
        double u = -1;
        EXPECT_EQ(CMathGeolib::zklnDa(3, c.d, A, B, u), c.status) << c.d;
        EXPECT_DOUBLE_EQ(u, c.u) << c.d;
    }
    double u = -1;
    EXPECT_EQ(CMathGeolib::zklnDa(3, 0, A, A, u), 0);
    EXPECT_EQ(u, 0.0);
}

TEST(MathGeolib, ProjectionOnAPlane) {
    const double O[3] = {0, 0, 1}, N[3] = {0, 0, 1};
    struct Case {
        double z;
        int status;
    } cases[] = {{1.0, 1}, {1.01, 1}, {0.99, 1}, {1.02, 0}, {-3, 0}};
    for (const Case& c : cases) {
        const double P[3] = {2, 3, c.z};
        double proj[3], d = 0;
        EXPECT_EQ(CMathGeolib::zhpi01(P, O, N, kLen * 1.0000001, proj, d), c.status) << c.z;
        ExpectPoint(proj, 2, 3, 1);
        EXPECT_NEAR(d, c.z - 1, 1e-15);
    }
}

TEST(MathGeolib, NearestPointsAndIntersectionOfLines) {
    const double O[3] = {0, 0, 0}, X[3] = {1, 0, 0}, Y[3] = {0, 1, 0};
    double rec[9];

    // Skew lines: the x axis and the line through (0, 0, 2) along y.
    const double A2[3] = {3, 0, 2};
    ASSERT_EQ(CMathGeolib::znln00(3, 3, O, X, 3, A2, Y, kLen, kAng, rec), 0);
    ExpectPoint(rec, 3, 0, 0);
    EXPECT_DOUBLE_EQ(rec[3], 3.0);
    ExpectPoint(rec + 4, 3, 0, 2);
    EXPECT_DOUBLE_EQ(rec[7], 0.0);
    EXPECT_DOUBLE_EQ(rec[8], 2.0);
    EXPECT_EQ(CMathGeolib::zxln00(3, 3, O, X, 3, A2, Y, kLen, kAng, rec), 1);

    // Crossing lines meet.
    const double A3[3] = {3, -5, 0}, D3[3] = {0, 2, 0};
    ASSERT_EQ(CMathGeolib::zxln00(3, 3, O, X, 3, A3, D3, kLen, kAng, rec), 0);
    ExpectPoint(rec, 3, 0, 0);
    EXPECT_DOUBLE_EQ(rec[7], 2.5);  // in units of D3

    // Parallel lines one apart; the same line.
    const double P1[3] = {0, 1, 0};
    EXPECT_EQ(CMathGeolib::znln00(3, 3, O, X, 3, P1, X, kLen, kAng, rec), 1);
    for (double v : rec) EXPECT_EQ(v, 0.0);  // cleared
    EXPECT_EQ(CMathGeolib::zxln00(3, 3, O, X, 3, P1, X, kLen, kAng, rec), 1);
    EXPECT_DOUBLE_EQ(rec[8], 1.0);
    ExpectPoint(rec + 4, 0, 1, 0);
    EXPECT_EQ(CMathGeolib::zxln00(3, 3, O, X, 3, O, X, kLen, kAng, rec), 2);
    const double near[3] = {5, 0.009, 0};
    EXPECT_EQ(CMathGeolib::zxln00(3, 3, O, X, 3, near, X, kLen, kAng, rec), 2);

    // Null directions.
    const double null[3] = {0, 0, 0}, Q[3] = {2, 5, 0};
    ASSERT_EQ(CMathGeolib::znln00(3, 3, Q, null, 3, O, X, kLen, kAng, rec), 0);
    ExpectPoint(rec, 2, 5, 0);
    ExpectPoint(rec + 4, 2, 0, 0);
    EXPECT_DOUBLE_EQ(rec[8], 5.0);
    ASSERT_EQ(CMathGeolib::znln00(3, 3, O, X, 3, Q, null, kLen, kAng, rec), 0);
    ExpectPoint(rec, 2, 0, 0);
    EXPECT_DOUBLE_EQ(rec[3], 2.0);
    ExpectPoint(rec + 4, 2, 5, 0);
    EXPECT_EQ(CMathGeolib::znln00(3, 3, Q, null, 3, Q, null, kLen, kAng, rec), 2);
    EXPECT_EQ(CMathGeolib::znln00(3, 3, Q, null, 3, O, null, kLen, kAng, rec), 1);
}

TEST(MathGeolib, LineAndPlane) {
    const double O[3] = {0, 0, 0}, N[3] = {0, 0, 1};
    const double A[3] = {1, 2, 5}, down[3] = {0, 0, -2};
    double p[3], t = 9;
    ASSERT_EQ(CMathGeolib::zxli00(A, down, O, N, kLen, kAng, p, t), 0);
    ExpectPoint(p, 1, 2, 0);
    EXPECT_DOUBLE_EQ(t, 2.5);

    const double along[3] = {1, 0, 0}, inPlane[3] = {1, 2, 0.005}, above[3] = {1, 2, 1};
    EXPECT_EQ(CMathGeolib::zxli00(inPlane, along, O, N, kLen, kAng, p, t), 2);
    EXPECT_EQ(CMathGeolib::zxli00(above, along, O, N, kLen, kAng, p, t), 1);
    EXPECT_EQ(t, 0.0);
    const double null[3] = {0, 0, 0};
    EXPECT_EQ(CMathGeolib::zxli00(above, null, O, N, kLen, kAng, p, t), 1);
}

TEST(MathGeolib, SmallHelpers) {
    const double p[3] = {1, 1, 1}, q[3] = {4, 5, 13};
    double d = 0;
    EXPECT_EQ(CMathGeolib::znpp00(2, p, q, d), 0);
    EXPECT_DOUBLE_EQ(d, 5.0);
    EXPECT_EQ(CMathGeolib::znpp00(3, p, q, d), 0);
    EXPECT_DOUBLE_EQ(d, 13.0);
    EXPECT_EQ(CMathGeolib::znpp00(4, p, q, d), -1);

    const double sys[2][3] = {{2, 1, 5}, {1, -1, 1}};
    double sol[2] = {0, 0};
    EXPECT_EQ(CMathGeolib::zbeq00(sys, sol), 0);
    EXPECT_DOUBLE_EQ(sol[0], 2.0);
    EXPECT_DOUBLE_EQ(sol[1], 1.0);
    const double flat[2][3] = {{1e-11, 0, 1}, {0, 1, 1}};  // determinant 1e-11
    double keep[2] = {7, 8};
    EXPECT_EQ(CMathGeolib::zbeq00(flat, keep), 1);
    EXPECT_EQ(keep[0], 7.0);
    EXPECT_EQ(keep[1], 8.0);

    const double A[3] = {0, 0, 0}, D[3] = {1, 0, 0}, P[3] = {3, 9, 9};
    double out[3], t = 0;
    EXPECT_EQ(CMathGeolib::zlpa00(3, A, D, P, 0.5, out, t), 0);
    EXPECT_DOUBLE_EQ(t, 3.5);
    ExpectPoint(out, 3.5, 0, 0);
    EXPECT_EQ(CMathGeolib::zlpa00(0, A, D, P, 0.5, out, t), -9);

    double moved[3] = {9, 9, 9};
    const double D2[2] = {0, 3}, P2[2] = {1, 1};
    EXPECT_EQ(CMathGeolib::movPnt(2, D2, P2, 2, moved), 0);
    ExpectPoint(moved, 1, 3, 0);  // the third component is set to 0
    const double D3[3] = {0, 0, -4};
    EXPECT_EQ(CMathGeolib::movPnt(3, D3, p, 2, moved), 0);
    ExpectPoint(moved, 1, 1, -1);
    const double null[3] = {0, 0, 0};
    EXPECT_EQ(CMathGeolib::movPnt(3, null, p, 2, moved), -2);
    EXPECT_EQ(CMathGeolib::movPnt(1, D3, p, 2, moved), -1);
}

TEST(MathGeolib, AngleDimensionLayout) {
    const double line1[2][3] = {{0, 0, 0}, {10, 0, 0}}, line2[2][3] = {{0, 0, 0}, {0, 10, 0}};
    const double R = std::sqrt(50.0);
    struct Case {
        double pick[3];
        int flags;
        double angle;
        double arc1[3], arc2[3];
    } cases[] = {
        {{5, 5, 0}, 0, kPi / 2, {R, 0, 0}, {0, R, 0}},      // between the lines
        {{-5, 5, 0}, 1, kPi / 2, {-R, 0, 0}, {0, R, 0}},    // between dir2 and -dir1
        {{5, -5, 0}, 2, kPi / 2, {R, 0, 0}, {0, -R, 0}},    // between dir1 and -dir2
        {{-5, -5, 0}, 3, kPi / 2, {-R, 0, 0}, {0, -R, 0}},  // the opposite angle
    };
    for (const Case& c : cases) {
        int flags = -1;
        double lines[4][3] = {}, angle = -1, vertex[3] = {9, 9, 9};
        ASSERT_EQ(CMathGeolib::GetAngleDimData(line1, line2, c.pick, flags, lines, angle, vertex), 0);
        EXPECT_EQ(flags, c.flags) << c.pick[0] << "," << c.pick[1];
        EXPECT_NEAR(angle, c.angle, 1e-12);
        ExpectPoint(vertex, 0, 0, 0);
        ExpectPoint(lines[1], c.arc1[0], c.arc1[1], c.arc1[2]);
        ExpectPoint(lines[3], c.arc2[0], c.arc2[1], c.arc2[2]);
        if (flags & 1) ExpectPoint(lines[0], 0, 0, 0);  // from the vertex
        if (flags & 2) ExpectPoint(lines[2], 0, 0, 0);
    }

    // Short segments away from the vertex: extension lines start at their ends.
    const double s1[2][3] = {{2, 0, 0}, {3, 0, 0}}, s2[2][3] = {{0, 2, 0}, {0, 3, 0}};
    const double pick[3] = {5, 5, 0};
    int flags = 0;
    double lines[4][3], angle = 0, vertex[3];
    ASSERT_EQ(CMathGeolib::GetAngleDimData(s1, s2, pick, flags, lines, angle, vertex), 0);
    EXPECT_EQ(flags, 3);
    ExpectPoint(lines[0], 3, 0, 0);
    ExpectPoint(lines[2], 0, 3, 0);

    // A 60 degree pair and a pick in the obtuse neighbour gives pi - A.
    const double l60[2][3] = {{0, 0, 0}, {std::cos(kPi / 3) * 10, std::sin(kPi / 3) * 10, 0}};
    const double obtusePick[3] = {-3, 1, 0};
    ASSERT_EQ(CMathGeolib::GetAngleDimData(line1, l60, obtusePick, flags, lines, angle, vertex), 0);
    EXPECT_NEAR(angle, 2 * kPi / 3, 1e-12);

    // Failures: a null segment, a pick on the vertex (the vertex is still written).
    const double nullLine[2][3] = {{1, 1, 1}, {1, 1, 1}}, onVertex[3] = {0, 0, 0};
    EXPECT_EQ(CMathGeolib::GetAngleDimData(nullLine, line2, pick, flags, lines, angle, vertex), -2);
    vertex[0] = 9;
    EXPECT_EQ(CMathGeolib::GetAngleDimData(line1, line2, onVertex, flags, lines, angle, vertex), -2);
    ExpectPoint(vertex, 0, 0, 0);
}

TEST(MathGeolib, AngleDimensionSpecialLines) {
    const double meet1[2][3] = {{0, 0, 0}, {10, 0, 0}}, meet2[2][3] = {{0, 10, 0}, {0, 0, 0}};
    int flags = 0;
    double lines[4][3] = {};
    ASSERT_EQ(CMathGeolib::GetAngleDimSpecialLineData(meet1, meet2, flags, lines), 0);
    EXPECT_EQ(flags, 0);

    const double l1[2][3] = {{2, 0, 0}, {10, 0, 0}}, l2[2][3] = {{0, 2, 0}, {0, 10, 0}};
    ASSERT_EQ(CMathGeolib::GetAngleDimSpecialLineData(l1, l2, flags, lines), 0);
    EXPECT_EQ(flags, 3);
    ExpectPoint(lines[0], 0, 0, 0);
    ExpectPoint(lines[1], 2, 0, 0);
    ExpectPoint(lines[2], 0, 0, 0);
    ExpectPoint(lines[3], 0, 2, 0);

    // Only line 2 falls short; its nearer end is its end point here.
    const double l3[2][3] = {{0, 10, 0}, {0, 4, 0}};
    flags = 0;
    ASSERT_EQ(CMathGeolib::GetAngleDimSpecialLineData(meet1, l3, flags, lines), 0);
    EXPECT_EQ(flags, 2);
    ExpectPoint(lines[3], 0, 4, 0);

    const double nullLine[2][3] = {{1, 1, 1}, {1, 1, 1}};
    EXPECT_EQ(CMathGeolib::GetAngleDimSpecialLineData(nullLine, l2, flags, lines), -2);
}
