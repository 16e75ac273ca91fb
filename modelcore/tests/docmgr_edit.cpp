#include <gtest/gtest.h>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_Instance.h"
#include "Mox_ProtoType.h"
#include "support/docmgr_kaf_builder.h"

using namespace docmgr;

namespace {

Child Local(const std::wstring& name, std::uint32_t placementID, std::uint32_t type) {
    Child c;
    c.protoName = name;
    c.protoType = type;
    c.placementID = placementID;
    c.link = name + L"|Local";
    return c;
}

Proto Make(const std::wstring& name, std::uint32_t type, std::vector<Child> children, bool top = false) {
    Proto p;
    p.name = name;
    p.type = type;
    p.cadPath = L"D:\\cad\\T.asm";
    p.flags = top ? 0x1000 | 0x1000000 : 0x1000000;
    p.children = std::move(children);
    return p;
}

// T places E (an empty assembly) at 1 and S at 2; S places the parts P1 at 1 and P2 at 4.
class AssemblyEdit : public ::testing::Test {
protected:
    void SetUp() override {
        KafFile f;
        f.Title(L"2.354", L"T.asm", L"D:\\cad\\T.asm");
        f.ProtoType(1, 11, Make(L"T", 1, {Local(L"E", 1, 1), Local(L"S", 2, 1)}, true));
        f.Segment(0, 35, {});  // nothing for the reader
        f.ProtoType(2, 11, Make(L"E", 1, {}));
        f.ProtoType(3, 11, Make(L"S", 1, {Local(L"P1", 1, 2), Local(L"P2", 4, 2)}));
        f.ProtoType(4, 11, Make(L"P1", 2, {}));
        f.ProtoType(5, 11, Make(L"P2", 2, {}));
        f.EndBlock();
        ASSERT_TRUE(f.Save(dir.File("t.kaf")));
        ASSERT_EQ(doc.LoadDocument(dir.WFile("t.kaf")), MOX_SUCCESS);
        ASSERT_EQ(doc.GetTopProtoTypeNum(), 1u);
        ASSERT_EQ(doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0)), MOX_SUCCESS);
    }

    std::wstring NameAt(const std::wstring& path) {
        Mox_Instance* i = doc.GetInstanceByPath(path);
        return i && i->GetProtoType() ? i->GetProtoType()->GetProtoName() : L"-";
    }

    TempDir dir;
    Mox_DocumentManager doc;
};

}  // namespace

TEST_F(AssemblyEdit, ResolvesPaths) {
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
    } cases[] = {
        {L"PATH|0|2|4", L"P2"}, {L"PATH|0|2", L"S"}, {L"PATH||0|2", L"S"}, {L"X|Y|2|1", L"P1"},
        {L"PATH|0", L"-"},      {L"", L"-"},         {L"PATH|0|3", L"-"},  {L"PATH|0|2|1|1", L"-"},
        {L"PATH|0|9|2", L"S"},  // an inner level that names nothing keeps the prototype
    };
    for (const Case& c : cases) EXPECT_EQ(NameAt(c.path), c.name) << std::wstring(c.path).size();
}

// Filling an assembly keeps the next placement ID and the path look-up right when a placed
// child's ID is changed afterwards, as the tree's drag and the viewer's placement edits do.
TEST_F(AssemblyEdit, PlacementIDsChangedAfterInsertion) {
    Mox_ProtoType* p1 = doc.GetInstanceByPath(L"PATH|0|2|1")->GetProtoType();
    std::wstring path;
    ASSERT_EQ(doc.AddAssemble(L"PATH|0|2", p1, path), MOX_SUCCESS);
    EXPECT_EQ(path, L"PATH|0|2|5");
    ASSERT_EQ(doc.AddAssemble(L"PATH|0|2", p1, path), MOX_SUCCESS);
    EXPECT_EQ(path, L"PATH|0|2|6");
    // The child at 4 now says 20: the next insertion goes above it, and the path with 20
    // finds it although the placement index still files it under 4.
    Mox_Instance* moved = doc.GetInstanceByPath(L"PATH|0|2|4");
    ASSERT_NE(moved, nullptr);
    moved->SetPlcID(20);
    EXPECT_EQ(doc.GetInstanceByPath(L"PATH|0|2|20"), moved);
    EXPECT_EQ(doc.GetInstanceByPath(L"PATH|0|2|4"), nullptr);
    ASSERT_EQ(doc.AddAssemble(L"PATH|0|2", p1, path), MOX_SUCCESS);
    EXPECT_EQ(path, L"PATH|0|2|21");
    EXPECT_EQ(NameAt(path), L"P1");
    // Many more stay in order.
    for (int i = 22; i < 1022; ++i) {
        ASSERT_EQ(doc.AddAssemble(L"PATH|0|2", p1, path), MOX_SUCCESS);
        ASSERT_EQ(path, L"PATH|0|2|" + std::to_wstring(i));
    }
    EXPECT_EQ(NameAt(L"PATH|0|2|1021"), L"P1");
    EXPECT_EQ(NameAt(L"PATH|0|2|20"), L"P2");
}

