#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_Preview.h"
#include "support/kaf_test_bytes.h"

using namespace kaftest;

namespace {

const wchar_t* const kFixedTime = L"2024年3月7日9时5分30秒";

Bytes EndBlock() {
    return Head(0, 1005);
}

// Reads the one block of a file into `f`; returns the status, closes what is left open.
MOX_STATUS ReadBlock(Mox_File& f, const std::string& path, std::vector<std::wstring>* children = nullptr) {
    std::FILE* handle = nullptr;
    std::vector<std::wstring> paths;
    const MOX_STATUS s = f.OpenCADFile(Mox_Platform::StringToWString(path), handle, paths);
    if (handle) std::fclose(handle);
    if (children) *children = paths;
    return s;
}

MOX_STATUS ReadBytesAsBlock(const Bytes& bytes, Mox_File& f) {
    const std::string path = TempDir() + "/block.kaf";
    WriteFile(path, bytes);
    return ReadBlock(f, path);
}

}  // namespace

TEST(ContainerBlock, MinimalBlockEqualsFixture) {
    HookScope hooks;
    ClockScope clock(2024, 3, 7, 9, 5, 30);
    TestDoc doc;
    const std::string path = TempDir() + "/minimal.kaf";
    Mox_File f(AsDoc(&doc));
    f.SetKAFPath(Mox_Platform::StringToWString(path));
    f.SetKAFVersion(L"2.1");  // the writer always stamps the newest version
    f.SetCADFilePath(L"D:\\models\\gear|box.prt");
    f.SetConvTookit(L"KAFConv");
    f.SetDataSource(L"NX");
    f.SetPolygonNum(0x100000002ull);
    f.SetProtoTypeNum(3);
    ASSERT_EQ(f.WriteCADFile(MoxFileSaveOneFile, false), MOX_SUCCESS);

    Title t;
    t.time = kFixedTime;
    t.toolkit = L"KAFConv";
    t.dataSource = L"NX";
    t.cadName = L"gear_box.prt";
    t.cadPath = L"D:\\models\\gear_box.prt";
    t.polygons = 0x100000002ull;
    t.protos = 3;
    Bytes expected = TitleSegment(t);
    Append(expected, EndBlock());
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(f.GetKAFVersion(), L"2.354");
    EXPECT_EQ(f.GetKAFTime(), kFixedTime);
}

TEST(ContainerBlock, FullBlockWithPreviewOptionsAndPrototypesEqualsFixture) {
    HookScope hooks;
    ClockScope clock(2024, 3, 7, 9, 5, 30);
    TestDoc doc;
    const std::string path = TempDir() + "/full.kaf";
    TestProto a{5, L"Asm", MoxProtoAssembly, true, {L"C:\\x\\b.kaf"}, 2};
    TestProto b{9, L"Bolt", MoxProtoPart, true, {}, 1};
    Mox_File f(AsDoc(&doc));
    f.SetKAFPath(Mox_Platform::StringToWString(path));
    auto* preview = new Mox_Preview();
    preview->SetType(2);
    unsigned char* pic = static_cast<unsigned char*>(std::malloc(5));
    std::memcpy(pic, "\x89PNG!", 5);
    preview->SetStream(pic);
    preview->SetStreamSize(5);
    f.SetFilePreview(preview);
    f.SetOptionOfPmiMode(MoxPMIModePara);
    f.AddOption(L"A", L"1");
    f.AddTopProtoType(AsProto(&a));
    f.AddTopProtoType(AsProto(&b));
    ASSERT_EQ(f.WriteCADFile(MoxFileSaveOneFile, false), MOX_SUCCESS);

    Title t;
    t.time = kFixedTime;
    Bytes expected = TitleSegment(t);
    Append(expected, Segment(0, 8, {Record(34, 1, PreviewPayload(2, {0x89, 'P', 'N', 'G', '!'}))}));
    Append(expected, Segment(0, 9, {Record(35, 1, OptionPayload({L"A=1", L"KAF_PMI_MODE=PARA"}))}));
    Append(expected, ProtoSegments(a));
    Append(expected, ProtoSegments(b));
    Append(expected, EndBlock());
    EXPECT_EQ(ReadFile(path), expected);

    // ... and reads back field by field through the prototype seam.
    Mox_File back(AsDoc(&doc));
    std::vector<std::wstring> children;
    ASSERT_EQ(ReadBlock(back, path, &children), MOX_SUCCESS);
    ASSERT_NE(back.GetFilePreview(), nullptr);
    EXPECT_EQ(back.GetFilePreview()->GetType(), 2);
    ASSERT_EQ(back.GetFilePreview()->GetStreamSize(), 5u);
    EXPECT_EQ(std::memcmp(back.GetFilePreview()->GetStream(), "\x89PNG!", 5), 0);
    EXPECT_EQ(back.GetOptionOfPmiMode(), MoxPMIModePara);
    EXPECT_EQ(back.GetOptions().at(L"A"), L"1");
    ASSERT_EQ(back.GetTopProtoTypeNum(), 2u);
    const TestProto* ra = FromProto(back.GetTopProtoTypeByIndex(0));
    const TestProto* rb = FromProto(back.GetTopProtoTypeByIndex(1));
    EXPECT_EQ(ra->name, L"Asm");
    EXPECT_EQ(ra->nestedBodies, 2u);
    EXPECT_EQ(ra->linkText, L"Asm*ASM|" + Mox_Platform::StringToWString(path));
    EXPECT_EQ(rb->linkText, L"Bolt*PRT|" + Mox_Platform::StringToWString(path));
    EXPECT_EQ(children, std::vector<std::wstring>{L"C:\\x\\b.kaf"});
    EXPECT_EQ(back.GetKAFSaveTmpPath(), Mox_Platform::StringToWString(path));
}

