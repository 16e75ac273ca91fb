#include <gtest/gtest.h>

#include "Mox_FeatHole.h"
#include "Mox_NodeConnector.h"
#include "entities_feat_stream.h"

using namespace enttest;
using kaftest::GetU32;

namespace {

// Record 113 with values 1..6, the given flags and tolerance slots 11..16.
Bytes HolePayload(std::uint32_t flags) {
    Bytes b;
    PutI32(b, 1);
    PutI32(b, 2);
    PutI32(b, 3);
    for (int i = 1; i <= 6; ++i) PutF64(b, i);
    kaftest::PutU32(b, flags);
    kaftest::PutZeros(b, 4);
    for (int i = 11; i <= 16; ++i) PutF64(b, i);
    return b;
}

Bytes ThreadPayload(std::int32_t limitType, std::uint32_t flags) {
    Bytes b;
    PutI32(b, limitType);
    PutI32(b, 4);
    kaftest::PutZeros(b, 4);
    for (double v : {5.0, 6.0, 0.75}) PutF64(b, v);
    kaftest::PutU32(b, flags);
    kaftest::PutZeros(b, 4);
    for (double v : {0.1, 0.2, 0.3}) PutF64(b, v);
    return b;
}

Bytes ConnectorSegment(std::uint32_t node) {
    Bytes base(20, 0);
    Bytes link;
    kaftest::PutU32(link, node);
    return kaftest::Segment(0, 6, {kaftest::Record(28, 2, base), kaftest::Record(30, 1, link)});
}

Mox_NodeConnector* Connector(std::uint32_t node) {
    auto* c = new Mox_NodeConnector(nullptr);
    c->SetLinkNode(node);
    return c;
}

}  // namespace

TEST(FeatHole, DefaultsAndBareHoleLayout) {
    Mox_Feat_Hole hole;
    EXPECT_EQ(hole.GetAnchorType(), 2);
    EXPECT_EQ(hole.GetType(), 0);
    EXPECT_FALSE(hole.IsHasDepthTol());
    Mox_FeatInnerThread thread;
    EXPECT_TRUE(thread.IsRightThreaded());
    const Bytes b = Written([&](Mox_File& f) { return hole.WriteFile(&f); });
    const auto segments = Parse(b);
    ASSERT_EQ(Kinds(b), (std::vector<std::uint32_t>{32, 1011}));
    EXPECT_EQ(segments[0].id, 0u);
    ASSERT_EQ(segments[0].records.size(), 1u);
    EXPECT_EQ(segments[0].records[0].type, 113u);
    EXPECT_EQ(segments[0].records[0].length, 116u);
    EXPECT_EQ(GetU32(segments[0].records[0].payload, 0), 2u);
    EXPECT_TRUE(segments[1].records.empty());
}

TEST(FeatHole, ToleranceFlagsAndSlots) {
    Mox_Feat_Hole hole;
    hole.SetDepth(10);
    hole.SetDepthHasTol(true);
    hole.SetDepthWithTol(0.05);
    hole.SetCounterAngle(90);
    hole.SetCounterAngleHasTol(true);
    hole.SetCounterAngleTol(0.5);
    hole.SetDiameterWithTol(0.25);  // stored though not toleranced
    hole.SetCounterDiameter(8);
    const Bytes b = Written([&](Mox_File& f) { return hole.WriteFile(&f); });
    const Bytes p = Parse(b)[0].records[0].payload;
    EXPECT_EQ(GetF64(p, 12), 10.0);
    EXPECT_EQ(GetF64(p, 36), 90.0);
    EXPECT_EQ(GetF64(p, 52), 8.0);
    EXPECT_EQ(GetU32(p, 60), 16777217u);
    EXPECT_EQ(GetU32(p, 64), 0u);
    EXPECT_EQ(GetF64(p, 68), 0.05);
    EXPECT_EQ(GetF64(p, 76), 0.25);
    EXPECT_EQ(GetF64(p, 92), 0.5);
    EXPECT_EQ(GetF64(p, 108), 0.0);
}

