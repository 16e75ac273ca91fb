// Body, mesh, face-set, edge-set, curve and spatial-point kits built from model bodies: their
// arrays and colour groups field by field, picks without GL, and drawing under Xvfb.
#include <Inventor/SoOutput.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoMarkerSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_LineSet.h"
#include "Mox_PolyLine.h"
#include "Mox_SpacialPointEntity.h"
#include "Mox_Text.h"
#include "RenderTest.h"
#include "SceneTestEnv.h"
#include "coinext/CoinExt.h"
#include "coinext/SoBrepFaceSet.h"
#include "core/SoCountInfoAction.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_SearchAction.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "geometry/SoKAF_BodyKit.h"
#include "geometry/SoKAF_CurveKit.h"
#include "geometry/SoKAF_EdgeKit.h"
#include "geometry/SoKAF_EdgeSetKit.h"
#include "geometry/SoKAF_EllipseKit.h"
#include "geometry/SoKAF_FaceKit.h"
#include "geometry/SoKAF_FaceSetKit.h"
#include "geometry/SoKAF_LOD.h"
#include "geometry/SoKAF_MeshKit.h"
#include "geometry/SoKAF_PntMarkerKit.h"
#include "pmi/SoKAF_TextKit.h"
#include "support/CapturedLog.h"
#include "support/KitTestSupport.h"
#include "support/ModelMeshFixtures.h"

