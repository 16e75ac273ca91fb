// Mesh kits of STL meshes: face-set chunks, the enclosed volume, the section hook, and the
// capped section drawn through the stencil buffer under Xvfb.
#include <GL/gl.h>
#include <Inventor/SbBox3f.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <cmath>

#include "KafMeshArrays.h"
#include "Mox_CurveEntity.h"
#include "Mox_Line.h"
#include "Mox_PolyLine.h"
#include "RenderTest.h"
#include "SceneStoreInit.h"
#include "SceneTestEnv.h"
#include "SoBrepFaceSet.h"
#include "SoComputeVolumeAction.h"
#include "SoCreateClipLineAction.h"
#include "SoKAF_ClipLineKit.h"
#include "SoKAF_FaceSetKit.h"
#include "SoKAF_InfoKit.h"
#include "SoKAF_MeshKit.h"
#include "SoKAF_State.h"
#include "support/KitTestSupport.h"
#include "support/ModelMeshFixtures.h"
#include "support/mesh_fixtures.h"

namespace {

using kittest::FaceKits;
using kittest::FrontCamera;
using kittest::Init;
using kittest::Ref;
using kittest::State;

int TrianglesOf(SoKAF_FaceSetKit* kit) {
    SoBrepFaceSet* set = kit->getLevelFaceSet(0);
    return set ? set->coordIndex.getNum() / 4 : -1;
}

double VolumeOf(SoNode* node) {
    SoComputeVolumeAction action;
    action.apply(node);
    return action.getTotalVolume();
}

// A welded mesh of three vertices whose triangles all use them.
_stlMesh Repeated(std::size_t triangles) {
    _stlMesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (std::size_t t = 0; t < triangles; ++t) mesh.indices.insert(mesh.indices.end(), {0, 1, 2});
    return mesh;
}

TEST(STLMeshKitBuild, FaceSetsOfFiveHundredTriangles) {
    Init();
    State state;
    struct Case {
        std::size_t triangles;
        std::vector<int> chunks;
    };
    const Case cases[] = {{1, {1}}, {500, {500}}, {1500, {500, 500, 500}}, {1501, {500, 500, 500, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.triangles);
        Ref<SoKAF_MeshKit> kit(new SoKAF_MeshKit(state.s));
        ASSERT_EQ(kit->serializeFromSTL_Mesh(Repeated(c.triangles)), 0);
        std::vector<int> chunks;
        for (SoKAF_FaceSetKit* f : FaceKits(kit.p)) chunks.push_back(TrianglesOf(f));
        EXPECT_EQ(chunks, c.chunks);
        EXPECT_EQ(kit->faceCount.getValue(), 1u);
        ASSERT_NE(kit->getMeshVertex(), nullptr);
        EXPECT_EQ(kit->getMeshVertex()->vertex.getNum(), 3);
        // One normal per triangle, each face set naming its own.
        EXPECT_EQ(kit->getMeshVertex()->normal.getNum(), int(c.triangles));
        EXPECT_EQ(kit->getMeshVertex()->normal[0], SbVec3f(0, 0, 1));
        const std::vector<SoKAF_FaceSetKit*> kits = FaceKits(kit.p);
        SoBrepFaceSet* last = kits.back()->getLevelFaceSet(0);
        EXPECT_EQ(last->normalIndex.getNum(), chunks.back());
        EXPECT_EQ(last->normalIndex[0], int(500 * (kits.size() - 1)));
        EXPECT_EQ(kit->vertContLOD[0], 3);
        EXPECT_TRUE(kit->meshIsClosed.getValue());
        EXPECT_EQ(kit->getDetailLength(), 0);
    }

    // The look: the pale yellow material and solid shape hints, unknown with the fifth flag.
    Ref<SoKAF_MeshKit> kit(new SoKAF_MeshKit(state.s));
    ASSERT_EQ(kit->serializeFromSTL_Mesh(Repeated(2)), 0);
    SoMaterial* material = kit->getMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->diffuseColor[0], SbColor(219.0f / 255, 214.0f / 255, 145.0f / 255));
    EXPECT_EQ(material->specularColor[0], SbColor(0.7f, 0.7f, 0.7f));
    auto* hints = static_cast<SoShapeHints*>(kit->getPart("information.shapehints", FALSE));
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->shapeType.getValue(), int(SoShapeHints::SOLID));
    state.s->setHighPerformanceFlg(false, false, false, false, true, false);
    ASSERT_EQ(kit->serializeFromSTL_Mesh(Repeated(2)), 0);
    hints = static_cast<SoShapeHints*>(kit->getPart("information.shapehints", FALSE));
    EXPECT_EQ(hints->shapeType.getValue(), int(SoShapeHints::UNKNOWN_SHAPE_TYPE));
}

