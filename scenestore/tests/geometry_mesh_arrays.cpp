// The arrays of the mesh kits: shared vertex property per level, colour groups, face and edge
// indices with their details, and the picked geometry copied out of them.
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include "Mox_Ellipse.h"
#include "SceneTestEnv.h"
#include "doc/SceneStoreInit.h"
#include "geometry/KafMeshArrays.h"
#include "support/CapturedLog.h"
#include "support/ModelMeshFixtures.h"
#include "support/mesh_fixtures.h"

using namespace KafMeshArrays;

namespace {

void Init() {
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
}

struct VpHolder {
    SoVertexProperty* vp = new SoVertexProperty;
    VpHolder() { vp->ref(); }
    ~VpHolder() { vp->unref(); }
};

TEST(MeshLevelFill, AppendsLevelsOneAfterTheOther) {
    Init();
    VpHolder h;
    std::unique_ptr<MeshLODInfo> l0(meshfix::Level(4)), l1(meshfix::Level(3, 5.0f));
    std::int32_t s0 = -1, c0 = -1, s1 = -1, c1 = -1;
    ASSERT_EQ(FillLevel(h.vp, *l0, s0, c0), FILL_OK);
    ASSERT_EQ(FillLevel(h.vp, *l1, s1, c1), FILL_OK);
    EXPECT_EQ(s0, 0);
    EXPECT_EQ(c0, 4);
    EXPECT_EQ(s1, 4);
    EXPECT_EQ(c1, 3);
    ASSERT_EQ(h.vp->vertex.getNum(), 7);
    ASSERT_EQ(h.vp->normal.getNum(), 7);
    EXPECT_EQ(h.vp->vertex[3], SbVec3f(3, 1, 0));
    EXPECT_EQ(h.vp->vertex[4], SbVec3f(0, 0, 5));
    EXPECT_EQ(h.vp->normal[6], SbVec3f(0, 0, 1));
    EXPECT_EQ(h.vp->normalBinding.getValue(), SoVertexProperty::PER_VERTEX_INDEXED);
    EXPECT_TRUE(h.vp->isNotifyEnabled());
}

TEST(MeshLevelFill, BadLevels) {
    Init();
    struct Case {
        const char* name;
        void (*edit)(MeshLODInfo&);
        int status;
        int vertices;
        int normals;
        SbVec3f normal1;
    };
    const Case cases[] = {
        {"first normal -1,-1,-1 drops every normal",
         [](MeshLODInfo& l) {
             l.normals[0] = {-1, -1, -1};
         },
         FILL_OK, 4, 0, SbVec3f()},
        {"normal out of range becomes 0,0,-1",
         [](MeshLODInfo& l) {
             l.normals[1] = {0, 1.5f, 0};
         },
         FILL_OK, 4, 4, SbVec3f(0, 0, -1)},
        {"no normals at all", [](MeshLODInfo& l) { l.normals.clear(); }, FILL_OK, 4, 0, SbVec3f()},
        {"position beyond 900000 fails", [](MeshLODInfo& l) { l.vertices[2].y = -900001.0f; }, FILL_FAILED, 4,
         4, SbVec3f(0, 0, 1)},
        {"a single vertex fails", [](MeshLODInfo& l) { l.vertices.resize(1); }, FILL_FAILED, 0, 0, SbVec3f()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VpHolder h;
        std::unique_ptr<MeshLODInfo> level(meshfix::Level(4));
        c.edit(*level);
        std::int32_t s = -1, n = -1;
        EXPECT_EQ(FillLevel(h.vp, *level, s, n), c.status);
        EXPECT_EQ(h.vp->vertex.getNum(), c.vertices);
        EXPECT_EQ(h.vp->normal.getNum(), c.normals);
        if (c.normals > 1) {
            EXPECT_EQ(h.vp->normal[1], c.normal1);
        }
        EXPECT_TRUE(h.vp->isNotifyEnabled());
    }
}

// A large level is copied in parts on several threads: every vertex and normal lands at its
// place after what the property held, an odd normal far in is still replaced, and a vertex out
// of range there still fails the level.
TEST(MeshLevelFill, LargeLevelsInParts) {
    Init();
    constexpr int kVertices = 200003;
    struct Case {
        const char* name;
        int oddNormal;  // -1: none
        int badVertex;
        int status;
    };
    const Case cases[] = {
        {"all in range", -1, -1, FILL_OK},
        {"an odd normal far in", 170001, -1, FILL_OK},
        {"a vertex out of range far in", 99000, 150000, FILL_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VpHolder h;
        std::unique_ptr<MeshLODInfo> held(meshfix::Level(2)), level(meshfix::Level(kVertices, 2.0f));
        for (int i = 0; i < kVertices; ++i)
            level->normals[std::size_t(i)] = {0.0f, float(i % 7) / 7.0f, 1.0f};
        if (c.oddNormal >= 0) level->normals[std::size_t(c.oddNormal)] = {0.0f, 2.0f, 0.0f};
        if (c.badVertex >= 0) level->vertices[std::size_t(c.badVertex)].x = 1e7f;
        std::int32_t s = -1, n = -1;
        ASSERT_EQ(FillLevel(h.vp, *held, s, n), FILL_OK);
        EXPECT_EQ(FillLevel(h.vp, *level, s, n), c.status);
        EXPECT_EQ(s, 2);
        ASSERT_EQ(h.vp->vertex.getNum(), 2 + kVertices);
        ASSERT_EQ(h.vp->normal.getNum(), 2 + kVertices);
        const int checked = c.badVertex >= 0 ? c.badVertex : kVertices;
        int wrong = 0;
        for (int i = 0; i < checked; ++i) {
            const SbVec3f normal = i == c.oddNormal ? SbVec3f(0, 0, -1) : SbVec3f(0, float(i % 7) / 7.0f, 1);
            if (h.vp->vertex[2 + i] != SbVec3f(float(i), float(i % 2), 2.0f) || h.vp->normal[2 + i] != normal)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(h.vp->vertex[1], SbVec3f(1, 1, 0));
    }
}

TEST(MeshColourGroups, KeysAndMembersInFaceOrder) {
    Init();
    auto mesh = meshfix::Mesh(1);
    Mox_Mesh_Face* plain = meshfix::Face(10, {{0, 1, 2}});
    Mox_Mesh_Face* white = meshfix::Coloured(meshfix::Face(11, {{0, 1, 2}}), {1, 1, 1, 1});
    Mox_Mesh_Face* red = meshfix::Coloured(meshfix::Face(12, {{0, 1, 2}}), {1, 0, 0, -1});
    Mox_Mesh_Face* outOfRange = meshfix::Coloured(meshfix::Face(13, {{0, 1, 2}}), {2, 0, 0, -1});
    Mox_Mesh_Face* blue = meshfix::Coloured(meshfix::Face(14, {{0, 1, 2}}), {0, 0, 1, 1});
    Mox_Mesh_Face* white2 = meshfix::Face(15, {{0, 1, 2}});
    for (Mox_Mesh_Face* f : {plain, white, red, outOfRange, blue, white2}) mesh->AddMeshFace(f);

    const auto groups = GroupFacesByColour(*mesh);
    const std::vector<std::pair<std::uint32_t, std::vector<Mox_Mesh_Face*>>> expected = {
        {0x0000FFFFu, {blue}},
        {0xFF000000u, {red}},
        {0xFFFFFF00u, {outOfRange}},  // white kept, but transparent 0: a group of its own
        {kOpaqueWhiteKey, {plain, white, white2}},
    };
    ASSERT_EQ(groups.size(), expected.size());
    auto it = groups.begin();
    for (const auto& e : expected) {
        EXPECT_EQ(it->first, e.first);
        EXPECT_EQ(it->second, e.second);
        ++it;
    }
}

struct DetailWant {
    std::uint32_t id;
    int lod;
    unsigned start, count;
};

void ExpectDetails(const DetailList& got, const std::vector<DetailWant>& want, type_global type) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i]->getEntityID(), want[i].id);
        EXPECT_EQ(got[i]->getEntityType(), type);
        EXPECT_EQ(got[i]->getLODIdx(), want[i].lod);
        EXPECT_EQ(got[i]->getIndex(), want[i].start);
        EXPECT_EQ(got[i]->getCount(), want[i].count);
    }
}

