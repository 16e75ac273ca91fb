#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "Mox_DocumentManager.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Node.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "entities_body_support.h"
#include "entities_support.h"

using namespace enttest;
using kaftest::PutU32;
using kaftest::Record;

namespace {

struct Proto {
    Mox_ProtoType proto{L"Part*PRT|test.kaf", nullptr};
    Mox_File file{nullptr};
    Proto() {
        file.SetKAFVersion(L"2.354");
        proto.SetFile(&file);
    }
};

Bytes WriteBody(Mox_Body& body, MOX_STATUS expect = MOX_SUCCESS) {
    return Capture([&](Mox_File& f) { EXPECT_EQ(body.WriteFile(&f), expect); });
}

// Reads a body group (kind 2 up to END 1002) into a new body of `proto`.
MOX_STATUS ReadBody(const Bytes& bytes, Mox_ProtoType* proto, std::unique_ptr<Mox_Body>& out,
                    Mox_File* with = nullptr) {
    MOX_STATUS result = MOX_FAILURE;
    out = std::make_unique<Mox_Body>(proto);
    ReadBack(
        bytes,
        [&](Mox_File& f) {
            MoxSegmentHead head;
            ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
            ASSERT_EQ(head.kind, 2u);
            result = out->ReadFile(&f, &head);
        },
        with);
    return result;
}

Bytes NameRecord(const std::wstring& name) {
    Bytes p;
    PutU32(p, static_cast<std::uint32_t>(name.size() + 1));
    for (wchar_t c : name) kaftest::PutU16(p, static_cast<std::uint16_t>(c));
    kaftest::PutU16(p, 0);
    kaftest::PutU16(p, 0);
    return Record(117, 1, p);
}

Bytes BodyBase(std::uint32_t version, const std::wstring& name = L"") {
    Bytes p;
    PutU32(p, 1);  // own colour
    PutFloats(p, {0.5f, 0.5f, 0.5f, 1, -1, -1, -1});
    PutU32(p, 0);  // hidden
    PutU32(p, 0);
    PutU32(p, 0);
    if (version == 3 || version == 4) {
        kaftest::PutUtf16Field(p, name, 64);  // from payload offset 44
    } else {
        PutU32(p, 0);
        PutU32(p, 0);
    }
    return Record(24, version, p);
}

Bytes LineRecord(std::uint32_t id, MOX_PNT32 a, MOX_PNT32 b) {
    Bytes p;
    PutU32(p, id);
    PutFloats(p, {-1, -1, -1, -1});
    PutU32(p, 3);
    PutU32(p, 0);
    PutU32(p, 1);
    PutU32(p, 2);
    PutFloats(p, {a.x, a.y, a.z, b.x, b.y, b.z});
    return Record(33, 3, p);
}

Bytes End(std::uint32_t id = 0) {
    return kaftest::Head(id, 1002);
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& b : parts) kaftest::Append(all, b);
    return all;
}

}  // namespace

TEST(EntitiesBody, EmptyBodyIsItsSegmentAndEnd) {
    Mox_Body body(nullptr);
    body.SetID(5);
    const Bytes b = WriteBody(body);
    ASSERT_EQ(b.size(), 28u + 64 + 20 + 28);
    EXPECT_EQ(GetU32(b, 12), 5u);
    EXPECT_EQ(GetU32(b, 16), 2u);
    EXPECT_EQ(GetU32(b, 20), 2u);   // two records
    EXPECT_EQ(GetU32(b, 28), 24u);  // record 24 version 5, 52 bytes
    EXPECT_EQ(GetU32(b, 32), 52u);
    EXPECT_EQ(GetU32(b, 36), 5u);
    EXPECT_EQ(GetU32(b, 40), 0u);  // flags
    for (int i = 0; i < 7; ++i) EXPECT_EQ(GetF32(b, 44 + 4 * i), -1.0f);
    EXPECT_EQ(GetU32(b, 72), 1u);    // shown
    EXPECT_EQ(GetU32(b, 76), 0u);    // mesh count
    EXPECT_EQ(GetU32(b, 92), 117u);  // name record, empty name: 8 bytes
    EXPECT_EQ(GetU32(b, 96), 8u);
    EXPECT_EQ(GetU32(b, 112 + 12), 5u);
    EXPECT_EQ(GetU32(b, 112 + 16), 1002u);

    Proto p;
    std::unique_ptr<Mox_Body> back;
    ASSERT_EQ(ReadBody(b, &p.proto, back), MOX_SUCCESS);
    EXPECT_FALSE(back->HasColor());
    EXPECT_FALSE(back->HasMaterial());
    EXPECT_TRUE(back->GetDisplayState());
    EXPECT_EQ(back->GetID(), 5u);
}

