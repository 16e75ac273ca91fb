// Pictures drawn off screen: size, rows from the top, the background, and parts drawn
// half transparent blended over the background rather than darkened.
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>
#include <gtest/gtest.h>

#include "COffscreenPicture.h"
#include "support/ViewerHarness.h"

using namespace viewer_test;

namespace {

// A red square in the upper half of the view, with the transparency given, unlit.
SoSeparator* UpperSquare(float transparency) {
    auto* root = new SoSeparator;
    root->ref();
    auto* camera = new SoOrthographicCamera;
    camera->position.setValue(0, 0, 5);
    camera->height = 4;
    root->addChild(camera);
    auto* light = new SoLightModel;
    light->model = SoLightModel::BASE_COLOR;
    root->addChild(light);
    auto* material = new SoMaterial;
    material->diffuseColor.setValue(1, 0, 0);
    material->transparency = transparency;
    root->addChild(material);
    auto* move = new SoTranslation;
    move->translation.setValue(0, 1, 0);
    root->addChild(move);
    auto* cube = new SoCube;
    cube->width = cube->height = cube->depth = 1.5f;
    root->addChild(cube);
    return root;
}

}  // namespace

TEST(OffscreenPicture, DrawsRowsFromTheTopOnTheBackground) {
    EnsureApplication();
    COffscreenPicture renderer;
    const struct {
        float transparency;
        SbColor square;
    } cases[] = {{0.0f, SbColor(1, 0, 0)}, {0.5f, SbColor(1, 0.5f, 0.5f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transparency);
        SoSeparator* scene = UpperSquare(c.transparency);
        // The same renderer again and at a second size.
        for (const QSize size : {QSize(200, 100), QSize(120, 120)}) {
            const QImage picture = renderer.Render(scene, size.width(), size.height(), SbColor(1, 1, 1));
            ASSERT_EQ(picture.size(), size);
            EXPECT_TRUE(Near(picture.pixel(size.width() / 2, size.height() / 4), c.square, 10))
                << std::hex << picture.pixel(size.width() / 2, size.height() / 4);
            EXPECT_TRUE(Near(picture.pixel(size.width() / 2, size.height() - 5), SbColor(1, 1, 1), 2));
        }
        scene->unref();
    }
    EXPECT_TRUE(renderer.Render(nullptr, 0, 10, SbColor(0, 0, 0)).isNull());
}