TEST(ContainerBlock, TitleVersionsReadFieldByField) {
    // Offsets per version: tag, CAD name, data source, toolkit, conversion, version, time,
    // compression name, CAD path, password, polygons, prototypes; -1 absent.
    struct Case {
        std::uint32_t version;
        std::size_t payload;
        int offsets[12];
    } cases[] = {
        {1, 2196, {0, 1152, 1280, 1408, 1536, 1664, 1920, 2048, -1, -1, 2180, 2188}},
        {2, 908, {0, -1, -1, 128, 256, 384, 640, 768, -1, -1, -1, 900}},
        {3, 2068, {0, 128, 256, 384, 512, 640, 768, 896, 1024, -1, 2052, 2060}},
        {4, 2836, {0, 1280, 768, 128, 256, 384, 512, 640, 1792, -1, 2820, 2828}},
        {5, 2836, {0, 1280, 768, 128, 256, 384, 512, 640, 1792, -1, 2820, 2828}},
        {6, 3876, {0, 1280, 768, 128, 256, 384, 512, 640, 1792, 2816, 3844, 3852}},
    };
    const std::wstring texts[10] = {L"KAFFILE", L"a.prt",  L"NX",  L"Conv",      L"K2",
                                    L"2.1",     L"2024年", L"LZ4", L"D:\\a.prt", L"ABCD"};
    for (const Case& c : cases) {
        Bytes p(c.payload, 0);
        for (int k = 0; k < 10; ++k) {
            if (c.offsets[k] < 0) continue;
            Bytes field;
            PutUtf16Field(field, texts[k], 16);
            std::copy(field.begin(), field.end(), p.begin() + c.offsets[k]);
        }
        if (c.offsets[10] >= 0) p[c.offsets[10]] = 11;
        p[c.offsets[11]] = 12;
        Mox_File f(nullptr);
        f.SetCompressType(MoxCompressLZMA);
        Bytes file = Segment(0, 7, {Record(32, c.version, p)});
        Append(file, EndBlock());
        ASSERT_EQ(ReadBytesAsBlock(file, f), MOX_SUCCESS) << c.version;
        EXPECT_EQ(f.GetTitle(), L"KAFFILE");
        EXPECT_EQ(f.GetCADFileName(), c.offsets[1] < 0 ? L"" : texts[1]) << c.version;
        EXPECT_EQ(f.GetDataSource(), c.offsets[2] < 0 ? L"" : texts[2]) << c.version;
        EXPECT_EQ(f.GetConvTookit(), texts[3]) << c.version;
        EXPECT_EQ(f.GetKAFConversion(), texts[4]) << c.version;
        EXPECT_EQ(f.GetKAFVersion(), texts[5]) << c.version;
        EXPECT_EQ(f.GetKAFTime(), texts[6]) << c.version;
        EXPECT_EQ(f.GetCADFilePath(), c.offsets[8] < 0 ? L"" : texts[8]) << c.version;
        EXPECT_EQ(f.GetPassword(), c.offsets[9] < 0 ? L"" : texts[9]) << c.version;
        EXPECT_EQ(f.GetPolygonNum(), c.offsets[10] < 0 ? 0u : 11u) << c.version;
        EXPECT_EQ(f.GetProtoTypeNum(), 12u) << c.version;
        // Versions 5 and 6 take the compression type from its name; older ones leave it.
        EXPECT_EQ(f.GetCompressType(), c.version >= 5 ? MoxCompressLZ4 : MoxCompressLZMA) << c.version;
    }
}

