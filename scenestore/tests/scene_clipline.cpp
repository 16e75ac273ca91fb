// Section curves of meshes against a plane: kinds of curve by face geometry, world coordinates
// under a placement, and the faces whose sections must not be lost.

#include <Inventor/SbRotation.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_PolyLine.h"
#include "SceneTestKits.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A cylinder about +z from z = 0 to z = height, split into two half faces of `segments` / 2 quads.
struct Cylinder {
    std::vector<SbVec3f> coords;
    std::vector<std::vector<int>> faces{{}, {}};
};

Cylinder MakeCylinder(float radius, float height, int segments) {
    Cylinder c;
    for (int i = 0; i < segments; ++i) {
        const double a = 2.0 * kPi * i / segments;
        const float x = static_cast<float>(radius * std::cos(a)),
                    y = static_cast<float>(radius * std::sin(a));
        c.coords.emplace_back(x, y, 0.0f);
        c.coords.emplace_back(x, y, height);
    }
    for (int i = 0; i < segments; ++i) {
        const int b0 = 2 * i, t0 = b0 + 1, b1 = 2 * ((i + 1) % segments), t1 = b1 + 1;
        std::vector<int>& face = c.faces[i < segments / 2 ? 0 : 1];
        face.insert(face.end(), {b0, b1, t1, b0, t1, t0});
    }
    return c;
}

// A flat strip in the plane z = 0 along x, `quads` squares of side 1.
std::vector<SbVec3f> Strip(int quads, std::vector<int>& triangles) {
    std::vector<SbVec3f> coords;
    for (int i = 0; i <= quads; ++i) {
        coords.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
        coords.emplace_back(static_cast<float>(i), 1.0f, 0.0f);
    }
    for (int i = 0; i < quads; ++i) {
        const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        triangles.insert(triangles.end(), {a, c, d, a, d, b});
    }
    return coords;
}

float Distance(const SbVec3f& a, const SbVec3f& b) {
    return (a - b).length();
}
SbVec3f Vec(const MOX_PNT32& p) {
    return SbVec3f(p.x, p.y, p.z);
}
SbVec3f Vec(const MOX_DIR32& d) {
    return SbVec3f(d.x, d.y, d.z);
}

class ClipLineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        root = new SoSeparator;
        root->ref();
        placement = new SoTransform;
        placement->rotation.setValue(SbRotation(SbVec3f(1, 1, 0), 0.7f));
        placement->translation.setValue(5.0f, -2.0f, 3.0f);
        placement->scaleFactor.setValue(1.0f, 1.0f, 1.0f);
        root->addChild(placement);
        kit = new SoKAF_TestMeshKit;
        root->addChild(kit);
        cylinder.SetRevoAxis({0, 0, 1});
        plane.SetNormal({0, 0, 1});
        sphere.SetRevoAxis({0, 0, 1});
    }
    void TearDown() override { root->unref(); }

    SbMatrix Placement() const {
        SbMatrix m;
        m.setTransform(placement->translation.getValue(), placement->rotation.getValue(),
                       placement->scaleFactor.getValue());
        return m;
    }
    SbVec3f World(const SbVec3f& local) const {
        SbVec3f out;
        Placement().multVecMatrix(local, out);
        return out;
    }
    SbVec3f WorldDir(const SbVec3f& local) const {
        SbVec3f out;
        Placement().multDirMatrix(local, out);
        out.normalize();
        return out;
    }
    // A plane given in the mesh's own coordinates, handed to the action in world coordinates.
    SbPlane WorldPlane(const SbVec3f& localNormal, const SbVec3f& localPoint) const {
        return SbPlane(WorldDir(localNormal), World(localPoint));
    }
    void Cut(SoCreateClipLineAction& action, const SbPlane& p) {
        action.setClipPlane(p);
        action.setClipLColor(MOX_RGBA32{0.25f, 0.5f, 0.75f, 1.0f});
        action.apply(root);
    }
    void UseCylinder(float radius) {
        Cylinder c = MakeCylinder(radius, 4.0f, 16);
        kit->data.coords = c.coords;
        kit->data.faces = c.faces;
        kit->data.attributes = {&cylinder, &cylinder};
    }

    SoSeparator* root = nullptr;
    SoTransform* placement = nullptr;
    SoKAF_TestMeshKit* kit = nullptr;
    Mox_CylinderFaceAttribute cylinder;
    Mox_PlaneFaceAttribute plane;
    Mox_SphereFaceAttribute sphere;
};

