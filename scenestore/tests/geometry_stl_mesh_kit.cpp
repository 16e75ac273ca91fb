// Mesh kits of STL meshes: face-set chunks, the enclosed volume, the section hook, and the
// capped section drawn through the stencil buffer under Xvfb; model meshes drawn in one call.
#include <GL/gl.h>
#include <Inventor/SbBox3f.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/details/SoFaceDetail.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <Inventor/sensors/SoSensorManager.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "KoltaTestWait.h"
#include "Mox_CurveEntity.h"
#include "Mox_Line.h"
#include "Mox_PolyLine.h"
#include "RenderTest.h"
#include "SceneTestEnv.h"
#include "coinext/SoBrepFaceSet.h"
#include "core/SoComputeVolumeAction.h"
#include "core/SoCreateClipLineAction.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "geometry/KafMeshArrays.h"
#include "geometry/SoKAF_ClipLineKit.h"
#include "geometry/SoKAF_FaceSetKit.h"
#include "geometry/SoKAF_MeshKit.h"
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
        SoVertexProperty* vp = kit->getMeshVertex();
        ASSERT_NE(vp, nullptr);
        // Flat facets: every triangle ends on a vertex of its own, which carries its normal;
        // beyond the three welded vertices, copies of them.
        const int vertices = std::max(3, int(c.triangles));
        EXPECT_EQ(vp->vertex.getNum(), vertices);
        EXPECT_EQ(vp->normal.getNum(), vertices);
        EXPECT_EQ(vp->normalBinding.getValue(), int(SoVertexProperty::PER_VERTEX_INDEXED));
        for (int v = 0; v < vertices; ++v) EXPECT_EQ(vp->normal[v], SbVec3f(0, 0, 1));
        for (int v = 3; v < vertices; ++v) EXPECT_EQ(vp->vertex[v], SbVec3f(0, 1, 0));
        const std::vector<SoKAF_FaceSetKit*> kits = FaceKits(kit.p);
        SoBrepFaceSet* last = kits.back()->getLevelFaceSet(0);
        // No normal indices of its own (Coin's default -1): the corners name the normals.
        EXPECT_TRUE(last->normalIndex.getNum() == 0 || last->normalIndex[0] < 0);
        EXPECT_EQ(last->vertexProperty.getValue(), nullptr);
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

// The kit of a mesh written to a binary STL file, and the mesh as read back.
struct StlPart {
    _stlMesh read;
    std::vector<_vtx> corners;
};

StlPart ReadBack(SoKAF_MeshKit* kit, const std::string& name, const std::vector<_vtx>& corners) {
    StlPart part;
    part.corners = corners;
    const std::string path = fixtures::WriteTemp(name, fixtures::BinaryStl(corners));
    EXPECT_EQ(MeshTools::ReadSTL(path.c_str(), part.read.vertices, part.read.indices), 0);
    EXPECT_EQ(kit->serializeFromSTL_File(path.c_str()), 0);
    return part;
}

// The look the kit had with one normal per triangle: the welded mesh with a normal per face.
SoSeparator* PerFaceReference(const _stlMesh& mesh, SoMaterial* material) {
    auto* root = new SoSeparator;
    auto* hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->shapeType = SoShapeHints::SOLID;
    root->addChild(hints);
    root->addChild(material->copy());
    auto* vp = new SoVertexProperty;
    for (const _vtx& v : mesh.vertices)
        vp->vertex.set1Value(vp->vertex.getNum(), float(v.x), float(v.y), float(v.z));
    auto* faces = new SoIndexedFaceSet;
    for (std::size_t k = 0; k + 3 <= mesh.indices.size(); k += 3) {
        const _vtx n = MeshTools::GetNormal(mesh.vertices[std::size_t(mesh.indices[k])],
                                            mesh.vertices[std::size_t(mesh.indices[k + 1])],
                                            mesh.vertices[std::size_t(mesh.indices[k + 2])]);
        vp->normal.set1Value(vp->normal.getNum(), float(n.x), float(n.y), float(n.z));
        for (int c = 0; c < 3; ++c)
            faces->coordIndex.set1Value(faces->coordIndex.getNum(), mesh.indices[k + c]);
        faces->coordIndex.set1Value(faces->coordIndex.getNum(), -1);
    }
    vp->normalBinding = SoVertexProperty::PER_FACE;
    faces->vertexProperty = vp;
    root->addChild(faces);
    return root;
}

SoOrthographicCamera* SlantCamera() {
    auto* camera = new SoOrthographicCamera;
    camera->position.setValue(12, 9, 20);
    camera->pointAt(SbVec3f(0, 0, 0), SbVec3f(0, 1, 0));
    camera->height = 5.0f;
    camera->nearDistance = 1.0f;
    camera->farDistance = 100.0f;
    return camera;
}

