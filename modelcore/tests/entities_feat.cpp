#include <gtest/gtest.h>

#include <memory>

#include "Mox_Feat.h"
#include "Mox_FeatArrow.h"
#include "Mox_FeatHole.h"
#include "Mox_FeatMagneticLine.h"
#include "Mox_FeatPipe.h"
#include "Mox_FeatSegment.h"
#include "Mox_Line.h"
#include "Mox_PolyLine.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "entities_feat_stream.h"

using namespace enttest;
using kaftest::GetU32;

namespace {

Bytes FeatPayloadV2(std::int32_t type, std::uint32_t active, const std::wstring& name) {
    Bytes b;
    PutI32(b, type);
    kaftest::PutU32(b, active);
    kaftest::PutU32(b, static_cast<std::uint32_t>(name.size() + 1));
    kaftest::PutUtf16Field(b, name, name.size() + 1);
    kaftest::PutZeros(b, 2);
    return b;
}

Bytes FiberPayload(float x) {
    Bytes b;
    for (float v : {x, 0.0f, 0.0f, x + 1, 0.0f, 0.0f, x + 0.5f, 1.0f, 0.0f}) PutF32(b, v);
    return b;
}

// Record 33 version 3 of a line from (a, 0, 0) to (b, 0, 0).
Bytes LineRecordPayload(std::uint32_t id, float a, float b) {
    Bytes p;
    kaftest::PutU32(p, id);
    for (int i = 0; i < 4; ++i) PutF32(p, -1);
    kaftest::PutU32(p, 3);  // curve type
    kaftest::PutU32(p, 0);  // usage
    kaftest::PutU32(p, 1);  // shown
    kaftest::PutU32(p, 2);  // display type
    for (float v : {a, 0.0f, 0.0f, b, 0.0f, 0.0f}) PutF32(p, v);
    return p;
}

Bytes MagneticPayload(std::uint32_t version, std::uint32_t flags) {
    Bytes b;
    for (float v : {0.1f, 0.2f, 0.0f, 0.9f, 0.8f, 0.0f}) PutF32(b, v);
    kaftest::PutU32(b, flags);
    PutI32(b, 1);
    if (version == 2)
        for (float v : {1.0f, 0.0f, 0.0f, 1.0f}) PutF32(b, v);
    return b;
}

std::unique_ptr<Mox_Feat> ReadFeat(const Bytes& b, bool compressed, Mox_ProtoType* proto = nullptr,
                                   MOX_STATUS expected = MOX_SUCCESS) {
    Reader r(b, compressed);
    MoxSegmentHead head = r.Next();
    EXPECT_EQ(head.kind, 17u);
    auto feat = std::make_unique<Mox_Feat>(proto);
    EXPECT_EQ(feat->ReadFile(&r.File(), &head), expected);
    if (expected == MOX_SUCCESS) {
        EXPECT_TRUE(r.AtEnd());
    }
    return feat;
}

Mox_Feat_Pipe* SamplePipe() {
    auto* pipe = new Mox_Feat_Pipe();
    pipe->SetPipeType(4);
    pipe->SetSectionType(2);
    auto* a = new Mox_Pipe_Fiber_Segment();
    a->SetStartPoint({0, 0, 0});
    a->SetEndPoint({10, 0, 0});
    a->SetCenterPoint({5, 0, 0});
    auto* line = new Mox_Line();
    line->SetStartPoint({0, 0, 0});
    line->SetEndPoint({10, 0, 0});
    a->SetCurve(line);
    auto* b = new Mox_Pipe_Fiber_Segment();
    b->SetEndPoint({0, 10, 0});
    auto* poly = new Mox_PolyLine();
    poly->SetPoints({{0, 0, 0}, {0, 5, 0}, {0, 10, 0}});
    b->SetCurve(poly);
    auto* c = new Mox_Pipe_Fiber_Segment();  // without curve
    c->SetCenterPoint({1, 1, 1});
    pipe->AddPipeFiber(a);
    pipe->AddPipeFiber(b);
    pipe->AddPipeFiber(c);
    return pipe;
}

}  // namespace

