#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_Instance.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_UserData.h"
#include "support/docmgr_kaf_builder.h"

using namespace docmgr;

namespace {

Child LocalChild(const std::wstring& name, std::uint32_t placementID, std::uint32_t type = 2) {
    Child c;
    c.protoName = name;
    c.protoType = type;
    c.placementID = placementID;
    c.insName = name + std::to_wstring(placementID);
    c.link = name + L"|Local";
    return c;
}

// Reads one prototype segment (with extra records and nested segments) from a file alone.
struct Loaded {
    TempDir dir;
    std::unique_ptr<Mox_DocumentManager> doc = std::make_unique<Mox_DocumentManager>();
    MOX_STATUS status = MOX_FAILURE;
    Mox_ProtoType* proto = nullptr;
    std::wstring path;

    Loaded(std::uint32_t version, const Proto& p, const std::vector<Rec>& extra = {},
           const std::function<void(KafFile&)>& nested = {},
           const std::vector<std::string>& besideFiles = {}) {
        for (const std::string& name : besideFiles) WriteAll(dir.File(name), {0});
        KafFile f;
        f.Title(L"2.354", L"m.asm", L"D:\\cad\\m.asm");
        std::vector<Rec> records{BaseRecord(version, p)};
        records.insert(records.end(), extra.begin(), extra.end());
        f.Segment(3, 1, records);
        if (nested) nested(f);
        f.End(3, 1001).EndBlock();
        path = dir.WFile("m.kaf");
        f.Save(dir.File("m.kaf"));
        status = doc->LoadDocumentOfSingleCADFile(path);
        if (doc->GetFileNum() > 0 && doc->GetFileByIndex(0)->GetTopProtoTypeNum() > 0)
            proto = doc->GetFileByIndex(0)->GetTopProtoTypeByIndex(0);
    }
};

}  // namespace

TEST(ProtoSegmentRead, OldestVersionsTakeTypeFromChildCountAndLinkById) {
    Proto p;
    p.name = L"Old";
    for (std::uint32_t i = 1; i <= 3; ++i) {
        Child c;
        c.protoID = 40 + i;
        c.placementID = i;
        c.insName = L"in" + std::to_wstring(i);
        p.children.push_back(c);
    }
    for (std::uint32_t version : {1u, 2u}) {
        Loaded l(version, p);
        ASSERT_EQ(l.status, MOX_SUCCESS) << version;
        EXPECT_EQ(l.proto->GetType(), MoxProtoAssembly);
        EXPECT_TRUE(l.proto->IsCADFileTop());
        ASSERT_EQ(l.proto->GetChildInsNum(), 3u);
        EXPECT_EQ(l.proto->GetChildIns(0)->GetProtoLink(), L"41|" + l.path);
        EXPECT_EQ(l.proto->GetChildIns(2)->GetFilePath(), l.path);
        EXPECT_EQ(l.proto->GetChildIns(1)->GetInsName(), L"in2");
    }
    Proto part;
    part.name = L"Lonely";
    Loaded l(1, part);
    ASSERT_EQ(l.status, MOX_SUCCESS);
    EXPECT_EQ(l.proto->GetType(), MoxProtoPart3);
}

TEST(ProtoSegmentRead, StoredChildPathsOfVersionsThreeToSix) {
    Proto p;
    p.name = L"Asm";
    p.type = 1;
    Child local, missing;
    local.protoID = 9;
    local.placementID = 1;
    local.storedPath = L"Local";
    missing.protoID = 10;
    missing.placementID = 2;
    missing.storedPath = L"D:\\nowhere\\gone.kaf";
    p.children = {local, missing};
    struct Case {
        std::uint32_t version;
        std::uint64_t children;  // version 5 makes children without looking for their files
    } cases[] = {{3, 1}, {4, 1}, {5, 2}, {6, 1}};
    for (const Case& c : cases) {
        Loaded l(c.version, p);
        ASSERT_EQ(l.status, MOX_SUCCESS) << c.version;
        ASSERT_EQ(l.proto->GetChildInsNum(), c.children) << c.version;
        EXPECT_EQ(l.proto->GetChildIns(0)->GetProtoLink(), L"9|" + l.path);
        if (c.children == 2) {
            EXPECT_EQ(l.proto->GetChildIns(1)->GetProtoLink(), l.dir.WFile("gone.kaf"));
        }
        EXPECT_EQ(l.proto->GetType(), MoxProtoAssembly);  // from the count in 3, stored from 4
    }
}