namespace {

void Init() {
    if (!SoDB::isInitialized()) SoDB::init();
    initCoinExtClass();
    initSceneStoreClass();
}

using kittest::Ref;
using kittest::State;

TEST(MeshKitTypes, RegisteredWithTheirParents) {
    Init();
    const SoType entity = SoType::fromName("KAF_EntityKit");
    struct Case {
        const char* name;
        SoType type, parent;
    };
    const Case cases[] = {
        {"KAF_MeshKit", SoKAF_MeshKit::getClassTypeId(), entity},
        {"KAF_BodyKit", SoKAF_BodyKit::getClassTypeId(), entity},
        {"KAF_CurveKit", SoKAF_CurveKit::getClassTypeId(), entity},
        {"KAF_FaceSetKit", SoKAF_FaceSetKit::getClassTypeId(), entity},
        {"KAF_EdgeSetKit", SoKAF_EdgeSetKit::getClassTypeId(), entity},
        {"KAF_PntMarkerKit", SoKAF_PntMarkerKit::getClassTypeId(), entity},
        {"KAF_LOD", SoKAF_LOD::getClassTypeId(), SoGroup::getClassTypeId()},
        {"KAF_FaceKit", SoKAF_FaceKit::getClassTypeId(), entity},
        {"KAF_EdgeKit", SoKAF_EdgeKit::getClassTypeId(), entity},
        {"KAF_EllipseKit", SoKAF_EllipseKit::getClassTypeId(), SoKAF_CurveKit::getClassTypeId()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SoType::fromName(c.name), c.type);
        EXPECT_EQ(c.type.getParent(), c.parent);
        Ref<SoNode> made(static_cast<SoNode*>(c.type.createInstance()));
        EXPECT_EQ(made->getTypeId(), c.type);
    }
}

// A mesh of two levels: level 0 of 6 vertices with faces A (2 triangles, red) and B (1,
// plain), level 1 of 4 vertices; one edge.
std::unique_ptr<Mox_Mesh_Com> TwoLevelMesh() {
    auto mesh = meshfix::Mesh(7);
    mesh->SetMeshLODInfo(0, meshfix::Level(6));
    mesh->SetMeshLODInfo(1, meshfix::Level(4, 1.0f));
    mesh->AddMeshFace(meshfix::Coloured(meshfix::Face(71, {{0, 1, 2, 2, 1, 3}, {0, 1, 2}}), {1, 0, 0, 0.5f}));
    mesh->AddMeshFace(meshfix::Face(72, {{3, 4, 5}, {1, 2, 3}}));
    mesh->AddMeshEdge(meshfix::Edge(73, {0, 5}));
    return mesh;
}

using kittest::FaceKits;

TEST(MeshKitBuild, LevelsAndColourGroupsFieldByField) {
    Init();
    struct Case {
        bool useLOD;
        std::vector<int> starts, counts;
        int levels;
        int vertices;
    };
    const Case cases[] = {{false, {0}, {6}, 1, 6}, {true, {0, 6}, {6, 4}, 2, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useLOD);
        State state;
        state.s->setUseLOD(c.useLOD);
        auto mesh = TwoLevelMesh();
        Ref<SoKAF_MeshKit> kit(new SoKAF_MeshKit(state.s));
        ASSERT_EQ(kit->serializeFromMOX_MeshCom(mesh.get(), false), 0);
        EXPECT_EQ(kit->getID(), 7u);
        EXPECT_EQ(kit->faceCount.getValue(), 2u);
        ASSERT_EQ(kit->startIdxLOD.getNum(), int(c.starts.size()));
        for (std::size_t l = 0; l < c.starts.size(); ++l) {
            EXPECT_EQ(kit->startIdxLOD[int(l)], c.starts[l]);
            EXPECT_EQ(kit->vertContLOD[int(l)], c.counts[l]);
        }
        EXPECT_EQ(kit->getMeshVertex()->vertex.getNum(), c.vertices);
        EXPECT_EQ(kit->getMeshVertex()->normal.getNum(), c.vertices);

        // Groups in key order: red at 0.5 (0xFF00007F) before plain white (0xFFFFFFFF).
        const auto faces = FaceKits(kit.p);
        ASSERT_EQ(faces.size(), 2u);
        SoKAF_FaceSetKit* red = faces[0];
        SoKAF_FaceSetKit* plain = faces[1];
        EXPECT_EQ(red->levelLOD.getValue(), c.levels);
        EXPECT_TRUE(red->isTransparency.getValue());
        ASSERT_NE(red->getMaterial(), nullptr);
        EXPECT_EQ(red->getMaterial()->diffuseColor[0], SbColor(1, 0, 0));
        EXPECT_NEAR(red->getMaterial()->transparency[0], 0.5f, 0.01f);
        EXPECT_FALSE(plain->isTransparency.getValue());
        EXPECT_EQ(plain->getMaterial(), nullptr);
        EXPECT_EQ(red->trianCount[0], 2u);
        EXPECT_EQ(plain->trianCount[0], 1u);
        ASSERT_NE(red->getLevelFaceSet(0), nullptr);
        const std::vector<int> level0(red->getLevelFaceSet(0)->coordIndex.getValues(0),
                                      red->getLevelFaceSet(0)->coordIndex.getValues(0) + 8);
        EXPECT_EQ(level0, (std::vector<int>{0, 1, 2, -1, 2, 1, 3, -1}));
        if (c.useLOD) {
            EXPECT_EQ(red->trianCount[1], 1u);
            const SoMFInt32& l1 = plain->getLevelFaceSet(1)->coordIndex;
            EXPECT_EQ(l1.getNum(), 4);
            EXPECT_EQ(l1[0], 7);  // level-1 vertex 1 lies at 6 + 1
            EXPECT_EQ(red->getDetailLength(), 2);
            EXPECT_EQ(red->getEntDetail(1)->getLODIdx(), 1);
        } else {
            EXPECT_EQ(red->getDetailLength(), 1);
        }
        auto* switchNode = static_cast<SoSwitch*>(red->getPart("faceLOD", FALSE));
        EXPECT_EQ(switchNode->whichChild.getValue(), 0);

        auto* edges = static_cast<SoKAF_EdgeSetKit*>(kit->getPart("edgeSet", FALSE));
        ASSERT_NE(edges, nullptr);
        EXPECT_EQ(edges->edgeCount.getValue(), 1u);

        SoCountInfoAction count;
        count.apply(kit.p);
        EXPECT_EQ(count.getFaceCount(), 2u);
        EXPECT_EQ(count.getEdgeCount(), 1u);
        EXPECT_EQ(count.getTrianCount(0), 3u);
        EXPECT_EQ(count.getTrianCount(1), c.useLOD ? 2u : 0u);
    }
}

TEST(MeshKitBuild, FailuresAndIndexChecks) {
    Init();
    State state;
    {
        Ref<SoKAF_MeshKit> kit(new SoKAF_MeshKit(state.s));
        EXPECT_EQ(kit->serializeFromMOX_MeshCom(nullptr, false), -1);
        auto noLevel = meshfix::Mesh(1);
        EXPECT_EQ(kit->serializeFromMOX_MeshCom(noLevel.get(), false), -1);
        auto noFaces = meshfix::Mesh(2);
        noFaces->SetMeshLODInfo(0, meshfix::Level(3));
        EXPECT_EQ(kit->serializeFromMOX_MeshCom(noFaces.get(), false), -2);
    }
    // Indices beyond the level's 4 vertices never reach a node: the face is left out, and an
    // edge past the vertices drops the edge-set kit.
    auto mesh = meshfix::Mesh(3);
    mesh->SetMeshLODInfo(0, meshfix::Level(4));
    mesh->AddMeshFace(meshfix::Face(31, {{0, 1, 2}}));
    mesh->AddMeshFace(meshfix::Face(32, {{1, 2, 4}}));
    mesh->AddMeshEdge(meshfix::Edge(33, {0, 1}));
    mesh->AddMeshEdge(meshfix::Edge(34, {3, 9}));
    Ref<SoKAF_MeshKit> kit(new SoKAF_MeshKit(state.s));
    ASSERT_EQ(kit->serializeFromMOX_MeshCom(mesh.get(), false), 0);
    const auto faces = FaceKits(kit.p);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0]->getDetailLength(), 1);
    EXPECT_EQ(faces[0]->trianCount[0], 1u);
    EXPECT_EQ(faces[0]->getLevelFaceSet(0)->coordIndex.getNum(), 4);
    EXPECT_EQ(kit->getPart("edgeSet", FALSE), nullptr);

    // A level no face has stays empty: no stray default index 0 is drawn.
    Ref<SoKAF_FaceSetKit> emptyLevel(new SoKAF_FaceSetKit(state.s));
    emptyLevel->levelLOD = 2;
    std::unique_ptr<Mox_Mesh_Face> only(meshfix::Face(35, {{0, 1, 2}}));
    ASSERT_EQ(emptyLevel->serializeFromMOX_MeshFace({only.get()}, {3, 3}, false), 0);
    ASSERT_NE(emptyLevel->getLevelFaceSet(1), nullptr);
    EXPECT_EQ(emptyLevel->getLevelFaceSet(1)->coordIndex.getNum(), 0);
    EXPECT_EQ(emptyLevel->trianCount[1], 0u);
}