TEST(EntitiesBody, FullBodyRoundTripsThroughItsSegments) {
    Proto p;
    std::unique_ptr<Mox_Body> body(FullBody(&p.proto));
    const Bytes b = WriteBody(*body);
    // The sub-line segment holds record 46 before and after its curves.
    Proto q;
    std::unique_ptr<Mox_Body> back;
    ASSERT_EQ(ReadBody(b, &q.proto, back), MOX_SUCCESS);
    ExpectSameBody(*body, *back);
    Mox_Body* registered = nullptr;
    EXPECT_EQ(q.proto.GetProtoIDManager()->GetBodyByID(back->GetID(), registered), MOX_SUCCESS);
    EXPECT_EQ(registered, back.get());
}

TEST(EntitiesBody, SubLineSegmentCarriesItsCountTwice) {
    Mox_Body body(nullptr);
    body.AddSubLine(new Mox_Line);
    body.AddSubLine(new Mox_Line);
    const Bytes b = Capture([&](Mox_File& f) { ASSERT_EQ(body.WriteSubLine(&f), MOX_SUCCESS); });
    EXPECT_EQ(GetU32(b, 16), 10u);
    ASSERT_EQ(GetU32(b, 20), 4u);
    EXPECT_EQ(GetU32(b, 28), 46u);
    EXPECT_EQ(GetU32(b, 28 + 12), 2u);
    const std::size_t last = b.size() - 16;
    EXPECT_EQ(GetU32(b, last), 46u);
    EXPECT_EQ(GetU32(b, last + 12), 2u);
}

TEST(EntitiesBody, NamesComeFromOldBaseRecordsAndRecord117) {
    struct Case {
        std::vector<Bytes> records;
        std::wstring name;
    } cases[] = {
        {{BodyBase(3, L"old name")}, L"old name"},
        {{BodyBase(1)}, L""},
        {{BodyBase(4, L"first"), NameRecord(L"second")}, L"second"},
        {{NameRecord(L"second"), BodyBase(4, L"first")}, L"first"},
        {{BodyBase(5), NameRecord(L"new")}, L"new"},
    };
    for (const Case& c : cases) {
        Proto p;
        std::unique_ptr<Mox_Body> back;
        ASSERT_EQ(ReadBody(Join({Seg(1, 2, c.records), End(1)}), &p.proto, back), MOX_SUCCESS);
        EXPECT_EQ(back->GetName(), c.name);
        EXPECT_TRUE(back->HasColor());
        EXPECT_FALSE(back->HasMaterial());
        EXPECT_FALSE(back->GetDisplayState());
    }
}

TEST(EntitiesBody, OldLineSetRecordsRead) {
    auto base = [](std::uint32_t version) {
        Bytes p;
        PutU32(p, 1);
        PutU32(p, 1);
        PutFloats(p, {0, 1, 0, 1});
        if (version == 1) kaftest::PutUtf16Field(p, L"v1", 8);
        if (version == 2) kaftest::PutUtf16Field(p, L"v2", 64);
        if (version == 3) kaftest::PutUtf16Field(p, L"v3", 256);
        if (version >= 2) PutU32(p, 1);  // cable
        PutU32(p, 0);
        PutU32(p, 0);
        return Record(63, version, p);
    };
    struct Case {
        std::uint32_t version;
        std::wstring name;
        MoxLineSetTypeEnum type;
    } cases[] = {{1, L"v1", MoxLineSetDefault}, {2, L"v2", MoxLineSetCable}, {3, L"v3", MoxLineSetCable}};
    for (const Case& c : cases) {
        const Bytes seg = Join({Seg(1, 2, {BodyBase(5)}),
                                Seg(4, 13, {base(c.version), LineRecord(1, {0, 0, 0}, {1, 0, 0})}), End(1)});
        Proto p;
        std::unique_ptr<Mox_Body> back;
        ASSERT_EQ(ReadBody(seg, &p.proto, back), MOX_SUCCESS) << c.version;
        ASSERT_EQ(back->GetAllLineSets().size(), 1u);
        Mox_LineSet* set = back->GetAllLineSets()[0];
        EXPECT_EQ(set->GetName(), c.name);
        EXPECT_EQ(set->GetType(), c.type);
        EXPECT_TRUE(set->GetDispStat());
        EXPECT_EQ(set->GetID(), 4u);
        EXPECT_EQ(set->GetAllLines().size(), 1u);
    }
}

