// The pick detail of model entities, the level-of-detail group, and a ray pick on the face-set
// arrays turned into the model face.
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/details/SoFaceDetail.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include "Mox_GeometryAttribute.h"
#include "Mox_Line.h"
#include "SceneTestEnv.h"
#include "coinext/CoinExt.h"
#include "coinext/SoBrepFaceSet.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "geometry/KafMeshArrays.h"
#include "geometry/SoKAF_LOD.h"
#include "support/ModelMeshFixtures.h"

namespace {

void Init() {
    if (!SoDB::isInitialized()) SoDB::init();
    initCoinExtClass();
    initSceneStoreClass();
}

// Counts valueChanged calls.
class CountingDetail : public SoKAF_EntityDetail {
public:
    int changes = 0;

protected:
    void valueChanged(int) override { ++changes; }
};

Mox_LineAttribute* LineAttr(float x0, float x1) {
    auto* attr = new Mox_LineAttribute;
    attr->SetStartPoint({x0, 0, 0});
    attr->SetEndPoint({x1, 0, 0});
    return attr;
}

TEST(EntityDetail, RegisteredUnderItsClassName) {
    Init();
    const SoType t = SoType::fromName("SoKAF_EntityDetail");
    EXPECT_EQ(t, SoKAF_EntityDetail::getClassTypeId());
    EXPECT_EQ(t.getParent(), SoDetail::getClassTypeId());
    const SoType lod = SoType::fromName("KAF_LOD");
    EXPECT_EQ(lod, SoKAF_LOD::getClassTypeId());
    EXPECT_EQ(lod.getParent(), SoGroup::getClassTypeId());
    SoNode* made = static_cast<SoNode*>(lod.createInstance());
    made->ref();
    made->unref();
}

TEST(EntityDetail, EntityIsSetOnlyWhenGiven) {
    Init();
    CountingDetail d;
    EXPECT_EQ(d.getMoxEntity(), nullptr);
    EXPECT_EQ(d.getEntityID(), 0u);
    EXPECT_EQ(d.getEntityType(), 0u);
    EXPECT_EQ(d.getVertexProp(), nullptr);
    EXPECT_EQ(d.getGeoCurve(), nullptr);
    d.setMoxEntity(nullptr, KAF_ENTITY_MESH_FACE);
    EXPECT_EQ(d.changes, 0);
    EXPECT_EQ(d.getEntityType(), 0u);
    std::unique_ptr<Mox_Mesh_Face> face(meshfix::Face(77, {{0, 1, 2}}));
    d.setMoxEntity(face.get(), KAF_ENTITY_MESH_FACE);
    EXPECT_EQ(d.changes, 1);
    EXPECT_EQ(d.getEntityID(), 77u);
    EXPECT_EQ(d.getEntityType(), KAF_ENTITY_MESH_FACE);
    d.appendCoordIdx(4, 5, 6);
    d.appendCoordIdx(9);
    EXPECT_EQ(d.getCoordIdxList(), (std::vector<int>{4, 5, 6, -1, 9}));
}

TEST(EntityDetail, GeometryCurveOfFacesEdgesAndCurves) {
    Init();
    std::unique_ptr<Mox_Mesh_Face> bare(meshfix::Face(1, {{0, 1, 2}}));
    std::unique_ptr<Mox_Mesh_Face> plane(meshfix::Face(2, {{0, 1, 2}}));
    plane->SetGeoAttr(new Mox_PlaneFaceAttribute);
    std::unique_ptr<Mox_Mesh_Edge> straight(meshfix::Edge(3, {0, 1}));
    straight->SetGeoAttr(LineAttr(0, 4));
    Mox_Line model;
    model.SetID(9);
    model.SetStartPoint({1, 2, 3});
    model.SetEndPoint({4, 5, 6});

    SoKAF_EntityDetail d;
    d.setMoxEntity(bare.get(), KAF_ENTITY_MESH_FACE);
    EXPECT_EQ(d.getGeoAttrib(), nullptr);
    EXPECT_EQ(d.getGeoCurve(), nullptr);
    d.setMoxEntity(plane.get(), KAF_ENTITY_MESH_FACE);
    EXPECT_NE(d.getGeoAttrib(), nullptr);
    EXPECT_EQ(d.getGeoCurve(), nullptr);  // a plane gives no curve

    d.setMoxEntity(straight.get(), KAF_ENTITY_MESH_EDGE);
    Mox_CurveEntity* line = d.getGeoCurve();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetCurveType(), MoxCurveLine);
    EXPECT_EQ(static_cast<Mox_Line*>(line)->GetEndPoint().x, 4.0f);
    EXPECT_EQ(d.getGeoCurve(), line);  // cached

