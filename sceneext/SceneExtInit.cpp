#include "SceneExtInit.h"

#include "SoIntersectionDetectionExtAction.h"

void initSceneExtClass() {
    static bool done = false;
    if (done) return;
    done = true;
    SoIntersectionDetectionExtAction::initClass();
}
