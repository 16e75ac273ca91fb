// Screen-aligned text with a pixel offset, and the two-dimensional clip flag.
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <gtest/gtest.h>

#include <string>

#include "RenderTest.h"
#include "coinext/SoClip2DElement.h"
#include "coinext/SoOffsetText2.h"
#include "support/CoinFixtures.h"

namespace {

constexpr int kSize = 160;
const SbColor kWhite(1, 1, 1);

void SwitchClip2DOn(void*, SoAction* action) {
    if (action->isOfType(SoGLRenderAction::getClassTypeId()))
        SoClip2DElement::setClip2D(action->getState(), 1);
}

// "HH" at an anchor, after an optional clip plane keeping x <= 0.5 and an optional clip-flag switch.
struct TextScene {
    SoSeparator* root = nullptr;
    SoOffsetText2* text = new SoOffsetText2;

    TextScene(const SbVec3f& anchor, bool clipPlane, bool clip2D) {
        auto* content = new SoSeparator;
        if (clipPlane) {
            auto* clip = new SoClipPlane;
            clip->plane = SbPlane(SbVec3f(-1, 0, 0), -0.5f);
            content->addChild(clip);
        }
        if (clip2D) {
            auto* flag = new SoCallback;
            flag->setCallback(&SwitchClip2DOn);
            content->addChild(flag);
        }
        auto* colour = new SoBaseColor;
        colour->rgb = kWhite;
        content->addChild(colour);
        auto* font = new SoFont;
        font->size = 20;
        content->addChild(font);
        auto* move = new SoTranslation;
        move->translation = anchor;
        content->addChild(move);
        content->addChild(text);
        text->string = "HH";
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 5);
        camera->height = 4;
        root = rendertest::MakeViewRoot(content, camera);
        root->ref();
    }
    ~TextScene() { root->unref(); }

    QRect Drawn(const std::string& name) {
        const QImage image = rendertest::Render(root, kSize, kSize);
        EXPECT_FALSE(image.isNull());
        rendertest::SavePng(image, name);
        return rendertest::ColorBounds(image, kWhite, 60);
    }
};

TEST(OffsetText, OffsetMovesDrawingAndPickByPixels) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    fixtures::InitCoin();
    TextScene scene(SbVec3f(-1, 0, 0), false, false);
    const QRect plain = scene.Drawn("offset_text_plain");
    ASSERT_FALSE(plain.isEmpty());
    scene.text->pixelOffset = SbVec2s(30, -20);  // right and down
    const QRect moved = scene.Drawn("offset_text_moved");
    EXPECT_EQ(moved.size(), plain.size());
    EXPECT_NEAR(moved.left() - plain.left(), 30, 1);
    EXPECT_NEAR(moved.top() - plain.top(), 20, 1);

    // The pick follows the drawn text: hit at the moved place, not at the old one.
    auto pickAt = [&](const QRect& r) {
        SoRayPickAction pick{SbViewportRegion(kSize, kSize)};
        const QPoint centre = r.center();
        pick.setPoint(SbVec2s(short(centre.x()), short(kSize - 1 - centre.y())));
        pick.apply(scene.root);
        return pick.getPickedPoint() && pick.getPickedPoint()->getPath()->getTail() == scene.text;
    };
    EXPECT_TRUE(pickAt(moved));
    EXPECT_FALSE(pickAt(plain));
}

TEST(OffsetText, Clip2DClipsTheTextAsAWholeAtItsAnchor) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    fixtures::InitCoin();
    struct Case {
        const char* name;
        float anchorX;
        bool drawn;
    };
    // The plane keeps x <= 0.5: an anchor at 0.3 is kept (its text reaches past the plane), at 0.8
    // cut away.
    const Case cases[] = {{"kept", 0.3f, true}, {"cut", 0.8f, false}};
    for (const Case& c : cases) {
        TextScene unclipped(SbVec3f(c.anchorX, 0, 0), false, true);
        const QRect whole = unclipped.Drawn(std::string("clip2d_") + c.name + "_no_plane");
        ASSERT_FALSE(whole.isEmpty());
        TextScene clipped(SbVec3f(c.anchorX, 0, 0), true, true);
        const QRect drawn = clipped.Drawn(std::string("clip2d_") + c.name);
        if (c.drawn)
            EXPECT_EQ(drawn, whole) << c.name;
        else
            EXPECT_TRUE(drawn.isEmpty()) << c.name;
    }
}

}  // namespace