TEST(EntitiesBody, ChainedSubLinesBecomeLineSetsWhenAsked) {
    const Bytes seg = Join({Seg(1, 2, {BodyBase(5)}),
                            Seg(0, 10,
                                {Record(46, 1, Bytes(4, 0)), LineRecord(1, {0, 0, 0}, {1, 0, 0}),
                                 LineRecord(2, {1, 0.0005f, 0}, {2, 0, 0}),
                                 LineRecord(3, {2, 0.002f, 0}, {3, 0, 0}), Record(46, 1, Bytes(4, 0))}),
                            End(1)});
    Proto p;
    Mox_File reader(nullptr);
    reader.SetLineSetConvertFlag(true, 0.001f);
    std::unique_ptr<Mox_Body> back;
    ASSERT_EQ(ReadBody(seg, &p.proto, back, &reader), MOX_SUCCESS);
    EXPECT_TRUE(back->GetAllSubLines().empty());
    ASSERT_EQ(back->GetAllLineSets().size(), 2u);
    EXPECT_EQ(back->GetAllLineSets()[0]->GetAllLines().size(), 2u);
    EXPECT_EQ(back->GetAllLineSets()[1]->GetAllLines().size(), 1u);
    EXPECT_EQ(back->GetAllLineSets()[0]->GetName(), L"");
    EXPECT_TRUE(back->GetAllLineSets()[1]->GetDispStat());
    EXPECT_NE(back->GetAllLineSets()[0]->GetID(), back->GetAllLineSets()[1]->GetID());

    // Without the flag the sub lines stay as read.
    Proto q;
    ASSERT_EQ(ReadBody(seg, &q.proto, back), MOX_SUCCESS);
    EXPECT_EQ(back->GetAllSubLines().size(), 3u);
    EXPECT_TRUE(back->GetAllLineSets().empty());
}

TEST(EntitiesBody, UserDataGoesToTheMeshBeforeIt) {
    Proto p;
    Mox_Body body(&p.proto);
    body.AddMeshCom(StripMesh(&p.proto, 3, 3));
    Bytes written = WriteBody(body);
    // A user-data segment before any mesh is passed over.
    Bytes userData = Seg(0, 20, {Record(74, 9, Bytes(8, 0))});
    Bytes withLeading(written.begin(), written.begin() + 112);
    kaftest::Append(withLeading, userData);
    withLeading.insert(withLeading.end(), written.begin() + 112, written.end());
    Proto q;
    std::unique_ptr<Mox_Body> back;
    ASSERT_EQ(ReadBody(withLeading, &q.proto, back), MOX_SUCCESS);
    ASSERT_EQ(back->GetMeshComNum(), 1u);
    EXPECT_EQ(back->GetMeshCom(0)->GetUserDataNum(), 1u);
    EXPECT_EQ(back->GetMeshCom(1), nullptr);
}

TEST(EntitiesBody, BrokenNestedContentEndsTheBodyWithAnError) {
    Proto p;
    Mox_Body body(&p.proto);
    body.AddMeshCom(StripMesh(&p.proto, 3, 3));
    Bytes b = WriteBody(body);
    // Point the first face-level index past the level's vertices.
    std::size_t at = 0;
    for (std::size_t i = 112; i + 28 < b.size() && !at; ++i)
        if (GetU32(b, i) == 22 && GetU32(b, i + 8) == 1 && GetU32(b, i + 4) == 16 + 4 * GetU32(b, i + 24))
            at = i;
    ASSERT_NE(at, 0u);
    MoxBytes::PutU32(b.data() + at + 28, 1000);
    Proto q;
    std::unique_ptr<Mox_Body> back;
    EXPECT_EQ(ReadBody(b, &q.proto, back), MOX_ERR_SEGMENT_HEAD);
    EXPECT_EQ(back->GetMeshComNum(), 0u);

    // A file that ends inside the body.
    Bytes cut = WriteBody(body);
    cut.resize(cut.size() - 28);
    EXPECT_EQ(ReadBody(cut, &q.proto, back), MOX_ERR_SEGMENT_HEAD);
}

namespace {

// A file whose one write at a given position fails, to see how writers report it.
struct FailingFile {
    Bytes data;
    long position = 0;
    long failAt;
    bool failed = false;

