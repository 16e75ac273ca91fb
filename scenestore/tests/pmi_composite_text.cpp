// Composite texts: text kits built from the model, the layout beside the anchor, and keeping kit
// and model in step both ways.
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Mox_ComText.h"
#include "Mox_Envelope.h"
#include "Mox_Text.h"
#include "SceneTestKits.h"
#include "coinext/SoOffsetText2.h"
#include "coinext/SoScreenSet.h"
#include "core/SoKAF_State.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_EnvelopeKit.h"
#include "pmi/SoKAF_TextKit.h"

namespace {

struct TextSpec {
    const wchar_t* text;
    float x, y;
    int usage;
    MOX_DIR32 xAxis;
};

const MOX_DIR32 kX{1, 0, 0};

Mox_Text* NewText(const TextSpec& s) {
    auto* t = new Mox_Text;
    t->SetText(s.text);
    t->SetInnerLoc(MOX_PNT32{s.x, s.y, 0});
    t->SetUsageType(static_cast<MoxTextTypeEnum>(s.usage));
    t->SetCharWidthHeight(0, 16);
    const MOX_DIR32 y{-s.xAxis.y, s.xAxis.x, 0};
    t->SetInnerXYAxis(s.xAxis, y);
    return t;
}

void Fill(Mox_ComText& model, std::initializer_list<TextSpec> specs) {
    std::vector<Mox_Text*> texts;
    for (const TextSpec& s : specs) texts.push_back(NewText(s));
    model.SetTexts(texts);
}

MOX_DIR32 XAxis(const Mox_Text* t) {
    MOX_DIR32 x{}, y{};
    t->GetInnerXYAxis(x, y);
    return x;
}

class CompositeTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        state = new SoKAF_State;
        state->ref();
        state->setViewportRegion(SbViewportRegion(400, 300));
    }
    void TearDown() override {
        for (SoNode* kit : kits) kit->unref();
        state->unref();
    }
    SoKAF_CompositeTextKit* Kit(int prep, bool withState = true) {
        auto* kit = new SoKAF_CompositeTextKit(withState ? state : nullptr);
        kit->ref();
        kits.push_back(kit);
        kit->textPrep = prep;
        return kit;
    }
    SoKAF_State* state = nullptr;
    std::vector<SoNode*> kits;
};

TEST_F(CompositeTextTest, TextKitsPerDrawingMode) {
    Mox_ComText model;
    Fill(model, {{L"12", 0, 0, 2, kX}, {L"", 0, 5, 2, kX}, {L"+0.1", 9, 2, 10, kX}});
    SoKAF_CompositeTextKit* solid = Kit(SoKAF_TextKit::TEXT3D);
    EXPECT_EQ(solid->initData(&model), 1);
    EXPECT_EQ(solid->getTextNum(), 2);  // the empty text is dropped
    EXPECT_EQ(solid->getTextByIndex(-1), nullptr);
    EXPECT_EQ(solid->getTextByIndex(2), nullptr);
    ASSERT_NE(solid->getTextByIndex(1), nullptr);
    EXPECT_EQ(solid->getTextByIndex(1)->getTransform()->translation.getValue(), SbVec3f(9, 2, 0));

    SoKAF_CompositeTextKit* screen = Kit(SoKAF_TextKit::TEXT2D);
    screen->initData(&model);
    ASSERT_EQ(screen->getTextNum(), 1);
    EXPECT_EQ(screen->getTextByIndex(0)->textPrep.getValue(), SoKAF_TextKit::TEXT2D);

    Mox_ComText empty;
    SoKAF_CompositeTextKit* none = Kit(SoKAF_TextKit::TEXT3D);
    EXPECT_EQ(none->initData(&empty), 1);
    EXPECT_EQ(none->getPart("textList", FALSE), nullptr);

    // Width fitting only when kits and texts pair up.
    solid->bConvert = TRUE;
    Mox_ComText two;
    Fill(two, {{L"1", 0, 0, 2, kX}, {L"2", 0, 0, 2, kX}, {L"3", 0, 0, 2, kX}});
    solid->setSource(&two, false);
    EXPECT_FALSE(solid->bConvert.getValue());
    EXPECT_TRUE(solid->getTextByIndex(0)->bConvert.getValue());
}

