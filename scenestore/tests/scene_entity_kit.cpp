// Entity kit: flags in boxes and picks, the info part, pick details and the entity search.
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <memory>

#include "Mox_Object.h"
#include "SceneTestKits.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_EntityKit.h"
#include "core/SoKAF_InfoKit.h"

// An entity kit that counts its visits and notifications and searches its details.
class SoKAF_TestEntityKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_TestEntityKit);

public:
    static void initClass() { KAF_KIT_INIT_CLASS(SoKAF_TestEntityKit, SoKAF_EntityKit); }
    SoKAF_TestEntityKit() {
        KAF_KIT_CONSTRUCTOR(SoKAF_TestEntityKit);
        SO_KIT_INIT_INSTANCE();
    }
    int searchVisits = 0;
    int startNotifies = 0;
    void kafSearch(SoKAF_SearchAction* action) override {
        ++searchVisits;
        kafSearchDetail(action);
        inherited::kafSearch(action);
    }
    void startNotify() override {
        ++startNotifies;
        inherited::startNotify();
    }

protected:
    ~SoKAF_TestEntityKit() override = default;
};

KAF_KIT_SOURCE(SoKAF_TestEntityKit);

namespace {

class EntityKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitSceneForTests();
        SoKAF_TestEntityKit::initClass();
    }
    void SetUp() override {
        kit = new SoKAF_TestEntityKit;
        kit->ref();
        TopOf(kit)->addChild(new SoCube);
    }
    void TearDown() override { kit->unref(); }

    SoKAF_EntityDetail* Detail(std::uint32_t id, type_global type) {
        entities.push_back(std::make_unique<Mox_Entity>());
        entities.back()->SetID(id);
        auto* detail = new SoKAF_EntityDetail;
        detail->setMoxEntity(entities.back().get(), type);
        return detail;
    }
    bool Boxed() {
        SoGetBoundingBoxAction action(SbViewportRegion(100, 100));
        action.apply(kit);
        return !action.getBoundingBox().isEmpty();
    }
    bool Picked() {
        SoRayPickAction pick(SbViewportRegion(100, 100));
        pick.setRay(SbVec3f(0, 0, 10), SbVec3f(0, 0, -1));
        pick.apply(kit);
        return pick.getPickedPoint() != nullptr;
    }

    SoKAF_TestEntityKit* kit = nullptr;
    std::vector<std::unique_ptr<Mox_Entity>> entities;
};

TEST_F(EntityKitTest, NewEntityDefaults) {
    EXPECT_TRUE(kit->getVisibleFlg());
    EXPECT_TRUE(kit->getEnablePickFlg());
    EXPECT_FALSE(kit->affectsState());
    EXPECT_EQ(kit->subID.getValue(), -1);
    EXPECT_EQ(kit->getKAF_Info(false), nullptr);
    EXPECT_EQ(kit->getID(), 0u);
    EXPECT_EQ(kit->getDetailLength(), 0);
    EXPECT_EQ(kit->getPickStyle(), SoPickStyle::SHAPE);
    EXPECT_EQ(kit->getNodeKit(), nullptr);
    EXPECT_EQ(kit->getParentEnt(), nullptr);
    SbList<SoKAF_EntityKit*> children;
    children.append(kit);
    EXPECT_EQ(kit->getAllEntChildren(children), -1);
    EXPECT_EQ(children.getLength(), 1);
    std::wstring name = L"keep";
    kit->getKAFName(name);
    EXPECT_EQ(name, L"keep");
    EXPECT_EQ(kit->getKAF_Info(false), nullptr);  // the getters made no info part
}

TEST_F(EntityKitTest, FlagsDecideBoxesAndPicks) {
    EXPECT_TRUE(kit->setVisible(false));
    EXPECT_EQ(kit->startNotifies, 1);
    EXPECT_TRUE(Boxed());  // still pickable
    EXPECT_TRUE(Picked());
    EXPECT_TRUE(kit->enablePick(false));
    EXPECT_EQ(kit->startNotifies, 1);  // no notification for picking
    EXPECT_FALSE(Picked());
    EXPECT_FALSE(Boxed());
    kit->setVisible(true);
    EXPECT_TRUE(Boxed());
    EXPECT_FALSE(Picked());
}