    explicit FailingFile(long at) : failAt(at) {}

    std::FILE* Open() {
        cookie_io_functions_t io{};
        io.write = [](void* c, const char* buf, size_t n) -> ssize_t {
            auto* self = static_cast<FailingFile*>(c);
            if (!self->failed && self->position <= self->failAt && self->failAt < self->position + long(n)) {
                self->failed = true;
                return 0;  // a cookie write reports an error as 0 bytes
            }
            if (self->data.size() < std::size_t(self->position) + n) self->data.resize(self->position + n);
            std::memcpy(self->data.data() + self->position, buf, n);
            self->position += long(n);
            return ssize_t(n);
        };
        io.seek = [](void* c, off64_t* off, int whence) -> int {
            auto* self = static_cast<FailingFile*>(c);
            long base = whence == SEEK_SET   ? 0
                        : whence == SEEK_CUR ? self->position
                                             : long(self->data.size());
            self->position = base + long(*off);
            *off = self->position;
            return 0;
        };
        std::FILE* f = fopencookie(this, "w+", io);
        if (f) std::setvbuf(f, nullptr, _IONBF, 0);
        return f;
    }
};

}  // namespace

TEST(EntitiesBody, NestedWriteFailureIsReported) {
    Proto p;
    Mox_Body body(&p.proto);
    body.AddMeshCom(StripMesh(&p.proto, 3, 3));
    FailingFile sink(112 + 28);  // the mesh base record, right after the body segment and mesh head
    std::FILE* f = sink.Open();
    ASSERT_TRUE(f);
    Mox_File file(nullptr);
    file.SetFileHandle(f);
    EXPECT_EQ(body.WriteFile(&file), MOX_FAILURE);
    file.SetFileHandle(nullptr);
    std::fclose(f);
    EXPECT_TRUE(sink.failed);
    // The body still closes its group.
    ASSERT_GE(sink.data.size(), 28u);
    EXPECT_EQ(GetU32(sink.data, sink.data.size() - 12), 1002u);
}

TEST(EntitiesBody, DeletingMeshesAndLineSets) {
    Proto p;
    Mox_Body body(&p.proto);
    Mox_Mesh_Com* a = StripMesh(&p.proto, 3, 3);
    Mox_Mesh_Com* b = StripMesh(&p.proto, 3, 3);
    body.AddMeshCom(a);
    body.AddMeshCom(b);
    EXPECT_EQ(body.DeleteMeshComByID(a->GetID()), MOX_SUCCESS);
    ASSERT_EQ(body.GetMeshComNum(), 1u);
    EXPECT_EQ(body.GetMeshCom(0), b);
    EXPECT_EQ(body.DeleteMeshComByID(999), MOX_FAILURE);
    EXPECT_EQ(body.AddLineSet(nullptr), MOX_FAILURE);
    EXPECT_EQ(body.AddSubLine(nullptr), MOX_FAILURE);
    body.AddLineSet(new Mox_LineSet(&p.proto));
    EXPECT_EQ(body.DelLinSetByIndex(1), MOX_FAILURE);
    EXPECT_EQ(body.DelLinSetByIndex(0), MOX_SUCCESS);
    EXPECT_EQ(body.DeleteAllMeshComs(), MOX_SUCCESS);
    EXPECT_EQ(body.GetMeshComNum(), 0u);
}

// ---- whole documents ----

namespace {

// A document of one part in a new block, as a converter would build it.
std::unique_ptr<Mox_DocumentManager> NewPartDocument(Mox_ProtoType*& proto) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    const std::wstring link = L"Part*PRT|NewProto";
    std::uint32_t linkID = 0;
    doc->GetGlobalIDManger()->RegProtoLinkString(link, linkID);
    proto = new Mox_ProtoType(link, doc.get());
    EXPECT_EQ(proto->RegisterID(0), MOX_SUCCESS);
    proto->SetProtoName(L"Part");
    proto->SetType(MoxProtoPart);
    proto->SetCADFileTop(true);
    auto* block = new Mox_File(doc.get());
    block->SetCADFilePath(L"part.cad");
    block->SetTopFile(true);
    block->AddTopProtoType(proto);
    proto->SetFile(block);
    doc->AddFile(block);
    doc->AddTopProtoType(proto);
    auto* root = new Mox_Node(doc.get(), proto);
    root->RegisterID(0);
    root->SetNodeType(MoxNodeTypeGroup);
    root->AddRef();
    proto->SetTopNode(root);
    return doc;
}

}  // namespace

