#include <gtest/gtest.h>

#include "Mox_Camera.h"
#include "Mox_InsAttribute.h"
#include "Mox_KAFLog.h"
#include "Mox_LogFileEx.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_PlaneSurface.h"
#include "Mox_Platform.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_View.h"
#include "entities_pmi_fixture.h"

using namespace enttest;

namespace {

// A surface of no kind, which a view keeps but does not store.
class OtherSurface : public Mox_SurfaceEntity {};

Mox_PlaneSurface* MakePlane(std::uint32_t id, float distance) {
    Mox_PlaneSurface* plane = new Mox_PlaneSurface();
    plane->SetID(id);
    plane->SetOrigin({1, 2, 3});
    plane->SetNormal({0, 0, 1});
    plane->SetUVDir({1, 0, 0}, {0, 1, 0});
    plane->SetDistance(distance);
    return plane;
}

MOX_STATUS ReadView(SegmentFile& file, Mox_View& view) {
    Mox_File* reader = file.Reader();
    MoxSegmentHead head = file.NextHead();
    EXPECT_EQ(head.kind, std::uint32_t(MoxSegView));
    return view.ReadFile(reader, &head);
}

std::vector<Segment> WrittenView(Model& model, Mox_View& view) {
    SegmentFile file(&model.doc);
    EXPECT_EQ(view.WriteFile(file.Writer()), MOX_SUCCESS);
    return ParseSegments(file.Written());
}

Bytes ViewSegmentBytes(const std::vector<Bytes>& records, const Bytes& after = {}) {
    Bytes bytes = kaftest::Segment(4, 5, records);
    kaftest::Append(bytes, after);
    kaftest::Append(bytes, kaftest::Head(4, 1003));
    return bytes;
}

}  // namespace

TEST(EntitiesView, BareViewIsBaseAndNameRecordThenEnd) {
    Model model;
    Mox_View view(model.proto);
    ASSERT_EQ(view.RegisterID(0), MOX_SUCCESS);
    view.ChangeName(L"Front");
    view.SetUsageType(MoxViewDefault);
    view.SetTransparency(0.5f);
    auto segments = WrittenView(model, view);
    ASSERT_EQ(Kinds(segments), (std::vector<std::uint32_t>{5, 1003}));
    EXPECT_EQ(segments[0].id, view.GetID());
    EXPECT_EQ(segments[1].id, view.GetID());
    ASSERT_EQ(RecordTypes(segments[0]), (std::vector<std::uint32_t>{25, 117}));
    const Bytes& base = segments[0].records[0];
    ASSERT_EQ(base.size(), 40u);
    EXPECT_EQ(U32(base, 8), 6u);
    EXPECT_EQ(U32(base, 12), 1u);  // activated
    EXPECT_EQ(U32(base, 16), 0u);  // no clipping
    EXPECT_EQ(U32(base, 24), 8u);
    EXPECT_EQ(F32(base, 28), 0.5f);
    const Bytes& name = segments[0].records[1];
    EXPECT_EQ(U32(name, 12), 6u);
    EXPECT_EQ(name[16], 'F');
}

