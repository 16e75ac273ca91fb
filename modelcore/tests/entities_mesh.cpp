#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Mox_DocumentManager.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_PMI.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "Mox_UserData.h"
#include "entities_support.h"

using namespace enttest;
using kaftest::PutU32;
using kaftest::Record;

namespace {

MeshLODInfo* Level(std::uint32_t vertices, float shift) {
    auto* info = new MeshLODInfo;
    info->angle = 0.5f;
    info->chordHeight = 0.01f + shift;
    info->triangleNum = vertices / 3;
    for (std::uint32_t i = 0; i < vertices; ++i) {
        info->vertices.push_back({float(i), shift, 1.0f});
        info->normals.push_back({0, 0, 1});
    }
    return info;
}

FaceLODInfo* FaceLevel(std::vector<std::uint32_t> indices,
                       std::vector<std::vector<std::uint32_t>> bounds = {}) {
    auto* f = new FaceLODInfo;
    f->indices = std::move(indices);
    f->boundaries = std::move(bounds);
    return f;
}

Bytes WriteMesh(Mox_Mesh_Com& mesh) {
    return Capture([&](Mox_File& f) { ASSERT_EQ(mesh.WriteFile(&f), MOX_SUCCESS); });
}

// Reads the mesh segment (and a user-data segment behind it) into a new mesh of `proto`.
MOX_STATUS ReadMesh(const Bytes& bytes, Mox_ProtoType* proto, std::unique_ptr<Mox_Mesh_Com>& out) {
    MOX_STATUS result = MOX_FAILURE;
    out = std::make_unique<Mox_Mesh_Com>(proto);
    ReadBack(bytes, [&](Mox_File& f) {
        MoxSegmentHead head;
        ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
        ASSERT_EQ(head.kind, 3u);
        result = out->ReadFile(&f, &head);
        if (result == MOX_SUCCESS && f.ReadSegmentHeadData(head) == MOX_SUCCESS && head.kind == 20)
            result = out->ReadUserDatas(&f, &head);
    });
    return result;
}

// Record offsets inside written mesh bytes, walking from the first record after the head.
std::vector<std::size_t> RecordStarts(const Bytes& b) {
    std::vector<std::size_t> starts;
    const std::uint32_t count = GetU32(b, 20);
    std::size_t at = 28;
    for (std::uint32_t i = 0; i < count; ++i) {
        starts.push_back(at);
        at += 12 + GetU32(b, at + 4);
    }
    return starts;
}

Bytes MeshSegment(const std::vector<Bytes>& records) {
    return Seg(1, 3, records);
}

Bytes LevelRecord(std::uint32_t level, std::uint32_t vertices) {
    Bytes p;
    PutU32(p, level);
    PutFloats(p, {0.5f, 0.1f});
    PutU32(p, vertices / 3);
    PutU32(p, 3 * vertices);
    for (std::uint32_t i = 0; i < vertices; ++i) PutFloats(p, {float(i), 0, 0});
    return Record(21, 1, p);
}

Bytes NormalsRecord(std::uint32_t n) {
    Bytes p;
    PutU32(p, 3 * n);
    for (std::uint32_t i = 0; i < n; ++i) PutFloats(p, {0, 0, 1});
    return Record(127, 1, p);
}

Bytes FaceRecordV2(std::uint32_t id) {
    Bytes p;
    PutU32(p, id);
    PutU32(p, 0);
    PutFloats(p, {-1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0});
    return Record(3, 2, p);
}

Bytes FaceLevelRecord(std::uint32_t face, std::uint32_t level, std::vector<std::uint32_t> idx,
                      std::uint32_t count) {
    Bytes p;
    PutU32(p, face);
    PutU32(p, level);
    PutU32(p, 0);
    PutU32(p, count);
    for (std::uint32_t i : idx) PutU32(p, i);
    return Record(22, 1, p);
}

Bytes PolylineRecord(std::uint32_t edge, std::uint32_t level, std::vector<std::uint32_t> idx) {
    Bytes p;
    PutU32(p, edge);
    PutU32(p, level);
    PutU32(p, static_cast<std::uint32_t>(idx.size()));
    for (std::uint32_t i : idx) PutU32(p, i);
    return Record(23, 1, p);
}

Bytes EdgeRecordV2(std::uint32_t id, float width) {
    Bytes p;
    PutU32(p, id);
    PutU32(p, 0);
    PutFloats(p, {-1, -1, -1, -1, 0, 0, 0, 0, 0, 0, width});
    return Record(62, 2, p);
}

Bytes PlaneAttrRecord(std::uint32_t id) {
    Bytes p;
    PutU32(p, 1);
    PutU32(p, id);
    PutFloats(p, {0, 0, 1, 0, 0, 0});
    return Record(51, 1, p);
}

struct Proto {
    Mox_ProtoType proto{L"Part*PRT|test.kaf", nullptr};
    Mox_File file{nullptr};
    explicit Proto(const wchar_t* version = L"2.354") {
        file.SetKAFVersion(version);
        proto.SetFile(&file);
    }
};

}  // namespace

