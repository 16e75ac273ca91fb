#include "PmiMeasureBuilder.h"
#include "builder_support.h"

using namespace buildertest;

namespace {

TEST(BuilderMeasure, CentreToCentreFillsLeadersExtensionLinesAndText) {
    auto pmi = NewPMI();
    pmi->SetDisplay(false);
    pmi->SetDim(2);
    const double points[4][3] = {{0, 0, 0}, {0, 10, 0}, {30, 0, 0}, {30, 10, 0}};
    const double text[3] = {15, 10, 0};
    int status = -5;
    PMICreateCntToCnt(points, text, 14, pmi.get(), &status, nullptr);

    EXPECT_EQ(status, 0);
    ExpectMatrix(pmi->GetDefPlane(), kIdentity);
    EXPECT_TRUE(pmi->IsDisplay());
    EXPECT_TRUE(pmi->IsParallelScreen());
    EXPECT_EQ(pmi->GetDim(), 3u);

    ASSERT_EQ(pmi->GetLeaders().size(), 2u);
    ExpectLeader(*pmi, 0, {0, 10, 0}, {15, 10, 0});
    ExpectLeader(*pmi, 1, {30, 10, 0}, {15, 10, 0});
    const Terminator first = TerminatorOf(*pmi, 0), second = TerminatorOf(*pmi, 1);
    EXPECT_EQ(first.type, 4u);
    EXPECT_FLOAT_EQ(first.width, 3.36f);
    EXPECT_FLOAT_EQ(first.height, 1.12f);
    ExpectPoint(first.point, {0, 10, 0});
    ExpectDir(first.direction, {1, 0, 0});
    ExpectPoint(second.point, {30, 10, 0});
    ExpectDir(second.direction, {-1, 0, 0});

    ASSERT_EQ(pmi->GetExLines().size(), 2u);
    ExpectExLine(*pmi, 0, {0, 0, 0}, {0, 10, 0});
    ExpectExLine(*pmi, 1, {30, 0, 0}, {30, 10, 0});

    Mox_Text* value = OnlyText(*pmi);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetText(), L"30.00");
    ExpectPoint(value->GetInnerLoc(), {15, 10, 0});
    ExpectAxes(value, {0, 1, 0}, {1, 0, 0});
    float w = 0, h = 0;
    value->GetCharWidthHeight(w, h);
    EXPECT_FLOAT_EQ(h, 14.0f);
}

// Which points each builder measures, points its arrows at and draws extension lines from.
TEST(BuilderMeasure, SixPointBuildersReadTheirPoints) {
    using Builder = void (*)(const double[][3], const double[3], double, Mox_PMI*, int*, double*);
    struct Case {
        const char* name;
        Builder build;
        P3 exFrom1, exFrom2;
    };
    const double points[6][3] = {{100, 100, 100},    {0, -4, 0},  {0, 5, 0},
                                 {-100, -100, -100}, {20, -4, 0}, {20, 5, 0}};
    const Case cases[] = {
        {"AxToAx", PMICreateAxToAx, {0, -4, 0}, {20, -4, 0}},
        {"PntToFace", PMICreatePntToFace, {0, -4, 0}, {20, -4, 0}},
        {"PLNTOPLN", PMICreatePLNTOPLN, {50, 48, 50}, {-40, -52, -50}},
    };
    const double text[3] = {10, 8, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pmi = NewPMI();
        int status = -5;
        c.build(points, text, 0, pmi.get(), &status, nullptr);
        EXPECT_EQ(status, 0);
        ExpectLeader(*pmi, 0, {0, 5, 0}, {10, 8, 0});
        ExpectLeader(*pmi, 1, {20, 5, 0}, {10, 8, 0});
        ExpectExLine(*pmi, 0, c.exFrom1, {0, 5, 0});
        ExpectExLine(*pmi, 1, c.exFrom2, {20, 5, 0});
        Mox_Text* value = OnlyText(*pmi);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetText(), L"20.00");
        float w = 0, h = 0;
        value->GetCharWidthHeight(w, h);
        EXPECT_FLOAT_EQ(h, 3.5f);  // the text block's height for a height of 0
    }
}

TEST(BuilderMeasure, CoincidentPointsDropOnlyTheirElement) {
    // The first arrow point lies on the text position, the second centre on its arrow point.
    const double points[4][3] = {{0, 0, 0}, {15, 10, 0}, {30, 10, 0}, {30, 10, 0}};
    const double text[3] = {15, 10, 0};
    auto pmi = NewPMI();
    int status = -5;
    PMICreateCntToCnt(points, text, 14, pmi.get(), &status, nullptr);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(pmi->GetLeaders().size(), 1u);
    ExpectLeader(*pmi, 0, {30, 10, 0}, {15, 10, 0});
    ASSERT_EQ(pmi->GetExLines().size(), 1u);
    ExpectExLine(*pmi, 0, {0, 0, 0}, {15, 10, 0});
    EXPECT_TRUE(AllFinite(*pmi));
}

TEST(BuilderMeasure, AllPointsCoincidentGiveOnlyTheZeroText) {
    const double points[4][3] = {};
    const double text[3] = {0, 0, 0};
    auto pmi = NewPMI();
    int status = -5;
    PMICreateCntToCnt(points, text, 14, pmi.get(), &status, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(pmi->GetLeaders().empty());
    EXPECT_TRUE(pmi->GetExLines().empty());
    Mox_Text* value = OnlyText(*pmi);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetText(), L"0.00");
}

TEST(BuilderMeasure, MissingArgumentsAreRefused) {
    const double points[4][3] = {};
    const double text[3] = {0, 0, 0};
    int status = 0;
    PMICreateCntToCnt(points, text, 14, nullptr, &status, nullptr);
    EXPECT_EQ(status, -1);
    auto pmi = NewPMI();
    status = 0;
    PMICreateAxToAx(nullptr, text, 14, pmi.get(), &status, nullptr);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(pmi->GetComText().empty());
}

}  // namespace
