// The B-rep face set and the type names of the Coin additions.
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/details/SoFaceDetail.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include "RenderTest.h"
#include "coinext/SoBrepFaceSet.h"
#include "coinext/SoFace2DSet.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "coinext/SoLine2DSet.h"
#include "coinext/SoOffsetText2.h"
#include "coinext/SoScreenSet.h"
#include "support/CoinFixtures.h"

namespace {

TEST(CoinExtTypes, FoundByTheirCoinNames) {
    fixtures::InitCoin();
    initCoinExtClass();  // a second call does nothing
    struct Case {
        const char* name;
        SoType type;
        SoType parent;
    };
    const Case cases[] = {
        {"SoBrepFaceSet", SoBrepFaceSet::getClassTypeId(), SoIndexedFaceSet::getClassTypeId()},
        {"SoLine2DSet", SoLine2DSet::getClassTypeId(), SoScreenSet::getClassTypeId()},
        {"SoFace2DSet", SoFace2DSet::getClassTypeId(), SoScreenSet::getClassTypeId()},
        {"SoOffsetText2", SoOffsetText2::getClassTypeId(), SoText2::getClassTypeId()},
        {"SoFiltPinBoundingBoxAction", SoFiltPinBoundingBoxAction::getClassTypeId(),
         SoGetBoundingBoxAction::getClassTypeId()},
    };
    for (const Case& c : cases) {
        const SoType found = SoType::fromName(c.name);
        EXPECT_EQ(found, c.type) << c.name;
        EXPECT_EQ(found.getParent(), c.parent) << c.name;
        EXPECT_STREQ(found.getName().getString(), c.name);
    }
    EXPECT_FALSE(SoScreenSet::getClassTypeId().canCreateInstance());
    SoNode* made = static_cast<SoNode*>(SoType::fromName("SoBrepFaceSet").createInstance());
    ASSERT_NE(made, nullptr);
    made->ref();
    EXPECT_TRUE(made->isOfType(SoBrepFaceSet::getClassTypeId()));
    made->unref();
}

// Two triangles side by side (left red, right blue by per-triangle material index), seen from +z.
struct TwoTriangles {
    SoSeparator* root = nullptr;
    SoBrepFaceSet* faces = new SoBrepFaceSet;

    TwoTriangles() {
        auto* content = new SoSeparator;
        auto* unlit = new SoLightModel;
        unlit->model = SoLightModel::BASE_COLOR;
        content->addChild(unlit);
        auto* material = new SoMaterial;
        const SbColor colours[] = {{1, 0, 0}, {0, 0, 1}};
        material->diffuseColor.setValues(0, 2, colours);
        content->addChild(material);
        auto* binding = new SoMaterialBinding;
        binding->value = SoMaterialBinding::PER_FACE_INDEXED;
        content->addChild(binding);
        auto* vp = new SoVertexProperty;
        const SbVec3f points[] = {{-3, -1, 0}, {-1, -1, 0}, {-2, 1, 0}, {1, -1, 0}, {3, -1, 0}, {2, 1, 0}};
        vp->vertex.setValues(0, 6, points);
        faces->vertexProperty = vp;
        const int32_t index[] = {0, 1, 2, -1, 3, 4, 5, -1};
        faces->coordIndex.setValues(0, 8, index);
        const int32_t materials[] = {0, 1};
        faces->materialIndex.setValues(0, 2, materials);
        content->addChild(faces);
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 5);
        camera->height = 8;
        root = rendertest::MakeViewRoot(content, camera);
        root->ref();
    }
    ~TwoTriangles() { root->unref(); }
};

TEST(BrepFaceSet, PickReportsTheTrianglePosition) {
    fixtures::InitCoin();
    TwoTriangles scene;
    struct Case {
        short x;
        int face;  // -1: no hit
    };
    // 100 x 100 pixels over 8 units: x = -2 at pixel 25, x = 2 at 75, y = -0.5 at 44.
    const Case cases[] = {{25, 0}, {75, 1}, {50, -1}};
    for (const Case& c : cases) {
        SoRayPickAction pick{SbViewportRegion(100, 100)};
        pick.setPoint(SbVec2s(c.x, 44));
        pick.apply(scene.root);
        const SoPickedPoint* point = pick.getPickedPoint();
        ASSERT_EQ(point != nullptr, c.face >= 0) << c.x;
        if (!point) continue;
        EXPECT_EQ(point->getPath()->getTail(), scene.faces);
        const SoDetail* detail = point->getDetail();
        ASSERT_TRUE(detail && detail->isOfType(SoFaceDetail::getClassTypeId()));
        EXPECT_EQ(static_cast<const SoFaceDetail*>(detail)->getFaceIndex(), c.face);
    }
}

TEST(BrepFaceSet, DrawsEachTriangleInItsMaterial) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    fixtures::InitCoin();
    TwoTriangles scene;
    const QImage image = rendertest::Render(scene.root, 100, 100);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "brep_face_set");
    const QPoint left = rendertest::FromViewport(image, 25, 44);
    const QPoint right = rendertest::FromViewport(image, 75, 44);
    EXPECT_TRUE(rendertest::IsColor(image, left.x(), left.y(), SbColor(1, 0, 0), 8));
    EXPECT_TRUE(rendertest::IsColor(image, right.x(), right.y(), SbColor(0, 0, 1), 8));
}

}  // namespace