// The detail a kit set into the picked point (a kit sets its own, beside the shape's).
const SoKAF_EntityDetail* KitDetail(const SoPickedPoint* point, SoNode* kit) {
    return point && point->getPath()->containsNode(kit)
               ? dynamic_cast<const SoKAF_EntityDetail*>(point->getDetail(kit))
               : nullptr;
}

// A scene for picks: camera-less, rays along -z.
const SoPickedPoint* PickAt(SoRayPickAction& pick, SoNode* root, float x, float y) {
    pick.setRay(SbVec3f(x, y, 50), SbVec3f(0, 0, -1));
    pick.setRadius(2.0f);
    pick.apply(root);
    return pick.getPickedPoint();
}

TEST(BodyKitPick, ATriangleReportsTheModelFaceAndACurveItsCurve) {
    Init();
    State state;
    state.s->setSelectionFilterType(0x18);
    Mox_Body body(nullptr);
    body.SetID(500);
    body.AddMeshCom(meshfix::Box(5, {0, 0, 0}, 1.0f));
    auto* lineSet = new Mox_LineSet(nullptr);
    auto* line = new Mox_Line;
    line->SetID(601);
    line->SetStartPoint({3, -1, 0});
    line->SetEndPoint({3, 1, 0});
    lineSet->GetAllLines().push_back(line);
    body.AddLineSet(lineSet);
    Ref<SoKAF_BodyKit> kit(new SoKAF_BodyKit(state.s));
    ASSERT_EQ(kit->serializeFromMOX_Body(&body, false), 0);
    ASSERT_EQ(kit->getNumMesh(), 1);
    ASSERT_EQ(kit->getNumWireSet(), 1);
    EXPECT_EQ(kit->getNumPnt(), 0);
    EXPECT_EQ(kit->getMeshByIndex(0)->subID.getValue(), 0);
    EXPECT_EQ(kit->getWireSetByIndex(0)->wireType.getValue(), int(SoKAF_CurveKit::WIRE_TYPE_DRAWING));
    SbList<SoKAF_EntityKit*> children;
    EXPECT_EQ(kit->getAllEntChildren(children), 2);

    // The +z face is the box's fifth face (IDs run 500, 505, ...: a face, then its four edges).
    SoRayPickAction pick(SbViewportRegion(200, 200));
    const SoPickedPoint* point = PickAt(pick, kit.p, 0.2f, 0.3f);
    ASSERT_NE(point, nullptr);
    SoKAF_FaceSetKit* faceKit = FaceKits(kit->getMeshByIndex(0)).at(0);
    const SoKAF_EntityDetail* detail = KitDetail(point, faceKit);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getEntityType(), KAF_ENTITY_MESH_FACE);
    EXPECT_EQ(detail->getEntityID(), 520u);
    EXPECT_EQ(detail->getCoordIdxList().size(), 8u);
    ASSERT_NE(detail->getVertexProp(), nullptr);
    EXPECT_EQ(detail->getVertexProp()->vertex.getNum(), 6);

    SoRayPickAction linePick(SbViewportRegion(200, 200));
    point = PickAt(linePick, kit.p, 3.0f, 0.0f);
    ASSERT_NE(point, nullptr);
    detail = KitDetail(point, kit->getWireSetByIndex(0));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getEntityType(), KAF_ENTITY_CURVE);
    EXPECT_EQ(detail->getEntityID(), 601u);
    EXPECT_EQ(detail->getVertexProp()->vertex.getNum(), 2);

    // Without the face bit the face set's own detail stays.
    state.s->setSelectionFilterType(0x08);
    SoRayPickAction plain(SbViewportRegion(200, 200));
    point = PickAt(plain, kit.p, 0.2f, 0.3f);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(KitDetail(point, faceKit), nullptr);
}