TEST(ProtoSegmentRead, LinkTextsOfVersionsSevenOn) {
    Proto p;
    p.name = L"Asm";
    p.type = 1;
    p.cadPath = L"D:\\cad\\Asm.asm";
    Child local = LocalChild(L"Nut", 1);
    Child bolt;
    bolt.protoName = L"Bolt";
    bolt.protoType = 2;
    bolt.placementID = 2;
    bolt.link = L"Bolt*PRT|D:\\x\\bolt.kaf";
    Child sheet = LocalChild(L"Drawing", 3, 4);
    Child empty;
    empty.placementID = 4;  // an all-zero entry of an unbound child
    Child absent;
    absent.protoName = L"Gone";
    absent.placementID = 5;
    absent.link = L"Gone|D:\\x\\gone.kaf";
    p.children = {local, bolt, sheet, empty, absent};
    for (std::uint32_t version = 7; version <= 11; ++version) {
        SCOPED_TRACE(version);
        // bolt.kaf beside the reading file is found in place of D:\x\bolt.kaf; gone.kaf is nowhere.
        Loaded l(version, p, {}, {}, {"bolt.kaf"});
        ASSERT_EQ(l.status, MOX_SUCCESS);
        ASSERT_EQ(l.proto->GetChildInsNum(), 3u);
        EXPECT_EQ(l.proto->GetChildIns(0)->GetProtoLink(), L"Nut*PRT|" + l.path);
        EXPECT_EQ(l.proto->GetChildIns(1)->GetProtoLink(), L"Bolt*PRT|" + l.dir.WFile("bolt.kaf"));
        EXPECT_EQ(l.proto->GetChildIns(1)->GetFilePath(), l.dir.WFile("bolt.kaf"));
        EXPECT_EQ(l.proto->GetChildIns(2)->GetProtoLink(), L"Drawing*SHT|" + l.path);
        EXPECT_EQ(l.proto->GetCADFileName(), L"Asm.asm");

        Loaded without(version, p);
        ASSERT_EQ(without.status, MOX_SUCCESS);
        EXPECT_EQ(without.proto->GetChildInsNum(), 2u);
    }
}

