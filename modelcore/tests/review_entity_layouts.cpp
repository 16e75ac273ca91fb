// Entity records written by the classes, compared byte for byte with records built here by
// hand from their layout tables, and older record versions that the readers must accept.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Mox_Body.h"
#include "Mox_Camera.h"
#include "Mox_ComText.h"
#include "Mox_Envelope.h"
#include "Mox_Extensionline.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_LineSet.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_OutFrame.h"
#include "Mox_PMI.h"
#include "Mox_PlaneSurface.h"
#include "Mox_SpacialPointEntity.h"
#include "Mox_SpecialLine.h"
#include "Mox_Text.h"
#include "Mox_UserData.h"
#include "Mox_View.h"
#include "entities_pmi_fixture.h"

using namespace enttest;

namespace {

// A payload built field by field, in table order.
struct P {
    Bytes b;
    P& u(std::uint32_t v) {
        kaftest::PutU32(b, v);
        return *this;
    }
    P& f(std::initializer_list<float> v) {
        PutFloats(b, v);
        return *this;
    }
    P& d(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        kaftest::PutU64(b, bits);
        return *this;
    }
    P& z(std::size_t n) {
        kaftest::PutZeros(b, n);
        return *this;
    }
    P& field(const std::wstring& text, std::size_t units) {
        kaftest::PutUtf16Field(b, text, units);
        return *this;
    }
    Bytes rec(std::uint32_t type, std::uint32_t version) const { return kaftest::Record(type, version, b); }
};

std::string Hex(const Bytes& b) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i && i % 4 == 0) s += ' ';
        s += digits[b[i] >> 4];
        s += digits[b[i] & 15];
    }
    return s;
}

// The segments a writer puts into a plain block.
std::vector<Segment> Written(Model& model, const std::function<void(Mox_File*)>& write) {
    SegmentFile file(&model.doc);
    write(file.Writer());
    return ParseSegments(file.Written());
}

// One record written into an open segment of kind 4.
Bytes OneRecord(Model& model, const std::function<void(MoxSegmentHead*, Mox_File*)>& write) {
    const std::vector<Segment> s = ParseSegments(WrittenSegment(&model.doc, 4, write));
    EXPECT_EQ(s.size(), 1u);
    EXPECT_FALSE(s.empty() || s[0].records.empty());
    return s.empty() || s[0].records.empty() ? Bytes() : s[0].records[0];
}

Mox_UserData* NamedUserData(Mox_ProtoType* proto, const std::wstring& name, std::uint32_t id) {
    auto* data = new Mox_UserData(proto);
    const unsigned char byte = 7;
    EXPECT_EQ(data->SetUserData(name, id, &byte, 1, L""), MOX_SUCCESS);
    return data;
}

}  // namespace

// Names of user data are ordered by their UTF-16 code units: a character beyond U+FFFF
// (stored as surrogates D800..DFFF) comes before U+E000..U+FFFF, unlike code-point order.
TEST(ReviewEntityLayouts, UserDataSegmentsOrderNamesByUtf16Units) {
    const std::wstring names[] = {L"\uE000", L"\U0001F600", L"A"};
    const std::uint16_t firstUnits[] = {0x0041, 0xD83D, 0xE000};
    struct Owner {
        const char* what;
        std::function<std::vector<Segment>(Model&)> write;
    } owners[] = {
        {"PMI",
         [&](Model& m) {
             Mox_PMI pmi(m.proto);
             for (const std::wstring& n : names)
                 EXPECT_EQ(pmi.AddUserData(NamedUserData(m.proto, n, 1)), MOX_SUCCESS);
             return Written(m, [&](Mox_File* f) { EXPECT_EQ(pmi.WriteFile(f), MOX_SUCCESS); });
         }},
        {"mesh",
         [&](Model& m) {
             Mox_Mesh_Com mesh(m.proto);
             for (const std::wstring& n : names)
                 EXPECT_EQ(mesh.AddUserData(NamedUserData(m.proto, n, 1)), MOX_SUCCESS);
             return Written(m, [&](Mox_File* f) { EXPECT_EQ(mesh.WriteFile(f), MOX_SUCCESS); });
         }},
    };
    for (const Owner& o : owners) {
        Model model;
        const std::vector<Segment> segments = o.write(model);
        const Segment* userData = nullptr;
        for (const Segment& s : segments)
            if (s.kind == 20) userData = &s;
        ASSERT_NE(userData, nullptr) << o.what;
        ASSERT_EQ(userData->records.size(), 3u) << o.what;
        for (std::size_t i = 0; i < 3; ++i) {
            const Bytes& r = userData->records[i];
            EXPECT_EQ(U32(r, 0), 74u) << o.what;
            // The name field starts at payload offset 512.
            EXPECT_EQ(std::uint16_t(r.at(524) | (r.at(525) << 8)), firstUnits[i])
                << o.what << " record " << i;
        }
    }
}

