// Screen texts of PMI on screen: a framed label keeps its pixel size while the camera zooms and is
// picked where it shows; Chinese texts draw.
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include "Mox_ComText.h"
#include "Mox_Envelope.h"
#include "Mox_Text.h"
#include "RenderTest.h"
#include "SceneTestKits.h"
#include "coinext/SoFace2DSet.h"
#include "core/SoKAF_State.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_EnvelopeKit.h"
#include "pmi/SoKAF_TextKit.h"
#include "pmi/TextBlockLayout.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
const SbColor kYellow(1, 1, 0);
const SbColor kRed(1, 0, 0);
const SbColor kWhite(1, 1, 1);
const SbColor kBlack(0, 0, 0);

// A composite text of one screen text at the origin, as a note lays it out.
struct LabelScene {
    Mox_ComText model;
    SoKAF_State* state = new SoKAF_State;
    SoKAF_CompositeTextKit* kit = nullptr;
    SoOrthographicCamera* camera = new SoOrthographicCamera;
    SoSeparator* root = nullptr;

    LabelScene(const wchar_t* text, float height, bool framed, const SbColor& textColour) {
        state->ref();
        state->setViewportRegion(SbViewportRegion(kWidth, kHeight));
        auto* t = new Mox_Text;
        t->SetText(text);
        t->SetInnerLoc(MOX_PNT32{0, 0, 0});
        t->SetCharWidthHeight(0, height);
        t->SetInnerXYAxis(MOX_DIR32{1, 0, 0}, MOX_DIR32{0, 1, 0});
        model.SetTexts({t});
        if (framed) {
            auto* envelope = new Mox_Envelope;
            envelope->SetFrameFlag(true);
            envelope->SetBackgroundColor(MOX_RGBA32{1, 1, 0, 1});
            envelope->SetFrameColor(MOX_RGBA32{1, 0, 0, 1});
            model.SetEnvelope(envelope);
        }
        kit = new SoKAF_CompositeTextKit(state);
        kit->textPrep = SoKAF_TextKit::TEXT2D;
        kit->setOwnerLayout(SoKAF_CompositeTextKit::OwnerNote);
        kit->initData(&model);
        if (SoKAF_TextKit* label = kit->getTextByIndex(0)) label->setColor(textColour);
        camera->position = SbVec3f(0, 0, 5);  // the text lies halfway between the near and far planes
        camera->height = 10;
        root = rendertest::MakeViewRoot(kit, camera);
        root->ref();
    }
    ~LabelScene() {
        root->unref();
        state->unref();
    }
    QImage Draw(const std::string& name) {
        const QImage image = rendertest::Render(root, kWidth, kHeight);
        EXPECT_FALSE(image.isNull());
        rendertest::SavePng(image, name);
        return image;
    }
    // The path of what a pick at an image pixel hits, or null.
    SoPath* PickAt(const QPoint& imagePixel) {
        SoRayPickAction pick{SbViewportRegion(kWidth, kHeight)};
        pick.setPoint(
            SbVec2s(static_cast<short>(imagePixel.x()), static_cast<short>(kHeight - 1 - imagePixel.y())));
        pick.setRadius(2);
        pick.apply(root);
        SoPickedPoint* picked = pick.getPickedPoint();
        if (!picked) return nullptr;
        SoPath* path = picked->getPath()->copy();
        path->ref();
        return path;
    }
};

class PmiTextRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
        InitSceneForTests();
    }
};