TEST(EdgeSetKitPick, ALineReportsTheModelEdge) {
    Init();
    State state;
    state.s->setSelectionFilterType(0x08);
    auto mesh = meshfix::Mesh(8);
    auto* level = new MeshLODInfo;
    for (MOX_PNT32 p : {MOX_PNT32{0, 0, 0}, MOX_PNT32{4, 0, 0}, MOX_PNT32{0, 4, 0}, MOX_PNT32{4, 4, 0},
                        MOX_PNT32{8, 4, 0}}) {
        level->vertices.push_back(p);
        level->normals.push_back({0, 0, 1});
    }
    mesh->SetMeshLODInfo(0, level);
    mesh->AddMeshFace(meshfix::Face(81, {{0, 1, 2}}));
    mesh->AddMeshEdge(meshfix::Edge(82, {0, 1, 3}));
    mesh->AddMeshEdge(meshfix::Edge(83, {2, 4}));
    Ref<SoKAF_MeshKit> kit(new SoKAF_MeshKit(state.s));
    ASSERT_EQ(kit->serializeFromMOX_MeshCom(mesh.get(), false), 0);
    auto* edges = static_cast<SoKAF_EdgeSetKit*>(kit->getPart("edgeSet", FALSE));
    ASSERT_NE(edges, nullptr);
    ASSERT_EQ(edges->getDetailLength(), 2);
    EXPECT_EQ(edges->getEntDetail(1)->getIndex(), 4u);
    EXPECT_EQ(edges->getEntDetail(1)->getCount(), 2u);
    SoRayPickAction pick(SbViewportRegion(200, 200));
    const SoPickedPoint* point = PickAt(pick, kit.p, 6.0f, 4.0f);
    ASSERT_NE(point, nullptr);
    const SoKAF_EntityDetail* detail = KitDetail(point, edges);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getEntityID(), 83u);
    EXPECT_EQ(detail->getCoordIdxList(), (std::vector<int>{2, 4}));
    EXPECT_EQ(detail->getVertexProp()->vertex.getNum(), 2);
}

TEST(CurveKitBuild, PolylinesDetailsAndStyles) {
    Init();
    State state;
    Mox_PolyLine first;
    first.SetID(1);
    first.SetPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    first.SetCurveDispType(MoxCurveDispDashed);
    Mox_Line second;
    second.SetID(2);
    second.SetStartPoint({0, 0, 0});
    second.SetEndPoint({999999, 0, 0});
    Mox_Line tooLong;
    tooLong.SetID(3);
    tooLong.SetStartPoint({0, 0, 0});
    tooLong.SetEndPoint({1000000, 0, 0});
    tooLong.SetColor({0.5f, 0.5f, -1, 1});
    Ref<SoKAF_CurveKit> kit(new SoKAF_CurveKit(state.s));
    std::vector<Mox_CurveEntity*> curves = {&first, &second, &tooLong};
    ASSERT_EQ(kit->serializeFromMOX_Curve(curves, false), 0);
    const SoLineSet* lines = kit->getGeomsCurve();
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->numVertices.getNum(), 2);
    EXPECT_EQ(lines->numVertices[0], 3);
    EXPECT_EQ(lines->numVertices[1], 2);
    ASSERT_EQ(kit->getDetailLength(), 2);
    EXPECT_EQ(kit->getEntDetail(1)->getEntityID(), 2u);
    EXPECT_EQ(kit->getEntDetail(1)->getIndex(), 3u);
    EXPECT_NE(kit->getEntDetail(0)->getMoxEntity(), &first);  // the kit's own copy
    // Style from the last curve drawn: solid, no colour.
    ASSERT_NE(kit->getDrawStyle(), nullptr);
    EXPECT_EQ(kit->getDrawStyle()->linePattern.getValue(), 0xFFFF);
    SbColor colour;
    EXPECT_FALSE(kit->getBaseColor(colour));
    // Read back: two of the three owned curves.
    std::vector<Mox_CurveEntity*> back;
    EXPECT_EQ(kit->serializeFromMOX_Curve(back, true), -1);
    EXPECT_EQ(back.size(), 2u);

    Ref<SoKAF_CurveKit> hidden(new SoKAF_CurveKit(state.s));
    first.SetCurveDispStat(false);
    EXPECT_EQ(hidden->serializeFromMOX_Curve(&first, false), 0);
    EXPECT_FALSE(hidden->getVisibleFlg());
    EXPECT_EQ(hidden->getDrawStyle()->linePattern.getValue(), 0x0F0F);
}

TEST(PointMarkerKit, LastPointDecidesMarkerColourAndID) {
    Init();
    State state;
    std::vector<std::unique_ptr<Mox_SpacialPointEntity>> owned;
    std::vector<Mox_SpacialPointEntity*> points;
    const int types[] = {2, 5, 9};
    const MOX_RGBA32 colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        owned.push_back(std::make_unique<Mox_SpacialPointEntity>());
        owned.back()->SetID(90 + i);
        owned.back()->SetType(types[i]);
        owned.back()->SetColor(colours[i]);
        owned.back()->SetPntPosition({float(i), 1, 2});
        points.push_back(owned.back().get());
    }
    Ref<SoKAF_PntMarkerKit> kit(new SoKAF_PntMarkerKit(state.s));
    EXPECT_EQ(kit->serializeFromMOX_SpacialPnt({}, false), -1);
    ASSERT_EQ(kit->serializeFromMOX_SpacialPnt(points, false), 0);
    EXPECT_EQ(kit->getID(), 92u);
    SoMarkerSet* markers = kit->getMarkerSet();
    EXPECT_EQ(markers->markerIndex.getNum(), 1);
    EXPECT_EQ(markers->markerIndex[0], 0);
    EXPECT_EQ(static_cast<SoVertexProperty*>(markers->vertexProperty.getValue())->vertex.getNum(), 3);
    SbColor colour;
    ASSERT_TRUE(kit->getBaseColor(colour));
    EXPECT_EQ(colour, SbColor(0, 0, 1));
    SbVec3f pos;
    EXPECT_EQ(kit->getKAF_Info(false)->findAttribute("Pos", pos), 0);
    EXPECT_EQ(pos, SbVec3f(0, 1, 2));
    EXPECT_EQ(kit->getCoordinate(), nullptr);
}