TEST(EntitiesMesh, LevelsFacesAndEdgesFollowTheirRules) {
    Mox_Mesh_Com mesh(nullptr);
    EXPECT_EQ(mesh.GetMeshEdgeType(), MoxMeshEdgeInFaces);
    EXPECT_EQ(mesh.GetMeshType(), 2u);
    EXPECT_TRUE(mesh.IsDisplay());
    auto* first = Level(3, 0);
    EXPECT_EQ(mesh.SetMeshLODInfo(0, first), MOX_SUCCESS);
    std::unique_ptr<MeshLODInfo> second(Level(3, 1));
    EXPECT_EQ(mesh.SetMeshLODInfo(0, second.get()), MOX_SUCCESS);
    EXPECT_EQ(mesh.GetMeshLODInfo(0), first);
    EXPECT_EQ(mesh.SetMeshLODInfo(9, second.get()), MOX_FAILURE);
    EXPECT_EQ(mesh.SetMeshLODInfo(1, nullptr), MOX_FAILURE);
    EXPECT_EQ(mesh.GetMeshLODInfo(9), nullptr);

    mesh.AddMeshFace(new Mox_Mesh_Face(nullptr));
    EXPECT_EQ(mesh.GetMeshFaceNum(), 1u);
    EXPECT_EQ(mesh.GetMeshFace(1), nullptr);

    auto* edge = new Mox_Mesh_Edge(nullptr);
    edge->SetID(5);
    EXPECT_EQ(edge->GetWidth(), 6.0f);
    auto* line = new Mox_Mesh_Edge::Polyline{0, 1};
    EXPECT_EQ(edge->SetEdgeLODInfo(0, line), MOX_SUCCESS);
    Mox_Mesh_Edge::Polyline again{1, 2};
    EXPECT_EQ(edge->SetEdgeLODInfo(0, &again), MOX_FAILURE);
    EXPECT_EQ(edge->SetEdgeLODInfo(9, &again), MOX_FAILURE);
    EXPECT_EQ(mesh.AddMeshEdge(edge), MOX_SUCCESS);
    EXPECT_EQ(mesh.GetMeshEdgeType(), MoxMeshEdgeObjects);
    Mox_Mesh_Edge twin(nullptr);
    twin.SetID(5);
    EXPECT_EQ(mesh.AddMeshEdge(&twin), MOX_ALREADY_PRESENT);
    EXPECT_EQ(mesh.GetMeshEdgeIDs(), std::vector<std::uint32_t>{5});
    EXPECT_EQ(mesh.AddMeshEdge(nullptr), MOX_FAILURE);
}

TEST(EntitiesMesh, UserDataIsFiledByNameAndID) {
    Mox_Mesh_Com mesh(nullptr);
    auto make = [](std::uint32_t id) {
        auto* u = new Mox_UserData(nullptr);
        u->SetUserData(L"tag", id, "ab", 2, L"t");
        return u;
    };
    EXPECT_EQ(mesh.AddUserData(nullptr), MOX_FAILURE);
    EXPECT_EQ(mesh.AddUserData(make(1)), MOX_SUCCESS);
    EXPECT_EQ(mesh.AddUserData(make(1)), MOX_SUCCESS);  // replaces
    EXPECT_EQ(mesh.GetUserDataNum(), 1u);
    EXPECT_EQ(mesh.DelUserData(L"tag", 2), MOX_FAILURE);
    EXPECT_EQ(mesh.DelUserData(L"tag", 1), MOX_SUCCESS);
    EXPECT_EQ(mesh.GetUserDataNum(), 0u);
    ASSERT_NE(mesh.GetUserDataByName(L"tag"), nullptr);
    EXPECT_TRUE(mesh.GetUserDataByName(L"tag")->empty());
    EXPECT_EQ(mesh.GetUserDataByName(L"none"), nullptr);
}

