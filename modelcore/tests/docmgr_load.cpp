#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_Instance.h"
#include "Mox_ProtoType.h"
#include "support/docmgr_kaf_builder.h"

using namespace docmgr;

namespace {

struct Ref {
    std::wstring name;
    std::uint32_t type;
    std::uint32_t placementID;
    std::string file;  // KAF file of the child, beside the parent
};

// One KAF file holding one top prototype whose children live in other KAF files.
void WriteModel(const TempDir& dir, const std::string& file, const std::wstring& name, std::uint32_t type,
                const std::vector<Ref>& refs, const std::wstring& password = L"") {
    Proto p;
    p.name = name;
    p.type = type;
    p.cadPath = L"D:\\cad\\" + name + (type == 1 ? L".asm" : L".prt");
    for (const Ref& r : refs) {
        Child c;
        c.protoType = r.type;
        c.placementID = r.placementID;
        c.protoName = r.name;
        c.insName = r.name + L"-" + std::to_wstring(r.placementID);
        c.link = r.name + L"|D:\\elsewhere\\" + std::wstring(r.file.begin(), r.file.end());
        p.children.push_back(c);
    }
    KafFile f;
    f.Title(L"2.354", p.cadPath.substr(p.cadPath.rfind(L'\\') + 1), p.cadPath, password).ProtoType(7, 11, p);
    f.EndBlock();
    ASSERT_TRUE(f.Save(dir.File(file)));
}

std::vector<std::wstring> FileOrder(const Mox_DocumentManager& doc) {
    std::vector<std::wstring> names;
    for (std::uint32_t i = 0; i < doc.GetFileNum(); ++i) {
        const std::wstring path = doc.GetFileByIndex(i)->GetKAFPath();
        names.push_back(path.substr(path.rfind(L'/') + 1));
    }
    return names;
}

Mox_ProtoType* ProtoNamed(Mox_DocumentManager& doc, const std::wstring& name) {
    for (std::uint32_t i = 0; i < doc.GetFileNum(); ++i) {
        Mox_File* f = doc.GetFileByIndex(i);
        for (std::uint32_t t = 0; t < f->GetTopProtoTypeNum(); ++t)
            if (f->GetTopProtoTypeByIndex(t)->GetProtoName() == name) return f->GetTopProtoTypeByIndex(t);
    }
    return nullptr;
}

}  // namespace

TEST(DocumentLoad, ReadsReferencedFilesBreadthFirstWithTopsAndCounts) {
    TempDir dir;
    WriteModel(dir, "a.kaf", L"A", 1, {{L"B", 1, 1, "b.kaf"}, {L"C", 2, 2, "c.kaf"}});
    WriteModel(dir, "b.kaf", L"B", 1, {{L"C", 2, 1, "c.kaf"}, {L"D", 2, 2, "d.kaf"}});
    WriteModel(dir, "c.kaf", L"C", 2, {});
    WriteModel(dir, "d.kaf", L"D", 2, {});

    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(dir.WFile("a.kaf")), MOX_SUCCESS);
    EXPECT_EQ(FileOrder(doc), (std::vector<std::wstring>{L"a.kaf", L"b.kaf", L"c.kaf", L"d.kaf"}));
    ASSERT_EQ(doc.GetTopProtoTypeNum(), 1u);
    Mox_ProtoType* a = doc.GetTopProtoTypeByIndex(0);
    EXPECT_EQ(a->GetProtoName(), L"A");
    EXPECT_EQ(doc.GetFileLoadPath(), dir.WFile("a.kaf"));

    struct Count {
        const wchar_t* name;
        std::uint32_t refs;
    } counts[] = {{L"A", 1}, {L"B", 1}, {L"C", 2}, {L"D", 1}};
    for (const Count& c : counts) {
        Mox_ProtoType* p = ProtoNamed(doc, c.name);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->GetRefCount(), c.refs) << c.name;
    }
    // Children are bound to the prototypes of the other files.
    ASSERT_EQ(a->GetChildInsNum(), 2u);
    EXPECT_EQ(a->GetChildIns(0)->GetProtoType(), ProtoNamed(doc, L"B"));
    EXPECT_EQ(a->GetChildIns(1)->GetProtoType(), ProtoNamed(doc, L"C"));
    EXPECT_EQ(ProtoNamed(doc, L"B")->GetChildIns(0)->GetProtoType(), ProtoNamed(doc, L"C"));
    EXPECT_EQ(doc.GetParentFileByChildFilePath(dir.WFile("d.kaf")), doc.GetFileByIndex(1));
    EXPECT_EQ(doc.GetFileByIndex(doc.GetFileNum()), nullptr);
}