TEST(STLMeshKitBuild, NoTrianglesNoFaceSets) {
    Init();
    State state;
    // Empty, a partial triangle, and triangles naming vertices the mesh does not have.
    _stlMesh empty = Repeated(0), partial = Repeated(0), outside = Repeated(0);
    partial.indices = {0, 1};
    outside.indices = {0, 1, 3, -1, 0, 1};
    for (const _stlMesh* mesh : {&empty, &partial, &outside}) {
        Ref<SoKAF_MeshKit> kit(new SoKAF_MeshKit(state.s));
        EXPECT_EQ(kit->serializeFromSTL_Mesh(*mesh), -1);
        EXPECT_EQ(kit->getMeshVertex(), nullptr);
        EXPECT_EQ(kit->getPart("faceSet", FALSE), nullptr);
        EXPECT_NE(kit->getMaterial(), nullptr);
        EXPECT_NE(kit->getPart("information.shapehints", FALSE), nullptr);
        EXPECT_EQ(VolumeOf(kit.p), 0.0);
    }
    // Good triangles beside bad ones stay.
    _stlMesh mixed = Repeated(1);
    mixed.indices.insert(mixed.indices.end(), {2, 1, 9});
    Ref<SoKAF_MeshKit> kit(new SoKAF_MeshKit(state.s));
    ASSERT_EQ(kit->serializeFromSTL_Mesh(mixed), 0);
    ASSERT_EQ(FaceKits(kit.p).size(), 1u);
    EXPECT_EQ(TrianglesOf(FaceKits(kit.p)[0]), 1);

    EXPECT_EQ(kit->serializeFromSTL_File("/nonexistent/part.stl"), MeshTools::STL_ERR_OPEN);
}

