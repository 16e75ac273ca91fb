#include "SceneStoreInit.h"

#include <Inventor/SoInteraction.h>
#include <Inventor/nodekits/SoNodeKit.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdlib>

#include "CoinExt.h"
#include "SoAxisCross.h"
#include "SoCapPlaneKit.h"
#include "SoComputeInterfereAction.h"
#include "SoComputeVolumeAction.h"
#include "SoCountInfoAction.h"
#include "SoCreateClipLineAction.h"
#include "SoFilledHighlightRenderAction.h"
#include "SoHighlight.h"
#include "SoKAF_2dEntityKit.h"
#include "SoKAF_AnnotationKit.h"
#include "SoKAF_BaseKit.h"
#include "SoKAF_BodyKit.h"
#include "SoKAF_ClipDepthKit.h"
#include "SoKAF_ClipLineKit.h"
#include "SoKAF_ClipLineSetKit.h"
#include "SoKAF_ComponentKit.h"
#include "SoKAF_CompositeTextKit.h"
#include "SoKAF_CurveKit.h"
#include "SoKAF_DimensionKit.h"
#include "SoKAF_DocElementKit.h"
#include "SoKAF_EdgeKit.h"
#include "SoKAF_EdgeSetKit.h"
#include "SoKAF_EllipseKit.h"
#include "SoKAF_EntityDetail.h"
#include "SoKAF_EntityKit.h"
#include "SoKAF_EnvelopeKit.h"
#include "SoKAF_FaceKit.h"
#include "SoKAF_FaceSetKit.h"
#include "SoKAF_FdtKit.h"
#include "SoKAF_GetMatrixAction.h"
#include "SoKAF_ImageKit.h"
#include "SoKAF_InfoKit.h"
#include "SoKAF_LOD.h"
#include "SoKAF_Layer.h"
#include "SoKAF_LayerInfosSet.h"
#include "SoKAF_LeaderKit.h"
#include "SoKAF_MainDoc.h"
#include "SoKAF_Marker.h"
#include "SoKAF_MeshKit.h"
#include "SoKAF_ModelDisplay.h"
#include "SoKAF_NodeConnector.h"
#include "SoKAF_NodeKit.h"
#include "SoKAF_PntMarkerKit.h"
#include "SoKAF_ProFeatureKit.h"
#include "SoKAF_SearchAction.h"
#include "SoKAF_ShellKit.h"
#include "SoKAF_State.h"
#include "SoKAF_StateElement.h"
#include "SoKAF_SymbolKit.h"
#include "SoKAF_TextKit.h"
#include "SoKAF_WeldKit.h"
#include "SoKAF_WireSet.h"
#include "SoMoxMCSerializeAction.h"
#include "SoSerializeAction.h"

void initSceneStoreClass() {
    static bool done = false;
    if (done) return;
    done = true;

    setenv("COIN_SEPARATE_DIFFUSE_TRANSPARENCY_OVERRIDE", "1", 1);
    setenv("COIN_SMART_CACHING", "1", 1);
    setenv("COIN_AUTOCACHE_VBO_LIMIT", "1000000", 1);
    setenv("COIN_GLERROR_DEBUGGING", "1", 1);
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
    // SoKAF_FeatureKit
    SoKAF_LayerInfosSet::initClass();
    SoKAF_Layer::initClass();
    SoKAF_ModelDisplay::initClass();
    SoKAF_NodeConnector::initClass();
    SoKAF_ProFeatureKit::initClass();
    SoKAF_EntityDetail::initClass();
    SoKAF_ImageKit::initClass();
    SoKAF_EdgeSetKit::initClass();
    SoKAF_PntMarkerKit::initClass();
    // SoKAF_MagneticLineKit
    SoKAF_EnvelopeKit::initClass();
    SoKAF_ClipDepthKit::initClass();
}
