// Scene files: each class is written under its type name with the values that matter and read
// back as the same class with the same values (writing takes the draggers' connections down and
// up again).
#include <Inventor/SoInput.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "SoCenterballDragger2.h"
#include "SoCuttingPlaneDragger.h"
#include "SoDraggerPackKit.h"
#include "SoTabPlaneDraggerExt.h"
#include "SoTransformExt.h"
#include "SoTranslate1DraggerExt.h"
#include "support/DraggerScenes.h"

namespace {

class DraggerFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dragtest::InitTypes(); }
};

std::string Write(SoNode* node) {
    auto* root = new SoSeparator;
    root->ref();
    root->addChild(node);
    SoOutput out;
    out.setBuffer(std::malloc(1024), 1024, &std::realloc);
    SoWriteAction write(&out);
    write.apply(root);
    void* buffer = nullptr;
    size_t size = 0;
    out.getBuffer(buffer, size);
    std::string text(static_cast<const char*>(buffer), size);
    std::free(buffer);
    root->unref();
    return text;
}

// Reads the text back; the first child of the root read, referenced (null when reading failed).
SoNode* ReadBack(const std::string& text) {
    SoInput in;
    in.setBuffer(text.data(), text.size());
    SoSeparator* root = SoDB::readAll(&in);
    if (!root || root->getNumChildren() < 1) return nullptr;
    root->ref();
    SoNode* first = root->getChild(0);
    first->ref();
    root->unref();
    return first;
}

TEST_F(DraggerFile, EveryClassRoundTripsItsValues) {
    struct Case {
        const char* typeName;
        std::function<SoNode*()> make;
        std::function<void(SoNode*)> check;
    };
    const Case cases[] = {
        {"CenterballDragger2",
         [] {
             auto* d = new SoCenterballDragger2;
             d->center = SbVec3f(1, 2, 3);
             d->rotation = SbRotation(SbVec3f(0, 1, 0), 0.5f);
             return d;
         },
         [](SoNode* n) {
             auto* d = static_cast<SoCenterballDragger2*>(n);
             EXPECT_EQ(d->center.getValue(), SbVec3f(1, 2, 3));
             EXPECT_TRUE(d->rotation.getValue().equals(SbRotation(SbVec3f(0, 1, 0), 0.5f), 1e-5f));
         }},
        {"Translate1DraggerExt",
         [] {
             auto* d = new SoTranslate1DraggerExt;
             d->translation = SbVec3f(2, 0, 0);
             return d;
         },
         [](SoNode* n) {
             EXPECT_EQ(static_cast<SoTranslate1DraggerExt*>(n)->translation.getValue(), SbVec3f(2, 0, 0));
         }},
        {"TabPlaneDraggerExt",
         [] {
             auto* d = new SoTabPlaneDraggerExt;
             d->setLocal(SbVec2f(0.25f, 0.75f));
             return d;
         },
         [](SoNode* n) {
             auto* d = static_cast<SoTabPlaneDraggerExt*>(n);
             EXPECT_TRUE(d->bPinFlg.getValue());
             EXPECT_EQ(d->localPnt.getValue(), SbVec2f(0.25f, 0.75f));
         }},
        {"CuttingPlaneDragger",
         [] {
             auto* d = new SoCuttingPlaneDragger;
             d->translation = SbVec3f(0.5f, -1, 0);
             return d;
         },
         [](SoNode* n) {
             EXPECT_EQ(static_cast<SoCuttingPlaneDragger*>(n)->translation.getValue(), SbVec3f(0.5f, -1, 0));
         }},
        {"TransformExt",
         [] {
             auto* t = new SoTransformExt;
             t->translation = SbVec3f(4, 5, 6);
             return t;
         },
         [](SoNode* n) {
             EXPECT_EQ(static_cast<SoTransformExt*>(n)->translation.getValue(), SbVec3f(4, 5, 6));
         }},
        {"DraggerPackKit",
         [] {
             auto* kit = new SoDraggerPackKit;
             kit->setDragger(new SoTranslate1DraggerExt);
             SbMatrix m;
             m.setTranslate(SbVec3f(7, 8, 9));
             kit->setTrans(m);
             return kit;
         },
         [](SoNode* n) {
             auto* kit = static_cast<SoDraggerPackKit*>(n);
             EXPECT_EQ(kit->getTrans()[3][1], 8.0f);
             EXPECT_TRUE(kit->getDragger()->isOfType(SoTranslate1DraggerExt::getClassTypeId()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        SoNode* node = c.make();
        node->ref();
        const std::string text = Write(node);
        EXPECT_NE(text.find(c.typeName), std::string::npos) << text;
        SoNode* back = ReadBack(text);
        ASSERT_NE(back, nullptr) << text;
        EXPECT_EQ(back->getTypeId(), node->getTypeId());
        c.check(back);
        back->unref();
        node->unref();
    }
}

}  // namespace