TEST(ProtoSegmentRead, FlagsByVersion) {
    Proto p;
    p.name = L"Flags";
    p.flags = 0x1 | 0x10 | 0x100 | 0x10000 | 0x100000;  // display bit clear, not a CAD-file top
    p.color[0] = 0.5f;
    p.color[3] = 1.0f;
    p.scale = 25.4;
    struct Case {
        std::uint32_t version;
        bool top, nodeMode, catalog, useNumber, color, shown;
        double scale;
    } cases[] = {
        {4, true, false, false, false, false, true, 1.0}, {5, true, false, true, false, false, true, 1.0},
        {6, true, false, true, false, false, true, 25.4}, {7, false, true, true, false, false, true, 25.4},
        {8, false, true, true, true, false, true, 25.4},  {9, false, true, true, true, true, false, 25.4},
        {11, false, true, true, true, true, false, 25.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Proto q = p;
        // A prototype that is not a CAD-file top is not among its block's tops.
        q.flags |= c.top ? 0 : 0x1000;
        Loaded l(c.version, q);
        ASSERT_EQ(l.status, MOX_SUCCESS);
        ASSERT_NE(l.proto, nullptr);
        EXPECT_TRUE(l.proto->IsCADFileTop());
        EXPECT_EQ(l.proto->IsNodeMode(), c.nodeMode);
        EXPECT_EQ(l.proto->IsCatalog(), c.catalog);
        EXPECT_EQ(l.proto->IsPipe(), c.catalog);
        EXPECT_EQ(l.proto->IsUseNumber(), c.useNumber);
        EXPECT_EQ(l.proto->HasColor(), c.color);
        if (c.color) {
            EXPECT_FLOAT_EQ(l.proto->GetColor().r, 0.5f);
        }
        EXPECT_EQ(l.proto->GetDisplayState(), c.shown);
        EXPECT_DOUBLE_EQ(l.proto->GetConceptionUnitScale(), c.scale);
    }
}

TEST(ProtoSegmentRead, ChildAttributesFollowTheLastPathRecord) {
    Proto p;
    p.name = L"Asm";
    p.type = 1;
    p.children = {LocalChild(L"P", 12), LocalChild(L"P", 13)};
    Loaded l(11, p,
             {ColorRecord(9, 9, 9, 9),  // before any path record: nobody's
              CountedTextRecord(7, L"PATH|0|12"), ColorRecord(0.1f, 0.2f, 0.3f, 0.4f), DisplayRecord(1),
              MaterialRecord(1, 2, 3), MetaDataRecord(L"T", 4, L"V", L"U"),
              CountedTextRecord(7, L"PATH|0|13"), DisplayRecord(0), CountedTextRecord(7, L"PATH|0|99"),
              ColorRecord(7, 7, 7, 7), CountedTextRecord(41, L"the-key")},
             [](KafFile& f) {
                 f.Segment(0, 17, {ColorRecord(1, 1, 1, 1)});  // a kind the reader passes over
                 f.Segment(0, 12, {MetaDataRecord(L"Title", 2, L"7", L"mm")});
                 f.Segment(
                     0, 20,
                     {UserDataRecord(1, L"Old", 3, {5, 6}, L"v1"), UserDataRecord(2, L"New", 4, {7}, L"v2")});
                 f.Segment(0, 35,
                           {CountedTextRecord(7, L"PATH|0|12|1"), ColorRecord(0, 0, 1, 1),
                            Rec{116, 1, Bytes(68, 0)}, Rec{8, 2, Bytes(16, 0)}, MaterialRecord(4, 5, 6)});
             });
    ASSERT_EQ(l.status, MOX_SUCCESS);
    Mox_Instance* a = l.proto->GetChildByPlcID(12);
    Mox_Instance* b = l.proto->GetChildByPlcID(13);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->HasColor());
    EXPECT_FLOAT_EQ(a->GetColor().g, 0.2f);
    EXPECT_EQ(a->GetDisplayState(), MoxDisplayHide);
    EXPECT_TRUE(a->HasMaterial());
    EXPECT_FLOAT_EQ(a->GetMaterial().v[2], 3.0f);
    ASSERT_EQ(a->GetMetaDataNum(), 1u);
    EXPECT_EQ(a->GetMetaDataByIndex(0)->GetUnits(), L"U");
    EXPECT_FALSE(b->HasColor());
    EXPECT_EQ(b->GetDisplayState(), MoxDisplayShow);
    EXPECT_EQ(l.proto->GetProtoKey(), L"the-key");
    EXPECT_EQ(l.doc->GetFileByIndex(0)->GetProtoTypeByKey(L"the-key"), l.proto);
    ASSERT_EQ(l.proto->GetMetaDataNum(), 1u);
    EXPECT_EQ(l.proto->GetAllMetaDatas()[0]->GetValue(), L"7");
    EXPECT_EQ(l.proto->GetUserDataNum(), 2u);
    ASSERT_NE(l.proto->GetUserDataByName(L"Old"), nullptr);
    EXPECT_EQ(l.proto->GetUserDataByName(L"Old")->at(3)->GetText(), L"v1");
    EXPECT_EQ(l.proto->GetUserDataByName(L"Old")->at(3)->GetSize(), 2u);
    MOX_MAT32 m{};
    ASSERT_EQ(l.proto->GetInsMaterialByPlcPath(L"PATH|0|12|1", m), MOX_SUCCESS);
    EXPECT_FLOAT_EQ(m.v[0], 4.0f);
    MOX_RGBA32 c{};
    ASSERT_EQ(l.proto->GetInsColorByPlcPath(L"PATH|0|12|1", c), MOX_SUCCESS);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    EXPECT_EQ(l.proto->GetChildByPlcID(13)->GetPlcID(), 13u);
}

TEST(ProtoSegmentRead, ChildPasswordIsRememberedForItsFile) {
    Mox_DocumentManager cipher;
    std::wstring stored;
    ASSERT_EQ(cipher.Password(L"child-pass", stored), MOX_SUCCESS);
    Proto p;
    p.name = L"Asm";
    p.type = 1;
    Child c = LocalChild(L"P", 1);
    c.password = stored;
    p.children = {c};
    Loaded l(11, p);
    ASSERT_EQ(l.status, MOX_SUCCESS);
    EXPECT_EQ(l.doc->SearchUserDePasswordByKAFPath(l.path), L"child-pass");
    Loaded older(10, p);  // version 10 has no password field
    EXPECT_EQ(older.doc->SearchUserDePasswordByKAFPath(older.path), L"");
}

