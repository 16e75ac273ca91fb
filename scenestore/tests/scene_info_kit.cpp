// Info kit: standard and general attributes, colour parts and copies.
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include "SceneTestKits.h"
#include "core/SoKAF_InfoKit.h"

namespace {

class InfoKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        kit = new SoKAF_InfoKit;
        kit->ref();
    }
    void TearDown() override { kit->unref(); }
    SoKAF_InfoKit* kit = nullptr;
};

TEST_F(InfoKitTest, NewKitAnswersAbsent) {
    EXPECT_EQ(kit->getKAFState(), nullptr);
    EXPECT_EQ(kit->getID(), 0u);
    EXPECT_EQ(kit->getLayerID(), -1);
    EXPECT_EQ(kit->getIndex(), -1);
    std::wstring name = L"keep";
    EXPECT_EQ(kit->getKAFName(name), -1);
    EXPECT_EQ(name, L"keep");
    std::vector<std::string> keys;
    EXPECT_EQ(kit->listAllAttributes(keys), -1);
    SbColor colour(0.1f, 0.2f, 0.3f);
    EXPECT_FALSE(kit->getBaseColor(colour));
    EXPECT_EQ(colour, SbColor(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(kit->getDrawStyle(), nullptr);  // getters make no part
    EXPECT_EQ(kit->getPart("drawStyle", FALSE), nullptr);
    EXPECT_EQ(kit->blankedStatus.getValue(), 0);
}

TEST_F(InfoKitTest, StandardSettersReplaceButAddAttributeKeeps) {
    kit->setID(7);
    kit->setID(9);
    std::vector<std::string> keys;
    EXPECT_EQ(kit->listAllAttributes(keys), 0);
    EXPECT_EQ(keys, std::vector<std::string>{"KAF_ID"});
    EXPECT_EQ(kit->addAttribute("KAF_ID", 5), 0);
    EXPECT_EQ(kit->getID(), 9u);

    // A standard setter replaces the kind as well.
    EXPECT_EQ(kit->addAttribute("KAF_INDEX", std::string("three")), 0);
    EXPECT_EQ(kit->getIndex(), -1);
    kit->setIndex(3);
    EXPECT_EQ(kit->getIndex(), 3);
    kit->setLayerID(12);
    EXPECT_EQ(kit->getLayerID(), 12);

    // An empty name is stored but reads as absent.
    kit->setKAFName(L"");
    std::wstring name = L"keep";
    EXPECT_EQ(kit->getKAFName(name), -1);
    EXPECT_EQ(name, L"keep");
    SoKAF_Value stored;
    ASSERT_EQ(kit->findAttribute("KAF_NAME", stored), 0);
    EXPECT_EQ(stored.getValType(), KAF_VALUE_WSTRING);
    EXPECT_EQ(stored.getValueName(), "");
    kit->setKAFName(L"Gehäuse 外壳");
    EXPECT_EQ(kit->getKAFName(name), 0);
    EXPECT_EQ(name, L"Gehäuse 外壳");
}

TEST_F(InfoKitTest, FindAttributeChecksTheKind) {
    kit->addAttribute("mass", 2.5f, KAF_UNIT_KILOGRAM);
    kit->addAttribute("count", 4);
    kit->addAttribute("big", 1LL << 40);
    kit->addAttribute("code", 42u);
    kit->addAttribute("ratio", 0.125);
    kit->addAttribute("label", std::string("A-1"));
    kit->addAttribute("title", std::wstring(L"零件"));
    kit->addAttribute("empty", std::wstring());
    kit->addAttribute("axis", SbVec3f(0, 0, 1));
    kit->addAttribute("tint", SbColor4f(1, 0.5f, 0, 1));

    double d = -1;
    EXPECT_EQ(kit->findAttribute("mass", d), -1);
    EXPECT_EQ(d, -1);
    float f = 0;
    EXPECT_EQ(kit->findAttribute("mass", f), 0);
    EXPECT_EQ(f, 2.5f);
    SoKAF_Value any;
    ASSERT_EQ(kit->findAttribute("mass", any), 0);
    EXPECT_EQ(any.getValueName(), "mass");
    EXPECT_EQ(any.getValUnit(), KAF_UNIT_KILOGRAM);

    int i = 0;
    EXPECT_EQ(kit->findAttribute("count", i), 0);
    EXPECT_EQ(i, 4);
    EXPECT_EQ(kit->findAttribute("code", i), -1);  // unsigned is not int
    unsigned int u = 0;
    EXPECT_EQ(kit->findAttribute("code", u), 0);
    EXPECT_EQ(u, 42u);
    long long ll = 0;
    EXPECT_EQ(kit->findAttribute("big", ll), 0);
    EXPECT_EQ(ll, 1LL << 40);
    EXPECT_EQ(kit->findAttribute("ratio", d), 0);
    EXPECT_EQ(d, 0.125);
    std::string s;
    EXPECT_EQ(kit->findAttribute("label", s), 0);
    EXPECT_EQ(s, "A-1");
    std::wstring w = L"keep";
    EXPECT_EQ(kit->findAttribute("empty", w), -1);
    EXPECT_EQ(w, L"keep");
    EXPECT_EQ(kit->findAttribute("title", w), 0);
    EXPECT_EQ(w, L"零件");
    SbVec3f v;
    EXPECT_EQ(kit->findAttribute("axis", v), 0);
    EXPECT_EQ(v, SbVec3f(0, 0, 1));
    SbColor4f c;
    EXPECT_EQ(kit->findAttribute("tint", c), 0);
    EXPECT_EQ(c, SbColor4f(1, 0.5f, 0, 1));
    EXPECT_EQ(kit->findAttribute("missing", any), -1);

    EXPECT_EQ(kit->removeAttribute("count"), 0);
    EXPECT_EQ(kit->removeAttribute("count"), -1);
}

TEST_F(InfoKitTest, ListsAppendInKeyOrder) {
    kit->setKAFName(L"part");
    kit->setID(3);
    kit->addAttribute("Material", std::string("steel"));
    std::vector<std::string> keys;
    EXPECT_EQ(kit->listAttributes("KAF_", keys), 0);
    EXPECT_EQ(keys, (std::vector<std::string>{"KAF_ID", "KAF_NAME"}));

    std::vector<std::string> preset{"earlier"};
    EXPECT_EQ(kit->listAttributes("nothing matches", preset), 0);
    EXPECT_EQ(preset, std::vector<std::string>{"earlier"});
    std::vector<std::string> none;
    EXPECT_EQ(kit->listAttributes("nothing matches", none), -1);

    std::vector<std::string> all;
    EXPECT_EQ(kit->listAttributes("", all), 0);
    EXPECT_EQ(all, (std::vector<std::string>{"KAF_ID", "KAF_NAME", "Material"}));  // byte order

    SoKAF_InfoKit::AttributeList values;
    EXPECT_EQ(kit->listAllAttributesWithVal(values), 0);
    ASSERT_EQ(values.size(), 3u);
    std::string material;
    EXPECT_EQ(values[2].second.getValue(material), 0);
    EXPECT_EQ(material, "steel");
}

TEST_F(InfoKitTest, BaseColourAndMaterialReplaceEachOther) {
    auto* material = new SoMaterial;
    material->diffuseColor = SbColor(0.2f, 0.4f, 0.6f);
    kit->setMaterial(material);
    kit->setMaterialBinding(new SoMaterialBinding);
    SbVec3f stored;
    ASSERT_EQ(kit->findAttribute("KAF_COLOR", stored), 0);
    EXPECT_EQ(stored, SbVec3f(0.2f, 0.4f, 0.6f));

    kit->setBaseColor(SbColor(1, 0, 0));
    EXPECT_EQ(kit->getMaterial(), nullptr);
    EXPECT_EQ(kit->getMaterialBinding(), nullptr);
    auto* light = static_cast<SoLightModel*>(kit->getPart("lightModel", FALSE));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->model.getValue(), SoLightModel::BASE_COLOR);
    SbColor colour;
    EXPECT_TRUE(kit->getBaseColor(colour));
    EXPECT_EQ(colour, SbColor(1, 0, 0));
    ASSERT_EQ(kit->findAttribute("KAF_COLOR", stored), 0);
    EXPECT_EQ(stored, SbVec3f(1, 0, 0));

    kit->setMaterial(nullptr);
    EXPECT_EQ(kit->getBaseColor(), nullptr);
    EXPECT_EQ(kit->findAttribute("KAF_COLOR", stored), -1);
    EXPECT_NE(kit->getPart("lightModel", FALSE), nullptr);  // left as it is
}

TEST_F(InfoKitTest, PropertyPartsApplyToWhatFollowsTheKit) {
    kit->setDrawStyle(new SoDrawStyle);
    EXPECT_TRUE(kit->affectsState());
    EXPECT_NE(kit->getDrawStyle(), nullptr);
    kit->setDrawStyle(nullptr);
    EXPECT_EQ(kit->getDrawStyle(), nullptr);
}

TEST_F(InfoKitTest, CopiesHaveTheirOwnAttributes) {
    kit->setID(4);
    kit->setBaseColor(SbColor(0, 0, 1));
    auto* copy = static_cast<SoKAF_InfoKit*>(kit->copy(FALSE));
    copy->ref();
    EXPECT_EQ(copy->getID(), 4u);
    copy->setID(5);
    copy->addAttribute("extra", 1);
    EXPECT_EQ(kit->getID(), 4u);
    int extra = 0;
    EXPECT_EQ(kit->findAttribute("extra", extra), -1);
    SbColor colour;
    EXPECT_TRUE(copy->getBaseColor(colour));  // parts are copied too
    copy->unref();

    SoKAF_InfoKit* constructed = new SoKAF_InfoKit(*kit);
    constructed->ref();
    EXPECT_EQ(constructed->getID(), 4u);
    EXPECT_EQ(constructed->getBaseColor(), nullptr);  // without parts
    constructed->unref();

    // An info kit copied as the part of an enclosing graph keeps its attributes.
    auto* group = new SoSeparator;
    group->ref();
    group->addChild(kit);
    auto* groupCopy = static_cast<SoSeparator*>(group->copy());
    groupCopy->ref();
    EXPECT_EQ(static_cast<SoKAF_InfoKit*>(groupCopy->getChild(0))->getID(), 4u);
    groupCopy->unref();
    group->unref();
}

}  // namespace