TEST_F(AssemblyEdit, AddAssembleChecksLoopsAndParts) {
    Mox_ProtoType* p1 = doc.GetInstanceByPath(L"PATH|0|2|1")->GetProtoType();
    Mox_ProtoType* s = doc.GetInstanceByPath(L"PATH|0|2")->GetProtoType();
    Mox_ProtoType* top = doc.GetDefaultTopProtoType();
    const std::uint32_t refs = p1->GetRefCount();
    std::wstring path;
    ASSERT_EQ(doc.AddAssemble(L"PATH|0|2", p1, path), MOX_SUCCESS);
    EXPECT_EQ(path, L"PATH|0|2|5");
    EXPECT_EQ(NameAt(path), L"P1");
    EXPECT_EQ(p1->GetRefCount(), refs);  // the caller's load reference passes to the instance

    EXPECT_EQ(doc.AddAssemble(L"PATH|0|2", top, path), MOX_ERR_SELF_CONTAIN);
    EXPECT_EQ(path, L"");
    EXPECT_EQ(doc.AddAssemble(L"PATH|0|2", s, path), MOX_ERR_SELF_CONTAIN);
    Mox_ProtoType* p2 = doc.GetInstanceByPath(L"PATH|0|2|4")->GetProtoType();
    EXPECT_EQ(doc.AddAssemble(L"PATH|0|2|1", p2, path), MOX_ERR_ASM_UNDER_PART);
    EXPECT_EQ(s->GetChildInsNum(), 3u);
    EXPECT_EQ(doc.AddAssemble(L"PATH|0", nullptr, path), MOX_FAILURE);

    // A different prototype of the same name and type counts as the same one.
    Mox_Instance probe(&doc);
    probe.SetProtoID(s->GetID());
    EXPECT_EQ(doc.CheckLoop(&probe, L"PATH|0|1"), MOX_SUCCESS);
    EXPECT_EQ(doc.CheckLoop(&probe, L"PATH|0|2"), MOX_ERR_SELF_CONTAIN);
    probe.SetProtoID(top->GetID());
    EXPECT_EQ(doc.CheckLoop(&probe, L"PATH|0|1"), MOX_ERR_SELF_CONTAIN);  // E lies below T
    probe.SetProtoID(0);
    EXPECT_EQ(doc.CheckLoop(&probe, L"PATH|0"), MOX_ERR_NO_PROTOTYPE);
}

TEST_F(AssemblyEdit, DragMovesAndRefusesLoops) {
    EXPECT_EQ(doc.DragAssemble(L"PATH|0|2|4", L"PATH|0|2|1"), L"");  // under a part
    EXPECT_EQ(NameAt(L"PATH|0|2|4"), L"P2");
    EXPECT_EQ(doc.DragAssemble(L"PATH|0|2", L"PATH|0|2"), L"");  // under itself
    EXPECT_EQ(doc.DragAssemble(L"PATH|0|7", L"PATH|0|1"), L"");  // nothing there

    doc.GetDefaultTopProtoType()->AddInsColor(L"PATH|0|2|4", MOX_RGBA32{1, 0, 0, 1});
    EXPECT_EQ(doc.DragAssemble(L"PATH|0|2|4", L"PATH|0|1"), L"PATH|0|1|1");
    EXPECT_EQ(NameAt(L"PATH|0|1|1"), L"P2");
    EXPECT_EQ(NameAt(L"PATH|0|2|4"), L"-");
    EXPECT_TRUE(doc.GetDefaultTopProtoType()->GetAllInsAttrPlcPath().empty());
}