TEST_F(CompositeTextTest, LabelSitsBesideItsAnchorOnEitherSide) {
    Mox_ComText model;
    Fill(model, {{L"R25", 0, 0, 2, kX}});
    struct Case {
        SoKAF_CompositeTextKit::OwnerLayout layout;
        int direction;
        bool stub;
    };
    const Case cases[] = {
        {SoKAF_CompositeTextKit::OwnerRadialDimension, 1, false},
        {SoKAF_CompositeTextKit::OwnerRadialDimension, 0, false},
        {SoKAF_CompositeTextKit::OwnerNote, 0, true},
        {SoKAF_CompositeTextKit::OwnerNote, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " direction " << c.direction);
        SoKAF_CompositeTextKit* kit = Kit(SoKAF_TextKit::TEXT2D);
        kit->setOwnerLayout(c.layout, c.direction);
        kit->bStub = c.stub;
        kit->initData(&model);
        EXPECT_EQ(kit->getTextDirection(), c.direction);
        const short W = kit->getKeptWidth();
        ASSERT_GT(W, 10);
        auto* label = static_cast<SoOffsetText2*>(kit->getTextByIndex(0)->getPart("label2d", FALSE));
        const SbVec2s offset = label->pixelOffset.getValue();
        if (c.layout == SoKAF_CompositeTextKit::OwnerRadialDimension) {
            EXPECT_EQ(offset, SbVec2s(c.direction ? static_cast<short>(-W) : 0, 0));
        } else {
            const float fs =
                static_cast<SoFont*>(kit->getTextByIndex(0)->getPart("font", FALSE))->size.getValue();
            EXPECT_EQ(offset[0], c.direction ? static_cast<short>(-15 - (0.3 * fs + W)) : 15);
        }
        EXPECT_EQ(kit->getEnvelope(), nullptr);  // no frame asked for
    }
}

TEST_F(CompositeTextTest, FrameFollowsTheSideChange) {
    Mox_ComText model;
    Fill(model, {{L"NOTE", 3, 4, 2, kX}});
    auto* envelope = new Mox_Envelope;
    envelope->SetFrameFlag(true);
    model.SetEnvelope(envelope);
    SoKAF_CompositeTextKit* kit = Kit(SoKAF_TextKit::TEXT2D);
    kit->setOwnerLayout(SoKAF_CompositeTextKit::OwnerNote);
    kit->bStub = TRUE;
    kit->initData(&model);
    SoKAF_EnvelopeKit* frame = kit->getEnvelope();
    ASSERT_NE(frame, nullptr);
    SbVec3f start;
    int w = 0, h = 0;
    frame->getEnvelopeData(start, w, h);
    EXPECT_EQ(start, SbVec3f(3, 4, 0));  // no stored anchor: the first text's place
    EXPECT_EQ(h, kit->getKeptHeight());
    auto* line = static_cast<SoScreenSet*>(frame->getPart("frame", FALSE));
    const SbVec2f before = line->translatePixels.getValue();
    EXPECT_EQ(before, SbVec2f(15, -static_cast<int>(kit->getKeptHeight() * 0.5)));

    kit->setOffset(1);
    const float fs = static_cast<SoFont*>(kit->getTextByIndex(0)->getPart("font", FALSE))->size.getValue();
    const int shift = static_cast<int>(kit->getKeptWidth() + 0.3 * fs + 30);
    EXPECT_NEAR(line->translatePixels.getValue()[0], before[0] - shift, 1e-4);
    EXPECT_EQ(frame->getDirection(), 1);
    kit->setOffset(1);  // the same side again moves nothing
    EXPECT_NEAR(line->translatePixels.getValue()[0], before[0] - shift, 1e-4);
}

TEST_F(CompositeTextTest, RefreshNeverChangesTheModel) {
    Mox_ComText model;
    Fill(model, {{L"+0.2", 10, 6, 10, MOX_DIR32{0, 1, 0}}, {L"25", 0, 0, 2, kX}});
    SoKAF_CompositeTextKit* kit = Kit(SoKAF_TextKit::TEXT3D);
    kit->initData(&model);
    ASSERT_EQ(kit->getTextNum(), 2);
    // One kit more than the model has texts.
    auto* extra = new SoKAF_TextKit;
    extra->initData(model.GetTexts()[1]);
    static_cast<SoGroup*>(kit->getPart("textList", FALSE))->addChild(extra);

    kit->serializeFromMOX_ComTextKit(&model, false, true);
    const std::vector<Mox_Text*> texts = model.GetTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(XAxis(texts[0]).y, 1.0f);  // the turned upper text keeps its own axes
    EXPECT_EQ(texts[0]->GetInnerLoc().x, 10.0f);
    EXPECT_EQ(kit->getAttachMoxComTextObj(), nullptr);
    // The kit shows the model as it is, the upper text turned a quarter.
    const SbRotation turned = kit->getTextByIndex(0)->getTransform()->rotation.getValue();
    SbVec3f axis;
    float angle = 0;
    turned.getValue(axis, angle);
    EXPECT_NEAR(angle, M_PI / 2, 1e-5);
    // Upper texts stay recognisable after the refresh.
    EXPECT_EQ(kit->getTextByIndex(0)->textType.getValue(), SoKAF_TextKit::tqx_text_type_upper_text);
}