TEST(EntitiesView, CameraMatrixRules) {
    Mox_Camera fresh(nullptr);
    const MOX_MTX32 m = fresh.GetMatrix();
    const float expected[16] = {0, 0, 0, 0, -1, -1, -1, 0, 1, 1, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expected[i]) << i;
    EXPECT_FALSE(fresh.GetMatrixFlag());

    Model model;
    for (bool withMatrix : {false, true}) {
        Mox_View view(model.proto);
        Mox_Camera* camera = new Mox_Camera(model.proto);
        camera->SetID(3);
        camera->SetOriginPoint({1, 2, 3});
        camera->SetTargetVector({0, 0, -1});
        camera->SetUpVector({0, 1, 0});
        camera->SetAngle(0.7f);
        camera->SetFocus(12.0f);
        camera->SetZoomFactor(2.0f);
        camera->SetProjectType(2);
        if (withMatrix) {
            const double matrix[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {4, 5, 6, 1}};
            camera->SetMatrix(matrix);
        }
        camera->GetMatrix();
        view.SetCamera(camera);
        auto segments = WrittenView(model, view);
        ASSERT_EQ(RecordTypes(segments[0]), (std::vector<std::uint32_t>{25, 117, withMatrix ? 36u : 26u}));
        EXPECT_EQ(segments[0].records[2].size(), withMatrix ? 100u : 68u);

        SegmentFile file(&model.doc);
        ASSERT_EQ(view.WriteFile(file.Writer()), MOX_SUCCESS);
        Model other;
        Mox_View back(other.proto);
        ASSERT_EQ(ReadView(file, back), MOX_SUCCESS);
        Mox_Camera* read = back.GetCamera();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetID(), 3u);
        EXPECT_EQ(read->GetOriginPoint().z, 3.0f);
        EXPECT_EQ(read->GetZoomFactor(), 2.0f);
        EXPECT_EQ(read->GetProjectType(), 2u);
        EXPECT_EQ(read->GetMatrixFlag(), withMatrix);
        if (withMatrix) {
            EXPECT_EQ(read->GetUpVector().z, 1.0f);      // row 1
            EXPECT_EQ(read->GetTargetVector().y, 1.0f);  // negated row 2
            EXPECT_EQ(read->GetAngle(), 0.0f);
            EXPECT_EQ(read->GetFocus(), 0.0f);
            EXPECT_EQ(read->GetMatrix().m[12], 4.0f);
        } else {
            EXPECT_EQ(read->GetTargetVector().z, -1.0f);
            EXPECT_EQ(read->GetAngle(), 0.7f);
            EXPECT_EQ(read->GetFocus(), 12.0f);
        }
    }
}

TEST(EntitiesView, ClipPlanesOfOtherKindsAreKeptButNotStored) {
    Model model;
    Mox_View view(model.proto);
    view.AddClippingPlan(new OtherSurface());
    view.SetClippingPlan(nullptr);
    EXPECT_EQ(view.GetAllClippingPlan().size(), 1u);
    auto segments = WrittenView(model, view);
    EXPECT_EQ(RecordTypes(segments[0]), (std::vector<std::uint32_t>{25, 117}));
    EXPECT_EQ(U32(segments[0].records[0], 16), 1u);  // still marked clipped

    view.AddClippingPlan(MakePlane(4, 2.5f));
    for (MoxCompressTypeEnum compress : {MoxCompressNone, MoxCompressLZ4}) {
        SegmentFile file(&model.doc, compress);
        ASSERT_EQ(view.WriteFile(file.Writer()), MOX_SUCCESS);
        Model other;
        Mox_View back(other.proto);
        ASSERT_EQ(ReadView(file, back), MOX_SUCCESS);
        ASSERT_EQ(back.GetAllClippingPlan().size(), 1u);
        auto* plane = dynamic_cast<Mox_PlaneSurface*>(back.GetAllClippingPlan()[0]);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->GetID(), 4u);
        EXPECT_EQ(plane->GetDistance(), 2.5f);
        EXPECT_EQ(plane->GetOrigin().y, 2.0f);
    }
}

TEST(EntitiesView, DeactivatedViewStaysDeactivated) {
    Model model;
    Mox_View view(model.proto);
    view.SetActivated(false);
    SegmentFile file(&model.doc);
    ASSERT_EQ(view.WriteFile(file.Writer()), MOX_SUCCESS);
    Mox_View back(model.proto);
    ASSERT_EQ(ReadView(file, back), MOX_SUCCESS);
    EXPECT_FALSE(back.IsActivated());
}