TEST(FeatHole, ReaderTakesOnlyFlaggedTolerances) {
    struct Case {
        std::uint32_t flags;
        bool has[6];
    } cases[] = {
        {0, {false, false, false, false, false, false}},
        {1u | (1u << 24), {true, false, false, true, false, false}},
        {(1u << 4) | (1u << 12) | (1u << 16) | (1u << 20), {false, true, true, false, true, true}},
    };
    for (const Case& c : cases) {
        const Bytes file = kaftest::Segment(0, 32, {kaftest::Record(113, 1, HolePayload(c.flags))});
        Bytes withEnd = file;
        kaftest::Append(withEnd, kaftest::Head(0, 1011));
        Reader r(withEnd);
        MoxSegmentHead head = r.Next();
        Mox_Feat_Hole hole;
        ASSERT_EQ(hole.ReadFile(&r.File(), &head), MOX_SUCCESS);
        EXPECT_EQ(hole.GetAnchorType(), 1);
        EXPECT_EQ(hole.GetType(), 2);
        EXPECT_EQ(hole.GetBottomType(), 3);
        const bool has[6] = {hole.IsHasDepthTol(),        hole.IsHasDiameterTol(),
                             hole.IsHasBottomAngleTol(),  hole.IsHasCounterAngleTol(),
                             hole.IsHasCounterDepthTol(), hole.IsHasCounterDiameterTol()};
        const double values[6] = {hole.GetDepth(),        hole.GetDiameter(),     hole.GetBottomAngle(),
                                  hole.GetCounterAngle(), hole.GetCounterDepth(), hole.GetCounterDiameter()};
        const double tolerances[6] = {hole.GetDepthWithTol(),    hole.GetDiameterWithTol(),
                                      hole.GetBottomAngleTol(),  hole.GetCounterAngleTol(),
                                      hole.GetCounterDepthTol(), hole.GetCounterDiameterTol()};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(values[i], i + 1.0);
            EXPECT_EQ(has[i], c.has[i]) << c.flags << " " << i;
            EXPECT_EQ(tolerances[i], c.has[i] ? 11.0 + i : 0.0) << c.flags << " " << i;
        }
    }
}

TEST(FeatHole, ThreadReferenceOnlyForLimitTypeTwo) {
    Mox_FeatInnerThread thread;
    thread.SetThreadLimitType(static_cast<MoxThreadLimitTypeEnum>(1));
    Mox_NodeConnector* mine = Connector(3);
    EXPECT_EQ(thread.SetThreadLimitReference(mine), MOX_SUCCESS);
    EXPECT_EQ(thread.GetThreadLimitReference(), nullptr);
    delete mine;  // still the caller's
    thread.SetThreadLimitType(MoxThreadLimitToReference);
    Mox_NodeConnector* kept = Connector(4);
    EXPECT_EQ(thread.SetThreadLimitReference(kept), MOX_SUCCESS);
    EXPECT_EQ(thread.GetThreadLimitReference(), kept);
}

TEST(FeatHole, ThreadLayoutAndHandedness) {
    for (bool right : {true, false}) {
        Mox_FeatInnerThread thread;
        thread.SetThreadType(4);
        thread.SetDepth(5);
        thread.SetDepthHasTol(true);
        thread.SetDepthTol(0.1);
        thread.SetPitch(0.75);
        thread.SetPitchHasTol(true);
        thread.SetPitchTol(0.3);
        thread.SetRightThreaded(right);
        const Bytes b = Written([&](Mox_File& f) { return thread.WriteFile(&f); });
        ASSERT_EQ(Kinds(b), (std::vector<std::uint32_t>{31, 1012}));
        const Bytes p = Parse(b)[0].records[0].payload;
        ASSERT_EQ(p.size(), 68u);
        EXPECT_EQ(GetU32(p, 4), 4u);
        EXPECT_EQ(GetF64(p, 12), 5.0);
        EXPECT_EQ(GetF64(p, 28), 0.75);
        EXPECT_EQ(GetU32(p, 36), 1u | (1u << 8) | (right ? 1u << 12 : 0u));
        EXPECT_EQ(GetF64(p, 44), 0.1);
        EXPECT_EQ(GetF64(p, 60), 0.3);
        Reader r(b);
        MoxSegmentHead head = r.Next();
        Mox_FeatInnerThread back;
        ASSERT_EQ(back.ReadFile(&r.File(), &head), MOX_SUCCESS);
        EXPECT_EQ(back.IsRightThreaded(), right);
        EXPECT_TRUE(back.IsDepthHasTol());
        EXPECT_FALSE(back.IsHasDiameterTol());
        EXPECT_EQ(back.GetPitchTol(), 0.3);
    }
}