TEST(ProtoSegmentWrite, RecordsAndSegmentsInOrder) {
    TempDir dir;
    Proto top, part;
    top.name = L"Top";
    top.type = 1;
    top.cadPath = L"D:\\cad\\Top.asm";
    top.flags = 0x1000 | 0x1000000 | 0x100000;
    top.color[1] = 0.75f;
    Child c1 = LocalChild(L"Part", 1), c2 = LocalChild(L"Part", 2);
    c1.number = 5;
    c1.guid = L"{g1}";
    c1.matrix[3] = 12.5f;
    top.children = {c1, c2};
    part.name = L"Part";
    part.cadPath = top.cadPath;
    part.flags = 0x1000000;  // not a CAD-file top: written after the top's END
    KafFile f;
    f.Title(L"2.354", L"Top.asm", top.cadPath);
    f.Segment(1, 1,
              {BaseRecord(11, top), CountedTextRecord(41, L"k"), CountedTextRecord(7, L"PATH|0|1"),
               ColorRecord(1, 0, 0, 1), DisplayRecord(1), CountedTextRecord(7, L"PATH|0|2"),
               MetaDataRecord(L"M", 4, L"v", L"")});
    f.Segment(0, 35, {CountedTextRecord(7, L"PATH|0|2|1"), DisplayRecord(1)});
    f.End(1, 1001).ProtoType(2, 11, part).EndBlock();
    ASSERT_TRUE(f.Save(dir.File("in.kaf")));

    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(dir.WFile("in.kaf")), MOX_SUCCESS);
    doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0));
    ASSERT_EQ(doc.SaveDocumentAs(dir.WFile("out.kaf"), MoxFileSaveOneFile), MOX_SUCCESS);
    const std::uint32_t topID = doc.GetTopProtoTypeByIndex(0)->GetID();
    const std::uint32_t partID = doc.GetTopProtoTypeByIndex(0)->GetChildIns(0)->GetProtoID();

    std::vector<ParsedSegment> segs;
    ASSERT_TRUE(ParseSegments(ReadAll(dir.File("out.kaf")), segs));
    std::vector<std::uint32_t> kinds;
    for (const auto& s : segs) kinds.push_back(s.kind);
    // The part placed twice is written once, after the top's END.
    EXPECT_EQ(kinds, (std::vector<std::uint32_t>{7, 1, 35, 1001, 1, 1001, 1005}));
    const ParsedSegment& proto = segs[1];
    EXPECT_EQ(proto.id, topID);
    EXPECT_EQ(segs[3].id, topID);
    EXPECT_EQ(segs[4].id, partID);
    std::vector<std::uint32_t> types;
    for (const auto& r : proto.records) types.push_back(r.type);
    // Child 2 carries only metadata and still gets its path record.
    EXPECT_EQ(types, (std::vector<std::uint32_t>{5, 41, 7, 8, 9, 7, 57}));

    const Rec& base = proto.records[0];
    EXPECT_EQ(base.version, 11u);
    ASSERT_EQ(base.payload.size(), 1596u + 2 * 3280u);
    const Bytes& b = base.payload;
    EXPECT_EQ(GetText(b, 0, 256), L"Top");
    EXPECT_EQ(GetText(b, 512, 512), L"D:\\cad\\Top.asm");
    EXPECT_EQ(GetU32(b, 1536), 1u);
    EXPECT_EQ(GetU32(b, 1540), 1u);
    EXPECT_EQ(GetU32(b, 1548), 0x1000u | 0x1000000u | 0x100000u);
    EXPECT_EQ(GetU32(b, 1552), 0u);
    EXPECT_EQ(GetU32(b, 1568), 0x3F400000u);  // colour green 0.75
    EXPECT_EQ(GetU32(b, 1588), 2u);
    const std::size_t e = 1592;
    EXPECT_EQ(GetU32(b, e), partID);
    EXPECT_EQ(GetU32(b, e + 4), 2u);
    EXPECT_EQ(GetU32(b, e + 8), 1u);
    EXPECT_EQ(GetU32(b, e + 12), 5u);
    EXPECT_EQ(GetU32(b, e + 16 + 12), 0x41480000u);  // matrix element 3 = 12.5
    EXPECT_EQ(GetText(b, e + 80, 256), L"Part1");
    EXPECT_EQ(GetText(b, e + 592, 256), L"Part");
    EXPECT_EQ(GetText(b, e + 1104, 512), L"Part|Local");
    EXPECT_EQ(GetText(b, e + 2128, 64), L"{g1}");
    EXPECT_EQ(GetU32(b, e + 3280 + 8), 2u);
    EXPECT_EQ(GetU32(b, b.size() - 4), 0u);

    const Rec& path = proto.records[2];
    EXPECT_EQ(GetU32(path.payload, 0), 9u);  // "PATH|0|1" and its zero
    EXPECT_EQ(path.payload.size(), 4u + 18u);
    EXPECT_EQ(GetText(path.payload, 4, 9), L"PATH|0|1");
    EXPECT_EQ(proto.records[1].payload.size(), 4u + 4u);  // key "k"
    EXPECT_EQ(GetU32(proto.records[4].payload, 0), 1u);
    EXPECT_EQ(segs[2].records.size(), 2u);
}