TEST_F(ClipLineTest, CylinderCutAcrossItsAxisGivesArcsInWorldCoordinates) {
    for (float radius : {2.0f, 0.05f}) {  // a small arc keeps its circle too
        SCOPED_TRACE(radius);
        UseCylinder(radius);
        SoCreateClipLineAction action;
        Cut(action, WorldPlane(SbVec3f(0, 0, 1), SbVec3f(0, 0, 1.5f)));
        ASSERT_EQ(action.getNumClipLine(), 2);
        const SbVec3f centre = World(SbVec3f(0, 0, 1.5f));
        const SbVec3f axis = WorldDir(SbVec3f(0, 0, 1));
        for (int i = 0; i < 2; ++i) {
            Mox_CurveEntity* curve = action.getClipLine(i);
            ASSERT_EQ(curve->GetCurveType(), MoxCurveEllipse);
            const Mox_Ellipse* arc = static_cast<const Mox_Ellipse*>(curve);
            float major = 0, minor = 0;
            arc->GetRadius(major, minor);
            EXPECT_NEAR(major, radius, 1e-4f * radius + 1e-6f);
            EXPECT_EQ(major, minor);
            EXPECT_LT(Distance(Vec(arc->GetCenterPoint()), centre), 1e-3f * radius + 1e-5f);
            EXPECT_NEAR(std::fabs(Vec(arc->GetNormal()).dot(axis)), 1.0f, 1e-4f);
            MOX_PNT32 s, e;
            arc->GetCoordinatePnt(s, e);
            EXPECT_NEAR(Distance(Vec(s), centre), radius, 1e-3f * radius);
            EXPECT_NEAR(Distance(Vec(e), centre), radius, 1e-3f * radius);
            MOX_DIR32 x, y, z;
            arc->GetXYZDir(x, y, z);
            SbVec3f towardsStart = Vec(s) - centre;
            towardsStart.normalize();
            EXPECT_GT(Vec(x).dot(towardsStart), 0.999f);
            EXPECT_NEAR(Vec(x).dot(Vec(y)), 0.0f, 1e-4f);
            const MOX_RGBA32 colour = curve->GetColor();
            EXPECT_EQ(colour.g, 0.5f);
        }
        EXPECT_EQ(action.getClipLine(2), nullptr);
        EXPECT_EQ(action.getClipLine(-1), nullptr);
    }
}