TEST(FaceSetArrays, OneLevelTwoFaces) {
    Init();
    auto mesh = meshfix::Mesh(1);
    Mox_Mesh_Face* a = meshfix::Face(21, {{0, 1, 2, 2, 1, 3}});
    Mox_Mesh_Face* b = meshfix::Face(22, {{3, 4, 5, 5, 4, 6, 6, 4, 7}});
    mesh->AddMeshFace(a);
    mesh->AddMeshFace(b);
    FaceSetArrays out;
    ASSERT_EQ(BuildFaceSet({a, b}, 1, {0}, {8}, out), 0);
    ASSERT_EQ(out.levels.size(), 1u);
    EXPECT_EQ(out.levels[0].triangles, 5u);
    const std::vector<std::int32_t> want = {0, 1, 2, -1, 2, 1, 3, -1, 3, 4, 5, -1, 5, 4, 6, -1, 6, 4, 7, -1};
    EXPECT_EQ(out.levels[0].coordIndex, want);
    ExpectDetails(out.details, {{21, 0, 0, 2}, {22, 0, 2, 3}}, KAF_ENTITY_MESH_FACE);
    EXPECT_EQ(out.details[1]->getMoxEntity(), b);
    EXPECT_EQ(FindFaceDetail(out.details, 0, 1), out.details[0].get());
    EXPECT_EQ(FindFaceDetail(out.details, 0, 2), out.details[1].get());
    EXPECT_EQ(FindFaceDetail(out.details, 0, 5), nullptr);
    EXPECT_EQ(FindFaceDetail(out.details, 1, 0), nullptr);
}