TEST(DocumentLoad, SingleFileLoadLeavesReferencesUnbound) {
    TempDir dir;
    WriteModel(dir, "a.kaf", L"A", 1, {{L"B", 1, 1, "b.kaf"}});
    WriteModel(dir, "b.kaf", L"B", 2, {});
    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocumentOfSingleCADFile(dir.WFile("a.kaf")), MOX_SUCCESS);
    EXPECT_EQ(doc.GetFileNum(), 1u);
    ASSERT_EQ(doc.GetTopProtoTypeNum(), 1u);
    Mox_Instance* child = doc.GetTopProtoTypeByIndex(0)->GetChildIns(0);
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child->GetProtoID(), 0u);
    EXPECT_EQ(child->GetProtoType(), nullptr);
}

TEST(DocumentLoad, PasswordIsAskedCheckedAndResumed) {
    TempDir dir;
    Mox_DocumentManager cipher;
    std::wstring stored;
    ASSERT_EQ(cipher.Password(L"secret12", stored), MOX_SUCCESS);
    WriteModel(dir, "a.kaf", L"A", 1, {{L"B", 2, 1, "b.kaf"}}, stored);
    WriteModel(dir, "b.kaf", L"B", 2, {});
    const std::wstring a = dir.WFile("a.kaf");

    Mox_DocumentManager doc;
    EXPECT_EQ(doc.LoadDocument(a), MOX_NEED_PASSWORD);
    EXPECT_EQ(doc.GetFileNum(), 0u);
    doc.SetUserDePassword(a, L"wrong-one");
    EXPECT_EQ(doc.LoadDocument(a), MOX_ERR_PASSWORD);
    doc.SetUserDePassword(a, L"secret12");
    EXPECT_EQ(doc.LoadDocument(a), MOX_SUCCESS);
    EXPECT_EQ(doc.GetFileNum(), 2u);
    EXPECT_EQ(doc.SearchUserDePasswordByKAFPath(a), L"");
    ASSERT_EQ(doc.GetTopProtoTypeNum(), 1u);
    EXPECT_EQ(doc.GetTopProtoTypeByIndex(0)->GetChildIns(0)->GetProtoType(), ProtoNamed(doc, L"B"));
}

TEST(DocumentLoad, SingleFileLoadAlsoChecksThePassword) {
    TempDir dir;
    Mox_DocumentManager cipher;
    std::wstring stored;
    ASSERT_EQ(cipher.Password(L"secret12", stored), MOX_SUCCESS);
    WriteModel(dir, "a.kaf", L"A", 1, {}, stored);
    const std::wstring a = dir.WFile("a.kaf");

    Mox_DocumentManager doc;
    EXPECT_EQ(doc.LoadDocumentOfSingleCADFile(a), MOX_NEED_PASSWORD);
    EXPECT_EQ(doc.GetFileNum(), 0u);
    doc.SetUserDePassword(a, L"wrong-one");
    EXPECT_EQ(doc.LoadDocumentOfSingleCADFile(a), MOX_ERR_PASSWORD);
    doc.SetUserDePassword(a, L"secret12");
    EXPECT_EQ(doc.LoadDocumentOfSingleCADFile(a), MOX_SUCCESS);
}

