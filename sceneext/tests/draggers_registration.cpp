// Registration of the dragger, kit, manipulator and transform types, their catalogs and the
// default geometry the draggers read.
#include <Inventor/SoDB.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoRotation.h>
#include <Inventor/nodes/SoSwitch.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CuttingPlaneManip.h"
#include "KoltaTestAlone.h"
#include "SceneExtInit.h"
#include "SoCenterballDragger2.h"
#include "SoCuttingPlaneDragger.h"
#include "SoDraggerPackKit.h"
#include "SoPinDraggerPackKit.h"
#include "SoTabPlaneDraggerExt.h"
#include "doc/SceneStoreInit.h"
#include "support/DraggerScenes.h"

namespace {

// A part whatever its access: the kit's field of that name.
SoNode* PartNode(SoBaseKit* kit, const char* name) {
    auto* field = static_cast<SoSFNode*>(kit->getField(name));
    return field ? field->getValue() : nullptr;
}

std::vector<std::string> Parts(const SoNodekitCatalog* catalog) {
    std::vector<std::string> names;
    for (int i = 1; i < catalog->getNumEntries(); ++i) names.push_back(catalog->getName(i).getString());
    return names;
}

// Children of a part in the order the catalog puts them.
std::vector<std::string> ChildrenOf(const SoNodekitCatalog* catalog, const char* parent) {
    std::vector<std::string> names;
    for (int i = 1; i < catalog->getNumEntries(); ++i)
        if (catalog->getParentName(i) == parent) names.push_back(catalog->getName(i).getString());
    // Follow the right siblings from the child that no other child names.
    std::vector<std::string> ordered;
    std::string next;
    for (const auto& candidate : names) {
        bool named = false;
        for (const auto& other : names)
            if (catalog->getRightSiblingName(catalog->getPartNumber(other.c_str())) == candidate.c_str())
                named = true;
        if (!named) next = candidate;
    }
    while (!next.empty()) {
        ordered.push_back(next);
        next = catalog->getRightSiblingName(catalog->getPartNumber(next.c_str())).getString();
    }
    return ordered;
}

// Every type, the cutting-plane pair too, for the tests that need them.
void RegisterAll() {
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    initSceneExtClass();
    CuttingPlaneManip::initClass();
}

// Starts before anything registers the types: after other tests of the program it runs again
// alone, in a process of its own.
TEST(DraggerRegistration, InitFindsEveryTypeAndLeavesTheCuttingPlanePairToItsOwnInit) {
    if (SoDB::isInitialized()) {
        ASSERT_FALSE(koltatest::RunningAlone()) << "the types were registered before the test started";
        EXPECT_EQ(koltatest::RunThisTestAlone(), 0);
        return;
    }
    SoDB::init();
    initSceneStoreClass();
    EXPECT_EQ(SoType::fromName("SoCenterballDragger2"), SoType::badType());
    initSceneExtClass();
    initSceneExtClass();  // a second call does nothing

    struct Case {
        const char* name;
        const char* parent;
    };
    const Case registered[] = {
        {"SoCenterballDragger2", "SoDragger"},
        {"SoCenterballManip2", "SoTransformManip"},
        {"SoTranslate1DraggerExt", "SoTranslate1Dragger"},
        {"SoRotateCylindricalDraggerExt", "SoRotateCylindricalDragger"},
        {"SoTabPlaneDraggerExt", "SoTabPlaneDragger"},
        {"SoTransformExt", "SoTransform"},
        {"SoDraggerPackKit", "SoBaseKit"},
        {"SoPinDraggerPackKit", "SoBaseKit"},
        {"SoIntersectionDetectionExtAction", "SoAction"},
    };
    for (const Case& c : registered) {
        const SoType type = SoType::fromName(c.name);
        ASSERT_NE(type, SoType::badType()) << c.name;
        EXPECT_TRUE(type.isDerivedFrom(SoType::fromName(c.parent))) << c.name;
        if (!type.isDerivedFrom(SoType::fromName("SoAction"))) {
            EXPECT_TRUE(type.canCreateInstance()) << c.name;
        }
    }
    // Scene files name nodes without the "So", as Coin's own.
    EXPECT_EQ(SoType::fromName("CenterballDragger2"), SoCenterballDragger2::getClassTypeId());

    EXPECT_EQ(SoType::fromName("SoCuttingPlaneDragger"), SoType::badType());
    EXPECT_EQ(SoType::fromName("CuttingPlaneManip"), SoType::badType());
    CuttingPlaneManip::initClass();  // registers the dragger it makes first
    EXPECT_NE(SoType::fromName("SoCuttingPlaneDragger"), SoType::badType());
    EXPECT_TRUE(SoType::fromName("CuttingPlaneManip").isDerivedFrom(SoType::fromName("SoClipPlaneManip")));
    SoCuttingPlaneDragger::initClass();  // again: nothing happens
    EXPECT_EQ(SoType::fromName("SoCuttingPlaneDragger"), SoCuttingPlaneDragger::getClassTypeId());
}

TEST(DraggerRegistration, CatalogsHoldTheirPartsInOrder) {
    RegisterAll();
    auto* centerball = new SoCenterballDragger2;
    centerball->ref();
    const SoNodekitCatalog* catalog = centerball->getNodekitCatalog();
    // The child draggers sit behind the rotations that turn them onto their axes.
    const std::vector<std::string> top = {
        "motionMatrix",  "translateToCenter", "surroundScale", "antiSquish", "lightModel",
        "geomSeparator", "XCenterChanger",    "rotZ90",        "XRotator",   "YCenterChanger",
        "rot2Z90",       "rotator",           "YRotator",      "rotY90",     "ZCenterChanger",
        "rotX90",        "ZRotator"};
    EXPECT_EQ(ChildrenOf(catalog, "topSeparator"), top);
    EXPECT_EQ(ChildrenOf(catalog, "geomSeparator"),
              (std::vector<std::string>{"XAxisSwitch", "YAxisSwitch", "ZAxisSwitch"}));
    EXPECT_EQ(catalog->getType(catalog->getPartNumber("XCenterChanger")),
              SoType::fromName("SoTranslate1Dragger"));
    EXPECT_FALSE(catalog->isNullByDefault(catalog->getPartNumber("antiSquish")));
    EXPECT_FALSE(catalog->isPublic(catalog->getPartNumber("rotZ90")));
    centerball->unref();

    auto* tab = new SoTabPlaneDraggerExt;
    tab->ref();
    const SoNodekitCatalog* tabCatalog = tab->getNodekitCatalog();
    EXPECT_EQ(ChildrenOf(tabCatalog, "topSeparator"),
              (std::vector<std::string>{"motionMatrix", "plcMatrix", "geomSeparator"}));
    EXPECT_FALSE(tabCatalog->isNullByDefault(tabCatalog->getPartNumber("plcMatrix")));
    EXPECT_EQ(tab->getPlcMatrix(), SbMatrix::identity());
    tab->unref();

    auto* cutting = new SoCuttingPlaneDragger;
    cutting->ref();
    const SoNodekitCatalog* cutCatalog = cutting->getNodekitCatalog();
    EXPECT_EQ(ChildrenOf(cutCatalog, "planeSwitch"), (std::vector<std::string>{"translator", "scaleTabs"}));
    const std::vector<std::string> tabs = {
        "scaleTabMaterial", "scaleTabHints",   "scaleTabMaterialBinding", "scaleTabNormalBinding",
        "scaleTabNormal",   "edgeScaleCoords", "edgeScaleTab0",           "edgeScaleTab1",
        "edgeScaleTab2",    "edgeScaleTab3",   "cornerScaleCoords",       "cornerScaleTab0",
        "cornerScaleTab1",  "cornerScaleTab2", "cornerScaleTab3"};
    EXPECT_EQ(ChildrenOf(cutCatalog, "scaleTabs"), tabs);
    // The tab coordinates are kept, the tab faces never made.
    EXPECT_EQ(PartNode(cutting, "edgeScaleTab0"), nullptr);
    EXPECT_NE(static_cast<SoNode*>(cutting->getPart("translator", FALSE)), nullptr);
    cutting->unref();

    for (SoBaseKit* kit :
         {static_cast<SoBaseKit*>(new SoDraggerPackKit), static_cast<SoBaseKit*>(new SoPinDraggerPackKit)}) {
        kit->ref();
        const SoNodekitCatalog* packCatalog = kit->getNodekitCatalog();
        EXPECT_EQ(Parts(packCatalog),
                  (std::vector<std::string>{"callbackList", "topSeparator", "trans", "dragger"}));
        EXPECT_EQ(ChildrenOf(packCatalog, "topSeparator"), (std::vector<std::string>{"trans", "dragger"}));
        EXPECT_EQ(kit->getPart("trans", FALSE), nullptr);  // nothing is made by default
        kit->unref();
    }
}

SoMaterial* NamedMaterial(const char* name) {
    SoNode* node = SoNode::getByName(name);
    return node && node->isOfType(SoMaterial::getClassTypeId()) ? static_cast<SoMaterial*>(node) : nullptr;
}

TEST(DraggerRegistration, DefaultGeometryHoldsTheNamedParts) {
    RegisterAll();
    auto* centerball = new SoCenterballDragger2;  // the first instance reads the geometry
    centerball->ref();

    struct Colour {
        const char* name;
        SbColor diffuse;
        SbColor emissive;
        float transparency;
    };
    const Colour colours[] = {
        {"CENTERBALL_INACTIVE_MATERIAL", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 0.0f},
        {"CENTERBALL_ACTIVE_MATERIAL", {0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, 0.0f},
        {"CENTERBALL_FEEDBACK_MATERIAL", {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, 0.0f},
        {"CENTERBALL_TRANSLATION_MATERIAL", {0.0f, 0.8f, 0.5f}, {0.0f, 0.2f, 0.0f}, 0.0f},
        {"CENTERBALL_TRANSLATION_MATERIALX", {0.5f, 0.125f, 0.125f}, {0.5f, 0.125f, 0.125f}, 0.0f},
        {"CENTERBALL_TRANSLATION_MATERIALY", {0.125f, 0.5f, 0.125f}, {0.125f, 0.5f, 0.125f}, 0.0f},
        {"CENTERBALL_TRANSLATION_MATERIALZ", {0.125f, 0.125f, 0.5f}, {0.125f, 0.125f, 0.5f}, 0.0f},
        {"CENTERBALL_STRIPE_MATERIALX", {0.5f, 0.125f, 0.125f}, {0.5f, 0.125f, 0.125f}, 0.6f},
        {"CENTERBALL_STRIPE_MATERIALZ", {0.125f, 0.125f, 0.5f}, {0.125f, 0.125f, 0.5f}, 0.6f},
    };
    for (const Colour& c : colours) {
        SoMaterial* material = NamedMaterial(c.name);
        ASSERT_NE(material, nullptr) << c.name;
        EXPECT_EQ(material->diffuseColor[0], c.diffuse) << c.name;
        EXPECT_EQ(material->emissiveColor[0], c.emissive) << c.name;
        EXPECT_FLOAT_EQ(material->transparency[0], c.transparency) << c.name;
    }
    for (const char* name : {"CENTERBALL_BALL",
                             "centerballRotator",
                             "centerballRotatorActive",
                             "CENTERBALL_SCALE",
                             "CENTERBALL_STRIPE",
                             "CENTERBALL_STRIPEY",
                             "CENTERBALL_STRIPEZ",
                             "centerballStripe",
                             "centerballStripeActive",
                             "centerballStripeActiveY",
                             "CENTERBALL_DOUBLEHEAD_ARROW",
                             "TRANSLATE1_ARROWHEAD",
                             "CENTERBALL_AXIS_CROSS",
                             "centerballCenterChangerZ",
                             "centerballCenterChangerActive",
                             "CENTERBALL_FEEDBACK_AXIS",
                             "centerballCenterFeedback",
                             "centerballCenterFeedbackActive",
                             "CENTERBALL_BALLAXES_COMMON",
                             "centerballYAxis"})
        EXPECT_NE(SoNode::getByName(name), nullptr) << name;

    // The quarter disc: the centre and eleven rim points, ten triangles with both windings.
    SoNode* stripe = SoNode::getByName("CENTERBALL_STRIPEX");
    ASSERT_NE(stripe, nullptr);
    auto* group = static_cast<SoGroup*>(stripe);
    const SoCoordinate3* coords = nullptr;
    const SoIndexedFaceSet* faces = nullptr;
    for (int i = 0; i < group->getNumChildren(); ++i) {
        SoNode* child = group->getChild(i);
        if (child->isOfType(SoCoordinate3::getClassTypeId())) coords = static_cast<SoCoordinate3*>(child);
        if (child->isOfType(SoIndexedFaceSet::getClassTypeId()))
            faces = static_cast<SoIndexedFaceSet*>(child);
    }
    ASSERT_TRUE(coords && faces);
    ASSERT_EQ(coords->point.getNum(), 12);
    EXPECT_EQ(coords->point[1], SbVec3f(1, 0, 0));
    EXPECT_EQ(coords->point[11], SbVec3f(0, 0, 1));
    EXPECT_NEAR(coords->point[6][0], 0.7071f, 1e-6f);
    EXPECT_EQ(faces->coordIndex.getNum(), 20 * 4);

    // The parts the dragger and its children take from the geometry.
    struct PartLook {
        const char* part;
        const char* node;
    };
    const PartLook looks[] = {
        {"XAxis", "centerballXAxis"},
        {"ZAxis", "centerballZAxis"},
        {"rotator.rotator", "centerballRotator"},
        {"XRotator.rotator", "centerballStripeX"},
        {"YRotator.rotatorActive", "centerballStripeActiveY"},
        {"ZCenterChanger.translator", "centerballCenterChangerZ"},
        {"ZCenterChanger.feedback", "centerballCenterChangerZ"},
        {"XCenterChanger.translatorActive", "centerballCenterChangerActive"},
        {"YCenterChanger.feedbackActive", "centerballCenterFeedbackActive"},
    };
    for (const PartLook& look : looks) {
        SoNode* part = centerball->getPart(look.part, FALSE);
        ASSERT_NE(part, nullptr) << look.part;
        EXPECT_EQ(part, SoNode::getByName(look.node)) << look.part;
    }
    auto* rotY = static_cast<SoRotation*>(PartNode(centerball, "rotY90"));
    SbVec3f axis;
    float angle = 0.0f;
    rotY->rotation.getValue(axis, angle);
    EXPECT_NEAR(std::abs(angle), 1.5707964f, 1e-5f);
    EXPECT_NEAR(axis[1] * angle, -1.5707964f, 1e-5f);
    // No active child: the axis lines are hidden.
    EXPECT_EQ(static_cast<SoSwitch*>(PartNode(centerball, "XAxisSwitch"))->whichChild.getValue(),
              SO_SWITCH_NONE);
    centerball->unref();

    auto* cutting = new SoCuttingPlaneDragger;
    cutting->ref();
    SoNode* translator = SoNode::getByName("CuttingPlaneTranslator");
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(cutting->getPart("translator", FALSE), translator);
    auto* tabMaterial = static_cast<SoMaterial*>(cutting->getPart("scaleTabMaterial", FALSE));
    ASSERT_NE(tabMaterial, nullptr);
    EXPECT_EQ(tabMaterial->emissiveColor[0], SbColor(0.0f, 0.5f, 0.0f));
    // Tabs laid inside the square, 0.08 wide before the first rendering.
    auto* edge = static_cast<SoCoordinate3*>(PartNode(cutting, "edgeScaleCoords"));
    ASSERT_NE(edge, nullptr);
    ASSERT_EQ(edge->point.getNum(), 16);
    EXPECT_EQ(edge->point[2], SbVec3f(-0.04f, 0.92f, 0.01f));
    cutting->unref();
}

}  // namespace
