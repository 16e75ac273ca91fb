#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>

#include "Mox_AesHelper.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_Instance.h"
#include "Mox_KAFLog.h"
#include "Mox_MetaData.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_UserData.h"
#include "Mox_Utility.h"
#include "support/docmgr_kaf_builder.h"
#include "support/kaf_test_bytes.h"

using namespace docmgr;
namespace fs = std::filesystem;

namespace {

bool FixedClock(std::tm& out) {
    out = std::tm{};
    out.tm_year = 124;
    out.tm_mon = 2;
    out.tm_mday = 7;
    out.tm_hour = 9;
    out.tm_min = 5;
    out.tm_sec = 30;
    return true;
}

struct ClockGuard {
    ClockGuard() { Mox_Platform::SetClock(FixedClock); }
    ~ClockGuard() { Mox_Platform::SetClock(nullptr); }
};

struct Ref {
    std::wstring name;
    std::uint32_t type;
    std::uint32_t placementID;
    std::string file;
};

// A model file with one top prototype; `rich` adds a key, child attributes and metadata,
// prototype metadata, user data and an override.
void WriteModel(const TempDir& dir, const std::string& file, const std::wstring& name, std::uint32_t type,
                const std::vector<Ref>& refs, bool rich = false) {
    Proto p;
    p.name = name;
    p.type = type;
    p.cadPath = L"D:\\cad\\" + name + (type == 1 ? L".asm" : L".prt");
    p.flags |= rich ? 0x100000 | 0x10 : 0;
    p.color[0] = 0.25f;
    p.color[3] = 1.0f;
    for (const Ref& r : refs) {
        Child c;
        c.protoType = r.type;
        c.placementID = r.placementID;
        c.number = static_cast<std::int32_t>(r.placementID * 10);
        c.protoName = r.name;
        c.insName = r.name + L"-" + std::to_wstring(r.placementID);
        c.guid = L"{guid-" + std::to_wstring(r.placementID) + L"}";
        c.link = r.name + L"|D:\\elsewhere\\" + std::wstring(r.file.begin(), r.file.end());
        c.matrix[3] = static_cast<float>(r.placementID);
        p.children.push_back(c);
    }
    std::vector<Rec> extra;
    if (rich) {
        extra = {CountedTextRecord(41, L"key-" + name),
                 CountedTextRecord(7, L"PATH|0|1"),
                 ColorRecord(1, 0, 0, 1),
                 DisplayRecord(1),
                 MaterialRecord(0.1f, 0.2f, 0.3f),
                 MetaDataRecord(L"Mass", 3, L"2.5", L"kg"),
                 CountedTextRecord(7, L"PATH|0|2"),
                 MetaDataRecord(L"OnlyMeta", 4, L"x", L"")};
    }
    KafFile f;
    f.Title(L"2.354", p.cadPath.substr(p.cadPath.rfind(L'\\') + 1), p.cadPath);
    f.Segment(7, 1, [&] {
        std::vector<Rec> r{BaseRecord(11, p)};
        r.insert(r.end(), extra.begin(), extra.end());
        return r;
    }());
    if (rich) {
        f.Segment(0, 12,
                  {MetaDataRecord(L"Material", 4, L"Steel", L""), MetaDataRecord(L"Count", 2, L"3", L"")});
        f.Segment(0, 20,
                  {UserDataRecord(2, L"Animation", 2, {1, 2, 3}, L"anim"),
                   UserDataRecord(2, L"AnchorPoint", 1, {9}, L"")});
        f.Segment(0, 35, {CountedTextRecord(7, L"PATH|0|1|2"), ColorRecord(0, 1, 0, 1), DisplayRecord(1)});
    }
    f.End(7, 1001).EndBlock();
    ASSERT_TRUE(f.Save(dir.File(file)));
}

void WriteAssembly(const TempDir& dir) {
    WriteModel(dir, "a.kaf", L"A", 1, {{L"B", 1, 1, "b.kaf"}, {L"C", 2, 2, "c.kaf"}}, true);
    WriteModel(dir, "b.kaf", L"B", 1, {{L"C", 2, 1, "c.kaf"}, {L"D", 2, 2, "d.kaf"}});
    WriteModel(dir, "c.kaf", L"C", 2, {});
    WriteModel(dir, "d.kaf", L"D", 2, {});
}

void Describe(std::ostringstream& out, Mox_ProtoType* p, int depth) {
    if (depth > 8) return;
    out << std::string(depth * 2, ' ') << Mox_Platform::WStringToString(p->GetProtoName()) << " t"
        << p->GetType() << " top" << p->IsCADFileTop() << " cat" << p->IsCatalog() << " disp"
        << p->GetDisplayState() << " col" << p->HasColor() << ":" << p->GetColor().r
        << " key=" << Mox_Platform::WStringToString(p->GetProtoKey()) << " lod" << p->GetLODCount()
        << " scale" << p->GetConceptionUnitScale() << "\n";
    for (Mox_MetaData* m : p->GetAllMetaDatas())
        out << "  meta "
            << Mox_Platform::WStringToString(m->GetTitle() + L"=" + m->GetValue() + m->GetUnits()) << " "
            << m->GetType() << "\n";
    for (const auto& group : p->GetAllUserDatas())
        for (const auto& e : group.second)
            out << "  user " << Mox_Platform::WStringToString(e.second->GetName()) << "#" << e.first << " "
                << e.second->GetSize() << " " << Mox_Platform::WStringToString(e.second->GetText()) << "\n";
    for (const std::wstring& path : p->GetAllInsAttrPlcPath()) {
        MOX_RGBA32 c{};
        MoxDisplayStateEnum d{};
        p->GetInsColorByPlcPath(path, c);
        p->GetInsDisplayStateByPlcPath(path, d);
        out << "  override " << Mox_Platform::WStringToString(path) << " " << c.g << " " << d << "\n";
    }
    for (std::uint64_t i = 0; i < p->GetChildInsNum(); ++i) {
        Mox_Instance* c = p->GetChildIns(i);
        std::uint32_t plc = 0;
        MOX_MTX32 m{};
        c->GetPlacement(plc, m);
        out << std::string(depth * 2 + 1, ' ') << "#" << plc << " "
            << Mox_Platform::WStringToString(c->GetInsName()) << " n" << c->GetNumber() << " "
            << Mox_Platform::WStringToString(c->GetGUID()) << " m3=" << m.m[3] << " col" << c->HasColor()
            << ":" << c->GetColor().r << " disp" << c->GetDisplayState() << " mat" << c->HasMaterial() << ":"
            << c->GetMaterial().v[2] << " metas" << c->GetMetaDataNum() << "\n";
        for (std::uint32_t k = 0; k < c->GetMetaDataNum(); ++k)
            out << "   imeta " << Mox_Platform::WStringToString(c->GetMetaDataByIndex(k)->GetTitle()) << "\n";
        if (c->GetProtoType())
            Describe(out, c->GetProtoType(), depth + 1);
        else
            out << "   unbound\n";
    }
}

std::string Describe(Mox_DocumentManager& doc) {
    std::ostringstream out;
    for (std::uint32_t i = 0; i < doc.GetTopProtoTypeNum(); ++i)
        Describe(out, doc.GetTopProtoTypeByIndex(i), 0);
    return out.str();
}

std::map<std::string, Bytes> Snapshot(const std::string& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = ReadAll(e.path());
    return files;
}

std::vector<std::string> Names(const std::map<std::string, Bytes>& files) {
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.first);
    return names;
}