// Parts the kits fill field by field are written as the texts they once were read from.
TEST(KitPartSettings, WriteAsTheTextsTheyStandFor) {
    Init();
    State state;
    Ref<SoKAF_PntMarkerKit> marker(new SoKAF_PntMarkerKit(state.s));
    Ref<SoKAF_MeshKit> mesh(new SoKAF_MeshKit(state.s));
    mesh->initData();
    struct Case {
        SoKAF_BaseKit* kit;
        const char* part;
        const char* text;
    };
    const Case cases[] = {{marker.p, "information.lightModel", "model BASE_COLOR"},
                          {marker.p, "information.baseColor", "rgb 1.0 .0 .0"},
                          {mesh.p, "polygonOffset", "factor 1.0 units 1.0 styles FILLED"}};
    auto written = [](SoNode* node) {
        SoOutput out;
        out.setBuffer(nullptr, 1, &std::realloc);
        SoWriteAction(&out).apply(node);
        void* buffer = nullptr;
        size_t size = 0;
        out.getBuffer(buffer, size);
        const std::string text(static_cast<const char*>(buffer), size);
        std::free(buffer);
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        SoNode* part = c.kit->getPart(c.part, FALSE);
        ASSERT_NE(part, nullptr);
        Ref<SoNode> reference(static_cast<SoNode*>(part->getTypeId().createInstance()));
        ASSERT_TRUE(reference->set(c.text));
        EXPECT_EQ(written(part), written(reference.p));
    }
}

TEST(BodyKitSearch, FindsBodiesMeshesFacesEdgesAndCurves) {
    Init();
    State state;
    Mox_Body body(nullptr);
    body.SetID(700);
    body.AddMeshCom(meshfix::Box(7, {0, 0, 0}, 1.0f));
    auto* lineSet = new Mox_LineSet(nullptr);
    auto* line = new Mox_Line;
    line->SetID(801);
    line->SetEndPoint({1, 0, 0});
    lineSet->GetAllLines().push_back(line);
    body.AddLineSet(lineSet);
    Ref<SoKAF_BodyKit> kit(new SoKAF_BodyKit(state.s));
    ASSERT_EQ(kit->serializeFromMOX_Body(&body, false), 0);
    struct Case {
        std::uint32_t id;
        type_global type;
        bool found;
        bool detail;
    };
    const Case cases[] = {
        {700, KAF_ENTITY_BODY, true, false},       {7, KAF_ENTITY_MESH, true, false},
        {705, KAF_ENTITY_MESH_FACE, true, true},   {706, KAF_ENTITY_MESH_EDGE, true, true},
        {801, KAF_ENTITY_CURVE, true, true},       {705, KAF_ENTITY_MESH_EDGE, false, false},
        {999, KAF_ENTITY_MESH_FACE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.type);
        SoKAF_SearchAction search;
        search.setFind(SoKAF_SearchAction::FIND_ENTITY);
        search.setEntityID(c.id, c.type);
        search.apply(kit.p);
        EXPECT_EQ(bool(search.isFound()), c.found);
        if (c.detail) {
            ASSERT_NE(search.getEntDetail(), nullptr);
            EXPECT_EQ(search.getEntDetail()->getEntityID(), c.id);
        }
    }
}

TEST(BodyKitEdit, RemovingAMeshByIDTakesItOutOfTheScene) {
    Init();
    State state;
    Mox_Body body(nullptr);
    body.AddMeshCom(meshfix::Box(1, {0, 0, 0}, 1.0f));
    body.AddMeshCom(meshfix::Box(2, {3, 0, 0}, 1.0f));
    Ref<SoKAF_BodyKit> kit(new SoKAF_BodyKit(state.s));
    ASSERT_EQ(kit->serializeFromMOX_Body(&body, false), 0);
    ASSERT_EQ(kit->getNumMesh(), 2);
    EXPECT_EQ(kit->getMeshByIndex(1)->subID.getValue(), 1);
    kit->removeMeshByID(42);
    EXPECT_EQ(kit->getNumMesh(), 2);
    EXPECT_EQ(body.GetMeshComNum(), 2u);
    kit->removeMeshByID(1);
    ASSERT_EQ(kit->getNumMesh(), 1);
    EXPECT_EQ(kit->getMeshByIndex(0)->getID(), 2u);
    // The model mesh goes through Mox_Body::DeleteMeshComByID, which needs the prototype's ID
    // registry; a body without a prototype keeps its mesh.
    SbList<SoKAF_EntityKit*> children;
    EXPECT_EQ(kit->getAllEntChildren(children), 1);
}