TEST(EntitiesView, OlderBaseRecordVersions) {
    auto oldBase = [](std::uint32_t version, std::size_t nameUnits, std::uint32_t flags, const Bytes& tail) {
        Bytes p;
        kaftest::PutUtf16Field(p, L"Iso", nameUnits);
        kaftest::PutU32(p, flags);
        kaftest::Append(p, tail);
        return Record(25, version, p);
    };
    Bytes v3Tail(4, 0);
    kaftest::PutU32(v3Tail, 3);
    Bytes v4Tail(8, 0);
    kaftest::PutU32(v4Tail, 4);
    PutF32(v4Tail, 0.25f);
    Bytes v5Tail(8, 0);
    kaftest::PutU32(v5Tail, 5);
    PutF32(v5Tail, 0.75f);
    struct Case {
        std::uint32_t version;
        Bytes record;
        std::uint32_t usage;
        float transparency;
        bool activated;
    } cases[] = {
        {1, oldBase(1, 64, 1, {}), 0, 1.0f, true},       {2, oldBase(2, 64, 0, {}), 0, 1.0f, false},
        {3, oldBase(3, 64, 1, v3Tail), 3, 1.0f, true},   {4, oldBase(4, 64, 1, v4Tail), 4, 0.25f, true},
        {5, oldBase(5, 256, 1, v5Tail), 5, 0.75f, true},
    };
    for (const Case& c : cases) {
        Model model;
        SegmentFile file(&model.doc, ViewSegmentBytes({c.record}));
        Mox_View view(model.proto);
        ASSERT_EQ(ReadView(file, view), MOX_SUCCESS) << c.version;
        EXPECT_EQ(view.GetName(), L"Iso") << c.version;
        EXPECT_EQ(view.GetUsageType(), c.usage) << c.version;
        EXPECT_EQ(view.GetTransparency(), c.transparency) << c.version;
        EXPECT_EQ(view.IsActivated(), c.activated) << c.version;
        EXPECT_EQ(view.GetID(), 4u);
    }
}

TEST(EntitiesView, OverridesKeepPathOrderAndPlacement) {
    Model model;
    Mox_View view(model.proto);
    EXPECT_EQ(view.AddInsColor(L"", {1, 0, 0, 1}), MOX_FAILURE);
    ASSERT_EQ(view.AddInsColor(L"PATH|0|2", {1, 0, 0, 1}), MOX_SUCCESS);
    ASSERT_EQ(view.AddInsColor(L"PATH|0|2", {0, 1, 0, 1}), MOX_SUCCESS);
    const MOX_MTX32 placement{{1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1}};
    ASSERT_EQ(view.AddInsPlacement(L"PATH|0|1", 5, placement), MOX_SUCCESS);
    ASSERT_EQ(view.AddInsDisplayState(L"PATH|0|1", MoxDisplayHide), MOX_SUCCESS);
    ASSERT_EQ(view.AddInsMaterial(L"PATH|0|1", {{0.1f, 0.2f, 0.3f}}), MOX_SUCCESS);
    EXPECT_EQ(view.GetAllInsAttrPlcPath(), (std::vector<std::wstring>{L"PATH|0|1", L"PATH|0|2"}));
    MOX_RGBA32 color{};
    EXPECT_EQ(view.GetInsColorByPlcPath(L"PATH|0|2", color), MOX_SUCCESS);
    EXPECT_EQ(color.g, 1.0f);
    EXPECT_EQ(view.GetInsColorByPlcPath(L"PATH|0|9", color), MOX_FAILURE);

    auto segments = WrittenView(model, view);
    ASSERT_EQ(Kinds(segments), (std::vector<std::uint32_t>{5, 35, 35, 1003}));
    EXPECT_EQ(RecordTypes(segments[1]), (std::vector<std::uint32_t>{7, 9, 10, 116}));
    EXPECT_EQ(RecordTypes(segments[2]), (std::vector<std::uint32_t>{7, 8}));
    EXPECT_EQ(segments[1].records[0][16], 'P');

    for (MoxCompressTypeEnum compress : {MoxCompressNone, MoxCompressLZMA}) {
        SegmentFile file(&model.doc, compress);
        ASSERT_EQ(view.WriteFile(file.Writer()), MOX_SUCCESS);
        Model other;
        Mox_View back(other.proto);
        ASSERT_EQ(ReadView(file, back), MOX_SUCCESS);
        std::uint32_t placementID = 0;
        MOX_MTX32 read{};
        ASSERT_EQ(back.GetInsPlacementByPlcPath(L"PATH|0|1", placementID, read), MOX_SUCCESS);
        EXPECT_EQ(placementID, 5u);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(read.m[i], placement.m[i]);
        MoxDisplayStateEnum state = MoxDisplayShow;
        EXPECT_EQ(back.GetInsDisplayStateByPlcPath(L"PATH|0|1", state), MOX_SUCCESS);
        EXPECT_EQ(state, MoxDisplayHide);
        MOX_MAT32 material{};
        EXPECT_EQ(back.GetInsMaterialByPlcPath(L"PATH|0|1", material), MOX_SUCCESS);
        EXPECT_EQ(material.v[2], 0.3f);
        EXPECT_EQ(back.GetInsColorByPlcPath(L"PATH|0|2", color), MOX_SUCCESS);
        EXPECT_EQ(color.g, 1.0f);
    }
    EXPECT_EQ(view.DeleteInsAttrByPlcPath(L"PATH|0|1"), MOX_SUCCESS);
    EXPECT_EQ(view.DeleteInsAttrByPlcPath(L"PATH|0|1"), MOX_FAILURE);
}

