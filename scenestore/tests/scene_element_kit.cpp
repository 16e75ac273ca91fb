// Document element kit: parts and children, the visible and pickable flags in boxes and picks,
// the bounding-box cache with its AUTO rule, the pinned-object filter and pick culling.
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include "SceneTestKits.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "core/SoKAF_InfoKit.h"
#include "doc/SoKAF_DocElementKit.h"
#include "support/CountingCube.h"

namespace {

class ElementKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitSceneForTests();
        SoTestCountingCube::initClass();
    }
    void SetUp() override {
        element = new SoKAF_DocElementKit;
        element->ref();
        cube = new SoTestCountingCube;
        content = new SoKAF_DocElementKit;
        content->setPart("elementChildren", new SoGroup);
        static_cast<SoGroup*>(content->getPart("elementChildren", FALSE))->addChild(cube);
        element->addEleChild(content);
    }
    void TearDown() override { element->unref(); }

    SbBox3f box(SoGetBoundingBoxAction& action) {
        action.apply(element);
        return action.getBoundingBox();
    }
    SbBox3f box() {
        SoGetBoundingBoxAction action(SbViewportRegion(100, 100));
        return box(action);
    }
    // A ray along -z through (x, y).
    bool picked(float x, float y) {
        SoRayPickAction pick(SbViewportRegion(100, 100));
        pick.setRay(SbVec3f(x, y, 10), SbVec3f(0, 0, -1));
        pick.apply(element);
        return pick.getPickedPoint() != nullptr;
    }
    // Changes the content, which notifies the elements above it.
    void touch() { cube->width = cube->width.getValue() + 0.001f; }

    SoKAF_DocElementKit* element = nullptr;
    SoKAF_DocElementKit* content = nullptr;  // child element holding the cube
    SoTestCountingCube* cube = nullptr;
};