TEST(OlderKits, EllipseEdgeAndFaceKitsBuild) {
    Init();
    State state;
    // The ellipse kit draws the arc in its own plane coordinates: a quarter of radius 2.
    Mox_Ellipse arc;
    arc.SetCenterPoint({1, 1, 0});
    arc.SetRadius(2, 2);
    arc.SetParameter(0.0f, float(M_PI / 2));
    arc.SetNormal({0, 0, 1});
    Ref<SoKAF_EllipseKit> ellipse(new SoKAF_EllipseKit(state.s));
    EXPECT_EQ(ellipse->serializeFromMOX_Ellipse(nullptr, false), -1);
    ASSERT_EQ(ellipse->serializeFromMOX_Ellipse(&arc, false), 0);
    EXPECT_EQ(ellipse->fMajorRadius.getValue(), 2.0f);
    const SoVertexProperty* vp = ellipse->getVertexProp();
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->vertex.getNum(), 46);
    EXPECT_LT((vp->vertex[0] - SbVec3f(3, 1, 0)).length(), 1e-4f);
    EXPECT_LT((vp->vertex[45] - SbVec3f(1, 3, 0)).length(), 1e-4f);
    EXPECT_EQ(ellipse->getDetailLength(), 0);

    // The edge kit: analytic edges one line set each, the rest together.
    std::unique_ptr<Mox_Mesh_Edge> straight(meshfix::Edge(1, {0, 1, 2})), plain(meshfix::Edge(2, {3, 4})),
        other(meshfix::Edge(3, {5, 6}));
    straight->SetGeoAttr(new Mox_LineAttribute);
    Ref<SoKAF_EdgeKit> edges(new SoKAF_EdgeKit(state.s));
    EXPECT_EQ(edges->serializeFromMOX_MeshEdge({}, nullptr, false), -1);
    ASSERT_EQ(edges->serializeFromMOX_MeshEdge({plain.get(), straight.get(), other.get()}, nullptr, false),
              0);
    EXPECT_EQ(edges->edgeCount.getValue(), 3u);
    ASSERT_EQ(edges->meshEdgeList.getNum(), 2);
    auto* first = static_cast<SoIndexedLineSet*>(edges->meshEdgeList[0]);
    EXPECT_EQ(first->coordIndex.getNum(), 3);
    EXPECT_EQ(first->getUserData(), straight->GetGeoAttr());
    EXPECT_EQ(static_cast<SoIndexedLineSet*>(edges->meshEdgeList[1])->coordIndex.getNum(), 6);

    // The face kit at level 0: a face set per face, material indices by face colour.
    auto mesh = meshfix::Mesh(4);
    Mox_Mesh_Face* red = meshfix::Coloured(meshfix::Face(41, {{0, 1, 2, 1, 2, 3}}), {1, 0, 0, -1});
    Mox_Mesh_Face* blue = meshfix::Coloured(meshfix::Face(42, {{2, 3, 4}}), {0, 0, 1, 0.5f});
    mesh->AddMeshFace(red);
    mesh->AddMeshFace(blue);
    Ref<SoVertexProperty> shared(new SoVertexProperty);
    Ref<SoKAF_FaceKit> faces(new SoKAF_FaceKit(state.s));
    EXPECT_EQ(faces->serializeFromMOX_MeshFace({red}, nullptr, nullptr, true, false), -1);
    ASSERT_EQ(faces->serializeFromMOX_MeshFace({red, blue}, shared.p, nullptr, true, false), 0);
    EXPECT_EQ(faces->trianCount.getValue(), 3u);
    auto* list = static_cast<SoGroup*>(faces->getPart("meshFaceList", FALSE));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getNumChildren(), 2);
    auto* second = static_cast<SoBrepFaceSet*>(list->getChild(1));
    EXPECT_EQ(second->materialIndex.getNum(), 1);
    EXPECT_EQ(second->materialIndex[0], 2);  // after the default grey and red
    auto* material = static_cast<SoMaterial*>(faces->getPart("information.material", FALSE));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->diffuseColor.getNum(), 3);
    EXPECT_FLOAT_EQ(material->transparency[2], 0.5f);

    Ref<SoKAF_FaceKit> stl(new SoKAF_FaceKit(state.s));
    ASSERT_EQ(stl->serializeFromSTL_MeshFace({0, 1, 2, 2, 1, 3, 4}, shared.p, nullptr, false, false), 0);
    auto* stlList = static_cast<SoGroup*>(stl->getPart("meshFaceList", FALSE));
    EXPECT_EQ(static_cast<SoBrepFaceSet*>(stlList->getChild(0))->coordIndex.getNum(), 8);
}

// --- drawing ---

SoSeparator* OrthoRoot(SoNode* content) {
    auto* camera = new SoOrthographicCamera;
    camera->position.setValue(0, 0, 20);
    camera->height = 6.0f;
    camera->nearDistance = 1.0f;
    camera->farDistance = 100.0f;
    return rendertest::MakeViewRoot(content, camera);
}