TEST(DocumentLoad, PasswordLongerThanTheCipherKeepsStillOpensItsFile) {
    // Six Chinese characters are 18 UTF-8 bytes; the stored form keeps 16 of them.
    const std::wstring password = L"\u96f6\u4ef6\u88c5\u914d\u6a21\u578b";
    TempDir dir;
    Mox_DocumentManager cipher;
    std::wstring stored;
    ASSERT_EQ(cipher.Password(password, stored), MOX_SUCCESS);
    WriteModel(dir, "a.kaf", L"A", 1, {}, stored);
    const std::wstring a = dir.WFile("a.kaf");

    Mox_DocumentManager doc;
    doc.SetUserDePassword(a, password);
    EXPECT_EQ(doc.LoadDocument(a), MOX_SUCCESS);
    Mox_DocumentManager other;
    other.SetUserDePassword(a, password.substr(0, 5) + L"x");
    EXPECT_EQ(other.LoadDocument(a), MOX_ERR_PASSWORD);
}

TEST(DocumentLoad, TopsAreOrderedByIdAndPlacedOnesAreNotTops) {
    TempDir dir;
    // One block with three top prototypes: Q places P, R stands alone.
    Proto q, p, r;
    q.name = L"Q";
    q.type = 1;
    Child c;
    c.protoName = L"P";
    c.protoType = 2;
    c.placementID = 1;
    c.link = L"P|Local";
    q.children.push_back(c);
    p.name = L"P";
    r.name = L"R";
    KafFile f;
    f.Title(L"2.354", L"m.cad", L"D:\\m.cad")
        .ProtoType(1, 11, r)
        .ProtoType(2, 11, q)
        .ProtoType(3, 11, p)
        .EndBlock();
    ASSERT_TRUE(f.Save(dir.File("m.kaf")));
    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(dir.WFile("m.kaf")), MOX_SUCCESS);
    ASSERT_EQ(doc.GetTopProtoTypeNum(), 2u);
    EXPECT_EQ(doc.GetTopProtoTypeByIndex(0)->GetProtoName(), L"R");
    EXPECT_EQ(doc.GetTopProtoTypeByIndex(1)->GetProtoName(), L"Q");
    EXPECT_LT(doc.GetTopProtoTypeByIndex(0)->GetID(), doc.GetTopProtoTypeByIndex(1)->GetID());

    EXPECT_EQ(doc.SetDefaultTopProto(ProtoNamed(doc, L"P")), MOX_FAILURE);
    EXPECT_EQ(doc.GetDefaultTopProtoType(), nullptr);
    EXPECT_TRUE(doc.GetFileByIndex(0)->IsTopFile());
    EXPECT_EQ(doc.SetDefaultTopProto(ProtoNamed(doc, L"Q")), MOX_SUCCESS);
    EXPECT_EQ(doc.GetDefaultTopProtoType()->GetProtoName(), L"Q");
}

TEST(DocumentLoad, CyclicAssemblyIsCutWithClearStatus) {
    TempDir dir;
    // A places B, B places A (same file), and C places itself.
    auto child = [](const std::wstring& name, std::uint32_t type) {
        Child c;
        c.protoName = name;
        c.protoType = type;
        c.placementID = 1;
        c.link = name + L"|Local";
        return c;
    };
    Proto a, b, c;
    a.name = L"A";
    a.type = 1;
    a.children = {child(L"B", 1)};
    b.name = L"B";
    b.type = 1;
    b.flags = 0x1000000;  // not a CAD-file top
    b.children = {child(L"A", 1)};
    c.name = L"C";
    c.type = 1;
    c.children = {child(L"C", 1)};
    KafFile f;
    f.Title(L"2.354", L"ring.cad", L"D:\\ring.cad")
        .ProtoType(1, 11, a)
        .ProtoType(2, 11, b)
        .ProtoType(3, 11, c);
    f.EndBlock();
    ASSERT_TRUE(f.Save(dir.File("ring.kaf")));

    auto doc = std::make_unique<Mox_DocumentManager>();
    EXPECT_EQ(doc->LoadDocument(dir.WFile("ring.kaf")), MOX_ERR_SELF_CONTAIN);
    ASSERT_EQ(doc->GetTopProtoTypeNum(), 2u);
    Mox_ProtoType* top = doc->GetTopProtoTypeByIndex(0);
    ASSERT_EQ(top->GetProtoName(), L"A");
    ASSERT_EQ(top->GetChildInsNum(), 1u);
    EXPECT_EQ(top->GetChildIns(0)->GetProtoType()->GetChildInsNum(), 0u);  // B's way back is cut
    EXPECT_EQ(doc->GetTopProtoTypeByIndex(1)->GetChildInsNum(), 0u);

    // The cut document saves and tears down like any other.
    doc->SetDefaultTopProto(top);
    EXPECT_EQ(doc->SaveDocumentAs(dir.WFile("cut.kaf"), MoxFileSaveOneFile), MOX_SUCCESS);
    doc.reset();
    Mox_DocumentManager again;
    EXPECT_EQ(again.LoadDocument(dir.WFile("cut.kaf")), MOX_SUCCESS);
}

