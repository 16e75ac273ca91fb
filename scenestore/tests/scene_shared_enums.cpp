// Enum fields whose table belongs to their class: names and values as a plain enum field's, kept
// through copies of kits and across a copy from a field of another table, and freed by neither
// field.

#include <Inventor/fields/SoSFEnum.h>
#include <gtest/gtest.h>

#include <string>

#include "SceneTestKits.h"
#include "core/KafSFEnum.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_DocElementKit.h"

namespace {

class SharedEnumTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
};

std::string Names(const SoSFEnum& field) {
    std::string text;
    for (int i = 0; i < field.getNumEnums(); ++i) {
        SbName name;
        const int value = field.getEnum(i, name);
        text += std::string(name.getString()) + "=" + std::to_string(value) + " ";
    }
    return text;
}

TEST_F(SharedEnumTest, KitsOfAClassShareTheirTablesAndReadAndWriteNames) {
    auto* a = new SoKAF_ComponentKit;
    auto* b = new SoKAF_ComponentKit;
    a->ref();
    b->ref();
    for (KafSFEnum* field : {&a->renderCaching, &a->boundingBoxCaching, &a->typeEnum, &b->pickCulling})
        EXPECT_TRUE(field->sharesEnums());
    EXPECT_EQ(Names(a->renderCaching), "OFF=0 ON=1 AUTO=2 ");
    EXPECT_EQ(Names(b->renderCulling), Names(a->renderCaching));
    EXPECT_EQ(
        Names(a->typeEnum),
        "InstanceComponentType=0 PrototypeComponentType=1 CatalogComponentType=2 VirtualComponentType=3 ");
    ASSERT_TRUE(a->boundingBoxCaching.set("AUTO"));
    EXPECT_EQ(a->boundingBoxCaching.getValue(), SoKAF_DocElementKit::AUTO);
    EXPECT_FALSE(a->boundingBoxCaching.set("SOMETIMES"));
    SbString text;
    a->typeEnum.setValue(SoKAF_ComponentKit::InstanceComponentType);
    a->typeEnum.get(text);
    EXPECT_STREQ(text.getString(), "InstanceComponentType");
    b->unref();  // its fields leave the shared tables to a
    EXPECT_EQ(Names(a->pickCulling), "OFF=0 ON=1 AUTO=2 ");
    a->unref();
}

TEST_F(SharedEnumTest, CopiesKeepValuesAndTakeAnotherTableOfTheirOwn) {
    auto* kit = new SoKAF_DocElementKit;
    kit->ref();
    kit->renderCulling = SoKAF_DocElementKit::AUTO;
    kit->pickCulling = SoKAF_DocElementKit::ON;
    auto* copy = static_cast<SoKAF_DocElementKit*>(kit->copy());
    copy->ref();
    EXPECT_EQ(copy->renderCulling.getValue(), SoKAF_DocElementKit::AUTO);
    EXPECT_EQ(copy->pickCulling.getValue(), SoKAF_DocElementKit::ON);
    EXPECT_TRUE(copy->renderCulling.sharesEnums());
    kit->unref();
    EXPECT_EQ(Names(copy->renderCulling), "OFF=0 ON=1 AUTO=2 ");

    // A plain field of another table: the shared field takes a copy of it, its own to free.
    SoSFEnum other;
    const int values[] = {5, 7};
    const SbName names[] = {"LOW", "HIGH"};
    other.setEnums(2, values, names);
    other.setValue(7);
    copy->renderCulling.copyFrom(other);
    EXPECT_FALSE(copy->renderCulling.sharesEnums());
    EXPECT_EQ(Names(copy->renderCulling), "LOW=5 HIGH=7 ");
    EXPECT_EQ(copy->renderCulling.getValue(), 7);
    EXPECT_EQ(Names(copy->pickCulling), "OFF=0 ON=1 AUTO=2 ");  // the class's table untouched
    // Assigned from a field of the class's table again: its names and value, in a copy.
    copy->renderCulling = copy->pickCulling;
    EXPECT_EQ(Names(copy->renderCulling), "OFF=0 ON=1 AUTO=2 ");
    EXPECT_EQ(copy->renderCulling.getValue(), SoKAF_DocElementKit::ON);
    copy->unref();

    auto* later = new SoKAF_DocElementKit;
    later->ref();
    EXPECT_EQ(Names(later->renderCulling), "OFF=0 ON=1 AUTO=2 ");
    later->unref();
}

}  // namespace