TEST(BodyKitDrawing, EdgesShowInOutlineModeOnly) {
    Init();
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    State state;
    Mox_Body body(nullptr);
    body.SetID(1);
    Mox_Mesh_Com* box = meshfix::Box(2, {0, 0, 0}, 1.5f);
    box->SetColor({0.9f, 0.9f, 0.2f, -1});
    body.AddMeshCom(box);
    Ref<SoKAF_BodyKit> kit(new SoKAF_BodyKit(state.s));
    ASSERT_EQ(kit->serializeFromMOX_Body(&body, false), 0);
    Ref<SoSeparator> root(OrthoRoot(kit.p));
    rendertest::RenderSettings settings;
    settings.background = SbColor(1, 1, 1);
    struct Case {
        SoKAF_State::RenderModEnum mode;
        const char* image;
        bool edges;
    };
    const Case cases[] = {{SoKAF_State::RM_FILLED, "mesh-kit-filled", false},
                          {SoKAF_State::RM_FILLED_WITH_OUTLINE, "mesh-kit-outline", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        state.s->setRenderMod(c.mode);
        const QImage image = rendertest::Render(root.p, 200, 200, settings);
        ASSERT_FALSE(image.isNull());
        rendertest::SavePng(image, c.image);
        // The box's front face spans pixels 50..150; its border lies at 50 and 150.
        const int black = rendertest::CountColor(image, SbColor(0, 0, 0), 40, QRect(40, 40, 121, 121));
        EXPECT_EQ(black > 200, c.edges) << black << " black pixels";
        EXPECT_FALSE(rendertest::IsColor(image, 100, 100, SbColor(0, 0, 0), 40));  // face inside
        EXPECT_FALSE(rendertest::IsColor(image, 100, 100, SbColor(1, 1, 1), 10));  // not background
    }
}

TEST(BodyKitDrawing, ATransparentPartShowsThePartBehind) {
    Init();
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    State state;
    Mox_Body front(nullptr), back(nullptr);
    Mox_Mesh_Com* glass = meshfix::Box(3, {-0.5f, 0, 2}, 1.0f);
    glass->SetColor({1, 0, 0, 0.6f});  // fourth part: transparency
    front.AddMeshCom(glass);
    Mox_Mesh_Com* solid = meshfix::Box(4, {0.5f, 0, -2}, 1.0f);
    solid->SetColor({0, 0, 1, -1});
    back.AddMeshCom(solid);
    Ref<SoKAF_BodyKit> frontKit(new SoKAF_BodyKit(state.s)), backKit(new SoKAF_BodyKit(state.s));
    ASSERT_EQ(frontKit->serializeFromMOX_Body(&front, false), 0);
    ASSERT_EQ(backKit->serializeFromMOX_Body(&back, false), 0);
    auto* content = new SoSeparator;
    content->addChild(backKit.p);
    content->addChild(frontKit.p);
    Ref<SoSeparator> root(OrthoRoot(content));
    SoGLRenderAction action(SbViewportRegion(200, 200));
    action.setTransparencyType(SoGLRenderAction::SORTED_OBJECT_BLEND);
    rendertest::RenderSettings settings;
    settings.background = SbColor(0, 0, 0);
    settings.action = &action;
    const QImage image = rendertest::Render(root.p, 200, 200, settings);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "mesh-kit-transparency");
    // Pixels 83..117 (world x -0.5..0.5) lie where the red glass covers the blue box.
    const QRgb glassOnly = image.pixel(60, 100), overlap = image.pixel(100, 100),
               blueOnly = image.pixel(140, 100);
    // The glass alone is dark red over the black background; the box alone is blue.
    EXPECT_GT(qRed(glassOnly), qBlue(glassOnly) + 20);
    EXPECT_GT(qBlue(blueOnly), qRed(blueOnly) + 50);
    // Through the glass the blue box shows, tinted red.
    EXPECT_GT(qBlue(overlap), qBlue(glassOnly) + 40);
    EXPECT_GT(qRed(overlap), qRed(blueOnly) + 10);
    EXPECT_LT(qBlue(overlap), qBlue(blueOnly));
}

// --- program log ---

// A mesh of n vertices (the last at x of `far` when given), its faces, edges and a second level.
std::unique_ptr<Mox_Mesh_Com> LoggedMesh(int vertices, std::vector<Mox_Mesh_Face*> faces,
                                         std::vector<Mox_Mesh_Edge*> edges = {}, bool secondLevel = false,
                                         float badNormal = 0, float far = 0) {
    auto mesh = meshfix::Mesh(70);
    MeshLODInfo* level = meshfix::Level(vertices);
    if (badNormal != 0 && vertices > 1) level->normals[1] = MOX_DIR32{badNormal, 0, 0};
    if (far != 0) level->vertices.back().x = far;
    mesh->SetMeshLODInfo(0, level);
    if (secondLevel) mesh->SetMeshLODInfo(1, meshfix::Level(vertices));
    for (Mox_Mesh_Face* face : faces) mesh->AddMeshFace(face);
    for (Mox_Mesh_Edge* edge : edges) mesh->AddMeshEdge(edge);
    return mesh;
}