TEST(EntitiesView, OverrideWithoutPathFailsTheRead) {
    Model model;
    Bytes color;
    PutFloats(color, {1, 0, 0, 1});
    SegmentFile file(&model.doc, ViewSegmentBytes({Record(25, 6, Bytes(28, 0))},
                                                  kaftest::Segment(0, 35, {Record(8, 1, color)})));
    Mox_View view(model.proto);
    EXPECT_EQ(ReadView(file, view), MOX_FAILURE);
}

TEST(EntitiesView, ConnectorsAndStrangersAfterTheSegment) {
    Model model;
    Mox_View view(model.proto);
    ASSERT_EQ(view.AddNodeConnector(nullptr), MOX_FAILURE);
    view.AddPMIConnector(21);
    Mox_NodeConnector* other = new Mox_NodeConnector(model.proto);
    other->SetEntityType(MoxEntityTypeView, MoxEntityTypeBody);
    other->SetLinkNode(21);
    view.AddNodeConnector(other);
    std::uint32_t target = MoxEntityTypeMeshCom;
    EXPECT_EQ(view.DelNodeConnector(21, target), MOX_FAILURE);
    EXPECT_EQ(view.DelPMIConnector(22), MOX_FAILURE);

    SegmentFile file(&model.doc);
    ASSERT_EQ(view.WriteFile(file.Writer()), MOX_SUCCESS);
    Bytes bytes = file.Written();
    auto segments = ParseSegments(bytes);
    ASSERT_EQ(Kinds(segments), (std::vector<std::uint32_t>{5, 6, 6, 1003}));
    // A segment the view does not know, placed before its END, is passed over.
    Bytes withStranger(bytes.begin(), bytes.end() - 28);
    kaftest::Append(withStranger, kaftest::Segment(0, 19, {Record(1, 1, Bytes(4, 0))}));
    kaftest::Append(withStranger, kaftest::Head(segments[0].id, 1003));
    SegmentFile strangerFile(&model.doc, withStranger);
    Model readerModel;
    Mox_View back(readerModel.proto);
    ASSERT_EQ(ReadView(strangerFile, back), MOX_SUCCESS);
    ASSERT_EQ(back.GetNodeConnector().size(), 2u);
    EXPECT_EQ(back.DelPMIConnector(21), MOX_SUCCESS);
    ASSERT_EQ(back.GetNodeConnector().size(), 1u);
    MoxEntityTypeEnum owner{}, targetType{};
    back.GetNodeConnector()[0]->GetEntityType(owner, targetType);
    EXPECT_EQ(targetType, MoxEntityTypeBody);
}

TEST(EntitiesView, TruncatedViewReportsTheMissingSegment) {
    Model model;
    Bytes bytes = kaftest::Segment(4, 5, {Record(25, 6, Bytes(28, 0))});  // no END 1003
    SegmentFile file(&model.doc, bytes);
    Mox_View view(model.proto);
    EXPECT_EQ(ReadView(file, view), MOX_ERR_SEGMENT_HEAD);

    Bytes shortBase = ViewSegmentBytes({Record(25, 5, Bytes(100, 0))});
    SegmentFile second(&model.doc, shortBase);
    Mox_View other(model.proto);
    EXPECT_EQ(ReadView(second, other), MOX_ERR_RECORD_READ);
}