TEST_F(AssemblyEdit, DeleteCopyAndNewPrototype) {
    std::wstring path;
    // The copy is an instance of its own: deleting the source leaves it whole.
    ASSERT_EQ(doc.CopyAssemble(L"PATH|0|2|4", L"PATH|0|1", path), MOX_SUCCESS);
    EXPECT_EQ(path, L"PATH|0|1|1");
    EXPECT_NE(doc.GetInstanceByPath(path), doc.GetInstanceByPath(L"PATH|0|2|4"));
    EXPECT_EQ(doc.CopyAssemble(L"PATH|0|2", L"PATH|0|2", path), MOX_ERR_SELF_CONTAIN);
    EXPECT_EQ(doc.CopyAssemble(L"PATH|0|2|4", L"PATH|0|2|1", path), MOX_FAILURE);
    EXPECT_EQ(doc.CopyAssemble(L"PATH|0|8", L"PATH|0", path), MOX_FAILURE);

    EXPECT_EQ(doc.DelInstanceByPlcPath(L"PATH|0|2"), MOX_SUCCESS);
    EXPECT_EQ(doc.DelInstanceByPlcPath(L"PATH|0|2"), MOX_ALREADY_PRESENT);
    EXPECT_EQ(NameAt(L"PATH|0|1|1"), L"P2");

    EXPECT_EQ(doc.AddNewProto(L"PATH|0", L"N", MoxProtoPart, path), MOX_FAILURE);
    EXPECT_EQ(doc.AddNewProto(L"PATH|0|1", L"E", MoxProtoAssembly, path), MOX_FAILURE);
    const std::uint32_t files = doc.GetFileNum();
    ASSERT_EQ(doc.AddNewProto(L"PATH|0|1", L"N", MoxProtoPart, path), MOX_SUCCESS);
    EXPECT_EQ(path, L"PATH|0|1|2");
    EXPECT_EQ(NameAt(path), L"N");
    EXPECT_EQ(doc.GetFileNum(), files + 1);
    EXPECT_EQ(doc.CheckProtoExist(L"N", MoxProtoPart), MOX_FAILURE);
    EXPECT_EQ(doc.CheckProtoExist(L"N", MoxProtoAssembly), MOX_SUCCESS);

    // The edited assembly saves and reads back.
    ASSERT_EQ(doc.SaveDocumentAs(dir.WFile("edited.kaf"), MoxFileSaveOneFile), MOX_SUCCESS);
    Mox_DocumentManager again;
    ASSERT_EQ(again.LoadDocument(dir.WFile("edited.kaf")), MOX_SUCCESS);
    ASSERT_EQ(again.SetDefaultTopProto(again.GetTopProtoTypeByIndex(0)), MOX_SUCCESS);
    EXPECT_EQ(again.GetInstanceByPath(L"PATH|0|1|1")->GetProtoType()->GetProtoName(), L"P2");
    EXPECT_EQ(again.GetInstanceByPath(L"PATH|0|1|2")->GetProtoType()->GetProtoName(), L"N");
    EXPECT_EQ(again.GetInstanceByPath(L"PATH|0|2"), nullptr);
}

TEST_F(AssemblyEdit, EntitiesByPathAndFileSaveType) {
    EXPECT_EQ(doc.GetEntiyByPath(L"PATH|0", MoxEntityTypePMI, 1), nullptr);
    EXPECT_EQ(doc.GetEntiyByPath(L"PATH|0|2", MoxEntityTypeView, 1), nullptr);
    EXPECT_EQ(doc.GetEntiyByPath(L"PATH|0|9", MoxEntityTypeMeshCom, 1), nullptr);
    EXPECT_EQ(doc.ComputeFileSaveType(doc.GetDefaultTopProtoType()), MoxFileSaveOneFile);
    std::set<Mox_File*> files;
    EXPECT_EQ(doc.SearchFilesOfAssembly(doc.GetFileByIndex(0), files), MOX_SUCCESS);
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(doc.SearchFilesOfAssembly(nullptr, files), MOX_FAILURE);
}
