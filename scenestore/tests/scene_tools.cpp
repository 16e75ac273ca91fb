// Vector tests, circles through three points and curve transforms of the scene tools.

#include <Inventor/SbMatrix.h>
#include <Inventor/SbRotation.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_PolyLine.h"
#include "core/ScnStoreTools.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(ScnStoreTools, AngleBetweenVectors) {
    struct Case {
        int n;
        float a[3], b[3];
        int result;
        float angle;
    };
    const Case cases[] = {
        {3, {1, 0, 0}, {-2, 0, 0}, 0, 3.1415927f},
        {3, {1, 0, 0}, {2, 0, 0}, 0, 0.0f},
        {3, {1, 0, 0}, {0, 5, 0}, 0, static_cast<float>(kPi / 2)},
        {3, {0, 0, 0}, {1, 0, 0}, -2, 0.0f},
        {0, {1, 0, 0}, {1, 0, 0}, -1, 0.0f},
        {2, {1, 1, 9}, {-1, 1, 9}, 0, static_cast<float>(kPi / 2)},  // only the first n count
    };
    for (const Case& c : cases) {
        float angle = 7.0f;
        EXPECT_EQ(ScnStoreTools::Get2VecAngle(c.n, c.a, c.b, &angle), c.result);
        EXPECT_NEAR(angle, c.angle, 1e-6f);
    }
    EXPECT_TRUE(ScnStoreTools::IsParallel(SbVec3f(0, 0, 1), SbVec3f(0, 0, -3)));
    EXPECT_TRUE(ScnStoreTools::IsParallel(SbVec3f(0, 0, 0), SbVec3f(1, 2, 3)));
    EXPECT_FALSE(ScnStoreTools::IsParallel(SbVec3f(0, 0, 1), SbVec3f(0, 0.1f, 1)));
}

TEST(ScnStoreTools, CircleThroughThreePoints) {
    struct Case {
        const char* what;
        MOX_PNT32 p1, p2, p3;
        double radius;
        MOX_PNT32 centre;
    };
    const double shallow = 2.0 * kPi / 180.0;  // two degrees of a circle of radius 10
    const auto onBig = [](double a) {
        return MOX_PNT32{static_cast<float>(10 * std::cos(a)), static_cast<float>(10 * std::sin(a)), 0};
    };
    const Case cases[] = {
        {"unit corner", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, std::sqrt(0.5), {0.5f, 0.5f, 0}},
        // Smaller than an absolute cross-product tolerance of 0.01 would let through.
        {"small", {0.001f, 0, 0}, {0, 0.001f, 0}, {-0.001f, 0, 0}, 0.001, {0, 0, 0}},
        {"shallow", onBig(0), onBig(shallow / 2), onBig(shallow), 10.0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        double r = -1;
        MOX_DIR32 n{0, 0, 0};
        MOX_PNT32 z{9, 9, 9};
        ScnStoreTools::MakeCircle(c.p1, c.p2, c.p3, r, n, z);
        EXPECT_NEAR(r, c.radius, 1e-3 * c.radius) << c.what;
        EXPECT_NEAR(std::fabs(n.z), 1.0f, 1e-5f) << c.what;
        EXPECT_NEAR(z.x, c.centre.x, 1e-3 * c.radius) << c.what;
        EXPECT_NEAR(z.y, c.centre.y, 1e-3 * c.radius) << c.what;
    }
    double r = -1;
    MOX_DIR32 n{0, 0, 0};
    MOX_PNT32 z{9, 9, 9};
    ScnStoreTools::MakeCircle({0, 0, 0}, {1, 1, 1}, {3, 3, 3}, r, n, z);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(z.x, 9.0f);
}

TEST(ScnStoreTools, CurvesMoveByTheMatrix) {
    SbMatrix m;
    m.setTransform(SbVec3f(10, 0, 0), SbRotation(SbVec3f(0, 0, 1), static_cast<float>(kPi / 2)),
                   SbVec3f(1, 1, 1));
    Mox_Line line;
    line.SetStartPoint({1, 0, 0});
    line.SetEndPoint({0, 0, 2});
    ASSERT_EQ(ScnStoreTools::TransMox_Curve(m, &line), 0);
    EXPECT_NEAR(line.GetStartPoint().x, 10.0f, 1e-5f);
    EXPECT_NEAR(line.GetStartPoint().y, 1.0f, 1e-5f);
    EXPECT_NEAR(line.GetEndPoint().z, 2.0f, 1e-5f);

    Mox_Ellipse arc;
    arc.SetCenterPoint({0, 0, 0});
    arc.SetNormal({1, 0, 0});
    arc.SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    ASSERT_EQ(ScnStoreTools::TransMox_Curve(m, &arc), 0);
    EXPECT_NEAR(arc.GetCenterPoint().x, 10.0f, 1e-5f);
    EXPECT_NEAR(arc.GetNormal().y, 1.0f, 1e-5f);  // directions turn but do not move
    EXPECT_NEAR(arc.GetNormal().x, 0.0f, 1e-5f);

    Mox_PolyLine poly;
    poly.SetPoints(std::vector<MOX_PNT32>{{0, 0, 0}, {1, 0, 0}});
    ASSERT_EQ(ScnStoreTools::TransMox_Curve(m, &poly), 0);
    EXPECT_NEAR(poly.GetPoints()[1].y, 1.0f, 1e-5f);
    EXPECT_EQ(ScnStoreTools::TransMox_Curve(m, nullptr), -1);
}

}  // namespace