TEST(FeatHole, DiameterToleranceOfAThreadPassesThrough) {
    Bytes file = kaftest::Segment(0, 31, {kaftest::Record(112, 1, ThreadPayload(0, 1u << 4))});
    kaftest::Append(file, kaftest::Head(0, 1012));
    Reader r(file);
    MoxSegmentHead head = r.Next();
    Mox_FeatInnerThread thread;
    ASSERT_EQ(thread.ReadFile(&r.File(), &head), MOX_SUCCESS);
    EXPECT_TRUE(thread.IsHasDiameterTol());
    EXPECT_FALSE(thread.IsRightThreaded());
    const Bytes b = Written([&](Mox_File& f) { return thread.WriteFile(&f); });
    EXPECT_EQ(GetF64(Parse(b)[0].records[0].payload, 52), 0.2);
}

TEST(FeatHole, HandMadeGroupWithThreadAndLimit) {
    // Thread of limit type 0 still keeps the connector stored behind it; the limit's double
    // stands unaligned at offset 4; a foreign segment inside the hole's group is skipped.
    Bytes limit;
    PutI32(limit, 7);
    PutF64(limit, 2.5);
    Bytes file = kaftest::Segment(
        0, 32, {kaftest::Record(113, 1, HolePayload(0)), kaftest::Record(111, 1, Bytes(24, 0))});
    kaftest::Append(file, kaftest::Segment(0, 31, {kaftest::Record(112, 1, ThreadPayload(0, 0))}));
    kaftest::Append(file, ConnectorSegment(21));
    kaftest::Append(file, kaftest::Head(0, 1012));
    kaftest::Append(file, kaftest::Segment(0, 99, {kaftest::Record(1, 1, Bytes(4, 0))}));
    kaftest::Append(file, kaftest::Segment(0, 33, {kaftest::Record(114, 1, limit)}));
    kaftest::Append(file, ConnectorSegment(22));
    kaftest::Append(file, kaftest::Head(0, 1013));
    kaftest::Append(file, kaftest::Head(0, 1011));
    kaftest::Append(file, kaftest::Head(0, 1008));
    Reader r(file);
    MoxSegmentHead head = r.Next();
    Mox_Feat_Hole hole;
    ASSERT_EQ(hole.ReadFile(&r.File(), &head), MOX_SUCCESS);
    ASSERT_NE(hole.GetFeatAxis(), nullptr);
    ASSERT_NE(hole.GetInnerThread(), nullptr);
    ASSERT_NE(hole.GetInnerThread()->GetThreadLimitReference(), nullptr);
    EXPECT_EQ(hole.GetInnerThread()->GetThreadLimitReference()->GetLinkNode(), 21u);
    ASSERT_NE(hole.GetFeatLimit(), nullptr);
    EXPECT_EQ(hole.GetFeatLimit()->GetType(), 7);
    EXPECT_EQ(hole.GetFeatLimit()->GetValue(), 2.5);
    ASSERT_NE(hole.GetFeatLimit()->GetReferenceObject(), nullptr);
    EXPECT_EQ(hole.GetFeatLimit()->GetReferenceObject()->GetLinkNode(), 22u);
    EXPECT_EQ(r.Next().kind, 1008u);  // the hole reader stops at its END
}

