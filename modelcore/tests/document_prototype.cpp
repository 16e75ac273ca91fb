// Prototypes: defaults, child list and placement index, overrides, user data, paths,
// release and teardown.
#include <gtest/gtest.h>

#include <filesystem>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Instance.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_Platform.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "Mox_UserData.h"
#include "support/document_fixture.h"
#include "support/kaf_test_bytes.h"

namespace {

using docfx::ProtoWithRoot;

// A registered part that an instance can place; the instance takes over one reference.
Mox_ProtoType* MakePart(Mox_DocumentManager& doc, std::uint32_t id, const std::wstring& name) {
    auto* part = new Mox_ProtoType(L"", &doc);
    EXPECT_EQ(part->RegisterID(id), MOX_SUCCESS);
    part->SetProtoName(name);
    part->SetType(MoxProtoPart);
    return part;
}

Mox_Instance* Place(Mox_DocumentManager& doc, Mox_ProtoType* part) {
    auto* instance = new Mox_Instance(&doc);
    instance->RegisterID(0);
    instance->SetProtoID(part->GetID());
    part->AddRef();
    return instance;
}

TEST(ProtoType, Defaults) {
    Mox_DocumentManager doc;
    Mox_ProtoType proto(L"link", &doc);
    EXPECT_TRUE(proto.GetProtoName().empty());
    EXPECT_EQ(proto.GetType(), 0);
    EXPECT_EQ(proto.GetRefCount(), 0u);
    EXPECT_EQ(proto.GetLODCount(), 1u);
    EXPECT_EQ(proto.GetConceptionUnitScale(), 1.0);
    EXPECT_TRUE(proto.GetDisplayState());
    EXPECT_FALSE(proto.HasColor());
    EXPECT_TRUE(proto.IsDirtyData());
    EXPECT_EQ(proto.GetTopNode(), nullptr);
    EXPECT_EQ(proto.GetLinkString(), L"link");
    EXPECT_NE(proto.GetProtoIDManager(), nullptr);
    EXPECT_EQ(proto.SetTopNode(nullptr), MOX_FAILURE);
    proto.SetProtoName(L"a/b:c*d<e>f?g\"h\\i|j");
    EXPECT_EQ(proto.GetProtoName(), L"a_b_c_d_e_f_g_h_i_j");
}

TEST(ProtoType, InsertChildNeverReusesPlacementIDs) {
    Mox_DocumentManager doc;
    Mox_ProtoType* assembly = MakePart(doc, 1, L"Asm");
    Mox_ProtoType* part = MakePart(doc, 2, L"Bolt");
    part->AddRef();  // the test's own holds
    assembly->AddRef();

    Mox_Instance* first = Place(doc, part);
    MOX_MTX32 shifted{};
    shifted.m[3] = 5;
    first->SetPlacement(0, shifted);
    EXPECT_EQ(assembly->InsertChild(first), 1u);
    std::uint32_t plc = 0;
    MOX_MTX32 placement{};
    first->GetPlacement(plc, placement);
    EXPECT_EQ(plc, 1u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(placement.m[i], i % 5 == 0 ? 1.f : 0.f);

    Mox_Instance* second = Place(doc, part);
    Mox_Instance* seventh = Place(doc, part);
    ASSERT_EQ(assembly->AddChild(2, second), MOX_SUCCESS);
    ASSERT_EQ(assembly->AddChild(7, seventh), MOX_SUCCESS);
    Mox_Instance* eighth = Place(doc, part);
    EXPECT_EQ(assembly->InsertChild(eighth), 8u);
    assembly->RemoveChild(eighth);
    delete eighth;
    Mox_Instance* ninth = Place(doc, part);
    EXPECT_EQ(assembly->InsertChild(ninth), 9u);

    // A used placement ID and a self-placement are refused without a change.
    Mox_Instance* duplicate = Place(doc, part);
    assembly->SetDataStatus(false);
    EXPECT_EQ(assembly->AddChild(7, duplicate), MOX_FAILURE);
    EXPECT_FALSE(assembly->IsDirtyData());
    Mox_Instance* self = Place(doc, assembly);
    EXPECT_EQ(assembly->AddChild(20, self), MOX_ERR_SELF_CONTAIN);
    EXPECT_EQ(assembly->GetChildInsNum(), 4u);
    delete duplicate;
    delete self;

    EXPECT_EQ(part->GetRefCount(), 5u);
    assembly->DelAllChildren();
    EXPECT_EQ(assembly->GetChildInsNum(), 0u);
    EXPECT_TRUE(assembly->IsDirtyData());
    EXPECT_EQ(part->GetRefCount(), 1u);
    delete assembly;
    part->Release();
    EXPECT_EQ(doc.GetProtoTypeByID(2), nullptr);
}

TEST(ProtoType, PlacementIndexFollowsRemovals) {
    Mox_DocumentManager doc;
    Mox_ProtoType* assembly = MakePart(doc, 1, L"Asm");
    Mox_ProtoType* part = MakePart(doc, 2, L"Bolt");
    part->AddRef();  // the test's own hold
    Mox_Instance* a = Place(doc, part);
    Mox_Instance* b = Place(doc, part);
    Mox_Instance* c = Place(doc, part);
    assembly->AddChild(10, a);
    assembly->AddChild(20, b);
    assembly->AddChild(30, c);
    EXPECT_EQ(assembly->RemoveChild(a), MOX_SUCCESS);
    EXPECT_EQ(assembly->GetChildByPlcID(10), nullptr);
    EXPECT_EQ(assembly->GetChildByPlcID(20), b);
    EXPECT_EQ(assembly->GetChildByPlcID(30), c);
    EXPECT_EQ(assembly->GetChildIns(1), c);
    EXPECT_EQ(assembly->GetChildIns(2), nullptr);
    EXPECT_EQ(assembly->RemoveChild(a), MOX_SUCCESS);  // not a child: nothing happens
    delete a;
    delete assembly;  // deletes b and c, which release the part
    EXPECT_EQ(part->GetRefCount(), 1u);
    delete part;
}

TEST(ProtoType, InstanceOverrides) {
    Mox_DocumentManager doc;
    Mox_ProtoType proto(L"", &doc);
    EXPECT_EQ(proto.AddInsColor(L"", MOX_RGBA32{1, 0, 0, 1}), MOX_FAILURE);
    ASSERT_EQ(proto.AddInsDisplayState(L"PATH|0|9", MoxDisplayHide), MOX_SUCCESS);
    ASSERT_EQ(proto.AddInsColor(L"PATH|0|9", MOX_RGBA32{0.5f, 0.25f, 0, 1}), MOX_SUCCESS);
    ASSERT_EQ(proto.AddInsMaterial(L"PATH|0|10", MOX_MAT32{{1, 2, 3}}), MOX_SUCCESS);

    MoxDisplayStateEnum state = MoxDisplayShow;
    EXPECT_EQ(proto.GetInsDisplayStateByPlcPath(L"PATH|0|9", state), MOX_SUCCESS);
    EXPECT_EQ(state, MoxDisplayHide);
    MOX_RGBA32 color{};
    EXPECT_EQ(proto.GetInsColorByPlcPath(L"PATH|0|9", color), MOX_SUCCESS);
    EXPECT_EQ(color.g, 0.25f);
    MOX_MAT32 material{};
    EXPECT_EQ(proto.GetInsMaterialByPlcPath(L"PATH|0|10", material), MOX_SUCCESS);
    EXPECT_EQ(material.v[2], 3.f);
    EXPECT_EQ(proto.GetInsColorByPlcPath(L"PATH|0|10", color), MOX_SUCCESS);  // never set: what it holds
    EXPECT_EQ(color.r, 0.f);
    EXPECT_EQ(proto.GetInsColorByPlcPath(L"PATH|0|1", color), MOX_FAILURE);

    EXPECT_EQ(proto.GetAllInsAttrPlcPath(), (std::vector<std::wstring>{L"PATH|0|10", L"PATH|0|9"}));
    EXPECT_EQ(proto.DeleteInsAttrByPlcPath(L"PATH|0|10"), MOX_SUCCESS);
    EXPECT_EQ(proto.DeleteInsAttrByPlcPath(L"PATH|0|10"), MOX_FAILURE);
}

TEST(ProtoType, UserDataGroupsByNameAndID) {
    Mox_DocumentManager doc;
    Mox_ProtoType proto(L"", &doc);
    auto make = [&](const std::wstring& name, std::uint32_t id, const std::wstring& text) {
        auto* data = new Mox_UserData(&proto);
        data->SetUserData(name, id, nullptr, 0, text);
        return data;
    };
    EXPECT_EQ(proto.AddUserData(nullptr), MOX_FAILURE);
    proto.AddUserData(make(L"Animation", 1, L"first"));
    proto.AddUserData(make(L"Animation", 1, L"second"));
    EXPECT_EQ(proto.GetUserDataNum(), 1u);
    ASSERT_NE(proto.GetUserDataByName(L"Animation"), nullptr);
    EXPECT_EQ(proto.GetUserDataByName(L"Animation")->at(1)->GetText(), L"second");
    proto.AddUserData(make(L"Animation", 2, L""));
    proto.AddUserData(make(L"AnchorPoint", 1, L""));
    EXPECT_EQ(proto.GetUserDataNum(), 3u);
    EXPECT_EQ(proto.GetAllUserDatas().begin()->first, L"AnchorPoint");

    EXPECT_EQ(proto.DelUserData(L"Animation", 1), MOX_SUCCESS);
    EXPECT_EQ(proto.DelUserData(L"Animation", 1), MOX_FAILURE);
    EXPECT_EQ(proto.DelUserData(L"Nothing", 1), MOX_FAILURE);
    EXPECT_EQ(proto.GetUserDataNum(), 2u);
    EXPECT_EQ(proto.GetUserDataByName(L"Nothing"), nullptr);
}

TEST(ProtoType, MetaDataByTitle) {
    Mox_DocumentManager doc;
    Mox_ProtoType proto(L"", &doc);
    for (const wchar_t* title : {L"Mass", L"Mass", L"Maker"}) {
        auto* entry = new Mox_MetaData(&proto);
        entry->SetTitle(title);
        entry->SetValue(std::wstring(title) + L"-" + std::to_wstring(proto.GetMetaDataNum()));
        proto.AddMetaData(entry);
    }
    proto.AddMetaData(nullptr);
    EXPECT_EQ(proto.GetMetaDataNum(), 3u);
    EXPECT_EQ(proto.GetMetaDataByTitle(L"Mass")->GetValue(), L"Mass-0");
    EXPECT_EQ(proto.DelMetaDataByTitle(L"Mass"), MOX_SUCCESS);
    EXPECT_EQ(proto.GetMetaDataByTitle(L"Mass")->GetValue(), L"Mass-1");
    EXPECT_EQ(proto.DelMetaDataByTitle(L"None"), MOX_FAILURE);
    EXPECT_EQ(proto.GetMetaDataByTitle(L"None"), nullptr);
}

TEST(ProtoType, PathHelpers) {
    EXPECT_EQ(Mox_ProtoType::ConvertPathToDir(L"C:\\m\\a.kaf"), L"C:\\m\\");
    EXPECT_EQ(Mox_ProtoType::ConvertPathToDir(L"C:/m/a.kaf"), L"");
    struct Case {
        const wchar_t* stored;
        const wchar_t* reading;
        const wchar_t* result;
    };
    const Case cases[] = {
        {L"D:\\x\\part.kaf", L"C:\\w\\asm.kaf", L"C:\\w\\part.kaf"},
        {L"D:/x/part.kaf", L"C:\\w\\asm.kaf", L"C:\\w\\part.kaf"},
        {L"part", L"C:\\w\\asm.kaf", L"C:\\w\\"},
        {L"D:\\x\\part.kaf", L"/home/u/asm.kaf", L"/home/u/part.kaf"},
        {L"D:\\x\\part.kaf", L"asm.kaf", L"part.kaf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mox_ProtoType::ConvertChildInsLoadPath(c.stored, c.reading), c.result);
}

TEST(ProtoType, AdjustChildInsLoadPathPrefersTheFileBeside) {
    const std::string dir = kaftest::TempDir();
    const std::wstring wdir = Mox_Platform::StringToWString(dir);
    std::filesystem::create_directories(dir + "/elsewhere");
    const std::wstring reading = wdir + L"/asm.kaf";
    const std::wstring stored = wdir + L"/elsewhere/bolt.kaf";
    const std::wstring link = L"Bolt*PRT|" + stored;

    EXPECT_EQ(Mox_ProtoType::AdjustChildInsLoadPath(link, reading), L"");
    kaftest::WriteFile(dir + "/elsewhere/bolt.kaf", {1});
    EXPECT_EQ(Mox_ProtoType::AdjustChildInsLoadPath(link, reading), stored);
    kaftest::WriteFile(dir + "/bolt.kaf", {1});
    EXPECT_EQ(Mox_ProtoType::AdjustChildInsLoadPath(link, reading), wdir + L"/bolt.kaf");
}

TEST(ProtoType, ReleaseDependsOnTheBlock) {
    Mox_DocumentManager doc;
    {  // no block: deleted
        auto* proto = new Mox_ProtoType(L"", &doc);
        proto->RegisterID(5);
        proto->AddRef();
        proto->AddRef();
        EXPECT_EQ(proto->Release(), MOX_SUCCESS);
        EXPECT_EQ(doc.GetProtoTypeByID(5), proto);
        proto->Release();
        EXPECT_EQ(doc.GetProtoTypeByID(5), nullptr);
    }
    auto* file = new Mox_File(&doc);
    doc.AddFile(file);
    auto* top = new Mox_ProtoType(L"", &doc);
    top->RegisterID(6);
    top->SetFile(file);
    file->AddTopProtoType(top);
    auto* inner = new Mox_ProtoType(L"", &doc);
    inner->RegisterID(7);
    inner->SetFile(file);
    inner->SetRef(1);
    inner->Release();  // shares the block with a top: only the prototype goes
    EXPECT_EQ(doc.GetProtoTypeByID(7), nullptr);
    ASSERT_EQ(doc.GetFileNum(), 1u);

    top->SetRef(1);
    top->Release();  // the only top: prototype and block go, the block leaves the document
    EXPECT_EQ(doc.GetProtoTypeByID(6), nullptr);
    EXPECT_EQ(doc.GetFileNum(), 0u);
}

TEST(ProtoType, RegCADFileBindsPrototypesOfOneCADFileToOneBlock) {
    Mox_DocumentManager doc;
    auto* first = new Mox_ProtoType(L"", &doc);
    first->SetCADFileTop(true);
    Mox_File* file = nullptr;
    ASSERT_EQ(first->RegCADFile(L"C:\\cad\\a.prt", file), MOX_SUCCESS);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(first->GetFile(), file);
    EXPECT_EQ(doc.GetFileNum(), 1u);
    EXPECT_EQ(file->GetTopProtoTypeNum(), 1u);

    auto* second = new Mox_ProtoType(L"", &doc);
    second->SetCADFileTop(true);
    Mox_File* again = nullptr;
    ASSERT_EQ(second->RegCADFile(L"C:\\cad\\a.prt", again), MOX_SUCCESS);
    EXPECT_EQ(again, file);
    EXPECT_EQ(file->GetTopProtoTypeNum(), 2u);

    // Not a CAD-file top, new path: the caller's block is kept.
    auto* loose = new Mox_ProtoType(L"", &doc);
    Mox_File* given = file;
    ASSERT_EQ(loose->RegCADFile(L"C:\\cad\\b.prt", given), MOX_SUCCESS);
    EXPECT_EQ(loose->GetFile(), file);
    EXPECT_EQ(file->GetTopProtoTypeNum(), 2u);

    ASSERT_EQ(first->SetCADFilePath(L"C:\\cad\\a.prt"), MOX_SUCCESS);
    EXPECT_EQ(first->GetCADFileName(), L"a.prt");
    delete loose;
    second->SetRef(1);
    second->Release();
    first->SetRef(1);
    first->Release();
    EXPECT_EQ(doc.GetFileNum(), 0u);
}

TEST(ProtoType, PreOrderNodeVisitsParentsBeforeChildren) {
    ProtoWithRoot f;
    Mox_Node* a = f.AddNode(f.root, MoxNodeTypeMetaData, L"a");
    Mox_Node* a1 = f.AddNode(a, MoxNodeTypeMetaData, L"a1");
    Mox_Node* b = f.AddNode(f.root, MoxNodeTypeGroup, L"b");
    Mox_Node* b1 = f.AddNode(b, MoxNodeTypeMetaData, L"b1");
    std::vector<Mox_Node*> found;
    ASSERT_EQ(f.proto->PreOrderNode(f.root, MoxNodeTypeMetaData, found), MOX_SUCCESS);
    EXPECT_EQ(found, (std::vector<Mox_Node*>{a, a1, b1}));
    EXPECT_EQ(f.proto->PreOrderNode(nullptr, MoxNodeTypeMetaData, found), MOX_ERR_NO_TOP_NODE);
    std::uint32_t plc = 0;
    b->AddChildNode(999, plc);  // a link without its node
    found.clear();
    EXPECT_EQ(f.proto->PreOrderNode(f.root, MoxNodeTypeMetaData, found), MOX_FAILURE);
    EXPECT_EQ(f.proto->GetBodyNum(), 0u);
    EXPECT_EQ(f.proto->GetDefaultView(), nullptr);
    EXPECT_EQ(f.proto->RemoveAllView(), MOX_SUCCESS);
    EXPECT_EQ(f.proto->GetChildInsNum(), 0u);
}

TEST(ProtoType, TeardownOfACyclicAssembly) {
    // Files can make two prototypes place each other; deleting one must not free twice.
    Mox_DocumentManager doc;
    Mox_ProtoType* a = MakePart(doc, 1, L"A");
    Mox_ProtoType* b = MakePart(doc, 2, L"B");
    a->AddChild(1, Place(doc, b));
    b->AddChild(1, Place(doc, a));
    auto* entry = new Mox_MetaData(a);
    entry->SetTitle(L"t");
    a->AddMetaData(entry);
    a->AddInsColor(L"PATH|0|1", MOX_RGBA32{1, 1, 1, 1});
    delete a;  // b loses its last reference and goes; its instance of a finds a going already
    EXPECT_EQ(doc.GetProtoTypeByID(1), nullptr);
    EXPECT_EQ(doc.GetProtoTypeByID(2), nullptr);
}

}  // namespace
