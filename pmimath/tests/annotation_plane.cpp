#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CArithmeticOfPMI.h"
#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_PolyLine.h"
#include "PmiAnnotationPlane.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kTol[2] = {0.01, 0.00026};

struct Frame {
    double origin[3] = {9, 9, 9}, x[3] = {9, 9, 9}, y[3] = {9, 9, 9};
    int status = -99;
};

Frame Plane(int rule, Mox_CurveEntity* first, Mox_CurveEntity* second = nullptr, double* view = nullptr) {
    Frame f;
    f.status = PMI3DPlnDef(rule, first, second, nullptr, kTol, f.origin, f.x, f.y, view);
    return f;
}

void Expect3(const double* v, double x, double y, double z, double tol = 1e-9) {
    EXPECT_NEAR(v[0], x, tol);
    EXPECT_NEAR(v[1], y, tol);
    EXPECT_NEAR(v[2], z, tol);
}

std::unique_ptr<Mox_Line> Line(MOX_PNT32 a, MOX_PNT32 b) {
    auto line = std::make_unique<Mox_Line>();
    line->SetStartPoint(a);
    line->SetEndPoint(b);
    return line;
}

MOX_PNT32 At(MOX_PNT32 c, double r, double degrees, float sense = 1) {
    const double a = degrees * kPi / 180;
    return {static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y + sense * r * std::sin(a)),
            c.z};
}

std::unique_ptr<Mox_Ellipse> Arc(MOX_PNT32 centre, float radius, MOX_PNT32 start, MOX_PNT32 end,
                                 MOX_DIR32 normal) {
    auto arc = std::make_unique<Mox_Ellipse>();
    arc->SetCenterPoint(centre);
    arc->SetRadius(radius, radius);
    arc->SetCoordiantePnt(start, end);
    arc->SetNormal(normal);
    return arc;
}

double Dot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A view matrix whose viewing direction (column 2) is v.
std::vector<double> ViewAlong(double x, double y, double z) {
    std::vector<double> m(16, 0.0);
    m[2] = x, m[6] = y, m[10] = z;
    return m;
}

}  // namespace

TEST(AnnotationPlane, TypesWithoutARuleKeepTheDefaultFrame) {
    auto line = Line({1, 2, 3}, {4, 5, 6});
    for (int rule : {0, 1, 3, 8, 9, 10, 12, -4}) {
        const Frame f = Plane(rule, line.get());
        EXPECT_EQ(f.status, 0) << rule;
        Expect3(f.origin, 0, 0, 0);
        Expect3(f.x, 1, 0, 0);
        Expect3(f.y, 0, 1, 0);
    }
}