// Loads, makes the first top the default, and saves as `target` with the type and compression.
MOX_STATUS LoadAndSave(const std::wstring& from, const std::wstring& target, MoxFileSaveTypeEnum type,
                       MoxCompressTypeEnum compress, std::string* description = nullptr) {
    Mox_DocumentManager doc;
    const MOX_STATUS r = doc.LoadDocument(from);
    if (r != MOX_SUCCESS) return r;
    if (description) *description = Describe(doc);
    doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0));
    doc.SetAllFilesCompressType(compress);
    return doc.SaveDocumentAs(target, type);
}

}  // namespace

TEST(DocumentSave, RoundTripsEveryTypeAndCompressionByteForByte) {
    ClockGuard clock;
    TempDir src;
    WriteAssembly(src);
    std::string original;
    {
        Mox_DocumentManager doc;
        ASSERT_EQ(doc.LoadDocument(src.WFile("a.kaf")), MOX_SUCCESS);
        original = Describe(doc);
    }
    ASSERT_NE(original.find("override PATH|0|1|2"), std::string::npos) << original;
    ASSERT_NE(original.find("imeta OnlyMeta"), std::string::npos) << original;

    struct Case {
        MoxFileSaveTypeEnum type;
        std::vector<std::string> files;
    } cases[] = {
        {MoxFileSaveOneFile, {"a.kaf"}},
        {MoxFileSavePerCADFile, {"B.asm.kaf", "C.prt.kaf", "D.prt.kaf", "a.kaf"}},
        {MoxFileSavePerBlock, {"a.kaf", "b.kaf", "c.kaf", "d.kaf"}},
    };
    for (const Case& c : cases) {
        for (MoxCompressTypeEnum compress : {MoxCompressNone, MoxCompressLZ4, MoxCompressLZMA}) {
            SCOPED_TRACE("type " + std::to_string(c.type) + " compression " + std::to_string(compress));
            TempDir out;
            const std::wstring target = out.WFile("a.kaf");
            ASSERT_EQ(LoadAndSave(src.WFile("a.kaf"), target, c.type, compress), MOX_SUCCESS);
            EXPECT_EQ(Names(Snapshot(out.path())), c.files);

            std::string reread;
            ASSERT_EQ(LoadAndSave(target, target, c.type, compress, &reread), MOX_SUCCESS);
            EXPECT_EQ(reread, original);
            const auto second = Snapshot(out.path());
            std::string third;
            ASSERT_EQ(LoadAndSave(target, target, c.type, compress, &third), MOX_SUCCESS);
            EXPECT_EQ(third, original);
            EXPECT_TRUE(Snapshot(out.path()) == second) << "a second save of a saved file changed its bytes";
        }
    }
}

