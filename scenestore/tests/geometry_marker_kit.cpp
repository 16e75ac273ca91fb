// The pick marker: its appearance, what each kind of pick detail adds, the plane square, the
// clearing rule, and that it draws over the model.

#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <memory>

#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "RenderTest.h"
#include "SceneTestEnv.h"
#include "SceneTestKits.h"
#include "core/SoKAF_EntityDetail.h"
#include "geometry/SoKAF_CurveKit.h"
#include "geometry/SoKAF_Marker.h"

namespace {

struct MarkerHolder {
    SoKAF_Marker* kit;
    MarkerHolder() {
        InitSceneForTests();
        kit = new SoKAF_Marker;
        kit->ref();
    }
    ~MarkerHolder() { kit->unref(); }
    SoNode* part(const char* name) const { return kit->getPart(name, FALSE); }
    SbColor pointColour() const { return static_cast<SoBaseColor*>(part("pointColor"))->rgb[0]; }
    int points() const {
        auto* set = static_cast<SoPointSet*>(part("pointSet"));
        if (!set) return 0;
        return static_cast<SoVertexProperty*>(set->vertexProperty.getValue())->vertex.getNum();
    }
    int curves() const {
        auto* list = static_cast<SoNodeKitListPart*>(part("geoCurves"));
        return list ? list->getNumChildren() : 0;
    }
};

Mox_Line* Line(MOX_PNT32 a, MOX_PNT32 b) {
    auto* line = new Mox_Line;
    line->SetStartPoint(a);
    line->SetEndPoint(b);
    return line;
}

TEST(MarkerKit, PointColourFollowsTheFlag) {
    MarkerHolder m;
    EXPECT_EQ(m.pointColour(), SbColor(1, 1, 0));
    m.kit->setColor(true);
    EXPECT_EQ(m.pointColour(), SbColor(1, 0, 0));
    m.kit->setColor(false);
    EXPECT_EQ(m.pointColour(), SbColor(1, 1, 0));
    auto* pick = static_cast<SoPickStyle*>(m.kit->getPart("information.pickStyle", FALSE));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->style.getValue(), SoPickStyle::UNPICKABLE);
}

TEST(MarkerKit, ClearingRemovesContentButKeepsThePointColour) {
    MarkerHolder m;
    m.kit->clearMarker(false);  // nothing added: nothing happens
    EXPECT_NE(m.part("pointColor"), nullptr);
    m.kit->appendPoint(SbVec3f(1, 2, 3));
    m.kit->setTransMat(SbMatrix::identity());
    EXPECT_EQ(m.points(), 1);
    m.kit->clearMarker(false);
    EXPECT_EQ(m.part("pointSet"), nullptr);
    EXPECT_EQ(m.part("transMat"), nullptr);
    EXPECT_NE(m.part("pointColor"), nullptr);
    EXPECT_EQ(m.pointColour(), SbColor(1, 1, 0));
    EXPECT_FALSE(m.kit->hasContent());

    // Curves alone do not count as content: the clearing leaves them.
    Mox_Line line;
    line.SetEndPoint({1, 0, 0});
    ASSERT_EQ(m.kit->appendCurve(&line, false), 0);
    m.kit->clearMarker(false);
    EXPECT_EQ(m.curves(), 1);
}

TEST(MarkerKit, DetailsByEntityType) {
    MarkerHolder m;
    std::unique_ptr<Mox_Line> line(Line({0, 0, 0}, {2, 0, 0}));
    line->SetID(41);
    SoKAF_EntityDetail curve;
    curve.setMoxEntity(line.get(), type_global(KAF_ENTITY_CURVE));
    ASSERT_EQ(m.kit->appendFromEntityDetail(&curve), 0);
    EXPECT_EQ(m.curves(), 1);
    EXPECT_EQ(m.points(), 2);  // a picked line shows its ends
    EXPECT_EQ(m.kit->typeEnum.getValue(), 3);

    Mox_Ellipse arc;
    arc.SetID(42);
    arc.SetCenterPoint({0, 0, 0});
    arc.SetRadius(1, 1);
    arc.SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    arc.SetNormal({0, 0, 1});
    arc.SetParameter(0, 1.5f);
    arc.SetDomain(0, 1.5f);
    arc.SetCoordiantePnt({1, 0, 0}, {0.07f, 0.99f, 0});
    SoKAF_EntityDetail arcDetail;
    arcDetail.setMoxEntity(&arc, type_global(KAF_ENTITY_CURVE));
    m.kit->appendFromEntityDetail(&arcDetail);
    EXPECT_EQ(m.points(), 2);  // an arc adds no points

    // Another type is refused but its copy is kept.
    Mox_Line other;
    other.SetID(77);
    SoKAF_EntityDetail mesh;
    mesh.setMoxEntity(&other, type_global(KAF_ENTITY_MESH));
    EXPECT_EQ(m.kit->appendFromEntityDetail(&mesh), -1);
    EXPECT_TRUE(m.kit->containsEntID(77));
    EXPECT_TRUE(m.kit->containsEntID(41));
    EXPECT_FALSE(m.kit->containsEntID(5));
    EXPECT_EQ(m.kit->appendFromEntityDetail(nullptr), -1);

    // Copies of the marker keep copies of the details.
    auto* copy = static_cast<SoKAF_Marker*>(m.kit->copy());
    copy->ref();
    EXPECT_TRUE(copy->containsEntID(77));
    copy->unref();
    m.kit->clearMarker(true);
    EXPECT_FALSE(m.kit->containsEntID(77));
}