// Pixels whose channels differ by more than a few steps.
int DifferentPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) > 4 || std::abs(qGreen(p) - qGreen(q)) > 4 ||
                 std::abs(qBlue(p) - qBlue(q)) > 4;
        }
    return n;
}

// STL parts are drawn with flat facets, as they were with one normal per triangle: in one call
// while nothing has asked for the face-set kits, and the same once they exist, and through the
// face-set kits themselves when one of them has to be drawn on its own.
TEST(STLMeshKitDrawing, FlatFacetsAsWithOneNormalPerTriangle) {
    Init();
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    State state;
    struct Case {
        const char* name;
        fixtures::Mesh mesh;
    };
    const Case cases[] = {
        {"sphere", fixtures::Sphere(2.0, 8, 12)},
        {"box", fixtures::Box({-1.5, -1, -0.5}, {1.5, 1, 0.5})},
        // Over 65,536 vertices: a software renderer draws it from the arrays, not buffer objects.
        {"fine-sphere", fixtures::Sphere(2.0, 180, 200)},
    };
    const SbColor background(0.2f, 0.3f, 0.8f);
    rendertest::RenderSettings settings;
    settings.background = background;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* kit = new SoKAF_MeshKit(state.s);
        Ref<SoKAF_MeshKit> keep(kit);
        const StlPart part = ReadBack(kit, std::string(c.name) + ".stl", c.mesh.Corners());
        Ref<SoSeparator> reference(
            rendertest::MakeViewRoot(PerFaceReference(part.read, kit->getMaterial()), SlantCamera()));
        Ref<SoSeparator> drawn(rendertest::MakeViewRoot(kit, SlantCamera()));
        const QImage want = rendertest::Render(reference.p, 200, 200, settings);
        const QImage first = rendertest::Render(drawn.p, 200, 200, settings);
        ASSERT_FALSE(want.isNull());
        ASSERT_FALSE(first.isNull());
        rendertest::SavePng(want, std::string("stl-kit-per-face-") + c.name);
        rendertest::SavePng(first, std::string("stl-kit-flat-") + c.name);
        EXPECT_GT(200 * 200 - rendertest::CountColor(first, background, 6), 5000);  // the part is there
        EXPECT_LT(DifferentPixels(first, want), 40);

        const std::vector<SoKAF_FaceSetKit*> kits = FaceKits(kit);  // made now
        ASSERT_FALSE(kits.empty());
        EXPECT_LT(DifferentPixels(rendertest::Render(drawn.p, 200, 200, settings), want), 40);
        kits[0]->isTransparency = TRUE;  // drawn by the kits one by one
        const QImage chunks = rendertest::Render(drawn.p, 200, 200, settings);
        rendertest::SavePng(chunks, std::string("stl-kit-chunks-") + c.name);
        EXPECT_LT(DifferentPixels(chunks, want), 40);
        kits[0]->isTransparency = FALSE;

        // The mesh display draws the triangles' edges as Coin does; the wireframe display has
        // no faces to draw.
        auto* lines = new SoDrawStyle;
        lines->style = SoDrawStyle::LINES;
        static_cast<SoSeparator*>(reference->getChild(2))->insertChild(lines, 0);
        const QImage wantLines = rendertest::Render(reference.p, 200, 200, settings);
        state.s->setRenderMod(SoKAF_State::RM_MESH);
        const QImage meshLines = rendertest::Render(drawn.p, 200, 200, settings);
        rendertest::SavePng(meshLines, std::string("stl-kit-mesh-") + c.name);
        EXPECT_GT(200 * 200 - rendertest::CountColor(meshLines, background, 6), 300);
        EXPECT_LT(DifferentPixels(meshLines, wantLines), 40);
        state.s->setRenderMod(SoKAF_State::RM_WIREFRAME);
        EXPECT_EQ(rendertest::CountColor(rendertest::Render(drawn.p, 200, 200, settings), background, 6),
                  200 * 200);
        state.s->setRenderMod(SoKAF_State::RM_FILLED);
    }
}

// Pixels of a clearly red, green or other colour: channel c above the other two by 60.
int Dominant(const QImage& image, int c) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int ch[3] = {qRed(p), qGreen(p), qBlue(p)};
            n += ch[c] > ch[(c + 1) % 3] + 60 && ch[c] > ch[(c + 2) % 3] + 60;
        }
    return n;
}