TEST(FaceSetArrays, TwoLevelsOffsetIntoTheSharedVertices) {
    Init();
    auto mesh = meshfix::Mesh(1);
    Mox_Mesh_Face* a = meshfix::Face(31, {{0, 1, 2}, {0, 1, 2, 1, 2, 3}});
    Mox_Mesh_Face* b = meshfix::Face(32, {{2, 3, 4}, {}});  // level 1 missing
    Mox_Mesh_Face* c = meshfix::Face(33, {{3, 4, 5}, {1, 2, 3}});
    for (auto* f : {a, b, c}) mesh->AddMeshFace(f);
    FaceSetArrays out;
    ASSERT_EQ(BuildFaceSet({a, b, c}, 2, {0, 6}, {6, 4}, out), 0);
    ASSERT_EQ(out.levels.size(), 2u);
    EXPECT_EQ(out.levels[0].triangles, 3u);
    EXPECT_EQ(out.levels[1].triangles, 3u);
    EXPECT_EQ(out.levels[1].coordIndex, (std::vector<std::int32_t>{6, 7, 8, -1, 7, 8, 9, -1, 7, 8, 9, -1}));
    EXPECT_EQ(out.missingLevels, 1);
    ExpectDetails(out.details, {{31, 0, 0, 1}, {31, 1, 0, 2}, {32, 0, 1, 1}, {33, 0, 2, 1}, {33, 1, 2, 1}},
                  KAF_ENTITY_MESH_FACE);
    // Level 0 picks see only the level-0 details.
    EXPECT_EQ(FindFaceDetail(out.details, 0, 2)->getEntityID(), 33u);
    EXPECT_EQ(FindFaceDetail(out.details, 1, 1)->getEntityID(), 31u);
}