TEST(FeatHole, FullHoleRoundTripsPlainAndCompressed) {
    for (bool compressed : {false, true}) {
        Mox_Feat_Hole hole;
        hole.SetType(5);
        hole.SetBottomType(1);
        hole.SetDiameter(6.6);
        hole.SetCounterDepthHasTol(true);
        hole.SetCounterDepthTol(0.01);
        auto* axis = new Mox_Feat_Axis();
        axis->SetDirection({0, 0, -1});
        axis->SetOrigin({1, 2, 3});
        hole.SetFeatAxis(axis);
        auto* thread = new Mox_FeatInnerThread();
        thread->SetThreadLimitType(MoxThreadLimitToReference);
        thread->SetThreadLimitReference(Connector(8));
        hole.SetInnerThread(thread);
        auto* limit = new Mox_FeatLimit();
        limit->SetType(2);
        limit->SetValue(12.75);
        limit->SetReferenceObject(Connector(9));
        hole.SetFeatLimit(limit);
        const Bytes b = Written([&](Mox_File& f) { return hole.WriteFile(&f); }, compressed);
        EXPECT_EQ(Kinds(b), (std::vector<std::uint32_t>{32, 31, 6, 1012, 33, 6, 1013, 1011}));
        const Bytes limitPayload = Parse(b)[4].records[0].payload;
        EXPECT_EQ(limitPayload.size(), 12u);
        EXPECT_EQ(GetF64(limitPayload, 4), 12.75);

        Reader r(b, compressed);
        MoxSegmentHead head = r.Next();
        Mox_Feat_Hole back;
        ASSERT_EQ(back.ReadFile(&r.File(), &head), MOX_SUCCESS);
        EXPECT_EQ(back.GetType(), 5);
        EXPECT_EQ(back.GetDiameter(), 6.6);
        EXPECT_TRUE(back.IsHasCounterDepthTol());
        EXPECT_EQ(back.GetCounterDepthTol(), 0.01);
        ASSERT_NE(back.GetFeatAxis(), nullptr);
        EXPECT_EQ(back.GetFeatAxis()->GetDirection().z, -1.0f);
        EXPECT_EQ(back.GetFeatAxis()->GetOrigin().y, 2.0f);
        ASSERT_NE(back.GetInnerThread(), nullptr);
        EXPECT_EQ(back.GetInnerThread()->GetThreadLimitType(), MoxThreadLimitToReference);
        ASSERT_NE(back.GetInnerThread()->GetThreadLimitReference(), nullptr);
        EXPECT_EQ(back.GetInnerThread()->GetThreadLimitReference()->GetLinkNode(), 8u);
        ASSERT_NE(back.GetFeatLimit(), nullptr);
        EXPECT_EQ(back.GetFeatLimit()->GetValue(), 12.75);
        EXPECT_EQ(back.GetFeatLimit()->GetReferenceObject()->GetLinkNode(), 9u);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(FeatHole, BrokenGroupsFail) {
    Bytes noThreadEnd = kaftest::Segment(0, 31, {kaftest::Record(112, 1, ThreadPayload(0, 0))});
    Bytes noLimitEnd = kaftest::Segment(0, 33, {kaftest::Record(114, 1, Bytes(12, 0))});
    Bytes shortHole = kaftest::Segment(0, 32, {kaftest::Record(113, 1, Bytes(60, 0))});
    kaftest::Append(shortHole, kaftest::Head(0, 1011));
    {
        Reader r(noThreadEnd);
        MoxSegmentHead head = r.Next();
        Mox_FeatInnerThread thread;
        EXPECT_EQ(thread.ReadFile(&r.File(), &head), MOX_ERR_SEGMENT_HEAD);
    }
    {
        Reader r(noLimitEnd);
        MoxSegmentHead head = r.Next();
        Mox_FeatLimit limit;
        EXPECT_EQ(limit.ReadFile(&r.File(), &head), MOX_ERR_SEGMENT_HEAD);
    }
    {
        Reader r(shortHole);
        MoxSegmentHead head = r.Next();
        Mox_Feat_Hole hole;
        EXPECT_EQ(hole.ReadFile(&r.File(), &head), MOX_ERR_RECORD_READ);
    }
}