TEST(ContainerBlock, RefusesFilesThatAreNotKafOrTooNew) {
    auto titleWith = [](const std::wstring& tag, const std::wstring& version) {
        Title t;
        t.tag = tag;
        t.version = version;
        Bytes b = TitleSegment(t);
        Append(b, EndBlock());
        return b;
    };
    Bytes v7 = Segment(0, 7, {Record(32, 7, Bytes(3876, 0))});
    Append(v7, EndBlock());
    Bytes headVersion2 = Head(0, 7, 0, 0, 1, 2);
    Bytes headType3 = Head(0, 7, 0, 0, 3, 1);
    Bytes noRecord32 = Segment(0, 7, {Record(99, 1, {1, 2})});
    Append(noRecord32, EndBlock());
    const std::string text = "solid cube\nfacet normal 0 0 1\n";
    struct Case {
        const char* name;
        Bytes bytes;
        MOX_STATUS expected;
    } cases[] = {
        {"newest version", titleWith(L"KAFFILE", L"2.354"), MOX_SUCCESS},
        {"trailing zero", titleWith(L"KAFFILE", L"2.3540"), MOX_SUCCESS},
        {"old version", titleWith(L"KAFFILE", L"2.1"), MOX_SUCCESS},
        {"2.4 is above 2.354", titleWith(L"KAFFILE", L"2.4"), MOX_ERR_NEWER_VERSION},
        {"3.0", titleWith(L"KAFFILE", L"3.0"), MOX_ERR_NEWER_VERSION},
        {"wrong tag", titleWith(L"KAFFILX", L"2.354"), MOX_ERR_NOT_KAF},
        {"empty version", titleWith(L"KAFFILE", L""), MOX_ERR_NOT_KAF},
        {"title record version 7", v7, MOX_ERR_NEWER_VERSION},
        {"head version 2", headVersion2, MOX_ERR_NOT_KAF},
        {"head type 3", headType3, MOX_ERR_NOT_KAF},
        {"no record 32", noRecord32, MOX_SUCCESS},
        {"an STL file", Bytes(text.begin(), text.end()), MOX_ERR_NOT_KAF},
        {"empty file", {}, MOX_ERR_NOT_KAF},
    };
    for (const Case& c : cases) {
        const std::string path = TempDir() + "/t.kaf";
        WriteFile(path, c.bytes);
        Mox_File pre(nullptr);
        EXPECT_EQ(pre.PreOpenFile(Mox_Platform::StringToWString(path)), c.expected) << c.name;
        Mox_File f(nullptr);
        EXPECT_EQ(ReadBlock(f, path), c.expected) << c.name;
    }
    Mox_File defaults(nullptr);
    ASSERT_EQ(ReadBytesAsBlock(noRecord32, defaults), MOX_SUCCESS);
    EXPECT_EQ(defaults.GetTitle(), L"KAFFILE");
    EXPECT_EQ(defaults.GetKAFVersion(), L"2.354");
    Mox_File missing(nullptr);
    EXPECT_EQ(missing.PreOpenFile(L"/nonexistent/dir/x.kaf"), MOX_FAILURE);
    EXPECT_EQ(ReadBlock(missing, "/nonexistent/dir/x.kaf"), MOX_FAILURE);
}