// A user data that states a size but holds no bytes could not be written out: every owner
// refuses it, and the caller keeps it.
TEST(EntitiesMesh, UserDataWithASizeButNoBytesIsRefused) {
    Mox_Mesh_Com mesh(nullptr);
    Mox_PMI pmi(nullptr);
    Mox_DocumentManager doc;
    Mox_ProtoType proto(L"", &doc);
    const std::vector<std::function<MOX_STATUS(Mox_UserData*)>> owners = {
        [&](Mox_UserData* u) { return mesh.AddUserData(u); },
        [&](Mox_UserData* u) { return pmi.AddUserData(u); },
        [&](Mox_UserData* u) { return proto.AddUserData(u); },
    };
    for (const auto& add : owners) {
        Mox_UserData hollow(nullptr);
        EXPECT_EQ(hollow.SetUserData(L"tag", 1, nullptr, 5, L"t"), MOX_FAILURE);
        ASSERT_EQ(hollow.GetSize(), 5u);
        EXPECT_EQ(add(&hollow), MOX_FAILURE);
        auto* empty = new Mox_UserData(nullptr);
        empty->SetUserData(L"tag", 2, nullptr, 0, L"t");
        EXPECT_EQ(add(empty), MOX_SUCCESS);  // no size, no bytes: fine
    }
    EXPECT_EQ(mesh.GetUserDataNum(), 1u);
    EXPECT_EQ(pmi.GetUserDataNum(), 1u);
    EXPECT_EQ(proto.GetUserDataNum(), 1u);
    EXPECT_EQ(mesh.GetUserDataByName(L"tag")->count(1), 0u);
}

TEST(EntitiesMesh, RegistrationFollowsTheFileVersion) {
    struct Case {
        const wchar_t* version;
        MOX_STATUS expect;
        std::uint32_t id;
    } cases[] = {{L"2.32", MOX_SUCCESS, 7}, {L"2.354", MOX_FAILURE, 0}};
    for (const Case& c : cases) {
        Proto p(c.version);
        Mox_Mesh_Com holder(&p.proto);
        ASSERT_EQ(holder.RegisterID(7), MOX_SUCCESS);
        Mox_Mesh_Com second(&p.proto);
        EXPECT_EQ(second.RegisterID(7), c.expect);
        EXPECT_EQ(second.GetID(), c.id);
    }
    Mox_Mesh_Com orphan(nullptr);
    EXPECT_EQ(orphan.RegisterID(1), MOX_FAILURE);
}

TEST(EntitiesMesh, DestroyingWithdrawsOnlyItsOwnRegistration) {
    Proto p;
    auto mesh = std::make_unique<Mox_Mesh_Com>(&p.proto);
    ASSERT_EQ(mesh->RegisterID(4), MOX_SUCCESS);
    auto face = std::make_unique<Mox_Mesh_Face>(&p.proto);
    ASSERT_EQ(face->RegisterID(4), MOX_SUCCESS);
    face.reset();
    Mox_Mesh_Com* found = nullptr;
    EXPECT_EQ(p.proto.GetProtoIDManager()->GetMeshComByID(4, found), MOX_SUCCESS);
    EXPECT_EQ(found, mesh.get());

    // A duplicate edge that never won its ID leaves the holder registered when it goes.
    Mox_Mesh_Edge holder(&p.proto);
    ASSERT_EQ(holder.RegisterID(9), MOX_SUCCESS);
    {
        Mox_Mesh_Edge dup(&p.proto);
        EXPECT_EQ(dup.RegisterID(9), MOX_ALREADY_PRESENT);
        EXPECT_EQ(dup.GetID(), 9u);
    }
    Mox_Mesh_Edge* e = nullptr;
    EXPECT_EQ(p.proto.GetProtoIDManager()->GetMeshEdgeByID(9, e), MOX_SUCCESS);
    EXPECT_EQ(e, &holder);
}

