#include <gtest/gtest.h>

#include "Mox_ComText.h"
#include "Mox_Ellipse.h"
#include "Mox_Envelope.h"
#include "Mox_Extensionline.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_MetaData.h"
#include "Mox_NodeConnector.h"
#include "Mox_OutFrame.h"
#include "Mox_PMI.h"
#include "Mox_Picture.h"
#include "Mox_PolyLine.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_SpecialLine.h"
#include "Mox_Text.h"
#include "Mox_UserData.h"
#include "Mox_View.h"
#include "entities_pmi_fixture.h"

using namespace enttest;

namespace {

Mox_Line* MakeLine(float x) {
    Mox_Line* line = new Mox_Line();
    line->SetID(static_cast<std::uint32_t>(x));
    line->SetStartPoint({x, 0, 0});
    line->SetEndPoint({x, 1, 0});
    return line;
}

Mox_PolyLine* MakePolyline(std::size_t points) {
    Mox_PolyLine* line = new Mox_PolyLine();
    std::vector<MOX_PNT32> p;
    for (std::size_t i = 0; i < points; ++i) p.push_back({float(i), float(i) * 2, 0});
    line->SetPoints(p);
    return line;
}

Mox_Text* MakeText(const std::wstring& value) {
    Mox_Text* text = new Mox_Text();
    text->SetText(value);
    text->SetFonts(L"SimHei");
    text->SetCharWidthHeight(3, 4);
    return text;
}

// A dimension with one object of every child kind.
Mox_PMI* FullPMI(Mox_ProtoType* proto) {
    Mox_PMI* pmi = new Mox_PMI(proto);
    EXPECT_EQ(pmi->RegisterID(12), MOX_SUCCESS);
    pmi->ChangeName(L"尺寸 12");
    pmi->SetType(MoxPMILinearDim);
    MOX_MTX32 plane{{1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}};
    pmi->SetDefPlane(plane);
    pmi->SetColor({0.25f, 0.5f, 0.75f, 1});
    pmi->SetDisplay(false);
    pmi->SetDim(2);
    pmi->SetParallelScreen(true);
    pmi->SetFix(true);
    pmi->SetAdjusted(true);
    pmi->SetFront(true);
    pmi->SetOldVersion(false);
    pmi->SetPMISource(MoxPMIFromViewer);
    pmi->SetAxisX({1, 0, 0});
    pmi->SetAxisY({0, 1, 0});
    pmi->SetSymBasePoint({4, 5, 6});

    Mox_Leader* leader = new Mox_Leader();
    leader->SetLeaderType(MoxLeaderLinear);
    leader->SetStubDelta(true);
    leader->AddCurve(MakePolyline(3));
    Mox_Line* hidden = MakeLine(7);
    hidden->SetCurveDispStat(false);
    hidden->SetCurveDispType(MoxCurveDispDashed);
    leader->AddCurve(hidden);
    pmi->SetLeaders({leader});

    Mox_Extensionline* exLine = new Mox_Extensionline();
    exLine->SetExLineType(MoxExtensPolyline);
    exLine->SetCurve(MakePolyline(2));
    pmi->SetExLines({exLine});

    Mox_ComText* comText = new Mox_ComText();
    comText->SetFrameType(2);
    Mox_Text* first = MakeText(L"12.5");
    Mox_OutFrame* textFrame = new Mox_OutFrame();
    textFrame->SetFrameData(MakeLine(3));
    first->AddOutFrame(textFrame);
    comText->SetTexts({first, MakeText(L"±0.1")});
    Mox_Envelope* envelope = new Mox_Envelope();
    envelope->SetAnchorPoint(MoxAnchorPosition, {1, 2, 3});
    comText->SetEnvelope(envelope);
    pmi->AddComText(comText);

    Mox_OutFrame* frame = new Mox_OutFrame();
    frame->SetFrameType(1);
    frame->SetFrameData(MakeLine(9));
    pmi->SetOutFrame(frame);

    Mox_SpecialLine* special = new Mox_SpecialLine();
    special->AddCurve(new Mox_Ellipse());
    pmi->AddSpecialLine(special);

    Mox_Picture* picture = new Mox_Picture();
    const unsigned char data[4] = {1, 2, 3, 4};
    picture->SetData(4, data);
    pmi->AddPicture(picture);

    Mox_UserData* userData = new Mox_UserData(proto);
    userData->SetUserData(L"AnchorPoint", 2, data, 4, L"note");
    pmi->AddUserData(userData);
    return pmi;
}

Mox_PMI* ReadPMI(SegmentFile& file, Mox_ProtoType* proto, MOX_STATUS& status) {
    Mox_File* reader = file.Reader();
    MoxSegmentHead head = file.NextHead();
    EXPECT_EQ(head.kind, std::uint32_t(MoxSegPMI));
    Mox_PMI* pmi = new Mox_PMI(proto);
    status = pmi->ReadFile(reader, &head);
    return pmi;
}

// Record 11 of an old version: plane, type, colour, then the version's own tail.
Bytes BaseRecord(std::uint32_t version, std::uint32_t flags, const Bytes& tail) {
    Bytes p;
    PutFloats(p, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    kaftest::PutU32(p, 17);
    PutFloats(p, {1, 0, 0, 1});
    kaftest::PutU32(p, flags);
    kaftest::Append(p, tail);
    return Record(11, version, p);
}

Bytes PMISegmentBytes(const std::vector<Bytes>& records, const Bytes& between = {}) {
    Bytes bytes = kaftest::Segment(30, 4, records);
    kaftest::Append(bytes, between);
    kaftest::Append(bytes, kaftest::Head(30, 1004));
    return bytes;
}

Bytes LineRecordV1(std::uint32_t id, float x) {
    Bytes p;
    kaftest::PutU32(p, id);
    PutFloats(p, {-1, -1, -1, -1});
    kaftest::PutU32(p, 0);
    PutFloats(p, {x, 0, 0, x, 1, 0});
    return Record(33, 1, p);
}

}  // namespace

TEST(EntitiesPMI, SegmentLayoutOrdersRecordsAndUserData) {
    Model model;
    std::unique_ptr<Mox_PMI> pmi(FullPMI(model.proto));
    SegmentFile file(&model.doc);
    ASSERT_EQ(pmi->WriteFile(file.Writer()), MOX_SUCCESS);
    auto segments = ParseSegments(file.Written());
    ASSERT_EQ(Kinds(segments), (std::vector<std::uint32_t>{4, 20, 1004}));
    EXPECT_EQ(segments[0].id, 12u);
    EXPECT_EQ(segments[2].id, 12u);
    EXPECT_EQ(RecordTypes(segments[0]), (std::vector<std::uint32_t>{11, 117, 12, 14, 33, 13, 14, 16, 17, 18,
                                                                    33, 17, 118, 18, 33, 20, 15, 120}));
    const Bytes& base = segments[0].records[0];
    ASSERT_EQ(base.size(), 160u);
    EXPECT_EQ(U32(base, 8), 8u);
    EXPECT_EQ(F32(base, 24), 5.0f);
    EXPECT_EQ(U32(base, 76), 1u);
    EXPECT_EQ(U32(base, 96), 0x1101100u);  // parallel, fix, adjusted, front; hidden, planar, new form
    EXPECT_EQ(U32(base, 100), 1u);
    EXPECT_EQ(U32(base, 104), 1u);
    EXPECT_EQ(U32(base, 112), 2u);
    EXPECT_EQ(F32(base, 148), 6.0f);
    EXPECT_EQ(RecordTypes(segments[1]), (std::vector<std::uint32_t>{74}));

    // Without user data the END follows the PMI segment directly; an empty name is n = 1.
    Mox_PMI plain(model.proto);
    SegmentFile second(&model.doc);
    ASSERT_EQ(plain.WriteFile(second.Writer()), MOX_SUCCESS);
    auto plainSegments = ParseSegments(second.Written());
    ASSERT_EQ(Kinds(plainSegments), (std::vector<std::uint32_t>{4, 1004}));
    const Bytes& name = plainSegments[0].records[1];
    EXPECT_EQ(U32(name, 4), 8u);
    EXPECT_EQ(U32(name, 12), 1u);
}

TEST(EntitiesPMI, RoundTripsEveryPartPlainAndCompressed) {
    for (MoxCompressTypeEnum compress : {MoxCompressNone, MoxCompressLZ4, MoxCompressLZMA}) {
        Model writer;
        std::unique_ptr<Mox_PMI> pmi(FullPMI(writer.proto));
        SegmentFile file(&writer.doc, compress);
        ASSERT_EQ(pmi->WriteFile(file.Writer()), MOX_SUCCESS);

        Model reader;
        MOX_STATUS status = MOX_FAILURE;
        std::unique_ptr<Mox_PMI> back(ReadPMI(file, reader.proto, status));
        ASSERT_EQ(status, MOX_SUCCESS) << compress;
        EXPECT_EQ(back->GetID(), 12u);
        EXPECT_EQ(back->GetName(), L"尺寸 12");
        EXPECT_EQ(back->GetType(), MoxPMILinearDim);
        EXPECT_EQ(back->GetDefPlane().m[11], 7.0f);
        EXPECT_EQ(back->GetColor().b, 0.75f);
        EXPECT_FALSE(back->IsDisplay());
        EXPECT_EQ(back->GetDim(), 2u);
        EXPECT_TRUE(back->IsParallelScreen());
        EXPECT_TRUE(back->IsFix());
        EXPECT_TRUE(back->IsAdjusted());
        EXPECT_TRUE(back->IsFront());
        EXPECT_FALSE(back->IsOldVersion());
        EXPECT_EQ(back->GetPMISource(), MoxPMIFromViewer);
        EXPECT_EQ(back->GetSymBasePoint().y, 5.0f);
        EXPECT_EQ(back->GetAxisY().y, 1.0f);

        ASSERT_EQ(back->GetLeaders().size(), 1u);
        Mox_Leader* leader = back->GetLeaders()[0];
        EXPECT_TRUE(leader->IsStubDelta());
        ASSERT_EQ(leader->GetAllCurve().size(), 2u);
        EXPECT_EQ(static_cast<Mox_PolyLine*>(leader->GetAllCurve()[0])->GetPoints().size(), 3u);
        // The display state and style of a PMI curve survive the round trip.
        Mox_CurveEntity* hidden = leader->GetCurve();
        EXPECT_EQ(hidden->GetID(), 7u);
        EXPECT_FALSE(hidden->GetCurveDispStat());
        EXPECT_EQ(hidden->GetCurveDispType(), MoxCurveDispDashed);

        ASSERT_EQ(back->GetExLines().size(), 1u);
        ASSERT_NE(back->GetExLines()[0]->GetCurve(), nullptr);
        EXPECT_EQ(back->GetExLines()[0]->GetCurve()->GetCurveType(), MoxCurvePolyLine);

        ASSERT_EQ(back->GetComText().size(), 1u);
        Mox_ComText* comText = back->GetComText()[0];
        EXPECT_EQ(comText->GetFrameType(), 2u);
        ASSERT_EQ(comText->GetNumTexts(), 2u);
        EXPECT_EQ(comText->GetTexts()[0]->GetText(), L"12.5");
        EXPECT_EQ(comText->GetTexts()[1]->GetText(), L"±0.1");
        EXPECT_EQ(comText->GetTexts()[1]->GetFonts(), L"SimHei");
        ASSERT_EQ(comText->GetTexts()[0]->GetOutFrameNum(), 1u);
        EXPECT_EQ(comText->GetTexts()[0]->GetOutFrameByIndex(0)->GetCurvesNum(), 1u);
        ASSERT_NE(comText->GetEnvelope(), nullptr);
        MOX_PNT32 anchor{};
        EXPECT_EQ(comText->GetEnvelope()->GetAnchorPointByType(MoxAnchorPosition, anchor), MOX_SUCCESS);
        EXPECT_EQ(anchor.z, 3.0f);

        ASSERT_EQ(back->GetOutFrame().size(), 1u);
        EXPECT_EQ(back->GetOutFrame()[0]->GetFrameType(), 1u);
        ASSERT_EQ(back->GetSpecialLines().size(), 1u);
        EXPECT_EQ(back->GetSpecialLines()[0]->GetCurves().size(), 1u);
        EXPECT_EQ(back->GetPictureNum(), 1u);
        Mox_PMI::UserDataGroup* group = back->GetUserDataByName(L"AnchorPoint");
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->count(2), 1u);
        EXPECT_EQ((*group)[2]->GetText(), L"note");
        EXPECT_EQ(back->GetUserDataNum(), 1u);
    }
}