TEST(DocumentSave, SaveInPlaceWritesBlocksBackAndKeepsFileWhole) {
    ClockGuard clock;
    TempDir dir;
    WriteAssembly(dir);
    // A model log left beside the target by an earlier run goes with the save.
    ASSERT_TRUE(WriteAll(dir.File("A.asm_KAF.log"), {1, 2, 3}));
    ASSERT_EQ(::chmod(dir.File("a.kaf").c_str(), 0640), 0);
    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(dir.WFile("a.kaf")), MOX_SUCCESS);
    const std::string before = Describe(doc);
    ASSERT_EQ(doc.SaveDocument(), MOX_SUCCESS);
    // Without a switches file beside the program every switch is off and nothing is logged.
    const KAFLog& s = doc.GetKAFLogIni();
    EXPECT_EQ(s.LogOutput + s.Prototype + s.Body + s.PMIAndView + s.Mesh + s.MetaData, 0);
    EXPECT_EQ(doc.GetDocumentSaveType(), MoxDocSaveInPlace);
    EXPECT_EQ(doc.GetFileSavePath(), dir.WFile("a.kaf"));
    Mox_DocumentManager again;
    ASSERT_EQ(again.LoadDocument(dir.WFile("a.kaf")), MOX_SUCCESS);
    EXPECT_EQ(Describe(again), before);
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("a.kaf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file keeps its mode
    // No temporary file is left beside the targets.
    EXPECT_EQ(Names(Snapshot(dir.path())), (std::vector<std::string>{"a.kaf", "b.kaf", "c.kaf", "d.kaf"}));
}

TEST(DocumentSave, FailedSaveLeavesOriginalsWholeAndReportsFailure) {
    TempDir dir;
    WriteAssembly(dir);
    const auto before = Snapshot(dir.path());
    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(dir.WFile("a.kaf")), MOX_SUCCESS);
    doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0));

    // The target folder lies under a regular file.
    EXPECT_EQ(doc.SaveDocumentAs(dir.WFile("a.kaf") + L"/sub/x.kaf", MoxFileSaveOneFile),
              MOX_ERR_OUTPUT_OPEN);
    // Type 2 over the originals' folder where one block's target is taken by a folder: the
    // top block's original stays as it was.
    ASSERT_TRUE(fs::create_directory(dir.File("C.prt.kaf")));
    EXPECT_EQ(doc.SaveDocumentAs(dir.WFile("a.kaf"), MoxFileSavePerCADFile), MOX_ERR_OUTPUT_OPEN);
    fs::remove(dir.File("C.prt.kaf"));
    EXPECT_EQ(Names(Snapshot(dir.path())), Names(before));
    EXPECT_TRUE(Snapshot(dir.path()) == before);

    // A block made in memory has no KAF path: the in-place save fails before touching any file.
    std::wstring newPath;
    ASSERT_EQ(doc.AddNewProto(L"PATH|0|1", L"Fresh", MoxProtoPart, newPath), MOX_SUCCESS);
    EXPECT_EQ(doc.SaveDocument(), MOX_ERR_OUTPUT_OPEN);
    EXPECT_TRUE(Snapshot(dir.path()) == before);
}