    // Setting an entity again drops the cache: the new curve follows the new attribute.
    straight->SetGeoAttr(LineAttr(0, 7));
    d.setMoxEntity(straight.get(), KAF_ENTITY_MESH_EDGE);
    ASSERT_NE(d.getGeoCurve(), nullptr);
    EXPECT_EQ(static_cast<Mox_Line*>(d.getGeoCurve())->GetEndPoint().x, 7.0f);

    // A copy has a cache of its own.
    std::unique_ptr<SoKAF_EntityDetail> copy(static_cast<SoKAF_EntityDetail*>(d.copy()));
    ASSERT_NE(copy->getGeoCurve(), nullptr);
    EXPECT_NE(copy->getGeoCurve(), d.getGeoCurve());

    // A model curve is copied, keeping its ID.
    d.setMoxEntity(&model, KAF_ENTITY_CURVE);
    EXPECT_EQ(d.getGeoAttrib(), nullptr);
    Mox_CurveEntity* copied = d.getGeoCurve();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &model);
    EXPECT_EQ(copied->GetID(), 9u);
    EXPECT_EQ(static_cast<Mox_Line*>(copied)->GetStartPoint().z, 3.0f);
}

// An edge stored without a curve: a straight line along its picked polyline when the polyline is
// straight, none for a bent or degenerate one or before the polyline is known.
TEST(EntityDetail, AnEdgeWithoutACurveIsStraightWhereItsPolylineIs) {
    Init();
    std::unique_ptr<Mox_Mesh_Edge> bare(meshfix::Edge(4, {0, 1, 2}));
    struct Case {
        const char* what;
        std::vector<SbVec3f> points;
        bool straight;
    } cases[] = {
        {"two points", {{0, 0, 0}, {80, 0, 0}}, true},
        {"three in a row", {{0, 0, 0}, {0, 40, 0}, {0, 80, 0}}, true},
        {"a middle point off by a hair", {{0, 0, 0}, {40, 0.001f, 0}, {80, 0, 0}}, true},
        {"a bent run (an arc)", {{10, 0, 0}, {7.07f, 7.07f, 0}, {0, 10, 0}}, false},
        {"a point past the end", {{0, 0, 0}, {90, 0, 0}, {80, 0, 0}}, false},
        {"one point", {{1, 2, 3}}, false},
        {"both ends on one spot", {{1, 2, 3}, {1, 2, 3}}, false},
    };
    for (const Case& c : cases) {
        SoKAF_EntityDetail d;
        d.setMoxEntity(bare.get(), KAF_ENTITY_MESH_EDGE);
        EXPECT_EQ(d.getGeoCurve(), nullptr) << c.what << ": no polyline yet";
        SoVertexProperty* vp = new SoVertexProperty;
        vp->ref();
        vp->vertex.setValues(0, int(c.points.size()), c.points.data());
        d.setVertexProp(vp);
        vp->unref();
        const Mox_CurveEntity* curve = d.getGeoCurve();
        ASSERT_EQ(curve != nullptr, c.straight) << c.what;
        if (!curve) continue;
        ASSERT_EQ(curve->GetCurveType(), MoxCurveLine) << c.what;
        const auto* line = static_cast<const Mox_Line*>(curve);
        EXPECT_EQ(SbVec3f(line->GetStartPoint().x, line->GetStartPoint().y, line->GetStartPoint().z),
                  c.points.front())
            << c.what;
        EXPECT_EQ(SbVec3f(line->GetEndPoint().x, line->GetEndPoint().y, line->GetEndPoint().z),
                  c.points.back())
            << c.what;
    }
    // A face is never taken for a line.
    std::unique_ptr<Mox_Mesh_Face> face(meshfix::Face(5, {{0, 1, 2}}));
    SoKAF_EntityDetail d;
    d.setMoxEntity(face.get(), KAF_ENTITY_MESH_FACE);
    SoVertexProperty* vp = new SoVertexProperty;
    vp->ref();
    const SbVec3f two[2] = {{0, 0, 0}, {1, 0, 0}};
    vp->vertex.setValues(0, 2, two);
    d.setVertexProp(vp);
    vp->unref();
    EXPECT_EQ(d.getGeoCurve(), nullptr);
}

