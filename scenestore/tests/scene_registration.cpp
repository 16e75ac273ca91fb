// Start-up of the scene library: the names the scene types register under, their parents,
// the Coin settings, and what every kit starts with.

#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/elements/SoElement.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "SceneTestKits.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_EntityKit.h"
#include "core/SoKAF_GetMatrixAction.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoSerializeAction.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoComputeInterfereAction.h"
#include "doc/SoHighlight.h"
#include "doc/SoKAF_ClipDepthKit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_DocElementKit.h"
#include "doc/SoKAF_FeatureKit.h"
#include "doc/SoKAF_Layer.h"
#include "doc/SoKAF_LayerInfosSet.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "doc/SoKAF_ProFeatureKit.h"
#include "geometry/SoAxisCross.h"
#include "geometry/SoCapPlaneKit.h"
#include "geometry/SoKAF_BodyKit.h"
#include "geometry/SoKAF_ClipLineKit.h"
#include "geometry/SoKAF_ClipLineSetKit.h"
#include "geometry/SoKAF_CurveKit.h"
#include "geometry/SoKAF_EdgeKit.h"
#include "geometry/SoKAF_EdgeSetKit.h"
#include "geometry/SoKAF_EllipseKit.h"
#include "geometry/SoKAF_FaceKit.h"
#include "geometry/SoKAF_FaceSetKit.h"
#include "geometry/SoKAF_LOD.h"
#include "geometry/SoKAF_Marker.h"
#include "geometry/SoKAF_MeshKit.h"
#include "geometry/SoKAF_PntMarkerKit.h"
#include "geometry/SoKAF_ShellKit.h"
#include "geometry/SoKAF_WeldKit.h"
#include "geometry/SoKAF_WireSet.h"
#include "pmi/SoKAF_2dEntityKit.h"
#include "pmi/SoKAF_AnnotationKit.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_EnvelopeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_ImageKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "pmi/SoKAF_SymbolKit.h"
#include "pmi/SoKAF_TextKit.h"

namespace {

class RegistrationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitSceneForTests();
        initSceneStoreClass();  // a second call does nothing
    }
};