TEST(FaceSetArrays, RefusesBrokenFacesAndKeepsTheRest) {
    Init();
    auto mesh = meshfix::Mesh(1);
    Mox_Mesh_Face* ok = meshfix::Face(41, {{0, 1, 2}});
    Mox_Mesh_Face* partial = meshfix::Face(42, {{0, 1, 2, 3}, {0, 1, 2}});  // not whole triangles
    Mox_Mesh_Face* beyond = meshfix::Face(43, {{0, 1, 6}});                 // vertex 6 of 6
    Mox_Mesh_Face* last = meshfix::Face(44, {{3, 4, 5}});
    for (auto* f : {ok, partial, beyond, last}) mesh->AddMeshFace(f);
    FaceSetArrays out;
    ASSERT_EQ(BuildFaceSet({ok, partial, beyond, last}, 2, {0, 6}, {6, 3}, out), 0);
    EXPECT_EQ(out.refusedFaces, 1);
    EXPECT_EQ(out.outOfRangeLevels, 1);
    EXPECT_EQ(out.missingLevels, 3);  // ok, beyond and last have no level 1
    EXPECT_EQ(out.levels[0].coordIndex, (std::vector<std::int32_t>{0, 1, 2, -1, 3, 4, 5, -1}));
    EXPECT_TRUE(out.levels[1].coordIndex.empty());
    ExpectDetails(out.details, {{41, 0, 0, 1}, {44, 0, 1, 1}}, KAF_ENTITY_MESH_FACE);
    FaceSetArrays none;
    EXPECT_EQ(BuildFaceSet({}, 1, {0}, {6}, none), -1);
}

// The fault lines a build logs: missing levels, then faces of partial triangles.
template <class Build>
std::pair<int, int> LoggedFaults(Build build) {
    std::wstring text;
    {
        CapturedLog log("face_set_faults");
        build();
        text = log.Text();
    }
    const auto count = [&](const std::wstring& line) {
        int n = 0;
        for (std::size_t at = text.find(line); at != std::wstring::npos; at = text.find(line, at + 1)) ++n;
        return n;
    };
    return {count(L"Err:LOD数据不对应，当前等级无数据！"), count(L"Err:三角形索引不是3的倍数")};
}

// The level-0 corners drawn before the face-set kits exist are the kits' level 0, the same
// faces left out, and the faults of every level logged as the kits' build logs them.
TEST(FaceSetArrays, LevelZeroCornersAreTheFaceSetsLevelZero) {
    Init();
    auto mesh = meshfix::Mesh(1);
    Mox_Mesh_Face* ok = meshfix::Face(61, {{0, 1, 2}, {0, 1, 2}});
    Mox_Mesh_Face* partial = meshfix::Face(62, {{0, 1, 2, 3}, {0, 1, 2}});
    Mox_Mesh_Face* beyond = meshfix::Face(63, {{0, 1, 6}, {0, 1, 2}});
    Mox_Mesh_Face* noLevel0 = meshfix::Face(64, {{}, {0, 1, 2}});
    Mox_Mesh_Face* partialLater = meshfix::Face(65, {{3, 4, 5, 5, 4, 0}, {0, 1}});
    for (auto* f : {ok, partial, beyond, noLevel0, partialLater}) mesh->AddMeshFace(f);
    const std::vector<Mox_Mesh_Face*> faces{ok, partial, nullptr, beyond, noLevel0, partialLater};
    struct Case {
        int levels;
        std::vector<std::int32_t> starts, counts;
    };
    const Case cases[] = {{1, {0}, {6}}, {2, {0, 6}, {6, 3}}, {2, {4, 0}, {6, 4}}, {1, {}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels * 100 + (c.starts.empty() ? -1 : c.starts[0]));
        FaceSetArrays built;
        BuildFaceSet(faces, c.levels, c.starts, c.counts, built);
        std::vector<std::int32_t> want;
        if (!built.levels.empty())
            for (std::int32_t i : built.levels[0].coordIndex)
                if (i >= 0) want.push_back(i);
        CornerList corners{7};  // replaced, not appended to
        const std::pair<int, int> logged = LoggedFaults([&] {
            EXPECT_EQ(LevelZeroCorners(faces, c.levels, c.starts, c.counts, corners), want.size() / 3);
        });
        EXPECT_EQ(std::vector<std::int32_t>(corners.begin(), corners.end()), want);
        const std::pair<int, int> rebuilt = LoggedFaults([&] {
            FaceSetArrays again;
            BuildFaceSet(faces, c.levels, c.starts, c.counts, again);
        });
        EXPECT_EQ(logged, rebuilt);
        EXPECT_EQ(logged, std::make_pair(built.missingLevels, built.refusedFaces));
        const std::pair<int, int> quiet = LoggedFaults([&] {
            FaceSetArrays none;
            BuildFaceSet(faces, c.levels, c.starts, c.counts, none, false);
        });
        EXPECT_EQ(quiet, std::make_pair(0, 0));
    }
}