TEST_F(ClipLineTest, CylinderCutAlongItsAxisGivesLines) {
    UseCylinder(2.0f);
    const double a = 10.0 * kPi / 180.0;
    SoCreateClipLineAction action;
    Cut(action, WorldPlane(SbVec3f(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0),
                           SbVec3f(0, 0, 0)));
    ASSERT_EQ(action.getNumClipLine(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(action.getClipLine(i)->GetCurveType(), MoxCurveLine);
        const Mox_Line* line = static_cast<const Mox_Line*>(action.getClipLine(i));
        EXPECT_NEAR(Distance(Vec(line->GetStartPoint()), Vec(line->GetEndPoint())), 4.0f, 1e-3f);
    }
}

TEST_F(ClipLineTest, CurveKindFollowsTheFaceAttribute) {
    std::vector<int> strip;
    const std::vector<SbVec3f> coords = Strip(5, strip);
    struct Case {
        const char* what;
        Mox_GeometryAttribute* attribute;
        MoxCurveTypeEnum kind;
    };
    const Case cases[] = {
        {"plane: a line whatever the chain's length", &plane, MoxCurveLine},
        {"no attribute: a polyline", nullptr, MoxCurvePolyLine},
        // The sphere asks for arcs, but the section is straight: kept as a polyline, never dropped.
        {"collinear arc points", &sphere, MoxCurvePolyLine},
    };
    for (const Case& c : cases) {
        kit->data.coords = coords;
        kit->data.faces = {strip};
        kit->data.attributes = {c.attribute};
        SoCreateClipLineAction action;
        // Across the strip at y = 0.5, through every square.
        Cut(action, WorldPlane(SbVec3f(0, 1, 0), SbVec3f(0, 0.5f, 0)));
        ASSERT_EQ(action.getNumClipLine(), 1) << c.what;
        EXPECT_EQ(action.getClipLine(0)->GetCurveType(), c.kind) << c.what;
        if (c.kind == MoxCurvePolyLine) {
            const auto& points = static_cast<const Mox_PolyLine*>(action.getClipLine(0))->GetPoints();
            EXPECT_GE(points.size(), 6u) << c.what;
        }
    }
}

TEST_F(ClipLineTest, ThreeSectionPointsGiveLinesEvenForArcFaces) {
    std::vector<int> strip;
    kit->data.coords = Strip(1, strip);
    kit->data.faces = {strip};
    kit->data.attributes = {&sphere};
    SoCreateClipLineAction action;
    Cut(action, WorldPlane(SbVec3f(0, 1, 0), SbVec3f(0, 0.5f, 0)));
    ASSERT_EQ(action.getNumClipLine(), 1);
    EXPECT_EQ(action.getClipLine(0)->GetCurveType(), MoxCurveLine);
    const Mox_Line* line = static_cast<const Mox_Line*>(action.getClipLine(0));
    // From one side of the strip to the other, in either direction.
    const SbVec3f a = World(SbVec3f(0, 0.5f, 0)), b = World(SbVec3f(1, 0.5f, 0));
    const SbVec3f s = Vec(line->GetStartPoint()), e = Vec(line->GetEndPoint());
    EXPECT_LT(std::min(Distance(s, a) + Distance(e, b), Distance(s, b) + Distance(e, a)), 1e-4f);
}

TEST_F(ClipLineTest, PlaneMissingTheMeshGivesNothing) {
    UseCylinder(2.0f);
    SoCreateClipLineAction action;
    Cut(action, WorldPlane(SbVec3f(0, 0, 1), SbVec3f(0, 0, 10.0f)));
    EXPECT_EQ(action.getNumClipLine(), 0);
}

TEST_F(ClipLineTest, KitsReachTheDocumentStateDuringTheCut) {
    SoKAF_BaseKit* doc = MakeByName<SoKAF_BaseKit>("KAF_MainDoc");
    doc->ref();
    TopOf(doc)->addChild(root);
    UseCylinder(2.0f);
    SoCreateClipLineAction action;
    action.setClipPlane(WorldPlane(SbVec3f(0, 0, 1), SbVec3f(0, 0, 1.5f)));
    action.apply(doc);
    ASSERT_NE(doc->getKAFState(), nullptr);
    EXPECT_EQ(kit->seenState, doc->getKAFState());
    EXPECT_EQ(action.getNumClipLine(), 2);
    doc->unref();
}

TEST_F(ClipLineTest, DirectCutWithIdentityMatrix) {
    // genClipline on its own, as mesh kits call it.
    Cylinder c = MakeCylinder(1.0f, 2.0f, 16);
    SoCreateClipLineAction action;
    action.setClipPlane(SbPlane(SbVec3f(0, 0, 1), 1.0f));
    EXPECT_EQ(action.genClipline(c.coords.data(), static_cast<int>(c.coords.size()), c.faces,
                                 {&cylinder, nullptr}, SbMatrix::identity()),
              0);
    ASSERT_EQ(action.getNumClipLine(), 2);
    EXPECT_EQ(action.getClipLine(0)->GetCurveType(), MoxCurveEllipse);
    EXPECT_EQ(action.getClipLine(1)->GetCurveType(), MoxCurvePolyLine);
    Mox_Ellipse copy(*static_cast<Mox_Ellipse*>(action.getClipLine(0)));  // copies outlive the action
    EXPECT_NEAR(Vec(copy.GetCenterPoint())[2], 1.0f, 1e-5f);
    EXPECT_EQ(action.genClipline(nullptr, 0, {}, {}, SbMatrix::identity()), 0);
}

}  // namespace