TEST(DocumentLoad, DamagedFilesFailCleanly) {
    TempDir dir;
    WriteModel(dir, "a.kaf", L"A", 1, {{L"B", 2, 1, "b.kaf"}});
    const Bytes whole = ReadAll(dir.File("a.kaf"));
    ASSERT_GT(whole.size(), 4000u);
    // Cut everywhere that matters: inside heads, records and entries.
    for (std::size_t cut :
         {std::size_t(0), std::size_t(3), std::size_t(27), std::size_t(40), std::size_t(3916),
          std::size_t(3930), std::size_t(4000), whole.size() - 30, whole.size() - 1}) {
        ASSERT_TRUE(WriteAll(dir.File("cut.kaf"), Bytes(whole.begin(), whole.begin() + cut)));
        Mox_DocumentManager doc;
        EXPECT_NE(doc.LoadDocument(dir.WFile("cut.kaf")), MOX_SUCCESS) << cut;
    }
    // A child count far past the record.
    Proto p;
    p.name = L"X";
    Rec base = BaseRecord(11, p);
    base.payload[1588] = 0xFF;
    base.payload[1589] = 0xFF;
    base.payload[1590] = 0xFF;
    KafFile f;
    f.Title(L"2.354", L"x.cad", L"D:\\x.cad").Segment(1, 1, {base}).End(1, 1001).EndBlock();
    ASSERT_TRUE(f.Save(dir.File("count.kaf")));
    Mox_DocumentManager doc;
    EXPECT_EQ(doc.LoadDocument(dir.WFile("count.kaf")), MOX_ERR_RECORD_READ);
    EXPECT_EQ(doc.GetFileNum(), 0u);
    EXPECT_EQ(doc.LoadDocument(dir.WFile("missing.kaf")), MOX_FAILURE);
}