TEST(EdgeSetArrays, PolylinesWithSeparatorsAndDetails) {
    Init();
    auto mesh = meshfix::Mesh(1);
    Mox_Mesh_Edge* e1 = meshfix::Edge(51, {0, 1, 2});
    Mox_Mesh_Edge* e2 = meshfix::Edge(52, {3, 4});
    mesh->AddMeshEdge(e1);
    mesh->AddMeshEdge(e2);
    EdgeSetArrays out;
    ASSERT_EQ(BuildEdgeSet(MeshEdges(*mesh), 5, out), 0);
    EXPECT_EQ(out.coordIndex, (std::vector<std::int32_t>{0, 1, 2, -1, 3, 4, -1}));
    ExpectDetails(out.details, {{51, 0, 0, 3}, {52, 0, 4, 2}}, KAF_ENTITY_MESH_EDGE);
}

TEST(EdgeSetArrays, StopsAtTheFirstBadEdge) {
    Init();
    struct Case {
        const char* name;
        std::vector<std::uint32_t> third;  // empty: no levels
        bool null;
        int status;
        std::size_t details;
    };
    const Case cases[] = {
        {"third edge without levels", {}, false, -2, 2},
        {"third edge indexes past the vertices", {4, 5}, false, -2, 2},
        {"null edge", {}, true, -2, 2},
        {"all good", {4, 1}, false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Mox_Mesh_Edge> e1(meshfix::Edge(1, {0, 1})), e2(meshfix::Edge(2, {1, 2})),
            e3(meshfix::Edge(3, c.third)), e4(meshfix::Edge(4, {2, 3}));
        EdgeSetArrays out;
        EXPECT_EQ(BuildEdgeSet({e1.get(), e2.get(), c.null ? nullptr : e3.get(), e4.get()}, 5, out),
                  c.status);
        EXPECT_EQ(out.details.size(), c.details + (c.status == 0 ? 1 : 0));
        EXPECT_EQ(out.coordIndex.size(), 3 * (c.details + (c.status == 0 ? 1 : 0)));
    }
    EdgeSetArrays none;
    EXPECT_EQ(BuildEdgeSet({}, 5, none), -1);
}

TEST(PickedGeometry, CopiesOnlyWhatTheListsHold) {
    Init();
    VpHolder src;
    std::unique_ptr<MeshLODInfo> level(meshfix::Level(5));
    std::int32_t s, n;
    ASSERT_EQ(FillLevel(src.vp, *level, s, n), FILL_OK);
    SoKAF_EntityDetail detail;
    auto face = std::unique_ptr<Mox_Mesh_Face>(meshfix::Face(7, {{0, 1, 2}}));
    detail.setMoxEntity(face.get(), KAF_ENTITY_MESH_FACE);
    const std::vector<std::int32_t> idx = {0, 1, 2, -1, 2, 3, 4, -1, 4, 9, 1};
    struct Case {
        const char* name;
        std::size_t begin, length;
        std::vector<std::int32_t> coords;
        int vertices;
    };
    const Case cases[] = {
        {"second triangle", 4, 4, {2, 3, 4, -1}, 3},
        {"range past the list end", 8, 8, {4, 9, 1}, 2},  // vertex 9 is not in the mesh
        {"range beyond the list", 20, 4, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SoKAF_EntityDetail> copy(
            CopyWithIndexedGeometry(detail, idx.data(), idx.size(), c.begin, c.length, src.vp));
        EXPECT_EQ(copy->getEntityID(), 7u);
        EXPECT_EQ(copy->getCoordIdxList(), c.coords);
        ASSERT_NE(copy->getVertexProp(), nullptr);
        EXPECT_EQ(copy->getVertexProp()->vertex.getNum(), c.vertices);
        EXPECT_EQ(copy->getVertexProp()->normal.getNum(), c.vertices);
    }
    // A curve run clamped to the vertices there are.
    detail.setIndex(3);
    detail.setCount(10);
    std::unique_ptr<SoKAF_EntityDetail> run(CopyWithVertexRun(detail, src.vp));
    ASSERT_EQ(run->getVertexProp()->vertex.getNum(), 2);
    EXPECT_EQ(run->getVertexProp()->vertex[0], SbVec3f(3, 1, 0));
}

// Flat facets from one normal per vertex: every triangle ends on a vertex of its own, the
// winding kept, copies only where a triangle finds all three corners taken.
TEST(FlatCorners, EveryTriangleEndsOnItsOwnVertex) {
    const fixtures::Mesh box = fixtures::Box({0, 0, 0}, {1, 2, 3});
    const fixtures::Mesh sphere = fixtures::Sphere(1.0, 6, 8);
    const fixtures::Mesh fine = fixtures::Sphere(1.0, 300, 400);  // runs of triangles on several cores
    struct Case {
        const char* name;
        std::vector<std::int32_t> indices;
        std::size_t vertices;
        std::vector<std::int32_t> corners;  // checked when given
        std::vector<std::int32_t> copies;
    };
    const Case cases[] = {
        {"one triangle", {0, 1, 2}, 3, {0, 1, 2}, {}},
        // The same corners four times: rotated twice, then a copy of the last corner.
        {"one triangle four times",
         {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2},
         3,
         {0, 1, 2, 1, 2, 0, 2, 0, 1, 0, 1, 3},
         {2}},
        {"an unused vertex", {0, 1, 2, 2, 1, 3}, 5, {0, 1, 2, 2, 1, 3}, {}},
        {"box", box.Indices(), box.vertices.size(), {}, {}},
        {"sphere", sphere.Indices(), sphere.vertices.size(), {}, {}},
        {"fine sphere", fine.Indices(), fine.vertices.size(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlatCorners flat;
        BuildFlatCorners(c.indices.data(), c.indices.size() / 3, c.vertices, flat);
        if (!c.corners.empty()) {
            EXPECT_EQ(std::vector<std::int32_t>(flat.corners.begin(), flat.corners.end()), c.corners);
            EXPECT_EQ(flat.copies, c.copies);
        }
        const std::size_t triangles = c.indices.size() / 3, total = c.vertices + flat.copies.size();
        ASSERT_EQ(flat.corners.size(), c.indices.size());
        ASSERT_EQ(flat.owner.size(), total);
        // At least one vertex a triangle: no fewer copies than that takes, and not many more.
        EXPECT_GE(total, triangles);
        EXPECT_LE(total, triangles + triangles / 50 + 3);
        auto welded = [&](std::int32_t k) {
            return std::size_t(k) < c.vertices ? k : flat.copies[std::size_t(k) - c.vertices];
        };
        std::vector<int> lastOf(total, 0);
        std::vector<bool> used(total, false);
        for (std::int32_t k : flat.corners) used[std::size_t(k)] = true;
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::int32_t* in = &c.indices[3 * t];
            const std::int32_t* out = &flat.corners[3 * t];
            for (int k = 0; k < 3; ++k) ASSERT_LT(std::size_t(out[k]), total);
            // A rotation of the triangle's corners.
            bool rotated = false;
            for (int r = 0; r < 3; ++r)
                rotated = rotated || (welded(out[0]) == in[r] && welded(out[1]) == in[(r + 1) % 3] &&
                                      welded(out[2]) == in[(r + 2) % 3]);
            ASSERT_TRUE(rotated) << "triangle " << t;
            ++lastOf[std::size_t(out[2])];
            ASSERT_EQ(flat.owner[std::size_t(out[2])], std::int32_t(t));
        }
        for (std::size_t v = 0; v < total; ++v) {
            ASSERT_LE(lastOf[v], 1) << "vertex " << v;
            // Every used vertex names a triangle it belongs to; unused ones none.
            const std::int32_t t = flat.owner[v];
            if (!used[v]) {
                ASSERT_EQ(t, -1) << "vertex " << v;
                continue;
            }
            ASSERT_GE(t, 0);
            const std::int32_t* o = &flat.corners[3 * std::size_t(t)];
            ASSERT_TRUE(std::size_t(o[0]) == v || std::size_t(o[1]) == v || std::size_t(o[2]) == v);
        }
    }
}

TEST(SpatialPointMarkers, IndexByPointType) {
    const int want[][2] = {{1, 61}, {2, 62}, {3, 71},  {4, 81},  {5, 51},  {6, 52}, {7, 67},
                           {8, 21}, {9, 0},  {10, 82}, {11, 83}, {12, 61}, {0, 61}, {-3, 61}};
    for (const auto& w : want) EXPECT_EQ(MarkerIndexOfPointType(w[0]), w[1]) << "type " << w[0];
}

TEST(CurvePolylines, FirstReplacesTheDefaultEntry) {
    Init();
    VpHolder h;
    SoMFInt32 numVertices;
    numVertices.setValue(-1);
    EXPECT_EQ(AppendPolyline(h.vp, numVertices, {SbVec3f(0, 0, 0), SbVec3f(1, 0, 0), SbVec3f(1, 1, 0)}), 0);
    EXPECT_EQ(AppendPolyline(h.vp, numVertices, {SbVec3f(5, 0, 0), SbVec3f(6, 0, 0)}), 3);
    ASSERT_EQ(numVertices.getNum(), 2);
    EXPECT_EQ(numVertices[0], 3);
    EXPECT_EQ(numVertices[1], 2);
    EXPECT_EQ(h.vp->vertex.getNum(), 5);
    EXPECT_EQ(h.vp->vertex[3], SbVec3f(5, 0, 0));
}

}  // namespace

namespace {

TEST(CurveArcs, TessellatedInTheirOwnPlane) {
    Init();
    struct Case {
        const char* name;
        MOX_PNT32 start, end;
        MOX_DIR32 normal;
        std::size_t points;
    };
    // Quarter and half circles of radius 5 around (1, 2, 3) in the plane z = 3.
    const Case cases[] = {
        {"quarter, counter-clockwise", {6, 2, 3}, {1, 7, 3}, {0, 0, 1}, 46},
        {"half, clockwise", {6, 2, 3}, {-4, 2, 3}, {0, 0, -1}, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mox_Ellipse arc;
        arc.SetCenterPoint({1, 2, 3});
        arc.SetRadius(5, 5);
        arc.SetCoordiantePnt(c.start, c.end);
        arc.SetNormal(c.normal);
        arc.SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        std::vector<SbVec3f> points;
        ASSERT_TRUE(TessellateArc(&arc, points));
        ASSERT_EQ(points.size(), c.points);
        EXPECT_LT((points.front() - SbVec3f(c.start.x, c.start.y, c.start.z)).length(), 1e-3f);
        EXPECT_LT((points.back() - SbVec3f(c.end.x, c.end.y, c.end.z)).length(), 1e-3f);
        for (const SbVec3f& p : points) {
            EXPECT_NEAR((p - SbVec3f(1, 2, 3)).length(), 5.0f, 1e-3f);
            EXPECT_NEAR(p[2], 3.0f, 1e-4f);
        }
        // The sense follows the normal: the second point turns toward +y or -y.
        EXPECT_GT(points[1][1] * c.normal.z, 2.0f * c.normal.z);
    }
}

}  // namespace