TEST(Feat, EmptyNameRecordAndPayloadlessType) {
    Mox_ProtoType proto(L"P*PRT|a.kaf", nullptr);
    Mox_Feat feat(&proto);
    EXPECT_EQ(feat.GetFeatType(), MoxFeatTypeNone);
    EXPECT_FALSE(feat.IsActiveed());
    ASSERT_EQ(feat.RegisterID(0), MOX_SUCCESS);
    feat.SetFeatType(MoxFeatTypePipe);
    feat.SetActiveed(true);
    const Bytes b = Written([&](Mox_File& f) { return feat.WriteFile(&f); });
    const auto segments = Parse(b);
    ASSERT_EQ(Kinds(b), (std::vector<std::uint32_t>{17, 1008}));  // no pipe segment
    EXPECT_EQ(segments[0].id, 1u);
    EXPECT_EQ(segments[1].id, 1u);
    ASSERT_EQ(segments[0].records.size(), 1u);
    const ParsedRecord& rec = segments[0].records[0];
    EXPECT_EQ(rec.type, 71u);
    EXPECT_EQ(rec.version, 2u);
    EXPECT_EQ(rec.payload, (Bytes{61, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Feat, TypedSettersFollowTheType) {
    Mox_Feat feat(nullptr);
    auto* line = new Mox_Feat_MagneticLine();
    EXPECT_EQ(feat.SetMagneticLine(line), MOX_FAILURE);  // type not set yet
    EXPECT_EQ(feat.GetMagneticLine(), nullptr);
    EXPECT_EQ(feat.SetFeatType(MoxFeatTypeMagneticLine), MOX_SUCCESS);
    EXPECT_EQ(feat.SetMagneticLine(line), MOX_SUCCESS);
    EXPECT_EQ(feat.GetMagneticLine(), line);
    EXPECT_EQ(feat.GetFeatPipe(), nullptr);
    auto* pipe = new Mox_Feat_Pipe();
    EXPECT_EQ(feat.SetFeatPipe(pipe), MOX_FAILURE);
    EXPECT_EQ(feat.GetMagneticLine(), line);  // kept
    delete pipe;
    // A type changed under a payload never hands it out as another class.
    feat.SetFeatType(MoxFeatTypeArrow);
    EXPECT_EQ(feat.GetArrow(), nullptr);
    EXPECT_EQ(feat.GetMagneticLine(), nullptr);
    const Bytes b = Written([&](Mox_File& f) { return feat.WriteFile(&f); });
    EXPECT_EQ(Kinds(b), (std::vector<std::uint32_t>{17, 1008}));
}

TEST(Feat, ArrowIsWrittenByItsOwnClassOnly) {
    struct Case {
        Mox_Feat_Arrow* arrow;
        std::int32_t setType;  // -1 keeps the arrow's own type
        std::vector<std::uint32_t> kinds;
    } cases[] = {
        {new Mox_Feat_LineArrow(), -1, {17, 37, 1008}},
        {new Mox_Feat_CircularArrow(), -1, {17, 38, 1008}},
        {new Mox_Feat_RightAngleArrow(), -1, {17, 39, 1008}},
        {new Mox_Feat_LineArrow(), 3, {17, 1008}},
        {new Mox_Feat_LineArrow(), 1, {17, 1008}},  // a type that names another class
    };
    for (Case& c : cases) {
        Mox_Feat feat(nullptr);
        feat.SetFeatType(MoxFeatTypeArrow);
        if (c.setType >= 0) c.arrow->SetType(static_cast<MoxArrowTypeEnum>(c.setType));
        ASSERT_EQ(feat.SetArrow(c.arrow), MOX_SUCCESS);
        const Bytes b = Written([&](Mox_File& f) { return feat.WriteFile(&f); });
        EXPECT_EQ(Kinds(b), c.kinds);
    }
}

TEST(Feat, ArrowReadBackKeepsItsClassWhateverTheStoredType) {
    // A circular-arrow segment whose base record says "line arrow".
    Bytes base;
    kaftest::PutUtf16Field(base, L"arc", 64);
    PutI32(base, 0);
    kaftest::PutZeros(base, 204 - base.size());
    Bytes shape;
    kaftest::PutU32(shape, 0);
    PutF32(shape, 3.5f);
    kaftest::PutZeros(shape, 44);
    Bytes file = kaftest::Segment(2, 17, {kaftest::Record(71, 2, FeatPayloadV2(63, 0, L"f"))});
    kaftest::Append(file,
                    kaftest::Segment(0, 38, {kaftest::Record(121, 1, base), kaftest::Record(123, 2, shape)}));
    kaftest::Append(file, kaftest::Head(2, 1008));
    auto feat = ReadFeat(file, false);
    Mox_Feat_Arrow* arrow = feat->GetArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetType(), MoxArrowCircular);
    auto* circular = dynamic_cast<Mox_Feat_CircularArrow*>(arrow);
    ASSERT_NE(circular, nullptr);
    EXPECT_EQ(circular->GetRadius(), 3.5f);
    const Bytes again = Written([&](Mox_File& f) { return feat->WriteFile(&f); });
    EXPECT_EQ(Kinds(again), (std::vector<std::uint32_t>{17, 38, 1008}));
}

TEST(Feat, EveryPayloadRoundTripsPlainAndCompressed) {
    for (bool compressed : {false, true}) {
        Mox_Feat pipeFeat(nullptr);
        pipeFeat.SetFeatType(MoxFeatTypePipe);
        pipeFeat.SetFeatName(L"线缆");
        pipeFeat.SetFeatPipe(SamplePipe());
        Mox_Feat lineFeat(nullptr);
        lineFeat.SetFeatType(MoxFeatTypeMagneticLine);
        auto* magnetic = new Mox_Feat_MagneticLine();
        magnetic->SetStartPoint({0.1f, 0.2f, 0});
        magnetic->SetEndPoint({0.7f, 0.2f, 0});
        magnetic->SetEffective(false);
        magnetic->SetArrangementType(MoxMagneticUserPlaced);
        magnetic->SetColor({0, 1, 0, 1});
        lineFeat.SetMagneticLine(magnetic);
        Mox_Feat arrowFeat(nullptr);
        arrowFeat.SetFeatType(MoxFeatTypeArrow);
        auto* arrow = new Mox_Feat_RightAngleArrow();
        arrow->SetName(L"ra");
        arrow->SetFirstLength(3);
        arrowFeat.SetArrow(arrow);
        const Bytes b = Written(
            [&](Mox_File& f) {
                EXPECT_EQ(pipeFeat.WriteFile(&f), MOX_SUCCESS);
                EXPECT_EQ(lineFeat.WriteFile(&f), MOX_SUCCESS);
                return arrowFeat.WriteFile(&f);
            },
            compressed);
        EXPECT_EQ(Kinds(b), (std::vector<std::uint32_t>{17, 18, 1008, 17, 34, 1008, 17, 39, 1008}));
        const auto segments = Parse(b);
        ASSERT_EQ(segments[4].records.size(), 1u);
        EXPECT_EQ(segments[4].records[0].length, 48u);
        EXPECT_EQ(GetU32(segments[4].records[0].payload, 24), 1u);  // out of effect

        Reader r(b, compressed);
        Mox_Feat pipeBack(nullptr), lineBack(nullptr), arrowBack(nullptr);
        for (Mox_Feat* f : {&pipeBack, &lineBack, &arrowBack}) {
            MoxSegmentHead head = r.Next();
            ASSERT_EQ(head.kind, 17u);
            ASSERT_EQ(f->ReadFile(&r.File(), &head), MOX_SUCCESS);
        }
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(pipeBack.GetFeatName(), L"线缆");
        Mox_Feat_Pipe* pipe = pipeBack.GetFeatPipe();
        ASSERT_NE(pipe, nullptr);
        EXPECT_EQ(pipe->GetPipeType(), 4);
        EXPECT_EQ(pipe->GetSectionType(), 2);
        ASSERT_EQ(pipe->GetPipeFiberNum(), 3u);
        EXPECT_EQ(pipe->GetPipeFiber(0)->GetEndPoint().x, 10.0f);
        ASSERT_NE(pipe->GetPipeFiber(0)->GetCurve(), nullptr);
        EXPECT_EQ(pipe->GetPipeFiber(0)->GetCurve()->GetCurveType(), MoxCurveLine);
        ASSERT_NE(pipe->GetPipeFiber(1)->GetCurve(), nullptr);
        auto* poly = dynamic_cast<Mox_PolyLine*>(pipe->GetPipeFiber(1)->GetCurve());
        ASSERT_NE(poly, nullptr);
        EXPECT_EQ(poly->GetPoints().size(), 3u);
        EXPECT_EQ(pipe->GetPipeFiber(2)->GetCurve(), nullptr);
        EXPECT_EQ(pipe->GetPipeFiber(2)->GetCenterPoint().z, 1.0f);

        Mox_Feat_MagneticLine* m = lineBack.GetMagneticLine();
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->IsEffective());
        EXPECT_EQ(m->GetArrangementType(), MoxMagneticUserPlaced);
        EXPECT_EQ(m->GetEndPoint().x, 0.7f);
        EXPECT_EQ(m->GetColor().g, 1.0f);

        auto* ra = dynamic_cast<Mox_Feat_RightAngleArrow*>(arrowBack.GetArrow());
        ASSERT_NE(ra, nullptr);
        EXPECT_EQ(ra->GetName(), L"ra");
        EXPECT_EQ(ra->GetFirstLength(), 3.0f);
    }
}

TEST(Feat, HoleFeatureRoundTrips) {
    // Holes are made only by the reader: write one through its own writer inside a
    // feature group, read the feature, write it back.
    Mox_Feat_Hole hole;
    hole.SetDepth(4.5);
    hole.SetFeatLimit(new Mox_FeatLimit());
    const Bytes b = Written([&](Mox_File& f) {
        MoxSegmentHead head;
        MoxFeatSegment::Begin(&f, head, MoxSegFeature, 0);
        MoxRecordPtr rec = MoxMakeRecord(71, 16, 2);
        MoxPayloadWriter w(rec.get());
        w.I32(3);
        w.U32(0);
        w.CountedText(L"");
        MoxFeatSegment::Record(&f, head, rec);
        MoxFeatSegment::Finish(&f, head);
        hole.WriteFile(&f);
        return MoxFeatSegment::End(&f, MoxSegEndFeature, 0);
    });
    for (bool compressed : {false, true}) {
        auto feat = ReadFeat(b, compressed);
        EXPECT_EQ(feat->GetFeatType(), MoxFeatTypeHole);
        const Bytes again = Written([&](Mox_File& f) { return feat->WriteFile(&f); });
        EXPECT_EQ(again, b);
    }
}

TEST(Feat, ForeignSegmentAndMismatchedPayloadAreSkipped) {
    Bytes pipe = kaftest::Segment(
        0, 18, {kaftest::Record(70, 1, Bytes(12, 0)), kaftest::Record(69, 1, FiberPayload(1))});
    Bytes file = kaftest::Segment(4, 17, {kaftest::Record(71, 2, FeatPayloadV2(62, 1, L"m"))});
    kaftest::Append(file, kaftest::Segment(0, 40, {kaftest::Record(126, 1, Bytes(128, 0))}));
    kaftest::Append(file, pipe);  // a pipe under a magnetic-line feature
    kaftest::Append(file, kaftest::Head(4, 1008));
    auto feat = ReadFeat(file, false);
    EXPECT_EQ(feat->GetFeatType(), MoxFeatTypeMagneticLine);
    EXPECT_TRUE(feat->IsActiveed());
    EXPECT_EQ(feat->GetFeatName(), L"m");
    EXPECT_EQ(feat->GetMagneticLine(), nullptr);
    EXPECT_EQ(feat->GetFeatPipe(), nullptr);
    const Bytes again = Written([&](Mox_File& f) { return feat->WriteFile(&f); });
    EXPECT_EQ(Kinds(again), (std::vector<std::uint32_t>{17, 1008}));
}

TEST(Feat, OldFeatureRecordAndUnknownType) {
    Bytes v1;
    PutI32(v1, 31);
    kaftest::PutU32(v1, 0);
    kaftest::PutUtf16Field(v1, L"旧特征", 10);
    Bytes file = kaftest::Segment(
        0, 17, {kaftest::Record(71, 1, v1), kaftest::Record(71, 3, FeatPayloadV2(3, 1, L"no"))});
    kaftest::Append(file, kaftest::Head(0, 1008));
    auto feat = ReadFeat(file, false);
    EXPECT_EQ(feat->GetFeatType(), 31);
    EXPECT_EQ(feat->GetFeatName(), L"旧特征");
    EXPECT_FALSE(feat->IsActiveed());
    const Bytes again = Written([&](Mox_File& f) { return feat->WriteFile(&f); });
    EXPECT_EQ(GetU32(Parse(again)[0].records[0].payload, 0), 31u);
}

TEST(Feat, PipeFibersFollowTheFiberRecords) {
    Bytes pipeInfo;
    PutI32(pipeInfo, 1);
    PutI32(pipeInfo, 2);
    kaftest::PutU32(pipeInfo, 5);  // claims five fibres
    Bytes file = kaftest::Segment(0, 17, {kaftest::Record(71, 2, FeatPayloadV2(61, 0, L""))});
    kaftest::Append(
        file,
        kaftest::Segment(
            0, 18,
            {kaftest::Record(33, 3, LineRecordPayload(9, 0, 1)), kaftest::Record(70, 1, pipeInfo),
             kaftest::Record(69, 1, FiberPayload(1)), kaftest::Record(33, 2, LineRecordPayload(9, 0, 1)),
             kaftest::Record(69, 1, FiberPayload(2)), kaftest::Record(33, 3, LineRecordPayload(10, 2, 3))}));
    kaftest::Append(file, kaftest::Head(0, 1008));
    auto feat = ReadFeat(file, false);
    Mox_Feat_Pipe* pipe = feat->GetFeatPipe();
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->GetPipeType(), 1);
    ASSERT_EQ(pipe->GetPipeFiberNum(), 2u);
    EXPECT_EQ(pipe->GetPipeFiber(0)->GetCurve(),
              nullptr);  // the curve before it and the old version belong to none
    ASSERT_NE(pipe->GetPipeFiber(1)->GetCurve(), nullptr);
    EXPECT_EQ(pipe->GetPipeFiber(1)->GetCurve()->GetID(), 10u);
    EXPECT_EQ(pipe->GetPipeFiber(1)->GetStartPoint().x, 2.0f);
}