// A failed save leaves the document's save path and its blocks' targets as they were, so that
// the next save (and the dialog that names where) goes where the model is.
TEST(DocumentSave, FailedSaveAsKeepsTheDocumentsPaths) {
    TempDir dir;
    WriteAssembly(dir);
    ASSERT_EQ(::mkfifo(dir.File("pipe.kaf").c_str(), 0600), 0);
    ASSERT_TRUE(fs::create_directory(dir.File("taken.kaf")));
    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(dir.WFile("a.kaf")), MOX_SUCCESS);
    doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0));
    ASSERT_EQ(doc.SaveDocumentAs(dir.WFile("good.kaf"), MoxFileSavePerCADFile), MOX_SUCCESS);
    const auto targets = [&doc] {
        std::vector<std::wstring> paths;
        for (std::uint32_t i = 0; i < doc.GetFileNum(); ++i)
            paths.push_back(doc.GetFileByIndex(i)->GetKAFSaveAsPath());
        return paths;
    };
    const std::vector<std::wstring> before = targets();
    const std::wstring failing[] = {dir.WFile("pipe.kaf"), dir.WFile("taken.kaf"),
                                    dir.WFile("no-such-folder/x.kaf"), dir.WFile("a.kaf") + L"/x.kaf"};
    for (const std::wstring& target : failing) {
        SCOPED_TRACE(Mox_Platform::WStringToString(target));
        for (MoxFileSaveTypeEnum type : {MoxFileSaveOneFile, MoxFileSavePerCADFile}) {
            EXPECT_NE(doc.SaveDocumentAs(target, type), MOX_SUCCESS);
            EXPECT_EQ(doc.GetFileSavePath(), dir.WFile("good.kaf"));
            EXPECT_EQ(doc.GetFileSaveType(), MoxFileSavePerCADFile);
            EXPECT_EQ(targets(), before);
        }
    }
    ASSERT_EQ(doc.SaveDocumentAs(dir.WFile("other.kaf"), MoxFileSaveOneFile), MOX_SUCCESS);
    EXPECT_EQ(doc.GetFileSavePath(), dir.WFile("other.kaf"));
}

TEST(DocumentSave, SaveAsPathsAreSafeNamesInTheChosenFolder) {
    TempDir dir;
    // The stored CAD file name tries to climb out of the folder.
    Proto top, part;
    top.name = L"Top";
    top.type = 1;
    top.cadPath = L"D:\\cad\\Top.asm";
    Child c;
    c.protoName = L"Part";
    c.placementID = 1;
    c.link = L"Part|D:\\x\\p.kaf";
    top.children.push_back(c);
    part.name = L"Part";
    part.cadPath = L"D:\\cad\\Part.prt";
    KafFile t, p;
    t.Title(L"2.354", L"Top.asm", top.cadPath).ProtoType(1, 11, top).EndBlock();
    p.Title(L"2.354", L"..", part.cadPath).ProtoType(1, 11, part).EndBlock();
    ASSERT_TRUE(t.Save(dir.File("t.kaf")));
    ASSERT_TRUE(p.Save(dir.File("p.kaf")));

    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(dir.WFile("t.kaf")), MOX_SUCCESS);
    ASSERT_EQ(doc.GetFileNum(), 2u);
    doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0));
    const std::wstring out = dir.WFile("out") + L"/";
    fs::create_directory(dir.File("out"));
    doc.SetAllKAFFilePath(out + L"top.kaf", MoxFileSavePerCADFile);
    for (std::uint32_t i = 0; i < doc.GetFileNum(); ++i) {
        const std::wstring path = doc.GetFileByIndex(i)->GetKAFSaveAsPath();
        EXPECT_EQ(path.compare(0, out.size(), out), 0);
        const std::wstring name = path.substr(out.size());
        EXPECT_EQ(name.find(L'/'), std::wstring::npos);
        EXPECT_NE(name.substr(0, 2), L"..");
    }
    EXPECT_EQ(doc.SaveDocumentAs(out + L"top.kaf", MoxFileSavePerCADFile), MOX_SUCCESS);
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(e.path().filename() == "out" || e.path().extension() == ".kaf") << e.path();
}

