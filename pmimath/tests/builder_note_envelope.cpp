#include "Mox_Envelope.h"
#include "PmiNoteEnvelopeBuilder.h"
#include "builder_support.h"

using namespace buildertest;

namespace {

std::vector<Mox_Text*> Texts(const Mox_PMI& pmi) {
    EXPECT_EQ(pmi.GetComText().size(), 1u);
    return pmi.GetComText().empty() ? std::vector<Mox_Text*>() : pmi.GetComText().front()->GetTexts();
}

TEST(BuilderNote, LinesStepDownAndEmptyLinesAreSkipped) {
    std::vector<PMITextLine> lines = {{1, L"张三"}, {0, L""}, {0, L"Word"}};
    const double anchor[3] = {0, 0, 0}, position[3] = {0, 0, 0};
    auto pmi = NewPMI();
    PMICreateNote3D(lines, anchor, position, 0, false, L"", 0, pmi.get(), nullptr);

    const auto texts = Texts(*pmi);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->GetText(), L"张三");
    EXPECT_EQ(texts[0]->GetUsageType(), MoxTextNoteUserName);
    ExpectPoint(texts[0]->GetInnerLoc(), {0, 0, 0});
    EXPECT_EQ(texts[1]->GetText(), L"Word");
    EXPECT_EQ(texts[1]->GetUsageType(), MoxTextValue);
    ExpectPoint(texts[1]->GetInnerLoc(), {0, -14, 0});
    float w = -1, h = 0;
    texts[1]->GetCharWidthHeight(w, h);
    EXPECT_FLOAT_EQ(w, 0.0f);
    EXPECT_FLOAT_EQ(h, 14.0f);
    EXPECT_FLOAT_EQ(texts[1]->GetCharSpacing(), 1.1f);
    ExpectAxes(texts[1], {1, 0, 0}, {0, 1, 0});
    const MOX_BOX32 box = pmi->GetComText().front()->GetOuterBox();
    ExpectPoint(box.p1, {1, 1, 1});
    ExpectPoint(box.p2, {-1, -1, -1});
    EXPECT_TRUE(pmi->GetLeaders().empty());
}

TEST(BuilderNote, SuffixEndsTheTextsAndTheLeaderRunsToThePosition) {
    std::vector<PMITextLine> lines = {{0, L"A"}};
    const double anchor[3] = {-10, 0, 0}, position[3] = {5, 5, 0};
    auto pmi = NewPMI();
    PMICreateNote3D(lines, anchor, position, 0, true, L"suffix", 20, pmi.get(), nullptr);

    const auto texts = Texts(*pmi);
    ASSERT_EQ(texts.size(), 2u);
    ExpectPoint(texts[0]->GetInnerLoc(), {5, 5, 0});
    EXPECT_EQ(texts[1]->GetText(), L"suffix");
    EXPECT_EQ(texts[1]->GetUsageType(), MoxTextSuffix);
    ExpectPoint(texts[1]->GetInnerLoc(), {0, 0, 0});
    ASSERT_EQ(pmi->GetLeaders().size(), 1u);
    ExpectLeader(*pmi, 0, {-10, 0, 0}, {5, 5, 0});
    EXPECT_EQ(TerminatorOf(*pmi, 0).type, 4u);
    EXPECT_FALSE(pmi->GetLeaders()[0]->IsStubDelta());
}

TEST(BuilderNote, NoLinesStillGiveAnEmptyCompositeText) {
    std::vector<PMITextLine> lines;
    const double anchor[3] = {0, 0, 0}, position[3] = {0, 0, 0};
    auto pmi = NewPMI();
    PMICreateNote3D(lines, anchor, position, 0, false, L"", 0, pmi.get(), nullptr);
    EXPECT_TRUE(Texts(*pmi).empty());
}