TEST(ContainerBlock, OptionsFirstEntryWinsAndBareEntriesMapToThemselves) {
    Title t;
    Bytes file = TitleSegment(t);
    Append(file,
           Segment(0, 9,
                   {Record(35, 1, OptionPayload({L"K=1", L"K=2", L"BARE", L"E=", L"KAF_PMI_MODE=POLY"})),
                    Record(35, 2, OptionPayload({L"X=9"}))}));
    Append(file, EndBlock());
    Mox_File f(nullptr);
    ASSERT_EQ(ReadBytesAsBlock(file, f), MOX_SUCCESS);
    const auto& o = f.GetOptions();
    EXPECT_EQ(o.size(), 4u);
    EXPECT_EQ(o.at(L"K"), L"1");
    EXPECT_EQ(o.at(L"BARE"), L"BARE");
    EXPECT_EQ(o.at(L"E"), L"");
    EXPECT_EQ(f.GetOptionOfPmiMode(), MoxPMIModePoly);
    EXPECT_EQ(o.count(L"X"), 0u);  // record version 2 is not read

    Mox_File g(nullptr);
    g.SetOptionOfPmiMode(MoxPMIModePara);
    g.SetOptionOfPmiMode(MoxPMIModePoly);
    g.SetOptionOfPmiMode(static_cast<MoxPMIModeEnum>(7));
    EXPECT_EQ(g.GetOptionOfPmiMode(), MoxPMIModePara);
    EXPECT_EQ(g.GetOptions().size(), 1u);
}

TEST(ContainerBlock, OptionCountBeyondPayloadStopsAtItsEnd) {
    Bytes p = OptionPayload({L"A=1"});
    p[0] = 0xFF;  // claims 255 entries
    Bytes file = TitleSegment(Title());
    Append(file, Segment(0, 9, {Record(35, 1, p)}));
    Append(file, EndBlock());
    Mox_File f(nullptr);
    ASSERT_EQ(ReadBytesAsBlock(file, f), MOX_SUCCESS);
    EXPECT_EQ(f.GetOptions().size(), 1u);
}

TEST(ContainerBlock, PreviewWithByteSizeBeyondPayloadIsNotTaken) {
    Bytes bad = PreviewPayload(2, {1, 2, 3});
    bad[4] = 200;
    Bytes file = TitleSegment(Title());
    Append(file, Segment(0, 8, {Record(34, 1, bad)}));
    Append(file, EndBlock());
    Mox_File f(nullptr);
    ASSERT_EQ(ReadBytesAsBlock(file, f), MOX_SUCCESS);
    ASSERT_NE(f.GetFilePreview(), nullptr);
    EXPECT_EQ(f.GetFilePreview()->GetStream(), nullptr);
    EXPECT_EQ(f.GetFilePreview()->GetStreamSize(), 0u);
}

TEST(ContainerBlock, SeveralBlocksAndOtherSegmentsInOneFile) {
    Title t1, t2;
    t1.cadName = L"one.prt";
    t2.cadName = L"two.asm";
    Bytes file = TitleSegment(t1);
    Append(file, Segment(3, 2, {Record(24, 1, Bytes(40, 9))}));  // not a block-level segment
    Append(file, Head(3, 1002));
    Append(file, Segment(0, 77, {Record(1, 1, {})}));
    Append(file, EndBlock());
    Append(file, TitleSegment(t2));
    Append(file, EndBlock());
    const std::string path = TempDir() + "/two.kaf";
    WriteFile(path, file);

    std::FILE* handle = nullptr;
    std::vector<std::wstring> children;
    Mox_File first(nullptr);
    ASSERT_EQ(first.OpenCADFile(Mox_Platform::StringToWString(path), handle, children), MOX_SUCCESS);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(first.GetCADFileName(), L"one.prt");
    Mox_File second(nullptr);
    ASSERT_EQ(second.OpenCADFile(Mox_Platform::StringToWString(path), handle, children), MOX_SUCCESS);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(second.GetCADFileName(), L"two.asm");
}

