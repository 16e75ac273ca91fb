// ID hand-out and refusal rules of the global and per-prototype ID managers.
#include <gtest/gtest.h>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"

namespace {

// Stand-in objects: the managers only store and compare the pointers.
template <typename T>
T* Fake(int n) {
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(0x1000 + 16 * n));
}

TEST(ProtoIDManager, HandsOutLargestPlusOneAndReusesOnlyTheLargest) {
    Mox_ProtoIDManager ids;
    for (std::uint32_t wanted : {1u, 2u, 5u}) {
        std::uint32_t id = wanted;
        ASSERT_EQ(ids.RegBodyID(Fake<Mox_Body>(int(wanted)), id), MOX_SUCCESS);
    }
    std::uint32_t id = 0;
    ASSERT_EQ(ids.RegBodyID(Fake<Mox_Body>(6), id), MOX_SUCCESS);
    EXPECT_EQ(id, 6u);
    ids.DelBodyByID(6);
    ids.DelBodyByID(5);
    id = 0xFFFFFFFFu;
    ASSERT_EQ(ids.RegBodyID(Fake<Mox_Body>(3), id), MOX_SUCCESS);
    EXPECT_EQ(id, 3u);
    id = 0;
    ids.RegBodyID(Fake<Mox_Body>(4), id);
    EXPECT_EQ(id, 4u);
}

