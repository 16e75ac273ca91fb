#include "CoinExt.h"

#include "SoBrepFaceSet.h"
#include "SoClip2DElement.h"
#include "SoClipPickElement.h"
#include "SoFace2DSet.h"
#include "SoFiltPinBoundingBoxAction.h"
#include "SoLine2DSet.h"
#include "SoOffsetText2.h"
#include "SoScreenSet.h"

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
