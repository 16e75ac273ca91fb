// Units of metadata texts, copies and transforms of model curves and surface attributes, axis
// lines and the reading direction of leader texts.

#include <Inventor/SbMatrix.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SbViewVolume.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "Mox_Ellipse.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_NurbsCurve.h"
#include "Mox_PolyLine.h"
#include "Mox_ProtoType.h"
#include "core/ScnStoreTools.h"
#include "geometry/KafMeshArrays.h"

namespace {

template <class P>
void ExpectPnt(const P& p, float x, float y, float z) {
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
    EXPECT_NEAR(p.z, z, 1e-5f);
}

template <class P>
bool SameFloats(const P& a, const P& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST(ScnStoreTools, UnitOfMetadataText) {
    const struct {
        const wchar_t* text;
        KAF_value_unit unit;
    } cases[] = {
        {L"kg", KAF_UNIT_KILOGRAM},   {L"Kg", KAF_UNIT_NONE},       {L"KG", KAF_UNIT_NONE},
        {L"mm", KAF_UNIT_MILLIMETRE}, {L"MM", KAF_UNIT_MILLIMETRE}, {L"Mm", KAF_UNIT_NONE},
        {L"mm ", KAF_UNIT_NONE},      {L"", KAF_UNIT_NONE},         {L"m", KAF_UNIT_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScnStoreTools::getUnitType(c.text), c.unit) << std::wstring(c.text).size();
}

// Source curves of each copied kind with every field set to a distinct value.
Mox_CurveEntity* MakeLine() {
    auto* line = new Mox_Line;
    line->SetStartPoint({1, 2, 3});
    line->SetEndPoint({4, 5, 6});
    return line;
}
Mox_CurveEntity* MakePolyLine() {
    auto* poly = new Mox_PolyLine;
    poly->SetPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    poly->SetDomain(0.25f, 2.5f);
    return poly;
}
Mox_CurveEntity* MakeEllipse() {
    auto* arc = new Mox_Ellipse;
    arc->SetCoordiantePnt({2, 0, 0}, {0, 1, 0});
    arc->SetNormal({0, 0, 1});
    arc->SetCenterPoint({0, 0, 0});
    arc->SetRadius(2, 1);
    arc->SetDomain(0.1f, 1.6f);
    arc->SetOriginDir({1, 0, 0});
    arc->SetParameter(0.2f, 1.5f);
    arc->SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    return arc;
}

// True when both curves hold the same geometry of their kind.
bool SameGeometry(const Mox_CurveEntity& a, const Mox_CurveEntity& b) {
    if (a.GetCurveType() != b.GetCurveType()) return false;
    switch (a.GetCurveType()) {
        case MoxCurveLine: {
            const auto &x = static_cast<const Mox_Line&>(a), &y = static_cast<const Mox_Line&>(b);
            return SameFloats(x.GetStartPoint(), y.GetStartPoint()) &&
                   SameFloats(x.GetEndPoint(), y.GetEndPoint());
        }
        case MoxCurvePolyLine: {
            const auto &x = static_cast<const Mox_PolyLine&>(a), &y = static_cast<const Mox_PolyLine&>(b);
            if (x.GetPoints().size() != y.GetPoints().size()) return false;
            for (std::size_t i = 0; i < x.GetPoints().size(); ++i)
                if (!SameFloats(x.GetPoints()[i], y.GetPoints()[i])) return false;
            float a0, a1, b0, b1;
            x.GetDomain(a0, a1);
            y.GetDomain(b0, b1);
            return a0 == b0 && a1 == b1;
        }
        case MoxCurveEllipse: {
            const auto &x = static_cast<const Mox_Ellipse&>(a), &y = static_cast<const Mox_Ellipse&>(b);
            MOX_PNT32 xs, xe, ys, ye;
            x.GetCoordinatePnt(xs, xe);
            y.GetCoordinatePnt(ys, ye);
            float f[8], g[8];
            x.GetRadius(f[0], f[1]);
            x.GetDomain(f[2], f[3]);
            x.GetParameter(f[4], f[5]);
            y.GetRadius(g[0], g[1]);
            y.GetDomain(g[2], g[3]);
            y.GetParameter(g[4], g[5]);
            MOX_DIR32 xd[3], yd[3];
            x.GetXYZDir(xd[0], xd[1], xd[2]);
            y.GetXYZDir(yd[0], yd[1], yd[2]);
            bool same = SameFloats(xs, ys) && SameFloats(xe, ye) &&
                        SameFloats(x.GetCenterPoint(), y.GetCenterPoint()) &&
                        SameFloats(x.GetNormal(), y.GetNormal()) &&
                        SameFloats(x.GetOriginDir(), y.GetOriginDir());
            for (int i = 0; i < 6; ++i) same = same && f[i] == g[i];
            for (int i = 0; i < 3; ++i) same = same && SameFloats(xd[i], yd[i]);
            return same;
        }
        default:
            return false;
    }
}

TEST(ScnStoreTools, CurveCopyKeepsEverythingAndTakesTheGivenPrototype) {
    const std::function<Mox_CurveEntity*()> makers[] = {MakeLine, MakePolyLine, MakeEllipse};
    for (const auto& make : makers) {
        std::unique_ptr<Mox_CurveEntity> source(make());
        source->SetID(42);
        source->SetColor({0.1f, 0.2f, 0.3f, 1.0f});
        source->SetCurveDispStat(false);
        source->SetCurveDispType(MoxCurveDispDashed);
        source->SetUsageType(7);
        SCOPED_TRACE(source->GetCurveType());

        // Without a prototype: the source's ID; the scene-side copy is the same copy.
        using CopyFn = std::function<Mox_CurveEntity*(const Mox_CurveEntity*)>;
        const CopyFn bare[] = {
            [](const Mox_CurveEntity* c) { return ScnStoreTools::Mox_CurveCopy(c, nullptr); },
            [](const Mox_CurveEntity* c) { return KafMeshArrays::CopyCurve(c); }};
        for (const CopyFn& copyOf : bare) {
            std::unique_ptr<Mox_CurveEntity> copy(copyOf(source.get()));
            ASSERT_NE(copy, nullptr);
            EXPECT_TRUE(SameGeometry(*copy, *source));
            EXPECT_EQ(copy->GetID(), 42u);
            EXPECT_EQ(copy->GetProtoType(), nullptr);
            EXPECT_TRUE(SameFloats(MOX_PNT32{copy->GetColor().r, copy->GetColor().g, copy->GetColor().b},
                                   MOX_PNT32{0.1f, 0.2f, 0.3f}));
            EXPECT_FALSE(copy->GetCurveDispStat());
            EXPECT_EQ(copy->GetCurveDispType(), MoxCurveDispDashed);
            EXPECT_EQ(copy->GetUsageType(), 7u);
        }

        // With a prototype: a new ID registered there.
        Mox_ProtoType proto(L"P*PRT|a.kaf", nullptr);
        std::unique_ptr<Mox_CurveEntity> first(ScnStoreTools::Mox_CurveCopy(source.get(), &proto));
        std::unique_ptr<Mox_CurveEntity> second(ScnStoreTools::Mox_CurveCopy(source.get(), &proto));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(SameGeometry(*first, *source));
        EXPECT_EQ(first->GetProtoType(), &proto);
        EXPECT_NE(first->GetID(), 0u);
        EXPECT_NE(first->GetID(), second->GetID());
        EXPECT_EQ(first->GetCurveDispType(), MoxCurveDispDashed);
    }
    EXPECT_EQ(ScnStoreTools::Mox_CurveCopy(nullptr, nullptr), nullptr);
    Mox_NurbsCurve nurbs;
    EXPECT_EQ(ScnStoreTools::Mox_CurveCopy(&nurbs, nullptr), nullptr);
    EXPECT_EQ(KafMeshArrays::CopyCurve(&nurbs), nullptr);
}

TEST(ScnStoreTools, EdgeAttributeToCurve) {
    Mox_LineAttribute line;
    line.SetStartPoint({1, 1, 1});
    line.SetEndPoint({3, 1, 1});
    std::unique_ptr<Mox_CurveEntity> fromLine(ScnStoreTools::Mox_GeoAttribToCurveEntity(&line));
    ASSERT_NE(fromLine, nullptr);
    ASSERT_EQ(fromLine->GetCurveType(), MoxCurveLine);
    ExpectPnt(static_cast<Mox_Line*>(fromLine.get())->GetStartPoint(), 1, 1, 1);
    ExpectPnt(static_cast<Mox_Line*>(fromLine.get())->GetEndPoint(), 3, 1, 1);

    Mox_EllipseAttribute arc;
    arc.SetCenterPoint({5, 0, 0});
    arc.SetMajorRadius(3);
    arc.SetMinorRadius(2);
    arc.SetStartPoint({8, 0, 0});
    arc.SetEndPoint({5, 0, 2});
    arc.SetXYZDir({1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    std::unique_ptr<Mox_CurveEntity> fromArc(ScnStoreTools::Mox_GeoAttribToCurveEntity(&arc));
    ASSERT_NE(fromArc, nullptr);
    ASSERT_EQ(fromArc->GetCurveType(), MoxCurveEllipse);
    const auto* e = static_cast<const Mox_Ellipse*>(fromArc.get());
    ExpectPnt(e->GetCenterPoint(), 5, 0, 0);
    float major = 0, minor = 0;
    e->GetRadius(major, minor);
    EXPECT_EQ(major, 3.0f);
    EXPECT_EQ(minor, 2.0f);
    MOX_PNT32 s, t;
    e->GetCoordinatePnt(s, t);
    ExpectPnt(s, 8, 0, 0);
    ExpectPnt(t, 5, 0, 2);
    MOX_DIR32 x, y, z;
    e->GetXYZDir(x, y, z);
    ExpectPnt(y, 0, 0, 1);
    ExpectPnt(z, 0, -1, 0);
    ExpectPnt(e->GetNormal(), 0, -1, 0);  // the frame's Z is the arc's normal

    Mox_PlaneFaceAttribute plane;
    EXPECT_EQ(ScnStoreTools::Mox_GeoAttribToCurveEntity(&plane), nullptr);
    EXPECT_EQ(ScnStoreTools::Mox_GeoAttribToCurveEntity(nullptr), nullptr);
}

TEST(ScnStoreTools, SurfaceAttributeTransform) {
    SbMatrix shift;
    shift.setTranslate(SbVec3f(10, 20, 30));
    SbMatrix turn;  // a quarter turn about z, then the shift
    turn.setTransform(SbVec3f(10, 20, 30), SbRotation(SbVec3f(0, 0, 1), static_cast<float>(M_PI / 2)),
                      SbVec3f(1, 1, 1));

    Mox_CylinderFaceAttribute cylinder;
    cylinder.SetAxisOrigin({1, 2, 3});
    cylinder.SetRevoAxis({1, 0, 0});
    cylinder.SetRadius(4);
    ASSERT_EQ(ScnStoreTools::TransMox_Surf(shift, &cylinder), 0);
    ExpectPnt(cylinder.GetAxisOrigin(), 11, 22, 33);
    ExpectPnt(cylinder.GetRevoAxis(), 1, 0, 0);  // a translation leaves directions alone
    EXPECT_EQ(cylinder.GetRadius(), 4.0);

    Mox_ConicalFaceAttribute cone;
    cone.SetAxisOrigin({1, 0, 0});
    cone.SetRevoAxis({1, 0, 0});
    ASSERT_EQ(ScnStoreTools::TransMox_Surf(turn, &cone), 0);
    ExpectPnt(cone.GetAxisOrigin(), 10, 21, 30);
    ExpectPnt(cone.GetRevoAxis(), 0, 1, 0);

    Mox_PlaneFaceAttribute plane;
    plane.SetOrigin({0, 0, 0});
    plane.SetNormal({1, 0, 0});
    ASSERT_EQ(ScnStoreTools::TransMox_Surf(turn, &plane), 0);
    ExpectPnt(plane.GetOrigin(), 10, 20, 30);
    ExpectPnt(plane.GetNormal(), 0, 1, 0);

    Mox_SphereFaceAttribute sphere;
    sphere.SetAxisOrigin({1, 2, 3});
    EXPECT_EQ(ScnStoreTools::TransMox_Surf(shift, &sphere), -1);
    ExpectPnt(sphere.GetAxisOrigin(), 1, 2, 3);
    Mox_LineAttribute edge;
    EXPECT_EQ(ScnStoreTools::TransMox_Surf(shift, &edge), -1);
    EXPECT_EQ(ScnStoreTools::TransMox_Surf(shift, nullptr), -1);
}

TEST(ScnStoreTools, AttributeCopyKeepsTypeAndValues) {
    std::vector<std::unique_ptr<Mox_GeometryAttribute>> sources;
    auto* plane = new Mox_PlaneFaceAttribute;
    plane->SetNormal({0, 0, 1});
    plane->SetOrigin({1, 2, 3});
    sources.emplace_back(plane);
    sources.emplace_back(new Mox_RevolutionFaceAttribute);
    sources.emplace_back(new Mox_CylinderFaceAttribute);
    sources.emplace_back(new Mox_ConicalFaceAttribute);
    sources.emplace_back(new Mox_SphereFaceAttribute);
    auto* torus = new Mox_ToroidalFaceAttribute;
    torus->SetMajorRaius(9);
    torus->SetMinorRadius(2);
    sources.emplace_back(torus);
    auto* line = new Mox_LineAttribute;
    line->SetLength(7);
    line->SetDirection({0, 1, 0});
    sources.emplace_back(line);
    auto* arc = new Mox_EllipseAttribute;
    arc->SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    arc->SetMinorRadius(0.5f);
    sources.emplace_back(arc);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (auto* revolution = dynamic_cast<Mox_RevolutionFaceAttribute*>(sources[i].get())) {
            revolution->SetRadius(1.5 + i);
            revolution->SetAxisOrigin({float(i), 1, 2});
        }
        sources[i]->SetID(100 + static_cast<std::uint32_t>(i));
    }

    for (const auto& source : sources) {
        SCOPED_TRACE(source->GetGeoAttrType());
        std::unique_ptr<Mox_GeometryAttribute> copy(ScnStoreTools::Mox_GeoAttribCopy(source.get()));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), source.get());
        EXPECT_EQ(copy->GetGeoAttrType(), source->GetGeoAttrType());
        EXPECT_EQ(copy->GetID(), source->GetID());
        if (auto* r = dynamic_cast<Mox_RevolutionFaceAttribute*>(source.get())) {
            auto* c = dynamic_cast<Mox_RevolutionFaceAttribute*>(copy.get());
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->GetRadius(), r->GetRadius());
            EXPECT_TRUE(SameFloats(c->GetAxisOrigin(), r->GetAxisOrigin()));
        }
    }
    std::unique_ptr<Mox_GeometryAttribute> p(ScnStoreTools::Mox_GeoAttribCopy(plane));
    ExpectPnt(static_cast<Mox_PlaneFaceAttribute*>(p.get())->GetOrigin(), 1, 2, 3);
    std::unique_ptr<Mox_GeometryAttribute> t(ScnStoreTools::Mox_GeoAttribCopy(torus));
    ASSERT_NE(dynamic_cast<Mox_ToroidalFaceAttribute*>(t.get()), nullptr);
    EXPECT_EQ(static_cast<Mox_ToroidalFaceAttribute*>(t.get())->GetMajorRadius(), 9.0f);
    EXPECT_EQ(static_cast<Mox_ToroidalFaceAttribute*>(t.get())->GetMinorRadius(), 2.0f);
    std::unique_ptr<Mox_GeometryAttribute> l(ScnStoreTools::Mox_GeoAttribCopy(line));
    EXPECT_EQ(static_cast<Mox_LineAttribute*>(l.get())->GetLength(), 7.0f);
    std::unique_ptr<Mox_GeometryAttribute> e(ScnStoreTools::Mox_GeoAttribCopy(arc));
    MOX_DIR32 x, y, z;
    static_cast<Mox_EllipseAttribute*>(e.get())->GetXYZDir(x, y, z);
    ExpectPnt(z, 0, 0, 1);
    EXPECT_EQ(static_cast<Mox_EllipseAttribute*>(e.get())->GetMinorRadius(), 0.5f);

    Mox_PlaneFaceAttribute unknown;
    unknown.SetGeoAttrType(MoxGeoAttrNone);
    EXPECT_EQ(ScnStoreTools::Mox_GeoAttribCopy(&unknown), nullptr);
    EXPECT_EQ(ScnStoreTools::Mox_GeoAttribCopy(nullptr), nullptr);
}

TEST(ScnStoreTools, AxisLine) {
    const struct {
        MOX_DIR32 direction;
        MOX_PNT32 point;
        double half;
        MOX_PNT32 start, end;
    } cases[] = {
        {{0, 0, 2}, {1, 2, 3}, 5, {1, 2, 8}, {1, 2, -2}},  // the direction need not be a unit
        {{1, 0, 0}, {0, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {4, 5, 6}, 3, {4, 5, 6}, {4, 5, 6}},  // no direction: both ends at the point
        {{3, 4, 0}, {0, 0, 0}, 10, {6, 8, 0}, {-6, -8, 0}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Mox_Line> axis(ScnStoreTools::CreateAxisEnity(c.direction, c.point, c.half));
        ASSERT_NE(axis, nullptr);
        ExpectPnt(axis->GetStartPoint(), c.start.x, c.start.y, c.start.z);
        ExpectPnt(axis->GetEndPoint(), c.end.x, c.end.y, c.end.z);
        EXPECT_EQ(axis->GetCurveDispType(), MoxCurveDispDashed);
    }
}

TEST(ScnStoreTools, TextDirectionOfLeader) {
    const struct {
        std::vector<MOX_PNT32> points;
        int result;
    } cases[] = {
        {{{0, 0, 0}, {5, 0, 0}}, 0},
        {{{0, 0, 0}, {-5, 0, 0}}, 1},
        {{{0, 0, 0}, {0, 5, 0}}, 0},  // a right angle still reads forwards
        {{{0, 0, 0}, {-1, 5, 0}}, 1},
        {{{2, 2, 0}, {3, -4, 0}, {-9, 0, 0}}, 0},  // only the first segment
        {{{0, 0, 0}}, 0},
        {{}, 0},
    };
    const SbViewVolume volume;
    for (const auto& c : cases) {
        Mox_Leader leader;
        auto* poly = new Mox_PolyLine;
        poly->SetPoints(c.points);
        leader.SetCurve(poly);
        EXPECT_EQ(ScnStoreTools::ComputeTxtDirection(&leader, volume), c.result) << c.points.size();
    }
    Mox_Leader empty;
    EXPECT_EQ(ScnStoreTools::ComputeTxtDirection(&empty, volume), 0);
    Mox_Leader straight;
    straight.SetCurve(MakeLine());
    EXPECT_EQ(ScnStoreTools::ComputeTxtDirection(&straight, volume), 0);
    EXPECT_EQ(ScnStoreTools::ComputeTxtDirection(nullptr, volume), 0);
}

}  // namespace