TEST(ContainerBlock, AppendAddsASecondBlock) {
    HookScope hooks;
    ClockScope clock(2024, 3, 7, 9, 5, 30);
    TestDoc doc;
    const std::wstring path = Mox_Platform::StringToWString(TempDir() + "/append.kaf");
    Mox_File a(AsDoc(&doc)), b(AsDoc(&doc));
    a.SetKAFPath(path);
    b.SetKAFPath(path);
    a.SetCADFilePath(L"a.prt");
    b.SetCADFilePath(L"b.prt");
    ASSERT_EQ(a.WriteCADFile(MoxFileSaveOneFile, true), MOX_SUCCESS);  // creates the file
    ASSERT_EQ(b.WriteCADFile(MoxFileSaveOneFile, true), MOX_SUCCESS);
    std::FILE* handle = nullptr;
    std::vector<std::wstring> children;
    Mox_File r1(nullptr), r2(nullptr);
    ASSERT_EQ(r1.OpenCADFile(path, handle, children), MOX_SUCCESS);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(r2.OpenCADFile(path, handle, children), MOX_SUCCESS);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(r1.GetCADFileName(), L"a.prt");
    EXPECT_EQ(r2.GetCADFileName(), L"b.prt");
    // Without the flag the file starts over.
    ASSERT_EQ(a.WriteCADFile(MoxFileSaveOneFile, false), MOX_SUCCESS);
    Mox_File r3(nullptr);
    ASSERT_EQ(r3.OpenCADFile(path, handle, children), MOX_SUCCESS);
    EXPECT_EQ(handle, nullptr);
}

TEST(ContainerBlock, WriterFailures) {
    HookScope hooks;
    TestDoc doc;
    Mox_File f(AsDoc(&doc));
    f.SetKAFPath(L"/nonexistent/dir/x.kaf");
    EXPECT_EQ(f.WriteCADFile(MoxFileSaveOneFile, false), MOX_ERR_OUTPUT_OPEN);
    doc.saveType = MoxDocSaveNone;
    EXPECT_EQ(f.WriteCADFile(MoxFileSaveOneFile, false), MOX_FAILURE);
    // A save-as goes to the save-as path.
    doc.saveType = MoxDocSaveAs;
    const std::string target = TempDir() + "/as.kaf";
    f.SetKAFSaveAsPath(Mox_Platform::StringToWString(target));
    EXPECT_EQ(f.WriteCADFile(MoxFileSaveOneFile, false), MOX_SUCCESS);
    EXPECT_FALSE(ReadFile(target).empty());
    // A null top prototype fails the block; what was written stays.
    f.AddTopProtoType(nullptr);  // ignored
    EXPECT_EQ(f.GetTopProtoTypeNum(), 0u);
}

TEST(ContainerBlock, CadFilePathAndNames) {
    struct Case {
        std::wstring in, name, path;
    } cases[] = {
        {L"D:\\models\\a:b.prt", L"a_b.prt", L"D:\\models\\a_b.prt"},
        {L"a.prt", L"a.prt", L"a.prt"},
        {L"/home/u/m?x.asm", L"m_x.asm", L"/home/u/m_x.asm"},
    };
    for (const auto& c : cases) {
        Mox_File f(nullptr);
        f.SetCADFilePath(c.in);
        EXPECT_EQ(f.GetCADFileName(), c.name);
        EXPECT_EQ(f.GetCADFilePath(), c.path);
    }
    EXPECT_EQ(Mox_File::ComputeCADFileName(L"C:\\a/b\\c.prt"), L"c.prt");
    EXPECT_EQ(Mox_File::ComputeCADFileName(L"x/y.prt"), L"y.prt");
}

TEST(ContainerBlock, TitleCadNameIsCleanedOnRead) {
    Title t;
    t.cadName = L"..\\..\\evil";
    Bytes file = TitleSegment(t);
    Append(file, EndBlock());
    Mox_File f(nullptr);
    ASSERT_EQ(ReadBytesAsBlock(file, f), MOX_SUCCESS);
    EXPECT_EQ(f.GetCADFileName(), L".._.._evil");
}

