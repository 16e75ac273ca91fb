#include "CMeasureFrameCmd.h"

CMeasureFrameCmd::CMeasureFrameCmd() : CMeasureCmdBase(kFilterLines | kFilterFaces, 24722) {}

void CMeasureFrameCmd::Mouse_LButtonDown(SoEventCallback*) {}

void CMeasureFrameCmd::Location2EventCB(SoEventCallback*) {}

void CMeasureFrameCmd::Mouse_RButtonDown(SoEventCallback*) {
    PostUpdateData(UpdateDataType(MEASURE_RESET), SoKAF_Value(SbVec3f(0, 0, 0), ""));
}

long CMeasureFrameCmd::SelectioningCB(const SoPickedPoint*) {
    return 0;
}

void CMeasureFrameCmd::resetPicks() {}
