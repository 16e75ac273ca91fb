#include "geometry/SoKAF_LOD.h"

#include <Inventor/actions/SoAudioRenderAction.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/misc/SoChildList.h>

#include "core/SoKAF_State.h"

KAF_NODE_SOURCE(SoKAF_LOD);

void SoKAF_LOD::initClass() {
    KAF_NODE_INIT_CLASS(SoKAF_LOD, SoGroup);
}

SoKAF_LOD::SoKAF_LOD(SoKAF_State* state) {
    KAF_NODE_CONSTRUCTOR(SoKAF_LOD);
    keepState(state);
}

SoKAF_LOD::SoKAF_LOD(int numChildren, SoKAF_State* state) : SoGroup(numChildren) {
    KAF_NODE_CONSTRUCTOR(SoKAF_LOD);
    keepState(state);
}

SoKAF_LOD::~SoKAF_LOD() {
    if (*m_state) (*m_state)->unref();
    delete m_state;
}

void SoKAF_LOD::keepState(SoKAF_State* state) {
    m_state = new SoKAF_State*(state);
    if (state) state->ref();
}

void SoKAF_LOD::doAction(SoAction* action) {
    int numIndices = 0;
    const int* indices = nullptr;
    switch (action->getPathCode(numIndices, indices)) {
        case SoAction::NO_PATH:
        case SoAction::BELOW_PATH: {
            const int count = getNumChildren();
            if (count == 0) return;
            const int index = *m_state ? (*m_state)->getCurLODIndex() : 0;
            if (index >= 0 && index < count) getChildren()->traverse(action, index);
            break;
        }
        case SoAction::IN_PATH:
            inherited::doAction(action);
            break;
        case SoAction::OFF_PATH:
            break;
    }
}

void SoKAF_LOD::GLRender(SoGLRenderAction* action) {
    doAction(action);
}

void SoKAF_LOD::callback(SoCallbackAction* action) {
    doAction(action);
}

void SoKAF_LOD::rayPick(SoRayPickAction* action) {
    doAction(action);
}

void SoKAF_LOD::pick(SoPickAction* action) {
    if (action->isOfType(SoRayPickAction::getClassTypeId()))
        doAction(action);
    else
        inherited::pick(action);
}

void SoKAF_LOD::audioRender(SoAudioRenderAction* action) {
    inherited::audioRender(action);
}