TEST_F(CompositeTextTest, WriteBackPlacesATurnedUpperTextAboveTheValue) {
    Mox_ComText model;
    Fill(model, {{L"25", 0, 0, 2, kX}, {L"+0.2", 10, 6, 10, kX}});
    SoKAF_CompositeTextKit* kit = Kit(SoKAF_TextKit::TEXT3D);
    kit->initData(&model);
    SoKAF_TextKit* value = kit->getTextByIndex(0);
    SoKAF_TextKit* upper = kit->getTextByIndex(1);
    upper->textType = SoKAF_TextKit::tqx_text_type_upper_text;
    const SbRotation turn(SbVec3f(0, 0, 1), 0.3f);
    upper->getTransform()->rotation = turn;

    kit->serializeFromMOX_ComTextKit(&model, true, false);
    EXPECT_EQ(kit->getAttachMoxComTextObj(), &model);
    const std::vector<Mox_Text*> texts = model.GetTexts();
    SbVec3f wantX;
    turn.multVec(SbVec3f(1, 0, 0), wantX);
    EXPECT_NEAR(XAxis(texts[1]).x, wantX[0], 1e-6);
    EXPECT_NEAR(XAxis(texts[1]).y, wantX[1], 1e-6);
    EXPECT_EQ(XAxis(texts[0]).x, 1.0f);  // the unturned value text stays

    const SbBox3f box = value->getBoundingBox();
    const MOX_PNT32 at = texts[1]->GetInnerLoc();
    EXPECT_NEAR(at.x, box.getMax()[0], 1e-3);  // the value's right edge
    EXPECT_NEAR(at.y, box.getMin()[1] + (box.getMax()[1] - box.getMin()[1]) * 5 / 8, 1e-3);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_EQ(upper->getTransform()->translation.getValue(), SbVec3f(at.x, at.y, at.z));
}

TEST_F(CompositeTextTest, WriteBackAppendsTextsForExtraKits) {
    Mox_ComText model;
    Fill(model, {{L"25", 0, 0, 2, kX}});
    SoKAF_CompositeTextKit* kit = Kit(SoKAF_TextKit::TEXT3D);
    kit->initData(&model);
    auto* lower = new SoKAF_TextKit;
    lower->initData(model.GetTexts()[0]);
    lower->textType = SoKAF_TextKit::tqx_text_type_lower_text;
    lower->setText({L"-0.1"}, SoKAF_TextKit::TEXT3D);
    static_cast<SoGroup*>(kit->getPart("textList", FALSE))->addChild(lower);

    kit->serializeFromMOX_ComTextKit(&model, true, false);
    const std::vector<Mox_Text*> texts = model.GetTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1]->GetUsageType(), 11u);
    EXPECT_EQ(texts[1]->GetText(), L"-0.1");
}

TEST_F(CompositeTextTest, FrameStepsWithTheModelEnvelope) {
    Mox_ComText model;
    Fill(model, {{L"A", 0, 3, 2, kX}, {L"B", 0, 0, 2, kX}});
    auto* envelope = new Mox_Envelope;
    envelope->SetFrameFlag(true);
    envelope->SetBackgroundColor(MOX_RGBA32{0, 1, 0, 1});
    model.SetEnvelope(envelope);
    SoKAF_CompositeTextKit* kit = Kit(SoKAF_TextKit::TEXT2D);
    kit->initData(&model);
    ASSERT_NE(kit->getEnvelope(), nullptr);
    kit->setAnchorPnt(SbVec3f(7, 8, 0));

    kit->serializeFromMOX_ComTextKit(&model, true, true);
    MOX_PNT32 anchor{};
    ASSERT_EQ(envelope->GetAnchorPointByType(static_cast<MoxAnchorTypeEnum>(6), anchor), 0);
    EXPECT_EQ(anchor.x, 7.0f);

    // A refresh re-measures and resizes the frame at the anchor.
    kit->serializeFromMOX_ComTextKit(&model, false, true);
    SbVec3f start;
    int w = 0, h = 0;
    kit->getEnvelope()->getEnvelopeData(start, w, h);
    EXPECT_EQ(start, SbVec3f(7, 8, 0));
    short bw = 0, bh = 0, x0 = 0, y0 = 0;
    kit->boundingbox2d.getValue().getBounds(x0, y0, bw, bh);
    const short H = static_cast<short>(bh - y0);
    ASSERT_GT(H, 10);
    const double x = 0.5 * (H / 2);
    EXPECT_EQ(h, static_cast<int>(H + (x < 0.5 ? 2 : x)));

    // Without a font part the texts still refresh, the frame does not.
    kit->getEnvelope()->setEnvelopeWidthAndHeight(1, 1, 0);
    kit->getTextByIndex(0)->setPart("font", nullptr);
    kit->serializeFromMOX_ComTextKit(&model, false, true);
    kit->getEnvelope()->getEnvelopeData(start, w, h);
    EXPECT_EQ(w, 1);
}

}  // namespace