TEST_F(ElementKitTest, NewElementDefaults) {
    SoKAF_DocElementKit* fresh = new SoKAF_DocElementKit;
    fresh->ref();
    EXPECT_TRUE(fresh->getVisibleFlg());
    EXPECT_TRUE(fresh->getEnablePickFlg());
    EXPECT_FALSE(fresh->affectsState());
    EXPECT_EQ(fresh->getNumEleChildren(), 0);
    EXPECT_EQ(fresh->getEleChild(0), nullptr);
    EXPECT_EQ(fresh->getID(), 0u);
    EXPECT_EQ(fresh->getIndex(), 0);
    SbColor colour(0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(fresh->getBaseColor(colour));
    EXPECT_EQ(colour, SbColor(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(fresh->getKAF_Info(false), nullptr);  // the getters made no info part
    EXPECT_EQ(fresh->getTrans(false), nullptr);
    for (SoSFEnum* field :
         {&fresh->renderCaching, &fresh->boundingBoxCaching, &fresh->renderCulling, &fresh->pickCulling})
        EXPECT_EQ(field->getValue(), SoKAF_DocElementKit::OFF);
    EXPECT_EQ(SoKAF_DocElementKit::numrendercaches, 20);
    EXPECT_EQ(fresh->clearData(), 0);
    EXPECT_EQ(fresh->initData(), 0);
    fresh->unref();
}

TEST_F(ElementKitTest, ChildrenAndAttributes) {
    auto* second = new SoKAF_DocElementKit;
    auto* first = new SoKAF_DocElementKit;
    element->addEleChild(second);
    element->insertEleChild(first, 0);
    ASSERT_EQ(element->getNumEleChildren(), 3);
    EXPECT_EQ(element->getEleChild(0), first);
    EXPECT_EQ(element->getEleChild(1), content);
    EXPECT_EQ(element->getEleChild(2), second);
    EXPECT_EQ(element->getEleChild(3), nullptr);
    element->removeEleChild(3);
    EXPECT_EQ(element->getNumEleChildren(), 3);
    element->removeEleChild(first);
    element->removeEleChild(first);  // no longer a child
    element->removeEleChild(0);
    ASSERT_EQ(element->getNumEleChildren(), 1);
    EXPECT_EQ(element->getEleChild(0), second);

    element->setID(17);
    element->setKAFName(L"Bracket");
    element->setIndex(2);
    element->setBaseColor(SbColor(0, 1, 0));
    SoKAF_InfoKit* info = element->getKAF_Info(false);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getID(), 17u);
    EXPECT_EQ(element->getID(), 17u);
    std::wstring name;
    element->getKAFName(name);
    EXPECT_EQ(name, L"Bracket");
    EXPECT_EQ(element->getIndex(), 2);
    SbColor colour;
    EXPECT_TRUE(element->getBaseColor(colour));
    EXPECT_EQ(colour, SbColor(0, 1, 0));
    EXPECT_NE(element->getBaseColor(), nullptr);
}

TEST_F(ElementKitTest, TransformAppliesInsideTheElementOnly) {
    SoTransform* move = element->getTrans(true);
    move->translation = SbVec3f(10, 0, 0);
    auto* root = new SoSeparator;
    root->ref();
    root->addChild(element);
    auto* after = new SoCube;  // a sibling after the element
    root->addChild(after);
    SoGetBoundingBoxAction action(SbViewportRegion(100, 100));
    action.apply(root);
    const SbBox3f all = action.getBoundingBox();
    EXPECT_FLOAT_EQ(all.getMin()[0], -1.0f);  // the sibling stays at the origin
    EXPECT_NEAR(all.getMax()[0], 11.0f, 0.01f);
    root->unref();
}

TEST_F(ElementKitTest, FlagsDecideBoxesAndPicks) {
    struct Case {
        bool visible, pickable, boxed, hit;
    };
    const Case cases[] = {
        {true, true, true, true},
        {false, true, true, true},  // hidden but pickable keeps its box
        {true, false, true, false},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "visible " << c.visible << " pickable " << c.pickable);
        element->setVisible(c.visible, true);
        element->enablePick(c.pickable);
        EXPECT_EQ(!box().isEmpty(), c.boxed);
        EXPECT_EQ(picked(0, 0), c.hit);
    }
    EXPECT_FALSE(element->enablePick(true));
    EXPECT_FALSE(element->setVisible(true, false));
}

TEST_F(ElementKitTest, BoxCacheAnswersUntilSomethingBelowChanges) {
    element->boundingBoxCaching = SoKAF_DocElementKit::ON;
    SoGetBoundingBoxAction action(SbViewportRegion(100, 100));
    const SbBox3f first = box(action);
    EXPECT_EQ(cube->boxes, 1);
    EXPECT_EQ(box(action), first);
    EXPECT_EQ(cube->boxes, 1);  // from the cache
    EXPECT_EQ(element->getBBoxCacheUses(), 1u);
    EXPECT_EQ(element->getBBoxCacheRebuilds(), 0u);

    cube->width = 6.0f;  // a change deep below notifies the element
    const SbBox3f wider = box(action);
    EXPECT_EQ(cube->boxes, 2);
    EXPECT_FLOAT_EQ(wider.getMax()[0], 3.0f);
    EXPECT_EQ(element->getBBoxCacheRebuilds(), 1u);

    // A hidden, unpickable child without notification still counts from the cache ...
    content->setVisible(false, false);
    content->enablePick(false);
    EXPECT_FALSE(box(action).isEmpty());
    // ... until the change is notified.
    content->setVisible(false, true);
    EXPECT_TRUE(box(action).isEmpty());
}

// Brings the element to the given rebuild and use counts, then invalidates its cache once more.
void DriveCache(SoKAF_DocElementKit* element, SoTestCountingCube* cube, std::uint32_t rebuilds,
                std::uint32_t uses) {
    SoGetBoundingBoxAction action(SbViewportRegion(100, 100));
    action.apply(element);
    for (std::uint32_t i = 0; i < rebuilds; ++i) {
        cube->height = cube->height.getValue() + 0.001f;
        action.apply(element);
    }
    for (std::uint32_t i = 0; i < uses; ++i) action.apply(element);
    ASSERT_EQ(element->getBBoxCacheRebuilds(), rebuilds);
    ASSERT_EQ(element->getBBoxCacheUses(), uses);
    cube->height = cube->height.getValue() + 0.001f;
}

TEST_F(ElementKitTest, AutoGivesUpCachingWhenRebuiltTooOften) {
    struct Case {
        SoKAF_DocElementKit::CacheEnabled mode;
        std::uint32_t rebuilds, uses;
        bool keepsCaching;
    };
    const Case cases[] = {
        {SoKAF_DocElementKit::AUTO, 11, 54, false},  // 54 / 11 < 5
        {SoKAF_DocElementKit::AUTO, 11, 55, true},   // exactly 5
        {SoKAF_DocElementKit::AUTO, 10, 0, true},    // too few rebuilds to judge
        {SoKAF_DocElementKit::ON, 11, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " rebuilds " << c.rebuilds << " uses " << c.uses);
        SoKAF_DocElementKit* kit = new SoKAF_DocElementKit;
        kit->ref();
        auto* counted = new SoTestCountingCube;
        kit->setPart("elementChildren", new SoGroup);
        static_cast<SoGroup*>(kit->getPart("elementChildren", FALSE))->addChild(counted);
        kit->boundingBoxCaching = c.mode;
        DriveCache(kit, counted, c.rebuilds, c.uses);

        SoGetBoundingBoxAction action(SbViewportRegion(100, 100));
        action.apply(kit);
        action.apply(kit);  // unchanged: answered from a cache only while caching
        EXPECT_EQ(kit->getBBoxCacheRebuilds(), c.keepsCaching ? c.rebuilds + 1 : c.rebuilds);
        EXPECT_EQ(kit->getBBoxCacheUses(), c.keepsCaching ? c.uses + 1 : c.uses);
        kit->unref();
    }
}

TEST_F(ElementKitTest, PinnedFilterNeitherUsesNorBuildsTheCache) {
    element->boundingBoxCaching = SoKAF_DocElementKit::ON;
    SoFiltPinBoundingBoxAction filtered(SbViewportRegion(100, 100));
    filtered.setFiltPin(1);
    filtered.apply(element);
    filtered.apply(element);
    EXPECT_EQ(cube->boxes, 2);
    EXPECT_EQ(element->getBBoxCacheUses(), 0u);

    SoGetBoundingBoxAction plain(SbViewportRegion(100, 100));
    plain.apply(element);  // builds
    filtered.apply(element);
    EXPECT_EQ(cube->boxes, 4);
    EXPECT_EQ(element->getBBoxCacheUses(), 0u);
    plain.apply(element);
    EXPECT_EQ(element->getBBoxCacheUses(), 1u);
    EXPECT_EQ(element->getBBoxCacheRebuilds(), 0u);
}

TEST_F(ElementKitTest, PickCullingSkipsTheChildrenOfAMissedBox) {
    element->boundingBoxCaching = SoKAF_DocElementKit::ON;
    box();  // a valid cache
    EXPECT_FALSE(picked(5, 5));
    EXPECT_EQ(cube->picks, 1);  // without pick culling the children are asked
    element->pickCulling = SoKAF_DocElementKit::ON;
    box();
    EXPECT_FALSE(picked(5, 5));
    EXPECT_EQ(cube->picks, 1);
    EXPECT_TRUE(picked(0.5f, 0.5f));
    EXPECT_EQ(cube->picks, 2);
}

TEST_F(ElementKitTest, SectionsSeeTheTransformInsideTheElementOnly) {
    // An upright unit square in the xz plane, as a mesh kit inside the element and another after it.
    auto square = [](SoKAF_TestMeshKit* mesh) {
        mesh->data.coords = {SbVec3f(0, 0, 0), SbVec3f(1, 0, 0), SbVec3f(1, 0, 1), SbVec3f(0, 0, 1)};
        mesh->data.faces = {{0, 1, 2, 0, 2, 3}};
        mesh->data.attributes = {nullptr};
    };
    auto* inside = new SoKAF_TestMeshKit;
    auto* after = new SoKAF_TestMeshKit;
    square(inside);
    square(after);
    element->removeEleChild(0);
    static_cast<SoGroup*>(element->getPart("elementChildren", TRUE))->addChild(inside);
    element->getTrans(true)->translation = SbVec3f(0, 0, 10);
    auto* group = new SoGroup;  // no separator of its own between the two
    group->ref();
    group->addChild(element);
    group->addChild(after);
    struct Case {
        float height;
        int lines;
    };
    for (const Case& c : {Case{0.5f, 1}, Case{10.5f, 1}, Case{5.0f, 0}}) {
        SCOPED_TRACE(c.height);
        SoCreateClipLineAction action;
        action.setClipPlane(SbPlane(SbVec3f(0, 0, 1), c.height));
        action.apply(group);
        EXPECT_EQ(action.getNumClipLine(), c.lines);
    }
    group->unref();
}

TEST_F(ElementKitTest, CopyKeepsTheFlags) {
    element->setVisible(false, false);
    element->enablePick(false);
    auto* copy = static_cast<SoKAF_DocElementKit*>(element->copy());
    copy->ref();
    EXPECT_FALSE(copy->getVisibleFlg());
    EXPECT_FALSE(copy->getEnablePickFlg());
    EXPECT_EQ(copy->getNumEleChildren(), 1);
    copy->unref();
}

}  // namespace
