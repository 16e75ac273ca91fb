#include "SceneExtInit.h"

#include <Inventor/SoInteraction.h>

#include "SoCenterballDragger2.h"
#include "SoCenterballManip2.h"
#include "SoDraggerPackKit.h"
#include "SoIntersectionDetectionExtAction.h"
#include "SoPinDraggerPackKit.h"
#include "SoRotateCylindricalDraggerExt.h"
#include "SoTabPlaneDraggerExt.h"
#include "SoTransformExt.h"
#include "SoTranslate1DraggerExt.h"

void initSceneExtClass() {
    static bool done = false;
    if (done) return;
    done = true;
    SoInteraction::init();  // the parent draggers and manipulators; nothing when done already
    SoCenterballDragger2::initClass();
    SoCenterballManip2::initClass();
    SoIntersectionDetectionExtAction::initClass();
    SoTranslate1DraggerExt::initClass();
    SoRotateCylindricalDraggerExt::initClass();
    SoTabPlaneDraggerExt::initClass();
    SoTransformExt::initClass();
    SoDraggerPackKit::initClass();
    SoPinDraggerPackKit::initClass();
}
