#include <gtest/gtest.h>

#include "Mox_FeatArrow.h"
#include "Mox_Platform.h"
#include "entities_feat_stream.h"

using namespace enttest;
using kaftest::GetU32;

namespace {

MOX_PNT32 P(float x, float y, float z) {
    return {x, y, z};
}
MOX_DIR32 D(float x, float y, float z) {
    return {x, y, z};
}

// Hand-made record 121 with the given name, stored type and flags; the rest of the look
// gets recognisable values.
Bytes BasePayload(const std::wstring& name, std::int32_t storedType, std::uint32_t flags) {
    Bytes b;
    kaftest::PutUtf16Field(b, name, 64);
    PutI32(b, storedType);
    PutF32(b, 0.25f);  // opacity
    kaftest::PutU32(b, flags);
    PutI32(b, 3);      // actor position
    PutF32(b, 0.5f);   // actor form
    PutF32(b, 2.0f);   // actor length
    PutF32(b, 3.0f);   // actor width
    PutF32(b, 4.0f);   // arrow width
    PutF32(b, 0.75f);  // arrow gradient
    for (float c : {0.1f, 0.2f, 0.3f, 0.4f}) PutF32(b, c);
    PutF32(b, 1.5f);  // border width
    for (float c : {0.5f, 0.6f, 0.7f, 0.8f}) PutF32(b, c);
    kaftest::PutU32(b, 1);  // border type
    return b;
}

Bytes Floats(std::initializer_list<float> values) {
    Bytes b;
    for (float v : values) PutF32(b, v);
    return b;
}

}  // namespace

TEST(FeatArrow, NewArrowDefaultsAndOwnType) {
    Mox_Feat_LineArrow line;
    Mox_Feat_CircularArrow circular;
    Mox_Feat_RightAngleArrow right;
    EXPECT_EQ(line.GetType(), MoxArrowLine);
    EXPECT_EQ(circular.GetType(), MoxArrowCircular);
    EXPECT_EQ(right.GetType(), MoxArrowRightAngle);
    EXPECT_EQ(line.GetOpacity(), 1.0f);
    EXPECT_TRUE(line.IsOnTop());
    EXPECT_EQ(line.GetActorPosition(), 1);
    EXPECT_EQ(line.GetActorLength(), 1.0f);
    EXPECT_EQ(line.GetBorderWidth(), 0.5f);
    EXPECT_TRUE(line.IsBorderDisplay());
    EXPECT_FALSE(line.IsBackgroundColorChange());
    EXPECT_EQ(line.GetBorderType(), MoxCurveDispSolid);
    EXPECT_FALSE(circular.IsDisplayAxis());
    EXPECT_FALSE(circular.IsPlaneRender());
}

TEST(FeatArrow, BaseRecordLayoutAndFlags) {
    struct Case {
        bool onTop, backgroundChange, border;
        std::uint32_t flags;
    } cases[] = {
        {true, false, true, 0},  {false, false, true, 1}, {true, true, true, 2},
        {true, false, false, 4}, {false, true, false, 7},
    };
    for (const Case& c : cases) {
        Mox_Feat_RightAngleArrow arrow;
        arrow.SetName(L"A1");
        arrow.SetOnTop(c.onTop);
        arrow.SetBackgroundColorChange(c.backgroundChange);
        arrow.SetBorderDisplay(c.border);
        arrow.SetOpacity(0.5f);
        arrow.SetBackgroundColor({0.1f, 0.2f, 0.3f, 0.4f});
        arrow.SetBorderColor({1, 0, 0, 1});
        arrow.SetBorderType(MoxCurveDispDashed);
        arrow.SetFirstLength(10);
        arrow.SetSecondLength(20);
        arrow.SetOrigin(P(1, 2, 3));
        arrow.SetDirX(D(1, 0, 0));
        arrow.SetDirY(D(0, 1, 0));
        const Bytes b = Written([&](Mox_File& f) { return arrow.WriteFile(&f); });
        const auto segments = Parse(b);
        ASSERT_EQ(segments.size(), 1u);  // no END of its own
        EXPECT_EQ(segments[0].kind, 39u);
        EXPECT_EQ(segments[0].id, 0u);
        ASSERT_EQ(segments[0].records.size(), 2u);
        const ParsedRecord& base = segments[0].records[0];
        EXPECT_EQ(base.type, 121u);
        EXPECT_EQ(base.version, 1u);
        ASSERT_EQ(base.length, 204u);
        EXPECT_EQ(Mox_Platform::ReadUtf16Field(base.payload.data(), 64), L"A1");
        EXPECT_EQ(GetU32(base.payload, 128), 2u);  // type
        EXPECT_EQ(GetF32(base.payload, 132), 0.5f);
        EXPECT_EQ(GetU32(base.payload, 136), c.flags);
        EXPECT_EQ(GetU32(base.payload, 140), 1u);
        EXPECT_EQ(GetF32(base.payload, 148), 1.0f);
        EXPECT_EQ(GetF32(base.payload, 164), 0.1f);
        EXPECT_EQ(GetF32(base.payload, 176), 0.4f);
        EXPECT_EQ(GetF32(base.payload, 180), 0.5f);
        EXPECT_EQ(GetF32(base.payload, 184), 1.0f);
        EXPECT_EQ(GetU32(base.payload, 200), 1u);
        const ParsedRecord& shape = segments[0].records[1];
        EXPECT_EQ(shape.type, 124u);
        ASSERT_EQ(shape.length, 44u);
        EXPECT_EQ(GetF32(shape.payload, 0), 10.0f);
        EXPECT_EQ(GetF32(shape.payload, 4), 20.0f);
        EXPECT_EQ(GetF32(shape.payload, 16), 3.0f);
        EXPECT_EQ(GetF32(shape.payload, 20), 1.0f);
        EXPECT_EQ(GetF32(shape.payload, 36), 1.0f);
    }
}