TEST(ContainerBlock, KeysTopsAndFileId) {
    HookScope hooks;
    TestDoc doc;
    TestProto p;
    Mox_File f(AsDoc(&doc));
    EXPECT_EQ(f.RegProtoTypeKey(L"", AsProto(&p)), MOX_FAILURE);
    EXPECT_EQ(f.RegProtoTypeKey(L"k", nullptr), MOX_FAILURE);
    EXPECT_EQ(f.RegProtoTypeKey(L"k", AsProto(&p)), MOX_SUCCESS);
    EXPECT_EQ(f.GetProtoTypeByKey(L"k"), AsProto(&p));
    EXPECT_EQ(f.GetProtoTypeByKey(L"none"), nullptr);
    EXPECT_EQ(f.DelTopProtoTypeFromFile(AsProto(&p)), MOX_ERR_NO_MEMORY);
    f.AddTopProtoType(AsProto(&p));
    EXPECT_EQ(f.GetTopProtoTypeByIndex(1), nullptr);
    EXPECT_EQ(f.RegisterID(0), MOX_SUCCESS);
    EXPECT_EQ(f.GetFileID(), 7u);
    Mox_File alone(nullptr);
    EXPECT_EQ(alone.RegisterID(3), MOX_FAILURE);
}

TEST(ContainerBlock, OldFormatBlocks) {
    HookScope hooks;
    const std::wstring dir = Mox_Platform::StringToWString(TempDir()) + L"/";
    Title t;
    t.version = L"2.1";
    TestProto one{4, L"Shaft", MoxProtoPart, true, {}, 0};
    TestProto two{6, L"Frame", MoxProtoAssembly, true, {}, 0};
    {
        TestDoc doc;
        Bytes file = TitleSegment(t);
        Append(file, ProtoSegments(one));
        Append(file, EndBlock());
        const std::wstring path = dir + L"single.kaf";
        WriteFile(Mox_Platform::WStringToString(path), file);
        std::FILE* handle = nullptr;
        std::uint32_t counter = 1;
        std::vector<std::wstring> children;
        Mox_File f(AsDoc(&doc));
        ASSERT_EQ(f.OpenFile(path, handle, counter, children), MOX_SUCCESS);
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(counter, 1u);
        ASSERT_EQ(f.GetTopProtoTypeNum(), 1u);
        const TestProto* p = FromProto(f.GetTopProtoTypeByIndex(0));
        EXPECT_EQ(p->linkText, L"Shaft*PRT|" + path);
        EXPECT_EQ(p->cadFilePath, dir + L"Shaft.prt");
        EXPECT_EQ(f.GetCADFileName(), L"Shaft.prt");
    }
    {
        TestDoc doc;
        Bytes file = TitleSegment(t);
        Append(file, ProtoSegments(one));
        Append(file, ProtoSegments(two));
        Append(file, EndBlock());
        const std::wstring path = dir + L"double.kaf";
        WriteFile(Mox_Platform::WStringToString(path), file);
        std::FILE* handle = nullptr;
        std::uint32_t counter = 1;
        std::vector<std::wstring> children;
        Mox_File first(AsDoc(&doc));
        ASSERT_EQ(first.OpenFile(path, handle, counter, children), MOX_SUCCESS);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(counter, 2u);
        EXPECT_EQ(FromProto(first.GetTopProtoTypeByIndex(0))->linkText, L"4|Shaft*PRT|" + path);
        Mox_File second(AsDoc(&doc));
        ASSERT_EQ(second.OpenFile(path, handle, counter, children), MOX_SUCCESS);
        EXPECT_EQ(handle, nullptr);
        const TestProto* p = FromProto(second.GetTopProtoTypeByIndex(0));
        EXPECT_EQ(p->linkText, L"6|" + path);  // continuing: no name part
        EXPECT_EQ(p->cadFilePath, dir + L"Frame.asm");
    }
}

TEST(ContainerBlock, FailingPrototypeReaderEndsTheBlockAtOnce) {
    HookScope hooks;
    TestDoc doc;
    Bytes file = TitleSegment(Title());
    Append(file, Segment(1, 1, {Record(9000, 1, {1, 0, 0, 0})}));  // name count without its text
    Append(file, EndBlock());
    Mox_File f(AsDoc(&doc));
    EXPECT_EQ(ReadBytesAsBlock(file, f), MOX_FAILURE);
    EXPECT_EQ(f.GetTopProtoTypeNum(), 0u);
}
