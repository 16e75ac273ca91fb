#include "doc/SceneStoreInit.h"

#include <Inventor/SoInteraction.h>
#include <Inventor/nodekits/SoNodeKit.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdlib>
#include <cstring>

#include "coinext/CoinExt.h"
#include "core/SoComputeVolumeAction.h"
#include "core/SoCountInfoAction.h"
#include "core/SoCreateClipLineAction.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_BaseKit.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_EntityKit.h"
#include "core/SoKAF_GetMatrixAction.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_SearchAction.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_StateElement.h"
#include "core/SoMoxMCSerializeAction.h"
#include "core/SoSerializeAction.h"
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

void setSceneStoreEnvironment() {
    static const char* const values[][2] = {{"COIN_SEPARATE_DIFFUSE_TRANSPARENCY_OVERRIDE", "1"},
                                            {"COIN_SMART_CACHING", "1"},
                                            {"COIN_AUTOCACHE_VBO_LIMIT", "1000000"},
                                            {"COIN_GLERROR_DEBUGGING", "1"}};
    for (const auto& value : values) {
        const char* now = std::getenv(value[0]);
        if (!now || std::strcmp(now, value[1]) != 0) setenv(value[0], value[1], 1);
    }
}

void initSceneStoreClass() {
    static bool done = false;
    if (done) return;
    done = true;

    setSceneStoreEnvironment();
    SoSeparator::setNumRenderCaches(5);
    SoNodeKit::init();      // the kit base derives from SoBaseKit; does nothing when done already
    SoInteraction::init();  // the highlight node derives from SoSelection
    initCoinExtClass();     // the elements and actions the kits read come first

    // One fixed order: a parent of the library's own always comes before its children. A class
    // that joins the library takes the place its comment holds.
    SoFilledHighlightRenderAction::initClass();
    SoKAF_SearchAction::initClass();
    SoCountInfoAction::initClass();
    SoSerializeAction::initClass();
    SoMoxMCSerializeAction::initClass();
    SoKAF_GetMatrixAction::initClass();
    SoComputeInterfereAction::initClass();
    SoCreateClipLineAction::initClass();
    SoComputeVolumeAction::initClass();
    // ScnStoreTools: its tools make their own search actions.
    SoKAF_State::initClass();
    SoKAF_BaseKit::initClass();
    SoHighlight::initClass();
    SoKAF_MainDoc::initClass();
    SoKAF_StateElement::initClass();
    SoCapPlaneKit::initClass();
    SoKAF_DocElementKit::initClass();
    SoKAF_EntityKit::initClass();
    SoKAF_ComponentKit::initClass();
    SoKAF_NodeKit::initClass();
    SoKAF_InfoKit::initClass();
    SoKAF_MeshKit::initClass();
    SoKAF_BodyKit::initClass();
    SoKAF_FdtKit::initClass();
    SoKAF_2dEntityKit::initClass();
    SoKAF_DimensionKit::initClass();
    SoKAF_LeaderKit::initClass();
    SoKAF_CompositeTextKit::initClass();
    SoKAF_TextKit::initClass();
    SoKAF_AnnotationKit::initClass();
    SoKAF_SymbolKit::initClass();
    SoKAF_CurveKit::initClass();
    SoKAF_ShellKit::initClass();
    SoAxisCross::initClass();
    SoKAF_LOD::initClass();
    SoKAF_WireSet::initClass();
    SoKAF_FaceKit::initClass();
    SoKAF_FaceSetKit::initClass();
    SoKAF_EdgeKit::initClass();
    SoKAF_ClipLineKit::initClass();
    SoKAF_ClipLineSetKit::initClass();
    SoKAF_Marker::initClass();
    SoKAF_EllipseKit::initClass();
    SoKAF_WeldKit::initClass();
    SoKAF_FeatureKit::initClass();
    SoKAF_LayerInfosSet::initClass();
    SoKAF_Layer::initClass();
    SoKAF_ModelDisplay::initClass();
    SoKAF_NodeConnector::initClass();
    SoKAF_ProFeatureKit::initClass();
    SoKAF_EntityDetail::initClass();
    SoKAF_ImageKit::initClass();
    SoKAF_EdgeSetKit::initClass();
    SoKAF_PntMarkerKit::initClass();
    SoKAF_MagneticLineKit::initClass();
    SoKAF_EnvelopeKit::initClass();
    SoKAF_ClipDepthKit::initClass();
}