// Saved one file per CAD file, a child's file is named after its block's CAD file name, and
// the parent's link to it must use that same name, also where the child prototype's own CAD
// path names another file.
TEST(DocumentSave, PerCADFileLinksNameTheFilesSaved) {
    TempDir dir;
    WriteModel(dir, "a.kaf", L"A", 1, {{L"B", 2, 1, "b.kaf"}, {L"C", 2, 2, "c.kaf"}});
    WriteModel(dir, "b.kaf", L"B", 2, {});
    Proto c;
    c.name = L"C";
    c.type = 2;
    c.cadPath = L"D:\\cad\\C-renamed.prt";  // not the block's CAD file name
    KafFile f;
    f.Title(L"2.354", L"C.prt", L"D:\\cad\\C.prt").ProtoType(1, 11, c).EndBlock();
    ASSERT_TRUE(f.Save(dir.File("c.kaf")));

    std::string original;
    {
        Mox_DocumentManager doc;
        ASSERT_EQ(doc.LoadDocument(dir.WFile("a.kaf")), MOX_SUCCESS);
        original = Describe(doc);
    }
    ASSERT_EQ(original.find("unbound"), std::string::npos) << original;
    TempDir out;
    ASSERT_EQ(LoadAndSave(dir.WFile("a.kaf"), out.WFile("a.kaf"), MoxFileSavePerCADFile, MoxCompressNone),
              MOX_SUCCESS);
    EXPECT_EQ(Names(Snapshot(out.path())), (std::vector<std::string>{"B.prt.kaf", "C.prt.kaf", "a.kaf"}));
    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(out.WFile("a.kaf")), MOX_SUCCESS);
    EXPECT_EQ(Describe(doc), original);
}

// An assembly whose part lives in the assembly's own block: every save type writes the part
// into the same file and links it as local, so that the copy stands on its own once the
// original is moved away or deleted, and never reads the original beside it while it is there.
TEST(DocumentSave, ChildOfTheParentsOwnBlockIsLinkedLocalInEverySaveType) {
    enum Original { kKept, kMoved, kDeleted };
    for (MoxFileSaveTypeEnum type : {MoxFileSaveOneFile, MoxFileSavePerCADFile, MoxFileSavePerBlock}) {
        for (Original original : {kKept, kMoved, kDeleted}) {
            SCOPED_TRACE("type " + std::to_string(type) + " original " + std::to_string(original));
            TempDir src;
            Proto a;
            a.name = L"A";
            a.type = 1;
            a.cadPath = L"D:\\cad\\A.asm";
            Child c;
            c.protoName = L"P";
            c.insName = L"P-1";
            c.placementID = 1;
            c.link = L"P|Local";
            a.children = {c};
            Proto part;
            part.name = L"P";
            part.cadPath = a.cadPath;
            part.flags = 0x1000000;  // shown, not a CAD-file top
            KafFile f;
            f.Title(L"2.354", L"A.asm", a.cadPath).ProtoType(1, 11, a).ProtoType(2, 11, part).EndBlock();
            ASSERT_TRUE(f.Save(src.File("a.kaf")));

            TempDir out;
            {
                Mox_DocumentManager doc;
                ASSERT_EQ(doc.LoadDocument(src.WFile("a.kaf")), MOX_SUCCESS);
                ASSERT_EQ(doc.GetFileNum(), 1u);
                ASSERT_EQ(doc.GetTopProtoTypeNum(), 1u);
                doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0));
                ASSERT_EQ(doc.SaveDocumentAs(out.WFile("copy.kaf"), type), MOX_SUCCESS);
            }
            EXPECT_EQ(Names(Snapshot(out.path())), std::vector<std::string>{"copy.kaf"});
            if (original == kDeleted) fs::remove(src.File("a.kaf"));
            if (original == kMoved) fs::rename(src.File("a.kaf"), src.File("moved.kaf"));

            Mox_DocumentManager back;
            ASSERT_EQ(back.LoadDocument(out.WFile("copy.kaf")), MOX_SUCCESS);
            EXPECT_EQ(back.GetFileNum(), 1u);
            ASSERT_EQ(back.GetTopProtoTypeNum(), 1u);
            Mox_ProtoType* top = back.GetTopProtoTypeByIndex(0);
            ASSERT_EQ(top->GetChildInsNum(), 1u);
            ASSERT_NE(top->GetChildIns(0)->GetProtoType(), nullptr);
            EXPECT_EQ(top->GetChildIns(0)->GetProtoType()->GetProtoName(), L"P");
        }
    }
}