TEST(FeatArrow, NameOf63UnitsFillsTheFieldAndLongerIsCut) {
    for (std::size_t length : {63u, 64u, 100u}) {
        Mox_Feat_LineArrow arrow;
        arrow.SetName(std::wstring(length, L'n'));
        const Bytes b = Written([&](Mox_File& f) { return arrow.WriteFile(&f); });
        const Bytes base = Parse(b)[0].records[0].payload;
        EXPECT_EQ(kaftest::GetU32(base, 124) & 0xFFFFu, unsigned('n'));
        EXPECT_EQ(kaftest::GetU32(base, 124) >> 16, 0u);  // the terminator is the last unit
        Reader r(b);
        MoxSegmentHead head = r.Next();
        Mox_Feat_LineArrow back;
        ASSERT_EQ(back.ReadFile(&r.File(), &head), MOX_SUCCESS);
        EXPECT_EQ(back.GetName(), std::wstring(63, L'n'));
    }
}

TEST(FeatArrow, EveryShapeRoundTripsPlainAndCompressed) {
    for (bool compressed : {false, true}) {
        Mox_Feat_CircularArrow circular;
        circular.SetName(L"旋转");
        circular.SetOnTop(false);
        circular.SetBorderDisplay(false);
        circular.SetBackgroundColorChange(true);
        circular.SetActorForm(0.3f);
        circular.SetArrowGradient(0.2f);
        circular.SetBackgroundColor({0, 0.5f, 1, 1});
        circular.SetBorderColor({1, 1, 0, 0.5f});
        circular.SetDisplayAxis(true);
        circular.SetPlaneRender(true);
        circular.SetRadius(12.5f);
        circular.SetOrigin(P(1, 2, 3));
        circular.SetDirX(D(0, 0, 1));
        circular.SetDirY(D(0, 1, 0));
        circular.SetStep(7);
        circular.SetAngle(270);
        Mox_Feat_LineArrow line;
        line.SetFirstAnchorPoint(P(1, 1, 1));
        line.SetSecondAnchorPoint(P(2, 2, 2));
        line.SetFirstAnchorPointDirX(D(1, 0, 0));
        line.SetFirstAnchorPointDirY(D(0, 1, 0));
        line.SetSecondAnchorPointDirX(D(0, 0, 1));
        line.SetSecondAnchorPointDirY(D(-1, 0, 0));
        const Bytes b = Written(
            [&](Mox_File& f) {
                EXPECT_EQ(circular.WriteFile(&f), MOX_SUCCESS);
                return line.WriteFile(&f);
            },
            compressed);
        Reader r(b, compressed);
        MoxSegmentHead head = r.Next();
        ASSERT_EQ(head.kind, 38u);
        Mox_Feat_CircularArrow c;
        ASSERT_EQ(c.ReadFile(&r.File(), &head), MOX_SUCCESS);
        EXPECT_EQ(c.GetName(), L"旋转");
        EXPECT_FALSE(c.IsOnTop());
        EXPECT_FALSE(c.IsBorderDisplay());
        EXPECT_TRUE(c.IsBackgroundColorChange());
        EXPECT_EQ(c.GetActorForm(), 0.3f);
        EXPECT_EQ(c.GetArrowGradient(), 0.2f);
        EXPECT_EQ(c.GetBackgroundColor().g, 0.5f);
        EXPECT_EQ(c.GetBorderColor().a, 0.5f);
        EXPECT_TRUE(c.IsDisplayAxis());
        EXPECT_TRUE(c.IsPlaneRender());
        EXPECT_EQ(c.GetRadius(), 12.5f);
        EXPECT_EQ(c.GetOrigin().z, 3.0f);
        EXPECT_EQ(c.GetDirX().z, 1.0f);
        EXPECT_EQ(c.GetDirY().y, 1.0f);
        EXPECT_EQ(c.GetStep(), 7u);
        EXPECT_EQ(c.GetAngle(), 270.0f);
        head = r.Next();
        ASSERT_EQ(head.kind, 37u);
        Mox_Feat_LineArrow l;
        ASSERT_EQ(l.ReadFile(&r.File(), &head), MOX_SUCCESS);
        EXPECT_EQ(l.GetSecondAnchorPoint().y, 2.0f);
        EXPECT_EQ(l.GetSecondAnchorPointDirY().x, -1.0f);
        EXPECT_EQ(l.GetFirstAnchorPointDirY().y, 1.0f);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(FeatArrow, StoredTypeNeverChangesTheClassType) {
    // A line-arrow segment whose base record claims a right-angle arrow.
    const Bytes file = kaftest::Segment(
        0, 37, {kaftest::Record(121, 1, BasePayload(L"x", 2, 0)), kaftest::Record(122, 1, Bytes(72, 0))});
    Reader r(file);
    MoxSegmentHead head = r.Next();
    Mox_Feat_LineArrow arrow;
    ASSERT_EQ(arrow.ReadFile(&r.File(), &head), MOX_SUCCESS);
    EXPECT_EQ(arrow.GetType(), MoxArrowLine);
    EXPECT_EQ(arrow.GetOpacity(), 0.25f);
    EXPECT_EQ(arrow.GetActorPosition(), 3);
    EXPECT_EQ(arrow.GetBorderType(), MoxCurveDispDashed);
}

TEST(FeatArrow, OnlyBaseRecordLeavesGeometryAsItWas) {
    const Bytes file = kaftest::Segment(0, 38, {kaftest::Record(121, 1, BasePayload(L"only", 1, 7))});
    Reader r(file);
    MoxSegmentHead head = r.Next();
    Mox_Feat_CircularArrow arrow;
    arrow.SetRadius(4);
    arrow.SetStep(9);
    arrow.SetDisplayAxis(true);
    ASSERT_EQ(arrow.ReadFile(&r.File(), &head), MOX_SUCCESS);
    EXPECT_EQ(arrow.GetName(), L"only");
    EXPECT_FALSE(arrow.IsOnTop());
    EXPECT_TRUE(arrow.IsBackgroundColorChange());
    EXPECT_FALSE(arrow.IsBorderDisplay());
    EXPECT_EQ(arrow.GetRadius(), 4.0f);
    EXPECT_EQ(arrow.GetStep(), 9u);
    EXPECT_TRUE(arrow.IsDisplayAxis());
}

TEST(FeatArrow, ShapeRecordVersions) {
    struct Case {
        std::uint32_t version;
        bool taken;
    } cases[] = {{1, true}, {2, true}, {3, false}};
    for (const Case& c : cases) {
        Bytes shape;
        kaftest::PutU32(shape, 1);  // display axis
        kaftest::Append(shape, Floats({5, 1, 2, 3, 1, 0, 0, 0, 1, 0}));
        kaftest::PutU32(shape, 12);
        PutF32(shape, 90);
        const Bytes file = kaftest::Segment(0, 38, {kaftest::Record(123, c.version, shape)});
        Reader r(file);
        MoxSegmentHead head = r.Next();
        Mox_Feat_CircularArrow arrow;
        ASSERT_EQ(arrow.ReadFile(&r.File(), &head), MOX_SUCCESS);
        EXPECT_EQ(arrow.GetRadius(), c.taken ? 5.0f : 0.0f) << c.version;
        EXPECT_EQ(arrow.GetStep(), c.taken ? 12u : 0u);
        EXPECT_EQ(arrow.IsDisplayAxis(), c.taken);
    }
}

TEST(FeatArrow, RecordShorterThanItsLayoutIsAnError) {
    const Bytes cases[] = {
        kaftest::Segment(0, 37, {kaftest::Record(121, 1, Bytes(100, 0))}),
        kaftest::Segment(0, 37, {kaftest::Record(122, 1, Bytes(71, 0))}),
    };
    for (const Bytes& file : cases) {
        Reader r(file);
        MoxSegmentHead head = r.Next();
        Mox_Feat_LineArrow arrow;
        EXPECT_EQ(arrow.ReadFile(&r.File(), &head), MOX_ERR_RECORD_READ);
    }
}

TEST(FeatArrow, TruncatedSegmentReportsTheFramingCode) {
    Bytes file = kaftest::Segment(0, 39, {kaftest::Record(124, 1, Bytes(44, 0))});
    file.resize(file.size() - 10);
    Reader r(file);
    MoxSegmentHead head = r.Next();
    Mox_Feat_RightAngleArrow arrow;
    EXPECT_EQ(arrow.ReadFile(&r.File(), &head), MOX_ERR_RECORD_READ);
}