TEST(EntityDetail, CopyAndAssignmentShareTheVertexProperty) {
    Init();
    SoVertexProperty* vp = new SoVertexProperty;
    vp->ref();
    std::unique_ptr<Mox_Mesh_Face> face(meshfix::Face(5, {{0, 1, 2}}));
    {
        SoKAF_EntityDetail d;
        d.setMoxEntity(face.get(), KAF_ENTITY_MESH_FACE);
        d.setIndex(3);
        d.setCount(4);
        d.setLODIdx(1);
        d.appendCoordIdx(1, 2, 3);
        d.setVertexProp(vp);
        EXPECT_EQ(vp->getRefCount(), 2);
        std::unique_ptr<SoKAF_EntityDetail> c(static_cast<SoKAF_EntityDetail*>(d.copy()));
        EXPECT_EQ(c->getTypeId(), SoKAF_EntityDetail::getClassTypeId());
        EXPECT_EQ(vp->getRefCount(), 3);
        EXPECT_EQ(c->getMoxEntity(), face.get());
        EXPECT_EQ(c->getEntityID(), 5u);
        EXPECT_EQ(c->getIndex(), 3u);
        EXPECT_EQ(c->getCount(), 4u);
        EXPECT_EQ(c->getLODIdx(), 1);
        EXPECT_EQ(c->getCoordIdxList(), d.getCoordIdxList());
        EXPECT_EQ(c->getVertexProp(), vp);
        SoKAF_EntityDetail other;
        other = *c;
        EXPECT_EQ(vp->getRefCount(), 4);
        other.setVertexProp(nullptr);
        EXPECT_EQ(vp->getRefCount(), 3);
    }
    EXPECT_EQ(vp->getRefCount(), 1);
    vp->unref();
}

// Counts the cubes a callback action reaches.
int CubesReached(SoNode* root) {
    int count = 0;
    SoCallbackAction cb;
    cb.addPreCallback(
        SoCube::getClassTypeId(),
        [](void* data, SoCallbackAction*, const SoNode*) {
            ++*static_cast<int*>(data);
            return SoCallbackAction::CONTINUE;
        },
        &count);
    cb.apply(root);
    return count;
}

SoSeparator* CubeAt(float x) {
    auto* sep = new SoSeparator;
    auto* move = new SoTranslation;
    move->translation.setValue(x, 0, 0);
    sep->addChild(move);
    sep->addChild(new SoCube);
    return sep;
}