TEST(DocumentSave, PasswordProtectsTheSavedFile) {
    TempDir dir;
    WriteAssembly(dir);
    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(dir.WFile("a.kaf")), MOX_SUCCESS);
    doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0));
    const std::wstring before = doc.GetFileByIndex(0)->GetPassword();
    EXPECT_EQ(doc.SetPassword(L"12345"), MOX_ERR_PASSWORD);
    EXPECT_EQ(doc.GetFileByIndex(0)->GetPassword(), before);
    ASSERT_EQ(doc.SetPassword(L"opensesame"), MOX_SUCCESS);
    ASSERT_EQ(doc.SaveDocumentAs(dir.WFile("p.kaf"), MoxFileSaveOneFile), MOX_SUCCESS);

    Mox_DocumentManager locked;
    EXPECT_EQ(locked.LoadDocument(dir.WFile("p.kaf")), MOX_NEED_PASSWORD);
    locked.SetUserDePassword(dir.WFile("p.kaf"), L"opensesame");
    EXPECT_EQ(locked.LoadDocument(dir.WFile("p.kaf")), MOX_SUCCESS);
    EXPECT_EQ(Describe(locked), Describe(doc));
}

// Windows writers in the Chinese code page cipher the password's GBK bytes, not its UTF-8.
TEST(DocumentSave, PasswordWrittenInGbkOpens) {
    TempDir dir;
    WriteAssembly(dir);
    std::string original;
    {
        Mox_DocumentManager doc;
        ASSERT_EQ(doc.LoadDocument(dir.WFile("a.kaf")), MOX_SUCCESS);
        original = Describe(doc);
        doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0));
        std::wstring cipherText;
        // "\u5BC6\u7801" in GBK is C3 DC C2 EB.
        ASSERT_EQ(Mox_AesHelper().aesEncryptNarrow("\xC3\xDC\xC2\xEB"
                                                   "2024ab",
                                                   cipherText),
                  MOX_SUCCESS);
        for (std::uint32_t i = 0; i < doc.GetFileNum(); ++i) doc.GetFileByIndex(i)->SetPassword(cipherText);
        ASSERT_EQ(doc.SaveDocumentAs(dir.WFile("gbk.kaf"), MoxFileSaveOneFile), MOX_SUCCESS);
    }
    struct Case {
        const wchar_t* password;
        MOX_STATUS status;
    };
    const Case cases[] = {
        {L"\u5BC6\u78012024ab", MOX_SUCCESS},
        {L"\u5BC6\u78012024ac", MOX_ERR_PASSWORD},
        {L"2024ab\u5BC6\u7801", MOX_ERR_PASSWORD},
        {L"\u00C3\u00DC\u00C2\u00EB2024ab", MOX_ERR_PASSWORD},  // the bytes taken as Latin-1
    };
    for (const Case& c : cases) {
        Mox_DocumentManager doc;
        doc.SetUserDePassword(dir.WFile("gbk.kaf"), c.password);
        EXPECT_EQ(doc.LoadDocument(dir.WFile("gbk.kaf")), c.status)
            << Mox_Platform::WStringToString(c.password);
        if (c.status == MOX_SUCCESS) {
            EXPECT_EQ(Describe(doc), original);
        }
    }
}

TEST(DocumentSave, EmptyDocumentHasNothingToSave) {
    Mox_DocumentManager doc;
    EXPECT_EQ(doc.SaveDocument(), MOX_ERR_NOTHING_TO_SAVE);
    EXPECT_EQ(doc.GetDocumentSaveType(), MoxDocSaveInPlace);
    EXPECT_EQ(doc.SaveDocumentAs(L"/tmp/never.kaf", MoxFileSavePerBlock), MOX_ERR_NOTHING_TO_SAVE);
    EXPECT_EQ(doc.GetFileSaveType(), MoxFileSavePerBlock);
    EXPECT_EQ(doc.ComputeFileSaveType(nullptr), MoxFileSaveOneFile);
}

