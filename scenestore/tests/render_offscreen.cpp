// The offscreen rendering that every drawing test stands on: a Qt context with depth and stencil.
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/system/gl.h>
#include <gtest/gtest.h>

#include "RenderTest.h"
#include "support/CoinFixtures.h"

namespace {

constexpr int kSize = 64;

struct StencilProbe {
    GLint stencilBits = -1;
    GLint depthBits = -1;
};

// Writes 1 into the stencil buffer over the left half, then fills the whole viewport in red
// where the stencil holds 1: only the left half may turn red.
void StencilPass(void* data, SoAction* action) {
    if (!action->isOfType(SoGLRenderAction::getClassTypeId())) return;
    auto* probe = static_cast<StencilProbe*>(data);
    glGetIntegerv(GL_STENCIL_BITS, &probe->stencilBits);
    glGetIntegerv(GL_DEPTH_BITS, &probe->depthBits);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xff);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glRectf(-1.0f, -1.0f, 0.0f, 1.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColor3f(1.0f, 0.0f, 0.0f);
    glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

TEST(OffscreenRendering, ContextHasDepthAndStencil) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    fixtures::InitCoin();
    StencilProbe probe;
    auto* callback = new SoCallback;
    callback->setCallback(&StencilPass, &probe);
    SoSeparator* root = rendertest::MakeViewRoot(callback, new SoOrthographicCamera);
    root->ref();
    const QImage image = rendertest::Render(root, kSize, kSize, {SbColor(0.0f, 0.0f, 1.0f)});
    root->unref();
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "offscreen_stencil");

    EXPECT_GE(probe.stencilBits, 8);
    EXPECT_GE(probe.depthBits, 24);
    const SbColor red(1, 0, 0), blue(0, 0, 1);
    EXPECT_TRUE(rendertest::IsColor(image, kSize / 4, kSize / 2, red));
    EXPECT_TRUE(rendertest::IsColor(image, 3 * kSize / 4, kSize / 2, blue));
    EXPECT_EQ(rendertest::CountColor(image, red), kSize * kSize / 2);
}

TEST(OffscreenRendering, RendersSceneWithCameraAndLight) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    fixtures::InitCoin();
    const SbColor green(0, 1, 0);
    SoSeparator* root = rendertest::MakeViewRoot(fixtures::ColouredCube(SbVec3f(0, 0, 0), 2.0f, green));
    root->ref();
    rendertest::ViewAll(root, 80, 60);
    const QImage image = rendertest::Render(root, 80, 60);
    root->unref();
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "offscreen_cube");
    EXPECT_EQ(image.size(), QSize(80, 60));
    EXPECT_GT(rendertest::CountColor(image, green, 8), 200);
    EXPECT_TRUE(rendertest::IsColor(image, 0, 0, SbColor(0, 0, 0), 0));  // background corner
}

}  // namespace