TEST(MeshKitVolume, ClosedMeshesFromFilesAndModels) {
    Init();
    State state;
    const fixtures::Mesh box = fixtures::Box({0, 0, 0}, {1, 2, 3});
    struct Case {
        const char* name;
        std::string path;
        double volume;
    };
    const Case cases[] = {
        {"ascii tetrahedron", KOLTA_FIXTURES "/tetra_ascii.stl", 1.0 / 6.0},
        {"binary box", fixtures::WriteTemp("box.stl", fixtures::BinaryStl(box.Corners())), 6.0},
        {"turned inside out",
         fixtures::WriteTemp("inside-out.stl", fixtures::BinaryStl(fixtures::Reversed(box).Corners())), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<SoKAF_MeshKit> kit(new SoKAF_MeshKit(state.s));
        ASSERT_EQ(kit->serializeFromSTL_File(c.path.c_str()), 0);
        EXPECT_NEAR(VolumeOf(kit.p), c.volume, 1e-9);
        // Volumes of several kits add up; an open mesh adds nothing.
        Ref<SoSeparator> two(new SoSeparator);
        two->addChild(kit.p);
        two->addChild(kit.p);
        EXPECT_NEAR(VolumeOf(two.p), 2 * c.volume, 1e-9);
        kit->meshIsClosed = FALSE;
        EXPECT_EQ(VolumeOf(kit.p), 0.0);
    }

    // A model mesh: its faces' triangles through their details.
    std::unique_ptr<Mox_Mesh_Com> model(meshfix::Box(3, {0, 0, 0}, 1.0f));
    Ref<SoKAF_MeshKit> kit(new SoKAF_MeshKit(state.s));
    ASSERT_EQ(kit->serializeFromMOX_MeshCom(model.get(), false), 0);
    EXPECT_NEAR(VolumeOf(kit.p), 8.0, 1e-5);
}

TEST(MeshKitSections, TheHookCutsLevelZeroInWorldCoordinates) {
    Init();
    State state;
    const fixtures::Mesh box = fixtures::Box({0, 0, 0}, {1, 2, 3});
    Ref<SoKAF_MeshKit> kit(new SoKAF_MeshKit(state.s));
    ASSERT_EQ(kit->serializeFromSTL_File(
                  fixtures::WriteTemp("cut.stl", fixtures::BinaryStl(box.Corners())).c_str()),
              0);
    Ref<SoSeparator> root(new SoSeparator);
    auto* move = new SoTransform;
    move->translation.setValue(10, 0, 0);
    root->addChild(move);
    root->addChild(kit.p);
    SoCreateClipLineAction action;
    action.setClipPlane(SbPlane(SbVec3f(0, 0, 1), 1.5f));
    action.apply(root.p);
    ASSERT_GT(action.getNumClipLine(), 0);
    SbBox3f box3;
    for (Mox_CurveEntity* curve : action.getClipLines()) {
        if (curve->GetCurveType() == MoxCurvePolyLine)
            for (const MOX_PNT32& p : static_cast<Mox_PolyLine*>(curve)->GetPoints())
                box3.extendBy(SbVec3f(p.x, p.y, p.z));
        if (curve->GetCurveType() == MoxCurveLine) {
            const auto* line = static_cast<Mox_Line*>(curve);
            box3.extendBy(SbVec3f(line->GetStartPoint().x, line->GetStartPoint().y, line->GetStartPoint().z));
            box3.extendBy(SbVec3f(line->GetEndPoint().x, line->GetEndPoint().y, line->GetEndPoint().z));
        }
    }
    EXPECT_LT((box3.getMin() - SbVec3f(10, 0, 1.5f)).length(), 1e-5f);
    EXPECT_LT((box3.getMax() - SbVec3f(11, 2, 1.5f)).length(), 1e-5f);

    // A plane past the mesh cuts nothing.
    SoCreateClipLineAction past;
    past.setClipPlane(SbPlane(SbVec3f(0, 0, 1), 5.0f));
    past.apply(root.p);
    EXPECT_EQ(past.getNumClipLine(), 0);
}

TEST(MeshKitCapping, CapQuadSpansThePlane) {
    struct Case {
        SbVec3f normal;
        float distance;
        SbVec3f first, third;  // corners c - v - u and c + v + u for half size 1
    };
    const Case cases[] = {
        // Along x the auxiliary vector is y: u = (0, 0, -1), v = (0, 1, 0).
        {SbVec3f(1, 0, 0), 2.0f, SbVec3f(2.0006f, -1, 1), SbVec3f(2.0006f, 1, -1)},
        {SbVec3f(-1, 0, 0), 2.0f, SbVec3f(-2.0006f, -1, -1), SbVec3f(-2.0006f, 1, 1)},
        // Otherwise x: for z, u = (0, -1, 0), v = (1, 0, 0).
        {SbVec3f(0, 0, 1), 0.0f, SbVec3f(-1, 1, 0.0006f), SbVec3f(1, -1, 0.0006f)},
    };
    for (const Case& c : cases) {
        SbVec3f corners[4];
        KafMeshArrays::CapQuad(SbPlane(c.normal, c.distance), 0.0006f, 1.0f, corners);
        EXPECT_LT((corners[0] - c.first).length(), 1e-5f);
        EXPECT_LT((corners[2] - c.third).length(), 1e-5f);
        // A square in the plane.
        EXPECT_NEAR((corners[1] - corners[0]).length(), 2.0f, 1e-5f);
        EXPECT_NEAR((corners[3] - corners[0]).length(), 2.0f, 1e-5f);
        EXPECT_NEAR((corners[1] - corners[0]).dot(c.normal), 0.0f, 1e-6f);
    }
}

// A thick ring about the z axis (radii 1 and 2, z from -1 to 1) as facet corners, outward.
std::vector<_vtx> RingCorners(int segments) {
    std::vector<_vtx> corners;
    auto at = [](double r, double a, double z) { return _vtx{r * std::cos(a), r * std::sin(a), z}; };
    for (int i = 0; i < segments; ++i) {
        const double a0 = 2 * M_PI * i / segments, a1 = 2 * M_PI * (i + 1) / segments;
        const _vtx ob0 = at(2, a0, -1), ob1 = at(2, a1, -1), ot0 = at(2, a0, 1), ot1 = at(2, a1, 1);
        const _vtx ib0 = at(1, a0, -1), ib1 = at(1, a1, -1), it0 = at(1, a0, 1), it1 = at(1, a1, 1);
        for (const _vtx& v : {ob0, ob1, ot1, ob0, ot1, ot0,   // outer wall
                              ib0, it1, ib1, ib0, it0, it1,   // inner wall, facing the axis
                              it0, ot0, ot1, it0, ot1, it1,   // top
                              ib0, ob1, ob0, ib0, ib1, ob1})  // bottom
            corners.push_back(v);
    }
    return corners;
}

struct CapCall {
    SoKAF_MeshKit* kit = nullptr;
    bool on = true;
    int stencilBits = -1;
};

void DrawCap(void* data, SoAction* action) {
    auto* call = static_cast<CapCall*>(data);
    if (!action->isOfType(SoGLRenderAction::getClassTypeId())) return;
    glGetIntegerv(GL_STENCIL_BITS, &call->stencilBits);
    if (call->on) call->kit->cappingCap(static_cast<SoGLRenderAction*>(action), call->kit);
}

// The ring read from a binary STL file, its front half (z > 0) cut away, seen from +z: the cap
// fills the ring's cut and leaves its hole open; the section outline from the mesh sections runs
// black along both circles.
TEST(MeshKitCapping, ACappedSectionOfARingIsClosedAndOutlined) {
    Init();
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    State state;
    const int segments = 64;
    const std::vector<_vtx> corners = RingCorners(segments);
    auto* kit = new SoKAF_MeshKit(state.s);
    Ref<SoKAF_MeshKit> keep(kit);
    ASSERT_EQ(
        kit->serializeFromSTL_File(fixtures::WriteTemp("ring.stl", fixtures::BinaryStl(corners)).c_str()), 0);
    EXPECT_EQ(kit->getMeshVertex()->vertex.getNum(), 4 * segments);
    EXPECT_NEAR(VolumeOf(kit), segments / 2.0 * std::sin(2 * M_PI / segments) * 3 * 2, 1e-4);

    const SbPlane plane(SbVec3f(0, 0, -1), 0.0f);  // keeps z <= 0
    kit->setCappingPlane(plane);
    auto* content = new SoSeparator;
    auto* clip = new SoClipPlane;
    clip->plane = plane;
    content->addChild(clip);
    content->addChild(kit);
    CapCall call;
    call.kit = kit;
    auto* cap = new SoCallback;
    cap->setCallback(DrawCap, &call);
    content->addChild(cap);

    // The outline: the sections of the mesh's triangles by the plane.
    _stlMesh welded;
    ASSERT_EQ(MeshTools::STLToMesh(corners, welded.vertices, welded.indices), 0);
    std::vector<_vtx> points;
    std::vector<std::vector<int>> polylines, inPlane;
    MeshTools::CalculateSections(welded.vertices, welded.indices, {0, 0, 0}, {0, 0, -1}, points, polylines,
                                 inPlane);
    ASSERT_EQ(polylines.size(), 2u);
    auto* outline = new SoKAF_ClipLineKit(state.s);
    content->addChild(outline);
    ASSERT_EQ(outline->serializeFromTools_ClipLine(points, polylines, false), 0);

    auto* camera = FrontCamera(6.0f);
    Ref<SoSeparator> root(rendertest::MakeViewRoot(content, camera));
    rendertest::RenderSettings settings;
    settings.background = SbColor(0.2f, 0.3f, 0.8f);
    const QImage capped = rendertest::Render(root.p, 300, 300, settings);
    ASSERT_FALSE(capped.isNull());
    rendertest::SavePng(capped, "mesh-kit-capped-ring");
    if (call.stencilBits <= 0) GTEST_SKIP() << "no stencil buffer";
    call.on = false;
    const QImage open = rendertest::Render(root.p, 300, 300, settings);
    rendertest::SavePng(open, "mesh-kit-open-ring");

    // 50 pixels a unit about (150, 150): the ring's cut between radii 50 and 100 pixels.
    const SbColor background(0.2f, 0.3f, 0.8f);
    struct Probe {
        int x, y;
        bool cap;
    };
    const Probe probes[] = {{150, 150, false},          {150 + 75, 150, true},   {150, 150 - 75, true},
                            {150 - 53, 150 + 53, true}, {150 + 125, 150, false}, {20, 20, false},
                            {150 + 30, 150 - 20, false}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(!rendertest::IsColor(capped, p.x, p.y, background, 12), p.cap);
        EXPECT_TRUE(rendertest::IsColor(open, p.x, p.y, background, 12));  // no cap: open to the inside
    }
    // The whole cut is covered: no background pixel between the circles.
    int holes = 0;
    for (int r = 56; r <= 94; r += 4)
        for (int k = 0; k < 72; ++k) {
            const double a = 2 * M_PI * k / 72;
            holes += rendertest::IsColor(capped, 150 + int(std::lround(r * std::cos(a))),
                                         150 + int(std::lround(r * std::sin(a))), background, 12);
        }
    EXPECT_EQ(holes, 0);
    // The outline: black on both circles, in the capped and the open image.
    for (const QImage* image : {&capped, &open}) {
        EXPECT_GT(rendertest::CountColor(*image, SbColor(0, 0, 0), 50, QRect(246, 140, 8, 20)), 4);
        EXPECT_GT(rendertest::CountColor(*image, SbColor(0, 0, 0), 50, QRect(196, 140, 8, 20)), 4);
    }
}

}  // namespace