TEST(DocumentSave, SingleFileWithItsAssembly) {
    TempDir src;
    WriteAssembly(src);
    Mox_DocumentManager doc;
    ASSERT_EQ(doc.LoadDocument(src.WFile("a.kaf")), MOX_SUCCESS);
    Mox_File* b = doc.GetFileByIndex(1);
    ASSERT_EQ(b->GetTopProtoTypeByIndex(0)->GetProtoName(), L"B");
    std::set<Mox_File*> files;
    ASSERT_EQ(doc.SearchFilesOfAssembly(b, files), MOX_SUCCESS);
    EXPECT_EQ(files, (std::set<Mox_File*>{doc.GetFileByIndex(2), doc.GetFileByIndex(3)}));

    for (MoxFileSaveTypeEnum type : {MoxFileSaveOneFile, MoxFileSavePerBlock}) {
        TempDir out;
        ASSERT_EQ(doc.SaveSingleFileAs(out.WFile("b.kaf"), b, type), MOX_SUCCESS);
        EXPECT_EQ(Names(Snapshot(out.path())).size(), type == MoxFileSaveOneFile ? 1u : 3u);
        Mox_DocumentManager part;
        ASSERT_EQ(part.LoadDocument(out.WFile("b.kaf")), MOX_SUCCESS);
        ASSERT_EQ(part.GetTopProtoTypeNum(), 1u);
        Mox_ProtoType* top = part.GetTopProtoTypeByIndex(0);
        EXPECT_EQ(top->GetProtoName(), L"B");
        ASSERT_EQ(top->GetChildInsNum(), 2u);
        EXPECT_EQ(top->GetChildIns(1)->GetProtoType()->GetProtoName(), L"D");
    }
    EXPECT_EQ(doc.SaveSingleFileAs(L"/tmp/x.kaf", nullptr, MoxFileSaveOneFile), MOX_FAILURE);
}

namespace {

// The raw sizes the compress records of a KAF file declare, block by block.
std::vector<std::uint64_t> DeclaredRawSizes(const Bytes& file) {
    std::vector<std::uint64_t> sizes;
    for (std::size_t at = 0; at + 28 <= file.size();) {
        const std::uint32_t kind = GetU32(file, at + 16), bytes = GetU32(file, at + 24);
        if (kind == 36 && at + 28 + 24 <= file.size()) sizes.push_back(GetU32(file, at + 28 + 16));
        at += 28 + std::size_t(bytes);
    }
    return sizes;
}

}  // namespace

// The compressed blocks of one file share the budget of unpacked bytes: a file whose blocks
// declare more than it together fails as damaged, one that fits loads.
TEST(DocumentSave, CompressedBlocksOfAFileLoadWithinOneUnpackBudget) {
    ClockGuard clock;
    TempDir src, out;
    WriteAssembly(src);
    const std::wstring target = out.WFile("a.kaf");
    ASSERT_EQ(LoadAndSave(src.WFile("a.kaf"), target, MoxFileSaveOneFile, MoxCompressLZMA), MOX_SUCCESS);
    const std::vector<std::uint64_t> sizes = DeclaredRawSizes(ReadAll(out.File("a.kaf")));
    ASSERT_EQ(sizes.size(), 4u);  // one block each of A, B, C and D
    std::uint64_t all = 0;
    for (std::uint64_t s : sizes) all += s;
    struct Case {
        std::uint64_t budget;
        MOX_STATUS status;
    };
    const Case cases[] = {
        {all, MOX_SUCCESS},
        {all - 1, MOX_FAILURE},       // the last block passes it
        {sizes[0] - 1, MOX_FAILURE},  // the first block alone does
        {0, MOX_SUCCESS},             // the memory available
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        Mox_Utility::SetUnpackBudget(c.budget);
        Mox_DocumentManager doc;
        EXPECT_EQ(doc.LoadDocument(target), c.status);
        EXPECT_EQ(doc.GetTopProtoTypeNum() > 0, c.status == MOX_SUCCESS);
    }
    Mox_Utility::SetUnpackBudget(0);
    EXPECT_GE(Mox_Utility::UnpackBudget(), std::uint64_t(1) << 30);
}