TEST(EntitiesMesh, OneTriangleMeshWritesExactlyItsRecords) {
    Mox_Mesh_Com mesh(nullptr);
    mesh.SetID(12);
    mesh.SetMeshLODInfo(0, Level(3, 0));
    auto* face = new Mox_Mesh_Face(nullptr);
    face->SetFaceLODInfo(0, FaceLevel({0, 1, 2}));
    mesh.AddMeshFace(face);
    const Bytes b = WriteMesh(mesh);
    EXPECT_EQ(GetU32(b, 12), 12u);
    EXPECT_EQ(GetU32(b, 16), 3u);
    const auto starts = RecordStarts(b);
    ASSERT_EQ(starts.size(), 5u);
    const std::uint32_t sizes[] = {104, 68, 52, 80, 40};
    const std::uint32_t types[] = {2, 21, 127, 3, 22};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(12 + GetU32(b, starts[i] + 4), sizes[i]) << i;
        EXPECT_EQ(GetU32(b, starts[i]), types[i]) << i;
    }
    const std::size_t base = starts[0];
    EXPECT_EQ(GetU32(b, base + 8), 5u);
    EXPECT_EQ(GetU32(b, base + 92), 2u);       // edge store type
    EXPECT_EQ(GetU32(b, base + 76), 1u);       // face count
    EXPECT_EQ(GetF32(b, base + 24), -1.0f);    // no colour
    EXPECT_EQ(GetF32(b, base + 40), -1.0f);    // no material
    EXPECT_EQ(GetU32(b, base + 12), 0u);       // shown, not closed
    EXPECT_EQ(GetU32(b, starts[1] + 28), 9u);  // 3 n floats
    EXPECT_EQ(GetU32(b, starts[3] + 8), 4u);   // face record version 4
    EXPECT_EQ(GetU32(b, starts[4] + 24), 3u);  // index count
    EXPECT_EQ(b.size(), 28u + 104 + 68 + 52 + 80 + 40);
}

