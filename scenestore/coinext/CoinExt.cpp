#include "coinext/CoinExt.h"

#include "coinext/SoBrepFaceSet.h"
#include "coinext/SoClip2DElement.h"
#include "coinext/SoClipPickElement.h"
#include "coinext/SoFace2DSet.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "coinext/SoLine2DSet.h"
#include "coinext/SoOffsetText2.h"
#include "coinext/SoScreenSet.h"

void initCoinExtClass() {
    // Elements before the action and nodes that enable or read them; parents before children.
    SoClip2DElement::initClass();
    SoClipPickElement::initClass();
    SoFiltPinBoundingBoxAction::initClass();
    SoBrepFaceSet::initClass();
    SoScreenSet::initClass();
    SoLine2DSet::initClass();
    SoFace2DSet::initClass();
    SoOffsetText2::initClass();
}