TEST(EntitiesBody, BodiesRoundTripThroughSavedDocuments) {
    for (MoxCompressTypeEnum compress : {MoxCompressNone, MoxCompressLZ4, MoxCompressLZMA}) {
        const std::string dir = kaftest::TempDir();
        const std::wstring path = Mox_Platform::StringToWString(dir + "/body.kaf");
        Mox_ProtoType* proto = nullptr;
        auto doc = NewPartDocument(proto);
        ASSERT_TRUE(proto);
        Mox_Body* body = FullBody(proto);
        ASSERT_EQ(proto->AddBody(body), MOX_SUCCESS);
        ASSERT_EQ(doc->SetAllFilesCompressType(compress), MOX_SUCCESS);
        ASSERT_EQ(doc->SaveDocumentAs(path, MoxFileSaveOneFile), MOX_SUCCESS) << compress;

        auto loaded = std::make_unique<Mox_DocumentManager>();
        ASSERT_EQ(loaded->LoadDocument(path), MOX_SUCCESS) << compress;
        ASSERT_EQ(loaded->GetTopProtoTypeNum(), 1u);
        Mox_ProtoType* top = loaded->GetTopProtoTypeByIndex(0);
        ASSERT_EQ(top->GetBodyNum(), 1u) << compress;
        ExpectSameBody(*body, *top->GetBody(0));
        EXPECT_EQ(top->GetBody(0)->GetNode()->GetNodeName(), L"Körper 1");
    }
}

TEST(EntitiesBody, WritersTraceIntoTheModelLogWhenSwitchedOn) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    KAFLog& switches = doc->GetKAFLogIni();
    switches.LogOutput = 1;
    switches.Body = 1;
    switches.Mesh = 0;
    const std::string path = kaftest::TempDir() + "/model_KAF.log";
    const std::wstring wpath = Mox_Platform::StringToWString(path);
    doc->GetKAFLogFile()->SetLogFileName(wpath.c_str());
    doc->GetKAFLogFile()->PrintLogType(2);
    doc->GetKAFLogFile()->PrintLogLevel(2);

    Mox_Body body(nullptr);
    body.SetID(77);
    body.AddSubLine(new Mox_Line);
    {
        Mox_File f(doc.get());
        f.SetCompressType(MoxCompressLZ4);
        ASSERT_EQ(body.WriteFile(&f), MOX_SUCCESS);
    }
    doc->GetKAFLogFile()->SetLogFileName(nullptr);  // closes the file
    const Bytes log = kaftest::ReadFile(path);
    ASSERT_GE(log.size(), 2u);
    std::u16string units;
    for (std::size_t i = 2; i + 1 < log.size(); i += 2) units.push_back(char16_t(log[i] | (log[i + 1] << 8)));
    const std::wstring text = Mox_Platform::Utf16ToWString(units);
    EXPECT_NE(text.find(L"【Body段】BodyID：77"), std::wstring::npos);
    EXPECT_NE(text.find(L"【辅助线段】输出 辅助线"), std::wstring::npos);
    EXPECT_NE(text.find(L"输出Body-END BodyID：77"), std::wstring::npos);
}

TEST(EntitiesBody, DamagedBytesNeverCrashTheReader) {
    Proto p;
    std::unique_ptr<Mox_Body> body(FullBody(&p.proto));
    const Bytes good = WriteBody(*body);
    const std::string path = kaftest::TempDir() + "/damaged.bin";
    auto readAll = [&](const Bytes& bytes) {
        kaftest::WriteFile(path, bytes);
        std::FILE* in = std::fopen(path.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        Proto q;
        Mox_File f(nullptr);
        f.SetFileHandle(in);
        MoxSegmentHead head;
        if (f.ReadSegmentHeadData(head) == MOX_SUCCESS && head.kind == 2) {
            Mox_Body back(&q.proto);
            back.ReadFile(&f, &head);  // any status, but no crash and no leak
        }
        f.SetFileHandle(nullptr);
        std::fclose(in);
    };
    for (std::size_t cut = 0; cut < good.size(); cut += 97) readAll(Bytes(good.begin(), good.begin() + cut));
    std::uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        Bytes bad = good;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1664525u + 1013904223u;
            const std::size_t at = 28 + (seed >> 8) % (bad.size() - 28);
            seed = seed * 1664525u + 1013904223u;
            bad[at] = static_cast<unsigned char>(seed >> 24);
        }
        readAll(bad);
    }
}