TEST_F(EntityKitTest, AttributesGoThroughTheInfoPart) {
    TopOf(kit)->removeAllChildren();
    kit->setID(31);
    kit->setKAFName(L"Face 3");
    kit->setPickStyle(SoPickStyle::UNPICKABLE);
    TopOf(kit)->addChild(new SoCube);  // geometry after the info part, as the kits build it
    SoKAF_InfoKit* info = kit->getKAF_Info(false);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getID(), 31u);
    EXPECT_EQ(kit->getPickStyle(), SoPickStyle::UNPICKABLE);
    EXPECT_FALSE(Picked());  // the pick style part applies to the kit's geometry
    std::wstring name;
    kit->getKAFName(name);
    EXPECT_EQ(name, L"Face 3");

    auto* replacement = new SoKAF_InfoKit;
    replacement->setID(5);
    kit->setKAF_Info(replacement);
    EXPECT_EQ(kit->getID(), 5u);
    kit->setKAF_Info(nullptr);
    EXPECT_EQ(kit->getID(), 0u);
}

TEST_F(EntityKitTest, DetailsAreFoundByIdAndType) {
    SoKAF_EntityDetail* edge = Detail(4, 20100);
    SoKAF_EntityDetail* face = Detail(4, 4030);
    SoKAF_EntityDetail* faceAgain = Detail(4, 4030);
    kit->appendDetail(edge);
    kit->appendDetail(nullptr);
    kit->appendDetail(face);
    kit->appendDetail(faceAgain);
    ASSERT_EQ(kit->getDetailLength(), 3);
    EXPECT_EQ(kit->getEntDetailByID(4, 4030), face);  // first in list order
    EXPECT_EQ(kit->getEntDetailByID(4, 20100), edge);
    EXPECT_EQ(kit->getEntDetailByID(5, 4030), nullptr);
    EXPECT_EQ(kit->getEntDetail(3), nullptr);
    EXPECT_EQ(kit->getEntDetail(-1), nullptr);
    EXPECT_EQ(kit->getDetailLength(), 3);

    SoKAF_SearchAction search;
    search.setEntityID(4, 4030);
    search.apply(kit);
    EXPECT_TRUE(search.isFound());
    EXPECT_EQ(search.getEntDetail(), face);
    ASSERT_NE(search.getPath(), nullptr);
    EXPECT_EQ(kafFullTail(search.getPath()), kit);

    kit->removeDetail(edge);
    std::unique_ptr<SoKAF_EntityDetail> owned(edge);  // the caller owns it now
    EXPECT_EQ(kit->getDetailLength(), 2);
    kit->truncateDetail(1);
    EXPECT_EQ(kit->getDetailLength(), 1);
    EXPECT_EQ(kit->getEntDetail(0), face);
}

TEST_F(EntityKitTest, OnlyAnEntitySearchLooksInsideTheKit) {
    auto* inner = new SoKAF_TestEntityKit;
    TopOf(kit)->addChild(inner);
    struct Case {
        const char* what;
        void (*set)(SoKAF_SearchAction&, SoNode*);
        int innerVisits;
    };
    const Case cases[] = {
        {"node", [](SoKAF_SearchAction& s, SoNode* n) { s.setNode(n); }, 0},
        {"type", [](SoKAF_SearchAction& s, SoNode*) { s.setType(SoCube::getClassTypeId()); }, 0},
        {"name", [](SoKAF_SearchAction& s, SoNode*) { s.setName("part"); }, 0},
        {"entity", [](SoKAF_SearchAction& s, SoNode*) { s.setEntityID(99, 4030); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inner->searchVisits = 0;
        SoKAF_SearchAction search;
        c.set(search, inner);
        search.apply(kit);
        EXPECT_EQ(kit->searchVisits > 0, true);
        EXPECT_EQ(inner->searchVisits, c.innerVisits);
    }
}

TEST_F(EntityKitTest, InitDataEmptiesInfoAndDetails) {
    kit->setID(8);
    for (int i = 0; i < 3; ++i) kit->appendDetail(Detail(i, 4030));
    EXPECT_EQ(kit->initData(), 0);
    EXPECT_EQ(kit->getKAF_Info(false), nullptr);
    EXPECT_EQ(kit->getDetailLength(), 0);
    EXPECT_EQ(kit->getID(), 0u);
}

TEST_F(EntityKitTest, CopyHasItsOwnDetailsAndTheFlags) {
    kit->appendDetail(Detail(2, 4030));
    kit->setVisible(false);
    kit->enablePick(false);
    auto* copy = static_cast<SoKAF_TestEntityKit*>(kit->copy());
    copy->ref();
    EXPECT_FALSE(copy->getVisibleFlg());
    EXPECT_FALSE(copy->getEnablePickFlg());
    ASSERT_EQ(copy->getDetailLength(), 1);
    EXPECT_NE(copy->getEntDetail(0), kit->getEntDetail(0));
    EXPECT_EQ(copy->getEntDetail(0)->getEntityID(), 2u);
    copy->truncateDetail(0);
    EXPECT_EQ(kit->getDetailLength(), 1);
    copy->unref();
}

}  // namespace