// Records of the annotation family and of views, cameras and bodies, built from their tables.
TEST(ReviewEntityLayouts, WrittenRecordsMatchTheirTables) {
    struct Case {
        const char* what;
        std::function<Bytes(Model&)> written;
        Bytes expected;
    } cases[] = {
        {"leader 12 v2",
         [](Model& m) {
             Mox_Leader leader;
             leader.SetLeaderType(MoxLeaderLinear);
             leader.SetTerminator(3, 1.5f, 2.5f, {1, 2, 3}, {0, 0, 1});
             leader.SetStubDelta(true);
             return OneRecord(m, [&](MoxSegmentHead* h, Mox_File* f) { leader.WriteLeader(h, f); });
         },
         P().u(1).u(3).f({1.5f, 2.5f, 1, 2, 3, 0, 0, 1}).u(1).rec(12, 2)},
        {"extension line 13 v2",
         [](Model& m) {
             Mox_Extensionline line;
             line.SetExLineType(MoxExtensEllipse);
             line.SetDisplay(false);
             return OneRecord(m, [&](MoxSegmentHead* h, Mox_File* f) { line.WriteExLine(h, f); });
         },
         P().u(2).u(0).rec(13, 2)},
        {"special line 20 v1",
         [](Model& m) {
             Mox_SpecialLine line;
             line.SetSpecLinUse(7);
             return OneRecord(m, [&](MoxSegmentHead* h, Mox_File* f) { line.WriteSpecialLine(h, f); });
         },
         P().u(7).rec(20, 1)},
        {"outer frame 18 v2",
         [](Model& m) {
             Mox_OutFrame frame;
             frame.SetFrameType(2);
             frame.SetDefineType(MoxOutFrameOfText);
             frame.SetFrameData(new Mox_Line());
             frame.SetFrameData(new Mox_Line());
             return OneRecord(m, [&](MoxSegmentHead* h, Mox_File* f) { frame.WriteFrame(h, f); });
         },
         P().u(2).u(0).u(2).rec(18, 2)},
        {"composite text 16 v4",
         [](Model& m) {
             Mox_ComText comText;
             comText.SetTexts({new Mox_Text(), new Mox_Text()});
             comText.SetOuterBox({{1, 2, 3}, {4, 5, 6}});
             comText.SetFrameType(3);
             return OneRecord(m, [&](MoxSegmentHead* h, Mox_File* f) { comText.WriteComText(h, f); });
         },
         P().u(2).f({1, 2, 3, 4, 5, 6}).u(3).rec(16, 4)},
        {"text 17 v5",
         [](Model& m) {
             Mox_Text text;
             text.SetInnerLoc({1, 2, 3});
             text.SetInnerXYAxis({4, 5, 6}, {7, 8, 9});
             text.SetRotationAngle(0.1);
             text.SetCharWidthHeight(10, 11);
             text.SetCharSpacing(12);
             text.SetUsageType(MoxTextTolerance);
             text.SetOuterBox({{13, 14, 15}, {16, 17, 18}});
             text.SetFonts(L"Arial");
             text.SetFontStyle(1);
             text.SetFontType(2);
             text.SetAttributeType(3);
             text.SetText(L"AB");
             return OneRecord(m, [&](MoxSegmentHead* h, Mox_File* f) { text.WriteText(h, f); });
         },
         P().f({1, 2, 3, 4, 5, 6, 7, 8, 9})
             .d(0.1)
             .f({10, 11, 12})
             .u(6)
             .f({13, 14, 15, 16, 17, 18})
             .field(L"Arial", 64)
             .u(1)
             .u(2)
             .u(3)
             .u(3)
             .field(L"AB", 3)
             .z(6)
             .rec(17, 5)},
        {"envelope 118 v1",
         [](Model& m) {
             Mox_Envelope envelope;
             envelope.SetFrameFlag(false);
             envelope.SetBackgroundColor({0.25f, 0.5f, 0.75f, 1});
             envelope.SetFrameColor({1, 0.5f, 0, 1});
             envelope.SetAnchorPoint(static_cast<MoxAnchorTypeEnum>(6), {1, 2, 3});
             envelope.SetAnchorPoint(static_cast<MoxAnchorTypeEnum>(2), {4, 5, 6});
             return OneRecord(m, [&](MoxSegmentHead* h, Mox_File* f) { envelope.WriteFile(h, f); });
         },
         P().u(0)
             .f({0.25f, 0.5f, 0.75f, 1, 1, 0.5f, 0, 1})
             .u(2)
             .u(2)
             .f({4, 5, 6})
             .u(6)
             .f({1, 2, 3})
             .rec(118, 1)},
        {"PMI base 11 v8",
         [](Model& m) {
             Mox_PMI pmi(m.proto);
             pmi.SetDefPlane({{1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}});
             pmi.SetType(MoxPMINote);
             pmi.SetColor({0.25f, 0.5f, 0.75f, 1});
             pmi.SetParallelScreen(true);
             pmi.SetAdjusted(true);
             pmi.SetPMISource(MoxPMIFromViewer);
             pmi.SetAxisX({1, 0, 0});
             pmi.SetAxisY({0, 1, 0});
             pmi.SetSymBasePoint({7, 8, 9});
             pmi.SetLeaders({new Mox_Leader(), new Mox_Leader()});
             pmi.SetExLines({new Mox_Extensionline()});
             const auto s = Written(m, [&](Mox_File* f) { pmi.WriteFile(f); });
             return s.at(0).records.at(0);
         },
         P().f({1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1})
             .u(12)
             .f({0.25f, 0.5f, 0.75f, 1})
             .u(0x1 | 0x10 | 0x100 | 0x10000 | 0x100000)
             .u(2)
             .u(1)
             .u(0)
             .u(2)
             .f({1, 0, 0, 0, 1, 0, 7, 8, 9})
             .u(0)
             .u(0)
             .rec(11, 8)},
        {"PMI name 117 v1",
         [](Model& m) {
             Mox_PMI pmi(m.proto);
             pmi.ChangeName(L"N1");
             const auto s = Written(m, [&](Mox_File* f) { pmi.WriteFile(f); });
             return s.at(0).records.at(1);
         },
         P().u(3).field(L"N1", 3).z(2).rec(117, 1)},
        {"view base 25 v6",
         [](Model& m) {
             Mox_View view(m.proto);
             view.SetUsageType(MoxViewDefault);
             view.SetTransparency(0.5f);
             view.AddClippingPlan(new Mox_PlaneSurface());
             const auto s = Written(m, [&](Mox_File* f) { view.WriteFile(f); });
             return s.at(0).records.at(0);
         },
         P().u(1).u(1).u(0).u(8).f({0.5f}).u(0).u(0).rec(25, 6)},
        {"camera 26 v1",
         [](Model& m) {
             Mox_View view(m.proto);
             auto* camera = new Mox_Camera(m.proto);
             camera->SetID(3);
             camera->SetOriginPoint({1, 2, 3});
             camera->SetTargetVector({0, 0, -1});
             camera->SetUpVector({0, 1, 0});
             camera->SetAngle(0.75f);
             camera->SetFocus(10);
             camera->SetZoomFactor(2);
             camera->SetProjectType(2);
             view.SetCamera(camera);
             const auto s = Written(m, [&](Mox_File* f) { view.WriteFile(f); });
             return s.at(0).records.at(2);
         },
         P().u(3).f({1, 2, 3, 0, 0, -1, 0, 1, 0, 0.75f, 10, 2}).u(2).rec(26, 1)},
        {"camera 36 v1",
         [](Model& m) {
             Mox_View view(m.proto);
             auto* camera = new Mox_Camera(m.proto);
             camera->SetID(4);
             camera->SetOriginPoint({1, 2, 3});
             camera->SetZoomFactor(2);
             camera->SetProjectType(1);
             const double matrix[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
             camera->SetMatrix(matrix);
             view.SetCamera(camera);
             const auto s = Written(m, [&](Mox_File* f) { view.WriteFile(f); });
             return s.at(0).records.at(2);
         },
         P().u(4).f({1, 2, 3, 2}).u(1).f({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}).rec(36, 1)},
        {"clip plane 27 v2",
         [](Model& m) {
             Mox_View view(m.proto);
             auto* plane = new Mox_PlaneSurface();
             plane->SetID(5);
             plane->SetOrigin({1, 2, 3});
             plane->SetNormal({0, 0, 1});
             plane->SetUVDir({1, 0, 0}, {0, 1, 0});
             plane->SetDistance(4);
             view.AddClippingPlan(plane);
             const auto s = Written(m, [&](Mox_File* f) { view.WriteFile(f); });
             return s.at(0).records.at(2);
         },
         P().u(5).f({1, 2, 3, 0, 0, 1, 1, 0, 0, 0, 1, 0, 4}).rec(27, 2)},
        {"body base 24 v5",
         [](Model& m) {
             Mox_Body body(m.proto);
             body.SetColor({0.25f, 0.5f, 0.75f, 1});
             body.SetDisplayState(false);
             body.AddMeshCom(new Mox_Mesh_Com(m.proto));
             const auto s = Written(m, [&](Mox_File* f) { body.WriteFile(f); });
             return s.at(0).records.at(0);
         },
         P().u(1).f({0.25f, 0.5f, 0.75f, 1, -1, -1, -1}).u(0).u(1).z(12).rec(24, 5)},
        {"line set 63 v4",
         [](Model& m) {
             Mox_Body body(m.proto);
             auto* set = new Mox_LineSet(m.proto);
             set->SetDispStat(true);
             set->SetColor({1, 0, 0, 1});
             set->SetType(static_cast<MoxLineSetTypeEnum>(1));
             set->AddLine(new Mox_Line());
             set->AddLine(new Mox_Line());
             body.AddLineSet(set);
             const auto s = Written(m, [&](Mox_File* f) { body.WriteFile(f); });
             return s.at(1).records.at(0);
         },
         P().u(2).u(1).f({1, 0, 0, 1}).u(1).u(0).u(0).rec(63, 4)},
        {"spatial point 73 v1",
         [](Model& m) {
             Mox_Body body(m.proto);
             auto* point = new Mox_SpacialPointEntity(m.proto);
             point->SetID(9);
             point->SetDispStat(true);
             point->SetType(2);
             point->SetColor({0, 1, 0, 1});
             point->SetPntPosition({4, 5, 6});
             point->SetName(L"P");
             body.AddSpacialPoints(point);
             const auto s = Written(m, [&](Mox_File* f) { body.WriteFile(f); });
             return s.at(1).records.at(0);
         },
         P().u(9).u(1).u(2).f({0, 1, 0, 1, 4, 5, 6}).u(2).field(L"P", 2).z(2).rec(73, 1)},
    };
    for (Case& c : cases) {
        Model model;
        const Bytes got = c.written(model);
        EXPECT_EQ(got, c.expected) << c.what << "\n got      " << Hex(got) << "\n expected "
                                   << Hex(c.expected);
    }
}

// A mesh with every presence bit, one level, one face with an edge ID, a boundary and a
// plane attribute, and one edge: every record in writer order, against the tables.
TEST(ReviewEntityLayouts, MeshSegmentRecordsMatchTheirTables) {
    Model model;
    Mox_Mesh_Com mesh(model.proto);
    mesh.SetID(12);
    mesh.SetColor({0.25f, 0.5f, 0.75f, 1});
    mesh.SetMaterial({{0.1f, 0.2f, 0.3f}});
    mesh.SetBoundingBox({{0, 0, 0}, {1, 1, 1}});
    mesh.SetClosed(true);
    mesh.SetDisplay(false);
    mesh.SetRenderID(5);
    mesh.SetMeshType(3);
    auto* level = new MeshLODInfo;
    level->triangleNum = 1;
    level->angle = 0.5f;
    level->chordHeight = 0.125f;
    level->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    level->normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    ASSERT_EQ(mesh.SetMeshLODInfo(0, level), MOX_SUCCESS);

    auto* face = new Mox_Mesh_Face(model.proto);
    face->SetID(20);
    face->SetColor({1, 0, 0, 1});
    face->SetRenderID(6);
    face->AddMeshEdgeID(30);
    auto* faceLevel = new FaceLODInfo;
    faceLevel->indices = {0, 1, 2};
    faceLevel->boundaries = {{0, 1}, {}};
    ASSERT_EQ(face->SetFaceLODInfo(0, faceLevel), MOX_SUCCESS);
    auto* plane = new Mox_PlaneFaceAttribute();
    plane->SetID(40);
    plane->SetNormal({0, 0, 1});
    plane->SetOrigin({1, 1, 1});
    face->SetGeoAttr(plane);
    mesh.AddMeshFace(face);

    auto* edge = new Mox_Mesh_Edge(model.proto);
    edge->SetID(30);
    edge->SetWidth(2);
    ASSERT_EQ(edge->SetEdgeLODInfo(0, new Mox_Mesh_Edge::Polyline{0, 2}), MOX_SUCCESS);
    ASSERT_EQ(mesh.AddMeshEdge(edge), MOX_SUCCESS);

    const std::vector<Segment> segments =
        Written(model, [&](Mox_File* f) { EXPECT_EQ(mesh.WriteFile(f), MOX_SUCCESS); });
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].kind, 3u);
    EXPECT_EQ(segments[0].id, 12u);
    const Bytes expected[] = {
        // base 2 v5: state closed | hidden, presence colour | box | material | render
        P().u(1 | 8)
            .u(1 | 2 | 4 | 8)
            .u(3)
            .f({0.25f, 0.5f, 0.75f, 1, 0.1f, 0.2f, 0.3f, 0, 0, 0, 1, 1, 1})
            .u(1)
            .u(0)
            .u(0)
            .u(5)
            .u(2)
            .u(0)
            .u(0)
            .rec(2, 5),
        P().u(0).f({0.5f, 0.125f}).u(1).u(9).f({0, 0, 0, 1, 0, 0, 0, 1, 0}).rec(21, 1),
        P().u(9).f({0, 0, 1, 0, 0, 1, 0, 0, 1}).rec(127, 1),
        // face 3 v4: colour and render present, no material, no box
        P().u(20).u(1 | 8).f({1, 0, 0, 1, -1, -1, -1, 0, 0, 0, 0, 0, 0}).u(6).u(1).u(30).rec(3, 4),
        P().u(20).u(0).u(1).u(3).u(0).u(1).u(2).rec(22, 1),
        P().u(0).u(0).u(2).u(0).u(1).rec(23, 1),
        P().u(1).u(40).f({0, 0, 1, 1, 1, 1}).rec(51, 1),
        // edge 62 v2: no colour, no box, width
        P().u(30).u(0).f({-1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 2}).rec(62, 2),
        P().u(30).u(0).u(2).u(0).u(2).rec(23, 1),
    };
    ASSERT_EQ(segments[0].records.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(segments[0].records[i], expected[i])
            << "record " << i << "\n got      " << Hex(segments[0].records[i]) << "\n expected "
            << Hex(expected[i]);
}