TEST_F(PmiTextRender, FramedLabelKeepsItsPixelSizeWhileZooming) {
    LabelScene scene(L"R12.5", 16, true, kBlack);
    ASSERT_NE(scene.kit->getEnvelope(), nullptr);
    const QImage wide = scene.Draw("pmi_framed_label_wide");
    const QRect fill = rendertest::ColorBounds(wide, kYellow, 40);
    const QRect outline = rendertest::ColorBounds(wide, kRed, 60);
    ASSERT_FALSE(fill.isEmpty());
    ASSERT_FALSE(outline.isEmpty());
    // The frame hugs the measured block: the block's width plus 0.3 of the font size, and the
    // margined height, starting at the anchor (the image centre) and centred on it vertically.
    const int frameW = static_cast<int>(scene.kit->getKeptWidth() + 0.3 * 16);
    EXPECT_NEAR(outline.width(), frameW + 1, 2);
    EXPECT_NEAR(outline.height(), scene.kit->getKeptHeight() + 1, 2);
    EXPECT_NEAR(outline.left(), kWidth / 2, 2);
    EXPECT_NEAR(outline.center().y(), kHeight / 2, 2);
    // The text draws inside the frame.
    const int ink = rendertest::CountColor(wide, kBlack, 40, fill.adjusted(1, 1, -1, -1));
    EXPECT_GT(ink, 30);

    scene.camera->height = 2;  // zoom in five times
    const QImage close = scene.Draw("pmi_framed_label_close");
    const QRect closeOutline = rendertest::ColorBounds(close, kRed, 60);
    EXPECT_EQ(closeOutline, outline);
    EXPECT_NEAR(rendertest::CountColor(close, kBlack, 40,
                                       rendertest::ColorBounds(close, kYellow, 40).adjusted(1, 1, -1, -1)),
                ink, ink / 10 + 2);
    scene.camera->height = 50;  // and out
    EXPECT_EQ(rendertest::ColorBounds(scene.Draw("pmi_framed_label_far"), kRed, 60), outline);

    // The frame is drawn with a 2-pixel outline and goes away with its kit's visibility.
    ASSERT_NE(scene.kit->getEnvelope()->getDrawStyle(), nullptr);
    EXPECT_EQ(scene.kit->getEnvelope()->getDrawStyle()->lineWidth.getValue(), 2.0f);
    scene.kit->getEnvelope()->setVisible(false);
    const QImage hidden = scene.Draw("pmi_framed_label_hidden");
    EXPECT_EQ(rendertest::CountColor(hidden, kYellow, 40), 0);
    EXPECT_EQ(rendertest::CountColor(hidden, kRed, 60), 0);
}

TEST_F(PmiTextRender, FramedLabelIsPickedWhereItShows) {
    LabelScene scene(L"R12.5", 16, true, kBlack);
    const QImage image = scene.Draw("pmi_framed_label_pick");
    const QRect fill = rendertest::ColorBounds(image, kYellow, 40);
    ASSERT_FALSE(fill.isEmpty());
    for (float height : {10.0f, 1.0f}) {
        scene.camera->height = height;
        SoPath* inside = scene.PickAt(QPoint(fill.right() - 2, fill.bottom() - 2));
        ASSERT_NE(inside, nullptr) << "camera height " << height;
        EXPECT_TRUE(inside->containsNode(scene.kit->getEnvelope()));
        inside->unref();
        SoPath* beside = scene.PickAt(QPoint(fill.left() - 40, fill.top() - 30));
        EXPECT_EQ(beside, nullptr);
        if (beside) beside->unref();
    }
}

TEST_F(PmiTextRender, ChineseTextDraws) {
    const wchar_t* chinese = L"\u6280\u672F\u8981\u6C42";  // "technical requirements"
    ASSERT_FALSE(kaftext::fontNameFor(std::wstring(chinese)).empty()) << "no CJK font installed";
    LabelScene scene(chinese, 28, false, kWhite);
    auto* font = static_cast<SoFont*>(scene.kit->getTextByIndex(0)->getPart("font", FALSE));
    EXPECT_STREQ(font->name.getValue().getString(), "WenQuanYi Micro Hei");
    const QImage image = scene.Draw("pmi_chinese_text");
    const QRect drawn = rendertest::ColorBounds(image, kWhite, 80);
    ASSERT_FALSE(drawn.isEmpty());
    // Four square glyphs side by side: much wider than high, and well inked.
    EXPECT_GT(drawn.width(), 3 * drawn.height());
    EXPECT_GT(drawn.height(), 15);
    EXPECT_GT(rendertest::CountColor(image, kWhite, 80), 200);
    // The frame-less block measured itself on screen.
    EXPECT_NEAR(scene.kit->getKeptWidth(), drawn.width(), 6);
}

}  // namespace