void AddPolylineLeader(Mox_PMI& pmi, std::vector<MOX_PNT32> points) {
    auto* curve = new Mox_PolyLine();
    curve->SetPoints(points);
    auto* leader = new Mox_Leader();
    leader->SetCurve(curve);
    pmi.SetLeaders({leader});
}

TEST(BuilderEnvelope, AnchorsAtTheEndOfTheFirstLeader) {
    auto pmi = NewPMI();
    AddPolylineLeader(*pmi, {{0, 0, 0}, {5, 5, 0}});
    pmi->AddComText(new Mox_ComText());
    pmi->AddComText(new Mox_ComText());
    Envelope settings{true, 255, 0x00FF8000};
    PMISetEnvelope(1, true, true, true, settings, pmi.get());

    EXPECT_TRUE(pmi->GetLeaders()[0]->IsStubDelta());
    for (Mox_ComText* comText : pmi->GetComText()) {
        Mox_Envelope* envelope = comText->GetEnvelope();
        ASSERT_NE(envelope, nullptr);
        EXPECT_TRUE(envelope->IsHaveFrame());
        MOX_PNT32 anchor{};
        ASSERT_EQ(envelope->GetAnchorPointByType(MoxAnchorPosition, anchor), 0);
        ExpectPoint(anchor, {5, 5, 0});
        const MOX_RGBA32 back = envelope->GetBackgroundColor(), frame = envelope->GetFrameColor();
        EXPECT_FLOAT_EQ(back.r, 1.0f);
        EXPECT_FLOAT_EQ(back.g, 0.0f);
        EXPECT_FLOAT_EQ(back.b, 0.0f);
        EXPECT_FLOAT_EQ(back.a, 0.0f);
        EXPECT_FLOAT_EQ(frame.r, 0.0f);
        EXPECT_FLOAT_EQ(frame.g, 128.0f / 255.0f);
        EXPECT_FLOAT_EQ(frame.b, 1.0f);
    }
}

TEST(BuilderEnvelope, ArcLeaderAnchorsAtItsEndAndNoLeaderAtTheOrigin) {
    auto pmi = NewPMI();
    auto* arc = new Mox_Ellipse();
    arc->SetCoordiantePnt({1, 0, 0}, {0, 1, 0});
    auto* leader = new Mox_Leader();
    leader->SetCurve(arc);
    pmi->SetLeaders({leader});
    pmi->AddComText(new Mox_ComText());
    Envelope settings{false, 0, 0};
    PMISetEnvelope(1, true, false, true, settings, pmi.get());
    MOX_PNT32 anchor{};
    ASSERT_EQ(pmi->GetComText()[0]->GetEnvelope()->GetAnchorPointByType(MoxAnchorPosition, anchor), 0);
    ExpectPoint(anchor, {0, 1, 0});
    EXPECT_FALSE(pmi->GetComText()[0]->GetEnvelope()->IsHaveFrame());

    auto bare = NewPMI();
    bare->AddComText(new Mox_ComText());
    PMISetEnvelope(1, true, false, true, settings, bare.get());
    ASSERT_EQ(bare->GetComText()[0]->GetEnvelope()->GetAnchorPointByType(MoxAnchorPosition, anchor), 0);
    ExpectPoint(anchor, {0, 0, 0});
}