// Model meshes draw each colour group in one call before their face-set kits exist, and look
// the same once the timer queue has made the kits after the first picture and when the kits draw
// themselves; until then their box and centre are those the kits give. A kit hidden since is not
// drawn by the one call.
TEST(ModelMeshKitDrawing, ColourGroupsInOneCallAsThroughTheKits) {
    Init();
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    State state;
    std::unique_ptr<Mox_Mesh_Com> box(meshfix::Box(5, {0.5f, 0, 0}, 1.5f));
    box->GetMeshFace(4)->SetColor({1, 0, 0, 0});  // +z side
    box->GetMeshFace(2)->SetColor({0, 1, 0, 0});  // +y side
    Ref<SoKAF_MeshKit> kit(new SoKAF_MeshKit(state.s));
    ASSERT_EQ(kit->serializeFromMOX_MeshCom(box.get(), false), 0);
    const auto boxOf = [&] {
        SoGetBoundingBoxAction action(SbViewportRegion(100, 100));
        action.apply(kit.p);
        return std::make_pair(action.getBoundingBox(), action.getCenter());
    };
    const auto early = boxOf();
    const SbColor background(0.2f, 0.3f, 0.8f);
    rendertest::RenderSettings settings;
    settings.background = background;
    Ref<SoSeparator> root(rendertest::MakeViewRoot(kit.p, SlantCamera()));
    SoDB::getSensorManager()->processDelayQueue(FALSE);
    SoDB::getSensorManager()->processTimerQueue();
    const QImage first = rendertest::Render(root.p, 200, 200, settings);
    ASSERT_FALSE(first.isNull());
    rendertest::SavePng(first, "model-kit-one-call");
    EXPECT_FALSE(kit->hasFaceSets());
    EXPECT_GT(Dominant(first, 0), 500);
    EXPECT_GT(Dominant(first, 1), 500);
    EXPECT_GT(200 * 200 - rendertest::CountColor(first, background, 6), 8000);

    // A moment after the first picture, from the timer queue.
    EXPECT_TRUE(koltatest::WaitUntil([&] {
        SoDB::getSensorManager()->processDelayQueue(FALSE);
        SoDB::getSensorManager()->processTimerQueue();
        return kit->hasFaceSets();
    }));
    const std::vector<SoKAF_FaceSetKit*> kits = FaceKits(kit.p);  // in key order
    ASSERT_EQ(kits.size(), 3u);
    const auto made = boxOf();
    EXPECT_EQ(early.first.getMin(), made.first.getMin());
    EXPECT_EQ(early.first.getMax(), made.first.getMax());
    EXPECT_EQ(early.second, made.second);
    EXPECT_EQ(made.first.getMin(), SbVec3f(-1.0f, -1.5f, -1.5f));
    EXPECT_LT(DifferentPixels(rendertest::Render(root.p, 200, 200, settings), first), 40);
    kits[0]->isTransparency = TRUE;  // drawn by the kits one by one
    const QImage throughKits = rendertest::Render(root.p, 200, 200, settings);
    rendertest::SavePng(throughKits, "model-kit-through-kits");
    EXPECT_LT(DifferentPixels(throughKits, first), 40);
    kits[0]->isTransparency = FALSE;
    for (SoKAF_FaceSetKit* each : kits)
        if (each->getMaterial() && each->getMaterial()->diffuseColor[0] == SbColor(1, 0, 0))
            each->setVisible(false);
    const QImage hidden = rendertest::Render(root.p, 200, 200, settings);
    rendertest::SavePng(hidden, "model-kit-red-hidden");
    EXPECT_LT(Dominant(hidden, 0), 20);
    EXPECT_GT(Dominant(hidden, 1), 500);
}