TEST(EntitiesMesh, MeshRoundTripsLevelByLevel) {
    Proto p;
    Mox_Mesh_Com mesh(&p.proto);
    ASSERT_EQ(mesh.RegisterID(3), MOX_SUCCESS);
    mesh.SetColor({0.5f, 0.5f, 0.5f, 1});
    mesh.SetMaterial({{0.1f, 0.2f, 0.3f}});
    mesh.SetBoundingBox({{0, 0, 0}, {1, 1, 1}});
    mesh.SetRenderID(44);
    mesh.SetClosed(true);
    mesh.SetDisplayOnTop(true);
    mesh.SetUniColor(true);
    mesh.SetDisplay(false);
    mesh.SetMeshType(7);
    mesh.SetMeshLODInfo(1, Level(6, 1));
    mesh.SetMeshLODInfo(0, Level(9, 0));
    for (std::uint32_t id : {21u, 22u}) {
        auto* face = new Mox_Mesh_Face(&p.proto);
        face->RegisterID(id);
        face->SetColor({1, 0, 0, 1});
        face->SetRenderID(8);
        face->AddMeshEdgeID(31);
        face->SetFaceLODInfo(0, FaceLevel({0, 1, 2, 3, 4, 5}, {{0, 1}, {}, {2, 8}}));
        face->SetFaceLODInfo(1, FaceLevel({0, 1, 5}));
        auto* attr = new Mox_CylinderFaceAttribute;
        attr->SetRadius(2.5);
        face->SetGeoAttr(attr);
        mesh.AddMeshFace(face);
    }
    for (std::uint32_t id : {32u, 31u}) {
        auto* edge = new Mox_Mesh_Edge(&p.proto);
        edge->RegisterID(id);
        edge->SetWidth(2.0f + id);
        edge->SetColor({0, 1, 0, 1});
        edge->SetEdgeLODInfo(0, new Mox_Mesh_Edge::Polyline{0, 1, 2});
        edge->SetEdgeLODInfo(1, new Mox_Mesh_Edge::Polyline{});
        auto* la = new Mox_LineAttribute;
        la->SetLength(float(id));
        edge->SetGeoAttr(la);
        mesh.AddMeshEdge(edge);
    }
    for (std::uint32_t id : {2u, 1u}) {
        auto* u = new Mox_UserData(&p.proto);
        u->SetUserData(L"note", id, "xyz", 3, L"text");
        mesh.AddUserData(u);
    }
    const Bytes bytes = WriteMesh(mesh);

    Proto q;
    std::unique_ptr<Mox_Mesh_Com> back;
    ASSERT_EQ(ReadMesh(bytes, &q.proto, back), MOX_SUCCESS);
    EXPECT_EQ(back->GetID(), 3u);
    EXPECT_TRUE(back->HasColor());
    EXPECT_EQ(back->GetMaterial().v[2], 0.3f);
    EXPECT_TRUE(back->HasBoundingBox());
    EXPECT_EQ(back->GetRenderID(), 44u);
    EXPECT_TRUE(back->IsClosed() && back->IsDisplayOnTop() && back->IsUniColor());
    EXPECT_FALSE(back->IsDisplay());
    EXPECT_EQ(back->GetMeshType(), 7u);
    EXPECT_EQ(back->GetMeshEdgeType(), MoxMeshEdgeObjects);
    ASSERT_EQ(back->GetAllMeshLOD().size(), 2u);
    EXPECT_EQ(back->GetAllMeshLOD().begin()->first, 0u);
    const MeshLODInfo* l1 = back->GetMeshLODInfo(1);
    ASSERT_TRUE(l1);
    EXPECT_EQ(l1->vertices.size(), 6u);
    EXPECT_EQ(l1->normals.size(), 6u);
    EXPECT_EQ(l1->vertices[5].x, 5.0f);
    EXPECT_EQ(l1->chordHeight, 1.01f);
    EXPECT_EQ(l1->triangleNum, 2u);

    ASSERT_EQ(back->GetMeshFaceNum(), 2u);
    const Mox_Mesh_Face* f = back->GetMeshFace(1);
    EXPECT_EQ(f->GetID(), 22u);
    EXPECT_EQ(f->GetRenderID(), 8u);
    EXPECT_EQ(f->GetMeshEdgeIDs(), std::vector<std::uint32_t>{31});
    ASSERT_TRUE(f->GetFaceLODInfo(0));
    EXPECT_EQ(f->GetFaceLODInfo(0)->indices.size(), 6u);
    // Empty boundaries are not written; edge polylines are not mistaken for boundaries.
    ASSERT_EQ(f->GetFaceLODInfo(0)->boundaries.size(), 2u);
    EXPECT_EQ(f->GetFaceLODInfo(0)->boundaries[1], (std::vector<std::uint32_t>{2, 8}));
    auto* cyl = dynamic_cast<Mox_CylinderFaceAttribute*>(f->GetGeoAttr());
    ASSERT_TRUE(cyl);
    EXPECT_EQ(cyl->GetRadius(), 2.5);

    EXPECT_EQ(back->GetMeshEdgeIDs(), (std::vector<std::uint32_t>{31, 32}));
    const Mox_Mesh_Edge* e = back->GetMeshEdgeByID(32);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetWidth(), 34.0f);
    EXPECT_TRUE(e->IsHasColor());
    const auto levels = e->GetAllEdgeLODInfo();
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(*levels.at(0), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_TRUE(levels.at(1)->empty());
    auto* la = dynamic_cast<Mox_LineAttribute*>(e->GetGeoAttr());
    ASSERT_TRUE(la);
    EXPECT_EQ(la->GetLength(), 32.0f);

    EXPECT_EQ(back->GetUserDataNum(), 2u);
    ASSERT_TRUE(back->GetUserDataByName(L"note"));
    EXPECT_EQ(back->GetUserDataByName(L"note")->size(), 2u);
}

TEST(EntitiesMesh, SegmentWithoutEdgesReadsBoundariesAndEdgeStoreOne) {
    const Bytes seg = MeshSegment({LevelRecord(0, 4), NormalsRecord(4), FaceRecordV2(1),
                                   FaceLevelRecord(1, 0, {0, 1, 2}, 3), PolylineRecord(0, 0, {0, 3})});
    Proto p;
    std::unique_ptr<Mox_Mesh_Com> mesh;
    ASSERT_EQ(ReadMesh(seg, &p.proto, mesh), MOX_SUCCESS);
    EXPECT_EQ(mesh->GetMeshEdgeType(), MoxMeshEdgeInFaces);
    ASSERT_EQ(mesh->GetMeshFaceNum(), 1u);
    ASSERT_TRUE(mesh->GetMeshFace(0)->GetFaceLODInfo(0));
    EXPECT_EQ(mesh->GetMeshFace(0)->GetFaceLODInfo(0)->boundaries.size(), 1u);
}