TEST(EntitiesPMI, BaseRecordVersions) {
    Bytes name64;
    kaftest::PutUtf16Field(name64, L"Old", 64);
    Bytes v6Tail(12, 0);  // leader and extension-line counts and a zero word
    kaftest::Append(v6Tail, name64);
    kaftest::PutU32(v6Tail, 2);
    PutFloats(v6Tail, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    Bytes name256;
    kaftest::PutUtf16Field(name256, L"Seven", 256);
    Bytes v7Tail(12, 0);
    kaftest::Append(v7Tail, name256);
    kaftest::PutU32(v7Tail, 1);
    PutFloats(v7Tail, {9, 8, 7, 6, 5, 4, 3, 2, 1});
    Bytes v4Tail(12, 0);
    kaftest::PutUtf16Field(v4Tail, L"Four", 5);

    struct Case {
        const char* what;
        Bytes record;
        bool display;
        std::uint32_t dim;
        bool oldVersion;
        std::wstring name;
        float axisX;
    } cases[] = {
        {"v1 shows whatever it holds", BaseRecord(1, 0, {}), true, 3, true, L"", 0},
        {"v2 with 0 hides", BaseRecord(2, 0, {}), false, 3, true, L"", 0},
        {"v3 flags", BaseRecord(3, 0x1 | 0x100, {}), true, 2, true, L"", 0},
        {"v4 name up to its zero", BaseRecord(4, 0x11, v4Tail), true, 3, true, L"Four", 0},
        {"v6 axes", BaseRecord(6, 0x11, v6Tail), true, 3, false, L"Old", 1},
        {"v7 axes", BaseRecord(7, 0x10011, v7Tail), true, 3, true, L"Seven", 9},
    };
    for (const Case& c : cases) {
        Model model;
        SegmentFile file(&model.doc, PMISegmentBytes({c.record}));
        MOX_STATUS status = MOX_FAILURE;
        std::unique_ptr<Mox_PMI> pmi(ReadPMI(file, model.proto, status));
        ASSERT_EQ(status, MOX_SUCCESS) << c.what;
        EXPECT_EQ(pmi->IsDisplay(), c.display) << c.what;
        EXPECT_EQ(pmi->GetDim(), c.dim) << c.what;
        EXPECT_EQ(pmi->IsOldVersion(), c.oldVersion) << c.what;
        EXPECT_EQ(pmi->GetName(), c.name) << c.what;
        EXPECT_EQ(pmi->GetAxisX().x, c.axisX) << c.what;
        EXPECT_EQ(pmi->GetType(), 17u) << c.what;

        // Axes and base point read from an old record come back unchanged from a new one.
        SegmentFile again(&model.doc);
        ASSERT_EQ(pmi->WriteFile(again.Writer()), MOX_SUCCESS);
        Model other;
        std::unique_ptr<Mox_PMI> twice(ReadPMI(again, other.proto, status));
        ASSERT_EQ(status, MOX_SUCCESS);
        EXPECT_EQ(twice->GetAxisX().x, c.axisX) << c.what;
        EXPECT_EQ(twice->GetSymBasePoint().z, pmi->GetSymBasePoint().z) << c.what;
        EXPECT_EQ(twice->GetName(), c.name) << c.what;
    }
    Mox_PMI pmi(nullptr);
    EXPECT_EQ(pmi.SetDim(4), MOX_FAILURE);
    EXPECT_EQ(pmi.GetDim(), 3u);
}

TEST(EntitiesPMI, ReaderAttachesCurvesToTheLastOwner) {
    Model model;
    Bytes exLine;
    kaftest::PutU32(exLine, 3);  // a line type the writer has no curve kind for; the reader takes any
    const Bytes frameOfText = Record(18, 2, [] {
        Bytes p;
        kaftest::PutU32(p, 4);
        kaftest::PutU32(p, 0);
        kaftest::PutU32(p, 1);
        return p;
    }());
    Bytes comText(32, 0);
    Bytes text(228, 0);
    kaftest::PutU16(text, 0);
    Bytes bytes =
        PMISegmentBytes({BaseRecord(8, 0x11, Bytes(52, 0)), LineRecordV1(1, 1.0f), Record(13, 1, exLine),
                         LineRecordV1(2, 2.0f), LineRecordV1(3, 3.0f), Record(16, 4, comText),
                         Record(17, 5, text), frameOfText, LineRecordV1(4, 4.0f), Record(19, 1, Bytes(8, 0))},
                        kaftest::Segment(0, 35, {Record(7, 1, Bytes(8, 0))}));
    SegmentFile file(&model.doc, bytes);
    MOX_STATUS status = MOX_FAILURE;
    std::unique_ptr<Mox_PMI> pmi(ReadPMI(file, model.proto, status));
    ASSERT_EQ(status, MOX_SUCCESS);
    EXPECT_TRUE(pmi->GetLeaders().empty());  // the first curve had no owner
    ASSERT_EQ(pmi->GetExLines().size(), 1u);
    ASSERT_NE(pmi->GetExLines()[0]->GetCurve(), nullptr);
    EXPECT_EQ(pmi->GetExLines()[0]->GetCurve()->GetID(), 3u);  // the second curve replaced the first
    EXPECT_TRUE(pmi->GetOutFrame().empty());
    ASSERT_EQ(pmi->GetComText().size(), 1u);
    Mox_Text* owner = pmi->GetComText()[0]->GetTexts().at(0);
    ASSERT_EQ(owner->GetOutFrameNum(), 1u);
    EXPECT_EQ(owner->GetOutFrameByIndex(0)->GetCurvesNum(), 1u);
}

TEST(EntitiesPMI, CorruptChildRecordFailsTheRead) {
    Model model;
    Bytes envelope(36, 0);
    kaftest::PutU32(envelope, 1000);  // anchor points far beyond the record
    SegmentFile file(&model.doc, PMISegmentBytes({BaseRecord(8, 0x11, Bytes(52, 0)),
                                                  Record(16, 4, Bytes(32, 0)), Record(118, 1, envelope)}));
    MOX_STATUS status = MOX_SUCCESS;
    std::unique_ptr<Mox_PMI> pmi(ReadPMI(file, model.proto, status));
    EXPECT_EQ(status, MOX_ERR_RECORD_READ);
}

TEST(EntitiesPMI, TakenIdLeavesThePMIWithIdZero) {
    Model model;
    Mox_PMI holder(model.proto);
    ASSERT_EQ(holder.RegisterID(30), MOX_SUCCESS);
    SegmentFile file(&model.doc, PMISegmentBytes({BaseRecord(8, 0x11, Bytes(52, 0))}));
    MOX_STATUS status = MOX_FAILURE;
    std::unique_ptr<Mox_PMI> pmi(ReadPMI(file, model.proto, status));
    EXPECT_EQ(status, MOX_SUCCESS);
    EXPECT_EQ(pmi->GetID(), 0u);
    pmi.reset();
    Mox_PMI* found = nullptr;
    EXPECT_EQ(model.proto->GetProtoIDManager()->GetPMIByID(30, found), MOX_SUCCESS);
    EXPECT_EQ(found, &holder);
}

TEST(EntitiesPMI, UserDataReplacesSameNameAndId) {
    Model model;
    Mox_PMI pmi(model.proto);
    const unsigned char bytes[2] = {1, 2};
    auto make = [&](std::uint32_t id, const wchar_t* text) {
        Mox_UserData* data = new Mox_UserData(model.proto);
        data->SetUserData(L"Animation", id, bytes, 2, text);
        return data;
    };
    EXPECT_EQ(pmi.AddUserData(nullptr), MOX_FAILURE);
    pmi.AddUserData(make(1, L"a"));
    pmi.AddUserData(make(1, L"b"));
    pmi.AddUserData(make(2, L"c"));
    EXPECT_EQ(pmi.GetUserDataNum(), 2u);
    EXPECT_EQ((*pmi.GetUserDataByName(L"Animation"))[1]->GetText(), L"b");
    EXPECT_EQ(pmi.DelUserData(L"Animation", 9), MOX_FAILURE);
    EXPECT_EQ(pmi.DelUserData(L"Animation", 1), MOX_SUCCESS);
    EXPECT_EQ(pmi.GetUserDataNum(), 1u);
    EXPECT_EQ(pmi.GetUserDataByName(L"Other"), nullptr);
}

TEST(EntitiesPMI, NodeMetadataAndViewLinks) {
    Model model;
    Mox_Node* root = model.AddRoot();
    Mox_PMI* pmi = new Mox_PMI(model.proto);
    ASSERT_EQ(pmi->RegisterID(0), MOX_SUCCESS);
    pmi->ChangeName(L"Note");
    ASSERT_EQ(model.proto->AddPMI(pmi), MOX_SUCCESS);
    Mox_Node* node = pmi->GetNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetNodeName(), L"Note");
    pmi->SetName(L"Renamed");
    EXPECT_EQ(node->GetNodeName(), L"Renamed");

    auto meta = [&](const wchar_t* title) {
        Mox_MetaData* md = new Mox_MetaData(model.proto);
        md->SetTitle(title);
        return md;
    };
    EXPECT_EQ(pmi->AddMetaData(meta(L"Material")), MOX_SUCCESS);
    EXPECT_EQ(pmi->AddMetaData(meta(L"Author")), MOX_SUCCESS);
    EXPECT_EQ(pmi->AddMetaData(meta(L"Material")), MOX_FAILURE);
    EXPECT_EQ(pmi->GetMetaDataNum(), 2u);
    EXPECT_EQ(node->GetChildNodeNum(), 2u);
    EXPECT_EQ(pmi->GetMetaDataByIndex(1)->GetTitle(), L"Author");
    EXPECT_EQ(pmi->GetMetaDataByIndex(2), nullptr);
    EXPECT_EQ(pmi->DelMetaDataByTitle(L"Material"), MOX_SUCCESS);
    EXPECT_EQ(pmi->DelMetaDataByTitle(L"Material"), MOX_FAILURE);
    EXPECT_EQ(pmi->GetMetaDataNum(), 1u);

    // A view that shows the PMI loses that link when the PMI goes, and so does the node.
    Mox_View* view = new Mox_View(model.proto);
    ASSERT_EQ(view->RegisterID(0), MOX_SUCCESS);
    ASSERT_EQ(model.proto->AddView(view), MOX_SUCCESS);
    view->AddPMIConnector(node->GetID());
    view->AddPMIConnector(node->GetID() + 100);
    const std::uint64_t children = root->GetChildNodeNum();
    const std::uint32_t nodeID = node->GetID();
    delete pmi;
    ASSERT_EQ(view->GetNodeConnector().size(), 1u);
    EXPECT_EQ(view->GetNodeConnector()[0]->GetLinkNode(), nodeID + 100);
    EXPECT_EQ(root->GetChildNodeNum(), children - 1);
    Mox_PMI* found = nullptr;
    EXPECT_NE(model.proto->GetProtoIDManager()->GetPMIByID(1, found), MOX_SUCCESS);
}