TEST(LodGroup, TraversesTheStateLevelOnly) {
    Init();
    struct Case {
        const char* name;
        bool withState;
        int level;
        int children;
        int reached;
        bool pickHits;
    };
    const Case cases[] = {
        {"no state: child 0", false, 0, 2, 1, true},
        {"level 1 of two", true, 1, 2, 1, false},  // child 1 lies at x = 10
        {"level 1 of one: nothing", true, 1, 1, 0, false},
        {"level 0", true, 0, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoKAF_State* state = nullptr;
        if (c.withState) {
            state = new SoKAF_State;
            state->ref();
            state->setCurLODIndex(c.level);
        }
        auto* lod = new SoKAF_LOD(c.children, state);
        SoSeparator* root = new SoSeparator;
        root->ref();
        root->addChild(lod);
        for (int i = 0; i < c.children; ++i) lod->addChild(CubeAt(10.0f * static_cast<float>(i)));
        EXPECT_EQ(CubesReached(root), c.reached);

        SoRayPickAction pick(SbViewportRegion(100, 100));
        pick.setRay(SbVec3f(0, 0, 10), SbVec3f(0, 0, -1));
        pick.apply(root);
        EXPECT_EQ(pick.getPickedPoint() != nullptr, c.pickHits);

        // The bounding box still covers every child.
        SoGetBoundingBoxAction box(SbViewportRegion(100, 100));
        box.apply(root);
        EXPECT_FLOAT_EQ(box.getBoundingBox().getMax()[0], 10.0f * static_cast<float>(c.children - 1) + 1.0f);
        root->unref();
        if (state) state->unref();
    }
}

// Three separate triangles per face of 2 and 3 triangles: triangle k spans x in [2k, 2k+1].
MeshLODInfo* Strip(int triangles) {
    auto* level = new MeshLODInfo;
    for (int k = 0; k < triangles; ++k) {
        const float x = 2.0f * static_cast<float>(k);
        level->vertices.push_back({x, 0, 0});
        level->vertices.push_back({x + 1, 0, 0});
        level->vertices.push_back({x, 1, 0});
        for (int i = 0; i < 3; ++i) level->normals.push_back({0, 0, 1});
    }
    return level;
}

TEST(FaceSetPick, ARayOnATriangleReportsTheModelFace) {
    Init();
    std::unique_ptr<MeshLODInfo> level(Strip(5));
    std::unique_ptr<Mox_Mesh_Face> a(meshfix::Face(101, {{0, 1, 2, 3, 4, 5}}));
    std::unique_ptr<Mox_Mesh_Face> b(meshfix::Face(102, {{6, 7, 8, 9, 10, 11, 12, 13, 14}}));
    SoVertexProperty* vp = new SoVertexProperty;
    std::int32_t start, count;
    ASSERT_EQ(KafMeshArrays::FillLevel(vp, *level, start, count), KafMeshArrays::FILL_OK);
    KafMeshArrays::FaceSetArrays arrays;
    ASSERT_EQ(KafMeshArrays::BuildFaceSet({a.get(), b.get()}, 1, {start}, {count}, arrays), 0);

    SoSeparator* root = new SoSeparator;
    root->ref();
    root->addChild(vp);
    auto* faces = new SoBrepFaceSet;
    const auto& idx = arrays.levels[0].coordIndex;
    faces->coordIndex.setValues(0, static_cast<int>(idx.size()), idx.data());
    root->addChild(faces);

    struct Case {
        float x;
        std::uint32_t face;
        int triangle;
    };
    const Case cases[] = {{0.25f, 101, 0}, {2.25f, 101, 1}, {6.25f, 102, 3}, {8.25f, 102, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SoRayPickAction pick(SbViewportRegion(100, 100));
        pick.setRay(SbVec3f(c.x, 0.25f, 5), SbVec3f(0, 0, -1));
        pick.apply(root);
        const SoPickedPoint* pp = pick.getPickedPoint();
        ASSERT_NE(pp, nullptr);
        const SoFaceDetail* fd = dynamic_cast<const SoFaceDetail*>(pp->getDetail());
        ASSERT_NE(fd, nullptr);
        EXPECT_EQ(fd->getFaceIndex(), c.triangle);
        const SoKAF_EntityDetail* detail =
            KafMeshArrays::FindFaceDetail(arrays.details, 0, static_cast<unsigned>(fd->getFaceIndex()));
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->getEntityID(), c.face);
        std::unique_ptr<SoKAF_EntityDetail> picked(KafMeshArrays::CopyWithIndexedGeometry(
            *detail, idx.data(), idx.size(), 4u * detail->getIndex(), 4u * detail->getCount(), vp));
        EXPECT_EQ(picked->getCoordIdxList().size(), 4u * detail->getCount());
        EXPECT_EQ(picked->getVertexProp()->vertex.getNum(), static_cast<int>(3 * detail->getCount()));
        EXPECT_EQ(picked->getVertexProp()->normal.getNum(), static_cast<int>(3 * detail->getCount()));
    }
    root->unref();
}

}  // namespace