TEST(KitBuildLog, FaultsAndStepsOfTheBuildsAreLogged) {
    Init();
    State state;
    auto mesh = [&](std::unique_ptr<Mox_Mesh_Com> m, bool lod = false) {
        state.s->setUseLOD(lod);
        Ref<SoKAF_MeshKit> kit(new SoKAF_MeshKit(state.s));
        kit->serializeFromMOX_MeshCom(m.get(), false);
    };
    auto curves = [](const MOX_PNT32& end, const MOX_RGBA32& colour) {
        Mox_Line line;
        line.SetStartPoint({0, 0, 0});
        line.SetEndPoint(end);
        line.SetColor(colour);
        std::vector<Mox_CurveEntity*> list{&line};
        Ref<SoKAF_CurveKit> kit(new SoKAF_CurveKit(nullptr));
        kit->serializeFromMOX_Curve(list, false);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void()> build;
        std::vector<std::wstring> lines;
        int level = 2, mode = 1;
        std::vector<std::wstring> absent = {};
    };
    const Case cases[] = {
        {"built mesh",
         [&] {
             mesh(LoggedMesh(3, {meshfix::Face(71, {{0, 1, 2}})}));
         },
         {L"Msg:顶点数(3)",
          L"Msg:Mesh顶点法线信息(1) 1.000000, 1.000000, 0.000000, 0.000000, 0.000000, 1.000000",
          L"Msg:Mesh面数量(1)", L"Msg:Mesh(70)处理完毕 返回值 0"}},
        // Information lines above the threshold stay out; with output mode 0 all of them.
        {"level 1 only",
         [&] {
             mesh(LoggedMesh(3, {meshfix::Face(71, {{0, 1, 2}})}));
         },
         {L"Msg:顶点数(3)", L"Msg:Mesh面数量(1)"},
         1,
         1,
         {L"Msg:Mesh顶点法线信息"}},
        {"output off", [&] { mesh(LoggedMesh(3, {})); }, {L"Err:Mesh面数量为0"}, 2, 0, {L"Msg:顶点数"}},
        {"no faces", [&] { mesh(LoggedMesh(3, {})); }, {L"Err:Mesh面数量为0"}},
        {"one vertex", [&] { mesh(LoggedMesh(1, {})); }, {L"Err:无顶点数"}},
        {"bad normal",
         [&] {
             mesh(LoggedMesh(3, {meshfix::Face(71, {{0, 1, 2}})}, {}, false, 2));
         },
         {L"Err:Mesh法线信息异常(1) 2.000000, 0.000000, 0.000000"}},
        {"far vertex",
         [&] {
             mesh(LoggedMesh(3, {meshfix::Face(71, {{0, 1, 2}})}, {}, false, 0, 1e6f));
         },
         {L"Err:Mesh顶点信息可能异常(2) 1000000.000000, 0.000000, 0.000000"}},
        {"missing level",
         [&] {
             mesh(LoggedMesh(3, {meshfix::Face(71, {{0, 1, 2}})}, {}, true), true);
         },
         {L"Err:LOD数据不对应，当前等级无数据！"}},
        {"partial triangle",
         [&] {
             mesh(LoggedMesh(3, {meshfix::Face(71, {{0, 1, 2, 0}})}));
         },
         {L"Err:三角形索引不是3的倍数"}},
        // The edge line is written with output mode 2 whatever the log's own mode.
        {"bad edge",
         [&] {
             mesh(LoggedMesh(3, {meshfix::Face(71, {{0, 1, 2}})}, {meshfix::Edge(72, {})}));
         },
         {L"边界线数据错误"},
         2,
         0},
        {"long line",
         [&] {
             curves({1e6f, 0, 0}, {-1, -1, -1, -1});
         },
         {L"Err:Mox_Line 直线过长"}},
        {"curve colour",
         [&] {
             curves({1, 0, 0}, {255, 0, 0, -1});
         },
         {L"Err:Curve颜色值格式不正确"}},
        {"text place",
         [&] {
             Mox_Text text;
             text.SetText(L"A");
             text.SetInnerLoc({nan, 0, 0});
             text.SetCharWidthHeight(1, 1);
             Ref<SoKAF_TextKit> kit(new SoKAF_TextKit);
             kit->initData(&text);
         },
         {L"Err:PMI文字位置信息错误"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring text;
        {
            CapturedLog log(std::string("kit_build_") + std::to_string(&c - cases), c.level, c.mode);
            c.build();
            text = log.Text();
        }
        for (const std::wstring& line : c.lines)
            EXPECT_NE(text.find(line), std::wstring::npos) << std::string(line.begin(), line.end());
        for (const std::wstring& line : c.absent)
            EXPECT_EQ(text.find(line), std::wstring::npos) << std::string(line.begin(), line.end());
    }
}

}  // namespace