TEST(MarkerKit, MeshFaceDetailAddsOneFacePerThreeVertices) {
    MarkerHolder m;
    auto* vp = new SoVertexProperty;
    const SbVec3f corners[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    vp->vertex.setValues(0, 6, corners);
    Mox_Line entity;
    SoKAF_EntityDetail face;
    face.setMoxEntity(&entity, type_global(KAF_ENTITY_MESH_FACE));
    face.setVertexProp(vp);
    ASSERT_EQ(m.kit->appendFromEntityDetail(&face), 0);
    auto* set = static_cast<SoFaceSet*>(m.part("faceSet"));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->numVertices.getNum(), 2);
    EXPECT_EQ(set->numVertices[0], 3);
    EXPECT_EQ(set->numVertices[1], 3);
    EXPECT_EQ(m.kit->typeEnum.getValue(), int(SoKAF_Marker::Detail_MeshFace));
}

// The first point of each curve kit of the marker's list, in order.
std::vector<SbVec3f> CurveStarts(const MarkerHolder& m) {
    std::vector<SbVec3f> starts;
    auto* list = static_cast<SoNodeKitListPart*>(m.part("geoCurves"));
    for (int i = 0; list && i < list->getNumChildren(); ++i) {
        auto* kit = static_cast<SoKAF_CurveKit*>(list->getChild(i));
        starts.push_back(kit->getVertexProp()->vertex[0]);
    }
    return starts;
}

TEST(MarkerKit, PlaneSquareAroundThePoint) {
    MarkerHolder m;
    ASSERT_EQ(m.kit->appendPlane(SbVec3f(0, 0, 0), SbVec3f(0, 0, 1), 1.0), 0);
    const std::vector<SbVec3f> starts = CurveStarts(m);
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[0], SbVec3f(-1, 1, 0));
    EXPECT_EQ(starts[1], SbVec3f(1, 1, 0));
    EXPECT_EQ(starts[2], SbVec3f(1, -1, 0));
    EXPECT_EQ(starts[3], SbVec3f(-1, -1, 0));
    EXPECT_EQ(m.points(), 1);

    // A normal along x takes y as its reference axis: the square lies in the y-z plane.
    MarkerHolder x;
    ASSERT_EQ(x.kit->appendPlane(SbVec3f(0, 0, 0), SbVec3f(1, 0, 0), 1.0), 0);
    for (const SbVec3f& p : CurveStarts(x)) EXPECT_EQ(p[0], 0.0f);
}

TEST(MarkerKit, DrawsOverTheModel) {
    InitSceneForTests();
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    auto* content = new SoSeparator;
    auto* blue = new SoMaterial;
    blue->diffuseColor = SbColor(0, 0, 1);
    content->addChild(blue);
    auto* cube = new SoCube;  // in front of the marker
    content->addChild(cube);
    auto* marker = new SoKAF_Marker;
    Mox_Line line;
    line.SetStartPoint({-0.8f, 0, -3});
    line.SetEndPoint({0.8f, 0, -3});
    marker->appendCurve(&line, true);
    content->addChild(marker);
    SoSeparator* root = rendertest::MakeViewRoot(content);
    root->ref();
    rendertest::ViewAll(root, 200, 200);
    rendertest::RenderSettings settings;
    settings.background = SbColor(1, 1, 1);
    const QImage image = rendertest::Render(root, 200, 200, settings);
    rendertest::SavePng(image, "marker_over_model");
    EXPECT_GT(rendertest::CountColor(image, SbColor(1, 0, 0), 60), 50);    // the red line
    EXPECT_GT(rendertest::CountColor(image, SbColor(1, 1, 0), 60), 10);    // its yellow ends
    EXPECT_GT(rendertest::CountColor(image, SbColor(0, 0, 1), 60), 1000);  // the cube in front
    root->unref();
}

}  // namespace