TEST(EntitiesPMI, EveryAnnotationTypeRoundTrips) {
    const std::uint32_t types[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 16, 17, 27,
                                   28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 0xFFFFFFFFu};
    Model model;
    SegmentFile file(&model.doc, MoxCompressLZ4);
    for (std::uint32_t type : types) {
        Mox_PMI pmi(model.proto);
        pmi.SetID(type);
        pmi.SetType(static_cast<MoxPMITypeEnum>(type));
        ASSERT_EQ(pmi.WriteFile(file.Writer()), MOX_SUCCESS);
    }
    Mox_File* reader = file.Reader();
    Model other;
    for (std::uint32_t type : types) {
        MoxSegmentHead head = file.NextHead();
        ASSERT_EQ(head.kind, std::uint32_t(MoxSegPMI));
        Mox_PMI pmi(other.proto);
        ASSERT_EQ(pmi.ReadFile(reader, &head), MOX_SUCCESS);
        EXPECT_EQ(pmi.GetType(), type);
    }
}

TEST(EntitiesPMI, TruncatedOrDamagedSegmentsNeverReadPastTheirBytes) {
    Model model;
    std::unique_ptr<Mox_PMI> pmi(FullPMI(model.proto));
    SegmentFile file(&model.doc);
    ASSERT_EQ(pmi->WriteFile(file.Writer()), MOX_SUCCESS);
    const Bytes whole = file.Written();
    // Every cut before the END fails cleanly.
    for (std::size_t n = 0; n + 28 <= whole.size(); n += 7) {
        SegmentFile cut(&model.doc, Bytes(whole.begin(), whole.begin() + n));
        Model reader;
        Mox_File* f = cut.Reader();
        MoxSegmentHead head;
        if (f->ReadSegmentHeadData(head) != MOX_SUCCESS) continue;
        Mox_PMI back(reader.proto);
        EXPECT_NE(back.ReadFile(f, &head), MOX_SUCCESS) << n;
    }
    // Damaged counts and lengths inside the records give a status, never a crash.
    for (std::size_t at = 28; at < whole.size(); at += 13) {
        Bytes damaged = whole;
        damaged[at] ^= 0xFF;
        damaged[at + 1 < damaged.size() ? at + 1 : at] ^= 0x7F;
        SegmentFile broken(&model.doc, damaged);
        Model reader;
        Mox_File* f = broken.Reader();
        MoxSegmentHead head;
        if (f->ReadSegmentHeadData(head) != MOX_SUCCESS) continue;
        Mox_PMI back(reader.proto);
        back.ReadFile(f, &head);
    }
}
