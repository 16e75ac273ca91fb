#include "core/SoKAF_GetMatrixAction.h"

KAF_ACTION_SOURCE(SoKAF_GetMatrixAction);

void SoKAF_GetMatrixAction::initClass() {
    KAF_ACTION_INIT_CLASS(SoKAF_GetMatrixAction, SoGetMatrixAction);
}

SoKAF_GetMatrixAction::SoKAF_GetMatrixAction(const SbViewportRegion& region) : SoGetMatrixAction(region) {
    KAF_ACTION_CONSTRUCTOR(SoKAF_GetMatrixAction);
}

SoKAF_GetMatrixAction::~SoKAF_GetMatrixAction() = default;