namespace {

// A stored segment of `kind`, closed by an END of `endKind` when that is not 0.
Bytes StoredSegment(std::uint32_t id, std::uint32_t kind, const std::vector<Bytes>& records,
                    std::uint32_t endKind) {
    Bytes bytes = kaftest::Segment(id, kind, records);
    if (endKind) kaftest::Append(bytes, kaftest::Head(id, endKind));
    return bytes;
}

}  // namespace

// Base record 11 of versions 5 and 8 as older writers and this one stored them.
TEST(ReviewEntityLayouts, PmiBaseRecordVersionsFiveAndEight) {
    const P plane = P().f({1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}).u(16).f({0.5f, 0.5f, 0.5f, 1});
    struct Case {
        const char* what;
        std::vector<Bytes> records;
        bool display, parallel, fix, oldVersion;
        std::uint32_t dim, source;
        std::wstring name;
        MOX_DIR32 axisX;
    } cases[] = {
        // v5: flags at 96, 12 bytes, 64 name units at 112, source at 240; no axes, no old-version bit.
        {"v5",
         {P(plane).u(0x1 | 0x1000).u(1).u(0).u(0).field(L"Five", 64).u(2).rec(11, 5)},
         true,
         false,
         true,
         true,
         2,
         2,
         L"Five",
         {0, 0, 0}},
        // v8: source at 112, axes at 116 and 128, base point at 140; the name from record 117.
        {"v8",
         {P(plane).u(0x10 | 0x100).u(0).u(0).u(0).u(2).f({1, 0, 0, 0, 1, 0, 7, 8, 9}).u(0).u(0).rec(11, 8),
          P().u(6).field(L"Eight", 6).z(2).rec(117, 1)},
         false,
         true,
         false,
         false,
         3,
         2,
         L"Eight",
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Model model;
        SegmentFile file(&model.doc, StoredSegment(3, 4, c.records, 1004));
        Mox_File* reader = file.Reader();
        MoxSegmentHead head = file.NextHead();
        ASSERT_EQ(head.kind, 4u) << c.what;
        Mox_PMI pmi(model.proto);
        ASSERT_EQ(pmi.ReadFile(reader, &head), MOX_SUCCESS) << c.what;
        EXPECT_EQ(pmi.GetType(), 16u) << c.what;
        EXPECT_EQ(pmi.GetDefPlane().m[3], 5.0f) << c.what;
        EXPECT_EQ(pmi.GetColor().a, 1.0f) << c.what;
        EXPECT_EQ(pmi.IsDisplay(), c.display) << c.what;
        EXPECT_EQ(pmi.IsParallelScreen(), c.parallel) << c.what;
        EXPECT_EQ(pmi.IsFix(), c.fix) << c.what;
        EXPECT_EQ(pmi.IsOldVersion(), c.oldVersion) << c.what;
        EXPECT_EQ(pmi.GetDim(), c.dim) << c.what;
        EXPECT_EQ(std::uint32_t(pmi.GetPMISource()), c.source) << c.what;
        EXPECT_EQ(pmi.GetName(), c.name) << c.what;
        EXPECT_EQ(pmi.GetAxisX().x, c.axisX.x) << c.what;
        EXPECT_EQ(pmi.GetSymBasePoint().z, c.axisX.x == 1 ? 9.0f : 0.0f) << c.what;
    }
}

// Text record 17 of versions 2 and 4, whose offsets differ from the written version 5.
TEST(ReviewEntityLayouts, TextRecordVersionsTwoAndFour) {
    const P axes = P().f({1, 2, 3, 4, 5, 6, 7, 8, 9});
    struct Case {
        const char* what;
        Bytes record;
        double rotation;
        std::uint32_t usage;
        float boxEnd;
    } cases[] = {
        // v2: sizes at 48, usage 60, font 64, unread u32 192, text 196.
        {"v2", P(axes).f({10, 11, 12}).u(6).field(L"Arial", 64).u(3).field(L"AB", 3).z(2).rec(17, 2), 0.0, 6,
         0},
        // v4: rotation 48, sizes 56, usage 68, box 72, font 96, unread u32 224, text 228.
        {"v4",
         P(axes)
             .d(0.25)
             .f({10, 11, 12})
             .u(5)
             .f({1, 1, 1, 2, 2, 2})
             .field(L"Arial", 64)
             .u(3)
             .field(L"AB", 3)
             .z(2)
             .rec(17, 4),
         0.25, 5, 2},
    };
    for (const Case& c : cases) {
        RecordBlocks blocks({c.record});
        Mox_Text text;
        ASSERT_EQ(text.ReadRecord(blocks[0]), MOX_SUCCESS) << c.what;
        EXPECT_EQ(text.GetInnerLoc().z, 3.0f) << c.what;
        float w = 0, h = 0;
        text.GetCharWidthHeight(w, h);
        EXPECT_EQ(w, 10.0f) << c.what;
        EXPECT_EQ(h, 11.0f) << c.what;
        EXPECT_EQ(text.GetCharSpacing(), 12.0f) << c.what;
        EXPECT_EQ(text.GetRotationAngle(), c.rotation) << c.what;
        EXPECT_EQ(std::uint32_t(text.GetUsageType()), c.usage) << c.what;
        EXPECT_EQ(text.GetOuterBox().p2.z, c.boxEnd) << c.what;
        EXPECT_EQ(text.GetFonts(), L"Arial") << c.what;
        EXPECT_EQ(text.GetText(), L"AB") << c.what;
        EXPECT_EQ(std::uint32_t(text.GetFontStyle()), 0u) << c.what;
    }
}

// Mesh base record version 2: colour at 20, material at 36, box at 48, no store type (2).
TEST(ReviewEntityLayouts, MeshBaseRecordVersionTwo) {
    struct Case {
        const char* what;
        std::uint32_t state, presence;
        bool color, box, material, closed, uniColor;
    } cases[] = {
        {"everything", 1 | 2, 1 | 2 | 4, true, true, true, true, true},
        {"nothing", 0, 0, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        Model model;
        const Bytes base = P().u(c.state)
                               .u(c.presence)
                               .f({0.25f, 0.5f, 0.75f, 1, 0.1f, 0.2f, 0.3f, 0, 0, 0, 4, 5, 6})
                               .rec(2, 2);
        SegmentFile file(&model.doc, StoredSegment(12, 3, {base}, 0));
        Mox_File* reader = file.Reader();
        MoxSegmentHead head = file.NextHead();
        ASSERT_EQ(head.kind, 3u) << c.what;
        Mox_Mesh_Com mesh(model.proto);
        mesh.SetMeshType(7);
        ASSERT_EQ(mesh.ReadFile(reader, &head), MOX_SUCCESS) << c.what;
        EXPECT_EQ(mesh.GetMeshType(), 2u) << c.what;
        EXPECT_EQ(mesh.HasColor(), c.color) << c.what;
        EXPECT_EQ(mesh.HasBoundingBox(), c.box) << c.what;
        EXPECT_EQ(mesh.HasMaterial(), c.material) << c.what;
        EXPECT_EQ(mesh.IsClosed(), c.closed) << c.what;
        EXPECT_EQ(mesh.IsUniColor(), c.uniColor) << c.what;
        if (c.color) {
            EXPECT_EQ(mesh.GetColor().b, 0.75f) << c.what;
        }
        if (c.material) {
            EXPECT_EQ(mesh.GetMaterial().v[2], 0.3f) << c.what;
        }
        if (c.box) {
            EXPECT_EQ(mesh.GetBoundingBox().p2.z, 6.0f) << c.what;
        }
    }
}