TEST(EntitiesMesh, OddRecordsAreIgnoredAsTheFormatSays) {
    Bytes baseV2;
    PutU32(baseV2, 1);  // closed
    PutU32(baseV2, 1);  // colour
    PutFloats(baseV2, {0.25f, 0.5f, 0.75f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const Bytes seg = MeshSegment({
        Record(2, 2, baseV2),
        NormalsRecord(2),    // before any level: ignored
        PlaneAttrRecord(5),  // before any face: discarded
        LevelRecord(0, 3),
        EdgeRecordV2(7, 3.0f),
        PolylineRecord(7, 0, {0, 1}),
        EdgeRecordV2(7, 9.0f),  // same ID: dropped with what follows it
        PolylineRecord(7, 1, {1, 2}),
        Record(58, 1, Bytes(60, 0)),
    });
    Proto p;
    std::unique_ptr<Mox_Mesh_Com> mesh;
    ASSERT_EQ(ReadMesh(seg, &p.proto, mesh), MOX_SUCCESS);
    EXPECT_EQ(mesh->GetMeshType(), 2u);
    EXPECT_TRUE(mesh->IsClosed());
    EXPECT_EQ(mesh->GetColor().g, 0.5f);
    ASSERT_TRUE(mesh->GetMeshLODInfo(0));
    EXPECT_TRUE(mesh->GetMeshLODInfo(0)->normals.empty());
    EXPECT_EQ(mesh->GetMeshEdgeIDs(), std::vector<std::uint32_t>{7});
    const Mox_Mesh_Edge* e = mesh->GetMeshEdgeByID(7);
    EXPECT_EQ(e->GetWidth(), 3.0f);
    EXPECT_EQ(e->GetAllEdgeLODInfo().size(), 1u);
    EXPECT_EQ(e->GetGeoAttr(), nullptr);
}

TEST(EntitiesMesh, CorruptCountsAndIndicesAreRefused) {
    struct Case {
        const char* what;
        std::vector<Bytes> records;
    } cases[] = {
        {"triangle index past the vertices",
         {LevelRecord(0, 3), FaceRecordV2(1), FaceLevelRecord(1, 0, {0, 1, 3}, 3)}},
        {"index count past the record",
         {LevelRecord(0, 3), FaceRecordV2(1), FaceLevelRecord(1, 0, {0, 1, 2}, 0x40000000)}},
        {"face level of a missing level",
         {LevelRecord(0, 3), FaceRecordV2(1), FaceLevelRecord(1, 1, {0}, 1)}},
        {"edge index past the vertices",
         {LevelRecord(0, 3), EdgeRecordV2(2, 1), PolylineRecord(2, 0, {0, 3})}},
        {"boundary index past the vertices",
         {LevelRecord(0, 3), FaceRecordV2(1), FaceLevelRecord(1, 0, {0, 1, 2}, 3),
          PolylineRecord(0, 0, {5})}},
        {"vertex count past the record", {[] {
             Bytes r = LevelRecord(0, 3);
             MoxBytes::PutU32(r.data() + 28, 0xFFFFFFFFu);
             return r;
         }()}},
        {"normals count past the record",
         {LevelRecord(0, 3),
          [] {
              Bytes r = NormalsRecord(3);
              MoxBytes::PutU32(r.data() + 12, 900);
              return r;
          }()}},
        {"short face record", {Record(3, 4, Bytes(20, 0))}},
    };
    for (const Case& c : cases) {
        Proto p;
        std::unique_ptr<Mox_Mesh_Com> mesh;
        EXPECT_EQ(ReadMesh(MeshSegment(c.records), &p.proto, mesh), MOX_ERR_RECORD_READ) << c.what;
    }
}

TEST(EntitiesMesh, ClearingDropsTessellationButKeepsFacesAlive) {
    Proto p;
    Mox_Mesh_Com mesh(&p.proto);
    mesh.SetMeshLODInfo(0, Level(3, 0));
    auto face = std::make_unique<Mox_Mesh_Face>(&p.proto);
    face->RegisterID(2);
    face->SetFaceLODInfo(0, FaceLevel({0, 1, 2}));
    mesh.AddMeshFace(face.get());
    auto edge = std::make_unique<Mox_Mesh_Edge>(&p.proto);
    edge->RegisterID(3);
    edge->SetEdgeLODInfo(0, new Mox_Mesh_Edge::Polyline{0});
    mesh.AddMeshEdge(edge.get());
    EXPECT_EQ(mesh.ClearMeshVertexAndIndex(), MOX_SUCCESS);
    EXPECT_EQ(mesh.GetMeshFaceNum(), 0u);
    EXPECT_TRUE(mesh.GetMeshEdgeIDs().empty());
    EXPECT_TRUE(mesh.GetAllMeshLOD().empty());
    EXPECT_TRUE(face->GetAllFaceLOD().empty());
    EXPECT_TRUE(edge->GetAllEdgeLODInfo().empty());
    Mox_Mesh_Face* found = nullptr;
    EXPECT_NE(p.proto.GetProtoIDManager()->GetMeshFaceByID(2, found), MOX_SUCCESS);
}

TEST(EntitiesMesh, OlderBaseFaceAndEdgeVersionsRead) {
    // Base record versions 3 and 4: presence bits 0 and 1, state bits 0 to 2 (4 also bit 3),
    // the store type at 20; the material bytes at 40 are not read.
    auto base = [](std::uint32_t version) {
        Bytes p;
        PutU32(p, 1 | 4 | 8);  // closed, on top, hidden
        PutU32(p, 1 | 2 | 4);  // colour, box, material
        PutU32(p, 5);          // store type
        PutFloats(p, {0.1f, 0.2f, 0.3f, 1, 0.7f, 0.7f, 0.7f, 0, 0, 0, 2, 2, 2});
        return Record(2, version, p);
    };
    for (std::uint32_t version : {3u, 4u}) {
        Proto p;
        std::unique_ptr<Mox_Mesh_Com> mesh;
        ASSERT_EQ(ReadMesh(MeshSegment({base(version)}), &p.proto, mesh), MOX_SUCCESS);
        EXPECT_EQ(mesh->GetMeshType(), 5u);
        EXPECT_TRUE(mesh->HasColor());
        EXPECT_EQ(mesh->GetColor().b, 0.3f);
        EXPECT_TRUE(mesh->HasBoundingBox());
        EXPECT_EQ(mesh->GetBoundingBox().p2.z, 2.0f);
        EXPECT_FALSE(mesh->HasMaterial());
        EXPECT_TRUE(mesh->IsClosed());
        EXPECT_TRUE(mesh->IsDisplayOnTop());
        EXPECT_EQ(mesh->IsDisplay(), version == 3);
    }

    // Face record version 3: the version-2 layout, then the edge IDs.
    Bytes face;
    PutU32(face, 6);
    PutU32(face, 4);  // material
    PutFloats(face, {-1, -1, -1, -1, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0});
    PutU32(face, 2);
    PutU32(face, 40);
    PutU32(face, 41);
    ASSERT_EQ(face.size(), 64u + 8);
    // Edge record version 1: no width.
    Bytes edge;
    PutU32(edge, 40);
    PutU32(edge, 1);
    PutFloats(edge, {0, 0, 1, 1, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(edge.size(), 48u);
    Proto p;
    std::unique_ptr<Mox_Mesh_Com> mesh;
    ASSERT_EQ(ReadMesh(MeshSegment({Record(3, 3, face), Record(62, 1, edge)}), &p.proto, mesh), MOX_SUCCESS);
    ASSERT_EQ(mesh->GetMeshFaceNum(), 1u);
    EXPECT_EQ(mesh->GetMeshFace(0)->GetMeshEdgeIDs(), (std::vector<std::uint32_t>{40, 41}));
    EXPECT_TRUE(mesh->GetMeshFace(0)->HasMaterial());
    EXPECT_FALSE(mesh->GetMeshFace(0)->HasColor());
    ASSERT_TRUE(mesh->GetMeshEdgeByID(40));
    EXPECT_EQ(mesh->GetMeshEdgeByID(40)->GetWidth(), 6.0f);
    EXPECT_TRUE(mesh->GetMeshEdgeByID(40)->IsHasColor());
    EXPECT_EQ(mesh->GetMeshFace(0)->GetMeshEdgeByID(40), mesh->GetMeshEdgeByID(40));
}