// A sub-file load that fails (before, at or after its file is probed) leaves nothing queued:
// the next load into the same document reads the file it is given, and only that, every time.
TEST(DocumentLoad, AFailedSubFileLoadDoesNotHoldUpTheNextOne) {
    TempDir dir;
    WriteModel(dir, "top.kaf", L"Top", 1, {});
    WriteModel(dir, "nut.kaf", L"Nut", 2, {});
    WriteModel(dir, "broken-child.kaf", L"Holder", 1, {{L"Gone", 2, 1, "gone.kaf"}});
    Mox_DocumentManager cipher;
    std::wstring stored;
    ASSERT_EQ(cipher.Password(L"secret12", stored), MOX_SUCCESS);
    WriteModel(dir, "locked.kaf", L"Locked", 2, {}, stored);
    ASSERT_TRUE(WriteAll(dir.File("text.kaf"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd', 'e', 'l'}));
    const Bytes whole = ReadAll(dir.File("nut.kaf"));
    ASSERT_TRUE(WriteAll(dir.File("cut.kaf"), Bytes(whole.begin(), whole.begin() + whole.size() / 2)));
    ASSERT_EQ(::mkfifo(dir.File("pipe.kaf").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() / "folder.kaf");

    for (const char* bad : {"missing.kaf", "pipe.kaf", "folder.kaf", "text.kaf", "locked.kaf", "cut.kaf"}) {
        SCOPED_TRACE(bad);
        Mox_DocumentManager doc;
        ASSERT_EQ(doc.LoadDocument(dir.WFile("top.kaf")), MOX_SUCCESS);
        ASSERT_EQ(doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0)), MOX_SUCCESS);
        std::vector<Mox_ProtoType*> tops;
        EXPECT_NE(doc.LoadCADSubFile(dir.WFile(bad), tops), MOX_SUCCESS);
        EXPECT_TRUE(tops.empty());
        // Twice: the good file loads every time, its prototype the only top it gives.
        for (int round = 0; round < 2; ++round) {
            tops.clear();
            ASSERT_EQ(doc.LoadCADSubFile(dir.WFile("nut.kaf"), tops), MOX_SUCCESS) << round;
            ASSERT_EQ(tops.size(), 1u);
            EXPECT_EQ(tops[0]->GetProtoName(), L"Nut");
            // Placed under the top, as an added model is.
            std::wstring placed;
            ASSERT_EQ(doc.AddAssemble(L"PATH|0", tops[0], placed), MOX_SUCCESS);
            EXPECT_NE(doc.GetInstanceByPath(placed), nullptr);
        }
    }
}

TEST(DocumentLoad, EveryCutAndFlippedByteOfAnAssemblyFileIsSurvived) {
    TempDir dir;
    auto local = [](const std::wstring& name, std::uint32_t plc) {
        Child c;
        c.protoName = name;
        c.placementID = plc;
        c.link = name + L"|Local";
        return c;
    };
    Proto top, part;
    top.name = L"T";
    top.type = 1;
    top.cadPath = L"D:\\cad\\T.asm";
    top.children = {local(L"P", 1), local(L"P", 2)};
    part.name = L"P";
    part.cadPath = top.cadPath;
    part.flags = 0x1000000;
    KafFile f;
    f.Title(L"2.354", L"T.asm", top.cadPath);
    f.Segment(1, 1,
              {BaseRecord(11, top), CountedTextRecord(7, L"PATH|0|1"), ColorRecord(1, 0, 0, 1),
               MetaDataRecord(L"m", 4, L"v", L"u")});
    f.Segment(0, 12, {MetaDataRecord(L"t", 2, L"1", L"")});
    f.Segment(0, 20, {UserDataRecord(2, L"U", 1, {1, 2, 3, 4}, L"")});
    f.Segment(0, 35, {CountedTextRecord(7, L"PATH|0|2"), DisplayRecord(1)});
    f.End(1, 1001).ProtoType(2, 11, part).EndBlock();
    const Bytes whole = f.bytes();
    ASSERT_TRUE(WriteAll(dir.File("ok.kaf"), whole));
    {
        Mox_DocumentManager doc;
        ASSERT_EQ(doc.LoadDocument(dir.WFile("ok.kaf")), MOX_SUCCESS);
    }
    for (std::size_t cut = 0; cut < whole.size(); cut += 37) {
        ASSERT_TRUE(WriteAll(dir.File("cut.kaf"), Bytes(whole.begin(), whole.begin() + cut)));
        Mox_DocumentManager doc;
        EXPECT_NE(doc.LoadDocument(dir.WFile("cut.kaf")), MOX_SUCCESS) << cut;
    }
    std::uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
        Bytes bad = whole;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            bad[(seed >> 8) % bad.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 4) % 8));
        }
        ASSERT_TRUE(WriteAll(dir.File("bad.kaf"), bad));
        Mox_DocumentManager doc;
        doc.LoadDocument(dir.WFile("bad.kaf"));  // any status, never a crash or a leak
        if (doc.GetTopProtoTypeNum() > 0) doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0));
        doc.SaveDocumentAs(dir.WFile("resaved.kaf"), MoxFileSaveOneFile);
    }
}