TEST(EntitiesView, NodeNamesFollowTheViewAndDieWithIt) {
    Model model;
    model.AddRoot();
    Mox_View* view = new Mox_View(model.proto);
    ASSERT_EQ(view->RegisterID(0), MOX_SUCCESS);
    view->ChangeName(L"Top");
    view->SetUsageType(MoxViewDefault);
    ASSERT_EQ(model.proto->AddView(view), MOX_SUCCESS);
    ASSERT_NE(view->GetNode(), nullptr);
    EXPECT_EQ(view->GetNode()->GetNodeName(), L"Top");
    view->SetName(L"Side");
    EXPECT_EQ(view->GetNode()->GetNodeName(), L"Side");
    EXPECT_EQ(model.proto->GetDefaultView(), view);
    const std::uint32_t viewID = view->GetID();
    delete view;  // takes its node along
    EXPECT_EQ(model.proto->GetViewNum(), 0u);
    Mox_View* found = nullptr;
    EXPECT_NE(model.proto->GetProtoIDManager()->GetViewByID(viewID, found), MOX_SUCCESS);
}

namespace {

std::wstring ReadUtf16File(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::wstring();
    std::u16string units;
    unsigned char pair[2];
    while (std::fread(pair, 1, 2, f) == 2) units.push_back(char16_t(pair[0] | (pair[1] << 8)));
    std::fclose(f);
    return Mox_Platform::Utf16ToWString(units);
}

}  // namespace

TEST(EntitiesView, WritersTraceIntoTheModelLogOnlyWhenSwitchedOn) {
    for (bool on : {false, true}) {
        Model model;
        const std::string path = kaftest::TempDir() + "/trace_KAF.log";
        KAFLog& switches = model.doc.GetKAFLogIni();
        switches.LogOutput = 1;
        switches.PMIAndView = on ? 1 : 0;
        const std::wstring wpath = Mox_Platform::StringToWString(path);
        model.doc.GetKAFLogFile()->SetLogFileName(wpath.c_str());
        model.doc.GetKAFLogFile()->PrintLogType(1);

        Mox_View view(model.proto);
        ASSERT_EQ(view.RegisterID(3), MOX_SUCCESS);
        view.ChangeName(L"Front");
        Mox_PMI pmi(model.proto);
        ASSERT_EQ(pmi.RegisterID(5), MOX_SUCCESS);
        SegmentFile file(&model.doc);
        ASSERT_EQ(view.WriteFile(file.Writer()), MOX_SUCCESS);
        ASSERT_EQ(pmi.WriteFile(file.Writer()), MOX_SUCCESS);
        model.doc.GetKAFLogFile()->SetLogFileName(nullptr);  // closes the file

        const std::wstring log = ReadUtf16File(path);
        EXPECT_EQ(log.find(L"【View段】输出 名称：Front View ID：3") != std::wstring::npos, on) << on;
        EXPECT_EQ(log.find(L"【PMI段】输出 PMI ID：5") != std::wstring::npos, on) << on;
        EXPECT_EQ(log.find(L"输出PMI-END PMI ID：5") != std::wstring::npos, on) << on;
    }
}

TEST(EntitiesView, TruncatedOrDamagedSegmentsNeverReadPastTheirBytes) {
    Model model;
    Mox_View view(model.proto);
    view.ChangeName(L"Damaged");
    view.SetCamera(new Mox_Camera(model.proto));
    view.AddClippingPlan(MakePlane(1, 1));
    view.AddPMIConnector(4);
    view.AddInsColor(L"PATH|0|3", {1, 1, 1, 1});
    SegmentFile file(&model.doc);
    ASSERT_EQ(view.WriteFile(file.Writer()), MOX_SUCCESS);
    const Bytes whole = file.Written();
    for (std::size_t n = 28; n + 28 <= whole.size(); n += 5) {
        SegmentFile cut(&model.doc, Bytes(whole.begin(), whole.begin() + n));
        Model reader;
        Mox_View back(reader.proto);
        EXPECT_NE(ReadView(cut, back), MOX_SUCCESS) << n;
    }
    for (std::size_t at = 28; at < whole.size(); at += 11) {
        Bytes damaged = whole;
        damaged[at] ^= 0xFF;
        SegmentFile broken(&model.doc, damaged);
        Model reader;
        Mox_File* f = broken.Reader();
        MoxSegmentHead head;
        if (f->ReadSegmentHeadData(head) != MOX_SUCCESS) continue;
        Mox_View back(reader.proto);
        back.ReadFile(f, &head);
    }
}