TEST(Feat, PipeCopiesOwnTheirFibersAndCurves) {
    std::unique_ptr<Mox_Feat_Pipe> pipe(SamplePipe());
    Mox_Feat_Pipe copy(*pipe);
    Mox_Feat_Pipe assigned;
    assigned.AddPipeFiber(new Mox_Pipe_Fiber_Segment());
    assigned = *pipe;
    pipe.reset();
    for (const Mox_Feat_Pipe* p : {&copy, &assigned}) {
        EXPECT_EQ(p->GetPipeType(), 4);
        ASSERT_EQ(p->GetPipeFiberNum(), 3u);
        auto* poly = dynamic_cast<Mox_PolyLine*>(p->GetPipeFiber(1)->GetCurve());
        ASSERT_NE(poly, nullptr);
        EXPECT_EQ(poly->GetPoints().size(), 3u);
        EXPECT_EQ(p->GetPipeFiber(2)->GetCurve(), nullptr);
    }
    EXPECT_EQ(copy.AddPipeFiber(nullptr), MOX_FAILURE);
    Mox_Pipe_Fiber_Segment fiber;
    EXPECT_EQ(fiber.SetCurve(nullptr), MOX_FAILURE);
}

TEST(Feat, PipeFiberReadsItsOwnSegment) {
    const Bytes file = kaftest::Segment(
        0, 18, {kaftest::Record(69, 1, FiberPayload(3)), kaftest::Record(33, 3, LineRecordPayload(1, 3, 4))});
    Reader r(file);
    MoxSegmentHead head = r.Next();
    Mox_Pipe_Fiber_Segment fiber;
    ASSERT_EQ(fiber.ReadPipeFiber(&r.File(), &head), MOX_SUCCESS);
    EXPECT_EQ(fiber.GetStartPoint().x, 3.0f);
    ASSERT_NE(fiber.GetCurve(), nullptr);
}