TEST(ProtoIDManager, TakenIDKeepsTheFirstObjectWithTheKindsResult) {
    struct Case {
        const char* kind;
        std::function<MOX_STATUS(Mox_ProtoIDManager&, int, std::uint32_t&)> reg;
        std::function<void*(Mox_ProtoIDManager&, std::uint32_t)> get;
        MOX_STATUS taken;
    };
    const Case cases[] = {
        {"body",
         [](Mox_ProtoIDManager& m, int n, std::uint32_t& id) { return m.RegBodyID(Fake<Mox_Body>(n), id); },
         [](Mox_ProtoIDManager& m, std::uint32_t id) {
             Mox_Body* b;
             m.GetBodyByID(id, b);
             return (void*)b;
         },
         MOX_FAILURE},
        {"mesh edge",
         [](Mox_ProtoIDManager& m, int n, std::uint32_t& id) {
             return m.RegMeshEdgeID(Fake<Mox_Mesh_Edge>(n), id);
         },
         [](Mox_ProtoIDManager& m, std::uint32_t id) {
             Mox_Mesh_Edge* e;
             m.GetMeshEdgeByID(id, e);
             return (void*)e;
         },
         MOX_ALREADY_PRESENT},
        {"node",
         [](Mox_ProtoIDManager& m, int n, std::uint32_t& id) { return m.RegNodeID(Fake<Mox_Node>(n), id); },
         [](Mox_ProtoIDManager& m, std::uint32_t id) {
             Mox_Node* e;
             m.GetNodeByID(id, e);
             return (void*)e;
         },
         MOX_ALREADY_PRESENT},
        {"component feature",
         [](Mox_ProtoIDManager& m, int n, std::uint32_t& id) {
             return m.RegComponentFeatID(Fake<Mox_ComponentFeature>(n), id);
         },
         [](Mox_ProtoIDManager& m, std::uint32_t id) {
             Mox_ComponentFeature* e;
             m.GetComponentFeatByID(id, e);
             return (void*)e;
         },
         MOX_ALREADY_PRESENT},
        {"view",
         [](Mox_ProtoIDManager& m, int n, std::uint32_t& id) { return m.RegViewID(Fake<Mox_View>(n), id); },
         [](Mox_ProtoIDManager& m, std::uint32_t id) {
             Mox_View* e;
             m.GetViewByID(id, e);
             return (void*)e;
         },
         MOX_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Mox_ProtoIDManager ids;
        std::uint32_t id = 9;
        ASSERT_EQ(c.reg(ids, 1, id), MOX_SUCCESS);
        id = 9;
        EXPECT_EQ(c.reg(ids, 2, id), c.taken);
        EXPECT_EQ(id, 9u);
        EXPECT_EQ(c.get(ids, 9), Fake<void>(1));
    }
}

TEST(ProtoIDManager, NullRefusalDependsOnTheKind) {
    Mox_ProtoIDManager ids;
    std::uint32_t id = 0;
    EXPECT_EQ(ids.RegMeshFaceID(nullptr, id), MOX_FAILURE);
    EXPECT_EQ(ids.RegFeatID(nullptr, id), MOX_FAILURE);
    EXPECT_EQ(ids.RegRenderID(nullptr, id), MOX_FAILURE);
    EXPECT_EQ(ids.RegCurveID(nullptr, id), MOX_FAILURE);
    EXPECT_EQ(id, 0u);
    // A body may be registered as null here; only the global forwarding refuses it.
    ASSERT_EQ(ids.RegBodyID(nullptr, id), MOX_SUCCESS);
    EXPECT_EQ(id, 1u);
    Mox_Body* body = Fake<Mox_Body>(1);
    EXPECT_EQ(ids.GetBodyByID(1, body), MOX_SUCCESS);
    EXPECT_EQ(body, nullptr);
    EXPECT_EQ(ids.GetBodyByID(2, body), MOX_ERR_NO_OBJECT);
}

TEST(ProtoIDManager, RemovalResults) {
    Mox_ProtoIDManager ids;
    EXPECT_EQ(ids.DelBodyByID(4), MOX_SUCCESS);
    EXPECT_EQ(ids.DelNodeByID(4), MOX_ERR_NO_OBJECT);
    EXPECT_EQ(ids.DelComponentFeatID(4), MOX_ERR_NO_OBJECT);
}

TEST(GlobalIDManager, CADPathCounter) {
    Mox_GlobalIDManager ids;
    std::uint32_t a = 0, again = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(ids.RegCADFilePath(L"a.prt", a), MOX_SUCCESS);
    EXPECT_EQ(ids.RegCADFilePath(L"a.prt", again), MOX_ALREADY_PRESENT);
    EXPECT_EQ(again, a);
    ids.RegCADFilePath(L"b.prt", b);
    ids.RegCADFilePath(L"c.prt", c);
    EXPECT_EQ((std::vector<std::uint32_t>{a, b, c}), (std::vector<std::uint32_t>{1, 2, 3}));
    ids.DelCADFileIDByPath(L"b.prt");
    ids.RegCADFilePath(L"d.prt", d);
    EXPECT_EQ(d, 4u);
    for (const wchar_t* p : {L"a.prt", L"c.prt", L"d.prt"}) ids.DelCADFileIDByPath(p);
    std::uint32_t fresh = 0;
    ids.RegCADFilePath(L"e.prt", fresh);
    EXPECT_EQ(fresh, 1u);
    std::uint32_t missing = 7;
    EXPECT_EQ(ids.GetCADFileIDByPath(L"zz", missing), MOX_ERR_NO_OBJECT);
    EXPECT_EQ(missing, 0u);
}

TEST(GlobalIDManager, LinkTextsAndExplicitPrototypeIDs) {
    Mox_GlobalIDManager ids;
    std::uint32_t id = 7;
    Mox_ProtoType* proto = Fake<Mox_ProtoType>(1);
    ASSERT_EQ(ids.RegProtoTypeID(proto, id), MOX_SUCCESS);
    std::uint32_t linkID = 0;
    ASSERT_EQ(ids.GetProtoIDByLinkString(L"7|New", linkID), MOX_SUCCESS);
    EXPECT_EQ(linkID, 7u);
    std::uint32_t next = 0;
    ids.RegProtoLinkString(L"Bolt*PRT|a.kaf", next);
    EXPECT_EQ(next, 8u);
    // An explicit ID below the counter still moves it on by one.
    id = 3;
    EXPECT_EQ(ids.RegProtoTypeID(Fake<Mox_ProtoType>(2), id), MOX_SUCCESS);
    ids.RegProtoLinkString(L"Nut*PRT|a.kaf", next);
    EXPECT_EQ(next, 10u);
    // A taken explicit ID is refused, the first prototype stays.
    id = 7;
    EXPECT_EQ(ids.RegProtoTypeID(Fake<Mox_ProtoType>(3), id), MOX_FAILURE);
    Mox_ProtoType* found = nullptr;
    EXPECT_EQ(ids.GetProtoTypeByID(7, found), MOX_SUCCESS);
    EXPECT_EQ(found, proto);
    std::uint32_t unknown = 0;
    EXPECT_EQ(ids.GetProtoIDByLinkString(L"nothing", unknown), MOX_ERR_NO_OBJECT);
    EXPECT_EQ(unknown, 0xFFFFFFFFu);
    EXPECT_EQ(ids.DelProtoTypeID(99), MOX_ERR_NO_OBJECT);
}

TEST(GlobalIDManager, PrototypeIDComesFromItsLinkText) {
    Mox_DocumentManager doc;
    Mox_GlobalIDManager& ids = *doc.GetGlobalIDManger();
    Mox_ProtoType unbound(L"Never*PRT|x.kaf", &doc);
    std::uint32_t id = 0;
    EXPECT_EQ(ids.RegProtoTypeID(&unbound, id), MOX_FAILURE);
    EXPECT_EQ(id, 0xFFFFFFFFu);

    std::uint32_t linkID = 0;
    ids.RegProtoLinkString(L"Bolt*PRT|x.kaf", linkID);
    Mox_ProtoType* bolt = new Mox_ProtoType(L"Bolt*PRT|x.kaf", &doc);
    ASSERT_EQ(bolt->RegisterID(0), MOX_SUCCESS);
    EXPECT_EQ(bolt->GetID(), linkID);
    // A second prototype of the same link gets the same ID; the first stays registered.
    Mox_ProtoType* twin = new Mox_ProtoType(L"Bolt*PRT|x.kaf", &doc);
    id = 0;
    EXPECT_EQ(ids.RegProtoTypeID(twin, id), MOX_SUCCESS);
    Mox_ProtoType* found = nullptr;
    ids.GetProtoTypeByID(linkID, found);
    EXPECT_EQ(found, bolt);
    // Deleting the twin must not take the first one's registration with it.
    delete twin;
    ids.GetProtoTypeByID(linkID, found);
    EXPECT_EQ(found, bolt);
    delete bolt;
    EXPECT_EQ(ids.GetProtoTypeByID(linkID, found), MOX_ERR_NO_OBJECT);
    EXPECT_EQ(ids.GetProtoIDByLinkString(L"Bolt*PRT|x.kaf", id), MOX_ERR_NO_OBJECT);
}

TEST(GlobalIDManager, FileIDsFollowTheirCADPath) {
    Mox_DocumentManager doc;
    Mox_GlobalIDManager& ids = *doc.GetGlobalIDManger();
    Mox_File file(&doc);
    std::uint32_t id = 5;
    EXPECT_EQ(ids.RegFileID(&file, id), MOX_FAILURE);  // the ID-out must be 0
    id = 0;
    EXPECT_EQ(ids.RegFileID(&file, id), MOX_FAILURE);  // no CAD path
    file.SetCADFilePath(L"C:\\m\\a.prt");
    EXPECT_EQ(ids.RegFileID(&file, id), MOX_FAILURE);  // path not registered
    EXPECT_EQ(id, 0u);
    std::uint32_t pathID = 0;
    ids.RegCADFilePath(L"C:\\m\\a.prt", pathID);
    ids.RegCADFilePath(L"C:\\m\\b.prt", pathID);
    file.SetCADFilePath(L"C:\\m\\b.prt");
    ASSERT_EQ(ids.RegFileID(&file, id), MOX_SUCCESS);
    EXPECT_EQ(id, 2u);
    Mox_File* found = nullptr;
    EXPECT_EQ(ids.GetFileByID(2, found), MOX_SUCCESS);
    EXPECT_EQ(found, &file);
    ids.DelFileID(2);
    ids.DelCADFileIDByPath(L"C:\\m\\a.prt");
    ids.DelCADFileIDByPath(L"C:\\m\\b.prt");
}

TEST(GlobalIDManager, ForwardsToThePrototypesManager) {
    Mox_DocumentManager doc;
    Mox_GlobalIDManager& ids = *doc.GetGlobalIDManger();
    Mox_ProtoType* proto = new Mox_ProtoType(L"", &doc);
    ASSERT_EQ(proto->RegisterID(12), MOX_SUCCESS);

    std::uint32_t id = 0;
    EXPECT_EQ(ids.RegViewID(99, Fake<Mox_View>(1), id), MOX_ERR_NO_OBJECT);
    EXPECT_EQ(id, 0u);
    id = 0;
    EXPECT_EQ(ids.RegBodyID(99, Fake<Mox_Body>(1), id), MOX_ERR_NO_OBJECT);
    EXPECT_EQ(id, 0xFFFFFFFFu);
    id = 0;
    EXPECT_EQ(ids.RegBodyID(12, nullptr, id), MOX_FAILURE);
    EXPECT_EQ(id, 0u);

    id = 0;
    ASSERT_EQ(ids.RegPMIID(12, Fake<Mox_PMI>(1), id), MOX_SUCCESS);
    EXPECT_EQ(id, 1u);
    std::uint32_t taken = 1;
    EXPECT_EQ(ids.RegPMIID(12, Fake<Mox_PMI>(2), taken), MOX_FAILURE);
    EXPECT_EQ(taken, 0u);
    Mox_PMI* pmi = nullptr;
    EXPECT_EQ(ids.GetPMIByID(12, 1, pmi), MOX_SUCCESS);
    EXPECT_EQ(pmi, Fake<Mox_PMI>(1));
    EXPECT_EQ(ids.GetPMIByID(12, 2, pmi), MOX_ERR_NO_OBJECT);
    EXPECT_EQ(pmi, nullptr);

    EXPECT_EQ(ids.DelBodyID(0, 1), MOX_ERR_NO_OBJECT);
    EXPECT_EQ(ids.DelBodyID(12, 0), MOX_ERR_NO_OBJECT);
    EXPECT_EQ(ids.DelPMIID(99, 1), MOX_ERR_NO_OBJECT);
    EXPECT_EQ(ids.DelPMIID(12, 1), MOX_SUCCESS);
    delete proto;
}

TEST(GlobalIDManager, SetModifiedFlagReachesEveryPrototype) {
    Mox_DocumentManager doc;
    Mox_ProtoType* a = new Mox_ProtoType(L"", &doc);
    Mox_ProtoType* b = new Mox_ProtoType(L"", &doc);
    a->RegisterID(3);
    b->RegisterID(4);
    doc.GetGlobalIDManger()->SetModifiedFlag(false);
    EXPECT_FALSE(a->IsDirtyData());
    EXPECT_FALSE(b->IsDirtyData());
    doc.GetGlobalIDManger()->SetModifiedFlag(true);
    EXPECT_TRUE(a->IsDirtyData());
    delete a;
    delete b;
}

}  // namespace