// A ray on a facet names the file's triangle under it: its chunk and place in the chunk, its
// corners (a rotation of the file's, copies standing for their vertex) around the picked point.
TEST(STLMeshKitPick, ARayNamesTheTriangleUnderIt) {
    Init();
    State state;
    // A box for the facets' exact normals, a sphere of five chunks for the chunk order; a
    // sphere's facet faces about the way of the picked point from the centre (normal zero below).
    auto* box = new SoKAF_MeshKit(state.s);
    auto* sphere = new SoKAF_MeshKit(state.s);
    Ref<SoKAF_MeshKit> keepBox(box), keepSphere(sphere);
    const StlPart boxPart = ReadBack(box, "pick-box.stl", fixtures::Box({0, 0, 0}, {1, 2, 3}).Corners());
    // The sensor queues make no face-set kits before a first picture: they come from the pick.
    SoDB::getSensorManager()->processDelayQueue(FALSE);
    SoDB::getSensorManager()->processTimerQueue();
    EXPECT_FALSE(box->hasFaceSets());
    const StlPart spherePart = ReadBack(sphere, "pick-sphere.stl", fixtures::Sphere(1.0, 30, 40).Corners());
    ASSERT_EQ(FaceKits(sphere).size(), 5u);
    struct Case {
        SoKAF_MeshKit* kit;
        const StlPart* part;
        SbVec3f start, direction, normal;
        float tolerance;
    };
    const float facing = 0.12f;  // half a facet's angle, and some
    const Case cases[] = {
        {box, &boxPart, SbVec3f(0.3f, 0.7f, 10), SbVec3f(0, 0, -1), SbVec3f(0, 0, 1), 1e-5f},
        {box, &boxPart, SbVec3f(0.8f, 1.5f, 10), SbVec3f(0, 0, -1), SbVec3f(0, 0, 1), 1e-5f},
        {box, &boxPart, SbVec3f(-10, 0.4f, 2.5f), SbVec3f(1, 0, 0), SbVec3f(-1, 0, 0), 1e-5f},
        {box, &boxPart, SbVec3f(0.6f, 10, 0.2f), SbVec3f(0, -1, 0), SbVec3f(0, 1, 0), 1e-5f},
        {sphere, &spherePart, SbVec3f(0.1f, 0.2f, 10), SbVec3f(0, 0, -1), SbVec3f(0, 0, 0), facing},
        {sphere, &spherePart, SbVec3f(0.05f, 0.1f, -10), SbVec3f(0, 0, 1), SbVec3f(0, 0, 0), facing},
        {sphere, &spherePart, SbVec3f(10, 0.02f, 0.03f), SbVec3f(-1, 0, 0), SbVec3f(0, 0, 0), facing},
        {sphere, &spherePart, SbVec3f(0.03f, -10, 0.02f), SbVec3f(0, 1, 0), SbVec3f(0, 0, 0), facing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start[0] << " " << c.start[1] << " " << c.start[2]);
        SoRayPickAction pick(SbViewportRegion(100, 100));
        pick.setRay(c.start, c.direction, 0.0f, 100.0f);
        pick.apply(c.kit);
        const StlPart& part = *c.part;
        SoVertexProperty* vp = c.kit->getMeshVertex();
        ASSERT_GT(vp->vertex.getNum(), c.kit->vertContLOD[0]);  // copies there are
        SoPickedPoint* point = pick.getPickedPoint();
        ASSERT_NE(point, nullptr);
        const SoDetail* detail = point->getDetail();  // the face set's own
        ASSERT_TRUE(detail && detail->isOfType(SoFaceDetail::getClassTypeId()));
        const auto* face = static_cast<const SoFaceDetail*>(detail);
        ASSERT_EQ(face->getNumPoints(), 3);
        // The file's triangle: 500 a chunk before it, in the chunk whose triangle at the face
        // index has these corners (no two triangles end on one vertex).
        const int f = face->getFaceIndex();
        std::size_t t = part.corners.size();
        const std::vector<SoKAF_FaceSetKit*> kits = FaceKits(c.kit);
        for (std::size_t k = 0; k < kits.size(); ++k) {
            const SoMFInt32& coords = kits[k]->getLevelFaceSet(0)->coordIndex;
            if (4 * f + 2 < coords.getNum() && coords[4 * f] == face->getPoint(0)->getCoordinateIndex() &&
                coords[4 * f + 1] == face->getPoint(1)->getCoordinateIndex() &&
                coords[4 * f + 2] == face->getPoint(2)->getCoordinateIndex())
                t = 500 * k + std::size_t(f);
        }
        ASSERT_LT(3 * t + 2, part.corners.size());
        SbVec3f picked[3];
        for (int k = 0; k < 3; ++k) picked[k] = vp->vertex[face->getPoint(k)->getCoordinateIndex()];
        bool rotated = false;
        auto same = [](const SbVec3f& a, const _vtx& b) {
            return a == SbVec3f(float(b.x), float(b.y), float(b.z));
        };
        for (int r = 0; r < 3; ++r)
            rotated = rotated || (same(picked[0], part.corners[3 * t + std::size_t(r)]) &&
                                  same(picked[1], part.corners[3 * t + std::size_t((r + 1) % 3)]) &&
                                  same(picked[2], part.corners[3 * t + std::size_t((r + 2) % 3)]));
        EXPECT_TRUE(rotated);
        SbVec3f n = (picked[1] - picked[0]).cross(picked[2] - picked[0]);
        n.normalize();
        const SbVec3f p = point->getObjectPoint();
        SbVec3f want = c.normal == SbVec3f(0, 0, 0) ? p : c.normal;
        want.normalize();
        EXPECT_LT((n - want).length(), c.tolerance);
        // The picked point lies in the triangle.
        for (int k = 0; k < 3; ++k)
            EXPECT_GE((picked[(k + 1) % 3] - picked[k]).cross(p - picked[k]).dot(n), -1e-5f);
    }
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
    EXPECT_EQ(kit->vertContLOD[0], 4 * segments);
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