// A model whose animation user data repeats one key for tens of megabytes, saved with each
// compression, opens again with every byte of it. A block whose stream really unpacks far past
// what a model's packed bytes can hold is still refused before its memory is taken.
TEST(DocumentSave, RepetitiveUserDataOpensAgainWithEveryCompression) {
    TempDir dir;
    Proto top;
    top.name = L"gear";
    top.cadPath = L"D:\\cad\\gear.prt";
    KafFile kaf;
    kaf.Title(L"2.354", L"gear.prt", top.cadPath).ProtoType(1, 11, top).EndBlock();
    ASSERT_TRUE(kaf.Save(dir.File("gear.kaf")));
    static const char key[] = "<Key t=\"0\" x=\"0\" y=\"0\" z=\"0\"/>";
    std::string keys(24u << 20, ' ');
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = key[i % (sizeof key - 1)];

    for (MoxCompressTypeEnum compress : {MoxCompressNone, MoxCompressLZ4, MoxCompressLZMA}) {
        SCOPED_TRACE("compression " + std::to_string(compress));
        const std::wstring saved = dir.WFile("saved" + std::to_string(compress) + ".kaf");
        {
            Mox_DocumentManager doc;
            ASSERT_EQ(doc.LoadDocument(dir.WFile("gear.kaf")), MOX_SUCCESS);
            ASSERT_EQ(doc.SetDefaultTopProto(doc.GetTopProtoTypeByIndex(0)), MOX_SUCCESS);
            auto* data = new Mox_UserData(doc.GetDefaultTopProtoType());
            ASSERT_EQ(data->SetUserData(L"Animation", 1, keys.data(), keys.size(), L""), MOX_SUCCESS);
            ASSERT_EQ(doc.GetDefaultTopProtoType()->AddUserData(data), MOX_SUCCESS);
            doc.SetAllFilesCompressType(compress);
            ASSERT_EQ(doc.SaveDocumentAs(saved, MoxFileSaveOneFile), MOX_SUCCESS);
        }
        Mox_DocumentManager reopened;
        ASSERT_EQ(reopened.LoadDocument(saved), MOX_SUCCESS);
        ASSERT_EQ(reopened.SetDefaultTopProto(reopened.GetTopProtoTypeByIndex(0)), MOX_SUCCESS);
        auto* group = reopened.GetDefaultTopProtoType()->GetUserDataByName(L"Animation");
        ASSERT_TRUE(group && !group->empty());
        const Mox_UserData* stored = group->begin()->second;
        ASSERT_EQ(stored->GetSize(), keys.size());
        EXPECT_EQ(std::memcmp(stored->GetBytes(), keys.data(), keys.size()), 0);
        std::printf("compression %d: %zu bytes of keys saved in %ju bytes\n", compress, keys.size(),
                    static_cast<std::uintmax_t>(fs::file_size(Mox_Platform::WStringToPath(saved))));
    }

    // A block that claims more than its stream can give, and one that would take more memory
    // than the file may unpack, are refused before the memory is taken.
    const Bytes zeros(40u << 20, 0);
    const Bytes stream = kaftest::LzmaWithEndMarker(zeros);
    ASSERT_FALSE(stream.empty());
    const std::uint32_t claimed =
        static_cast<std::uint32_t>(stream.size() * Mox_Utility::kLzmaMaxRatio + (1u << 20) + 1);
    struct Bomb {
        std::uint32_t raw;
        std::uint64_t budget;
    };
    for (const Bomb& b : {Bomb{claimed, 0}, Bomb{static_cast<std::uint32_t>(zeros.size()), 16u << 20}}) {
        Mox_Utility::SetUnpackBudget(b.budget);
        Bytes payload;
        for (std::uint32_t v : {0u, b.raw, static_cast<std::uint32_t>(stream.size())})
            for (int i = 0; i < 4; ++i) payload.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        payload.insert(payload.end(), stream.begin(), stream.end());
        payload.insert(payload.end(), 3, 0);
        KafFile bomb;
        bomb.Segment(0, 7, {TitleRecord(L"2.354", L"Z.prt", L"D:\\Z.prt", L"", L"7Z")});
        bomb.Segment(0, 36, {Rec{119, 1, payload}});
        bomb.EndBlock();
        ASSERT_TRUE(bomb.Save(dir.File("bomb.kaf")));
        Mox_DocumentManager doc;
        EXPECT_NE(doc.LoadDocument(dir.WFile("bomb.kaf")), MOX_SUCCESS) << b.raw;
        EXPECT_EQ(doc.GetTopProtoTypeNum(), 0u);
    }
    Mox_Utility::SetUnpackBudget(0);
}