TEST(ProtoSegmentRead, OldFilesWrapLooseEntitiesIntoNodes) {
    TempDir dir;
    Proto p;
    p.name = L"Old";
    p.type = 2;
    KafFile f;
    f.Title(L"2.1", L"old.prt", L"D:\\cad\\old.prt");
    f.Segment(1, 1, {BaseRecord(4, p)});
    f.Segment(3, 2, {}).End(3, 1002);  // body
    f.Segment(4, 2, {}).End(4, 1002);  // body
    f.Segment(7, 4, {}).End(7, 1004);  // PMI 7: wrapped at once under its own ID
    f.Segment(2, 5, {}).End(2, 1003);  // view
    f.End(1, 1001).EndBlock();
    ASSERT_TRUE(f.Save(dir.File("old.kaf")));

    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(dir.WFile("old.kaf")), MOX_SUCCESS);
    ASSERT_EQ(doc.GetTopProtoTypeNum(), 1u);
    Mox_ProtoType* proto = doc.GetTopProtoTypeByIndex(0);
    EXPECT_TRUE(proto->IsNodeMode());
    Mox_Node* root = proto->GetTopNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetID(), 11u);
    ASSERT_EQ(root->GetChildNodeNum(), 4u);
    struct Expect {
        std::uint32_t id;
        MoxNodeTypeEnum type;
    } expect[] = {{7, MoxNodeTypePMI}, {8, MoxNodeTypeBody}, {9, MoxNodeTypeBody}, {10, MoxNodeTypeView}};
    for (std::uint64_t i = 0; i < 4; ++i) {
        std::uint32_t placement = 0;
        Mox_Node* node = root->GetChildNode(i, placement);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetID(), expect[i].id) << i;
        EXPECT_EQ(node->GetNodeType(), expect[i].type) << i;
    }
    EXPECT_EQ(proto->GetBodyNum(), 2u);
    EXPECT_EQ(proto->GetViewNum(), 1u);

    // With PMI and views switched off they are passed over as whole groups.
    Mox_DocumentManager lean;
    lean.SetPMIViewReadFlag(false);
    ASSERT_EQ(lean.LoadDocument(dir.WFile("old.kaf")), MOX_SUCCESS);
    Mox_Node* leanRoot = lean.GetTopProtoTypeByIndex(0)->GetTopNode();
    ASSERT_NE(leanRoot, nullptr);
    EXPECT_EQ(leanRoot->GetChildNodeNum(), 2u);
}

TEST(ProtoSegmentRead, OldFileWithTwoPrototypesReadsAsTwoBlocks) {
    TempDir dir;
    Proto first, second;
    first.name = L"First";
    second.name = L"Second";
    KafFile f;
    f.Title(L"2.0", L"first.prt", L"D:\\cad\\first.prt");
    f.Segment(0, 9, {});  // an empty option segment
    f.ProtoType(1, 4, first).ProtoType(2, 4, second).EndBlock();
    ASSERT_TRUE(f.Save(dir.File("old2.kaf")));
    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(dir.WFile("old2.kaf")), MOX_SUCCESS);
    ASSERT_EQ(doc.GetFileNum(), 2u);
    EXPECT_TRUE(doc.GetFileByIndex(1)->IsOldVersion());
    EXPECT_EQ(doc.GetFileByIndex(1)->GetKAFVersion(), L"2.0");  // the title of the file's first block
    EXPECT_EQ(doc.GetTopProtoTypeNum(), 2u);
    EXPECT_EQ(doc.InqTopFileFromKAFLoadList(dir.WFile("old2.kaf")), doc.GetFileByIndex(0));
}