TEST_F(RegistrationTest, TypesRegisterUnderTheirSceneNames) {
    struct Case {
        const char* name;
        SoType type;
        SoType parent;
    };
    const Case cases[] = {
        {"KAF_State", SoKAF_State::getClassTypeId(), SoNode::getClassTypeId()},
        {"KAF_BaseKit", SoKAF_BaseKit::getClassTypeId(), SoBaseKit::getClassTypeId()},
        {"KAF_TestMeshKit", SoKAF_TestMeshKit::getClassTypeId(), SoKAF_BaseKit::getClassTypeId()},
        {"SoKAF_StateElement", SoKAF_StateElement::getClassTypeId(), SoElement::getClassTypeId()},
        {"SoKAF_SearchAction", SoKAF_SearchAction::getClassTypeId(), SoAction::getClassTypeId()},
        {"SoCountInfoAction", SoCountInfoAction::getClassTypeId(), SoAction::getClassTypeId()},
        {"SoSerializeAction", SoSerializeAction::getClassTypeId(), SoAction::getClassTypeId()},
        {"SoMoxMCSerializeAction", SoMoxMCSerializeAction::getClassTypeId(),
         SoSerializeAction::getClassTypeId()},
        {"SoKAF_GetMatrixAction", SoKAF_GetMatrixAction::getClassTypeId(),
         SoGetMatrixAction::getClassTypeId()},
        {"SoComputeInterfereAction", SoComputeInterfereAction::getClassTypeId(), SoAction::getClassTypeId()},
        {"SoCreateClipLineAction", SoCreateClipLineAction::getClassTypeId(), SoAction::getClassTypeId()},
        {"SoComputeVolumeAction", SoComputeVolumeAction::getClassTypeId(), SoAction::getClassTypeId()},
        {"SoFilledHighlightRenderAction", SoFilledHighlightRenderAction::getClassTypeId(),
         SoGLRenderAction::getClassTypeId()},
        {"KAF_DocElementKit", SoKAF_DocElementKit::getClassTypeId(), SoKAF_BaseKit::getClassTypeId()},
        {"KAF_EntityKit", SoKAF_EntityKit::getClassTypeId(), SoKAF_BaseKit::getClassTypeId()},
        {"KAF_InfoKit", SoKAF_InfoKit::getClassTypeId(), SoKAF_BaseKit::getClassTypeId()},
        {"KAF_ComponentKit", SoKAF_ComponentKit::getClassTypeId(), SoKAF_DocElementKit::getClassTypeId()},
        {"KAF_NodeKit", SoKAF_NodeKit::getClassTypeId(), SoKAF_DocElementKit::getClassTypeId()},
        {"KAF_ProFeatureKit", SoKAF_ProFeatureKit::getClassTypeId(), SoKAF_DocElementKit::getClassTypeId()},
        {"SoKAF_EntityDetail", SoKAF_EntityDetail::getClassTypeId(), SoDetail::getClassTypeId()},
        {"Highlight", SoHighlight::getClassTypeId(), SoSelection::getClassTypeId()},
        {"KAF_MeshKit", SoKAF_MeshKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_BodyKit", SoKAF_BodyKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_2dEntityKit", SoKAF_2dEntityKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_LeaderKit", SoKAF_LeaderKit::getClassTypeId(), SoKAF_BaseKit::getClassTypeId()},
        {"KAF_CompositeTextKit", SoKAF_CompositeTextKit::getClassTypeId(), SoKAF_BaseKit::getClassTypeId()},
        {"KAF_TextKit", SoKAF_TextKit::getClassTypeId(), SoKAF_BaseKit::getClassTypeId()},
        {"KAF_AnnotationKit", SoKAF_AnnotationKit::getClassTypeId(), SoKAF_2dEntityKit::getClassTypeId()},
        {"KAF_CurveKit", SoKAF_CurveKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_LOD", SoKAF_LOD::getClassTypeId(), SoGroup::getClassTypeId()},
        {"KAF_FaceKit", SoKAF_FaceKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_FaceSetKit", SoKAF_FaceSetKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_EdgeKit", SoKAF_EdgeKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_EllipseKit", SoKAF_EllipseKit::getClassTypeId(), SoKAF_CurveKit::getClassTypeId()},
        {"KAF_LayerInfosSet", SoKAF_LayerInfosSet::getClassTypeId(), SoKAF_BaseKit::getClassTypeId()},
        {"KAF_Layer", SoKAF_Layer::getClassTypeId(), SoKAF_BaseKit::getClassTypeId()},
        {"KAF_NodeConnector", SoKAF_NodeConnector::getClassTypeId(), SoKAF_BaseKit::getClassTypeId()},
        {"KAF_EdgeSetKit", SoKAF_EdgeSetKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_PntMarkerKit", SoKAF_PntMarkerKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_EnvelopeKit", SoKAF_EnvelopeKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_MainDoc", SoKAF_MainDoc::getClassTypeId(), SoKAF_BaseKit::getClassTypeId()},
        {"CapPlaneKit", SoCapPlaneKit::getClassTypeId(), SoKAF_BaseKit::getClassTypeId()},
        {"KAF_ShellKit", SoKAF_ShellKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"AxisCross", SoAxisCross::getClassTypeId(), SoShape::getClassTypeId()},
        {"KAF_WireSet", SoKAF_WireSet::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_ClipLineKit", SoKAF_ClipLineKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_ClipLineSetKit", SoKAF_ClipLineSetKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_WeldKit", SoKAF_WeldKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_ModelDisplay", SoKAF_ModelDisplay::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
        {"KAF_ClipDepthKit", SoKAF_ClipDepthKit::getClassTypeId(), SoKAF_EntityKit::getClassTypeId()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.type.isBad());
        EXPECT_STREQ(c.type.getName().getString(), c.name);
        EXPECT_EQ(SoType::fromName(c.name), c.type);
        EXPECT_EQ(c.type.getParent(), c.parent);
    }
    // Kits and nodes are found by their class names as well.
    EXPECT_EQ(SoType::fromName("SoKAF_BaseKit"), SoKAF_BaseKit::getClassTypeId());
    EXPECT_TRUE(SoType::fromName("KAF_TestMeshKit").isDerivedFrom(SoBaseKit::getClassTypeId()));
    EXPECT_EQ(std::string(kafSceneTypeName("SoKAF_MainDoc")), "KAF_MainDoc");
    EXPECT_EQ(std::string(kafSceneTypeName("So")), "So");
}

TEST_F(RegistrationTest, TypesRegisterInTheirFixedOrder) {
    // Coin numbers types as they register; a class listed later than another registers later.
    const SoType order[] = {
        SoFilledHighlightRenderAction::getClassTypeId(),
        SoKAF_SearchAction::getClassTypeId(),
        SoCountInfoAction::getClassTypeId(),
        SoSerializeAction::getClassTypeId(),
        SoMoxMCSerializeAction::getClassTypeId(),
        SoKAF_GetMatrixAction::getClassTypeId(),
        SoComputeInterfereAction::getClassTypeId(),
        SoCreateClipLineAction::getClassTypeId(),
        SoComputeVolumeAction::getClassTypeId(),
        SoKAF_State::getClassTypeId(),
        SoKAF_BaseKit::getClassTypeId(),
        SoHighlight::getClassTypeId(),
        SoKAF_MainDoc::getClassTypeId(),
        SoKAF_StateElement::getClassTypeId(),
        SoCapPlaneKit::getClassTypeId(),
        SoKAF_DocElementKit::getClassTypeId(),
        SoKAF_EntityKit::getClassTypeId(),
        SoKAF_ComponentKit::getClassTypeId(),
        SoKAF_NodeKit::getClassTypeId(),
        SoKAF_InfoKit::getClassTypeId(),
        SoKAF_MeshKit::getClassTypeId(),
        SoKAF_BodyKit::getClassTypeId(),
        SoKAF_FdtKit::getClassTypeId(),
        SoKAF_2dEntityKit::getClassTypeId(),
        SoKAF_DimensionKit::getClassTypeId(),
        SoKAF_LeaderKit::getClassTypeId(),
        SoKAF_CompositeTextKit::getClassTypeId(),
        SoKAF_TextKit::getClassTypeId(),
        SoKAF_AnnotationKit::getClassTypeId(),
        SoKAF_SymbolKit::getClassTypeId(),
        SoKAF_CurveKit::getClassTypeId(),
        SoKAF_ShellKit::getClassTypeId(),
        SoAxisCross::getClassTypeId(),
        SoKAF_LOD::getClassTypeId(),
        SoKAF_WireSet::getClassTypeId(),
        SoKAF_FaceKit::getClassTypeId(),
        SoKAF_FaceSetKit::getClassTypeId(),
        SoKAF_EdgeKit::getClassTypeId(),
        SoKAF_ClipLineKit::getClassTypeId(),
        SoKAF_ClipLineSetKit::getClassTypeId(),
        SoKAF_Marker::getClassTypeId(),
        SoKAF_EllipseKit::getClassTypeId(),
        SoKAF_WeldKit::getClassTypeId(),
        SoKAF_FeatureKit::getClassTypeId(),
        SoKAF_LayerInfosSet::getClassTypeId(),
        SoKAF_Layer::getClassTypeId(),
        SoKAF_ModelDisplay::getClassTypeId(),
        SoKAF_NodeConnector::getClassTypeId(),
        SoKAF_ProFeatureKit::getClassTypeId(),
        SoKAF_EntityDetail::getClassTypeId(),
        SoKAF_ImageKit::getClassTypeId(),
        SoKAF_EdgeSetKit::getClassTypeId(),
        SoKAF_PntMarkerKit::getClassTypeId(),
        SoKAF_MagneticLineKit::getClassTypeId(),
        SoKAF_EnvelopeKit::getClassTypeId(),
        SoKAF_ClipDepthKit::getClassTypeId(),
    };
    for (std::size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i) {
        SCOPED_TRACE(order[i].getName().getString());
        EXPECT_LT(order[i - 1].getKey(), order[i].getKey());
    }
}

TEST_F(RegistrationTest, TypesMakeTheirObjects) {
    SoNode* state = MakeByName("KAF_State");
    ASSERT_NE(state, nullptr);
    state->ref();
    EXPECT_TRUE(state->isOfType(SoKAF_State::getClassTypeId()));
    state->unref();
    for (const char* name : {"KAF_TestMeshKit", "KAF_DocElementKit", "KAF_EntityKit", "KAF_InfoKit",
                             "KAF_LayerInfosSet", "KAF_Layer", "KAF_NodeConnector"}) {
        SCOPED_TRACE(name);
        SoNode* kit = MakeByName(name);
        ASSERT_NE(kit, nullptr);
        kit->ref();
        EXPECT_TRUE(kit->isOfType(SoKAF_BaseKit::getClassTypeId()));
        // Every kit starts with an uncached top separator, whatever its catalog adds.
        SoSeparator* top = TopOf(kit);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->renderCaching.getValue(), SoSeparator::OFF);
        EXPECT_EQ(top->boundingBoxCaching.getValue(), SoSeparator::OFF);
        kit->unref();
    }
}

// The settings are put by the call that the program's start-up and the class registration make
// first; the scene may have started before this test in its program, so the call is made here.
TEST_F(RegistrationTest, CoinSettingsOfTheStartUp) {
    // Values the start-up overwrites.
    setenv("COIN_SMART_CACHING", "0", 1);
    setenv("COIN_SEPARATE_DIFFUSE_TRANSPARENCY_OVERRIDE", "0", 1);
    setenv("COIN_AUTOCACHE_VBO_LIMIT", "7", 1);
    setenv("COIN_GLERROR_DEBUGGING", "", 1);
    setSceneStoreEnvironment();
    EXPECT_STREQ(std::getenv("COIN_SMART_CACHING"), "1");
    EXPECT_STREQ(std::getenv("COIN_SEPARATE_DIFFUSE_TRANSPARENCY_OVERRIDE"), "1");
    EXPECT_STREQ(std::getenv("COIN_AUTOCACHE_VBO_LIMIT"), "1000000");
    EXPECT_STREQ(std::getenv("COIN_GLERROR_DEBUGGING"), "1");
    EXPECT_EQ(SoSeparator::getNumRenderCaches(), 5);
}

TEST_F(RegistrationTest, EveryKitStartsWithAnUncachedTopSeparatorAndIsSearchable) {
    SoKAF_TestMeshKit* kit = new SoKAF_TestMeshKit;
    kit->ref();
    SoSeparator* top = TopOf(kit);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->renderCaching.getValue(), SoSeparator::OFF);
    EXPECT_EQ(top->boundingBoxCaching.getValue(), SoSeparator::OFF);
    kit->setRenderCaching(SoKAF_BaseKit::AUTO);
    kit->setRenderCulling(SoKAF_BaseKit::ON);
    EXPECT_EQ(top->renderCaching.getValue(), SoSeparator::AUTO);
    EXPECT_EQ(top->renderCulling.getValue(), SoSeparator::ON);
    EXPECT_EQ(kit->clearData(), 0);
    EXPECT_EQ(kit->getMoxObjCache(), nullptr);

    SoCube* cube = new SoCube;
    top->addChild(cube);
    SoSearchAction search;
    search.setNode(cube);
    search.apply(kit);
    EXPECT_NE(search.getPath(), nullptr);
    kit->unref();
}

}  // namespace