TEST(AnnotationPlane, CirclePlane) {
    auto flat = Arc({1, 2, 3}, 5, {6, 2, 3}, {1, 7, 3}, {0, 0, 1});
    Frame f = Plane(5, flat.get());
    EXPECT_EQ(f.status, 0);
    Expect3(f.origin, 1, 2, 3);
    Expect3(f.x, 1, 0, 0);
    Expect3(f.y, 0, 1, 0);

    auto side = Arc({0, 0, 0}, 5, {0, 5, 0}, {0, 0, 5}, {2, 0, 0});
    f = Plane(4, side.get());
    Expect3(f.x, 0, 0, -1);
    Expect3(f.y, 0, 1, 0);

    // Seen from below the normal turns to face the viewer.
    std::vector<double> view = ViewAlong(0, 0, -1);
    f = Plane(5, flat.get(), nullptr, view.data());
    Expect3(f.x, 1, 0, 0);
    Expect3(f.y, 0, -1, 0);

    f = Plane(7, flat.get());  // a single arc is read as a circle
    Expect3(f.origin, 1, 2, 3);
    Expect3(f.y, 0, 1, 0);

    auto line = Line({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(Plane(5, line.get()).status, -1);
    EXPECT_EQ(Plane(5, nullptr).status, -1);
}

TEST(AnnotationPlane, SingleLinePlane) {
    auto horizontal = Line({2, 3, 4}, {12, 3, 4});
    Frame f = Plane(7, horizontal.get());
    EXPECT_EQ(f.status, 0);
    Expect3(f.origin, 2, 3, 4);
    Expect3(f.x, 1, 0, 0);
    Expect3(f.y, 0, -1, 0);  // normal -z without a view
    std::vector<double> view = ViewAlong(0, 0, 1);
    f = Plane(7, horizontal.get(), nullptr, view.data());
    Expect3(f.x, 1, 0, 0);
    Expect3(f.y, 0, 1, 0);

    auto vertical = Line({1, 1, 0}, {1, 1, 10});
    f = Plane(7, vertical.get());
    EXPECT_EQ(f.status, 0);
    Expect3(f.origin, 1, 1, 0);
    const double d[3] = {0, 0, 1};
    EXPECT_NEAR(Dot(f.x, f.x), 1, 1e-12);
    EXPECT_NEAR(Dot(f.y, f.y), 1, 1e-12);
    EXPECT_NEAR(Dot(f.x, f.y), 0, 1e-12);
    double n[3] = {f.x[1] * f.y[2] - f.x[2] * f.y[1], f.x[2] * f.y[0] - f.x[0] * f.y[2],
                   f.x[0] * f.y[1] - f.x[1] * f.y[0]};
    EXPECT_NEAR(Dot(n, d), 0, 1e-12);  // the line lies in the plane

    // Rule 2: the direction of the second line, the origin of the first.
    auto other = Line({7, 8, 9}, {7, 8, 1});
    f = Plane(2, other.get(), horizontal.get());
    Expect3(f.origin, 7, 8, 9);
    Expect3(f.x, 1, 0, 0);
    Expect3(f.y, 0, -1, 0);
    EXPECT_EQ(Plane(2, other.get(), nullptr).status, -1);
}

TEST(AnnotationPlane, TwoLinePlane) {
    // Crossing outside both segments is still the origin.
    auto a = Line({0, 0, 0}, {1, 0, 0}), b = Line({5, 5, 0}, {5, 6, 0});
    Frame f = Plane(6, a.get(), b.get());
    EXPECT_EQ(f.status, 0);
    Expect3(f.origin, 5, 0, 0);
    Expect3(f.x, 1, 0, 0);
    Expect3(f.y, 0, 1, 0);
    EXPECT_EQ(Plane(11, a.get(), b.get()).status, 0);

    // Parallel lines: 900, the origin stays, the axes of the plane they span are written.
    auto up1 = Line({0, 0, 0}, {0, 0, 10}), up2 = Line({5, 0, 0}, {5, 0, 10});
    f = Plane(6, up1.get(), up2.get());
    EXPECT_EQ(f.status, 900);
    Expect3(f.origin, 0, 0, 0);
    Expect3(f.x, 1, 0, 0);
    Expect3(f.y, 0, 0, -1);

    // Collinear lines.
    auto c1 = Line({0, 0, 0}, {1, 0, 0}), c2 = Line({3, 0, 0}, {5, 0, 0});
    EXPECT_EQ(Plane(6, c1.get(), c2.get()).status, 900);

    auto circle = Arc({0, 0, 0}, 1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_EQ(Plane(6, a.get(), circle.get()).status, -1);
}

TEST(AnnotationPlane, LineCrossings) {
    struct Case {
        double first[6], second[6];
        int status;
        double point[2];
    };
    const Case cases[] = {
        {{0, 0, 0, 10, 0, 0}, {5, -5, 0, 5, 5, 0}, 0, {5, 0}},
        {{0, 0, 0, 1, 0, 0}, {5, 5, 0, 5, 6, 0}, 904, {5, 0}},
        {{0, 0, 0, 10, 0, 0}, {0, 1, 0, 10, 1, 0}, 900, {7, 7}},
        // Lines that pass each other: the crossing of their projections.
        {{0, 0, 0, 10, 0, 0}, {5, -5, 1, 5, 5, 1}, 0, {5, 0}},
        {{0, 0, 0, 10, 10, 0}, {0, 10, 3, 10, 0, 3}, 0, {5, 5}},
        // Projections both vertical: the point of the first line nearest the second.
        {{0, 0, 0, 0, 0, 10}, {1, 0, 4, 1, 10, 4}, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        double result[3] = {7, 7, 7};
        EXPECT_EQ(LinToLinCross(result, c.first, c.second), c.status);
        EXPECT_NEAR(result[0], c.point[0], 1e-9);
        EXPECT_NEAR(result[1], c.point[1], 1e-9);
    }
    double result[3] = {7, 7, 7};
    const double point[6] = {1, 1, 1, 1, 1, 1}, line[6] = {0, 0, 0, 1, 0, 0};
    EXPECT_LT(LinToLinCross(result, point, line), 0);
    EXPECT_LT(LinToLinCross(result, line, point), 0);
    const double skew[6] = {5, -5, 1, 5, 5, 1};
    LinToLinCross(result, line, skew);
    EXPECT_EQ(result[2], 7);  // z is left as it was
}

TEST(AnnotationPlane, PickMovedAlongTheView) {
    _mox_locate pick{{3, 4, 10}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    _mox_locate out = pick;
    EXPECT_EQ(CnvViewLocate(&pick, origin, x, y, kTol, &out), 0);
    Expect3(out.point, 3, 4, 0);
    Expect3(pick.point, 3, 4, 10);  // the input record keeps its point

    // Viewing along +y (a rotation of 90 degrees about x), onto the plane y = 0.
    _mox_locate turned{{3, 4, 10}, {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}};
    double upright[3] = {0, 0, 1};
    EXPECT_EQ(CnvViewLocate(&turned, origin, x, upright, kTol, &turned), 0);
    Expect3(turned.point, 3, 0, 10);

    // The view runs along the plane: the point stays.
    _mox_locate along{{3, 4, 10}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    EXPECT_EQ(CnvViewLocate(&along, origin, x, upright, kTol, &along), 0);
    Expect3(along.point, 3, 4, 10);
    // A singular view matrix changes nothing either.
    _mox_locate singular{{3, 4, 10}, {}};
    EXPECT_EQ(CnvViewLocate(&singular, origin, x, y, kTol, &singular), 0);
    Expect3(singular.point, 3, 4, 10);
}

TEST(AnnotationPlane, PointsBackToModelSpace) {
    double shift[16] = {1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
    std::vector<MOX_PNT32> out{{9, 9, 9}};
    EXPECT_EQ(CArithmeticOfPMI::Project2DTo3D({}, shift, out), 0);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(CArithmeticOfPMI::Project2DTo3D({{1, 2, 0}, {-1, 0, 3}}, shift, out), 2);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_FLOAT_EQ(out[1].x, 11);
    EXPECT_FLOAT_EQ(out[1].y, 22);
    EXPECT_FLOAT_EQ(out[1].z, 30);
    EXPECT_FLOAT_EQ(out[2].z, 33);
}

TEST(AnnotationPlane, ArcInItsOwnPlane) {
    const MOX_PNT32 c{1, 2, 5};
    struct Case {
        const char* name;
        double from, to;
        float sense;     // +1 counter-clockwise about +z, -1 clockwise
        double through;  // an angle (in plane coordinates) that the arc passes
    };
    const Case cases[] = {
        {"quarter", 0, 90, 1, 45},
        {"half", 0, 180, 1, 90},
        {"three quarters", 0, 270, 1, 135},
        {"half clockwise", 0, 180, -1, 90},  // the plane's own z is -z: counter-clockwise there
    };
    for (const Case& k : cases) {
        auto arc = Arc(c, 3, At(c, 3, k.from, k.sense), At(c, 3, k.to, k.sense), {0, 0, k.sense});
        double matrix[16];
        std::unique_ptr<Mox_CurveEntity> made(CArithmeticOfPMI::Project3DTo2D(arc.get(), matrix));
        ASSERT_TRUE(made) << k.name;
        ASSERT_EQ(made->GetCurveType(), MoxCurveEllipse);
        const auto* flat = static_cast<const Mox_Ellipse*>(made.get());
        EXPECT_NEAR(flat->GetCenterPoint().x, 0, 1e-5) << k.name;
        EXPECT_NEAR(flat->GetCenterPoint().z, 0, 1e-5) << k.name;
        MOX_PNT32 s, e;
        flat->GetCoordinatePnt(s, e);
        EXPECT_NEAR(s.x, 3, 1e-5) << k.name;
        EXPECT_NEAR(s.y, 0, 1e-5) << k.name;
        float a1 = 0, a2 = 0;
        flat->GetParameter(a1, a2);
        EXPECT_NEAR(a1, 0, 1e-5) << k.name;
        EXPECT_NEAR(a2, std::atan2(std::sin(k.to * kPi / 180), std::cos(k.to * kPi / 180)), 1e-5) << k.name;
        EXPECT_NEAR(flat->GetNormal().z, 1, 1e-5) << k.name;  // runs counter-clockwise in its plane
        float major = 0, minor = 0;
        flat->GetRadius(major, minor);
        EXPECT_EQ(major, 3);

        // The matrix takes plane coordinates back to the model.
        std::vector<MOX_PNT32> back;
        const double a = k.through * kPi / 180;
        CArithmeticOfPMI::Project2DTo3D({{0, 0, 0}, {float(3 * std::cos(a)), float(3 * std::sin(a)), 0}},
                                        matrix, back);
        EXPECT_NEAR(back[0].x, 1, 1e-5);
        EXPECT_NEAR(back[0].y, 2, 1e-5);
        EXPECT_NEAR(back[0].z, 5, 1e-5);
        const MOX_PNT32 want = At(c, 3, k.through, k.sense);
        EXPECT_NEAR(back[1].x, want.x, 1e-5) << k.name;
        EXPECT_NEAR(back[1].y, want.y, 1e-5) << k.name;
    }
    auto line = Line({0, 0, 0}, {1, 0, 0});
    double matrix[16];
    EXPECT_EQ(CArithmeticOfPMI::Project3DTo2D(line.get(), matrix), nullptr);
    EXPECT_EQ(CArithmeticOfPMI::Project3DTo2D(nullptr, matrix), nullptr);
}