TEST(Feat, MagneticLineVersions) {
    struct Case {
        std::uint32_t version, flags;
        bool effective, coloured;
    } cases[] = {{1, 0, true, false}, {1, 1, false, false}, {2, 0, true, true}, {2, 1, false, true}};
    for (const Case& c : cases) {
        const Bytes file =
            kaftest::Segment(0, 34, {kaftest::Record(115, c.version, MagneticPayload(c.version, c.flags))});
        Reader r(file);
        MoxSegmentHead head = r.Next();
        Mox_Feat_MagneticLine line;
        line.SetColor({0.5f, 0.5f, 0.5f, 0.5f});
        ASSERT_EQ(line.ReadFile(&r.File(), &head), MOX_SUCCESS);
        EXPECT_EQ(line.IsEffective(), c.effective);
        EXPECT_EQ(line.GetArrangementType(), MoxMagneticUserPlaced);
        EXPECT_EQ(line.GetStartPoint().y, 0.2f);
        EXPECT_EQ(line.GetColor().r, c.coloured ? 1.0f : 0.5f);
    }
    Mox_Feat_MagneticLine fresh;
    EXPECT_TRUE(fresh.IsEffective());
    const Bytes b = Written([&](Mox_File& f) { return fresh.WriteFile(&f); });
    EXPECT_EQ(GetU32(Parse(b)[0].records[0].payload, 24), 0u);
}