TEST(BuilderEnvelope, DoesNothingUnlessAskedOrWithoutAnAnchor) {
    Envelope settings{true, 0, 0};
    struct Case {
        const char* name;
        int mode;
        bool enabled;
        std::vector<MOX_PNT32> leaderPoints;
    };
    const Case cases[] = {
        {"mode 0", 0, true, {{0, 0, 0}, {5, 5, 0}}},
        {"disabled", 1, false, {{0, 0, 0}, {5, 5, 0}}},
        {"one-point leader", 1, true, {{5, 5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pmi = NewPMI();
        AddPolylineLeader(*pmi, c.leaderPoints);
        pmi->AddComText(new Mox_ComText());
        PMISetEnvelope(c.mode, c.enabled, true, true, settings, pmi.get());
        EXPECT_FALSE(pmi->GetLeaders()[0]->IsStubDelta());
        EXPECT_EQ(pmi->GetComText()[0]->GetEnvelope(), nullptr);
    }
    PMISetEnvelope(1, true, true, true, settings, nullptr);

    // Without envelopes wanted only the stub flag changes and an envelope stays.
    auto pmi = NewPMI();
    AddPolylineLeader(*pmi, {{0, 0, 0}, {5, 5, 0}});
    auto* comText = new Mox_ComText();
    auto* kept = new Mox_Envelope();
    comText->SetEnvelope(kept);
    pmi->AddComText(comText);
    PMISetEnvelope(1, true, true, false, settings, pmi.get());
    EXPECT_TRUE(pmi->GetLeaders()[0]->IsStubDelta());
    EXPECT_EQ(pmi->GetComText()[0]->GetEnvelope(), kept);
}

TEST(BuilderUpdate, AddsLeadersToTheMidpointAndTheDistanceText) {
    auto pmi = NewPMI();
    pmi->SetType(MoxPMIMeasureCenterCenter);
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    int status = -5;
    PMIUpdateDimesion(pmi.get(), a, b, nullptr, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(pmi->GetLeaders().size(), 2u);
    ExpectLeader(*pmi, 0, {0, 0, 0}, {5, 0, 0});
    ExpectLeader(*pmi, 1, {10, 0, 0}, {5, 0, 0});
    EXPECT_EQ(TerminatorOf(*pmi, 1).type, 4u);
    Mox_Text* value = OnlyText(*pmi);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetText(), L"10.00");
    ExpectPoint(value->GetInnerLoc(), {5, 0, 0});
    ExpectAxes(value, {0, 1, 0}, {1, 0, 0});
    EXPECT_EQ(pmi->GetType(), MoxPMIMeasureCenterCenter);
}

// The update replaces the old leaders and the old value text; neither is left behind
// (the sanitizer build catches leaked leaders) and the envelope of the text stays.
TEST(BuilderUpdate, ReplacesTheOldLeadersAndValueText) {
    auto pmi = NewPMI();
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {0, 0, 0}, d[3] = {0, 20, 0};
    int status = -5;
    PMIUpdateDimesion(pmi.get(), a, b, nullptr, &status);
    auto* envelope = new Mox_Envelope();
    pmi->GetComText()[0]->SetEnvelope(envelope);
    PMIUpdateDimesion(pmi.get(), c, d, nullptr, &status);
    EXPECT_EQ(status, 0);

    ASSERT_EQ(pmi->GetLeaders().size(), 2u);
    ExpectLeader(*pmi, 0, {0, 0, 0}, {0, 10, 0});
    ExpectLeader(*pmi, 1, {0, 20, 0}, {0, 10, 0});
    Mox_Text* value = OnlyText(*pmi);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetText(), L"20.00");
    ExpectPoint(value->GetInnerLoc(), {0, 10, 0});
    EXPECT_EQ(pmi->GetComText()[0]->GetEnvelope(), envelope);
    const MOX_BOX32 box = pmi->GetComText()[0]->GetOuterBox();
    EXPECT_NEAR(box.p2.y, 10.0f + 4.0f, 1e-4);  // "20.00" is 4 units wide at height 3.5
}

TEST(BuilderUpdate, CoincidentPointsKeepTheOldLeaders) {
    auto pmi = NewPMI();
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    int status = -5;
    PMIUpdateDimesion(pmi.get(), a, b, nullptr, &status);
    const std::vector<Mox_Leader*> before = pmi->GetLeaders();
    PMIUpdateDimesion(pmi.get(), a, a, nullptr, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pmi->GetLeaders(), before);
    Mox_Text* value = OnlyText(*pmi);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetText(), L"0.00");

    status = 0;
    PMIUpdateDimesion(nullptr, a, b, nullptr, &status);
    EXPECT_EQ(status, -1);
}

}  // namespace