TEST(Feat, IdRegistration) {
    Mox_ProtoType proto(L"P*PRT|a.kaf", nullptr);
    auto* first = new Mox_Feat(&proto);
    ASSERT_EQ(first->RegisterID(7), MOX_SUCCESS);
    EXPECT_EQ(first->GetID(), 7u);
    Bytes file = kaftest::Segment(7, 17, {kaftest::Record(71, 2, FeatPayloadV2(0, 0, L"dup"))});
    kaftest::Append(file, kaftest::Head(7, 1008));
    {
        auto second = ReadFeat(file, false, &proto);
        EXPECT_EQ(second->GetID(), 0u);  // taken: read on with ID 0
        EXPECT_EQ(second->GetFeatName(), L"dup");
    }
    Mox_Feat* found = nullptr;
    ASSERT_EQ(proto.GetProtoIDManager()->GetFeatByID(7, found), MOX_SUCCESS);
    EXPECT_EQ(found, first);
    delete first;
    EXPECT_NE(proto.GetProtoIDManager()->GetFeatByID(7, found), MOX_SUCCESS);
}

TEST(Feat, BrokenInputFails) {
    Bytes badPipe = kaftest::Segment(0, 17, {kaftest::Record(71, 2, FeatPayloadV2(61, 0, L""))});
    kaftest::Append(badPipe, kaftest::Segment(0, 18, {kaftest::Record(69, 1, Bytes(20, 0))}));
    kaftest::Append(badPipe, kaftest::Head(0, 1008));
    Bytes badName =
        kaftest::Segment(0, 17, {kaftest::Record(71, 2, {1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0})});
    Bytes noEnd = kaftest::Segment(0, 17, {kaftest::Record(71, 2, FeatPayloadV2(0, 0, L"x"))});
    Bytes badCurve = kaftest::Segment(0, 17, {kaftest::Record(71, 2, FeatPayloadV2(61, 0, L""))});
    kaftest::Append(badCurve, kaftest::Segment(0, 18,
                                               {kaftest::Record(69, 1, FiberPayload(1)),
                                                kaftest::Record(33, 3, Bytes(20, 0))}));
    kaftest::Append(badCurve, kaftest::Head(0, 1008));
    struct Case {
        const Bytes* file;
        MOX_STATUS expected;
    } cases[] = {
        {&badPipe, MOX_FAILURE},
        {&badName, MOX_ERR_RECORD_READ},
        {&noEnd, MOX_ERR_SEGMENT_HEAD},
        {&badCurve, MOX_FAILURE},
    };
    for (const Case& c : cases) {
        auto feat = ReadFeat(*c.file, false, nullptr, c.expected);
        EXPECT_EQ(feat->GetFeatPipe(), nullptr);
    }
}
